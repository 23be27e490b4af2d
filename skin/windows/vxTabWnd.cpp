/*
 * Skins tab controls, page controls and their pages. TvxTabControlWnd builds the whole control in
 * the link's cache: the tab strip area from the parent's background, every unselected tab row by
 * row, then the page frame from a section chosen by the tab side. It copies that cache to the
 * window with the selected tab's rectangle clipped out, then draws the selected tab, enlarged, on
 * top. TvxPageControlWnd gives each child page an adapter, kept in one shared list whose entries
 * for gone windows are freed on the next attach. A hosted up-down scroller gets its own TvxSpinWnd
 * unless it is skinned already.
 */
#include "skin/windows/vxTabWnd.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "gui/ImgList.h"
#include "gui/base/Handles.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMaskData.h"
#include "skin/engine/sPropUtils.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sTextPaint.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxContainerUtils.h"
#include "skin/windows/vxSpinWnd.h"

namespace {

// Skin command 27: a tab or page control answers its skin manager.
constexpr WORD cmdGetManager = 27;
// The redraws after a shrinking resize, after the skin was removed and after a new selection.
constexpr UINT RedrawShrunk = RDW_INVALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_NOCHILDREN | RDW_FRAME;
// After the skin is removed, the control and all its children are repainted and erased at once.
constexpr UINT RedrawRemoved =
    RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME;
constexpr UINT RedrawSelection = RDW_INVALIDATE | RDW_FRAME;
// Escapements (tenths of a degree) of the text on left and right tabs.
constexpr int UpwardText = -2700, DownwardText = -900;

// Indexed in Paint by the TvxTabPosition value, these are the page-frame sections for the top,
// bottom, left and right tab sides.
const char* const BodySections[4] = {"PAGECONTROL", "PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT"};

bool Visible(HWND wnd) { return IsWindowVisible(wnd) != FALSE; }
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
TRect ToTRect(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }

// The font turned to the escapement: weight 400, the font's other attributes, "MS Sans Serif"
// drawn in "Arial".
TFontHandle RotatedFont(const TFont& font, int escapement)
{
    LOGFONTA lf{};
    GetObjectA(font.Handle(), sizeof lf, &lf);
    // A width of 0 lets the font mapper choose the width for the height. Escapement and
    // orientation are set alike so the glyphs turn with the baseline, and family and pitch are
    // left to the mapper.
    lf.lfWidth = 0;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = 0;
    if (std::string(lf.lfFaceName) == "MS Sans Serif") lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
    return TFontHandle(CreateFontIndirectA(&lf));
}

struct TTabItem {
    std::string Text;
    int Image = -1;
};

TTabItem ReadTab(HWND wnd, int index)
{
    // The buffer is 4096 bytes; the control cuts a longer text to cchTextMax.
    std::string buffer(4096, '\0');
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    TTabItem tab;
    // A failed TCM_GETITEM gives an empty text and image -1.
    if (!SendMessageA(wnd, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) return tab;
    tab.Text = item.pszText ? std::string(item.pszText) : std::string();
    tab.Image = item.iImage;
    return tab;
}

} // namespace

TvxTabPosition TabPositionOf(HWND tabControl)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(tabControl, GWL_STYLE));
    // TCS_RIGHT and TCS_BOTTOM share a bit in the common controls, so each is read only on its own
    // side: TCS_VERTICAL first, then the shared bit.
    if (style & TCS_VERTICAL) return (style & TCS_RIGHT) ? tpRight : tpLeft;
    return (style & TCS_BOTTOM) ? tpBottom : tpTop;
}

std::vector<TvxPageWnd*>& PageAdapterList()
{
    // One list serves the whole program, made on first use. It owns the page adapters in it.
    static std::vector<TvxPageWnd*> list;
    return list;
}

void FreePageAdapters()
{
    std::vector<TvxPageWnd*> pages;
    // The shared list is emptied first and the adapters deleted from a local copy, so the shared
    // list never holds a deleted adapter.
    pages.swap(PageAdapterList());
    for (TvxPageWnd* page : pages)
        delete page;
}

// ---- TvxTabControlWnd ----

TvxTabControlWnd::~TvxTabControlWnd()
{
    // Shutdown runs before the scroller's adapter is freed.
    Shutdown();
    SpinWnd.reset();
}

void TvxTabControlWnd::Start(const std::string& section, bool repaint)
{
    // The section defaults to PAGECONTROL, and the scroller is adapted after the base start.
    TvxMainWnd::Start(section.empty() ? "PAGECONTROL" : section, repaint);
    ReattachScroller();
}

