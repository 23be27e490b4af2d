/*
 * Implements the standard controls: push and bitmap buttons, check boxes, radio buttons, group
 * boxes, labels, static text and edits. CreateParams chooses each window class and its styles from
 * the fields. Setters store the value, then send a message, invalidate or recreate the window when
 * one exists. SetProperty maps streamed property names to setters and passes unknown names to the
 * base class. Command and draw notifications arrive as reflected CN_ messages in WndProc. TLabel
 * draws itself with DrawText, TBitBtn owner-draws its face, glyph and caption, and TCustomEdit
 * keeps its selection and scroll position across window recreation.
 */
#include "gui/StdCtrls.h"

#include <algorithm>

#include "gui/ActnList.h"
#include "gui/Buttons.h"
#include "gui/Forms.h"
#include "gui/base/SysUtils.h"

namespace {
// Identifier tables that IdentToInt uses to turn streamed names into enum values for the
// SetProperty methods below.
const TIdentEntry kAlignments[] = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};

const TIdentEntry kEditBorderStyles[] = {{"bsNone", bsNone}, {"bsSingle", bsSingle}};
const TIdentEntry kBevelKinds[] = {{"bkNone", bkNone}, {"bkTile", bkTile}, {"bkSoft", bkSoft}, {"bkFlat", bkFlat}};
const TIdentEntry kBevelCuts[] = {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}};
const TIdentEntry kLayouts[] = {{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}};

// The window's frame is measured and painted anew.
void FrameChanged(HWND wnd)
{
    // Position, size and z-order stay unchanged; only the frame is recalculated, which makes
    // TCustomEdit::WndProc see a new WM_NCCALCSIZE after a bevel change.
    if (wnd)
        SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Whether the window's form takes input (it is disabled while another form is modal).
bool FormTakesInput(HWND wnd)
{
    HWND root = GetAncestor(wnd, GA_ROOT);
    // With no root window, only the window's own enabled state decides.
    return IsWindowEnabled(wnd) && (!root || IsWindowEnabled(root));
}

// Whether a caption marks this character as its accelerator ("&Datei": 'd' and 'D').
bool IsAccel(char key, const std::string& caption)
{
    // A trailing '&' is never tested, because it has no following character. "&&" is skipped as a
    // literal ampersand, and the first single '&' decides the result. In "Save && &Exit", 'e' or
    // 'E' matches.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        auto upper = [](char c) {
            // Both characters are uppercased the same way, so the comparison ignores case.
            CharUpperBuffA(&c, 1);
            return c;
        };
        return upper(caption[i + 1]) == upper(key);
    }
    return false;
}

// The size of a text in a font as DrawText measures it (a blank for an empty text).
SIZE MeasureText(HFONT font, const std::string& caption, int width, UINT flags)
{
    TMemDC dc(CreateCompatibleDC(nullptr));
    TSelectGuard g(dc.get(), font);
    // A blank keeps an empty caption at one line of height instead of zero.
    std::string text = caption.empty() ? std::string(" ") : caption;
    RECT r{0, 0, width, 0};
    DrawTextA(dc.get(), text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
    return SIZE{r.right, r.bottom};
}

// The theme library's entry points, when this process has loaded it.
void* ThemeProc(const char* name)
{
    // GetModuleHandleA only finds an already loaded module, so when the theme library is not
    // loaded every theme lookup yields null and callers take their unthemed paths.
    HMODULE ux = GetModuleHandleA("UXTHEME");
    return ux ? reinterpret_cast<void*>(GetProcAddress(ux, name)) : nullptr;
}

// Whether the application draws with the platform's themes.
bool AppThemed()
{
    using TIsAppThemed = BOOL(WINAPI*)();
    const auto themed = reinterpret_cast<TIsAppThemed>(ThemeProc("IsAppThemed"));
    // A missing entry point counts as unthemed.
    return themed && themed();
}

// The themed push button (BP_PUSHBUTTON in the state) over the parent's background; false
// when the theme library has no such element.
bool DrawThemedButton(HWND wnd, HDC dc, const RECT& r, int themeState)
{
    using THandleTheme = HANDLE;
    using TOpen = THandleTheme(WINAPI*)(HWND, LPCWSTR);
    using TClose = HRESULT(WINAPI*)(THandleTheme);
    using TDraw = HRESULT(WINAPI*)(THandleTheme, HDC, int, int, const RECT*, const RECT*);
    using TParent = HRESULT(WINAPI*)(HWND, HDC, const RECT*);
    const auto open = reinterpret_cast<TOpen>(ThemeProc("OpenThemeData"));
    const auto close = reinterpret_cast<TClose>(ThemeProc("CloseThemeData"));
    const auto draw = reinterpret_cast<TDraw>(ThemeProc("DrawThemeBackground"));
    const auto parent = reinterpret_cast<TParent>(ThemeProc("DrawThemeParentBackground"));
    // The parent-background call is optional. Without the other three entry points, nothing is
    // drawn and the caller falls back to classic drawing.
    if (!open || !close || !draw) return false;
    THandleTheme theme = open(wnd, L"BUTTON");
    if (!theme) return false;
    if (parent) parent(wnd, dc, &r);
    draw(theme, dc, 1, themeState, &r, nullptr);
    // The theme handle is opened and closed on every paint; nothing is cached between calls.
    close(theme);
    return true;
}
} // namespace

