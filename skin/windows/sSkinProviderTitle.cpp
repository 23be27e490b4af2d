// The title bar of the form's image: the system and user buttons (their images, places and
// states), the title icon, the caption with the added title, the TITLEBAR strip; and the
// repaint of one button when its state changes.
#include <algorithm>
#include <utility>

#include "gui/Forms.h"
#include "skin/engine/sAlphaBitmap.h"
#include "skin/engine/sColorMix.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMaskData.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sStyleSimply.h"
#include "skin/engine/sSysUtils.h"
#include "skin/engine/sTextPaint.h"
#include "skin/engine/vxFastBitmaps.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sSysMenu.h"
#include "skin/windows/vxBorderForm.h"
#include "skin/windows/vxGlow.h"
#include "skin/windows/vxSBAnimation.h"

namespace {

// Slots in buttons_, in this order; InitTitleButtons gives each slot its hit code, and
// LayoutTitleButtons places them right to left as close, maximise, minimise, help.
enum { btMin, btMax, btClose, btHelp };

// One line, centred vertically, with & shown as itself and an ellipsis where the text is cut; the
// caption's measuring, background, glow and both texts all use these flags, so their boxes agree.
constexpr UINT CaptionFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

// The system's caption font as a font of the class library.
void SetCaptionFont(TFont& font)
{
    NONCLIENTMETRICSA m{};
    m.cbSize = sizeof m;
    // When the system can't report its metrics, the font is left as it was. The height comes from
    // GetCaptionFontHeight rather than lfHeight, and bold needs a weight of at least FW_BOLD
    // (700), so a weight of 600 stays regular.
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) return;
    font.SetName(m.lfCaptionFont.lfFaceName);
    font.SetHeight(GetCaptionFontHeight());
    font.SetCharset(Screen->MenuFont().Charset());
    font.SetStyle((m.lfCaptionFont.lfWeight >= FW_BOLD ? unsigned(fsBold) : 0u) |
                  (m.lfCaptionFont.lfItalic ? unsigned(fsItalic) : 0u));
}

// DT_CALCRECT on a rectangle starting at 0 leaves the text's width in right. The guard selects the
// canvas font into the DC for the measure and undoes it after.
int TextWidth(TCanvas& canvas, const std::string& text)
{
    RECT r{0, 0, 0, 0};
    const TSelectGuard font(canvas.Handle(), canvas.Font().Handle());
    DrawTextA(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    return r.right;
}

} // namespace

// ---- the added title

void TvxAddedTitle::SetText(const std::string& text)
{
    text_ = text;
    // While the owner is loading, the text is only stored; the title is repainted later with
    // everything else.
    if (!owner_.InState(csLoading)) owner_.RefreshNonClient();
}

void TvxAddedTitle::SetFont(const TFont& font)
{
    font_ = font;
    if (!owner_.InState(csLoading)) owner_.RefreshNonClient();
}

// ---- images and sizes

void TsSkinProvider::InitTitleButtons()
{
    TsSkinManager* m = SkinManager();
    // Without a skin manager or a valid GLOBALINFO section, nothing is touched and the earlier
    // images and hit codes stay.
    if (!m || !m->IsValidSkinIndex(m->CommonIndexes.GlobalInfo)) return;
    const int global = m->CommonIndexes.GlobalInfo;
    const auto image = [&](const char* name) { return m->GetMaskIndex(global, "GLOBALINFO", name); };
    buttons_[btMin].HitCode = HTMINBUTTON;
    buttons_[btMax].HitCode = HTMAXBUTTON;
    buttons_[btClose].HitCode = HTCLOSE;
    buttons_[btHelp].HitCode = HTHELP;
    bool big = BigButtons();
    if (big) {
        buttons_[btMin].ImageIndex = image("BICONMIN");
        buttons_[btMax].ImageIndex = image("BICONMAX");
        const bool others = systemMenu_ && (systemMenu_->VisibleMax() || systemMenu_->VisibleMin());
        // The close-alone image is only tried when neither maximise nor minimise shows; without it
        // the usual close image is used.
        int close = others ? -1 : image("BICLOSEALONE");
        if (close < 0) close = image("BICONCLOSE");
        buttons_[btClose].ImageIndex = close;
        buttons_[btHelp].ImageIndex = image("BICONHELP");
    } else {
        buttons_[btClose].ImageIndex = image("SICONCLOSE");
        buttons_[btMin].ImageIndex = image("SICONMIN");
        buttons_[btMax].ImageIndex = image("SICONMAX");
        int help = image("SICONHELP");
        // A skin without a small help image borrows the big one.
        if (help < 0) help = image("BICONHELP");
        buttons_[btHelp].ImageIndex = help;
    }
    const bool closeFound = buttons_[btClose].ImageIndex >= 0;
    // A skin with no usable close image in the chosen set switches all four buttons to the big
    // set. For example, a skin without SICONCLOSE but with BICONCLOSE ends with big images and Big
    // set on every button.
    if (!closeFound) {
        buttons_[btClose].ImageIndex = image("BICONCLOSE");
        buttons_[btMin].ImageIndex = image("BICONMIN");
        buttons_[btMax].ImageIndex = image("BICONMAX");
        buttons_[btHelp].ImageIndex = image("BICONHELP");
        big = true;
    }
    for (TsCaptionButton& b : buttons_) {
        b.Big = big;
        b.State = 0;
    }
    InitMDIButtons(closeFound);
    titleButtonMask_ = image("TITLEBUTTON");
    for (int i = 0; i < titleButtons_.Count(); ++i) {
        TsTitleButton& b = titleButtons_.Items(i);
        // User buttons take the shared TITLEBUTTON mask only when they use the skin's data; -1
        // leaves them drawn from their glyph alone. Each hit code is htUserButton plus its index,
        // which ButtonByCode and TitleButtonHit turn back into the index.
        b.Button.ImageIndex = b.UseSkinData ? titleButtonMask_ : -1;
        b.Button.HitCode = htUserButton + i;
        b.Button.State = 0;
    }
}