int TvxTabControlWnd::TabCount() const { return static_cast<int>(SendMessageA(CtrlHandle, TCM_GETITEMCOUNT, 0, 0)); }
int TvxTabControlWnd::Selection() const { return static_cast<int>(SendMessageA(CtrlHandle, TCM_GETCURSEL, 0, 0)); }

RECT TvxTabControlWnd::DisplayRect() const
{
    RECT w{};
    GetWindowRect(CtrlHandle, &w);
    RECT r{0, 0, Width(w), Height(w)};
    // TCM_ADJUSTRECT with FALSE turns the window-sized rectangle at origin 0 into the display
    // area; its top then moves down 2 more.
    SendMessageA(CtrlHandle, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    r.top += 2;
    return r;
}

RECT TvxTabControlWnd::CutAtTabRow(bool frame) const
{
    RECT w{};
    GetWindowRect(CtrlHandle, &w);
    RECT r{0, 0, Width(w), Height(w)};
    // Without tabs, the whole window serves as both the page frame and the tab area.
    if (TabCount() <= 0) return r;
    const RECT d = DisplayRect();
    // The page frame keeps the side away from the tabs, the tab strip the side of the tabs.
    switch (TabPositionOf(CtrlHandle)) {
    case tpTop:
        (frame ? r.top : r.bottom) = d.top - 4;
        break;
    case tpBottom:
        (frame ? r.bottom : r.top) = d.bottom + 1;
        break;
    case tpLeft:
        (frame ? r.left : r.right) = d.left - 1;
        break;
    case tpRight:
        (frame ? r.right : r.left) = d.right + 1;
        break;
    }
    return r;
}

RECT TvxTabControlWnd::PageFrameRect() const { return CutAtTabRow(true); }

RECT TvxTabControlWnd::TabArea() const { return CutAtTabRow(false); }

int TvxTabControlWnd::TabRow(int index) const
{
    const int rows = static_cast<int>(SendMessageA(CtrlHandle, TCM_GETROWCOUNT, 0, 0));
    // With fewer than 2 rows every tab is in row 1. Otherwise the row is the tab's far edge over
    // the tab's size, rounded. Example, tabs on top 20 high: a tab with bottom 40 gives (40 + 10)
    // / 20 = 2. Bottom and right rows are counted from the far end, measured from the tab area's
    // start.
    if (rows < 2) return 1;
    RECT t{};
    SendMessageA(CtrlHandle, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&t));
    const int w = Width(t), h = Height(t);
    const RECT a = TabArea();
    switch (TabPositionOf(CtrlHandle)) {
    case tpTop:
        return h > 0 ? (t.bottom + h / 2) / h : 1;
    case tpLeft:
        return w > 0 ? (t.right + w / 2) / w : 1;
    case tpBottom:
        return h > 0 ? rows - (t.bottom - a.top + h / 2) / h + 1 : 1;
    case tpRight:
        return w > 0 ? rows - (t.right - a.left + w / 2) / w + 1 : 1;
    }
    return 1;
}

RECT TvxTabControlWnd::TabRect(int index, bool selected) const
{
    // An index out of range, or no selected tab, gives an empty rectangle.
    if (index < 0 || index >= TabCount() || Selection() < 0) return RECT{};
    RECT r{};
    SendMessageA(CtrlHandle, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(CtrlHandle, GWL_STYLE));
    // Button styles and zero-width tabs keep the control's own rectangle.
    if ((style & (TCS_BUTTONS | TCS_FLATBUTTONS)) || r.left == r.right) return r;
    const RECT raw = r;
    switch (TabPositionOf(CtrlHandle)) {
    case tpTop:
        // On top, the selected tab grows 2 on every side, and an unselected tab loses a pixel on
        // the right and reaches 4 down. Example: 10,2,60,22 selected gives 8,0,62,24.
        r = selected ? RECT{raw.left - 2, raw.top - 2, raw.right + 2, raw.bottom + 2}
                     : RECT{raw.left, raw.top, raw.right - 1, raw.bottom + 4};
        break;
    case tpBottom:
        r = selected ? RECT{raw.left - 2, raw.top - 3, raw.right + 2, raw.bottom + 1}
                     : RECT{raw.left, raw.top - 2, raw.right - 1, raw.bottom};
        break;
    case tpLeft:
        r = selected ? RECT{raw.left - 1, raw.top - 2, raw.right + 3, raw.bottom + 1}
                     : RECT{raw.left, raw.top - 1, raw.right + 3, raw.bottom};
        break;
    case tpRight:
        r = selected ? RECT{raw.left - 3, raw.top - 2, raw.right + 1, raw.bottom + 2}
                     : RECT{raw.left - 2, raw.top - 1, raw.right - 1, raw.bottom};
        break;
    }
    return r;
}