// ---- buttons

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner)
{
    tabStop_ = true;
    parentColor_ = true;
}

void TButtonControl::WndProc(TMessage& m)
{
    if (m.Msg == CN_COMMAND) {
        // Clicks are ignored while clicksDisabled_ is set or the form is disabled. Other command
        // codes are swallowed and never reach the base class.
        if (HIWORD(m.WParam) == BN_CLICKED && !clicksDisabled_ && FormTakesInput(handle_)) Clicked();
        return;
    }
    TWinControl::WndProc(m);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner)
{
    width_ = 75;
    height_ = 25;
    parentColor_ = false;
}

void TButton::CreateParams(TCreateParams& p)
{
    TButtonControl::CreateParams(p);
    p.className = "BUTTON";
    p.style |= (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY;
}

void TButton::SetDefault(bool v)
{
    default_ = v;
    // The style is applied at once when a window exists; otherwise CreateParams picks it up from
    // default_.
    if (handle_) SendMessageA(handle_, BM_SETSTYLE, v ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// SetButtonStyle changes only the look; default_ stays as it was.
void TButton::SetButtonStyle(bool isDefault)
{
    if (handle_) SendMessageA(handle_, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::WndProc(TMessage& m)
{
    if (m.Msg == CM_FOCUSCHANGED) {
        auto* focused = reinterpret_cast<TWinControl*>(m.LParam);
        // When focus moves to a TButton, only that button looks default. When focus moves to any
        // other control, each button returns to its default_ look. For example, with OK as default
        // and focus on Cancel, Cancel gets the default frame and OK loses it.
        SetButtonStyle(dynamic_cast<TButton*>(focused) ? focused == static_cast<TWinControl*>(this) : default_);
    }
    TButtonControl::WndProc(m);
}

void TButton::Click()
{
    // The form's modal result is set before the base Click runs.
    if (modalResult_ != mrNone)
        if (TForm* f = GetParentForm(this)) f->SetModalResult(modalResult_);
    TButtonControl::Click();
}

void TButton::SetProperty(const std::string& name, const TPropValue& v)
{
    static const TIdentEntry results[] = {{"mrNone", mrNone},   {"mrOk", mrOk},       {"mrCancel", mrCancel},
                                          {"mrAbort", mrAbort}, {"mrRetry", mrRetry}, {"mrIgnore", mrIgnore},
                                          {"mrYes", mrYes},     {"mrNo", mrNo},       {"mrClose", mrClose}};
    // The name is matched against the property list, and unknown names fall through to
    // TButtonControl.
    if (SameText(name, "ModalResult")) modalResult_ = IdentToInt(v, results, name);
    else if (SameText(name, "Default")) SetDefault(v.AsBool());
    else if (SameText(name, "Cancel")) cancel_ = v.AsBool();
    else TButtonControl::SetProperty(name, v);
}

void TButtonGlyph::SetGlyph(const TBitmap* glyph)
{
    // A given glyph is copied into the owned bitmap through Assign. A null glyph replaces it with
    // a new empty bitmap.
    if (glyph) Glyph->Assign(*glyph);
    else Glyph = std::make_unique<TBitmap>();
}

SIZE TButtonGlyph::FrameSize() const
{
    if (Glyph->Empty()) return SIZE{0, 0};
    // The bitmap is a horizontal strip of equal frames. A 64-pixel-wide strip with NumGlyphs 4
    // gives 16-pixel frames.
    return SIZE{Glyph->Width() / NumGlyphs, Glyph->Height()};
}

void TButtonGlyph::DrawFrame(HDC dc, int x, int y, int frame) const
{
    const SIZE size = FrameSize();
    if (size.cx <= 0 || size.cy <= 0) return;
    // An out-of-range frame falls back to frame 0. DrawItem's pressed frame 2 on a one-glyph strip
    // therefore draws frame 0.
    if (frame < 0 || frame >= NumGlyphs) frame = 0;
    const HDC src = Glyph->Canvas().Handle();
    // The pixel at the bitmap's bottom-left corner gives the color that TransparentBlt leaves out.
    const COLORREF transparent = GetPixel(src, 0, Glyph->Height() - 1);
    TransparentBlt(dc, x, y, size.cx, size.cy, src, frame * size.cx, 0, size.cx, size.cy, transparent);
}

bool TButtonGlyph::SetNumGlyphs(int count)
{
    // The count is clamped to 1..4, so 7 becomes 4 and 0 becomes 1. The setters return true only
    // on a real change, and TBitBtn repaints only then.
    count = std::clamp(count, 1, 4);
    if (count == NumGlyphs) return false;
    NumGlyphs = count;
    return true;
}

bool TButtonGlyph::SetLayout(TButtonLayout layout)
{
    if (layout == Layout) return false;
    Layout = layout;
    return true;
}

bool TButtonGlyph::SetMargin(int margin)
{
    // -1 is accepted, and anything below it is rejected without change.
    if (margin == Margin || margin < -1) return false;
    Margin = margin;
    return true;
}

bool TButtonGlyph::SetSpacing(int spacing)
{
    if (spacing == Spacing) return false;
    Spacing = spacing;
    return true;
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

TBitBtn::~TBitBtn() = default;

void TBitBtn::CreateParams(TCreateParams& p)
{
    TButton::CreateParams(p);
    // The initial default look comes from Default(). The low four button-type bits are replaced
    // with BS_OWNERDRAW, so the face is painted in DrawItem.
    defaultLook_ = Default();
    p.style = (p.style & ~0xFu) | BS_OWNERDRAW;
}

void TBitBtn::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case BM_SETSTYLE:
        // The window stays owner-drawn; the default push button's kind is kept as its look.
        if ((m.WParam & 0xF) != BS_OWNERDRAW) {
            // The rewritten message still goes on to TButton::WndProc and the window, so
            // SetDefault and SetButtonStyle change only defaultLook_ and never the owner-draw
            // type.
            defaultLook_ = (m.WParam & 0xF) == BS_DEFPUSHBUTTON;
            m.WParam = (m.WParam & ~WPARAM{0xF}) | BS_OWNERDRAW;
        }
        break;
    case CN_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam));
        // The draw request is answered here and does not reach the base class.
        m.Result = 1;
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // Only real transitions call HotChanged; a repeated enter or leave is ignored.
        if (hot_ != (m.Msg == CM_MOUSEENTER)) {
            hot_ = m.Msg == CM_MOUSEENTER;
            HotChanged();
        }
        break;
    default:
        break;
    }
    TButton::WndProc(m);
}

void TBitBtn::HotChanged()
{
    // Only the themed face uses the hot state, so unthemed buttons are not repainted on hover.
    if (AppThemed()) Invalidate();
}

void TBitBtn::DrawFace(HWND wnd, HDC dc, const RECT& r, UINT itemState, bool hot, bool defaultLook, bool themed)
{
    const bool pressed = itemState & ODS_SELECTED, disabled = itemState & ODS_DISABLED;
    // A focused button is drawn as defaulted even when defaultLook is false, but its focus
    // rectangle is drawn only when both defaultLook and focused are set.
    const bool focused = itemState & ODS_FOCUS, defaulted = defaultLook || focused;
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The element's states: 1 normal, 2 hot, 3 pressed, 4 disabled, 5 defaulted.
    if (themed && DrawThemedButton(wnd, dc, r, disabled ? 4 : pressed ? 3 : hot ? 2 : defaulted ? 5 : 1)) {
        if (defaultLook && focused) {
            RECT fr{r.left + 3, r.top + 3, r.left + width - 3, r.top + height - 3};
            DrawFocusRect(dc, &fr);
        }
        return;
    }
    // Classic path: taken when themes are off or DrawThemedButton fails.
    RECT fr = r;
    // The defaulted button gets a one-pixel black frame, and the push frame goes inside it.
    if (defaulted) {
        FrameRect(dc, &fr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&fr, -1, -1);
    }
    // DFCS_ADJUSTRECT shrinks fr to the button's interior.
    DrawFrameControl(dc, &fr, DFC_BUTTON,
                     DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0u) |
                         (disabled ? DFCS_INACTIVE : 0u));
    if (pressed) {
        // The pushed frame gets the flat shadow line of a pressed button around it.
        RECT sr = r;
        if (defaulted) InflateRect(&sr, -1, -1);
        FrameRect(dc, &sr, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    if (defaultLook && focused) {
        RECT fo{r.left + 4, r.top + 4, r.left + width - 4, r.top + height - 4};
        DrawFocusRect(dc, &fo);
    }
}

void TBitBtn::DrawItem(const DRAWITEMSTRUCT& item)
{
    const HDC dc = item.hDC;
    // The face covers the control's full size, taken from width_ and height_ rather than the
    // item's rectangle.
    const RECT r{0, 0, width_, height_};
    DrawFace(handle_, dc, r, item.itemState, hot_, defaultLook_, AppThemed());
    const bool pressed = item.itemState & ODS_SELECTED, disabled = item.itemState & ODS_DISABLED;
    const TSavedDC saved(dc);
    SelectObject(dc, font_.Handle());
    const std::string caption = Caption();
    RECT text{0, 0, width_, 0};
    // An empty caption measures as zero, so the layout leaves all the room to the glyph.
    if (!caption.empty())
        DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CALCRECT | DT_SINGLELINE);
    else text = RECT{0, 0, 0, 0};
    const TSpeedButtonLayout l =
        LayoutSpeedButton(SIZE{width_, height_}, picture_.FrameSize(), SIZE{text.right, text.bottom}, picture_.Layout,
                          picture_.Margin, picture_.Spacing, pressed);
    // Frames are 0 for normal, 1 for disabled and 2 for pressed; DrawFrame falls back to 0 when
    // the strip has fewer frames.
    picture_.DrawFrame(dc, l.Glyph.x, l.Glyph.y, disabled ? 1 : pressed ? 2 : 0);
    if (caption.empty()) return;
    SetBkMode(dc, TRANSPARENT);
    RECT t = l.Text;
    const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // Disabled text is drawn twice: a highlight copy one pixel down-right, then the shadow-colored
    // text in place.
    if (disabled) {
        RECT raised{t.left + 1, t.top + 1, t.right + 1, t.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &raised, flags);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    } else {
        SetTextColor(dc, ColorToRGB(font_.Color()));
    }
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &t, flags);
}

void TBitBtn::SetGlyph(const TBitmap* glyph)
{
    picture_.SetGlyph(glyph);
    Invalidate();
}

void TBitBtn::SetNumGlyphs(int count)
{
    // Each glyph setter repaints only when the stored value actually changed.
    if (picture_.SetNumGlyphs(count)) Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout layout)
{
    if (picture_.SetLayout(layout)) Invalidate();
}

void TBitBtn::SetMargin(int margin)
{
    if (picture_.SetMargin(margin)) Invalidate();
}

void TBitBtn::SetSpacing(int spacing)
{
    if (picture_.SetSpacing(spacing)) Invalidate();
}

void TBitBtn::SetProperty(const std::string& name, const TPropValue& v)
{
    static const TIdentEntry layouts[] = {{"blGlyphLeft", blGlyphLeft},
                                          {"blGlyphRight", blGlyphRight},
                                          {"blGlyphTop", blGlyphTop},
                                          {"blGlyphBottom", blGlyphBottom}};
    if (SameText(name, "NumGlyphs")) SetNumGlyphs(v.AsInt());
    else if (SameText(name, "Layout")) SetLayout(static_cast<TButtonLayout>(IdentToInt(v, layouts, name)));
    else if (SameText(name, "Margin")) SetMargin(v.AsInt());
    else if (SameText(name, "Spacing")) SetSpacing(v.AsInt());
    else TButton::SetProperty(name, v);
}

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner)
{
    width_ = 97;
    height_ = 17;
}

