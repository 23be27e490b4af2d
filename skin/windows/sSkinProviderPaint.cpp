// The form's image: the whole window painted from the skin into the skin link's cache bitmap,
// and the copies of it to the window (frame, client background) and to a printing DC.
#include <algorithm>
#include <memory>

#include "gui/Menus.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSysUtils.h"
#include "skin/engine/vxFastBitmaps.h"
#include "skin/windows/sComposition.h"
#include "skin/windows/sControlHooks.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxBorderForm.h"

namespace {

// The part (left, top, right, bottom) of the image into dc, at window coordinates (the image's
// point offset lies at the window's origin).
void Copy(HDC dc, TBitmap* image, int left, int top, int right, int bottom, POINT offset = POINT{0, 0})
{
    if (right > left && bottom > top)
        BitBlt(dc, left - offset.x, top - offset.y, right - left, bottom - top, image->Canvas().Handle(), left, top,
               SRCCOPY);
}

} // namespace

void TsSkinProvider::FreeFormCache()
{
    skinData_->FCacheBmp = std::make_unique<TBitmap>();
    cacheInfo_ = TsCacheInfo{};
    FlagImageChanged();
}

void TsSkinProvider::PaintPlainContainer(TBitmap* image, int state)
{
    // A form without a look of its own: its colour with the frame of the border image over it,
    // inside the shadow margins (title and menu line are painted over the top later).
    const TRect frame = FrameRect();
    FillDC(image->Canvas().Handle(), frame, FormColor());
    TsSkinManager* m = SkinManager();
    if (m->IsValidImgIndex(skinData_->BorderIndex))
        DrawBorderMask(image, frame, state, m, skinData_->BorderIndex, false);
}

void TsSkinProvider::PaintContainerStrip(TBitmap* image, int state)
{
    // The top strip (title, menu line and the form's border width, one row more) in the form's
    // colour, painted by the skin panel painting (the skinned controls' service) as a panel of
    // the form's section.
    const HWND wnd = form_->Handle();
    const TRect frame = FrameRect();
    const int bottom = frame.Top + CaptionHeight(true) + FrameWidth(wnd, borderForm_, false) + form_->BorderWidth() +
                       MenuRows() * MenuHeight() + 1;
    const TRect strip{frame.Left, frame.Top, frame.Right, std::min<int>(bottom, frame.Bottom)};
    FillDC(image->Canvas().Handle(), strip, FormColor());
    if (auto paint = SkinControlsHooks().PaintSkinPanel) {
        TRect client;
        paint(image->Canvas().Handle(), strip, 0, client, state, *skinData_);
    }
}

void TsSkinProvider::PaintGrip(TBitmap* image)
{
    TsSkinManager* m = SkinManager();
    const int mask = m->GetMaskIndex(m->CommonIndexes.GlobalInfo, "GLOBALINFO", "GRIPIMAGE");
    if (!m->IsValidImgIndex(mask)) return;
    const TRect r = GripRect();
    const int gw = r.Right - r.Left, gh = r.Bottom - r.Top;
    // What lies under the grip: the form's background, and where the grip reaches into the
    // right or bottom border of the border image, the border as painted.
    TBitmap under(gw, gh);
    under.SetPixelFormat(pf24bit);
    const HDC dc = under.Canvas().Handle(), src = image->Canvas().Handle();
    TsBackgroundInfo info;
    info.R =
        TRect{r.Left - ClientOffsetX(), r.Top - ClientOffsetY(), r.Right - ClientOffsetX(), r.Bottom - ClientOffsetY()};
    GetBGInfo(skinData_.get(), info, formActive_ ? 1 : 0, form_->Handle());
    if (info.BgType == btCache && info.Bmp)
        BitBlt(dc, 0, 0, gw, gh, info.Bmp->Canvas().Handle(), info.Offset.X + info.R.Left, info.Offset.Y + info.R.Top,
               SRCCOPY);
    else FillDC(dc, TRect{0, 0, gw, gh}, info.Color == clFuchsia ? FormColor() : info.Color);
    if (m->IsValidImgIndex(skinData_->BorderIndex)) {
        const TRect frame = FrameRect();
        const int right = frame.Right - m->GetMaskRightWidth(skinData_->BorderIndex);
        const int bottom = frame.Bottom - m->GetMaskBottomWidth(skinData_->BorderIndex);
        if (r.Right > right) BitBlt(dc, right - r.Left, 0, r.Right - right, gh, src, right, r.Top, SRCCOPY);
        if (r.Bottom > bottom) BitBlt(dc, 0, bottom - r.Top, gw, r.Bottom - bottom, src, r.Left, bottom, SRCCOPY);
    }
    DrawMaskGlyph(&under, TPoint{0, 0}, 0, m, mask, 1);
    BitBlt(src, r.Left, r.Top, gw, gh, dc, 0, 0, SRCCOPY);
}