void TvxTabControlWnd::TabSection(int& section, int& border) const
{
    section = border = -1;
    const TsSkinManager* m = Manager();
    if (!m) return;
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(CtrlHandle, GWL_STYLE));
    // TCS_BUTTONS takes the TOOLBUTTON section and TCS_FLATBUTTONS the BUTTON section, the former
    // first; otherwise the skin's tab part for the tab side is used. Both indexes stay -1 without
    // a manager.
    const char* name = (style & TCS_BUTTONS) ? "TOOLBUTTON" : (style & TCS_FLATBUTTONS) ? "BUTTON" : nullptr;
    if (name) {
        section = m->GetSkinIndex(name);
        border = m->GetMaskIndexByName(name, "BORDERSMASK");
        return;
    }
    const TsCommonIndexes::TPart& tab = m->CommonIndexes.Tabs[static_cast<size_t>(TabPositionOf(CtrlHandle))];
    section = tab.SkinIndex;
    border = tab.BorderIndex;
}

void TvxTabControlWnd::DrawTab(int index, int state, TBitmap* target, POINT offset)
{
    const TsSkinManager* m = Manager();
    if (index < 0 || !m || !target) return;
    TCanvas& canvas = target->Canvas();
    const TFont savedFont = canvas.Font();
    TFont font;
    if (WindowFont(CtrlHandle, font)) canvas.Font() = font;
    // Only state 2 for the selected index draws the enlarged selected shape.
    const bool selected = state == 2 && index == Selection();
    RECT r = TabRect(index, selected);
    const TTabItem item = ReadTab(CtrlHandle, index);
    const TvxTabPosition position = TabPositionOf(CtrlHandle);
    int section = -1, border = -1;
    TabSection(section, border);
    TBitmap* cache = SkinData->FCacheBmp.get();
    // Tab backgrounds only with a "TABTOP" section above index 0.
    if (m->CommonIndexes.Tabs[TsCommonIndexes::Top].SkinIndex > 0 && m->IsValidImgIndex(border) &&
        m->IsValidSkinIndex(section) && Width(r) > 0 && Height(r) > 0 && cache) {
        // tmp receives the tab's background from the cache at the tab's place.
        auto tmp = CreateBmp24(Width(r), Height(r));
        const HDC dc = target->Canvas().Handle();
        if (selected) {
            // For the selected tab, the cache under it is copied to the target at the offset. The
            // section is then painted into the target in state 2, with that copy as its
            // background.
            BitBlt(tmp->Canvas().Handle(), 0, 0, Width(r), Height(r), cache->Canvas().Handle(), r.left, r.top, SRCCOPY);
            BitBlt(dc, r.left + offset.x, r.top + offset.y, Width(r), Height(r), tmp->Canvas().Handle(), 0, 0, SRCCOPY);
            PaintSection(target, TRect{0, 0, Width(r), Height(r)}, section, m, 2, MakeCacheInfo(tmp.get(), 0, 0));
        } else {
            PaintSection(tmp.get(), TRect{0, 0, Width(r), Height(r)}, section, m, state,
                         MakeCacheInfo(cache, r.left, r.top));
            const int saved = SaveDC(dc);
            // Unselected tabs on the top or left are clipped off the page frame, so the part of
            // the tab that reaches into the frame does not cover it.
            if (position == tpTop || position == tpLeft) {
                const RECT frame = PageFrameRect();
                ExcludeClipRect(dc, frame.left + offset.x, frame.top + offset.y, frame.right + offset.x,
                                frame.bottom + offset.y);
            }
            BitBlt(dc, r.left + offset.x, r.top + offset.y, Width(r), Height(r), tmp->Canvas().Handle(), 0, 0, SRCCOPY);
            RestoreDC(dc, saved);
        }
    }
    // The content: image and text in the tab section's colours (the body's without one).
    OffsetRect(&r, offset.x, offset.y);
    // Text colours come from the tab section, or from the body's section when the tab section is
    // not valid.
    const int textSection = m->IsValidSkinIndex(section) ? section : SkinData->SkinIndex;
    // With an owner control, its font replaces the window's font for the content.
    if (TControl* owner = OwnerControl()) canvas.Font() = owner->Font();
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(CtrlHandle, TCM_GETIMAGELIST, 0, 0));
    int cx = 0, cy = 0;
    // No image list, an image index below 0 or a failed size query draws no image and takes its
    // size as 0.
    const bool image = images && item.Image >= 0 && ImageList_GetIconSize(images, &cx, &cy);
    if (!image) cx = cy = 0;
    const HDC dc = canvas.Handle();
    // Through the owner control's class-library image list when it has one.
    TCustomImageList* ownerImages = nullptr;
    if (TControl* owner = OwnerControl()) ownerImages = dynamic_cast<TCustomImageList*>(GetObjProp(owner, "Images"));
    auto drawImage = [&](int x, int y, UINT style) {
        if (ownerImages) ownerImages->Draw(dc, x, y, item.Image, true);
        else ImageList_Draw(images, item.Image, dc, x, y, style);
    };
    if (position == tpTop || position == tpBottom) {
        if (image) {
            const int tw = CanvasTextWidth(canvas, item.Text);
            // Image and text are centred together, with an 8-pixel allowance, and the text box
            // then starts after the image. Example: tab 100 wide, text 40, icon 16: the image goes
            // at left + (100 - 64) / 2 = left + 18.
            drawImage(r.left + (Width(r) - (tw + cx + 8)) / 2, r.top + (Height(r) - cy) / 2, ILD_NORMAL);
            r.left += cx;
        }
        WriteSectionTextEx(canvas, item.Text, true, m, state, textSection, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                           ToTRect(r));
    } else if (!item.Text.empty() || image) {
        const TFontHandle rotated = RotatedFont(canvas.Font(), position == tpLeft ? UpwardText : DownwardText);
        const HGDIOBJ old = SelectObject(dc, rotated.get());
        SIZE extent{};
        GetTextExtentPoint32A(dc, item.Text.c_str(), static_cast<int>(item.Text.size()), &extent);
        const int tw = extent.cx, th = extent.cy;
        int x = 0, y = 0;
        if (position == tpLeft) {
            if (image) {
                if (selected) OffsetRect(&r, 2, 0);
                // Left tabs centre the image and the text together along the height, the image at
                // the bottom and the text rising from 4 above it. Example: height 100, icon 16,
                // text 40: g = 20, the image at bottom - 36, the text from bottom - 40.
                const int g = (Height(r) - (cy + 4 + tw)) / 2;
                const int iy = r.bottom - g - cy;
                drawImage(r.left + (Width(r) - cx) / 2, iy, ILD_TRANSPARENT);
                y = iy - 4;
            } else {
                y = r.bottom - (Height(r) - tw) / 2;
            }
            // x centres the text's height across the tab's width.
            x = r.left + (Width(r) - th) / 2;
        } else {
            // Right tabs are moved 2 left and 1 up before anything is placed.
            OffsetRect(&r, -2, -1);
            if (image) {
                if (selected) OffsetRect(&r, 2, 0);
                const int iy = r.top + (Height(r) - (cy + 4 + tw)) / 2;
                drawImage(r.left + (Width(r) - cx) / 2, iy, ILD_TRANSPARENT);
                y = iy + cy + 4;
            } else {
                y = r.top + (Height(r) - tw) / 2;
            }
            // For right tabs x lies th further right than the centred spot, because the turned
            // text runs downward from its origin on that side.
            x = r.left + (Width(r) - th) / 2 + th;
        }
        // State 0 takes the section's font colour entry 1 and any other state its hot font colour
        // entry 1. Without a valid section, the canvas font's colour is used.
        const TColor color = m->IsValidSkinIndex(textSection)
                                 ? (state == 0 ? m->GeneralData[static_cast<size_t>(textSection)].FontColor[1]
                                               : m->GeneralData[static_cast<size_t>(textSection)].HotFontColor[1])
                                 : canvas.Font().Color();
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
        const int mode = SetBkMode(dc, TRANSPARENT);
        // ETO_CLIPPED keeps the text inside the tab rectangle.
        ExtTextOutA(dc, x, y, ETO_CLIPPED, &r, item.Text.c_str(), static_cast<UINT>(item.Text.size()), nullptr);
        // The DC's background mode and font are put back.
        SetBkMode(dc, mode);
        SelectObject(dc, old);
    }
    // The canvas font is restored to what it was on entry.
    canvas.Font() = savedFont;
}