bool TsSkinProvider::ButtonEnabled(const TsCaptionButton& b) const
{
    // Without a window menu, every button reports disabled, close included.
    if (!systemMenu_) return false;
    const HWND wnd = form_->Handle();
    switch (b.HitCode) {
    case HTMAXBUTTON:
        return IsZoomed(wnd) ? systemMenu_->EnabledRestore() : systemMenu_->EnabledMax();
    case HTMINBUTTON:
        // A minimised form can always be restored through its minimise button, whatever the menu
        // allows.
        return IsIconic(wnd) || systemMenu_->EnabledMin();
    case HTCLOSE:
    case HTHELP:
    case htMDIClose:
        return true;
    case htMDIRestore:
    case htMDIMinimise: {
        // As the child's window menu allows (a plain child's buttons always).
        const TsSystemMenu* child = MDIChildSystemMenu();
        return !child || (b.HitCode == htMDIRestore ? child->EnabledRestore() : child->EnabledMin());
    }
    default:
        // Any other code is a user button only inside the list's range; codes outside it are
        // disabled.
        return b.HitCode >= htUserButton && b.HitCode - htUserButton < titleButtons_.Count() &&
               titleButtons_.Items(b.HitCode - htUserButton).Enabled;
    }
}

int TsSkinProvider::UserButtonWidth(TsTitleButton& b)
{
    TsSkinManager* m = SkinManager();
    // A skin without TITLEBUTTON gives 21 pixels, whatever the glyph.
    if (!m || !m->IsValidImgIndex(titleButtonMask_)) return 21;
    const int glyph = b.Glyph().Empty() ? 0 : b.Glyph().Width() + 2;
    return std::max(glyph, CaptionButtonWidth(m, titleButtonMask_));
}

int TsSkinProvider::ButtonsWidth()
{
    TsSkinManager* m = SkinManager();
    if (!m) return 0;
    // The width starts with the skin's right margin. The spacing only counts with big buttons, and
    // system buttons only count while close is visible. For example, BIRight 4, close, maximise
    // and minimise each 28 wide and spacing 2 give 4 + 28 + 30 + 30 = 92.
    int w = m->SkinData.BIRight;
    const int space = BigButtons() ? m->SkinData.BISpace : 0;
    if (systemMenu_ && systemMenu_->VisibleClose()) {
        w += CaptionButtonWidth(m, buttons_[btClose].ImageIndex);
        if (systemMenu_->VisibleMax()) w += CaptionButtonWidth(m, buttons_[btMax].ImageIndex) + space;
        if (systemMenu_->VisibleMin()) w += CaptionButtonWidth(m, buttons_[btMin].ImageIndex) + space;
        if (form_->BorderIcons() & biHelp) w += CaptionButtonWidth(m, buttons_[btHelp].ImageIndex) + space;
    }
    // Every user button counts, shown or not.
    if (titleButtons_.Count() > 0) w += 8;
    for (int i = 0; i < titleButtons_.Count(); ++i)
        w += UserButtonWidth(titleButtons_.Items(i)) + space;
    return w;
}

int TsSkinProvider::ButtonAreaRight() const
{
    const TsSkinManager* m = SkinManager();
    // LayoutTitleButtons starts placing at this x and walks left; without a manager, no right
    // margin is taken off.
    return FrameRect().Right - FrameWidth(form_->Handle(), borderForm_, true) - (m ? m->SkinData.BIRight : 0);
}

TsCaptionButton* TsSkinProvider::ButtonByCode(int code)
{
    // The search goes system buttons first, then the maximised child's buttons, then user buttons;
    // nullptr for an unknown code lets callers skip the repaint.
    for (TsCaptionButton& b : buttons_)
        if (b.HitCode == code) return &b;
    if (TsCaptionButton* b = MDIButton(code)) return b;
    if (code >= htUserButton && code - htUserButton < titleButtons_.Count())
        return &titleButtons_.Items(code - htUserButton).Button;
    return nullptr;
}

// ---- the title icon

bool TsSkinProvider::TitleIconVisible() const
{
    const TFormBorderStyle s = form_->BorderStyle();
    // The icon needs a single or sizeable border, the option set, a window handle, and a system
    // menu, either taken over by the provider or present in the window style.
    return (s == bsSingle || s == bsSizeable) && showAppIcon_ && form_->HandleAllocated() &&
           (sysMenuTaken_ || (GetWindowLongPtrA(form_->Handle(), GWL_STYLE) & WS_SYSMENU));
}

int TsSkinProvider::TitleIconWidth()
{
    if (!TitleIconVisible()) return 0;
    // A set width wins. Otherwise the size follows the caption height; a hidden icon is 0 wide.
    return titleIcon_.Width != 0 ? titleIcon_.Width : IconSizeFor(CaptionHeight(true));
}