void TCheckBox::CreateParams(TCreateParams& p)
{
    TButtonControl::CreateParams(p);
    p.className = "BUTTON";
    // Alignment is read only here, so a later Alignment property change takes effect only when the
    // window is created again.
    p.style |= BS_CHECKBOX | (alignment_ == taLeftJustify ? BS_LEFTTEXT : 0);
}

void TCheckBox::CreateWnd()
{
    TButtonControl::CreateWnd();
    // A window created after SetChecked still shows the stored state.
    SendMessageA(handle_, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::SetChecked(bool v)
{
    // Setting the same value fires nothing. While loading, the state changes without Changed or
    // Click.
    if (v == checked_) return;
    checked_ = v;
    if (handle_) SendMessageA(handle_, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!InState(csLoading)) {
        Changed();
        Click();
    }
}

void TCheckBox::ActionChange(TObject* sender, bool checkDefaults)
{
    TButtonControl::ActionChange(sender, checkDefaults);
    const auto* a = dynamic_cast<const TCustomAction*>(sender);
    // Nothing changes without an action, when the box is already checked during a defaults check,
    // or when the values already agree. Unlike SetChecked, this path never fires Click.
    if (!a || (checkDefaults && checked_) || a->Checked() == checked_) return;
    checked_ = a->Checked();
    if (handle_) SendMessageA(handle_, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!InState(csLoading)) Changed();
}

void TCheckBox::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "Checked")) SetChecked(v.AsBool());
    else if (SameText(name, "State")) SetChecked(SameText(v.AsIdent(), "cbChecked"));
    else if (SameText(name, "Alignment")) alignment_ = static_cast<TAlignment>(IdentToInt(v, kAlignments, name));
    else TButtonControl::SetProperty(name, v);
}

