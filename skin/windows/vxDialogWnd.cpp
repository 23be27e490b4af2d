// The skinned standard dialog: its window image (frame, caption band, icon, caption, title
// buttons), region, hit test, clicks, window menu and the background of its children.
#include "skin/windows/vxDialogWnd.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "gui/Forms.h"
#include "gui/Menus.h"
#include "gui/Messages.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sConst.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sMaskData.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sMessages.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSysUtils.h"
#include "skin/engine/sTextPaint.h"
#include "skin/engine/vxFastBitmaps.h"
#include "skin/windows/sAnimations.h"
#include "skin/windows/sComposition.h"
#include "skin/windows/sSkinMenus.h"
#include "skin/windows/sTitleButtons.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxBorderForm.h"
#include "skin/windows/vxContainerUtils.h"
#include "skin/windows/vxDials.h"
#include "skin/windows/vxGlow.h"
#include "skin/windows/vxSBAnimation.h"

namespace {

// Indexes into Buttons. PaintButtons places them right to left in the order close, max, min, help,
// not in this order.
enum { btMin, btMax, btClose, btHelp };

// Single line, vertically centred, an ellipsis where the text is cut, and '&' drawn as itself.
constexpr UINT CaptionFlags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
// The query that forbids a region: a window answering 16802 keeps its own.
constexpr UINT msgRegionQuery = 48205;
constexpr WPARAM regionAnswer = 16802;
// Sent with the mouse position when a minimised dialog is clicked in its non-client area.
constexpr UINT SC_DRAGMOVE = SC_MOVE + 2;

LONG_PTR StyleOf(HWND wnd) { return GetWindowLongPtrA(wnd, GWL_STYLE); }

// Half-open bounds: for a rectangle 10..20, x = 10 is inside and x = 20 is not.
bool Inside(const TRect& r, POINT p) { return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom; }

// The point of a non-client mouse message in window coordinates.
POINT WindowPoint(HWND wnd, LPARAM lParam)
{
    RECT w{};
    GetWindowRect(wnd, &w);
    // The lParam holds screen coordinates; subtracting the window rectangle's top-left gives
    // window coordinates. For example, screen (130, 85) with the window at (100, 80) gives (30,
    // 5).
    return POINT{GET_X_LPARAM(lParam) - w.left, GET_Y_LPARAM(lParam) - w.top};
}

} // namespace

// ---- the window menu

TvxSystemMenu::TvxSystemMenu(TvxDialogWnd* dialog) : TsCustomSysMenu(nullptr), dialog_(dialog)
{
    // The fourth argument tells the item's click to refresh every item's state afterwards. Restore
    // and Maximize use it because they change what is enabled.
    Add("miRestore", PackageText(sidRestore), SC_RESTORE, true);
    Add("miMove", PackageText(sidMove), SC_MOVE, false);
    Add("miSize", PackageText(sidSize), SC_SIZE, false);
    Add("miMinimize", PackageText(sidMinimize), SC_MINIMIZE, false);
    TMenuItem* max = Add("miMaximize", PackageText(sidMaximize), SC_MAXIMIZE, true);
    // A separator follows Maximize, so Close stands apart.
    Items()->InsertNewLineAfter(max);
    Add("miClose", PackageText(sidClose), SC_CLOSE, false)->SetShortCut(0x8073);
}

TMenuItem* TvxSystemMenu::Add(const char* name, const std::string& caption, UINT command, bool update)
{
    // The menu owns each item, and the command is kept in the item's Tag as well as in the click
    // handler.
    auto* item = new TMenuItem(this);
    item->SetName(name);
    item->SetCaption(caption);
    item->SetTag(static_cast<intptr_t>(command));
    item->OnClick = [this, command, update](TObject*) {
        const HWND wnd = dialog_->CtrlHandle;
        // The window may already be gone, so the command is sent only to a live window.
        if (!wnd || !IsWindow(wnd)) return;
        SendMessageA(wnd, WM_SYSCOMMAND, command, 0);
        // The command may close or destroy the dialog, so the window and the adapter's Destroyed
        // flag are checked again before the items are refreshed.
        if (update && IsWindow(wnd) && !dialog_->Destroyed) UpdateItems();
    };
    Items()->Add(item);
    return item;
}

// A linear search by item name; null when no item has that name.
TMenuItem* TvxSystemMenu::Item(const char* name) const
{
    for (int i = 0; i < Items()->Count(); ++i)
        if (Items()->Items(i)->Name() == name) return Items()->Items(i);
    return nullptr;
}

// Reads SavedStyle, because AfterInit strips WS_SYSMENU from the live style.
bool TvxSystemMenu::VisibleClose() const { return (dialog_->SavedStyle & WS_SYSMENU) != 0; }

// Every state comes from SavedStyle and BorderStyle, not the live style. Items that are missing
// are skipped by the set helper.
void TvxSystemMenu::UpdateItems()
{
    const LONG_PTR s = dialog_->SavedStyle;
    const int b = dialog_->BorderStyle;
    const bool iconic = dialog_->Iconic(), zoomed = dialog_->Zoomed();
    const bool sys = (s & WS_SYSMENU) != 0, max = (s & WS_MAXIMIZEBOX) != 0, min = (s & WS_MINIMIZEBOX) != 0;
    const auto set = [this](const char* name, bool visible, bool enabled) {
        if (TMenuItem* i = Item(name)) {
            i->SetVisible(visible);
            i->SetEnabled(enabled);
        }
    };
    set("miRestore", (b == 1 || b == 3) && sys, max && (iconic || zoomed));
    set("miMove", true, !zoomed);
    set("miSize", b != 0 && b != 2 && b != 4, b != 1 && !iconic);
    set("miMinimize", min, !iconic);
    set("miMaximize", max, !zoomed && (b == 1 || b == 3 || b == 5));
    set("miClose", sys, true);
}

// ---- creation and set-up

void TvxDialogWnd::Start(const std::string& section, bool repaint)
{
    // The low byte of GetVersion's low word is the major system version, so client painting is
    // skipped from version 6 on.
    SkipClientPaint = LOBYTE(LOWORD(GetVersion())) >= 6;
    TvxScrollWnd::Start(section, repaint);
    // The menu is built after the base Start, then filled from the style the window has at this
    // point.
    SysMenu.reset(new TvxSystemMenu(this));
    SavedStyle = StyleOf(CtrlHandle);
    SysMenu->UpdateItems();
    // Stays set until AfterInit clears it, so painting waits until the geometry is read.
    SkinData->Updating = true;
    DisableDwmTransitions(CtrlHandle, true);
}

TvxDialogWnd::~TvxDialogWnd()
{
    *alive_ = false;
    // Animations and glows are stopped before the border window and the GDI objects they may draw
    // with are released.
    StopButtonAnimations();
    for (TvxDialogButton& b : Buttons)
        if (b.GlowID >= 0) HideGlow(b.GlowID);
    ClearGlows();
    FreeBrush();
    delete std::exchange(BorderForm, nullptr);
    if (captionFont_) DeleteObject(captionFont_);
    if (Icon) DestroyIcon(Icon);
    SysMenu.reset();
    // A dialog that outlives its adapter gets its own frame back.
    if (!Destroyed && CtrlHandle && IsWindow(CtrlHandle)) {
        // Puts back the WS_SYSMENU that AfterInit removed from the live style, when the original
        // style had it.
        if (SavedStyle & WS_SYSMENU) SetWindowLongPtrA(CtrlHandle, GWL_STYLE, StyleOf(CtrlHandle) | WS_SYSMENU);
        // Passing null removes the skinned region, so the system frame is whole again.
        SetWindowRgn(CtrlHandle, nullptr, IsWindowVisible(CtrlHandle));
    }
    Shutdown();
}

