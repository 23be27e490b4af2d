/*
 * Wraps the platform's image list. HandleNeeded makes the list only when none exists, using the
 * current width, height and background colour. SetSize destroys the list, so the next HandleNeeded
 * makes an empty one at the new size. Add copies the picture and its mask into fresh 32-bit
 * bitmaps that no DC holds, hands them to the list and deletes the copies, since the list keeps
 * its own images. Both Draw overloads end in ImageList_DrawIndirect, which greys a disabled item.
 */
#include "gui/ImgList.h"

namespace {

// A copy of the picture that no DC holds (the platform's list selects what it is given into
// its own DC, which fails for a bitmap its canvas holds); none for an empty picture.
HBITMAP UnselectedCopy(const TBitmap* picture)
{
    if (!picture || picture->Empty()) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    // A positive height makes a bottom-up DIB of the picture's exact size; the list cuts it into
    // items of its own width.
    info.bmiHeader.biWidth = picture->Width();
    info.bmiHeader.biHeight = picture->Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy) return nullptr;
    // A memory DC compatible with the screen; the copy is selected only for the BitBlt and then
    // released again, so the list can select it.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, copy);
    BitBlt(dc, 0, 0, picture->Width(), picture->Height(), const_cast<TBitmap*>(picture)->Canvas().Handle(), 0, 0,
           SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    return copy;
}

} // namespace

TCustomImageList::~TCustomImageList()
{
    if (handle_) ImageList_Destroy(handle_);
}

void TCustomImageList::SetSize(int width, int height)
{
    // Destroying the list drops every image, so the new size starts from an empty list.
    if (handle_) ImageList_Destroy(handle_);
    handle_ = nullptr;
    width_ = width;
    height_ = height;
    HandleNeeded();
}

namespace {
// clNone becomes CLR_NONE (the mask shows the DC's pixels), clDefault becomes CLR_DEFAULT, and any
// other colour is resolved to RGB.
COLORREF ListColor(TColor c) { return c == clNone ? CLR_NONE : c == clDefault ? CLR_DEFAULT : ColorToRGB(c); }
} // namespace

void TCustomImageList::HandleNeeded()
{
    if (handle_) return;
    // The list starts with room for 4 images and grows by 4.
    handle_ = ImageList_Create(width_, height_, ILC_COLOR32 | ILC_MASK, 4, 4);
    if (handle_) ImageList_SetBkColor(handle_, ListColor(bkColor_));
}

void TCustomImageList::SetBkColor(TColor c)
{
    bkColor_ = c;
    if (handle_) ImageList_SetBkColor(handle_, ListColor(c));
}

int TCustomImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_) : 0; }

int TCustomImageList::Add(const TBitmap* image, const TBitmap* mask)
{
    HandleNeeded();
    HBITMAP picture = UnselectedCopy(image);
    // No list or an empty picture gives -1, and the copy made so far is deleted.
    if (!handle_ || !picture) {
        if (picture) DeleteObject(picture);
        return -1;
    }
    // A null mask gives a null copy, and the list then adds the picture without a mask.
    HBITMAP maskCopy = UnselectedCopy(mask);
    const int index = ImageList_Add(handle_, picture, maskCopy);
    DeleteObject(picture);
    if (maskCopy) DeleteObject(maskCopy);
    return index;
}

void TCustomImageList::Draw(HDC dc, int x, int y, int index, bool enabled) const
{
    if (!handle_ || index < 0 || index >= Count()) return;
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof p;
    p.himl = handle_;
    p.i = index;
    p.hdcDst = dc;
    p.x = x;
    p.y = y;
    p.rgbBk = ListColor(bkColor_);
    p.rgbFg = CLR_DEFAULT;
    p.fStyle = ILD_NORMAL;
    // ILS_SATURATE draws the item desaturated, which is how a disabled glyph looks.
    p.fState = enabled ? ILS_NORMAL : ILS_SATURATE;
    ImageList_DrawIndirect(&p);
}

void TCustomImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const
{
    Draw(canvas.Handle(), x, y, index, enabled);
}