void TsSkinProvider::PaintMenuLine(TBitmap* image, int titleBottom)
{
    const int height = MenuHeight();
    if (!MenuPresent() || !MenuHasVisibleItems() || height <= 0) return;
    TsSkinManager* m = SkinManager();
    int section = menuLineSkin_.empty() ? -1 : m->GetSkinIndex(menuLineSkin_);
    if (!m->IsValidSkinIndex(section)) section = m->GetSkinIndex("MENULINE");
    const int rows = MenuRows();
    const TRect frame = FrameRect();
    const TRect band{frame.Left, titleBottom, frame.Right, titleBottom + rows * height};
    if (m->IsValidSkinIndex(section)) PaintSection(image, band, section, m, 0, TsCacheInfo{});
    // The background of the menu line as painted, for the items drawn over it: as wide as the
    // frame, from the client area's left edge on.
    if (!menuLineBmp_) menuLineBmp_ = std::make_unique<TBitmap>();
    menuLineBmp_->SetSize(band.Right - band.Left, rows * height);
    menuLineOrigin_ = POINT{ClientOffsetX(), band.Top};
    BitBlt(menuLineBmp_->Canvas().Handle(), 0, 0, band.Right - band.Left, rows * height, image->Canvas().Handle(),
           menuLineOrigin_.x, menuLineOrigin_.y, SRCCOPY);
    PaintMDIChildIcon(image, titleBottom);
    PaintMenuItems(image);
}

void TsSkinProvider::SaveCaptionStrip(bool captionOnly)
{
    TBitmap* image = FormImage();
    if (!image || !form_->HandleAllocated()) return;
    const HWND wnd = form_->Handle();
    // With the right and top shadow margins: the title's corner down to its bottom.
    const TRect margins = ShadowMargins();
    const int width = FrameWidth(wnd, borderForm_, true) + ButtonsWidth() + 10 + margins.Right;
    const int title = FormFrameWidth(wnd, borderForm_, true) + CaptionHeight(true) + margins.Top;
    const int height = title + FrameWidth(wnd, borderForm_, false) + MenuHeight();
    if (!captionStrip_) captionStrip_ = std::make_unique<TBitmap>();
    captionStrip_->SetPixelFormat(image->PixelFormat());
    captionStrip_->SetSize(width, height);
    BitBlt(captionStrip_->Canvas().Handle(), 0, 0, width, captionOnly ? title : height, image->Canvas().Handle(),
           SkinnedWidth() - width - 1, 0, SRCCOPY);
}

void TsSkinProvider::RunOnPaint(HDC dc)
{
    if (!form_->OnPaint) return;
    form_->Canvas().SetHandle(dc);
    form_->OnPaint(form_);
    form_->Canvas().SetHandle(nullptr);
}

void TsSkinProvider::MergeLayeredTitle(TBitmap* image, TBitmap& layered, int titleBottom)
{
    // The strip and the caption painted on the shadow's title band show opaque; elsewhere the
    // title keeps the shadow's alpha.
    PaintTitleBarStrip(image, false);
    PaintCaptionText(image);
    MergePaintedOpaque(layered, image, titleBottom);
}

void TsSkinProvider::OpaqueTitleButtons()
{
    TBitmap* image = FormImage();
    if (!borderForm_ || !image || image->PixelFormat() != pf32bit) return;
    // (SetAlphaChannel keeps to the image.)
    for (const TsCaptionButton& b : buttons_)
        if (b.Shown) SetAlphaChannel(image, b.Rect, 255);
    for (int i = 0; i < titleButtons_.Count(); ++i)
        if (const TsCaptionButton& b = titleButtons_.Items(i).Button; b.Shown) SetAlphaChannel(image, b.Rect, 255);
}