int TsSkinProvider::TitleIconHeight()
{
    if (!TitleIconVisible()) return 0;
    return titleIcon_.Height != 0 ? titleIcon_.Height : IconSizeFor(CaptionHeight(true));
}

TRect TsSkinProvider::TitleIconRect()
{
    const HWND wnd = form_->Handle();
    const TsSkinManager* m = SkinManager();
    const TRect margins = ShadowMargins();
    const int left = FrameWidth(wnd, borderForm_, true) + (m ? m->SkinData.BILeft : 0) + margins.Left;
    const int h = TitleIconHeight();
    // The icon is centred between half the top frame (inside the shadow) and the title's bottom.
    // For example, start 3, end 30 and height 16 give top = 3 + (27 - 16) / 2 = 8.
    const int start = FrameWidth(wnd, borderForm_, false) / 2 + margins.Top - 1;
    const int end = TitleBottom();
    int top = start + (end - start - h) / 2;
    // With a border window the title is the skin's: its centre offset, and a maximised form's
    // shorter title (MAXHEIGHT) lifts the icon by half the difference.
    if (borderForm_ && m) {
        top += m->SkinData.CenterOffset;
        // For example, TitleHeight 30 and MaxHeight 24 add 6 / 2 - 2 = 1 pixel.
        if (IsZoomed(wnd) && m->SkinData.TitleHeight != m->SkinData.MaxHeight)
            top += (m->SkinData.TitleHeight - m->SkinData.MaxHeight) / 2 - 2;
    }
    return TRect{left, top, left + TitleIconWidth(), top + h};
}

void TsSkinProvider::PaintTitleIcon(TBitmap* image)
{
    if (!TitleIconVisible()) return;
    const TRect r = TitleIconRect();
    int w = r.Right - r.Left, h = r.Bottom - r.Top;
    const HDC dc = image->Canvas().Handle();
    TBitmap& glyph = titleIcon_.Glyph();
    // A set glyph takes the icon's place. A 32-bit one is drawn at its own size with its alpha.
    // Any other format is stretched to the set size (or an icon size for the top area) with
    // magenta as the transparent colour.
    if (!glyph.Empty()) {
        if (glyph.PixelFormat() == pf32bit) {
            DrawAlphaBitmap(image, TRect{r.Left, r.Top, r.Left + glyph.Width(), r.Top + glyph.Height()}, &glyph,
                            TRect{0, 0, glyph.Width(), glyph.Height()}, 0, false, clNone, false);
        } else {
            const int size = IconSizeFor(TopAreaHeight() - 2);
            const int gw = titleIcon_.Width ? titleIcon_.Width : size,
                      gh = titleIcon_.Height ? titleIcon_.Height : size;
            TransparentBlt(dc, r.Left, r.Top, gw, gh, glyph.Canvas().Handle(), 0, 0, glyph.Width(), glyph.Height(),
                           RGB(255, 0, 255));
        }
        return;
    }
    HICON icon = form_->Icon().Handle();
    // Without a form icon, the application window is asked for its small icon.
    if (!icon && Application && Application->AppWindowMade())
        icon = reinterpret_cast<HICON>(SendMessageA(Application->AppWindow(), WM_GETICON, ICON_SMALL2, 0));
    if (!icon) {
        // The program's own icon fills the title from the icon's top down (or takes the set
        // sizes): the large one where that leaves more than 16 pixels. Without one, the
        // system's default icon at the icon's size.
        const int room = std::max(CaptionHeight(true) - (r.Top - ShadowMargins().Top), 1);
        const int oh = titleIcon_.Height != 0 ? titleIcon_.Height : room;
        TIcon* own = oh > 16 ? AppIconLarge() : nullptr;
        if (!own || own->Empty()) own = AppIconSmall();
        if (own && !own->Empty()) {
            icon = own->Handle();
            w = titleIcon_.Width != 0 ? titleIcon_.Width : room;
            h = oh;
        } else {
            icon = LoadIconA(nullptr, IDI_APPLICATION);
        }
    }
    // DrawIconEx scales the icon to w by h, so the fallback icons fill the icon's rectangle.
    DrawIconEx(dc, r.Left, r.Top, icon, w, h, 0, nullptr, DI_NORMAL);
}

// ---- the strip, the caption and the buttons

