/*
 * Skins standard push buttons, bitmap buttons, check boxes, radio buttons and group boxes. Each
 * window's look is painted into its link's cache bitmap, which is then copied to the window or to
 * a DC given with the message. For each class, WndProc catches paint, erase and state-change
 * messages. Paint reads the geometry and checks the pending-update flag, then calls PrepareCache,
 * which paints the skin section first and the caption and glyph after it. TvxBtnWnd holds state_
 * (0 normal, 1 hot, 2 pressed) and a canvas_ that is set only while PrepareCache runs. Its
 * bitmap-button subclass places the glyph while it computes the caption rectangle, so DrawCaption
 * must run before DrawGlyph.
 */
#include "skin/windows/vxBtnWnd.h"

#include <algorithm>
#include <optional>

#include "gui/StdCtrls.h"
#include "gui/base/Handles.h"
#include "skin/engine/sGlyphLayout.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sTextPaint.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxAdapterPaint.h"
#include "skin/windows/vxGlow.h"

namespace {

// Skin command sent to the parent window before a check box builds its cache.
constexpr WORD cmdAskParent = 5;

LONG_PTR StyleOf(HWND wnd) { return GetWindowLongPtrA(wnd, GWL_STYLE); }

// The window's text measured with flags (DT_CALCRECT added) in the canvas's font, width
// available at most.
SIZE MeasureText(TCanvas& canvas, const std::string& text, int width, UINT flags)
{
    // Only the width is fixed; DT_CALCRECT makes DrawText grow the rectangle to the text's height
    // and, for single-line text, to its width as well.
    RECT r{0, 0, width, 0};
    const HDC dc = canvas.Handle();
    // The canvas font is selected into the DC only for the measure, because the guard restores the
    // previous font when it goes.
    TSelectGuard font(dc, canvas.Font().Handle());
    DrawTextStr(dc, text, r, flags | DT_CALCRECT);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Clears the link's pending-update flag and asks it again (the parent in an update keeps it
// set); true when painting may go on.
bool TakePendingUpdate(TsCommonData* link)
{
    // Reset before asking, so a true value left by an earlier call does not decide the answer.
    link->Updating = false;
    // While RepaintLocked is set, the link is not asked, Updating stays false and the result is
    // true.
    link->Updating = !RepaintLocked && link->GetUpdating();
    return !link->Updating;
}

} // namespace

// ---- TvxBtnWnd

void TvxBtnWnd::Start(const std::string& section, bool repaint)
{
    // An empty section name falls back to the standard button section.
    TvxMainWnd::Start(section.empty() ? "BUTTON" : section, repaint);
}

bool TvxBtnWnd::Pressed() const { return (SendMessageA(CtrlHandle, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }

// Pressed wins over everything else and gives 2. Focus counts as hot only on an enabled window,
// but the manager's active (hovered) control and a default push button count as hot even when
// disabled.
int TvxBtnWnd::ButtonState() const
{
    if (Pressed()) return 2;
    const TsSkinManager* manager = Manager();
    if (IsWindowEnabled(CtrlHandle) && (GetFocus() == CtrlHandle || SkinData->Focused)) return 1;
    if (manager && manager->ActiveControl() == CtrlHandle) return 1;
    return (StyleOf(CtrlHandle) & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? 1 : 0;
}

UINT TvxBtnWnd::CaptionFlags() const
{
    return (StyleOf(CtrlHandle) & BS_MULTILINE) ? DT_CENTER | DT_EXPANDTABS : DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
}

SIZE TvxBtnWnd::TextSize() { return MeasureText(*canvas_, Caption, WndSize.cx, CaptionFlags()); }

RECT TvxBtnWnd::CaptionRect()
{
    const SIZE t = TextSize();
    // Centres the text box, one pixel to the left and two wider on the right. For a 75x23 window
    // and 40x13 text: left = 35/2 - 1 = 16, top = 5, r = {16, 5, 61, 18}.
    const int left = (WndSize.cx - t.cx) / 2 - 1, top = (WndSize.cy - t.cy) / 2;
    RECT r{left, top, WndSize.cx - left + 2, top + t.cy};
    // The pressed state moves the caption one pixel right and down, which gives the pushed look.
    if (state_ == 2) OffsetRect(&r, 1, 1);
    return r;
}

void TvxBtnWnd::DrawCaptionText(const RECT& r, UINT flags)
{
    canvas_->Brush().SetStyle(bsClear);
    // state_ is passed so the text colours follow the normal, hot or pressed state of the section.
    WriteControlText(*canvas_, Caption, IsWindowEnabled(CtrlHandle) != FALSE, state_, SkinData->Fields(), flags,
                     AsTRect(r));
}

void TvxBtnWnd::DrawCaption()
{
    // The font comes from the owning control when there is one, otherwise from the window itself.
    if (TControl* owner = OwnerControl()) canvas_->Font() = owner->Font();
    else WindowFont(CtrlHandle, canvas_->Font());
    const RECT r = CaptionRect();
    DrawCaptionText(r, CaptionFlags());
    const TsSkinManager* manager = Manager();
    // The skin index is checked before GeneralData is indexed; without a manager or valid section
    // no focus dots are drawn.
    const bool showFocus = manager && manager->IsValidSkinIndex(SkinData->SkinIndex) &&
                           manager->GeneralData[static_cast<size_t>(SkinData->SkinIndex)].ShowFocus;
    // Focus dots need all four conditions: an enabled window, BST_FOCUS, a non-empty caption and a
    // section that allows them. They go one pixel outside the caption rectangle.
    if (IsWindowEnabled(CtrlHandle) && (SendMessageA(CtrlHandle, BM_GETSTATE, 0, 0) & BST_FOCUS) && !Caption.empty() &&
        showFocus)
        DrawFocusDots(*canvas_, TRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
}

// The steps run in this order. The window geometry sizes the cache, the state picks the section
// look, and the caption and glyph are drawn over the painted section. The disabled blend goes
// last, so it also covers the text and glyph.
void TvxBtnWnd::PrepareCache()
{
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    TsCacheInfo parent;
    GetParentCacheInfoByHandle(CtrlHandle, parent);
    TBitmap* cache = SizedCache(SkinData, WndSize.cx, WndSize.cy);
    state_ = ButtonState();
    // Glows are removed only when the button changes into the pressed state. lastState_ remembers
    // the previous state, so a held press does not clear them again on each paint.
    if (state_ == 2 && lastState_ != 2) ClearGlows();
    lastState_ = state_;
    PaintLinkSection(SkinData, parent, WndPos, state_, WndSize.cx, WndSize.cy);
    // canvas_ points at the cache only until it is cleared below; TextSize, CaptionRect and the
    // drawing methods dereference it and must run inside this window.
    canvas_ = &cache->Canvas();
    DrawCaption();
    DrawGlyph();
    canvas_ = nullptr;
    BlendDisabledWindow(CtrlHandle, cache, parent, WndPos);
    // Cleared once the cache matches the current look; Paint and Repaint set it again.
    SkinData->BGChanged = false;
}

void TvxBtnWnd::Paint(HDC given)
{
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    // A print into another DC leaves the window's own update region alone.
    std::optional<TPaintDC> paint;
    if (!given) paint.emplace(CtrlHandle);
    // While repainting is locked, nothing is drawn unless a print DC is set.
    if (RepaintLocked && !PrintDC) return;
    if (!TakePendingUpdate(SkinData)) return;
    std::optional<TWindowDC> own;
    // A window DC is taken only when no DC came with the message; a given DC is drawn into
    // directly.
    if (!given) own.emplace(CtrlHandle);
    const HDC dc = given ? given : own->get();
    // Forces a full rebuild of the cache on every paint, and PrepareCache clears the flag again.
    SkinData->BGChanged = true;
    PrepareCache();
    // The whole window is replaced from the cache, starting at its top-left corner.
    BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->FCacheBmp->Canvas().Handle(), 0, 0, SRCCOPY);
}

void TvxBtnWnd::Repaint()
{
    SkinData->BGChanged = true;
    // Sent synchronously with wParam 0, so Paint uses the window's own DC before this returns.
    SendMessageA(CtrlHandle, WM_PAINT, 0, 0);
}

void TvxBtnWnd::WndProc(TMessage& m)
{
    if (m.Msg == SM_VELOCONCMD && ManagerActive() && AcceptSkinCommand(m)) {
        TsSkinManager* manager = Manager();
        switch (HIWORD(m.WParam)) {
        case cmdUpdateEnded:
            // A redraw happens only if the link was waiting for the update and no longer is.
            if (SkinData->Updating && TakePendingUpdate(SkinData))
                RedrawWindow(CtrlHandle, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
            return;
        case cmdMouseEnter:
            // Hover starts only when the manager already treats this window as active and the
            // cursor is really inside it. MouseAbove keeps a repeated enter from repainting twice.
            if (!SkinData->MouseAbove && manager && manager->ActiveControl() == CtrlHandle &&
                CursorInWindow(CtrlHandle)) {
                SkinData->MouseAbove = true;
                SkinData->Updating = false;
                Repaint();
                // The glow is shown after the hot state is painted.
                UpdateGlow(SkinData, true, CtrlHandle);
            }
            break;
        case cmdMouseLeave:
            if (SkinData->MouseAbove) {
                // Glows go first, then the normal state is painted.
                ClearGlows();
                SkinData->MouseAbove = false;
                SkinData->Updating = false;
                Repaint();
            }
            break;
        default:
            break;
        }
        // Skin commands still reach the base handling after the button's own reaction.
        TvxMainWnd::WndProc(m);
        return;
    }
    const bool visible = IsWindowVisible(CtrlHandle) != FALSE;
    switch (m.Msg) {
    case WM_PAINT:
        if (!SkinParamsSet) SetNeedsRepaint();
        // WM_PAINT may carry a DC in wParam; 0 makes Paint use the window's own DC.
        Paint(reinterpret_cast<HDC>(m.WParam));
        m.Result = 0;
        return;
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(m.WParam));
        m.Result = 0;
        return;
    // Answered as handled without the default handling, so no background or frame is drawn over
    // the cached image.
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_UPDATEUISTATE:
        m.Result = 1;
        return;
    case BM_SETSTATE:
        if (!visible) break;
        // The native procedure updates the pressed state with redraw suppressed, so only the
        // skinned repaint is seen. A hidden window goes to the default path.
        WithoutRedraw(CtrlHandle, [&] { CallPrevWndProc(m); });
        Repaint();
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // A disabled window takes the default path instead.
        if (!IsWindowEnabled(CtrlHandle)) break;
        WithoutRedraw(CtrlHandle, [&] { TvxMainWnd::WndProc(m); });
        // Set after the base handling so the next ButtonState, called from Repaint, sees the new
        // focus.
        SkinData->Focused = m.Msg == WM_SETFOCUS;
        Repaint();
        return;
    case WM_ENABLE:
    case WM_SETTEXT:
        if (!visible) break;
        WithoutRedraw(CtrlHandle, [&] { TvxMainWnd::WndProc(m); });
        Repaint();
        return;
    case WM_MOVE: {
        const TsSkinManager* manager = Manager();
        if (manager && manager->IsValidSkinIndex(SkinData->SkinIndex)) {
            const TsGeneralData& g = manager->GeneralData[static_cast<size_t>(SkinData->SkinIndex)];
            // A transparent section shows what lies behind the button, which changes with a move.
            // A section that is transparent only when hot needs the repaint only in the hot state.
            if (g.Transparency >= 1 || (g.HotTransparency >= 1 && ButtonState() == 1)) Repaint();
        }
        break;
    }
    case WM_MOUSEMOVE: {
        TvxMainWnd::WndProc(m);
        TsSkinManager* manager = DefaultManager();
        if (!manager || !IsWindowEnabled(CtrlHandle)) return;
        const bool inside = CursorInWindow(CtrlHandle);
        // Keeps the default manager's active control in step with the cursor: set on entering and
        // cleared on leaving, only for an enabled window.
        if (inside && manager->ActiveControl() != CtrlHandle) manager->SetActiveControl(CtrlHandle);
        else if (!inside && manager->ActiveControl() == CtrlHandle) manager->SetActiveControl(nullptr);
        return;
    }
    default:
        break;
    }
    TvxMainWnd::WndProc(m);
}

// ---- TvxBitBtnWnd

TBitmap* TvxBitBtnWnd::OwnGlyph() const
{
    auto* button = dynamic_cast<TBitBtn*>(OwnerControl());
    // Null when the owner is not a TBitBtn or its glyph bitmap is empty.
    return button && !button->Glyph().Empty() ? &button->Glyph() : nullptr;
}

int TvxBitBtnWnd::Frames() const
{
    auto* button = dynamic_cast<TBitBtn*>(OwnerControl());
    // At least one frame, even when the button reports zero glyphs.
    return button ? std::max(1, button->NumGlyphs()) : 1;
}

SIZE TvxBitBtnWnd::GlyphSize() const
{
    if (dynamic_cast<TBitBtn*>(OwnerControl())) {
        TBitmap* glyph = OwnGlyph();
        // The glyph bitmap is a strip of frames side by side; 64x16 with 4 glyphs gives a 16x16
        // frame.
        return glyph ? SIZE{glyph->Width() / Frames(), glyph->Height()} : SIZE{0, 0};
    }
    BITMAP info{};
    // Without a TBitBtn owner, the size comes from the bitmap set on the window; no bitmap or a
    // failed query gives 0x0.
    const auto bmp = reinterpret_cast<HBITMAP>(SendMessageA(CtrlHandle, BM_GETIMAGE, IMAGE_BITMAP, 0));
    if (!bmp || GetObjectA(bmp, sizeof info, &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

RECT TvxBitBtnWnd::CaptionRect()
{
    const SIZE t = TextSize(), g = GlyphSize();
    TButtonLayout layout = blGlyphLeft;
    // Defaults for a plain window: glyph on the left, margin -1, spacing 4.
    int margin = -1, spacing = 4;
    if (auto* button = dynamic_cast<TBitBtn*>(OwnerControl())) {
        layout = button->Layout();
        margin = button->Margin();
        spacing = button->Spacing();
    }
    const TPoint offset = state_ == 2 ? TPoint{1, 1} : TPoint{0, 0};
    TPoint glyphPos;
    TRect text;
    CalcGlyphLayout(TRect{0, 0, WndSize.cx, WndSize.cy}, offset, TPoint{g.cx, g.cy}, TPoint{t.cx, t.cy}, layout, margin,
                    spacing, glyphPos, text);
    // Kept for DrawGlyph. PrepareCache reaches this through DrawCaption before it calls DrawGlyph,
    // so the glyph uses the position from the same paint.
    glyphPos_ = POINT{glyphPos.X, glyphPos.Y};
    return RECT{text.Left, text.Top, text.Right, text.Bottom};
}

void TvxBitBtnWnd::DrawGlyph()
{
    TBitmap* cache = SkinData->FCacheBmp.get();
    const SIZE g = GlyphSize();
    if (g.cx <= 0 || g.cy <= 0) return;
    const TRect r{glyphPos_.x, glyphPos_.y, glyphPos_.x + g.cx, glyphPos_.y + g.cy};
    // Strip frame chosen by state: 1 when disabled, 2 when pressed, 0 otherwise.
    const int frame = !IsWindowEnabled(CtrlHandle) ? 1 : state_ == 2 ? 2 : 0;
    if (TBitmap* glyph = OwnGlyph()) {
        // A single 32-bit glyph is copied with its alpha over the cache; other glyphs are drawn
        // from their strip frame.
        if (Frames() == 1 && glyph->PixelFormat() == pf32bit) CopyAlphaOverCache(cache, r, glyph, TsCacheInfo{});
        else DrawGlyphBitmap(glyph, cache, r, frame, Frames(), 0, false);
        return;
    }
    // The window's own bitmap: its bottom-left pixel is the transparent colour.
    const auto bmp = reinterpret_cast<HBITMAP>(SendMessageA(CtrlHandle, BM_GETIMAGE, IMAGE_BITMAP, 0));
    // A memory DC holds the window's bitmap as the source of the transparent copy.
    TMemDC src(CreateCompatibleDC(nullptr));
    TSelectGuard selected(src.get(), bmp);
    TransparentBlt(cache->Canvas().Handle(), r.Left, r.Top, g.cx, g.cy, src.get(), 0, 0, g.cx, g.cy,
                   GetPixel(src.get(), 0, g.cy - 1));
}

// ---- TvxCheckBoxWnd

void TvxCheckBoxWnd::Start(const std::string& section, bool repaint)
{
    // An empty section name falls back to the check box section.
    TvxMainWnd::Start(section.empty() ? "CHECKBOX" : section, repaint);
}

int TvxCheckBoxWnd::CheckState() const
{
    const LRESULT st = SendMessageA(CtrlHandle, BM_GETSTATE, 0, 0);
    // Indeterminate wins over checked: 2 indeterminate, 1 checked, 0 unchecked. These values index
    // the mask names in GlyphMask.
    return (st & BST_INDETERMINATE) ? 2 : (st & BST_CHECKED) ? 1 : 0;
}

int TvxCheckBoxWnd::GlyphMask() const
{
    const TsSkinManager* manager = Manager();
    // Without a manager there is no mask, and -1 makes DrawGlyph skip.
    if (!manager) return -1;
    static const char* const boxes[] = {"BOXUNCHECKED", "BOXCHECKED", "BOXGRAYED"};
    // An indeterminate radio button uses the grayed box mask.
    static const char* const radios[] = {"RADIOUNCHECKED", "RADIOCHECKED", "BOXGRAYED"};
    // Only a style whose low three bits equal BS_RADIOBUTTON picks the radio masks.
    const bool radio = (StyleOf(CtrlHandle) & 7) == BS_RADIOBUTTON;
    const int state = CheckState();
    return manager->GetMaskIndex(manager->CommonIndexes.GlobalInfo, "GLOBALINFO", radio ? radios[state] : boxes[state]);
}

bool TvxCheckBoxWnd::IsActive() const
{
    // With an owning control, the link decides. Otherwise the window must be enabled and either
    // focused or the manager's active control.
    if (OwnerControl()) return SkinData->ControlIsActive();
    const TsSkinManager* manager = Manager();
    return IsWindowEnabled(CtrlHandle) &&
           (GetFocus() == CtrlHandle || (manager && manager->ActiveControl() == CtrlHandle));
}

void TvxCheckBoxWnd::DrawGlyph()
{
    TBitmap* cache = SkinData->FCacheBmp.get();
    const TsSkinManager* manager = Manager();
    const int mask = GlyphMask();
    // Nothing is drawn for a zero-height cache, a missing manager or an invalid mask index.
    if (cache->Height() < 1 || !manager || !manager->IsValidImgIndex(mask)) return;
    const SIZE g = GlyphFrameSize(manager, mask);
    const bool pressed = (SendMessageA(CtrlHandle, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    const bool hot = GetFocus() == CtrlHandle || manager->ActiveControl() == CtrlHandle;
    // BS_LEFTTEXT moves the box to the right edge.
    const int x = (StyleOf(CtrlHandle) & BS_LEFTTEXT) ? WndSize.cx - g.cx : 0;
    TsMaskData glyph = manager->MaskData[static_cast<size_t>(mask)];
    glyph.ImageCount = std::max<uint16_t>(glyph.ImageCount, 1); // a count of 0 is one frame
    // Vertically centred; the frame is 2 when pressed, 1 when focused or hovered, 0 otherwise.
    DrawMaskGlyph(cache, TPoint{x, (WndSize.cy - g.cy) / 2}, pressed ? 2 : hot ? 1 : 0, glyph);
}

void TvxCheckBoxWnd::DrawCaption(TCanvas& canvas, int state)
{
    if (Caption.empty()) return;
    const TsSkinManager* manager = Manager();
    const int boxMask =
        manager ? manager->GetMaskIndex(manager->CommonIndexes.GlobalInfo, "GLOBALINFO", "BOXCHECKED") : -1;
    const SIZE box = GlyphFrameSize(manager, boxMask);
    const LONG_PTR style = StyleOf(CtrlHandle);
    const bool multi = (style & BS_MULTILINE) != 0, leftText = (style & BS_LEFTTEXT) != 0;
    // The text may use the width that is left after the box and a 2-pixel gap.
    const SIZE t = MeasureText(canvas, Caption, WndSize.cx - (box.cx + 2), multi ? DT_WORDBREAK : DT_SINGLELINE);
    // Clamped so text taller than the window starts at the top.
    int top = std::max<LONG>(0, (WndSize.cy - t.cy) / 2), left = 2;
    if (!leftText) {
        // With the text on the right, it starts after the box and gap (one pixel less when
        // multi-line) and is raised by one pixel. A 13-wide box gives left 15 for a single line.
        left = box.cx + 2 - (multi ? 1 : 0);
        --top;
    }
    const RECT r{left, top, left + t.cx, top + t.cy};
    canvas.Brush().SetStyle(bsClear);
    WriteControlText(canvas, Caption, IsWindowEnabled(CtrlHandle) != FALSE, state, SkinData->Fields(),
                     multi ? DT_CENTER | DT_WORDBREAK : DT_SINGLELINE, AsTRect(r));
    // Focus dots depend only on focus, not on the enabled state.
    if (GetFocus() == CtrlHandle) DrawFocusDots(canvas, TRect{r.left - 1, r.top, r.right + 1, r.bottom});
}

// The geometry is not read here, so WndSize and WndPos must already be set; Paint reads them
// first.
void TvxCheckBoxWnd::PrepareCache()
{
    TsCacheInfo parent;
    GetParentCacheInfoByHandle(CtrlHandle, parent);
    TBitmap* cache = SizedCache(SkinData, WndSize.cx, WndSize.cy);
    TCanvas& canvas = cache->Canvas();
    if (TControl* owner = OwnerControl()) canvas.Font() = owner->Font();
    else WindowFont(CtrlHandle, canvas.Font());
    // The active look (1) is used for the section and the caption alike.
    const int state = IsActive() ? 1 : 0;
    PaintLinkSection(SkinData, parent, WndPos, state, WndSize.cx, WndSize.cy);
    DrawCaption(canvas, state);
    DrawGlyph();
    BlendDisabledWindow(CtrlHandle, cache, parent, WndPos);
    SkinData->BGChanged = false;
}

void TvxCheckBoxWnd::Paint(HDC given)
{
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    std::optional<TPaintDC> paint;
    if (!given) paint.emplace(CtrlHandle);
    // The pending-update check runs before anything is sent or drawn.
    if (!TakePendingUpdate(SkinData)) return;
    // The parent is asked before the cache is built.
    SendSkinCommand(ParentWnd, cmdAskParent, 0);
    // A hidden window is drawn only into a given DC.
    if (!given && !IsWindowVisible(CtrlHandle)) return;
    PrepareCache();
    std::optional<TWindowDC> own;
    if (!given) own.emplace(CtrlHandle);
    BitBlt(given ? given : own->get(), 0, 0, WndSize.cx, WndSize.cy, SkinData->FCacheBmp->Canvas().Handle(), 0, 0,
           SRCCOPY);
}

void TvxCheckBoxWnd::WndProc(TMessage& m)
{
    if (m.Msg == SM_VELOCONCMD) {
        const WORD command = HIWORD(m.WParam);
        if (ManagerActive() && (command == cmdMouseEnter || command == cmdMouseLeave)) {
            SkinData->Updating = false;
            // Mouse enter and leave repaint at once, then go on to the base handling like every
            // other skin command.
            SendMessageA(CtrlHandle, WM_PAINT, 0, 0);
        }
        TvxMainWnd::WndProc(m);
        return;
    }
    switch (m.Msg) {
    case WM_NCPAINT:
        // Non-client painting is dropped completely.
        m.Result = 0;
        return;
    case WM_PAINT:
        Paint(reinterpret_cast<HDC>(m.WParam));
        m.Result = 0;
        return;
    case WM_ERASEBKGND:
        m.Result = 1;
        return;
    case WM_ENABLE:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case CM_TEXTCHANGED:
        if (!IsWindowVisible(CtrlHandle)) break;
        // State, check and text changes run with redraw suppressed, then a synchronous skinned
        // paint follows; a hidden window takes the default path.
        WithoutRedraw(CtrlHandle, [&] { TvxMainWnd::WndProc(m); });
        SendMessageA(CtrlHandle, WM_PAINT, 0, 0);
        return;
    default:
        break;
    }
    TvxMainWnd::WndProc(m);
    switch (m.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The base handling has already run, so focus changes and the space key (which presses the
        // box) are repainted afterwards.
        SendMessageA(CtrlHandle, WM_PAINT, 0, 0);
        break;
    case WM_KEYDOWN:
        if (m.WParam == VK_SPACE) SendMessageA(CtrlHandle, WM_PAINT, 0, 0);
        break;
    case WM_NCHITTEST:
        // A hit test means the cursor is over the window, so an enabled box becomes the manager's
        // active control.
        if (TsSkinManager* manager = Manager();
            manager && IsWindowEnabled(CtrlHandle) && manager->ActiveControl() != CtrlHandle)
            manager->SetActiveControl(CtrlHandle);
        break;
    default:
        break;
    }
}

// ---- TvxGroupBoxWnd

void TvxGroupBoxWnd::Start(const std::string& section, bool repaint)
{
    // An empty section name falls back to the group box section.
    TvxMainWnd::Start(section.empty() ? "GROUPBOX" : section, repaint);
}

void TvxGroupBoxWnd::PrepareCache()
{
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    const int w = WndSize.cx, h = WndSize.cy;
    TBitmap* cache = SizedCache(SkinData, w, h);
    TCanvas& canvas = cache->Canvas();
    if (TControl* owner = OwnerControl()) canvas.Font() = owner->Font();
    else WindowFont(CtrlHandle, canvas.Font());
    // Width 0 with DT_SINGLELINE measures the caption at its natural width.
    const SIZE t = Caption.empty() ? SIZE{0, 0} : MeasureText(canvas, Caption, 0, DT_SINGLELINE);
    const bool rtl = (GetWindowLongPtrA(CtrlHandle, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
    // The caption starts 6 pixels from the left, or ends 14 from the right for right-to-left
    // reading.
    const int left = rtl ? w - t.cx - 14 : 6;
    // A 50x13 caption in a 200-wide box gives {6, 0, 64, 15}, and band below then comes to 7.
    captionRect_ = RECT{left, 0, std::min<int>(left + t.cx + 8, w - 1), std::max<int>(4, t.cy) + 2};
    const int band = (captionRect_.bottom - captionRect_.top) / 2;
    TsCacheInfo parent;
    GetParentCacheInfoByHandle(CtrlHandle, parent);
    // The band above the frame line shows the parent. The section starts half the caption height
    // down, so the frame runs through the caption's middle.
    PaintParentBackground(cache, parent, WndPos, TRect{0, 0, w, band});
    PaintItem(SkinData->Fields(), parent, true, 0, cache, TPoint{WndPos.x, WndPos.y}, TRect{0, band, w, h});
    if (!Caption.empty()) {
        // The parent background is laid again under the caption, cutting the frame line where the
        // text sits.
        PaintParentBackground(cache, parent, WndPos, AsTRect(captionRect_));
        canvas.Brush().SetStyle(bsClear);
        WriteControlText(canvas, Caption, IsWindowEnabled(CtrlHandle) != FALSE, 0, SkinData->Fields(),
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE, AsTRect(captionRect_));
    }
    SkinData->BGChanged = false;
}

void TvxGroupBoxWnd::Paint(HDC given, bool inPaint)
{
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    std::optional<TPaintDC> paint;
    // The paint DC is taken only for a real WM_PAINT without a given DC.
    if (inPaint && !given) paint.emplace(CtrlHandle);
    if (!TakePendingUpdate(SkinData)) return;
    std::optional<TWindowDC> own;
    if (!given) own.emplace(CtrlHandle, true);
    const HDC dc = given ? given : own->get();
    // Built at every paint: the parent's background under the band and the enabled look may
    // have changed without a message to the group box.
    PrepareCache();
    const TsSkinManager* manager = Manager();
    auto* owner = dynamic_cast<TWinControl*>(OwnerControl());
    {
        TSavedDC saved(dc); // restored before the window DC is released
        // In dialog mode, the interior inside the border mask and below the caption is clipped
        // out, so only the frame and caption are drawn.
        if (DlgMode && manager) {
            const int mask = SkinData->BorderIndex;
            ExcludeClipRect(dc, manager->GetMaskLeftWidth(mask), captionRect_.bottom - captionRect_.top,
                            WndSize.cx - manager->GetMaskRightWidth(mask),
                            WndSize.cy - manager->GetMaskBottomWidth(mask));
        }
        CopyGroupBoxCacheToDC(CtrlHandle, SkinData, TPoint{0, 0}, dc, TRect{0, 0, WndSize.cx, WndSize.cy});
        // Graphic child controls of the owner are painted onto the same DC.
        if (owner) ::PaintControls(dc, owner, TPoint{0, 0});
    }
    // The window DC is released before the children are told the update has ended.
    own.reset();
    // With an owning control its children are notified; otherwise the child windows are.
    if (owner) SendEndUpdateToChildren(owner);
    else SendEndUpdateToChildWindows(CtrlHandle);
}

void TvxGroupBoxWnd::Erase(TMessage& m)
{
    const auto dc = reinterpret_cast<HDC>(m.WParam);
    // Always reported as erased. Only a message whose wParam equals lParam and is non-zero is
    // drawn.
    m.Result = 1;
    if (static_cast<LPARAM>(m.WParam) != m.LParam || !dc) return;
    // The cache is rebuilt only when it is marked as changed.
    if (SkinData->BGChanged) PrepareCache();
    if (SkinData->RedrawAllowed() && SkinData->FCacheBmp) {
        BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->FCacheBmp->Canvas().Handle(), 0, 0, SRCCOPY);
    } else {
        RECT client{};
        GetClientRect(CtrlHandle, &client);
        FillDC(dc, AsTRect(client), AskWindowColor(CtrlHandle));
    }
}

void TvxGroupBoxWnd::WndProc(TMessage& m)
{
    if (m.Msg == SM_VELOCONCMD && ManagerActive() && AcceptSkinCommand(m)) {
        const WORD command = HIWORD(m.WParam);
        if (command == cmdGroupCaptionHeight) {
            // The height of the caption rectangle from the last PrepareCache.
            m.Result = captionRect_.bottom - captionRect_.top;
            return;
        }
        if (command == cmdRemoveSkin && FromManager(m.LParam))
            if (TControl* owner = OwnerControl()) owner->SetControlStyle(owner->ControlStyle() & ~csOpaque);
        TvxMainWnd::WndProc(m);
        return;
    }
    switch (m.Msg) {
    case WM_PARENTNOTIFY:
        TvxMainWnd::WndProc(m);
        // A newly created child makes the owner's form be notified.
        if (LOWORD(m.WParam) == WM_CREATE)
            if (TControl* owner = OwnerControl()) NotifyParentForm(owner);
        return;
    case WM_PRINT: // what a show animation captures
    case WM_PRINTCLIENT:
        // Each print rebuilds the cache and paints without a paint DC.
        SkinData->BGChanged = true;
        Paint(reinterpret_cast<HDC>(m.WParam), false);
        m.Result = 0;
        return;
    case WM_SETTEXT:
        TvxMainWnd::WndProc(m);
        SkinData->BGChanged = true;
        RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        return;
    case WM_PAINT:
        // In dialog mode, WM_PAINT takes the default path and the group box is painted from
        // WM_NCPAINT instead.
        if (DlgMode) break;
        // An lParam of 1 marks wParam as the DC to paint into.
        Paint(m.LParam == 1 ? reinterpret_cast<HDC>(m.WParam) : nullptr, true);
        m.Result = 0;
        return;
    case WM_NCPAINT:
        if (!DlgMode) break;
        Paint(nullptr, false);
        m.Result = 1;
        return;
    case WM_ERASEBKGND:
        if (DlgMode) break;
        Erase(m);
        return;
    default:
        break;
    }
    TvxMainWnd::WndProc(m);
}