void TRadioButton::CreateParams(TCreateParams& p)
{
    TButtonControl::CreateParams(p);
    p.className = "BUTTON";
    p.style |= BS_RADIOBUTTON | (alignment_ == taLeftJustify ? BS_LEFTTEXT : 0);
}

void TRadioButton::SetChecked(bool v)
{
    if (v == checked_) return;
    checked_ = v;
    if (handle_) SendMessageA(handle_, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
    // Checking one radio button unchecks every other TRadioButton under the same parent.
    // Unchecking passes false, so the recursion stops there, and the siblings get Changed but no
    // Click.
    if (v && parent_)
        for (int i = 0; i < parent_->ControlCount(); ++i)
            if (auto* r = dynamic_cast<TRadioButton*>(parent_->Controls(i)); r && r != this) r->SetChecked(false);
    if (!InState(csLoading)) Changed();
    // Click fires only when the button becomes checked.
    if (v && !InState(csLoading)) Click();
}

// ---- group box

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner)
{
    width_ = 185;
    height_ = 105;
    parentColor_ = true;
    controlStyle_ |= csAcceptsControls;
}

void TGroupBox::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.className = "BUTTON";
    p.style |= BS_GROUPBOX | WS_CLIPCHILDREN;
}

void TGroupBox::WndProc(TMessage& m)
{
    if (m.Msg == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(handle_, &r);
        ::FillRect(reinterpret_cast<HDC>(m.WParam), &r, BackgroundBrush());
        m.Result = 1;
        return;
    }
    if (m.Msg == WM_SIZE) {
        TWinControl::WndProc(m);
        // The base class handles the size first, so children are aligned to the new client area.
        AlignControls();
        return;
    }
    if (m.Msg == WM_NCHITTEST) {
        // The system's group box lets the mouse through to its parent; this one takes it, for
        // the labels inside it.
        TWinControl::WndProc(m);
        if (m.Result == HTTRANSPARENT) m.Result = HTCLIENT;
        return;
    }
    TWinControl::WndProc(m);
}