void TsSkinProvider::SaveTitleBackground()
{
    TBitmap* image = FormImage();
    if (!image || !form_->HandleAllocated()) return;
    const int w = image->Width();
    if (titleBackground_ && titleBackground_->Width() == w) return;
    const HWND wnd = form_->Handle();
    // The title from the image's top (the top shadow margin with it).
    const int h =
        std::min(image->Height(), FormFrameWidth(wnd, borderForm_, true) + CaptionHeight(true) + ShadowMargins().Top);
    if (w <= 0 || h <= 0) return;
    titleBackground_ = CreateBmp32(w, h);
    BitBlt(titleBackground_->Canvas().Handle(), 0, 0, w, h, image->Canvas().Handle(), 0, 0, SRCCOPY);
}

void TsSkinProvider::PaintAll()
{
    TsSkinManager* m = SkinManager();
    if (!m || !form_->HandleAllocated() || !skinData_->Skinned() || (form_->FormState() & fsCreating)) return;
    if (!skinData_->FCacheBmp) skinData_->FCacheBmp = std::make_unique<TBitmap>();
    TBitmap* image = FormImage();
    if (image->Width() == 0 && image->Height() == 0 && !InState(csLoading) && !form_->InState(csLoading)) {
        // A new image: the controls learn again whether the form paints as a plain container.
        TMessage containerFlags{SM_VELOCONCMD, SkinCommandWParam(cmdContainerFlags), 1, 0};
        BroadcastToControls(form_, containerFlags);
    }
    // A maximised child that is still being shown changes the main form's menu: the image waits.
    if (IsMDIMain() && menuChanged_)
        if (TForm* child = form_->ActiveMDIChild();
            child && child->WindowState() == wsMaximized && (child->FormState() & fsShowing))
            return;
    const bool stale = skinData_->BGChanged || ImageSizeChanged();
    if (stale) {
        rgnChanged_ = true;
        const int titleBottom = TitleBottom();
        const int w = SkinnedWidth(), h = ImageHeight();
        const bool layered = LayeredBorderMode();
        // Beside a border window the image holds the shadow with its alpha.
        const TPixelFormat format = borderForm_ ? pf32bit : pf24bit;
        if (image->PixelFormat() != format) image->SetPixelFormat(format);
        image->SetSize(w, h);
        const int state = formActive_ ? 1 : 0;
        const TRect frame = FrameRect();
        if (form_->Parent() && !IsMDIChild()) skinData_->CtrlFlags &= static_cast<uint16_t>(~cfPlainContainer);
        if (m->IsValidSkinIndex(skinData_->SkinIndex)) {
            TsLinkFields fields = skinData_->Fields();
            fields.State = state;
            // What shows through the transparent parts: a parented form's parent.
            TsCacheInfo under;
            if (TWinControl* parent = form_->Parent()) {
                TsBackgroundInfo info;
                GetParentBackground(parent, info, false);
                under = BackgroundToCacheInfo(info);
                under.X += form_->Left();
                under.Y += form_->Top();
            }
            if (skinData_->CtrlFlags & cfPlainContainer) {
                PaintPlainContainer(image, state);
                if (!layered) PaintContainerStrip(image, state);
            } else if (layered || (!HasBorder() && !form_->Parent())) PaintItemBackground(fields, under, image, frame);
            else PaintItem(fields, under, true, state, image, TPoint{}, frame);
        }
        if (GripVisible()) PaintGrip(image);
        cacheInfo_ = MakeCacheInfo(image, ClientOffsetX(), ClientOffsetY());
        // Layered border mode: the frame and title band from the shadow image first, laid around
        // the form with the caption height added to its top band, their alpha kept aside.
        std::unique_ptr<TBitmap> layeredAlpha =
            layered ? PaintLayeredFrame(image, m, formActive_, ShadowMargins(), CaptionHeight(true)) : nullptr;
        // The title band: its background, the strip behind the buttons and the icon (in layered
        // border mode the shadow's band, the strip and the caption merged into it); the menu
        // line; the caption; the buttons over the finished title.
        if (!layered) {
            PaintTitleBarStrip(image, true);
            PaintTitleIcon(image);
        }
        PaintMenuLine(image, titleBottom);
        // With a border window the caption goes in before the title strip is saved, without one
        // after it.
        if (borderForm_ && !layered) PaintCaptionText(image);
        PaintMDIArea(image, titleBottom);
        // The extended border: the shadow around the frame (the frame opaque), or in layered
        // border mode the alpha of the shadow's band with the title painted over it opaque.
        if (borderForm_ && !layered) {
            PrepareRgnParts(); // the corners of the outline at the image's size
            PaintShadowAround(image, m, formActive_, ShadowMargins(), rgnParts_);
        } else if (layeredAlpha) {
            MergeLayeredTitle(image, *layeredAlpha, titleBottom);
            CopyAlphaChannel(image, *layeredAlpha);
            // Without composition a 64-bit system shows a layered skin's translucent pixels too light.
            if (Win64NoComposition) DarkenTranslucentPixels(*image);
        }
        if (IsOneStateMask(skinData_->BorderIndex, m)) SaveTitleBackground();
        if (!borderForm_) PaintCaptionText(image);
        if (CaptionHeight(true) != 0 && drawNonClientArea_) {
            SaveCaptionStrip(false);
            LayoutTitleButtons(image);
            OpaqueTitleButtons();
        }
        menuChanged_ = false;
        skinData_->BGChanged = false;
        firstPaint_ = false;
        // The form's own drawing, in client coordinates.
        if (form_->OnPaint) {
            const HDC dc = image->Canvas().Handle();
            const int saved = SaveDC(dc);
            SetWindowOrgEx(dc, -ClientOffsetX(), -ClientOffsetY(), nullptr);
            RunOnPaint(dc);
            RestoreDC(dc, saved);
        }
    }
    paintedOnce_ = true;
    skinData_->SetUpdating(false);
}