void TsSkinProvider::PaintTitleBarStrip(TBitmap* image, bool background)
{
    TsSkinManager* m = SkinManager();
    // Nothing is painted without a caption or while the provider doesn't draw the non-client area.
    if (!m || CaptionHeight(true) == 0 || !drawNonClientArea_) return;
    const int titleBottom = TitleBottom();
    // The title inside the shadow margins.
    const TRect frame = FrameRect();
    if (background) {
        // The title background from the title section, looked up afresh, in the form's state.
        titleIndex_ = -1;
        if (const int title = TitleIndex(); m->IsValidSkinIndex(title))
            PaintSection(image, TRect{frame.Left, frame.Top, frame.Right, titleBottom}, title, m, formActive_ ? 1 : 0,
                         TsCacheInfo{});
    }
    // The TITLEBAR strip behind the buttons only shows while close is visible.
    if (!systemMenu_ || !systemMenu_->VisibleClose()) return;
    const int mask = m->GetMaskIndex(skinData_->SkinIndex, skinData_->SkinSection(), "TITLEBAR");
    if (!m->IsValidImgIndex(mask)) return;
    const TsMaskData& md = m->MaskData[static_cast<size_t>(mask)];
    // The strip reaches ButtonsWidth plus two thirds of the mask's width past the button area. For
    // example, a mask 30 wide (ninth 10) with ButtonsWidth 92 gives a strip 112 wide. Its bottom
    // stops above the mask's bottom border but keeps at least one pixel of height.
    const int ninth = md.Bmp ? md.Bmp->Width() / 3 : MaskFrameWidth(md) / 3;
    const int width = 2 * ninth + ButtonsWidth();
    const int bottom = titleBottom - m->GetMaskBottomWidth(mask);
    DrawBorderMask(image, TRect{ButtonAreaRight() - width, frame.Top, frame.Right, std::max(bottom, frame.Top + 1)},
                   formActive_ ? 1 : 0, m, mask);
}

TRect TsSkinProvider::CaptionTextRect()
{
    TsSkinManager* m = SkinManager();
    const HWND wnd = form_->Handle();
    // In the title inside the shadow margins.
    const TRect frame = FrameRect();
    // The text starts after the frame, the icon and 4 pixels. A caption section adds 2 more, since
    // PaintCaptionText paints that section from 4 pixels left of the text.
    int left = frame.Left + FrameWidth(wnd, borderForm_, true) + (TitleIconVisible() ? TitleIconWidth() : 0) + 4;
    if (m && m->IsValidSkinIndex(captionIndex_)) left += 2;
    const int top = frame.Top + (IsZoomed(wnd) ? FrameWidth(wnd, borderForm_, false) / 2 + 1 : 2);
    // The right edge leaves the whole button area plus 12 pixels, so the text never runs under the
    // buttons. A rectangle with no width makes PaintCaptionText draw nothing.
    TRect r{left, top, frame.Right - ButtonsWidth() - 12, TitleBottom()};
    // A zoomed caption (higher than the skin's title) holds the text lower by the skin's shift.
    if (m && zoomedCaption_) {
        r.Top += m->SkinData.CenterOffset;
        r.Bottom += m->SkinData.CenterOffset;
    }
    // A maximised child's title is the skin's maximised one.
    if (m && IsMDIChild() && IsZoomed(wnd)) {
        // For example, TitleHeight 30 and MaxHeight 24 move the text down by 1.
        const int d = (m->SkinData.TitleHeight - m->SkinData.MaxHeight) / 2 - 2;
        r.Top += d;
        r.Bottom += d;
    }
    return r;
}

void TsSkinProvider::PaintCaptionText(TBitmap* image)
{
    TsSkinManager* m = SkinManager();
    if (CaptionHeight(true) == 0 || !drawNonClientArea_) return;
    const int state = formActive_ ? 1 : 0;
    const int title = TitleIndex();
    TCanvas& canvas = image->Canvas();
    // The image canvas takes the system's caption font before any measuring, so the widths below
    // match what WriteSectionTextEx draws.
    SetCaptionFont(canvas.Font());
    const std::string text = form_->Caption();
    TRect r = CaptionTextRect();
    if (r.Right <= r.Left) return;
    const std::string& added = addedTitle_.Text();
    int addedWidth = 0;
    if (!added.empty()) {
        TCanvas measure;
        // The added title is measured in its own font on the image's DC; the handle is cleared
        // before the temporary canvas goes, so it no longer refers to that DC.
        measure.SetHandle(canvas.Handle());
        measure.Font() = addedTitle_.Font();
        addedWidth = TextWidth(measure, added);
        measure.SetHandle(nullptr);
    }
    const int textWidth = TextWidth(canvas, text);
    // The caption, the added title (its width 0 when empty) and 4 pixels between them.
    const int whole = textWidth + addedWidth + 4;
    // Right alignment only applies when the whole text fits; otherwise it stays left. Centring
    // never moves it left of the rectangle. For example, a 200-wide rectangle with whole 120
    // starts 40 pixels in.
    if (captionAlignment_ == taRightJustify && whole <= r.Right - r.Left) r.Left = r.Right - whole;
    else if (captionAlignment_ == taCenter) r.Left = std::max(r.Left, r.Left + (r.Right - r.Left - whole) / 2);
    if (m->IsValidSkinIndex(captionIndex_) && !text.empty()) {
        RECT measured{r.Left, r.Top, r.Right, r.Bottom};
        const TSelectGuard font(canvas.Handle(), canvas.Font().Handle());
        DrawTextA(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &measured, CaptionFlags | DT_CALCRECT);
        const int h = measured.bottom - measured.top, top = r.Top + (r.Bottom - r.Top - h) / 2;
        // The caption section covers the measured text plus 4 pixels on each side and 2 above and
        // below, ending at the rectangle's right edge at most.
        PaintSection(image, TRect{r.Left - 4, top - 2, std::min<int>(measured.right, r.Right) + 4, top + h + 2},
                     captionIndex_, m, state, MakeCacheInfo(image, 0, 0));
    }
    if (m->IsValidSkinIndex(title)) {
        const TsGeneralData& g = m->GeneralData[static_cast<size_t>(title)];
        const int glow = state ? g.HotGlowSize : g.GlowSize;
        if (glow > 0) {
            // Made once per state: again only after a new text or size.
            const int w = r.Right - r.Left, h = r.Bottom - r.Top;
            // The key joins the text, a separator byte and the rectangle's size. A glow bitmap is
            // kept for each state (0 inactive, 1 active) and is only made again when that state's
            // key changes.
            const std::string key = text + "\x01" + std::to_string(w) + "x" + std::to_string(h);
            std::unique_ptr<TBitmap>& cached = captionGlow_[state];
            if (!cached || captionGlowKey_[state] != key) {
                cached = MakeTextGlow(text, w, h, canvas.Font(), state ? g.HotGlowColor : g.GlowColor, glow, 1,
                                      CaptionFlags);
                captionGlowKey_[state] = key;
            }
            BlendTextGlow(image, TPoint{r.Left, r.Top}, cached.get());
        }
    }
    WriteSectionTextEx(canvas, text, true, m, state, title, CaptionFlags, r);
    // The added title 4 pixels after the caption, when 8 pixels are left for it.
    const int x = r.Left + std::min(textWidth, r.Right - r.Left) + 4;
    if (added.empty() || r.Right - x < 8) return;
    TFont& font = addedTitle_.Font();
    TColor color = font.Color();
    if (m->IsValidSkinIndex(title)) {
        const TsGeneralData& g = m->GeneralData[static_cast<size_t>(title)];
        const TColor section = state ? g.HotFontColor[1] : g.FontColor[1];
        // Default colours take the title section's font colour for the state; a chosen colour is
        // mixed half and half with it while the form is inactive.
        if (color == clNone || color == clWindowText) color = section;
        else if (!formActive_) color = BlendColors(static_cast<TColor>(ColorToRGB(color)), section, 0.5);
    }
    const HDC dc = canvas.Handle();
    const TSelectGuard selected(dc, font.Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(color));
    RECT ar{x, r.Top, r.Right, r.Bottom};
    DrawTextA(dc, added.c_str(), static_cast<int>(added.size()), &ar, CaptionFlags);
}