void TvxTabControlWnd::DrawSelectedTab(int index, int state, HDC dc)
{
    if (index < 0) return;
    // The selected tab is drawn into a bitmap of its own size, with the offset putting it at 0,0,
    // and copied to the DC at its place. An empty rectangle draws nothing.
    const RECT r = TabRect(index, state == 2);
    if (Width(r) <= 0 || Height(r) <= 0) return;
    auto bmp = CreateBmp24(Width(r), Height(r));
    DrawTab(index, state, bmp.get(), POINT{-r.left, -r.top});
    BitBlt(dc, r.left, r.top, Width(r), Height(r), bmp->Canvas().Handle(), 0, 0, SRCCOPY);
}

void TvxTabControlWnd::DrawTabs()
{
    TBitmap* cache = SkinData->FCacheBmp.get();
    const RECT area = TabArea();
    // The tab area first gets the parent's background: copied from the parent's cache at the
    // matching offset and clipped to that bitmap's size, or filled with the parent's colour.
    const TsCacheInfo parent = ParentCacheInfoAt(CtrlHandle);
    if (parent.Ready && parent.Bmp) {
        const int sx = parent.X + area.left, sy = parent.Y + area.top;
        BitBlt(cache->Canvas().Handle(), area.left, area.top, std::min(Width(area), parent.Bmp->Width()),
               std::min(Height(area), parent.Bmp->Height()), parent.Bmp->Canvas().Handle(), sx, sy, SRCCOPY);
    } else {
        FillDC(cache->Canvas().Handle(), ToTRect(area), parent.FillColor);
    }
    // Rows count from 1, and there is at least one. Row 1 lies farthest from the page, so nearer
    // rows paint over farther ones; the selected tab is left for Paint.
    const int rows = std::max(1, static_cast<int>(SendMessageA(CtrlHandle, TCM_GETROWCOUNT, 0, 0)));
    const int count = TabCount(), selection = Selection();
    for (int row = 1; row <= rows; ++row)
        for (int i = 0; i < count; ++i)
            if (i != selection && TabRow(i) == row) DrawTab(i, 0, cache, POINT{0, 0});
}

