/*
 * Adapters that skin a subclassed edit or list box window. Each WndProc first hands the message to
 * its base when the adapter is destroyed or its skin link is not skinned. Otherwise it intercepts
 * skin commands and paint messages, passes the message down the chain, and then reacts to the
 * result. TvxBaseWnd handles refresh and scroll updates. TvxEditWnd paints the frame from the skin
 * cache, keeps the owner control's colours in step with the skin and restores them on removal.
 * TvxComboListWnd does the same for a combo box list, drawing a flat frame cache and following its
 * mouse capture, while SkinData flags such as BGChanged and Updating carry state between messages.
 */
#include "skin/windows/vxEditWnd.h"

#include <windowsx.h>

#include "gui/Forms.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sPropUtils.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sComposition.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxGlow.h"

namespace {

constexpr UINT CM_ENABLEDCHANGED_MSG = 0xB00C;
constexpr UINT CM_FONTCHANGED_MSG = 0xB00E;
constexpr UINT CM_MOUSEENTER_MSG = 0xB013;
constexpr UINT CM_MOUSELEAVE_MSG = 0xB014;
constexpr UINT CN_KEYDOWN_MSG = 0xBD00;
constexpr UINT CN_KEYUP_MSG = 0xBD01;
// TvxBaseWnd drops messages with this code without calling any window procedure, and TvxEditWnd
// passes them on to it.
constexpr UINT SwallowedMessage = 0x2100;
// The control-kind code of the control adapter's items.
constexpr int AdapterItemKind = 227;
// What an edit's print asks of its client area: the client and the owned windows.
constexpr LPARAM PrintClientFlags = PRF_CLIENT | PRF_OWNED;
// PRF_CLIENT (4) plus PRF_OWNED (32) give 36, the lParam sent with WM_PRINTCLIENT in Print.
static_assert(PrintClientFlags == 36);
// The list box's messages around its own mouse tracking while it is dropped down.
constexpr UINT ListStartTracking = 0x1AE, ListEndTracking = 0x1AF;

// IsWindowVisible returns a BOOL, so any non-zero value counts as visible.
bool Visible(HWND wnd) { return IsWindowVisible(wnd) != FALSE; }

// The skin link may be null, and only a present, skinned link lets the adapters do their own
// handling.
bool SkinnedLink(const TvxMainWnd* a) { return a->SkinData && a->SkinData->Skinned(); }

} // namespace

// ---- TvxBaseWnd ----

void TvxBaseWnd::WndProc(TMessage& m)
{
    // A destroyed adapter, or one whose link is not skinned, behaves exactly as the plain scroll
    // adapter.
    if (Destroyed || !SkinnedLink(this)) {
        TvxScrollWnd::WndProc(m);
        return;
    }
    // The command code sits in the high word of wParam. A refresh from the manager is passed on
    // first, then the frame is repainted at once through WM_NCPAINT, and handling ends there.
    if (m.Msg == SM_VELOCONCMD && AcceptSkinCommand(m)) {
        const WORD command = HIWORD(m.WParam);
        if (command == cmdRefresh && FromManager(m.LParam)) {
            TvxScrollWnd::WndProc(m);
            if (Visible(CtrlHandle)) SendMessageA(CtrlHandle, WM_NCPAINT, 0, 0);
            return;
        }
        // A cache refresh does not end handling: the message still reaches the switch and
        // TvxScrollWnd::WndProc below.
        if (command == cmdRefreshCache) ::RefreshCache(SkinData, CtrlHandle, false);
    }
    switch (m.Msg) {
    case WM_SIZE:
        // Set before the base sees the resize, so the next paint rebuilds the cached background.
        SkinData->BGChanged = true;
        break;
    case WM_SETCURSOR:
        // WM_SETCURSOR goes straight to the previous window procedure, skipping the scroll
        // adapter.
        CallPrevWndProc(m);
        return;
    case SwallowedMessage:
        return;
    default:
        break;
    }
    TvxScrollWnd::WndProc(m);
    // The base handling may destroy the adapter, and after that nothing may touch its state.
    if (Destroyed) return;
    switch (m.Msg) {
    case WM_SIZE:
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Scroll bars are re-synced after a resize or scroll, but not while Busy is set.
        if (!Busy) UpdateScrolls(this, true);
        break;
    case WM_ENABLE:
    case CM_ENABLEDCHANGED_MSG:
        // A change of the enabled state repaints the frame, but only while the window is visible.
        if (Visible(CtrlHandle)) SendMessageA(CtrlHandle, WM_NCPAINT, 0, 0);
        break;
    default:
        break;
    }
}