void TsSkinProvider::DrawButton(TBitmap* image, TsCaptionButton& b, TsTitleButton* user)
{
    TsSkinManager* m = SkinManager();
    const bool enabled = ButtonEnabled(b);
    // A negative state draws as normal. The mask frame is the state, capped at the mask's last
    // image: state 2 on a two-image mask uses frame 1.
    const int state = std::max(b.State, 0);
    const TRect& r = b.Rect;
    if (m->IsValidImgIndex(b.ImageIndex)) {
        const TsMaskData& md = m->MaskData[static_cast<size_t>(b.ImageIndex)];
        const int frame = std::min(state, std::max(md.ImageCount - 1, 0));
        // User buttons stretch the mask over their rectangle; system buttons draw the mask at its
        // own size, choosing the active variant only when enabled on an active form.
        if (user) DrawBorderMask(image, r, frame, m, b.ImageIndex);
        else DrawMaskGlyph(image, TPoint{r.Left, r.Top}, frame, m, b.ImageIndex, enabled && formActive_ ? 1 : 0);
    }
    if (!user || user->Glyph().Empty()) return;
    TBitmap& glyph = user->Glyph();
    // Centred, one pixel lower while pressed.
    const int x = r.Left + (r.Right - r.Left - glyph.Width()) / 2,
              y = r.Top + (r.Bottom - r.Top - glyph.Height()) / 2 + (state == 2 ? 1 : 0);
    if (glyph.PixelFormat() == pf32bit) {
        DrawAlphaBitmap(image, TRect{x, y, x + glyph.Width(), y + glyph.Height()}, &glyph,
                        TRect{0, 0, glyph.Width(), glyph.Height()}, 0, !enabled, clNone, false);
        return;
    }
    TBitmap copy(glyph.Width(), glyph.Height());
    copy.SetPixelFormat(pf24bit);
    BitBlt(copy.Canvas().Handle(), 0, 0, glyph.Width(), glyph.Height(), glyph.Canvas().Handle(), 0, 0, SRCCOPY);
    // The glyph's bottom-left pixel gives the transparent colour, read from a 24-bit copy so the
    // original glyph is never changed.
    const COLORREF key = GetPixel(copy.Canvas().Handle(), 0, glyph.Height() - 1);
    if (!enabled) {
        // Greyed: every pixel but the transparent ones in one grey of its brightness.
        for (int yy = 0; yy < copy.Height(); ++yy)
            for (int xx = 0; xx < copy.Width(); ++xx) {
                const COLORREF c = GetPixel(copy.Canvas().Handle(), xx, yy);
                if (c == key) continue;
                // The grey uses 30/59/11 weights: (200, 100, 50) gives (6000 + 5900 + 550) / 100 =
                // 124.
                const int g = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
                SetPixel(copy.Canvas().Handle(), xx, yy, RGB(g, g, g));
            }
    }
    TransparentBlt(image->Canvas().Handle(), x, y, copy.Width(), copy.Height(), copy.Canvas().Handle(), 0, 0,
                   copy.Width(), copy.Height(), key);
}