void TvxTabControlWnd::Paint(HDC given, bool useGivenDC)
{
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    // A link that is still Updating paints nothing.
    SkinData->Updating = SkinData->GetUpdating();
    TsSkinManager* m = Manager();
    if (SkinData->Updating || !m) return;
    // own: the window DC is taken when no DC is given, or when neither useGivenDC nor
    // RepaintLocked holds; in the latter case the given DC is not used.
    const bool own = !given || !(useGivenDC || RepaintLocked);
    const HDC dc = own ? GetDC(CtrlHandle) : given;
    const int saved = SaveDC(dc);
    const int w = WndSize.cx, h = WndSize.cy;
    const int count = TabCount();
    // BGChanged is forced, so the cache is rebuilt on every paint.
    SkinData->BGChanged = true;
    // The body section is CHECKBOX without tabs, the link's own section when it is not
    // PAGECONTROL, and otherwise the PAGECONTROL variant for the tab side.
    const std::string body = count <= 0                                 ? std::string("CHECKBOX")
                             : SkinData->SkinSection() != "PAGECONTROL" ? SkinData->SkinSection()
                                                                        : BodySections[TabPositionOf(CtrlHandle)];
    SkinData->SkinIndex = m->GetSkinIndex(body);
    if (SkinData->BGChanged) {
        TBitmap* cache = SizedCache(SkinData, w, h);
        const TsCacheInfo parent = ParentCacheInfoAt(CtrlHandle);
        if (count > 0) DrawTabs();
        if (m->IsValidSkinIndex(SkinData->SkinIndex))
            PaintSection(cache, ToTRect(PageFrameRect()), SkinData->SkinIndex, m, 0, parent);
        SkinData->BGChanged = false;
    }
    const HDC cacheDC = SkinData->FCacheBmp->Canvas().Handle();
    if (const int selection = Selection(); count > 0 && selection >= 0) {
        const int state = SaveDC(dc);
        const RECT tab = TabRect(selection, true);
        // The cache is copied everywhere but the selected tab's rectangle; the selected tab is
        // then drawn on its own.
        ExcludeClipRect(dc, tab.left, tab.top, tab.right, tab.bottom);
        BitBlt(dc, 0, 0, w, h, cacheDC, 0, 0, SRCCOPY);
        RestoreDC(dc, state);
        if (own) {
            // With a DC of its own, the outer saved state is restored and saved again. The
            // selected tab then draws with the original state, and the final RestoreDC(-1) still
            // has a level to pop.
            RestoreDC(dc, saved);
            SaveDC(dc);
        }
        DrawSelectedTab(selection, 2, dc);
    } else {
        BitBlt(dc, 0, 0, w, h, cacheDC, 0, 0, SRCCOPY);
    }
    // The owner control's graphic child controls are painted over the result.
    if (auto* owner = dynamic_cast<TWinControl*>(OwnerControl())) ::PaintControls(dc, owner, TPoint{0, 0});
    RestoreDC(dc, -1);
    if (own) ReleaseDC(CtrlHandle, dc);
}