void TvxDialogWnd::AfterInit()
{
    SavedStyle = StyleOf(CtrlHandle);
    SavedExStyle = GetWindowLongPtrA(CtrlHandle, GWL_EXSTYLE);
    // Derivation: a popup without the full caption gives 2, a thick frame gives 3, a modal frame
    // gives 0, and anything else gives 3. For example, WS_POPUP | WS_CAPTION | DS_MODALFRAME gives
    // 0.
    if ((SavedStyle & WS_POPUP) && (SavedStyle & WS_CAPTION) != WS_CAPTION) BorderStyle = 2;
    else if (SavedStyle & WS_THICKFRAME) BorderStyle = 3;
    else if (SavedStyle & DS_MODALFRAME) BorderStyle = 0;
    else BorderStyle = 3;
    ReadIcon();
    LoadButtons();
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = 340;
    if (captionFont_) DeleteObject(captionFont_);
    // When the metrics cannot be read there is no caption font, and PaintTitle keeps the canvas
    // font.
    captionFont_ = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)
                       ? CreateFontIndirectA(&metrics.lfCaptionFont)
                       : nullptr;
    SysMenu->UpdateItems();
    // Only the live style loses WS_SYSMENU; the menu, buttons and hit tests read SavedStyle, which
    // keeps it.
    SetWindowLongPtrA(CtrlHandle, GWL_STYLE, SavedStyle & ~static_cast<LONG_PTR>(WS_SYSMENU));
    // Ends the Updating state set in Start and forces the image and the region to be rebuilt on
    // the next paint.
    SkinData->Updating = false;
    SkinData->BGChanged = true;
    RgnChanged = true;
}