// ---- label

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner)
{
    width_ = 65;
    height_ = 13;
    parentColor_ = true;
}

UINT TLabel::TextFlags() const
{
    UINT flags = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0);
    flags |= alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT;
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    // The composed flags go through the bidi adjustment before being returned.
    return DrawTextBiDiModeFlags(flags);
}

std::string TLabel::DrawnText(UINT flags) const
{
    std::string text = LabelText();
    // Only when measuring, an empty text or a lone "&" (which shows no character as a prefix) gets
    // a blank, so the label keeps one line of height.
    if ((flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == "&"))) text += ' ';
    return text;
}

void TLabel::DrawEmbossedText(HDC dc, const std::string& text, RECT& rect, UINT flags)
{
    const int n = static_cast<int>(text.size());
    RECT lower = rect;
    OffsetRect(&lower, 1, 1);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawTextA(dc, text.c_str(), n, &lower, flags);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
    DrawTextA(dc, text.c_str(), n, &rect, flags);
}

void TLabel::DoDrawText(TCanvas& canvas, RECT& rect, UINT flags)
{
    const std::string text = DrawnText(flags);
    HDC dc = canvas.Handle();
    TSelectGuard font(dc, font_.Handle());
    SetBkMode(dc, TRANSPARENT);
    // Embossing applies only to real drawing; measuring takes the plain path, so disabled labels
    // size the same as enabled ones.
    if (!(flags & DT_CALCRECT) && !enabled_) {
        DrawEmbossedText(dc, text, rect, flags);
        return;
    }
    SetTextColor(dc, ColorToRGB(font_.Color()));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, flags);
}

void TLabel::Paint(TCanvas& canvas)
{
    RECT r{0, 0, width_, height_};
    if (!transparent_) {
        // The parent's color is used only when parentColor_ is set and a parent exists.
        TColor back = parentColor_ && parent_ ? parent_->Color() : color_;
        TBrushHandle brush(CreateSolidBrush(ColorToRGB(back)));
        ::FillRect(canvas.Handle(), &r, brush.get());
    }
    const UINT flags = TextFlags();
    if (layout_ != tlTop) {
        // Measured first, then moved down to the middle or the bottom.
        RECT measured = r;
        DoDrawText(canvas, measured, flags | DT_CALCRECT);
        // With height 40 and a 13-pixel text, free is 27: tlBottom moves the text down 27 and
        // tlCenter moves it down 13.
        const int free = height_ - (measured.bottom - measured.top);
        OffsetRect(&r, 0, layout_ == tlBottom ? free : free / 2);
    }
    DoDrawText(canvas, r, flags);
}

void TLabel::AdjustBounds()
{
    // Skipped while loading; Loaded calls it again once all properties are set.
    if (!autoSize_ || InState(csLoading)) return;
    TMemDC dc(CreateCompatibleDC(nullptr));
    TCanvas canvas;
    canvas.SetHandle(dc.get());
    // Word wrap measures within the current width. Otherwise a zero width lets DT_CALCRECT return
    // the one-line width.
    RECT r{0, 0, wordWrap_ ? width_ : 0, 0};
    DoDrawText(canvas, r, TextFlags() | DT_CALCRECT);
    canvas.SetHandle(nullptr);
    const int w = wordWrap_ ? width_ : r.right, h = r.bottom;
    TAlignment a = alignment_;
    // Under right-to-left reading, left and right justification swap, and centering stays.
    if (UseRightToLeftAlignment() && a != taCenter) a = a == taLeftJustify ? taRightJustify : taLeftJustify;
    int left = left_;
    // The anchored edge stays put. At left 10 and width 100, a new width of 60 gives left 50 when
    // right-justified and left 30 when centered.
    if (!wordWrap_ && a == taRightJustify) left = left_ + width_ - w;
    else if (!wordWrap_ && a == taCenter) left = left_ + (width_ - w) / 2;
    // SetBounds is called only when size or position actually change.
    if (w != width_ || h != height_ || left != left_) SetBounds(left, top_, w, h);
}