void TvxTabControlWnd::ReattachScroller()
{
    if (!SkinData->Skinned()) return;
    SpinWnd.reset();
    // Inside a skinned dialog the window hook adapts the scroller before its tab control: a
    // second adapter over that one would pass each message to itself without end.
    const HWND scroller = FindWindowExA(CtrlHandle, nullptr, UPDOWN_CLASSA, nullptr);
    // A scroller that already answers cmdIsSkinned has an adapter, so none is made.
    if (scroller && !AskWindow(scroller, cmdIsSkinned))
        SpinWnd.reset(CreateAdapter<TvxSpinWnd>(scroller, nullptr, Manager(), "UPDOWNBTN", false));
}

bool TvxTabControlWnd::HandleTabCommand(TMessage& m)
{
    // A command that is not accepted is answered 0 and counts as handled.
    if (!AcceptSkinCommand(m)) {
        m.Result = 0;
        return true;
    }
    // False means the base handler takes the command: any unknown command, and update-end,
    // background state or background info while unskinned.
    const bool own = FromManager(m.LParam), skinned = SkinData->Skinned();
    switch (HIWORD(m.WParam)) {
    case cmdSkinChanged:
        if (own) ::HandleSkinCommand(m, *SkinData);
        // The link is invalidated on every skin change, whether own or not.
        SkinData->Invalidate();
        return true;
    case cmdRemoveSkin:
        if (own) {
            ::HandleSkinCommand(m, *SkinData);
            ReattachScroller();
            SkinData->Invalidate();
            InvalidateRect(CtrlHandle, nullptr, TRUE);
            RedrawWindow(CtrlHandle, nullptr, nullptr, RedrawRemoved);
        } else {
            SkinData->Invalidate();
        }
        return true;
    case cmdRefresh:
        if (own) {
            ::HandleSkinCommand(m, *SkinData);
            InvalidateRect(CtrlHandle, nullptr, TRUE);
            ReattachScroller();
        }
        SkinData->Invalidate();
        return true;
    case cmdUpdateEnded:
        if (!skinned) return false;
        SkinData->Updating = false;
        InvalidateRect(CtrlHandle, nullptr, TRUE);
        return true;
    case cmdIsSkinned:
        m.Result = 1;
        return true;
    case cmdGetBGChanged:
        if (!skinned) return false;
        // cmdGetBGChanged answers 1 while the link is Updating.
        m.Result = SkinData->Updating ? 1 : 0;
        return true;
    case cmdGetManager:
        m.Result = reinterpret_cast<LRESULT>(Manager());
        return true;
    case cmdGetBGInfo:
        if (!skinned) return false;
        ::HandleSkinCommand(m, *SkinData);
        return true;
    default:
        return false;
    }
}