void TsSkinProvider::PrintFrame(HDC dc)
{
    if (skinData_->BGChanged || firstPaint_ || ImageSizeChanged()) PaintAll();
    TBitmap* image = FormImage();
    if (!image || image->Width() == 0) return;
    const HWND wnd = form_->Handle();
    const int w = image->Width(), h = image->Height();
    const int x = ClientOffsetX(), y = ClientOffsetY();
    const int right = std::min(w, x + ClientWidth(wnd)), bottom = std::min(h, y + ClientHeight(wnd));
    // With the extended border only the menu line of these shows in the window (its region).
    const POINT offset = ImageOffset();
    Copy(dc, image, 0, 0, w, y, offset);
    Copy(dc, image, 0, y, x, bottom, offset);
    Copy(dc, image, 0, bottom, w, h, offset);
    Copy(dc, image, right, y, w, bottom, offset);
}

void TsSkinProvider::PrintBorderStrips(HDC dc, int s)
{
    if (skinData_->BGChanged || ImageSizeChanged()) PaintAll();
    TBitmap* image = FormImage();
    if (!image) return;
    const int w = image->Width(), h = image->Height();
    Copy(dc, image, 0, 0, w, s);
    Copy(dc, image, 0, s, s, h - s);
    Copy(dc, image, 0, h - s, w, h);
    Copy(dc, image, w - s, s, w, h - s);
}

void TsSkinProvider::PrintClientImage(HDC dc)
{
    if (skinData_->BGChanged || ImageSizeChanged()) PaintAll();
    TBitmap* image = FormImage();
    const HWND wnd = form_->Handle();
    if (image && image->Width() > 0)
        BitBlt(dc, 0, 0, ClientWidth(wnd), ClientHeight(wnd), image->Canvas().Handle(), ClientOffsetX(),
               ClientOffsetY(), SRCCOPY);
    else FillDC(dc, TRect{0, 0, ClientWidth(wnd), ClientHeight(wnd)}, FormColor());
}

void TsSkinProvider::PrintClient(HDC dc, bool sendEndUpdate)
{
    // An MDI main form's client area is its MDI client window's, which shows the image's MDI
    // area itself: only a plain container's colour goes there.
    if (!IsMDIMain()) {
        PrintClientImage(dc);
        PaintControls(dc, form_, TPoint{});
    } else if (skinData_->CtrlFlags & cfPlainContainer) {
        const HWND wnd = form_->Handle();
        FillDC(dc, TRect{0, 0, ClientWidth(wnd), ClientHeight(wnd)}, FormColor());
    }
    if (!sendEndUpdate) return;
    SendEndUpdateToChildren(form_);
    if (ctrlAdapter_) ctrlAdapter_->BroadcastMessage(TMessage{SM_VELOCONCMD, SkinCommandWParam(cmdUpdateEnded), 0, 0});
}