void TLabel::SetCaption(const std::string& caption)
{
    // An unchanged caption skips both the base call and the resize.
    if (caption == caption_) return;
    TGraphicControl::SetCaption(caption);
    AdjustBounds();
}

void TLabel::SetAutoSize(bool v)
{
    autoSize_ = v;
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment a)
{
    alignment_ = a;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout l)
{
    layout_ = l;
    Invalidate();
}

void TLabel::SetWordWrap(bool v)
{
    wordWrap_ = v;
    // Word wrap changes how the width is measured, so the bounds are recalculated.
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool v)
{
    transparent_ = v;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool v)
{
    showAccelChar_ = v;
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TLabel::WndProc(TMessage& m)
{
    // The accelerator works only when a focus control is set, the label is enabled and shows
    // accelerators, the character matches the caption, and the target can take focus. A Result of
    // 1 marks the character as handled.
    if (m.Msg == CM_DIALOGCHAR && focusControl_ && enabled_ && showAccelChar_ &&
        IsAccel(static_cast<char>(m.WParam), caption_) && focusControl_->CanFocus()) {
        focusControl_->SetFocus();
        m.Result = 1;
        return;
    }
    TGraphicControl::WndProc(m);
}

void TLabel::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "AutoSize")) SetAutoSize(v.AsBool());
    else if (SameText(name, "Alignment")) SetAlignment(static_cast<TAlignment>(IdentToInt(v, kAlignments, name)));
    else if (SameText(name, "Layout")) SetLayout(static_cast<TTextLayout>(IdentToInt(v, kLayouts, name)));
    else if (SameText(name, "WordWrap")) SetWordWrap(v.AsBool());
    else if (SameText(name, "Transparent")) SetTransparent(v.AsBool());
    else if (SameText(name, "ShowAccelChar")) SetShowAccelChar(v.AsBool());
    else if (SameText(name, "FocusControl")) focusControlName_ = v.AsIdent();
    else TGraphicControl::SetProperty(name, v);
}

void TLabel::Loaded()
{
    TGraphicControl::Loaded();
    if (!focusControlName_.empty() && Owner())
        focusControl_ = dynamic_cast<TWinControl*>(Owner()->FindComponent(focusControlName_));
    AdjustBounds();
}

void TLabel::Notification(TComponent* c)
{
    TGraphicControl::Notification(c);
    // A notification about the focus control drops the pointer to it.
    if (c == focusControl_) focusControl_ = nullptr;
}

// ---- static text

TStaticText::TStaticText(TComponent* owner) : TWinControl(owner)
{
    width_ = 65;
    height_ = 17;
    parentColor_ = true;
}

void TStaticText::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.className = "STATIC";
    // Alignment is read only here, when the window is created.
    p.style |= SS_NOTIFY | (alignment_ == taCenter ? SS_CENTER : alignment_ == taRightJustify ? SS_RIGHT : SS_LEFT);
}

void TStaticText::CreateWnd()
{
    TWinControl::CreateWnd();
    // Sizing waits until the window exists and its font is set.
    AdjustSize();
}

void TStaticText::AdjustSize()
{
    if (!autoSize_ || InState(csLoading)) return;
    // Width 0 and no flags measure the caption as one line in the control's font; an empty caption
    // still measures one line high.
    const SIZE size = MeasureText(font_.Handle(), caption_, 0, 0);
    if (size.cx != width_ || size.cy != height_) SetBounds(left_, top_, size.cx, size.cy);
}

void TStaticText::SetCaption(const std::string& caption)
{
    TWinControl::SetCaption(caption);
    AdjustSize();
}

void TStaticText::SetAutoSize(bool v)
{
    autoSize_ = v;
    AdjustSize();
}

void TStaticText::FontChanged()
{
    TWinControl::FontChanged();
    AdjustSize();
}

void TStaticText::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "AutoSize")) SetAutoSize(v.AsBool());
    else if (SameText(name, "Alignment")) alignment_ = static_cast<TAlignment>(IdentToInt(v, kAlignments, name));
    else if (SameText(name, "ShowAccelChar") || SameText(name, "Transparent")) {
    } else TWinControl::SetProperty(name, v);
}

void TStaticText::Loaded()
{
    TWinControl::Loaded();
    AdjustSize();
}

// ---- edit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner)
{
    width_ = 121;
    height_ = 21;
    color_ = clWindow;
    tabStop_ = true;
}