void TsSkinProvider::LayoutTitleButtons(TBitmap* image)
{
    // Every button is first marked hidden, so hit tests and repaints ignore any button not placed
    // again in this pass.
    for (TsCaptionButton& b : buttons_)
        b.Shown = false;
    for (int i = 0; i < titleButtons_.Count(); ++i)
        titleButtons_.Items(i).Button.Shown = false;
    PlaceMDIButtons(image);
    // Without a border (unless it is an MDI child) or without a window menu, only the maximised
    // child's buttons are placed.
    if ((!HasBorder() && !IsMDIChild()) || !systemMenu_) return;
    TsSkinManager* m = SkinManager();
    const HWND wnd = form_->Handle();
    const int space = BigButtons() ? m->SkinData.BISpace : 0;
    const int titleHeight = FormFrameWidth(wnd, borderForm_, false) + CaptionHeight(true);
    // The title's top inside the shadow margins.
    const int titleTop = ShadowMargins().Top;
    const int global = m->CommonIndexes.GlobalInfo;
    int x = ButtonAreaRight();
    const bool zoomed = IsZoomed(wnd) != 0, iconic = IsIconic(wnd) != 0;
    const TsSkinData& d = m->SkinData;
    const int shift = d.CenterOffset; // the skin's shift of its title's contents
    const auto place = [&](TsCaptionButton& b, int width, int height) {
        // Hanging from the title's top (BIVALIGN 1, BITOP below it), else centred in the title;
        // with a border window the title is the skin's: its shift, and a maximised form's title
        // (MAXHEIGHT) and frame.
        int top = titleTop + (d.BIVAlign == 1 ? d.BITop : (titleHeight - height) / 2);
        if (borderForm_ && d.BIVAlign != 1) top += shift;
        if (borderForm_ && zoomed) {
            top -= 2;
            if (d.TitleHeight != d.MaxHeight) top += (d.TitleHeight - d.MaxHeight) / 2 - shift - 2;
            top += FrameWidth(wnd, borderForm_, false) / 2;
        }
        if (height < 16 && d.BIVAlign == 2) top += 2;
        b.Rect = TRect{x - width, top, x, top + height};
        b.Shown = true;
        // Placing raises a negative state to 0, which RepaintButton needs before it will repaint
        // the button.
        if (b.State < 0) b.State = 0;
        // Each placed button moves the next one left by its width plus the spacing.
        x = b.Rect.Left - space;
    };
    const auto restoreImage = [&]() {
        int norm = m->GetMaskIndex(global, "GLOBALINFO", "BICONNORM");
        // The restore image is looked up in GLOBALINFO first, then in the form's own skin section.
        if (norm < 0) norm = m->GetMaskIndex(skinData_->SkinIndex, skinData_->SkinSection(), "BICONNORM");
        return norm;
    };
    TsCaptionButton& close = buttons_[btClose];
    // The system buttons stand in the title while the skin shows them (the user buttons always).
    const bool system = systemButtonsShown_;
    if (system && systemMenu_->VisibleClose() && m->IsValidImgIndex(close.ImageIndex)) {
        place(close, CaptionButtonWidth(m, close.ImageIndex), CaptionButtonHeight(m, close.ImageIndex));
        DrawButton(image, close, nullptr);
    }
    // The maximise and minimise buttons show the restore image where they restore.
    const auto shown = [&](TsCaptionButton& b, bool restores) {
        // A copy draws the restore image, so the button keeps its own maximise or minimise image
        // and only its rectangle and shown flag change.
        TsCaptionButton copy = b;
        if (restores) copy.ImageIndex = restoreImage();
        place(b, CaptionButtonWidth(m, copy.ImageIndex), CaptionButtonHeight(m, copy.ImageIndex));
        copy.Rect = b.Rect;
        DrawButton(image, copy, nullptr);
    };
    if (system && systemMenu_->VisibleMax()) shown(buttons_[btMax], zoomed);
    if (system && systemMenu_->VisibleMin()) shown(buttons_[btMin], iconic);
    if (system && (form_->BorderIcons() & biHelp)) {
        TsCaptionButton& help = buttons_[btHelp];
        place(help, CaptionButtonWidth(m, help.ImageIndex), CaptionButtonHeight(m, help.ImageIndex));
        DrawButton(image, help, nullptr);
    }
    bool any = false;
    for (int i = 0; i < titleButtons_.Count(); ++i) {
        TsTitleButton& u = titleButtons_.Items(i);
        if (!u.Visible()) continue;
        // Only the first visible user button adds the 8-pixel gap; hidden ones take no place.
        if (!any) x -= 8;
        any = true;
        u.Button.HitCode = htUserButton + i;
        u.Button.ImageIndex = u.UseSkinData ? titleButtonMask_ : -1;
        // Without a frame the button is its glyph.
        const bool framed = m->IsValidImgIndex(u.Button.ImageIndex);
        const bool glyph = !u.Glyph().Empty();
        // Framed buttons take the mask's height; unframed ones take the glyph's size, or 21 pixels
        // without a glyph.
        const int height = framed ? CaptionButtonHeight(m, u.Button.ImageIndex) : glyph ? u.Glyph().Height() : 21;
        place(u.Button, framed || !glyph ? UserButtonWidth(u) : u.Glyph().Width(), height);
        DrawButton(image, u.Button, &u);
    }
}

// ---- one button repainted