void TvxTabControlWnd::WndProc(TMessage& m)
{
    if (Destroyed) {
        TvxMainWnd::WndProc(m);
        return;
    }
    // Skin commands are handled first, even while unskinned.
    if (m.Msg == SM_VELOCONCMD) {
        if (!HandleTabCommand(m)) TvxMainWnd::WndProc(m);
        return;
    }
    const bool skinned = SkinData->Skinned();
    if (skinned) {
        switch (m.Msg) {
        case WM_PAINT: {
            // As for status bars: the whole window is invalidated with erase, and the erase does
            // the painting.
            InvalidateRect(CtrlHandle, nullptr, TRUE);
            const TPaintDC paint(CtrlHandle);
            return;
        }
        case WM_ERASEBKGND:
            // An invisible control falls through to the base handler.
            if (!Visible(CtrlHandle)) break;
            // RepaintLocked skips the painting, but the scroller is still reattached and 0
            // answered.
            if (!RepaintLocked) Paint(reinterpret_cast<HDC>(m.WParam), false);
            ReattachScroller();
            m.Result = 0;
            return;
        case WM_NCPAINT:
            // While skinned, nothing in the non-client area is painted.
            return;
        case WM_PRINT:
            ReattachScroller();
            // WM_PRINT paints into its own DC, as useGivenDC is true.
            Paint(reinterpret_cast<HDC>(m.WParam), true);
            return;
        default:
            break;
        }
    }
    // The size before the base handler runs, kept to detect a shrink.
    const SIZE before = WndSize;
    TvxMainWnd::WndProc(m);
    if (!skinned || Destroyed) return;
    switch (m.Msg) {
    case WM_SIZE: {
        ReattachScroller();
        RECT r{};
        GetWindowRect(CtrlHandle, &r);
        // Only a shrink redraws, with the frame and without erasing.
        if (Width(r) < before.cx || Height(r) < before.cy) RedrawWindow(CtrlHandle, nullptr, nullptr, RedrawShrunk);
        break;
    }
    case TCM_SETCURSEL:
        RedrawWindow(CtrlHandle, nullptr, nullptr, RedrawSelection);
        break;
    case CM_CONTROLLISTCHANGE:
        // A change in the child controls may add or remove the scroller.
        ReattachScroller();
        break;
    default:
        break;
    }
}

// ---- TvxPageControlWnd ----

TvxPageControlWnd::~TvxPageControlWnd() { Shutdown(); }

void TvxPageControlWnd::Start(const std::string& section, bool repaint)
{
    TvxTabControlWnd::Start(section, repaint);
    // Each page gets its adapter after the tab control has started.
    AttachPageAdapters();
}