void TCustomEdit::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.className = "EDIT";
    p.style |= ES_AUTOHSCROLL;
    if (readOnly_) p.style |= ES_READONLY;
    if (alignment_ == taCenter) p.style |= ES_CENTER;
    else if (alignment_ == taRightJustify) p.style |= ES_RIGHT;
    if (passwordChar_) p.style |= ES_PASSWORD;
    if (borderStyle_ == bsSingle) {
        // Ctl3D picks a sunken client edge; otherwise a plain one-pixel border is used.
        if (ctl3D_) p.exStyle |= WS_EX_CLIENTEDGE;
        else p.style |= WS_BORDER;
    }
}

void TCustomEdit::CreateWnd()
{
    TWinControl::CreateWnd();
    // A maxLength_ of 0 sends no limit, so the window's own limit stays.
    if (maxLength_) SendMessageA(handle_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    if (passwordChar_) SendMessageA(handle_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar_), 0);
    // Selection and first visible line saved by DestroyWnd are restored here, so RecreateWnd (for
    // example after a border style change) keeps them.
    if (selStart_ || selLength_)
        SendMessageA(handle_, EM_SETSEL, static_cast<WPARAM>(selStart_), selStart_ + selLength_);
    if (firstLine_ > 0) SendMessageA(handle_, EM_LINESCROLL, 0, firstLine_);
}

void TCustomEdit::DestroyWnd()
{
    selStart_ = SelStart();
    selLength_ = SelLength();
    const bool multiLine = (GetWindowLongA(handle_, GWL_STYLE) & ES_MULTILINE) != 0;
    // Only multi-line edits keep a scroll line; single-line edits store 0.
    firstLine_ = multiLine ? static_cast<int>(SendMessageA(handle_, EM_GETFIRSTVISIBLELINE, 0, 0)) : 0;
    TWinControl::DestroyWnd();
}

void TCustomEdit::WndProc(TMessage& m)
{
    if (m.Msg == CN_COMMAND) {
        // EN_CHANGE is not reported while loading. Other command codes are swallowed.
        if (HIWORD(m.WParam) == EN_CHANGE && !InState(csLoading)) Change();
        return;
    }
    // Each cut other than bvNone adds one pixel, so the bevel is 0 to 2 pixels. A lowered inner
    // cut with a raised outer cut gives 2.
    if (const int bevel = BevelPixels()) {
        if (m.Msg == WM_NCCALCSIZE) {
            // The bevels lie outside the border: the border goes inside them.
            RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam)->rgrc[0];
            InflateRect(&r, -bevel, -bevel);
        } else if (m.Msg == WM_NCPAINT) {
            // The base paints the standard frame and scroll bars first, and the bevel is then
            // drawn over the outer edge.
            TWinControl::WndProc(m); // the scroll bars
            PaintBevelFrame();
            m.Result = 0;
            return;
        }
    }
    TWinControl::WndProc(m);
}

int TCustomEdit::BevelPixels() const
{
    if (bevelKind_ == bkNone) return 0;
    return (bevelInner_ != bvNone ? 1 : 0) + (bevelOuter_ != bvNone ? 1 : 0);
}