// ---- TvxEditWnd ----

bool TvxEditWnd::SwitchesThemeOff(const std::string& section, bool /*repaint*/) const
{
    // Only the dialog section keeps the system theme; every other section switches it off. The
    // repaint flag is unused here, and TvxComboListWnd reads it.
    return !SameText(section, DialogSection);
}

void TvxEditWnd::Start(const std::string& section, bool repaint)
{
    if (SwitchesThemeOff(section, repaint)) CallSetWindowTheme(CtrlHandle, L" ", L" ");
    // An empty section falls back to EDIT.
    SkinData->SetSkinSection(section.empty() ? "EDIT" : section);
    SkinData->UpdateIndexes();
    // AfterCreation saves the owner's own colours before Attach and any repaint change them;
    // BeforeRemove puts them back.
    AfterCreation();
    // With this false, the first paint, erase or print message calls SetNeedsRepaint.
    SkinParamsSet = false;
    // Any non-zero NextDlgMode turns dialog mode on.
    DlgMode = NextDlgMode != 0;
    Attach(repaint);
    // Every owner except a TsAlphaListBox gets csOpaque added to its control style.
    if (TControl* owner = OwnerControl(); owner && !owner->InheritsFrom("TsAlphaListBox"))
        owner->SetControlStyle(owner->ControlStyle() | csOpaque);
}

TvxEditWnd::~TvxEditWnd() { Shutdown(); }

void TvxEditWnd::AfterCreation()
{
    TControl* owner = OwnerControl();
    if (!owner) return;
    // With no owner control, nothing is saved, and BeforeRemove then has nothing to restore.
    StdColor = owner->Color();
    StdFontColor = owner->Font().Color();
    HasFocusColor = HasProperty(owner, "FocusColor");
    // StdFocusColor is read only from an owner that has a FocusColor property.
    if (HasFocusColor) StdFocusColor = GetColorPropIfPresent(owner, "FocusColor");
}