void TvxDialogWnd::ReadIcon()
{
    // The previous copy is this object's own, so it is destroyed before a new one is read.
    if (Icon) DestroyIcon(Icon);
    Icon = nullptr;
    // Tries the small icon, then the big one, then the class's small icon; with none, Icon stays
    // null and PaintTitle draws the application icon.
    auto icon = reinterpret_cast<HICON>(SendMessageA(CtrlHandle, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(SendMessageA(CtrlHandle, WM_GETICON, ICON_BIG, 0));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrA(CtrlHandle, GCLP_HICONSM));
    if (icon)
        Icon = static_cast<HICON>(
            CopyImage(icon, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
}

void TvxDialogWnd::LoadButtons()
{
    TsSkinManager* m = Manager();
    // Hit codes are set even without a manager, so ButtonByCode always finds the four buttons.
    Buttons[btMin].HitCode = HTMINBUTTON;
    Buttons[btMax].HitCode = HTMAXBUTTON;
    Buttons[btClose].HitCode = HTCLOSE;
    Buttons[btHelp].HitCode = HTHELP;
    if (!m) return;
    const int global = m->CommonIndexes.GlobalInfo;
    const auto image = [&](const char* name) { return m->GetMaskIndex(global, "GLOBALINFO", name); };
    const auto big = [&]() {
        const bool others = (SavedStyle & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) != 0;
        // With no minimise or maximise box the skin's lone close image is preferred; otherwise, or
        // when the skin lacks it, the ordinary big close image is used.
        int close = others ? -1 : image("BICLOSEALONE");
        if (close < 0) close = image("BICONCLOSE");
        Buttons[btClose].ImageIndex = close;
        Buttons[btMin].ImageIndex = image("BICONMIN");
        Buttons[btMax].ImageIndex = image("BICONMAX");
        Buttons[btHelp].ImageIndex = image("BICONHELP");
        for (TvxDialogButton& b : Buttons)
            b.Big = true;
    };
    // Big images are used for BorderStyle 1 or 3, or when the skin has no small close image; all
    // other cases use small images.
    if (BorderStyle == 1 || BorderStyle == 3 || image("SICONCLOSE") < 0) {
        big();
        return;
    }
    Buttons[btClose].ImageIndex = image("SICONCLOSE");
    Buttons[btMin].ImageIndex = image("SICONMIN");
    Buttons[btMax].ImageIndex = image("SICONMAX");
    int help = image("SICONHELP");
    // A missing small help image falls back to the big one while the button stays marked as not
    // big.
    Buttons[btHelp].ImageIndex = help >= 0 ? help : image("BICONHELP");
    for (TvxDialogButton& b : Buttons)
        b.Big = false;
}

// ---- metrics

bool TvxDialogWnd::ExtendedGeometry() const { return BorderForm && !Iconic(); }

TRect TvxDialogWnd::Margins() const
{
    // The margins are zero without a border window or a manager; otherwise they are the skin's
    // shadow margins in the order left, top, right, bottom.
    const TsSkinManager* m = BorderForm ? Manager() : nullptr;
    if (!m) return TRect{0, 0, 0, 0};
    const auto& s = m->ShadowMargins();
    return TRect{s[0], s[1], s[2], s[3]};
}

POINT TvxDialogWnd::ImageOffset() const
{
    const TRect margins = Margins();
    // Without extended geometry the window sits right at the margins.
    if (!ExtendedGeometry()) return POINT{margins.Left, margins.Top};
    // The skin's frame and title against the window's own frame and caption.
    const POINT c = WindowClientOffset();
    // For example, margins (10, 10), a skin border of 8 and a title of 30, against a client offset
    // of (3, 26), give an offset of (15, 14).
    return POINT{margins.Left + BorderWidth() - c.x, margins.Top + BandHeight() - c.y};
}

SIZE TvxDialogWnd::ImageSize() const
{
    // The window's, grown by the skin's wider frame (each side and the bottom) and higher title,
    // and by the shadow margins.
    const SIZE window = WindowSizeOf(CtrlHandle);
    const TRect margins = Margins();
    const POINT offset = ImageOffset();
    // side and top are how much wider and higher the skin's frame and title are than the window's.
    // For example, a 300x200 window with side 5, top 4 and margins of 10 gives a 330x229 image.
    const int side = offset.x - margins.Left, top = offset.y - margins.Top;
    return SIZE{window.cx + 2 * side + margins.Left + margins.Right,
                window.cy + top + side + margins.Top + margins.Bottom};
}

TRect TvxDialogWnd::FrameRect() const
{
    const SIZE size = ImageSize();
    const TRect margins = Margins();
    // The image less the shadow margins: the rectangle the frame and title are painted in.
    return TRect{margins.Left, margins.Top, size.cx - margins.Right, size.cy - margins.Bottom};
}

TRect TvxDialogWnd::ShownPart() const
{
    const POINT offset = ImageOffset();
    const SIZE window = WindowSizeOf(CtrlHandle);
    // Without extended geometry, the whole window rectangle at its offset. With it, only the frame
    // interior below the title, which is what the region keeps.
    if (!ExtendedGeometry()) return TRect{offset.x, offset.y, offset.x + window.cx, offset.y + window.cy};
    const TRect frame = FrameRect();
    const int b = BorderWidth();
    return TRect{frame.Left + b, TitleBottom(), frame.Right - b, frame.Bottom - b};
}

POINT TvxDialogWnd::ImageOrigin() const { return OwnerImageOrigin(CtrlHandle, ImageOffset()); }

POINT TvxDialogWnd::ScreenToImage(POINT screen) const
{
    const POINT o = ImageOrigin();
    return POINT{screen.x - o.x, screen.y - o.y};
}

POINT TvxDialogWnd::ImagePoint(LPARAM lParam) const
{
    return ScreenToImage(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

int TvxDialogWnd::BorderWidth() const
{
    // The skin's border width counts only with extended geometry and when non-zero; otherwise the
    // window's own left client offset is used.
    if (const TsSkinManager* m = Manager(); ExtendedGeometry() && m && m->SkinData.BorderWidth != 0)
        return m->SkinData.BorderWidth;
    return WindowClientOffset().x;
}

int TvxDialogWnd::CaptionHeight() const
{
    const LONG_PTR s = StyleOf(CtrlHandle);
    // Zero for a window that is not minimised and lacks either bit of WS_CAPTION; a minimised
    // dialog always has a caption.
    if (!Iconic() && (s & WS_CAPTION) != WS_CAPTION) return 0;
    // Beside a border window the skin's title gives the height.
    if (const TsSkinManager* m = Manager(); BorderForm && m && m->SkinData.TitleHeight != 0)
        return m->SkinData.TitleHeight;
    // BorderStyle 4 or 5 takes the small caption height.
    return GetSystemMetrics(BorderStyle == 4 || BorderStyle == 5 ? SM_CYSMCAPTION : SM_CYCAPTION);
}

int TvxDialogWnd::BandHeight() const
{
    const int caption = CaptionHeight();
    if (caption == 0) return 0;
    // The skin's title holds the top frame, as a form's beside its border window (a minimised
    // dialog keeps its own frame: there it never reaches below the window's caption).
    if (ExtendedGeometry()) return caption;
    // Beside a border window but minimised, the band is capped by the window's own top client
    // offset.
    if (BorderForm) return std::min<int>(caption, WindowClientOffset().y);
    // Without a border window, the band includes the top border. For example, a border of 3 and a
    // caption of 23 give 26.
    return BorderWidth() + caption;
}

int TvxDialogWnd::TitleBottom() const
{
    const int band = BandHeight();
    // In image coordinates the title band starts below the top margin, so its bottom is the margin
    // plus the band; zero when there is no caption.
    return band == 0 ? 0 : Margins().Top + band;
}

POINT TvxDialogWnd::WindowClientOffset() const
{
    // The distance from the window's top-left corner to its client origin, both measured in screen
    // coordinates.
    RECT w{};
    GetWindowRect(CtrlHandle, &w);
    POINT p{0, 0};
    ClientToScreen(CtrlHandle, &p);
    return POINT{p.x - w.left, p.y - w.top};
}

POINT TvxDialogWnd::ClientOffset() const
{
    // The client origin inside the image: the window's own client offset shifted by where the
    // window sits in the image.
    const POINT c = WindowClientOffset(), offset = ImageOffset();
    return POINT{c.x + offset.x, c.y + offset.y};
}

bool TvxDialogWnd::CanMaximize() const { return (SavedStyle & WS_MAXIMIZEBOX) != 0; }

TvxDialogButton* TvxDialogWnd::ButtonByCode(int code)
{
    for (TvxDialogButton& b : Buttons)
        if (b.HitCode == code) return &b;
    return nullptr;
}

int TvxDialogWnd::CaptionHit(POINT p) const
{
    const int b = BorderWidth();
    const TRect margins = Margins();
    // p is in image coordinates. Anything above the margin or below the title band is not a
    // caption hit.
    if (CaptionHeight() == 0 || p.y < margins.Top || p.y >= TitleBottom()) return 0;
    const int icon = margins.Left + b;
    // The icon hot spot is one small icon wide, starting at the border and below the top border.
    if (p.x >= icon && p.x < icon + GetSystemMetrics(SM_CXSMICON) && p.y >= margins.Top + b) return HTSYSMENU;
    const auto shown = [&](int i) { return Buttons[i].Shown && Inside(Buttons[i].Rect, p); };
    if (shown(btClose)) return HTCLOSE;
    // A shown maximise box that cannot maximise acts as caption unless the dialog is already
    // maximised; the minimise box does the same below.
    if (shown(btMax)) return CanMaximize() || Zoomed() ? HTMAXBUTTON : HTCAPTION;
    if (shown(btMin)) return (SavedStyle & WS_MINIMIZEBOX) || Iconic() ? HTMINBUTTON : HTCAPTION;
    if (shown(btHelp)) return HTHELP;
    return HTCAPTION;
}

// ---- the window image

TBitmap* TvxDialogWnd::Image()
{
    // The window's size, grown by the skin's wider frame, higher title and shadow margins with the
    // border window.
    const SIZE size = ImageSize();
    if (!SkinData->FCacheBmp) SkinData->InitCacheBmp();
    TBitmap* image = SkinData->FCacheBmp.get();
    // Beside a border window the image holds the shadow with its alpha.
    const TPixelFormat format = BorderForm ? pf32bit : pf24bit;
    // The image is repainted when the background is flagged changed or when its size or pixel
    // format no longer fit.
    if (SkinData->BGChanged || image->Width() != size.cx || image->Height() != size.cy ||
        image->PixelFormat() != format) {
        image->SetPixelFormat(format);
        // A negative size is clamped to zero, and PaintImage then returns without painting.
        image->SetSize(std::max<int>(size.cx, 0), std::max<int>(size.cy, 0));
        // Only a real size change flags the region for rebuilding.
        if (size.cx != LastSize.cx || size.cy != LastSize.cy) RgnChanged = true;
        LastSize = size;
        PaintImage(image);
        SkinData->BGChanged = false;
    }
    return image;
}

void TvxDialogWnd::PaintImage(TBitmap* image)
{
    TsSkinManager* m = Manager();
    const int w = image->Width(), h = image->Height();
    // Nothing is painted without a manager or with an empty image.
    if (!m || w == 0 || h == 0) return;
    const int state = Active ? 1 : 0;
    const TRect frame = FrameRect(), margins = Margins();
    // Layered border mode: the frame and title band are the shadow image's, as a form's.
    const bool layered = BorderForm && m->SkinData.BorderMode == 1;
    // A valid skin section paints the frame, in layered mode only its background; otherwise the
    // frame is filled with the global colour.
    if (m->IsValidSkinIndex(SkinData->SkinIndex)) {
        TsLinkFields fields = SkinData->Fields();
        fields.State = state;
        if (layered) PaintItemBackground(fields, TsCacheInfo{}, image, frame);
        else PaintItem(fields, TsCacheInfo{}, true, state, image, TPoint{}, frame);
    } else FillDC(image->Canvas().Handle(), frame, m->GetGlobalColor());
    // In layered border mode the frame and band come from the shadow image, which returns its
    // alpha for the merge below.
    std::unique_ptr<TBitmap> layeredAlpha =
        layered ? PaintLayeredFrame(image, m, Active, margins, BandHeight()) : nullptr;
    PaintTitle(image, layered);
    if (layeredAlpha) {
        // What the title painted on the shadow's band shows opaque, its buttons whole; elsewhere
        // the frame and title keep the shadow's alpha.
        MergePaintedOpaque(*layeredAlpha, image, TitleBottom());
        CopyAlphaChannel(image, *layeredAlpha);
        if (Win64NoComposition) DarkenTranslucentPixels(*image);
    } else if (BorderForm) {
        // The shadow around the frame, under the frame's transparent corners too.
        PrepareRgnParts();
        PaintShadowAround(image, m, Active, margins, RgnParts);
    }
    // Beside a border window every shown button is made fully opaque, whatever the shadow's alpha
    // there.
    if (BorderForm)
        for (const TvxDialogButton& b : Buttons)
            if (b.Shown) SetAlphaChannel(image, b.Rect, 255);
}

void TvxDialogWnd::PaintTitle(TBitmap* image, bool layered)
{
    TsSkinManager* m = Manager();
    const int state = Active ? 1 : 0;
    const int bottom = TitleBottom();
    // No caption means no title, icon, buttons or caption text.
    if (bottom == 0) return;
    // The title inside the shadow margins.
    const TRect frame = FrameRect();
    const int title = m->GetSkinIndex("FORMTITLE");
    // In layered mode the band was already painted from the shadow image, so the title section is
    // not painted over it.
    if (m->IsValidSkinIndex(title) && !layered)
        PaintSection(image, TRect{frame.Left, frame.Top, frame.Right, bottom}, title, m, state, TsCacheInfo{});
    const HDC dc = image->Canvas().Handle();
    // The icon, centred in the caption below the top frame.
    const int b = BorderWidth(), cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    const HICON icon = Icon ? Icon : LoadIconA(nullptr, IDI_APPLICATION);
    // Vertical centring below the top border. For example, a frame top of 10, a border of 4, a
    // band bottom of 40 and a 16-pixel icon put the icon at y = 19.
    DrawIconEx(dc, frame.Left + b, frame.Top + b + (bottom - frame.Top - b - cy) / 2, icon, cx, cy, 0, nullptr,
               DI_NORMAL);
    // Buttons are placed before the caption, because their rectangles limit where the caption may
    // go.
    PaintButtons(image);
    // The caption between the icon and the buttons.
    int right = frame.Right - b;
    for (const TvxDialogButton& btn : Buttons)
        if (btn.Shown) right = std::min(right, static_cast<int>(btn.Rect.Left));
    TRect r{frame.Left + b + cx + 4, frame.Top + b, right - 4, bottom};
    ReadCaption();
    // The caption is read fresh each time; empty text, or no room left between the icon and the
    // buttons, ends the painting.
    if (r.Right <= r.Left || Caption.empty()) return;
    TCanvas& canvas = image->Canvas();
    LOGFONTA lf{};
    if (captionFont_ && GetObjectA(captionFont_, sizeof lf, &lf)) FontFromLogFont(canvas.Font(), lf);
    // A valid CAPTION section is painted behind the text, sized to the measured text plus 4 pixels
    // on each side and 2 above and below.
    if (m->IsValidSkinIndex(CaptionIndex)) {
        RECT measured{r.Left, r.Top, r.Right, r.Bottom};
        const HGDIOBJ old = SelectObject(dc, canvas.Font().Handle());
        DrawTextA(dc, Caption.c_str(), static_cast<int>(Caption.size()), &measured, CaptionFlags | DT_CALCRECT);
        SelectObject(dc, old);
        const int th = measured.bottom - measured.top, top = r.Top + (r.Bottom - r.Top - th) / 2;
        PaintSection(image, TRect{r.Left - 4, top - 2, std::min<int>(measured.right, r.Right) + 4, top + th + 2},
                     CaptionIndex, m, state, MakeCacheInfo(image, 0, 0));
    }
    WriteSectionTextEx(canvas, Caption, true, m, state, title, CaptionFlags, r);
}

void TvxDialogWnd::PaintButtons(TBitmap* image)
{
    TsSkinManager* m = Manager();
    for (TvxDialogButton& b : Buttons) {
        // Every button starts hidden; only the boxes the style allows are placed again.
        b.Shown = false;
        b.Rect = TRect{};
    }
    // From the right edge of the frame (inside the shadow margin) in the title's band.
    const TRect frame = FrameRect();
    const int band = BandHeight();
    const LONG_PTR s = SavedStyle;
    // x moves leftwards from the right border less the skin's BIRight; each placed button moves it
    // past itself.
    int x = frame.Right - BorderWidth() - m->SkinData.BIRight;
    const auto place = [&](TvxDialogButton& b, int imageIndex) {
        const int bw = CaptionButtonWidth(m, imageIndex), bh = CaptionButtonHeight(m, imageIndex);
        // BIVAlign 1 uses the skin's fixed BITop, 3 pixels lower for a maximised dialog beside a
        // border window; any other value centres the button in the band.
        const int top = frame.Top + (m->SkinData.BIVAlign == 1 ? m->SkinData.BITop + (BorderForm && Zoomed() ? 3 : 0)
                                                               : (band - bh) / 2);
        b.Rect = TRect{x - bw, top, x, top + bh};
        b.Shown = true;
        // The skin's spacing is added only between big buttons; small buttons touch.
        x = b.Rect.Left - (b.Big ? m->SkinData.BISpace : 0);
        if (m->IsValidImgIndex(imageIndex)) {
            const TsMaskData& md = m->MaskData[static_cast<size_t>(imageIndex)];
            // The state (0 normal, 1 hot, 2 pressed) picks the glyph frame, clamped to the glyphs
            // the image has. For example, pressed with 2 frames uses frame 1.
            const int frame = std::min(b.State, std::max(md.ImageCount - 1, 0));
            DrawMaskGlyph(image, TPoint{b.Rect.Left, b.Rect.Top}, frame, m, imageIndex, Active ? 1 : 0);
        }
    };
    if (s & WS_SYSMENU) place(Buttons[btClose], Buttons[btClose].ImageIndex);
    if (s & WS_MAXIMIZEBOX) {
        int index = Buttons[btMax].ImageIndex;
        // A maximised dialog shows the restore glyph, from GLOBALINFO or else from its own
        // section; the stored ImageIndex is not changed.
        if (Zoomed()) {
            index = m->GetMaskIndex(m->CommonIndexes.GlobalInfo, "GLOBALINFO", "BICONNORM");
            if (index < 0) index = m->GetMaskIndex(SkinData->SkinIndex, SkinData->SkinSection(), "BICONNORM");
        }
        place(Buttons[btMax], index);
    }
    if (s & WS_MINIMIZEBOX) place(Buttons[btMin], Buttons[btMin].ImageIndex);
    if (SavedExStyle & WS_EX_CONTEXTHELP) place(Buttons[btHelp], Buttons[btHelp].ImageIndex);
}

void TvxDialogWnd::PaintFrame()
{
    TBitmap* image = Image();
    // The region is brought up to date before the frame is copied, so the copy matches the
    // outline.
    if (RgnChanged) UpdateRegion(false);
    // With the border window the frame and title are the border window's: the window shows its
    // client area only.
    if (image->Width() == 0 || ExtendedGeometry()) return;
    const POINT c = ClientOffset();
    RECT cr{};
    GetClientRect(CtrlHandle, &cr);
    const int w = image->Width(), h = image->Height();
    // Four strips around the client area are copied: top, left, bottom and right. A minimised
    // dialog's top strip is one pixel taller.
    const int top = c.y + (Iconic() ? 1 : 0), right = std::min<int>(w, c.x + cr.right),
              bottom = std::min<int>(h, c.y + cr.bottom);
    // At the window's place in the image (a minimised dialog beside its border window lies
    // inside the shadow margins).
    const POINT offset = ImageOffset();
    const HDC dc = GetWindowDC(CtrlHandle);
    const HDC src = image->Canvas().Handle();
    const auto copy = [&](int l, int t, int r, int b) {
        // Image coordinates are shifted by the window's offset in the image into window
        // coordinates; empty strips are skipped.
        if (r > l && b > t) BitBlt(dc, l - offset.x, t - offset.y, r - l, b - t, src, l, t, SRCCOPY);
    };
    copy(0, 0, w, top);
    copy(0, top, c.x, bottom);
    copy(0, bottom, w, h);
    copy(right, top, w, bottom);
    ReleaseDC(CtrlHandle, dc);
}

void TvxDialogWnd::PaintClientBackground(HDC dc)
{
    TBitmap* image = Image();
    const POINT c = ClientOffset();
    RECT cr{};
    GetClientRect(CtrlHandle, &cr);
    const int saved = SaveDC(dc);
    // Visible children are clipped out, so the background does not paint over them. A static with
    // WS_TABSTOP, and a child whose low three style bits are all set, stay inside the painted
    // area.
    for (HWND child = GetTopWindow(CtrlHandle); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        const LONG_PTR s = StyleOf(child);
        char cls[16] = "";
        GetClassNameA(child, cls, sizeof cls);
        if ((lstrcmpiA(cls, "static") == 0 && (s & WS_TABSTOP)) || (s & 7) == 7) continue;
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, CtrlHandle, reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    // The client area is copied from the image at the client's offset in it.
    BitBlt(dc, 0, 0, cr.right, cr.bottom, image->Canvas().Handle(), c.x, c.y, SRCCOPY);
    RestoreDC(dc, saved);
}

void TvxDialogWnd::PrintChildren(HWND parent, HDC dc, POINT offset)
{
    for (HWND child = GetTopWindow(parent); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // By the style bit: a dialog is printed for its animations while it is hidden too.
        if ((StyleOf(child) & (WS_CHILD | WS_VISIBLE)) != (WS_CHILD | WS_VISIBLE)) continue;
        RECT r{};
        GetWindowRect(child, &r);
        // Only the top-left corner is mapped (a count of 1), which is all the viewport origin
        // needs.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 1);
        const POINT at{offset.x + r.left, offset.y + r.top};
        const int saved = SaveDC(dc);
        // The viewport origin carries the accumulated offset, so each child prints at its place
        // and its own children nest under it.
        SetViewportOrgEx(dc, at.x, at.y, nullptr);
        SendMessageA(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
        RestoreDC(dc, saved);
        PrintChildren(child, dc, at);
    }
}

void TvxDialogWnd::PrepareRgnParts()
{
    TsSkinManager* m = Manager();
    RgnParts.clear();
    if (!m) return;
    // In image coordinates: the outline of the frame inside the shadow margins.
    const TRect frame = FrameRect();
    // The transparent corners of the border mask are collected in image coordinates.
    if (m->IsValidImgIndex(SkinData->BorderIndex))
        CollectTransparentRects(m, SkinData->BorderIndex, 0, frame, RgnParts);
    const int title = m->GetSkinIndex("FORMTITLE");
    if (!m->IsValidSkinIndex(title) || TitleBottom() == 0) return;
    const int mask = m->GetMaskIndex(title, "FORMTITLE", "BORDERSMASK");
    if (!m->IsValidImgIndex(mask)) return;
    // The top band only: the title's lower corners lie inside the window.
    std::vector<TRect> parts;
    const int band = m->GetMaskTopWidth(mask);
    CollectTransparentRects(
        m, mask, 0, TRect{frame.Left, frame.Top, frame.Right, std::max(TitleBottom(), frame.Top + 2 * band)}, parts);
    // Only parts that start within the top band are kept.
    for (const TRect& r : parts)
        if (r.Top < frame.Top + band) RgnParts.push_back(r);
}

void TvxDialogWnd::UpdateRegion(bool repaint)
{
    TsSkinManager* m = Manager();
    // A BorderStyle-2 dialog keeps its own outline unless minimised.
    if (!m || (BorderStyle == 2 && !Iconic())) return;
    if (SendMessageA(CtrlHandle, msgRegionQuery, regionAnswer, 0) == static_cast<LRESULT>(regionAnswer)) return;
    // Called for its side effects: the image and LastSize are current before the geometry is read.
    Image();
    PrepareRgnParts();
    HRGN rgn = nullptr;
    const POINT offset = ImageOffset();
    if (ExtendedGeometry()) {
        // The client area only: the border window shows the frame and title around it.
        rgn = ShownPartRegion(ShownPart(), offset);
    } else {
        // The outline at the window's place in the image (a minimised dialog beside its border).
        const TRect frame = FrameRect();
        rgn =
            CreateRectRgn(frame.Left - offset.x, frame.Top - offset.y, frame.Right - offset.x, frame.Bottom - offset.y);
        for (const TRect& r : RgnParts) {
            HRGN part = CreateRectRgn(r.Left - offset.x, r.Top - offset.y, r.Right - offset.x, r.Bottom - offset.y);
            CombineRgn(rgn, rgn, part, RGN_DIFF);
            DeleteObject(part);
        }
    }
    RgnChanged = false;
    // After a successful SetWindowRgn the system owns the region, so it is not deleted here.
    SetWindowRgn(CtrlHandle, rgn, repaint);
}

HBRUSH TvxDialogWnd::DialogBrush()
{
    TsSkinManager* m = Manager();
    const TColor color = m ? m->GetGlobalColor() : clBtnFace;
    // One brush is cached per colour and replaced when the skin's global colour changes; skin
    // changes also free it.
    if (brush_ && brushColor_ != color) FreeBrush();
    if (!brush_) {
        brush_ = CreateSolidBrush(ColorToRGB(color));
        brushColor_ = color;
    }
    return brush_;
}

void TvxDialogWnd::FreeBrush()
{
    if (brush_) DeleteObject(brush_);
    brush_ = nullptr;
}

// ---- title buttons

void TvxDialogWnd::RepaintButton(TvxDialogButton& b)
{
    if (!b.Shown) return;
    // Flagging the background makes Image repaint the whole image with the button's new state.
    SkinData->BGChanged = true;
    TBitmap* image = Image();
    if (!IsWindowVisible(CtrlHandle) || image->Width() == 0) return;
    const TRect& r = b.Rect;
    TsSkinManager* m = Manager();
    // Fading needs glowing allowed by the skin and layered windows that can be updated.
    const bool fade = m && m->AllowGlowing() && LayeredWindowsAvailable() && UpdateLayeredWindowEntry();
    // A fade shows the new state above the dialog; the normal look goes below the window that
    // fades out.
    if ((!fade || b.State == 0) && ExtendedGeometry()) {
        // The title is the border window's: it shows the image anew.
        UpdateExtBorder();
    } else if (!fade || b.State == 0) {
        const POINT offset = ImageOffset();
        const HDC dc = GetWindowDC(CtrlHandle);
        BitBlt(dc, r.Left - offset.x, r.Top - offset.y, r.Right - r.Left, r.Bottom - r.Top, image->Canvas().Handle(),
               r.Left, r.Top, SRCCOPY);
        ReleaseDC(CtrlHandle, dc);
    }
    if (fade) {
        AnimateTitleButton(b.Animation, *this,
                           TvxAnimatedButton{b.HitCode, b.ImageIndex, RECT{r.Left, r.Top, r.Right, r.Bottom}, nullptr},
                           b.State, b.State == 2 ? 1 : 10);
        return;
    }
    // Painted directly: a hot button gets the skin's glow window (when the skin has one).
    if (b.State == 1 && m && b.GlowID < 0 && m->IsValidImgIndex(b.ImageIndex)) {
        const POINT o = ImageOrigin();
        const TRect screen{o.x + r.Left, o.y + r.Top, o.x + r.Right, o.y + r.Bottom};
        const std::string name = m->MaskData[static_cast<size_t>(b.ImageIndex)].PropertyName + "GLOW";
        b.GlowID = ShowGlow(screen, screen, "GLOBALINFO", m, CtrlHandle, 255, 0, name);
    } else if (b.State != 1 && b.GlowID >= 0) {
        HideGlow(b.GlowID);
        b.GlowID = -1;
    }
}

void TvxDialogWnd::SetHotButton(int code, bool repaint)
{
    // Code 0 means no hot button; no button has that hit code, so ButtonByCode finds none.
    if (code == hotButton_) return;
    if (TvxDialogButton* old = ButtonByCode(hotButton_)) {
        old->State = 0;
        if (repaint) RepaintButton(*old);
    }
    hotButton_ = code;
    if (TvxDialogButton* b = ButtonByCode(code)) {
        b->State = 1;
        if (repaint) RepaintButton(*b);
    }
    // Any change of hot button ends a press in progress.
    buttonPressed_ = false;
}

void TvxDialogWnd::PressButton(int code)
{
    if (TvxDialogButton* old = ButtonByCode(hotButton_); old && hotButton_ != code) {
        old->State = 0;
        RepaintButton(*old);
    }
    hotButton_ = code;
    pressedCode_ = code;
    // The maximise box is not shown pressed when the dialog can neither maximise nor is maximised.
    if (TvxDialogButton* b = ButtonByCode(code); b && (code != HTMAXBUTTON || CanMaximize() || Zoomed())) {
        b->State = 2;
        RepaintButton(*b);
    }
    buttonPressed_ = true;
}

void TvxDialogWnd::ButtonUp(TMessage& m)
{
    const HWND wnd = CtrlHandle;
    const int code = static_cast<int>(m.WParam);
    const TvxDialogButton* b = ButtonByCode(code);
    // The inside test counts only for the minimise box: released off the box, the release goes to
    // the previous procedure.
    const bool inside = b && b->Shown && Inside(b->Rect, ImagePoint(m.LParam));
    buttonPressed_ = false;
    switch (code) {
    case HTMINBUTTON:
        if (!inside) {
            CallPrevWndProc(m);
            break;
        }
        SetHotButton(0, true);
        SendMessageA(wnd, WM_SYSCOMMAND, Iconic() ? SC_RESTORE : SC_MINIMIZE, 0);
        return;
    case HTMAXBUTTON: {
        SetHotButton(0, true);
        // The copy keeps the flag readable even if ProcessMessages destroys the dialog.
        const std::shared_ptr<bool> alive = alive_;
        SendMessageA(wnd, WM_SYSCOMMAND, Zoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
        if (Application) Application->ProcessMessages();
        // The dialog may have gone meanwhile (the adapter flagged destroyed, or freed).
        if (*alive && !Destroyed && IsWindow(wnd)) SysMenu->UpdateItems();
        return;
    }
    case HTCLOSE:
        SetHotButton(0, true);
        SendMessageA(wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    case HTHELP:
        SetHotButton(0, true);
        SendMessageA(wnd, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
        if (!Destroyed && IsWindow(wnd)) {
            SysMenu->UpdateItems();
            SendMessageA(wnd, WM_NCPAINT, 1, 0);
        }
        return;
    default:
        CallPrevWndProc(m);
        break;
    }
    // Reached after a release the previous procedure handled; the hot state is cleared unless the
    // dialog is gone.
    if (!Destroyed) SetHotButton(0, true);
}

void TvxDialogWnd::ShowSystemMenu(int x, int y)
{
    SetHotButton(0, true);
    // The items are refreshed just before the menu pops up, so they match the dialog's current
    // state.
    SysMenu->UpdateItems();
    TsSkinManager* m = Manager();
    SkinPopupMenu(SysMenu.get(), m && m->SkinnedPopups());
    SysMenu->Popup(x, y);
}

// ---- skin commands

void TvxDialogWnd::SkinCommand(TMessage& m)
{
    if (!AcceptSkinCommand(m)) {
        m.Result = 0;
        return;
    }
    TsSkinManager* manager = Manager();
    // The command is in the high word of wParam; some commands use the low word as an argument.
    switch (HIWORD(m.WParam)) {
    case cmdSkinChanged:
        // A skin change is accepted only from this dialog's manager.
        if (!FromManager(m.LParam)) break;
        SwitchExtBorders(manager->ExtendedBorders());
        SkinData->UpdateIndexes();
        CaptionIndex = manager->GetSkinIndex("CAPTION");
        LoadButtons();
        FreeBrush();
        SkinData->BGChanged = true;
        RgnChanged = true;
        PassSkinMessage(nullptr, CtrlHandle, m);
        return;
    case cmdRefresh:
        SwitchExtBorders(manager->ExtendedBorders());
        SkinData->UpdateIndexes();
        SkinData->BGChanged = true;
        RgnChanged = true;
        FreeBrush();
        RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        UpdateExtBorder();
        return;
    case cmdSetBGChanged:
        // A low word of 1 turns updating on; any other value turns it off.
        SkinData->Updating = LOWORD(m.WParam) == 1;
        if (SkinData->GetUpdating()) SkinData->BGChanged = true;
        return;
    case cmdGetBGChanged:
        m.Result = SkinData->Updating ? 1 : 0;
        return;
    case 18: // the border window is updated
        UpdateExtBorder();
        return;
    case cmdHasComplexBG: {
        const int i = SkinData->SkinIndex;
        // The background is complex when the section's gradient and image percentages add up to
        // more than zero.
        m.Result = manager->IsValidSkinIndex(i) && manager->GeneralData[static_cast<size_t>(i)].GradientPercent +
                                                           manager->GeneralData[static_cast<size_t>(i)].ImagePercent >
                                                       0;
        return;
    }
    case cmdGetBGColor:
        m.Result = static_cast<LRESULT>(GetControlColor(SkinData, 0, CtrlHandle));
        return;
    case cmdRescanChildren:
        if (Provider) RescanDialogChildren(Provider);
        return;
    case cmdGetBGInfo: {
        auto& info = *reinterpret_cast<TsBackgroundInfo*>(m.LParam);
        TBitmap* image = Image();
        const POINT c = ClientOffset();
        info.BgType = btCache;
        // With PleaseDraw the rectangle is copied at once; otherwise the caller gets the image and
        // the client offset to draw from itself.
        if (info.PleaseDraw) {
            BitBlt(info.DrawDC, info.R.Left, info.R.Top, info.R.Right - info.R.Left, info.R.Bottom - info.R.Top,
                   image->Canvas().Handle(), info.Offset.X + info.R.Left + c.x, info.Offset.Y + info.R.Top + c.y,
                   SRCCOPY);
            return;
        }
        info.Bmp = image;
        info.Offset = TPoint{c.x, c.y};
        return;
    }
    case cmdDialogClientOffset: {
        const POINT c = ClientOffset();
        // x in the low word and y in the high word.
        m.Result = static_cast<LRESULT>(MAKELONG(c.x, c.y));
        return;
    }
    default:
        if (AnswerQuery(m)) return;
        break;
    }
    TvxScrollWnd::WndProc(m);
}

// ---- the window procedure

void TvxDialogWnd::WndProc(TMessage& m)
{
    // A destroyed adapter, or one whose manager is inactive, leaves everything to the base
    // procedure.
    if (Destroyed || !ManagerActive()) {
        TvxScrollWnd::WndProc(m);
        return;
    }
    const HWND wnd = CtrlHandle;
    switch (m.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY:
        // The border window goes before the base handles the destruction; Destroyed is set only
        // afterwards.
        SwitchExtBorders(false);
        TvxScrollWnd::WndProc(m);
        Destroyed = true;
        return;
    case WM_SIZE:
        SkinData->BGChanged = true;
        RgnChanged = true;
        CallPrevWndProc(m);
        if (!AnimationRunning) UpdateExtBorder();
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        return;
    case WM_SETFOCUS:
        CallPrevWndProc(m);
        if (HWND active = GetActiveWindow())
            RedrawWindow(active, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        return;
    case WM_ENABLE:
    case WM_SETTEXT:
        // A hidden window gets no repaint; the message goes to the base procedure.
        if (!IsWindowVisible(wnd)) break;
        CallPrevWndProc(m);
        SkinData->BGChanged = true;
        SendMessageA(wnd, WM_NCPAINT, 1, 0);
        UpdateExtBorder();
        return;
    case WM_PAINT:
        // From system version 6 on, the client paint is validated without drawing; the background
        // comes from WM_ERASEBKGND.
        if (SkipClientPaint) {
            PAINTSTRUCT ps{};
            BeginPaint(wnd, &ps);
            EndPaint(wnd, &ps);
            m.Result = 0;
            return;
        }
        break;
    case WM_ERASEBKGND:
        ReadWindowGeometry(wnd, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
        // The first erase triggers a single rescan of the children.
        if (!ChildrenAdded) {
            ChildrenAdded = true;
            if (Provider) RescanDialogChildren(Provider);
        }
        if (m.WParam) PaintClientBackground(reinterpret_cast<HDC>(m.WParam));
        // A result of 1 tells the system the background is erased.
        m.Result = 1;
        return;
    case WM_DRAWITEM:
        // Owner-drawn statics draw their text on a transparent background over the skinned client.
        if (auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam); d && d->CtlType == ODT_STATIC)
            SetBkMode(d->hDC, TRANSPARENT);
        break;
    case WM_WINDOWPOSCHANGED:
        SkinData->BGChanged = true;
        RgnChanged = true;
        CallPrevWndProc(m);
        // Hiding plays the hide animation and removes the border window, which a later show
        // rebuilds.
        if (auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam); pos && (pos->flags & SWP_HIDEWINDOW)) {
            if (LayeredWindowsAvailable()) {
                AnimateHide();
                SwitchExtBorders(false);
            }
        } else if (pos && !(pos->flags & SWP_NOREDRAW)) {
            UpdateExtBorder();
        }
        return;
    case WM_SHOWWINDOW: {
        // A layered style set for hiding is removed when the dialog is shown again.
        if (m.WParam && LayeredForHide) {
            LayeredForHide = false;
            SetWindowLongPtrA(wnd, GWL_EXSTYLE,
                              GetWindowLongPtrA(wnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
        }
        // With desktop composition the window is layered while the system shows or hides it.
        const LONG_PTR ex = GetWindowLongPtrA(wnd, GWL_EXSTYLE);
        const bool layer = DwmCompositionEnabled() && !(ex & WS_EX_LAYERED);
        if (layer) SetWindowLongPtrA(wnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        CallPrevWndProc(m);
        if (layer && IsWindow(wnd))
            SetWindowLongPtrA(wnd, GWL_EXSTYLE,
                              GetWindowLongPtrA(wnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
        // The adapter may have been destroyed while the previous procedure ran.
        if (Destroyed) return;
        DisableDwmTransitions(wnd, true);
        if (m.WParam) {
            // A dialog hidden before lost its border window: it is made again for the show.
            if (TsSkinManager* manager = Manager()) SwitchExtBorders(manager->ExtendedBorders());
            AnimateShow();
        }
        return;
    }
    case WM_NCHITTEST: {
        // p is in window coordinates and serves only the edge test below.
        const POINT p = WindowPoint(wnd, m.LParam);
        int hit = CaptionHit(ImagePoint(m.LParam));
        if (hit == 0 && Zoomed()) {
            RECT w{};
            GetWindowRect(wnd, &w);
            // A maximised dialog returns -1 (HTTRANSPARENT) on its outer 2 pixels, where the
            // caption test found nothing.
            if (p.x < 2 || p.y < 2 || p.x >= w.right - w.left - 2 || p.y >= w.bottom - w.top - 2) hit = -1;
        }
        // Caption and misses go to the previous procedure, so moving and the system's own hits
        // work as before.
        if (hit == 0 || hit == HTCAPTION) {
            CallPrevWndProc(m);
            SetHotButton(0, true);
            return;
        }
        if (hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE || hit == HTHELP) {
            // During a press the hot button stays put, so dragging off and back does not change
            // it.
            if (!buttonPressed_) SetHotButton(hit, true);
        } else SetHotButton(0, true);
        // Other hits, such as HTSYSMENU or -1, are returned as they are.
        m.Result = hit;
        return;
    }
    case WM_NCPAINT:
        if (!IsWindowVisible(wnd)) break;
        ReadWindowGeometry(wnd, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
        ReadCaption();
        if (BorderForm && !IsWindowVisible(BorderForm->Handle())) {
            // With composition the system may have shown the dialog without its region and
            // given the focus to the border window's showing: both are set again.
            const bool composed = DwmCompositionEnabled();
            if (composed) UpdateRegion(false);
            UpdateExtBorder();
            if (composed && *alive_ && !Destroyed) SetFocus(wnd);
        }
        // The frame is painted from the image even when the border window shows the rest.
        PaintFrame();
        m.Result = 0;
        return;
    case WM_NCACTIVATE:
        if (!IsWindowVisible(wnd)) break;
        // Redrawing is off while the previous procedure handles activation, so its own caption
        // painting is not shown; the skinned frame is repainted afterwards.
        SendMessageA(wnd, WM_SETREDRAW, FALSE, 0);
        CallPrevWndProc(m);
        Active = m.WParam != 0;
        SendMessageA(wnd, WM_SETREDRAW, TRUE, 0);
        SkinData->BGChanged = true;
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
        if (BorderForm && Active && !Destroyed) BorderForm->RaiseActiveOwner();
        UpdateExtBorder();
        return;
    case WM_NCLBUTTONDOWN: {
        int hit = static_cast<int>(m.WParam);
        // HTOBJECT clicks beside a border window go to the base procedure unchanged.
        if (BorderForm && hit == HTOBJECT) break;
        if (hit == -1 && BorderForm) {
            // A click on the border window (its shadow band): its own hit test says where; the
            // old procedure gets that code, so that the band sizes the dialog (as its cursor
            // shows) instead of the click going nowhere as HTTRANSPARENT.
            hit = BorderForm->HitTest(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
            if (hit > 0 && hit != HTOBJECT) m.WParam = static_cast<WPARAM>(hit);
        } else if (hit != HTBOTTOMRIGHT) {
            const int own = CaptionHit(ImagePoint(m.LParam));
            if (own != 0) hit = own;
        }
        switch (hit) {
        case HTSYSMENU: {
            SetHotButton(0, true);
            const POINT o = ImageOrigin();
            // The menu opens under the title band, aligned with the icon.
            ShowSystemMenu(o.x + Margins().Left + BorderWidth(), o.y + TitleBottom());
            return;
        }
        case HTMINBUTTON:
        case HTMAXBUTTON:
        case HTCLOSE:
        case HTHELP:
            PressButton(hit);
            m.Result = 0;
            return;
        default:
            // A click anywhere else on a minimised dialog drags it.
            if (Iconic()) {
                SendMessageA(wnd, WM_SYSCOMMAND, SC_DRAGMOVE, m.LParam);
                return;
            }
            // A maximised dialog's caption only takes the focus, so it cannot be dragged.
            if (Zoomed() && hit == HTCAPTION) {
                SetFocus(wnd);
                return;
            }
            break;
        }
        break;
    }
    case WM_NCLBUTTONUP:
        // A release without a press starting on a button goes to the normal handling.
        if (!buttonPressed_) break;
        ButtonUp(m);
        return;
    case WM_NCLBUTTONDBLCLK: {
        const int hit = CaptionHit(ImagePoint(m.LParam));
        // A double-click on the caption toggles maximise only when the dialog can maximise or is
        // already minimised or maximised.
        if (hit == HTCAPTION && (CanMaximize() || Iconic() || Zoomed())) {
            SendMessageA(wnd, WM_SYSCOMMAND, Zoomed() || Iconic() ? SC_RESTORE : SC_MAXIMIZE, 0);
            if (!Destroyed && IsWindow(wnd)) SysMenu->UpdateItems();
        } else if (hit == HTSYSMENU) SendMessageA(wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        m.Result = 0;
        return;
    }
    case WM_NCRBUTTONDOWN: {
        // A right-press on the caption or icon is swallowed, so the system does not open its own
        // menu; the release opens the skinned one.
        const int hit = CaptionHit(ImagePoint(m.LParam));
        if (hit == HTCAPTION || hit == HTSYSMENU) {
            m.Result = 0;
            return;
        }
        break;
    }
    case WM_NCRBUTTONUP: {
        const int hit = CaptionHit(ImagePoint(m.LParam));
        if (hit == HTCAPTION || hit == HTSYSMENU) {
            SetHotButton(0, true);
            ShowSystemMenu(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
            m.Result = 0;
            return;
        }
        break;
    }
    case WM_CTLCOLORDLG:
        // The dialog's background brush carries the skin's global colour.
        m.Result = reinterpret_cast<LRESULT>(DialogBrush());
        return;
    case WM_MOUSEMOVE:
        if (IsWindowEnabled(wnd))
            if (TsSkinManager* manager = Manager()) manager->SetActiveControl(nullptr);
        break;
    case WM_NCMOUSELEAVE:
    case WM_MOUSELEAVE:
        SetHotButton(0, true);
        break;
    case CM_VISIBLECHANGED:
        TvxScrollWnd::WndProc(m);
        // Hiding the dialog stops its button animations.
        if (!m.WParam && !Destroyed) StopButtonAnimations();
        return;
    case 0x401:
        // The previous procedure handles this message first, then the children are rescanned.
        CallPrevWndProc(m);
        if (Provider && !Destroyed) RescanDialogChildren(Provider);
        return;
    case 0x52E:
        CallPrevWndProc(m);
        if (Provider && !Destroyed) RescanDialogChildren(Provider);
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
        return;
    default:
        // Skin commands are sent as SM_VELOCONCMD and handled by SkinCommand.
        if (m.Msg == SM_VELOCONCMD) {
            SkinCommand(m);
            return;
        }
        break;
    }
    TvxScrollWnd::WndProc(m);
}

// ---- the extended border and the animations

void TvxDialogWnd::SwitchExtBorders(bool on)
{
    TsSkinManager* m = Manager();
    // A border window is wanted only for a live window with the full caption style, not
    // BorderStyle 2, and a manager with extended borders, an active shadow and layered-window
    // support.
    const bool want = on && !Destroyed && CtrlHandle && IsWindow(CtrlHandle) && m && m->ExtendedBorders() &&
                      m->ShadowActive() && LayeredWindowsAvailable() && UpdateLayeredWindowEntry() &&
                      BorderStyle != 2 && (StyleOf(CtrlHandle) & WS_CAPTION) == WS_CAPTION;
    // Nothing happens when the state already matches; any switch stops the button animations
    // first.
    if (want == (BorderForm != nullptr)) return;
    StopButtonAnimations();
    if (!want) {
        delete std::exchange(BorderForm, nullptr);
        SkinData->BGChanged = true;
        return;
    }
    BorderForm = new TvxBorderForm(*this);
    SkinData->BGChanged = true;
    // A hidden dialog gets its border window placed later, when it is shown.
    if (IsWindowVisible(CtrlHandle)) BorderForm->UpdateExBorderPos(true, 255);
}

void TvxDialogWnd::UpdateExtBorder()
{
    // Only a dialog that is still alive and has a border window moves and repaints it.
    if (BorderForm && !Destroyed) BorderForm->UpdateExBorderPos(true, 255);
}

void TvxDialogWnd::StopButtonAnimations()
{
    // Deleting a null pointer does nothing, so buttons without an animation are passed over.
    for (TvxDialogButton& b : Buttons)
        delete std::exchange(b.Animation, nullptr);
}

void TvxDialogWnd::AnimateShow()
{
    TsSkinManager* m = Manager();
    if (!m || !m->Active() || Destroyed) return;
    const TvxFormAnimation& show = m->AnimEffects().DialogShow;
    // Nothing is animated when the skin's dialog-show effect is off or has no time.
    if (!show.Active || show.Time <= 0) return;
    ReadCaption();
    // The children are rescanned before the animation starts.
    if (Provider) RescanDialogChildren(Provider);
    AnimShowDialog(*this, show.Time, 255, show.Mode);
}

void TvxDialogWnd::AnimateHide()
{
    TsSkinManager* m = Manager();
    if (!m || !m->Active() || Destroyed) return;
    const TvxFormAnimation& hide = m->AnimEffects().DialogHide;
    // The hide animation runs only when the effect is on and has a time.
    if (hide.Active && hide.Time > 0) AnimHideDialog(*this);
}

// Null when the window has no adapter or its adapter is not a dialog adapter.
TvxDialogWnd* DialogAdapterOf(HWND wnd) { return dynamic_cast<TvxDialogWnd*>(GetAdapterOfWindow(wnd)); }