void TvxPageControlWnd::AttachPageAdapters()
{
    // Pages whose windows have gone are freed here, so that a page control made again and
    // again does not grow the list.
    auto& list = PageAdapterList();
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->Destroyed) {
            delete *it;
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    for (HWND child = GetWindow(CtrlHandle, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Each child, except one that already answers cmdIsSkinned with 1, gets a CHECKBOX page
        // adapter under the manager the control answers to cmdGetManager. Without a manager, no
        // page gets one.
        auto* manager = reinterpret_cast<TsSkinManager*>(SendSkinCommand(CtrlHandle, cmdGetManager, 0));
        if (!manager || SendSkinCommand(child, cmdIsSkinned, 0) == 1) continue;
        // Only adapters that are actually made enter the list.
        if (TvxPageWnd* page = CreateAdapter<TvxPageWnd>(child, nullptr, manager, "CHECKBOX", false))
            list.push_back(page);
    }
}

void TvxPageControlWnd::WndProc(TMessage& m)
{
    // When Destroyed or unskinned, and for skin commands, the tab control's handler takes the
    // message.
    if (Destroyed || !SkinData->Skinned() || m.Msg == SM_VELOCONCMD) {
        TvxTabControlWnd::WndProc(m);
        return;
    }
    switch (m.Msg) {
    case WM_ERASEBKGND:
        if (!Visible(CtrlHandle)) break;
        if (!RepaintLocked) Paint(reinterpret_cast<HDC>(m.WParam), false);
        // Here the erase answers 1, where the tab control answers 0.
        m.Result = 1;
        return;
    case WM_NCPAINT:
        // Non-client paint adapts any new pages and paints nothing there.
        AttachPageAdapters();
        return;
    case WM_PARENTNOTIFY:
        TvxTabControlWnd::WndProc(m);
        // A page created or destroyed makes the pages be adapted again, and gone ones freed.
        if (LOWORD(m.WParam) == WM_CREATE || LOWORD(m.WParam) == WM_DESTROY) AttachPageAdapters();
        return;
    case TCM_SETCURSEL:
        TvxTabControlWnd::WndProc(m);
        // After the base handling of a new selection, the owner control's parent form is notified.
        if (TControl* owner = OwnerControl()) NotifyParentForm(owner);
        return;
    default:
        break;
    }
    TvxTabControlWnd::WndProc(m);
}

// ---- TvxPageWnd ----

TvxPageWnd::~TvxPageWnd() { Shutdown(); }

void TvxPageWnd::Paint(HDC dc)
{
    const HWND parent = GetParent(CtrlHandle);
    // Nothing is painted without a DC or a parent. pos is the page's origin in its parent's client
    // area, used to pick the matching part of the parent's background.
    if (!dc || !parent) return;
    RECT r{};
    GetWindowRect(CtrlHandle, &r);
    const int w = Width(r), h = Height(r);
    POINT pos{r.left, r.top};
    ScreenToClient(parent, &pos);
    TsBackgroundInfo bg;
    GetParentBackgroundByHandle(bg, parent, false);
    if (bg.BgType == btCache && bg.Bmp) {
        // A cached parent background is copied over the whole page at the page's offset within it.
        BitBlt(dc, 0, 0, w, h, bg.Bmp->Canvas().Handle(), bg.Offset.X + pos.x, bg.Offset.Y + pos.y, SRCCOPY);
        return;
    }
    // Otherwise the page is filled with the background colour, and a 3-pixel strip along the tab
    // side is copied from the tab control's cache at the page's place there.
    FillDC(dc, TRect{0, 0, w, h}, bg.Color);
    const TvxMainWnd* tabs = GetAdapterOfWindow(parent);
    TBitmap* cache = tabs && tabs->SkinData ? tabs->SkinData->FCacheBmp.get() : nullptr;
    if (!cache || cache->Empty()) return;
    constexpr int Strip = 3;
    RECT s{0, 0, w, Strip};
    switch (TabPositionOf(parent)) {
    case tpTop:
        break;
    case tpBottom:
        s = RECT{0, h - Strip, w, h};
        break;
    case tpLeft:
        s = RECT{0, 0, Strip, h};
        break;
    case tpRight:
        s = RECT{w - Strip, 0, w, h};
        break;
    }
    BitBlt(dc, s.left, s.top, Width(s), Height(s), cache->Canvas().Handle(), pos.x + s.left, pos.y + s.top, SRCCOPY);
}

void TvxPageWnd::WndProc(TMessage& m)
{
    if (Destroyed) {
        TvxMainWnd::WndProc(m);
        return;
    }
    if (m.Msg == SM_VELOCONCMD) {
        if (!AcceptSkinCommand(m)) {
            m.Result = 0;
            return;
        }
        const bool own = FromManager(m.LParam);
        switch (HIWORD(m.WParam)) {
        case cmdSkinChanged:
            // The link is invalidated before handling, whether own or not.
            SkinData->Invalidate();
            if (own) ::HandleSkinCommand(m, *SkinData);
            return;
        case cmdRemoveSkin:
        case cmdRefresh:
            if (own) {
                ::HandleSkinCommand(m, *SkinData);
                InvalidateRect(CtrlHandle, nullptr, TRUE);
            }
            SkinData->Invalidate();
            return;
        case cmdUpdateEnded:
            if (SkinData->Updating) {
                SkinData->Updating = false;
                InvalidateRect(CtrlHandle, nullptr, TRUE);
            }
            return;
        case cmdIsSkinned:
            m.Result = 1;
            return;
        case cmdGetBGChanged:
            m.Result = SkinData->Updating ? 1 : 0;
            return;
        case cmdGetBGInfo: {
            // The background info comes from the parent, with the page's offset in it added, so
            // that the page's children find their part of the background.
            auto& info = *reinterpret_cast<TsBackgroundInfo*>(m.LParam);
            const HWND parent = GetParent(CtrlHandle);
            if (!parent) return;
            GetParentBackgroundByHandle(info, parent, false);
            POINT pos{0, 0};
            MapWindowPoints(CtrlHandle, parent, &pos, 1);
            info.Offset.X += pos.x;
            info.Offset.Y += pos.y;
            return;
        }
        default:
            break;
        }
        TvxMainWnd::WndProc(m);
        return;
    }
    if (SkinData->Skinned()) {
        switch (m.Msg) {
        case WM_ERASEBKGND:
            if (!Visible(CtrlHandle)) break;
            Paint(reinterpret_cast<HDC>(m.WParam));
            m.Result = 1;
            return;
        case WM_NCPAINT:
            return;
        case WM_PRINT: {
            Paint(reinterpret_cast<HDC>(m.WParam));
            // After the background, the control's own painting runs into the same DC, as a
            // WM_PAINT carrying the print message's arguments.
            TMessage paint{WM_PAINT, m.WParam, m.LParam, 0};
            CallPrevWndProc(paint);
            return;
        }
        default:
            break;
        }
    }
    TvxMainWnd::WndProc(m);
    // When a child is created on the page, the top window is notified.
    if (!Destroyed && m.Msg == WM_PARENTNOTIFY && LOWORD(m.WParam) == WM_CREATE) NotifyTopWindow(CtrlHandle);
}