void TsSkinProvider::RestoreCaptionStrip()
{
    TBitmap* image = FormImage();
    if (!image || !captionStrip_ || captionStrip_->Width() == 0) return;
    // The saved strip goes back at the image's right edge, minus one pixel; PaintButtonImage takes
    // a button's background from the same place.
    BitBlt(image->Canvas().Handle(), SkinnedWidth() - captionStrip_->Width() - 1, 0, captionStrip_->Width(),
           captionStrip_->Height(), captionStrip_->Canvas().Handle(), 0, 0, SRCCOPY);
}

void TsSkinProvider::RepaintButton(int code)
{
    TsCaptionButton* b = ButtonByCode(code);
    // Unknown codes, negative states, buttons not placed in the last layout, and forms without a
    // handle or non-client drawing are skipped.
    if (!b || b->State < 0 || !b->Shown || !drawNonClientArea_ || !form_->HandleAllocated()) return;
    TsSkinManager* m = SkinManager();
    // A fade shows the button's new state (with the skin's glow image while glowing is allowed);
    // the maximised child's buttons in the menu line are always painted directly.
    if (!MDIButton(code) && ((m && m->AllowGlowing()) || borderForm_)) {
        // A press (state 2) fades in one step; other states take 10. Any state but normal is
        // forced.
        StartButtonAnimation(*b, b->State, b->State == 2 ? 1 : 10, b->State != 0);
        return;
    }
    PaintButtonDirect(*b);
    UpdateButtonGlow(*b);
}

// ---- the hand-over to the title buttons' fades
void TsSkinProvider::StartButtonAnimation(TsCaptionButton& b, int state, int steps, bool forceState)
{
    // The state is stored first, so the direct paint and the fade both show it.
    b.State = state;
    // Without layered windows, or when the entry can't be updated, the button is painted at once
    // instead of faded.
    if (!LayeredWindowsAvailable() || !UpdateLayeredWindowEntry()) {
        PaintButtonDirect(b);
        return;
    }
    // The normal look goes below the window that fades out.
    if (state == 0) PaintButtonDirect(b);
    // A user button passes its glyph to the fade; system buttons pass none.
    TsTitleButton* user = b.HitCode >= htUserButton && b.HitCode - htUserButton < titleButtons_.Count()
                              ? &titleButtons_.Items(b.HitCode - htUserButton)
                              : nullptr;
    AnimateTitleButton(b.Animation, *this, form_,
                       TvxAnimatedButton{b.HitCode, b.ImageIndex,
                                         RECT{b.Rect.Left, b.Rect.Top, b.Rect.Right, b.Rect.Bottom},
                                         user ? &user->Glyph() : nullptr},
                       state, steps, forceState);
}

void TsSkinProvider::StopButtonAnimations()
{
    // Each fade is deleted and its pointer cleared, so a later StartButtonAnimation starts fresh.
    // The maximised child's buttons are not touched.
    for (TsCaptionButton& b : buttons_)
        delete std::exchange(b.Animation, nullptr);
    for (int i = 0; i < titleButtons_.Count(); ++i)
        delete std::exchange(titleButtons_.Items(i).Button.Animation, nullptr);
}
// ----

void TsSkinProvider::PaintButtonImage(TsCaptionButton& b)
{
    TBitmap* image = FormImage();
    // Each button's background is copied back before drawing, so a mask with transparency doesn't
    // pile over the earlier state.
    if (!image || image->Width() == 0 || !captionStrip_ || !form_->HandleAllocated()) return;
    const TRect& r = b.Rect;
    if (MDIButton(b.HitCode)) {
        // On the menu line: its background as painted before the items.
        if (!menuLineBmp_ || menuLineBmp_->Width() == 0) return;
        // The menu-line bitmap starts at menuLineOrigin_, so image coordinates are shifted by that
        // origin.
        BitBlt(image->Canvas().Handle(), r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top,
               menuLineBmp_->Canvas().Handle(), r.Left - menuLineOrigin_.x, r.Top - menuLineOrigin_.y, SRCCOPY);
    } else {
        // This x matches the strip's place in RestoreCaptionStrip, so the source x is the button's
        // offset inside the strip.
        const int x0 = SkinnedWidth() - captionStrip_->Width() - 1;
        BitBlt(image->Canvas().Handle(), r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top,
               captionStrip_->Canvas().Handle(), r.Left - x0, r.Top, SRCCOPY);
    }
    TsTitleButton* user = b.HitCode >= htUserButton ? &titleButtons_.Items(b.HitCode - htUserButton) : nullptr;
    // A copy carries the image for the form's state, leaving the button's own index unchanged.
    TsCaptionButton shown = b;
    shown.ImageIndex = ShownImage(b);
    DrawButton(image, shown, user);
    // Beside a border window a title button is opaque.
    if (borderForm_ && image->PixelFormat() == pf32bit) SetAlphaChannel(image, r, 255);
}

int TsSkinProvider::ShownImage(const TsCaptionButton& b) const
{
    TsSkinManager* m = SkinManager();
    if (!m || !form_->HandleAllocated()) return b.ImageIndex;
    const HWND wnd = form_->Handle();
    const int global = m->CommonIndexes.GlobalInfo;
    if (b.HitCode == htMDIRestore) {
        // The small restore image (the big one where the buttons fell back to the big images).
        const int norm = m->GetMaskIndex(global, "GLOBALINFO", b.Big ? "BICONNORM" : "SICONNORM");
        return norm >= 0 ? norm : b.ImageIndex;
    }
    if ((b.HitCode == HTMAXBUTTON && IsZoomed(wnd)) || (b.HitCode == HTMINBUTTON && IsIconic(wnd))) {
        // A maximised form's maximise button and a minimised form's minimise button show restore,
        // looked up like LayoutTitleButtons does.
        int norm = m->GetMaskIndex(global, "GLOBALINFO", "BICONNORM");
        if (norm < 0) norm = m->GetMaskIndex(skinData_->SkinIndex, skinData_->SkinSection(), "BICONNORM");
        return norm;
    }
    return b.ImageIndex;
}