void TsSkinProvider::PaintNonClient()
{
    if (!drawNonClientArea_ || locked_ || !form_->HandleAllocated() || HiddenByMaximisedChild()) return;
    const HWND wnd = form_->Handle();
    if (!IsWindowVisible(wnd) || InState(csLoading)) return;
    if (!ctrlAdapter_) CreateCtrlAdapter();
    if (ResizeMode == rmBorder && DwmCompositionEnabled()) ResizeMode = rmStandard;
    // The menu bar is not built anew here: a bar set while the frame paints is never laid out by
    // the system, and the menu line then finds no item's place (PrepareForm builds it once).
    if (!updatingRgn_ && rgnChanged_) {
        if (!HasBorder() && !IsSizeable(wnd) && !IsIconic(wnd)) {
            rgnChanged_ = false;
            RemoveRegion(false);
        } else {
            PrepareRgnParts();
            rgnChanged_ = false;
            if ((form_->FormState() & fsShowing) && form_->Position() != poDesigned && !IsZoomed(wnd)) {
                UpdateFormRgn(false);
            } else {
                // A new region repaints the frame itself (unless a layered animation shows the
                // form meanwhile).
                const bool redraw = !AnimationRunning;
                if (ApplyFormRgn(redraw) && redraw) return;
            }
        }
    }
    skinData_->SetUpdating(false);
    if (TBitmap* image = FormImage(); image && image->Width() == 0) FlagImageChanged();
    HDC dc = GetWindowDC(wnd);
    const int saved = SaveDC(dc);
    if (!HasBorder() && IsSizeable(wnd) && !IsIconic(wnd))
        PrintBorderStrips(dc, FrameWidth(wnd, nullptr, false) + form_->BorderWidth() + 3);
    else PrintFrame(dc);
    RestoreDC(dc, saved);
    ReleaseDC(wnd, dc);
    if (borderForm_) borderForm_->UpdateExBorderPos(true, 255);
}

void TsSkinProvider::PaintClient(TMessage& message)
{
    const HWND wnd = form_->Handle();
    PAINTSTRUCT ps{};
    // While a layered animation shows the form, its window is only validated.
    if ((AnimationRunning || InAnimation()) && !message.WParam) {
        BeginPaint(wnd, &ps);
        EndPaint(wnd, &ps);
        message.Result = 0;
        return;
    }
    const HDC dc = message.WParam ? reinterpret_cast<HDC>(message.WParam) : BeginPaint(wnd, &ps);
    if (!locked_ && !form_->InState(csDestroying) && !HiddenByMaximisedChild()) {
        const int saved = SaveDC(dc);
        skinData_->SetUpdating(false);
        PrintClient(dc, false);
        // An MDI main form's graphic children lie beside its MDI client window.
        if (IsMDIMain()) PaintControls(dc, form_, TPoint{});
        RunOnPaint(dc);
        RestoreDC(dc, saved);
    }
    if (!message.WParam) EndPaint(wnd, &ps);
    message.Result = 0;
}

void TsSkinProvider::PaintClientBackground(HDC dc)
{
    const HWND wnd = form_->Handle();
    const HDC target = dc ? dc : GetDC(wnd);
    skinData_->SetUpdating(false);
    if (!locked_ && !form_->InState(csDestroying) && !HiddenByMaximisedChild()) {
        const int saved = SaveDC(target);
        // The graphic controls paint themselves after the background, where it left them room.
        ExcludeGraphicControls(target, form_, 0, 0);
        PrintClientImage(target);
        if (GripVisible()) {
            const TRect g = GripRect();
            TBitmap* image = FormImage();
            if (image && g.Right > g.Left) {
                SetWindowOrgEx(target, ClientOffsetX(), ClientOffsetY(), nullptr);
                BitBlt(target, g.Left, g.Top, g.Right - g.Left, g.Bottom - g.Top, image->Canvas().Handle(), g.Left,
                       g.Top, SRCCOPY);
            }
        }
        RestoreDC(target, saved);
        PaintControls(target, form_, TPoint{});
    }
    if (!dc) ReleaseDC(wnd, target);
}