void TvxEditWnd::BeforeRemove()
{
    // SWP_FRAMECHANGED, with no move, size or z-order change, makes a visible window recompute and
    // repaint its non-client frame.
    if (CtrlHandle && Visible(CtrlHandle))
        SetWindowPos(CtrlHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    TControl* owner = OwnerControl();
    // An owner being destroyed is left untouched.
    if (!owner || (owner->ComponentState() & csDestroying)) return;
    owner->SetColor(StdColor);
    owner->Font().SetColor(StdFontColor);
    SetPropIfPresent(owner, "FocusColor", StdFocusColor);
}

void TvxEditWnd::SetNeedsRepaint()
{
    // InCalcSize is true only while this call runs.
    InCalcSize = true;
    TvxBaseWnd::SetNeedsRepaint();
    TsSkinManager* manager = Manager();
    // Guards the GeneralData index. With no manager, or a SkinIndex of -1 or equal to the table
    // size, the font stays as it is and EditColor falls back to clWindow.
    const bool validSection =
        manager && SkinData->SkinIndex >= 0 && SkinData->SkinIndex < static_cast<int>(manager->GeneralData.size());
    if (TControl* owner = OwnerControl()) {
        if (!SkinData->CustomColor()) {
            // State 1 is used when the control is active and 0 otherwise; the same colour also
            // goes into FocusColor when the owner has that property.
            const TColor c = GetControlColor(SkinData, SkinData->ControlIsActive() ? 1 : 0, CtrlHandle);
            if (owner->Color() != c) owner->SetColor(c);
            SetPropIfPresent(owner, "FocusColor", c);
        }
        if (!SkinData->CustomFont() && validSection) {
            // The font takes entry 1 of the section's HotFontColor.
            const TColor f = manager->GeneralData[static_cast<size_t>(SkinData->SkinIndex)].HotFontColor[1];
            if (owner->Font().Color() != f) owner->Font().SetColor(f);
        }
    } else {
        // With no owner control, PrepareCache fills the list's cache with EditColor and frames it
        // with FramePenColor. In dialog mode EditColor is clWindow.
        EditColor =
            !DlgMode && validSection ? manager->GeneralData[static_cast<size_t>(SkinData->SkinIndex)].Color : clWindow;
        FramePenColor = 0;
    }
    // Makes the next non-client paint rebuild the cache.
    SkinData->BGChanged = true;
    InCalcSize = false;
}

void TvxEditWnd::PaintFrame(HDC dc)
{
    TBitmap* cache = SkinData->FCacheBmp.get();
    // With no DC given, the window DC is taken and released here; a DC passed in stays with the
    // caller.
    const bool ownDC = dc == nullptr;
    if (ownDC) dc = GetWindowDC(CtrlHandle);
    // The border strip, BorderLeft pixels wide, is copied only from a cache that holds an image;
    // the scroll bars are drawn either way.
    if (cache && !cache->Empty() && BorderLeft > 0)
        CopyFrameFromDC(dc, 0, 0, BorderLeft, 0, 0, cache->Canvas().Handle(), WndSize.cy, WndSize.cx);
    PaintScrollBars(this, CtrlHandle, dc, -1);
    if (ownDC) ReleaseDC(CtrlHandle, dc);
}

void TvxEditWnd::Print(TMessage& m)
{
    // WM_PRINT carries the target DC in wParam.
    const HDC dc = reinterpret_cast<HDC>(m.WParam);
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    SkinData->Updating = false;
    SkinData->BGChanged = true;
    if (!SkinParamsSet) SetNeedsRepaint();
    ::RefreshCache(SkinData, CtrlHandle, DlgMode);
    if (!DlgMode) DrawFrameWithParentBackground(SkinData, CtrlHandle, BorderLeft);
    // Without a DC, only the cache and frame background are refreshed.
    if (!dc) return;
    PaintFrame(dc);
    const int saved = SaveDC(dc);
    // Both borders and a visible bar's metric are taken off. For example, a 120-pixel window with
    // 2-pixel borders and a metric of 17 gives 120 - 4 - 17 = 99.
    const int w =
        WndSize.cx - 2 * BorderLeft - (VertBar && VertBar->Visible ? GetScrollMetric(VertBar.get(), true, false) : 0);
    const int h =
        WndSize.cy - 2 * BorderLeft - (HorzBar && HorzBar->Visible ? GetScrollMetric(HorzBar.get(), true, false) : 0);
    POINT old;
    // Moving the origin past the border and clipping to w x h (never below 0) keeps the client
    // drawing inside the frame. RestoreDC undoes both.
    OffsetViewportOrgEx(dc, BorderLeft, BorderLeft, &old);
    IntersectClipRect(dc, 0, 0, std::max(0, w), std::max(0, h));
    // The client is drawn into the same DC by erase, then paint, then print-client.
    SendMessageA(CtrlHandle, WM_ERASEBKGND, m.WParam, 0);
    SendMessageA(CtrlHandle, WM_PAINT, m.WParam, 0);
    SendMessageA(CtrlHandle, WM_PRINTCLIENT, m.WParam, PrintClientFlags);
    RestoreDC(dc, saved);
}

void TvxEditWnd::WndProc(TMessage& m)
{
    if (Destroyed || !SkinnedLink(this)) {
        TvxBaseWnd::WndProc(m);
        return;
    }
    if (m.Msg == SM_VELOCONCMD) {
        // Unaccepted skin commands are answered with 0 and go no further.
        if (!AcceptSkinCommand(m)) {
            m.Result = 0;
            return;
        }
        switch (HIWORD(m.WParam)) {
        case cmdIsSkinned:
        case cmdGetApplication:
            AnswerQuery(m);
            return;
        case cmdGetSkinIndex:
            *reinterpret_cast<int*>(m.LParam) = SkinData->SkinIndex;
            return;
        case cmdRefresh:
            // A refresh that does not come from the manager falls to the default handling after
            // this switch.
            if (!FromManager(m.LParam)) break;
            TvxBaseWnd::WndProc(m);
            SetNeedsRepaint();
            return;
        case cmdUpdateEnded:
            // Once GetUpdating stops reporting an update, the whole window is redrawn: frame,
            // erase and children.
            if (SkinData->Updating) {
                SkinData->Updating = SkinData->GetUpdating();
                if (!SkinData->Updating)
                    RedrawWindow(CtrlHandle, nullptr, nullptr,
                                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
            }
            break;
        case cmdRefreshCache:
            // Geometry is re-read before the cache is rebuilt, and the message never reaches the
            // base.
            ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
            ::RefreshCache(SkinData, CtrlHandle, DlgMode);
            DrawFrameWithParentBackground(SkinData, CtrlHandle, BorderLeft);
            return;
        default:
            break;
        }
    } else {
        switch (m.Msg) {
        case WM_NCPAINT:
            if (!Visible(CtrlHandle)) break;
            // During an animation the frame is not painted, and the default non-client painting is
            // skipped too.
            if (AnimationRunning) return;
            ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
            SkinData->Updating = SkinData->GetUpdating();
            if (SkinData->Updating) return;
            // The cache is rebuilt only when the background changed; otherwise the frame is
            // painted from the existing cache.
            if (SkinData->BGChanged) {
                if (!SkinParamsSet) SetNeedsRepaint();
                ::RefreshCache(SkinData, CtrlHandle, DlgMode);
            }
            PaintFrame(nullptr);
            // Returning here keeps the default non-client painting from running.
            m.Result = 0;
            return;
        case WM_PAINT:
            if (!Visible(CtrlHandle)) break;
            SkinData->Updating = SkinData->GetUpdating();
            // While updating, BeginPaint and EndPaint validate the update region without drawing,
            // so the window is not asked to paint again.
            if (SkinData->Updating) {
                PAINTSTRUCT ps;
                BeginPaint(CtrlHandle, &ps);
                EndPaint(CtrlHandle, &ps);
                return;
            }
            // A non-zero wParam is a supplied DC, as Print sends, and such painting goes ahead
            // during an animation.
            if (AnimationRunning && !m.WParam) {
                // A layered animation shows the window's image; the window itself waits.
                PAINTSTRUCT ps;
                BeginPaint(CtrlHandle, &ps);
                EndPaint(CtrlHandle, &ps);
                return;
            }
            // Bars are painted before the default client painting runs.
            PaintScrollBars(this, CtrlHandle, reinterpret_cast<HDC>(m.WParam), -1);
            if (!SkinParamsSet) SetNeedsRepaint();
            break;
        case WM_ERASEBKGND:
            if (!Visible(CtrlHandle)) break;
            SkinData->Updating = SkinData->GetUpdating();
            if (SkinData->Updating) return;
            if (!SkinParamsSet) SetNeedsRepaint();
            // On Windows 6 or later, during an animation, erasing is reported as done (1) unless
            // wParam is the PrintDC.
            if (WindowsSixOrLater() && AnimationRunning && (!PrintDC || reinterpret_cast<HDC>(m.WParam) != PrintDC)) {
                m.Result = 1;
                return;
            }
            break;
        case WM_PRINT:
            Print(m);
            return;
        case CM_FONTCHANGED_MSG:
            // The font change also continues to the base handling.
            if (!SkinData->Updating) RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
            break;
        default:
            break;
        }
    }
    TvxBaseWnd::WndProc(m);
    if (Destroyed) return;
    switch (m.Msg) {
    case WM_SIZE:
        // After the base resizes the window, the frame is repainted at the new size.
        if (Visible(CtrlHandle)) SendMessageA(CtrlHandle, WM_NCPAINT, 0, 0);
        break;
    // Text and list changes can change the scroll range, so the bars are re-synced even while
    // Busy.
    case EM_REPLACESEL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_SETCURSEL:
    case LB_SETTOPINDEX:
        UpdateScrolls(this, true);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case CN_KEYDOWN_MSG:
    case CN_KEYUP_MSG:
        if (!Busy) UpdateScrolls(this, true);
        break;
    case WM_MOUSEMOVE:
        // Moving the mouse over an enabled control makes it the default manager's active control,
        // unless it already is.
        if (TsSkinManager* manager = DefaultManager();
            manager && IsWindowEnabled(CtrlHandle) && manager->ActiveControl() != CtrlHandle)
            manager->SetActiveControl(CtrlHandle);
        // Bars are re-synced on mouse moves only while some window holds the capture and no update
        // is running.
        if (!SkinData->Updating && GetCapture()) UpdateScrolls(this, true);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The frame of a border image with states shows the focus. The flag follows the
        // message (once the focus has gone the control no longer counts as focused).
        if (auto* w = dynamic_cast<TWinControl*>(OwnerControl());
            w && BorderHasStates(SkinData) && w->HandleAllocated() && w->Showing()) {
            SkinData->Focused = m.Msg == WM_SETFOCUS;
            SkinData->BGChanged = true;
            SendMessageA(w->Handle(), WM_NCPAINT, 0, 0);
        }
        break;
    case CM_MOUSEENTER_MSG:
    case CM_MOUSELEAVE_MSG: {
        const bool enter = m.Msg == CM_MOUSEENTER_MSG;
        // The hover flag is kept only for borders with states. Only controls whose COC equals
        // AdapterItemKind get a glow.
        if (BorderHasStates(SkinData)) SkinData->MouseAbove = enter;
        if (enter && SkinData->COC == AdapterItemKind) UpdateGlow(SkinData, true, CtrlHandle);
        if (auto* w = dynamic_cast<TWinControl*>(OwnerControl())) {
            SkinData->BGChanged = true;
            if (w->HandleAllocated()) SendMessageA(w->Handle(), WM_NCPAINT, 0, 0);
        }
        // Leaving clears every glow in the glow list, not just this control's.
        if (!enter) ClearGlows();
        break;
    }
    case LB_GETTOPINDEX:
        // An empty TsAlphaListBox reports a top index of -1 instead of 0.
        if (TControl* owner = OwnerControl(); owner && owner->InheritsFrom("TsAlphaListBox") && m.Result == 0 &&
                                              SendMessageA(CtrlHandle, LB_GETCOUNT, 0, 0) == 0)
            m.Result = -1;
        break;
    default:
        break;
    }
}

// ---- TvxComboListWnd ----

bool TvxComboListWnd::SwitchesThemeOff(const std::string& section, bool repaint) const
{
    // A combo list switches the theme off only when repaint is asked for and the section is not
    // the dialog section.
    return repaint && TvxEditWnd::SwitchesThemeOff(section, repaint);
}

void TvxComboListWnd::Start(const std::string& section, bool repaint)
{
    TvxEditWnd::Start(section, repaint);
    ListTracking = false;
    GetWindowRect(CtrlHandle, &WndRect);
}

TvxComboListWnd* TvxComboListWnd::CreateEx(HWND handle, bool simpleStyle, bool repaint, const std::string& section,
                                           TsSkinManager* manager, TsCommonData* skinData)
{
    // A null handle, or one that is not a window, gives nullptr with nothing allocated.
    if (!handle || !IsWindow(handle)) return nullptr;
    auto* a = new TvxComboListWnd(handle, skinData, manager);
    a->SimpleStyle = simpleStyle;
    a->Start(section, repaint);
    // A dropped-down list is resized one pixel wider, while WndSize keeps the old size. For
    // example, 100x200 becomes 101x200 while WndSize stays 100x200.
    if (!simpleStyle) {
        RECT r{};
        GetWindowRect(handle, &r);
        a->WndSize = SIZE{r.right - r.left, r.bottom - r.top};
        SetWindowPos(handle, nullptr, 0, 0, a->WndSize.cx + 1, a->WndSize.cy, FrameResizeFlags);
    }
    return a;
}

// The capture is kept after a bar press only by a list that is not simple style and has no owner
// control.
bool TvxComboListWnd::KeepsCaptureAfterBar() const { return !SimpleStyle && !OwnerControl(); }

void TvxComboListWnd::PrepareCache()
{
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    // A simple-style list rebuilds its cache through the cmdRefreshCache path of TvxEditWnd; other
    // lists get a flat framed rectangle.
    if (SimpleStyle) {
        SendMessageA(CtrlHandle, SM_VELOCONCMD, MAKEWPARAM(0, cmdRefreshCache), 0);
        return;
    }
    SkinData->UpdateIndexes();
    SetNeedsRepaint();
    SkinData->InitCacheBmp();
    TBitmap* cache = SkinData->FCacheBmp.get();
    // A 24-bit cache of the window size is filled with EditColor and outlined with a one-pixel
    // FramePenColor pen. The old objects are selected back before the new ones are deleted.
    cache->SetPixelFormat(pf24bit);
    cache->SetSize(WndSize.cx, WndSize.cy);
    const HDC dc = cache->Canvas().Handle();
    const HBRUSH brush = CreateSolidBrush(ColorToRGB(EditColor));
    const HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(FramePenColor));
    const HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Rectangle(dc, 0, 0, WndSize.cx, WndSize.cy);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    // The cache now matches the window, so BGChanged is cleared.
    SkinData->BGChanged = false;
}

void TvxComboListWnd::PaintParentAround()
{
    const HWND parent = GetParent(CtrlHandle);
    // Nothing is painted on a missing or hidden parent.
    if (!parent || !IsWindowVisible(parent)) return;
    TsCacheInfo bg;
    GetParentCacheInfoByHandle(CtrlHandle, bg);
    const bool fromBitmap = bg.Ready && bg.Bmp && !bg.Bmp->Empty();
    // Without a ready bitmap, a clFuchsia fill colour paints nothing; any other colour fills the
    // area.
    if (!fromBitmap && bg.FillColor == clFuchsia) return;
    RECT client{};
    GetClientRect(parent, &client);
    const HDC dc = GetDC(parent);
    // Only what no child window covers: the rest of the combo box around its edit and list.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        RECT r{};
        GetWindowRect(child, &r);
        // The RECT is treated as two POINTs and mapped from screen to the parent's client
        // coordinates.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    // The bitmap is copied starting at its offset bg.X, bg.Y.
    if (fromBitmap) BitBlt(dc, 0, 0, client.right, client.bottom, bg.Bmp->Canvas().Handle(), bg.X, bg.Y, SRCCOPY);
    else FillDC(dc, TRect{0, 0, client.right, client.bottom}, bg.FillColor);
    ReleaseDC(parent, dc);
}

void TvxComboListWnd::WndProc(TMessage& m)
{
    // An inactive manager also hands every message to TvxEditWnd unchanged.
    if (Destroyed || !SkinnedLink(this) || !ManagerActive()) {
        TvxEditWnd::WndProc(m);
        return;
    }
    switch (m.Msg) {
    case WM_ERASEBKGND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        // These go straight to the original procedure, skipping all skin handling, the base
        // adapters' included.
        CallPrevWndProc(m);
        return;
    case WM_NCCALCSIZE:
        CalcSize(m);
        return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
        // An open list holds the capture, so the code the message came with says nothing.
        const int hit = HitTest(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
        // A negative hit code is stored as 0, and only hits on a bar reach HandleMouse.
        m.WParam = hit < 0 ? 0 : static_cast<WPARAM>(hit);
        m.Result = 0;
        if (hit == HTHSCROLL || hit == HTVSCROLL) HandleMouse(m);
        return;
    }
    case WM_LBUTTONUP: {
        POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        ClientToScreen(CtrlHandle, &p);
        // A press on a bar ends wherever the button comes up (a thumb is mostly let go off the bar).
        if (HitTest(p) > HTCLIENT || ScrollBarPressed()) {
            // When HandleMouse declines the release, the original procedure gets it. Only a
            // simple-style list releases the capture here.
            if (!HandleMouse(m)) CallPrevWndProc(m);
            if (SimpleStyle) ReleaseCapture();
        } else {
            CallPrevWndProc(m);
            // A release outside the bars always ends the capture.
            ReleaseCapture();
        }
        return;
    }
    case WM_NCPAINT:
        // While Busy, the message goes on to the TvxEditWnd handling.
        if (Busy) break;
        // The cache is rebuilt on every non-client paint here, whatever BGChanged says.
        PrepareCache();
        if (!DlgMode) DrawFrameWithParentBackground(SkinData, CtrlHandle, BorderLeft);
        PaintFrame(nullptr);
        // A simple-style combo also paints the parent's background that no child window covers.
        if (SimpleStyle) PaintParentAround();
        m.Result = 0;
        return;
    case WM_PRINT:
    case WM_PRINTCLIENT:
        // Without a DC, or while hidden, print messages take the TvxEditWnd path.
        if (!m.WParam || !Visible(CtrlHandle)) break;
        PrepareCache();
        CallPrevWndProc(m);
        // Frame and bars are drawn over the original print only for WM_PRINT of a list with at
        // least one item. The frame copy is skipped while a bar is pressed or the list is
        // tracking.
        if (m.Msg == WM_PRINT && SendMessageA(CtrlHandle, LB_GETCOUNT, 0, 0) >= 1) {
            const HDC dc = reinterpret_cast<HDC>(m.WParam);
            TBitmap* cache = SkinData->FCacheBmp.get();
            if (!ScrollBarPressed() && !ListTracking && cache && !cache->Empty() && BorderLeft > 0)
                CopyFrameFromDC(dc, 0, 0, BorderLeft, 0, 0, cache->Canvas().Handle(), WndSize.cy, WndSize.cx);
            PaintScrollBars(this, CtrlHandle, dc, -1);
        }
        return;
    case ListStartTracking:
        // Between these two messages the list follows the mouse itself, and its end marks the
        // background as changed.
        ListTracking = true;
        break;
    case ListEndTracking:
        ListTracking = false;
        SkinData->BGChanged = true;
        break;
    default:
        break;
    }
    TvxEditWnd::WndProc(m);
    // After the window moves or resizes, the bars are re-synced.
    if (!Destroyed && m.Msg == WM_WINDOWPOSCHANGED) UpdateScrolls(this, true);
}

// Only a link the adapter made is freed (the base destructor does that through OwnSkinData):
// a link the caller passed stays with the caller.
TvxComboListWnd::~TvxComboListWnd() { Shutdown(); }

// ---- the list box's bars ----

void RefreshEditScrolls(TsCommonData* skinData, TvxEditWnd*& adapter)
{
    // A null link leaves the adapter as it is.
    if (!skinData) return;
    if (skinData->Skinned()) {
        // A destroyed adapter is deleted. A new one is made only when the link is skinned and its
        // owner has a window handle.
        if (adapter && adapter->Destroyed) {
            delete adapter;
            adapter = nullptr;
        }
        auto* owner = dynamic_cast<TWinControl*>(skinData->FOwnerControl);
        if (!adapter && owner && owner->HandleAllocated())
            adapter = CreateAdapter<TvxEditWnd>(owner->Handle(), skinData, skinData->GetSkinManager(),
                                                skinData->SkinSection(), true);
    } else {
        // An unskinned link frees any adapter; deleting a null pointer does nothing.
        delete adapter;
        adapter = nullptr;
    }
}