void TsSkinProvider::PaintButtonDirect(TsCaptionButton& b)
{
    TBitmap* image = FormImage();
    if (!image || image->Width() == 0 || !captionStrip_ || !form_->HandleAllocated()) return;
    PaintButtonImage(b);
    // With the extended border the title is the border window's: it shows the image anew.
    if (ExtendedGeometry() && !MDIButton(b.HitCode)) {
        borderForm_->UpdateExBorderPos(true, 255);
        return;
    }
    const TRect& r = b.Rect;
    // The image and the window DC differ by ImageOffset, so the rectangle is moved by it before
    // copying.
    const POINT offset = ImageOffset();
    const HWND wnd = form_->Handle();
    HDC dc = GetWindowDC(wnd);
    BitBlt(dc, r.Left - offset.x, r.Top - offset.y, r.Right - r.Left, r.Bottom - r.Top, image->Canvas().Handle(),
           r.Left, r.Top, SRCCOPY);
    ReleaseDC(wnd, dc);
}

void TsSkinProvider::UpdateButtonGlow(TsCaptionButton& b)
{
    TsSkinManager* m = SkinManager();
    // Glow only goes with the hot state (1) on a top-level form that is not an MDI child and while
    // the skin allows glowing; in every other case the glow is hidden and its id cleared.
    if (b.State != 1 || !m || !m->AllowGlowing() || form_->Parent() || IsMDIChild()) {
        // A glow that the list no longer holds is forgotten as well.
        HideGlow(b.GlowID);
        b.GlowID = -1;
        return;
    }
    // A glow still in the list is kept as it is.
    if (GlowEffect(b.GlowID)) return;
    b.GlowID = -1;
    if (!m->IsValidImgIndex(b.ImageIndex)) return;
    // Close buttons use the close margin, maximise and restore the max margin, and all others the
    // min margin.
    const int margin = b.HitCode == HTCLOSE || b.HitCode == htMDIClose         ? m->SkinData.BICloseGlowMargin
                       : b.HitCode == HTMAXBUTTON || b.HitCode == htMDIRestore ? m->SkinData.BIMaxGlowMargin
                                                                               : m->SkinData.BIMinGlowMargin;
    POINT o;
    FormOrigin(o);
    // The glow's rectangle is the button's image rectangle moved to screen coordinates by the
    // form's origin.
    const TRect screen{o.x + b.Rect.Left, o.y + b.Rect.Top, o.x + b.Rect.Right, o.y + b.Rect.Bottom};
    const std::string name = m->MaskData[static_cast<size_t>(b.ImageIndex)].PropertyName + "GLOW";
    b.GlowID = ShowGlow(screen, screen, "GLOBALINFO", m, form_->Handle(), 255, margin, name);
}

int TsSkinProvider::UserButtonAt(POINT screen) const
{
    POINT p;
    // The screen point becomes image coordinates; right and bottom edges are outside, and the
    // first visible button holding the point wins, else 0.
    ScreenToImage(screen.x, screen.y, p);
    for (int i = 0; i < titleButtons_.Count(); ++i) {
        const TsTitleButton& u = titleButtons_.Items(i);
        const TRect& r = u.Button.Rect;
        if (u.Visible() && p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom) return htUserButton + i;
    }
    return 0;
}

int TsSkinProvider::TitleButtonHit(POINT p)
{
    const HWND wnd = form_->Handle();
    const bool iconic = IsIconic(wnd) != 0;
    const auto inside = [&](const TsCaptionButton& b) {
        return b.Shown && p.x >= b.Rect.Left && p.x < b.Rect.Right && p.y >= b.Rect.Top && p.y < b.Rect.Bottom;
    };
    // Without a window menu no code is returned, not even for the child's menu-line buttons.
    if (!systemMenu_) return 0;
    const TsSystemMenu& s = *systemMenu_;
    if (s.VisibleClose() && inside(buttons_[btClose])) return HTCLOSE;
    if (s.VisibleMax() && inside(buttons_[btMax]))
        return (s.EnabledMax() || (s.EnabledRestore() && !iconic)) ? HTMAXBUTTON : HTCAPTION;
    if ((s.VisibleMin() || iconic) && inside(buttons_[btMin]))
        return (s.EnabledMin() || iconic) ? HTMINBUTTON : HTCAPTION;
    if ((form_->BorderIcons() & biHelp) && inside(buttons_[btHelp])) return HTHELP;
    for (int i = 0; i < titleButtons_.Count(); ++i) {
        TsTitleButton& u = titleButtons_.Items(i);
        // A disabled user button answers HTCAPTION as well.
        if (u.Visible() && inside(u.Button)) return u.Enabled ? htUserButton + i : HTCAPTION;
    }
    // A maximised MDI child's buttons on the menu line.
    for (const TsCaptionButton& b : mdiButtons_)
        if (inside(b)) return b.HitCode;
    return 0;
}