void TCustomEdit::PaintBevelFrame()
{
    if (!handle_) return;
    RECT r{};
    GetWindowRect(handle_, &r);
    // The window DC's origin is the window's top-left corner, so the rectangle is moved to start
    // at 0,0.
    OffsetRect(&r, -r.left, -r.top);
    const TWindowDC dc(handle_, true);
    UINT edge = 0;
    if (bevelInner_ == bvLowered) edge |= BDR_SUNKENINNER;
    else if (bevelInner_ == bvRaised) edge |= BDR_RAISEDINNER;
    if (bevelOuter_ == bvLowered) edge |= BDR_SUNKENOUTER;
    else if (bevelOuter_ == bvRaised) edge |= BDR_RAISEDOUTER;
    const UINT kind = bevelKind_ == bkFlat ? BF_FLAT : bevelKind_ == bkSoft ? BF_SOFT : 0;
    // BF_ADJUST shrinks r past the bevel, so the border below is drawn inside it.
    DrawEdge(dc.get(), &r, edge, BF_RECT | BF_ADJUST | kind);
    if (borderStyle_ != bsSingle) return;
    // The border follows the window's actual styles rather than the fields alone.
    if (ctl3D_ && (GetWindowLongA(handle_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
        DrawEdge(dc.get(), &r, EDGE_SUNKEN, BF_RECT);
    else if (GetWindowLongA(handle_, GWL_STYLE) & WS_BORDER)
        FrameRect(dc.get(), &r, GetSysColorBrush(COLOR_WINDOWFRAME));
}

void TCustomEdit::SetBevelKind(TBevelKind kind)
{
    if (kind == bevelKind_) return;
    bevelKind_ = kind;
    // The frame is recalculated, so WndProc applies the new bevel width in WM_NCCALCSIZE.
    FrameChanged(handle_);
}

void TCustomEdit::SetBevelInner(TBevelCut cut)
{
    if (cut == bevelInner_) return;
    bevelInner_ = cut;
    FrameChanged(handle_);
}

void TCustomEdit::SetBevelOuter(TBevelCut cut)
{
    if (cut == bevelOuter_) return;
    bevelOuter_ = cut;
    FrameChanged(handle_);
}

void TCustomEdit::Change()
{
    Changed();
    if (OnChange) OnChange(this);
}

void TCustomEdit::SetMaxLength(int n)
{
    maxLength_ = n;
    if (handle_) SendMessageA(handle_, EM_LIMITTEXT, static_cast<WPARAM>(n), 0);
}

void TCustomEdit::SetBorderStyle(TBorderStyle style)
{
    if (style == borderStyle_) return;
    borderStyle_ = style;
    // Border styles are chosen in CreateParams, so the window must be rebuilt for a change to
    // show.
    if (handle_) RecreateWnd();
}

void TCustomEdit::SetCtl3D(bool on)
{
    if (on == ctl3D_) return;
    ctl3D_ = on;
    if (handle_) RecreateWnd();
}

void TCustomEdit::SetPasswordChar(char c)
{
    if (c == passwordChar_) return;
    passwordChar_ = c;
    if (!handle_) return;
    // A character of 0 turns masking off; the whole control is then repainted.
    SendMessageA(handle_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(c), 0);
    InvalidateRect(handle_, nullptr, TRUE);
}

void TCustomEdit::SetReadOnly(bool v)
{
    readOnly_ = v;
    if (handle_) SendMessageA(handle_, EM_SETREADONLY, v, 0);
}

int TCustomEdit::SelStart() const
{
    if (!handle_) return selStart_;
    DWORD start = 0, end = 0;
    SendMessageA(handle_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(start);
}

int TCustomEdit::SelLength() const
{
    if (!handle_) return selLength_;
    DWORD start = 0, end = 0;
    SendMessageA(handle_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

void TCustomEdit::SetSelStart(int pos)
{
    selStart_ = pos;
    selLength_ = 0;
    // Start and end are both pos, so the caret moves there with nothing selected.
    if (handle_) SendMessageA(handle_, EM_SETSEL, static_cast<WPARAM>(pos), pos);
}

void TCustomEdit::SetSelLength(int n)
{
    // The length counts from the current start: start 3 and n 4 select 3 to 7.
    int s = SelStart();
    selLength_ = n;
    if (handle_) SendMessageA(handle_, EM_SETSEL, static_cast<WPARAM>(s), s + n);
}

std::string TCustomEdit::SelText() const
{
    std::string t = Caption();
    int s = SelStart(), n = SelLength();
    // A start past the text yields an empty string; substr shortens a length that runs past the
    // end.
    if (s < 0 || s > static_cast<int>(t.size())) return std::string();
    return t.substr(static_cast<size_t>(s), static_cast<size_t>(n));
}

void TCustomEdit::SetSelText(const std::string& text)
{
    // Without a window, the text is appended to the caption rather than replacing a selection.
    if (handle_) SendMessageA(handle_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    else caption_ += text;
}

void TCustomEdit::SelectAll()
{
    // 0 and -1 select all text; without a window this does nothing.
    if (handle_) SendMessageA(handle_, EM_SETSEL, 0, -1);
}

// Always false while no window exists.
bool TCustomEdit::Modified() const { return handle_ && SendMessageA(handle_, EM_GETMODIFY, 0, 0); }

void TCustomEdit::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "MaxLength")) SetMaxLength(v.AsInt());
    else if (SameText(name, "ReadOnly")) SetReadOnly(v.AsBool());
    else if (SameText(name, "Alignment")) alignment_ = static_cast<TAlignment>(IdentToInt(v, kAlignments, name));
    else if (SameText(name, "PasswordChar")) SetPasswordChar(v.AsString().empty() ? 0 : v.AsString()[0]);
    else if (SameText(name, "BorderStyle"))
        SetBorderStyle(static_cast<TBorderStyle>(IdentToInt(v, kEditBorderStyles, name)));
    else if (SameText(name, "Ctl3D")) SetCtl3D(v.AsBool());
    else if (SameText(name, "BevelKind")) SetBevelKind(static_cast<TBevelKind>(IdentToInt(v, kBevelKinds, name)));
    else if (SameText(name, "BevelInner")) SetBevelInner(static_cast<TBevelCut>(IdentToInt(v, kBevelCuts, name)));
    else if (SameText(name, "BevelOuter")) SetBevelOuter(static_cast<TBevelCut>(IdentToInt(v, kBevelCuts, name)));
    else if (SameText(name, "AutoSize") || SameText(name, "AutoSelect") || SameText(name, "CharCase") ||
             SameText(name, "ParentCtl3D")) {
    } else TWinControl::SetProperty(name, v);
}

void TCustomEdit::SetEventHandler(const std::string& event, const TBoundHandler& h)
{
    // Only OnChange is bound here; every other event goes to TWinControl.
    if (SameText(event, "OnChange")) OnChange = h.As<TNotifyEvent>(event);
    else TWinControl::SetEventHandler(event, h);
}
