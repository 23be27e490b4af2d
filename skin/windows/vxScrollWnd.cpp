/*
 * Replaces a window's non-client scroll bars with skinned ones drawn into its window DC.
 * TvxScrollWnd hooks the window. WM_NCCALCSIZE lets the old procedure size the client with the
 * scroll styles hidden, then reserves room for the bars itself, and WM_NCHITTEST reports the bar
 * rectangles. Non-client mouse messages drive a press kept in the file-wide track record, which
 * holds one pressed bar and one hot bar for the whole program: capture is taken, arrows and track
 * repeat on timers of 300 then 55 ms, and a thumb drag sends thumb-track steps, all through
 * SendScrollMessage. A 20 ms timer follows the hot part. PaintScrollBar composes each bar in a
 * bitmap over the background under the window. Busy marks a scroll message in progress and
 * Tracking a thumb drag, and both hold back repainting.
 */
#include "skin/windows/vxScrollWnd.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "gui/Forms.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMaskData.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sHooks.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxSBUtils.h"

namespace {

// The one pressed bar and the one hot bar of the whole program.
struct TTracking {
    // Set by TakeCapture and cleared by CancelPress or a release; only the window named here may
    // end the press.
    HWND PressedWnd = nullptr; // the window whose bar is pressed (it holds the mouse capture)
    // PressedBar is a bar kind or -1. HitPart is the part first pressed. PressedPart is the part
    // drawn pressed, which is spNone while the pointer is off it.
    int PressedBar = -1, HitPart = spNone, PressedPart = spNone;
    // WM_HSCROLL or WM_VSCROLL for the pressed bar.
    UINT ScrollMsg = 0;
    // The id of the running repeat timer (first or repeat), 0 when none runs.
    UINT_PTR Timer = 0;
    // The thumb's size and start at the press, the pointer's distance into the thumb, and the last
    // position sent while dragging.
    int ThumbSize = 0, ThumbPos = 0, ThumbOffset = 0, LastTrackPos = 0;
    // The bar's screen rectangle at the start of a thumb drag; the drag measures against it.
    RECT TrackRect{};
    HWND HotWnd = nullptr;
    // LastHotPart keeps the part painted last, so hot tracking repaints only on a change.
    int HotBar = -1, HotPart = spNone, LastHotPart = spNone;
    UINT_PTR HotTimer = 0;
    HWND HotTimerWnd = nullptr; // the window the hot-tracking timer runs on
    // The screen rectangle of the hot bar, taken when the pointer entered it.
    RECT HotRect{};
} track;

// WM_SYSCOMMAND with this code is swallowed while the bars are skinned.
constexpr UINT SC_DRAGMOVE_BAR = 0xF077;
constexpr UINT CM_UIACTIVATE_MSG = 0xB029;
constexpr UINT CM_FOCUSCHANGED_MSG = 0xB007;
constexpr UINT CM_INVALIDATE_MSG = 0xB043;

bool Horizontal(int kind) { return kind == SB_HORZ; }

// The coordinate along the bar of a screen point, and the bar's ends.
int Along(int kind, POINT p) { return Horizontal(kind) ? p.x : p.y; }
// The bar's ends along its axis, in the rectangle's coordinates.
int BarStart(int kind, const RECT& r) { return Horizontal(kind) ? r.left : r.top; }
int BarEnd(int kind, const RECT& r) { return Horizontal(kind) ? r.right : r.bottom; }

TThumb ThumbOfBar(const TvxScrollBar* bar, const RECT& r)
{
    // Uses the arrow length without the skin's override, the same one PartAt and the drag use.
    return ThumbOf(bar->Numbers(), BarStart(bar->Kind, r), BarEnd(bar->Kind, r), GetScrollMetric(bar, false, false),
                   bar->MinThumbSize);
}

int PartAt(const TvxScrollBar* bar, const RECT& r, POINT screen)
{
    const int across = Horizontal(bar->Kind) ? screen.y : screen.x;
    const int lo = Horizontal(bar->Kind) ? r.top : r.left, hi = Horizontal(bar->Kind) ? r.bottom : r.right;
    // A point outside the bar's thickness hits no part.
    if (across < lo || across >= hi) return spNone;
    return ScrollPartAt(Along(bar->Kind, screen), BarStart(bar->Kind, r), BarEnd(bar->Kind, r),
                        GetScrollMetric(bar, false, false), ThumbOfBar(bar, r));
}

// Example: a window at screen (100,200) turns the screen rectangle (110,300)-(130,317) into
// (10,100)-(30,117).
RECT ToWindow(HWND wnd, RECT r)
{
    RECT w{};
    GetWindowRect(wnd, &w);
    OffsetRect(&r, -w.left, -w.top);
    return r;
}

TsSkinManager* ManagerOf(const TvxScrollWnd* a) { return a ? a->Manager() : nullptr; }

// One section part (arrow, track or thumb) into r of the bar bitmap: its background and border
// image for the state, then one frame of its glyph image centred.
void PaintPart(TBitmap* barBmp, const TRect& r, const TsCommonIndexes::TPart& part, int state, TsSkinManager* manager,
               const TsCacheInfo& cache)
{
    // Skipped for a part the skin lacks or for an empty rectangle.
    if (part.SkinIndex < 0 || (r.Right - r.Left) <= 0 || (r.Bottom - r.Top) <= 0) return;
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize((r.Right - r.Left), (r.Bottom - r.Top));
    // The bar's pixels under r are copied first, so the section paints over what is already there.
    BitBlt(bmp.Canvas().Handle(), 0, 0, (r.Right - r.Left), (r.Bottom - r.Top), barBmp->Canvas().Handle(), r.Left,
           r.Top, SRCCOPY);
    PaintSectionBorderBackground(&bmp, r, part.SkinIndex, part.BorderIndex, manager, state, cache);
    // Out-of-range glyph indexes draw no glyph.
    if (part.GlyphIndex >= 0 && part.GlyphIndex < static_cast<int>(manager->MaskData.size())) {
        const TsMaskData& glyph = manager->MaskData[static_cast<size_t>(part.GlyphIndex)];
        // Example: a 17-wide part with a 9-wide glyph frame puts the glyph at x 4.
        const TPoint at{((r.Right - r.Left) - MaskFrameWidth(glyph)) / 2,
                        ((r.Bottom - r.Top) - MaskFrameHeight(glyph)) / 2};
        DrawMaskGlyph(&bmp, at, state, manager, part.GlyphIndex);
    }
    BitBlt(barBmp->Canvas().Handle(), r.Left, r.Top, (r.Right - r.Left), (r.Bottom - r.Top), bmp.Canvas().Handle(), 0,
           0, SRCCOPY);
}

void StopTimer(HWND wnd, UINT_PTR& timer)
{
    // KillTimer runs only for a live id, and the id is zeroed either way.
    if (timer) KillTimer(wnd, timer);
    timer = 0;
}

// The hot-tracking timer stopped on the window it runs on; the hot bar forgotten.
void StopHotTracking()
{
    // The timer belongs to the window it was set on, which may not be the current one.
    if (track.HotTimer && track.HotTimerWnd) KillTimer(track.HotTimerWnd, track.HotTimer);
    track.HotTimer = 0;
    track.HotTimerWnd = nullptr;
    track.HotBar = track.HotPart = track.LastHotPart = -1;
}

// A window that goes takes the hot-tracking timer and the hot window with it.
void ForgetHotWindow(HWND wnd)
{
    if (track.HotTimerWnd == wnd) StopHotTracking();
    if (track.HotWnd == wnd) track.HotWnd = nullptr;
}

// Where the background under the window is, as a cache record in the window's coordinates:
// the parent's answer moved by the window's place in its parent; for a form's own bars the
// form's image, whose client area starts after the frame and the title.
TsCacheInfo BackgroundUnder(const TvxScrollWnd* a, HWND wnd)
{
    TsCacheInfo info;
    // A form's own bars take the form's background, shifted by the client offset, whose low and
    // high words are read as signed 16-bit values. Example: low 8 and high 31 move the record by
    // (-8,-31).
    if (a->SkinData && dynamic_cast<TsFormProviderState*>(a->SkinData->FOwnerObject)) {
        TsBackgroundInfo bg;
        GetParentBackgroundByHandle(bg, wnd, false);
        info = BackgroundToCacheInfo(bg);
        const auto offset = static_cast<DWORD>(SendSkinCommand(wnd, cmdClientOffsetQuery, 0));
        info.X -= static_cast<int16_t>(LOWORD(offset));
        info.Y -= static_cast<int16_t>(HIWORD(offset));
        return info;
    }
    GetParentCacheInfoByHandle(wnd, info);
    RECT w{};
    GetWindowRect(wnd, &w);
    POINT pos{w.left, w.top};
    // The parent's cache is moved by the window's corner in the parent's client coordinates.
    // Without a parent, or when the mapping fails, it stays unmoved.
    if (const HWND parent = GetParent(wnd); parent && ScreenToClient(parent, &pos)) {
        info.X += pos.x;
        info.Y += pos.y;
    }
    return info;
}

// clFuchsia counts as no colour and becomes the button face.
TColor BackgroundColor(const TsCacheInfo& cache) { return cache.FillColor == clFuchsia ? clBtnFace : cache.FillColor; }

// r (window coordinates) of dc filled with what lies under it: the background's bitmap part,
// else its colour.
void FillFromBackground(HDC dc, const RECT& r, const TsCacheInfo& cache)
{
    // The colour is filled first, then the part of the bitmap that exists is copied over it.
    // Example: a bitmap 200 wide with x 180 and r 40 wide copies 20 columns and leaves 20 in
    // colour.
    if (cache.Ready && cache.Bmp && !cache.Bmp->Empty()) {
        FillDC(dc, TRect{r.left, r.top, r.right, r.bottom}, BackgroundColor(cache));
        const int x = cache.X + r.left, y = cache.Y + r.top;
        const int w = std::min<int>(r.right - r.left, cache.Bmp->Width() - x),
                  h = std::min<int>(r.bottom - r.top, cache.Bmp->Height() - y);
        // A negative source corner skips the copy and leaves only the colour.
        if (x >= 0 && y >= 0 && w > 0 && h > 0)
            BitBlt(dc, r.left, r.top, w, h, cache.Bmp->Canvas().Handle(), x, y, SRCCOPY);
        return;
    }
    FillDC(dc, TRect{r.left, r.top, r.right, r.bottom}, BackgroundColor(cache));
}

} // namespace

int LastTrackPosition() { return track.LastTrackPos; }

// True while any window in the program has a bar pressed.
bool ScrollBarPressed() { return track.PressedBar >= 0; }

void TvxScrollBar::ReadInfo(HWND wnd)
{
    ScrollInfo.cbSize = sizeof(SCROLLINFO);
    ScrollInfo.fMask = SIF_ALL;
    // On failure the range, page and positions are all 0, so the bar reads as empty.
    if (!GetScrollInfo(wnd, Kind, &ScrollInfo)) {
        ScrollInfo.nMin = ScrollInfo.nMax = ScrollInfo.nPos = ScrollInfo.nTrackPos = 0;
        ScrollInfo.nPage = 0;
    }
}

TScrollNumbers TvxScrollBar::Numbers() const
{
    // nPage is unsigned; values past INT_MAX are capped so they fit an int.
    return TScrollNumbers{ScrollInfo.nMin, ScrollInfo.nMax,
                          static_cast<int>(std::min<UINT>(ScrollInfo.nPage, static_cast<UINT>(INT_MAX))),
                          ScrollInfo.nPos};
}

// ---- the adapter ----

void TvxScrollWnd::Attach(bool repaint)
{
    // Both bars are created anew, each told its owner and kind, and each starts visible or not
    // from the window's scroll styles.
    Busy = false;
    HorzBar = std::make_unique<TvxScrollBar>();
    VertBar = std::make_unique<TvxScrollBar>();
    const LONG_PTR style = GetWindowLongPtrA(CtrlHandle, GWL_STYLE);
    for (int kind : {SB_HORZ, SB_VERT}) {
        TvxScrollBar* bar = Bar(kind);
        bar->Owner = this;
        bar->Kind = kind;
        bar->ReadInfo(CtrlHandle);
        bar->Flags = (style & (kind == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) ? sbStyleAsks : 0;
    }
    LeftScrollBar = (GetWindowLongPtrA(CtrlHandle, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    InCalcSize = false;
    Hook();
    // Both bars get a least thumb size of 10, set through the lookup by window handle.
    SetMinThumbSize(CtrlHandle, SB_BOTH, 10);
    if (repaint) RefreshFrame(CtrlHandle, true);
}

TvxScrollWnd::~TvxScrollWnd()
{
    // The press is cancelled first, so the global record never names a window whose adapter is
    // gone.
    CancelPress();
    Shutdown();
    ForgetHotWindow(CtrlHandle);
}

void TvxScrollWnd::CalcSize(TMessage& m)
{
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam);
    const RECT before = params->rgrc[0];
    const LONG_PTR style = GetWindowLongPtrA(CtrlHandle, GWL_STYLE);
    if (style & (WS_HSCROLL | WS_VSCROLL)) {
        InCalcSize = true;
        // The scroll styles are hidden while the old procedure computes the client, so it reserves
        // no room for the system bars. InCalcSize makes the style-change messages this causes get
        // swallowed.
        SetWindowLongPtrA(CtrlHandle, GWL_STYLE, style & ~(WS_HSCROLL | WS_VSCROLL));
        CallPrevWndProc(m);
        SetWindowLongPtrA(CtrlHandle, GWL_STYLE, style);
        InCalcSize = false;
    } else {
        CallPrevWndProc(m);
    }
    RECT& client = params->rgrc[0];
    // The border widths are how far the old procedure moved each client edge in.
    BorderLeft = client.left - before.left;
    BorderTop = client.top - before.top;
    BorderRight = before.right - client.right;
    BorderBottom = before.bottom - client.bottom;
    HorzBar->Flags = (style & WS_HSCROLL) ? sbStyleAsks : 0;
    const int h = GetScrollMetric(HorzBar.get(), true, false);
    // A bar is shown only if its style asks for it and it fits. Example: a client 50 high with a
    // 17-pixel bar keeps 33 rows.
    HorzBar->Visible = (HorzBar->Flags & sbStyleAsks) && h <= client.bottom - client.top;
    if (HorzBar->Visible) client.bottom -= h;
    VertBar->Flags = (style & WS_VSCROLL) ? sbStyleAsks : 0;
    const int v = GetScrollMetric(VertBar.get(), true, false);
    // The vertical bar is checked against the width left after the horizontal one.
    VertBar->Visible = (VertBar->Flags & sbStyleAsks) && v <= client.right - client.left;
    if (VertBar->Visible) {
        if (LeftScrollBar) client.left += v;
        else client.right -= v;
    }
}

int TvxScrollWnd::HitTest(POINT p)
{
    RECT r;
    for (int kind : {SB_HORZ, SB_VERT}) {
        TvxScrollBar* bar = Bar(kind);
        if (!bar->Visible) continue;
        GetScrollRect(this, kind, CtrlHandle, r);
        // A disabled bar answers 0, so clicks on it do nothing.
        if (PtInRect(&r, p)) return ScrollBarEnabled(bar, CtrlHandle) ? (kind == SB_HORZ ? HTHSCROLL : HTVSCROLL) : 0;
    }
    if (HorzBar->Visible && VertBar->Visible) {
        RECT h, v;
        GetHScrollRect(this, CtrlHandle, h);
        GetVScrollRect(this, CtrlHandle, v);
        const RECT corner{v.left, h.top, v.right, h.bottom};
        // The corner square between the bars acts as a size grip only when it lies on the top
        // window's client corner (left corner with a left bar).
        if (PtInRect(&corner, p)) {
            const HWND top = GetTopParentWindow(CtrlHandle);
            RECT c{};
            GetClientRect(top, &c);
            POINT edge{LeftScrollBar ? c.left : c.right, c.bottom};
            ClientToScreen(top, &edge);
            if (edge.y == corner.bottom && edge.x == (LeftScrollBar ? corner.left : corner.right)) return HTBOTTOMRIGHT;
        }
    }
    // -1 lets the old procedure answer the hit test.
    return -1;
}

void TvxScrollWnd::WndProc(TMessage& m)
{
    if (Destroyed) {
        CallPrevWndProc(m);
        return;
    }
    switch (m.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY: {
        // The press and hot record are dropped before the old procedure runs, so no timer or
        // capture outlives the window.
        CancelPress();
        ForgetHotWindow(CtrlHandle);
        CallPrevWndProc(m);
        TvxScrollWnd* self = this;
        // The adapter is taken off only while it still holds a previous procedure: by
        // RemoveAdapter for a control, or by DetachAdapter otherwise.
        if (OldWndProc || OldProc) {
            if (OwnerControl()) RemoveAdapter(CtrlHandle, false, false, self);
            else {
                TvxMainWnd* base = self;
                DetachAdapter(CtrlHandle, false, false, base);
            }
        }
        return;
    }
    case WM_UPDATEUISTATE:
        return;
    default:
        break;
    }
    // The bars are skinned while the link's section is in the skin, as the frame is: without it
    // every message goes on to the window, which keeps its own bars.
    const bool skinned = SkinData && SkinData->Skinned();
    if (!skinned) {
        // An unskinned window still refreshes its indexes when its own manager changes skin, so it
        // can become skinned again.
        if (m.Msg == SM_VELOCONCMD && HIWORD(m.WParam) == cmdSkinChanged && FromManager(m.LParam))
            SkinData->UpdateIndexes();
        CallPrevWndProc(m);
        return;
    }
    if (m.Msg == SM_VELOCONCMD) {
        HandleSkinCommandOfBars(m);
        return;
    }
    // Mouse handling comes first; it consumes only what concerns the bars.
    if (HandleMouse(m)) return;
    switch (m.Msg) {
    case WM_TIMER:
        HandleTimer(m);
        return;
    case WM_NCPAINT:
        // For a hidden window the old procedure handles the message alone.
        if (!IsWindowVisible(CtrlHandle)) break;
        CallPrevWndProc(m);
        // The bars are painted over the old frame, except during an update or while a scroll
        // message is being handled.
        if (!SkinData->GetUpdating() && !Busy) PaintScrollBars(this, CtrlHandle, nullptr, -1);
        return;
    case WM_NCHITTEST: {
        const int hit = HitTest(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
        if (hit < 0) break;
        m.Result = hit;
        return;
    }
    case WM_NCCALCSIZE:
        CalcSize(m);
        return;
    case WM_STYLECHANGED:
        // The style changes made by CalcSize itself are swallowed.
        if (InCalcSize) {
            m.Result = 0;
            return;
        }
        if (m.WParam == static_cast<WPARAM>(GWL_EXSTYLE))
            LeftScrollBar = (reinterpret_cast<const STYLESTRUCT*>(m.LParam)->styleNew & WS_EX_LEFTSCROLLBAR) != 0;
        break;
    case WM_SYSCOMMAND:
        if (m.WParam == SC_DRAGMOVE_BAR) return;
        break;
    case CM_UIACTIVATE_MSG:
        CallPrevWndProc(m);
        // After the old procedure answers 0, the window is resized to the stored size so the frame
        // is recalculated.
        if (m.Result == 0 && WndSize.cx > 0 && WndSize.cy > 0)
            SetWindowPos(CtrlHandle, nullptr, 0, 0, WndSize.cx, WndSize.cy, FrameResizeFlags);
        return;
    default:
        break;
    }
    CallPrevWndProc(m);
    // After a wheel turn, or CM_INVALIDATE_MSG outside a scroll step, the bars are re-read and
    // painted. A focus change always repaints them.
    if (m.Msg == WM_MOUSEWHEEL || m.Msg == CM_INVALIDATE_MSG) {
        if (!Busy) UpdateScrolls(this, true);
    } else if (m.Msg == CM_FOCUSCHANGED_MSG) {
        UpdateScrolls(this, true);
    }
}

void TvxScrollWnd::HandleSkinCommandOfBars(TMessage& m)
{
    if (!AcceptSkinCommand(m)) {
        m.Result = 0;
        return;
    }
    // Commands from another manager fall through to the old procedure without touching the skin
    // state.
    const bool ownManager = FromManager(m.LParam);
    switch (HIWORD(m.WParam)) {
    case cmdSkinChanged:
        if (ownManager) TakeNewSkin(m);
        break;
    case cmdRemoveSkin:
        if (ownManager) BeforeRemove();
        break;
    case cmdRefresh:
        if (ownManager) {
            SkinData->UpdateIndexes();
            SkinData->BGChanged = true;
        }
        break;
    case cmdUpdateEnded:
        // Updating is cleared only when no other update is pending. Then the window, its children
        // and frame are redrawn.
        if (SkinData->Updating) {
            SkinData->Updating = SkinData->GetUpdating();
            if (!SkinData->Updating)
                RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        }
        break;
    case cmdSetBGChanged:
        // A low word of 1 marks the window as updating, and any other value clears it.
        SkinData->Updating = LOWORD(m.WParam) == 1;
        break;
    case cmdGetBGInfo: {
        CallPrevWndProc(m);
        auto* info = reinterpret_cast<TsBackgroundInfo*>(m.LParam);
        // The old procedure answers first, and the link fills the record only when that answer
        // left the type unknown.
        if (info->BgType == btUnknown) GetBGInfo(SkinData, *info, 0, CtrlHandle);
        return;
    }
    default:
        if (AnswerQuery(m)) return;
        break;
    }
    CallPrevWndProc(m);
}

bool TvxScrollWnd::HandleMouse(TMessage& m)
{
    switch (m.Msg) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
        // Only presses on the bars are taken; other clicks go on to the window.
        if (m.WParam != HTHSCROLL && m.WParam != HTVSCROLL) return false;
        const int kind = m.WParam == HTHSCROLL ? SB_HORZ : SB_VERT;
        TvxScrollBar* bar = Bar(kind);
        const POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        RECT r;
        GetScrollRect(this, kind, CtrlHandle, r);
        bar->ReadInfo(CtrlHandle);
        // The press goes into the global record: this window becomes the hot window, along with
        // the scroll message, the bar and the part hit.
        track.HotWnd = CtrlHandle;
        track.ScrollMsg = kind == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
        track.PressedBar = kind;
        track.HitPart = PartAt(bar, r, p);
        m.Result = 0;
        // A press on an arrow that is switched off is swallowed without scrolling.
        if ((track.HitPart == spFirstArrow && (bar->Flags & sbFirstArrowOff)) ||
            (track.HitPart == spSecondArrow && (bar->Flags & sbSecondArrowOff))) {
            track.HitPart = spNone;
            return true;
        }
        const bool enabled = ScrollBarEnabled(bar, CtrlHandle);
        if (track.HitPart >= spFirstArrow && track.HitPart <= spTrackAfter) {
            if (enabled) {
                track.PressedPart = track.HitPart;
                PaintScrollBar(bar, CtrlHandle, nullptr, -1, track.PressedPart, ToWindow(CtrlHandle, r));
                // The capture is taken before the first step: what the window does on it (a
                // dialog, another window taking the capture) ends the press, which then stays
                // ended.
                TakeCapture();
                Busy = true;
                // The first step is sent at once. Busy holds back repaints while the window
                // handles it.
                SendScrollMessage(CtrlHandle, track.ScrollMsg, track.HitPart, 0);
                Busy = false;
                // A press ended during that step starts no timer; otherwise the first repeat comes
                // after 300 ms.
                if (!PressEndedMeanwhile(kind)) {
                    track.PressedPart = track.HitPart;
                    track.Timer = SetTimer(CtrlHandle, FirstRepeatTimer, 300, nullptr) ? FirstRepeatTimer : 0;
                }
                return true;
            }
        } else if (track.HitPart == spThumb) {
            if (enabled) {
                const TThumb t = ThumbOfBar(bar, r);
                track.ThumbSize = t.Size;
                track.ThumbPos = t.Start;
                track.TrackRect = r;
                // PaintScrollBar refuses to paint while Tracking is set, so the flag is cleared
                // around the single pressed paint.
                Tracking = true;
                bar->ScrollInfo.nTrackPos = bar->ScrollInfo.nPos;
                // Example: a pointer at 130 on a thumb starting at 120 gives an offset of 10,
                // which keeps the grab point under the pointer.
                track.ThumbOffset = Along(kind, p) - t.Start;
                track.LastTrackPos = bar->ScrollInfo.nPos;
                track.PressedPart = spThumb;
                Tracking = false; // painted pressed once, then the drag paints the bar itself
                PaintScrollBar(bar, CtrlHandle, nullptr, -1, spThumb, ToWindow(CtrlHandle, r));
                Tracking = true;
            }
        } else {
            // A point on no part ends the press record, and the message goes on.
            track.HitPart = spNone;
            track.PressedBar = -1;
            return false;
        }
        // Capture is taken here for a thumb press; arrow and track presses took it before their
        // first step.
        if (track.HitPart != spNone) TakeCapture();
        return true;
    }
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        if (m.WParam != HTHSCROLL && m.WParam != HTVSCROLL) return false;
        // Right and middle clicks on the bars are swallowed.
        m.Result = 0;
        return true;
    case WM_MOUSEMOVE: {
        // Moves matter only during a press of a part.
        if (track.PressedBar < 0 || track.HitPart == spNone) return false;
        POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        ClientToScreen(CtrlHandle, &p);
        TvxScrollBar* bar = Bar(track.PressedBar);
        RECT r;
        GetScrollRect(this, track.PressedBar, CtrlHandle, r);
        if (Tracking) {
            const int arrow = GetScrollMetric(bar, false, false);
            // The thumb's start may range between the arrows. Example: a bar from 0 to 200 with
            // 17-pixel arrows and a 30-pixel thumb gives lo 17 and hi 153.
            const int lo =
                BarStart(bar->Kind, track.TrackRect) +
                FittedArrow(BarEnd(bar->Kind, track.TrackRect) - BarStart(bar->Kind, track.TrackRect), arrow);
            const int hi =
                BarEnd(bar->Kind, track.TrackRect) -
                FittedArrow(BarEnd(bar->Kind, track.TrackRect) - BarStart(bar->Kind, track.TrackRect), arrow) -
                track.ThumbSize;
            // Continuing the example: pointer 100 with offset 10 gives start 90, clamped into
            // [17,153]. The max keeps the range valid when hi is below lo.
            const int start = std::clamp(Along(bar->Kind, p) - track.ThumbOffset, lo, std::max(lo, hi));
            Tracking = false;
            PaintScrollBar(bar, CtrlHandle, nullptr, start - BarStart(bar->Kind, track.TrackRect), spThumb,
                           ToWindow(CtrlHandle, r));
            Tracking = true;
            // The position comes from the thumb's start along the track. In the example the start
            // is 73 into a track of 166 with a thumb of 30, added to nMin.
            const int pos = bar->ScrollInfo.nMin +
                            DraggedPosition(bar->Numbers(), start - lo, hi + track.ThumbSize - lo, track.ThumbSize);
            // A step is sent only when the position changes, so a move that stays on the same
            // value sends nothing.
            if (pos != track.LastTrackPos) {
                bar->ScrollInfo.nTrackPos = pos;
                Busy = true;
                SendScrollMessage(CtrlHandle, track.ScrollMsg, SB_THUMBTRACK, pos);
                Busy = false;
                if (PressEndedMeanwhile(bar->Kind)) {
                    m.Result = 0;
                    return true;
                }
            }
            track.LastTrackPos = pos;
            m.Result = 0;
            return true;
        }
        // Arrow and track presses show as pressed only while the pointer stays on the part first
        // hit.
        if (track.HitPart > spTrackAfter && track.HitPart != spThumb) return false;
        const int under = PartAt(bar, r, p);
        const int pressed = under == track.HitPart ? track.HitPart : spNone;
        if (pressed != track.PressedPart) {
            track.PressedPart = pressed;
            PaintScrollBar(bar, CtrlHandle, nullptr, -1, pressed, ToWindow(CtrlHandle, r));
        }
        m.Result = 0;
        return true;
    }
    case WM_LBUTTONUP: {
        if (track.HitPart == spNone || track.PressedBar < 0) return false;
        // When the window keeps the capture after the bar, the capture stays and the release is
        // not passed on.
        const bool keep = KeepsCaptureAfterBar();
        track.PressedWnd = nullptr; // the capture given back here ends nothing more
        if (!keep) ReleaseCapture();
        // Only arrow and track presses run a repeat timer.
        if (track.HitPart <= spTrackAfter) StopTimer(CtrlHandle, track.Timer);
        Busy = true;
        // A drag ends with SB_THUMBPOSITION at the last position, then SB_ENDSCROLL carrying it.
        // Other presses send SB_ENDSCROLL with 0.
        const bool thumb = Tracking;
        if (Tracking) {
            SendScrollMessage(CtrlHandle, track.ScrollMsg, SB_THUMBPOSITION, track.LastTrackPos);
            Tracking = false;
        }
        SendScrollMessage(CtrlHandle, track.ScrollMsg, SB_ENDSCROLL, thumb ? track.LastTrackPos : 0);
        Busy = false;
        const int kind = track.PressedBar;
        track.PressedBar = -1;
        track.HitPart = track.PressedPart = spNone;
        track.ScrollMsg = 0;
        track.Timer = 0;
        TvxScrollBar* bar = Bar(kind);
        // The bar is re-read after the window has scrolled, then painted with no part pressed.
        bar->ReadInfo(CtrlHandle);
        RECT r;
        GetScrollRect(this, kind, CtrlHandle, r);
        PaintScrollBar(bar, CtrlHandle, nullptr, -1, spNone, ToWindow(CtrlHandle, r));
        // An image viewer of that class takes the release for its own selection: it gets none.
        const bool imageView = OwnerControl() && std::string(OwnerControl()->ClassName()) == "TImageEnView";
        if (!keep && !imageView) CallPrevWndProc(m);
        return true;
    }
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE: {
        // Another window took the capture (the window taking it again itself changes nothing),
        // or the press is cancelled: it ends, the window gets the message, and the bar is
        // painted after what the window did on it.
        if (track.PressedWnd != CtrlHandle) return false;
        if (m.Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(m.LParam) == CtrlHandle) return false;
        const int kind = track.PressedBar;
        CancelPress();
        CallPrevWndProc(m);
        // If the window still holds the capture after a cancel, it is released unless the window
        // keeps it.
        if (m.Msg == WM_CANCELMODE && GetCapture() == CtrlHandle && !KeepsCaptureAfterBar()) ReleaseCapture();
        RepaintBar(kind);
        return true;
    }
    case WM_NCMOUSEMOVE: {
        track.HotWnd = CtrlHandle;
        // A move off the bars gives -1 and changes nothing in the hot record.
        const int kind = m.WParam == HTHSCROLL ? SB_HORZ : m.WParam == HTVSCROLL ? SB_VERT : -1;
        // Only entering a different bar resets the hot part, retakes its rectangle and starts a 20
        // ms timer.
        if (kind >= 0 && track.HotBar != kind) {
            track.LastHotPart = track.HotPart = spNone;
            GetScrollRect(this, kind, CtrlHandle, track.HotRect);
            track.HotBar = kind;
            // One hot bar in the program: a timer still running on another window stops.
            if (track.HotTimerWnd && track.HotTimerWnd != CtrlHandle) KillTimer(track.HotTimerWnd, HotTrackTimer);
            track.HotTimer = SetTimer(CtrlHandle, HotTrackTimer, 20, nullptr) ? HotTrackTimer : 0;
            track.HotTimerWnd = track.HotTimer ? CtrlHandle : nullptr;
            PaintScrollBars(this, CtrlHandle, nullptr, -1);
        }
        // Returns false so the window still sees the move.
        return false;
    }
    default:
        return false;
    }
}

void TvxScrollWnd::TakeCapture()
{
    track.PressedWnd = CtrlHandle;
    // SetCapture is skipped when this window already has the capture, which avoids a
    // WM_CAPTURECHANGED to itself.
    if (GetCapture() != CtrlHandle) SetCapture(CtrlHandle);
}

void TvxScrollWnd::CancelPress()
{
    // Only the window that owns the press may clear it; other adapters leave the global record
    // alone.
    if (track.PressedWnd != CtrlHandle) return;
    track.PressedWnd = nullptr;
    StopTimer(CtrlHandle, track.Timer);
    track.PressedBar = -1;
    track.HitPart = track.PressedPart = spNone;
    track.ScrollMsg = 0;
    Tracking = false;
}

bool TvxScrollWnd::PressEndedMeanwhile(int kind)
{
    // The press is still this window's, so nothing ended.
    if (track.PressedWnd == CtrlHandle) return false;
    // Ended while the window handled the scroll message: painted now, as it could not be then.
    RepaintBar(kind);
    return true;
}

void TvxScrollWnd::RepaintBar(int kind)
{
    TvxScrollBar* bar = Bar(kind);
    // A window handling a scroll message or hidden is not painted; the caller repaints later.
    if (!bar || Busy || !IsWindowVisible(CtrlHandle)) return;
    bar->ReadInfo(CtrlHandle);
    RECT r;
    GetScrollRect(this, kind, CtrlHandle, r);
    PaintScrollBar(bar, CtrlHandle, nullptr, -1, spNone, ToWindow(CtrlHandle, r));
}

void TvxScrollWnd::HandleTimer(TMessage& m)
{
    switch (m.WParam) {
    case FirstRepeatTimer:
        // The first timer fires once and is replaced by a 55 ms repeat.
        KillTimer(CtrlHandle, FirstRepeatTimer);
        track.Timer = SetTimer(CtrlHandle, RepeatTimer, 55, nullptr) ? RepeatTimer : 0;
        break;
    case RepeatTimer: {
        // A repeat with no press left stops itself.
        if (track.PressedBar < 0) {
            StopTimer(CtrlHandle, track.Timer);
            break;
        }
        POINT p;
        GetCursorPos(&p);
        POINT c = p;
        ScreenToClient(CtrlHandle, &c);
        // A move at the cursor updates whether the pointer is still on the pressed part; negative
        // client coordinates are raised to 0. A step is sent only while that part shows as
        // pressed.
        TMessage move{WM_MOUSEMOVE, 0, MAKELPARAM(std::max<LONG>(0, c.x), std::max<LONG>(0, c.y)), 0};
        HandleMouse(move);
        if (track.PressedPart != spNone) {
            const int kind = track.PressedBar;
            Busy = true;
            SendScrollMessage(CtrlHandle, track.ScrollMsg, track.PressedPart, 0);
            Busy = false;
            PressEndedMeanwhile(kind);
        }
        break;
    }
    case HotTrackTimer: {
        if (track.HotTimerWnd != CtrlHandle) {
            // Left over from a hot bar that moved on to another window.
            KillTimer(CtrlHandle, HotTrackTimer);
            return;
        }
        // Hot tracking pauses during a thumb drag.
        if (Tracking) break;
        POINT p;
        GetCursorPos(&p);
        TvxScrollBar* bar = Bar(track.HotBar);
        // Inside the hot bar, a change of part repaints it, keeping any pressed part. Leaving the
        // bar stops the timer and repaints both bars plain.
        if (bar && PtInRect(&track.HotRect, p)) {
            track.HotPart = PartAt(bar, track.HotRect, p);
            if (track.HotPart != track.LastHotPart) {
                RECT r;
                GetScrollRect(this, track.HotBar, CtrlHandle, r);
                PaintScrollBar(bar, CtrlHandle, nullptr, -1,
                               track.PressedBar == track.HotBar ? track.PressedPart : spNone, ToWindow(CtrlHandle, r));
            }
            track.LastHotPart = track.HotPart;
        } else {
            StopHotTracking();
            PaintScrollBars(this, CtrlHandle, nullptr, -1);
        }
        break;
    }
    default:
        // A timer of the window's own (a window scrolling itself, a list or edit selecting while
        // the mouse is held outside it): passed on once; what it scrolled is shown on the bars
        // below.
        CallPrevWndProc(m);
        break;
    }
    // After any timer the bars are re-read and repainted, unless a scroll message or drag is in
    // progress.
    if (!Busy && !Tracking) UpdateScrolls(this, true);
}

// ---- the routines ----

int GetScrollMetric(const TvxScrollBar* bar, bool thickness, bool useSkin)
{
    // Unknown kinds measure 0.
    if (!bar || (bar->Kind != SB_HORZ && bar->Kind != SB_VERT)) return 0;
    if (thickness) {
        if (bar->BarWidth >= 0) return bar->BarWidth;
        // A negative BarWidth is a multiple of the system thickness. Example: -2 with a 17-pixel
        // system bar gives 34.
        return GetSystemMetrics(bar->Kind == SB_HORZ ? SM_CYHSCROLL : SM_CXVSCROLL) * -bar->BarWidth;
    }
    if (bar->ArrowLength >= 0) return bar->ArrowLength;
    // A negative ArrowLength is likewise a multiple of the default arrow length, or of the skin's
    // border image when asked.
    const int times = -bar->ArrowLength;
    TsSkinManager* manager = ManagerOf(bar->Owner);
    if (useSkin && manager) {
        const auto& buttons = manager->CommonIndexes.ScrollButtons;
        const auto& left = buttons[TsCommonIndexes::Left];
        const auto& top = buttons[TsCommonIndexes::Top];
        const bool asks = left.SkinIndex >= 0 &&
                          manager->GeneralData[static_cast<size_t>(left.SkinIndex)].ReservedBoolean &&
                          left.BorderIndex >= 0;
        // The horizontal arrow uses the left button's border frame width, raised to at least the
        // default, and only when that section's reserved flag is set.
        if (asks && bar->Kind == SB_HORZ)
            return std::max(DefaultArrowLength,
                            MaskFrameWidth(manager->MaskData[static_cast<size_t>(left.BorderIndex)])) *
                   times;
        // The vertical arrow uses the top button's border frame height, under the same flag from
        // the left button.
        if (asks && top.BorderIndex >= 0)
            return std::max(DefaultArrowLength,
                            MaskFrameHeight(manager->MaskData[static_cast<size_t>(top.BorderIndex)])) *
                   times;
    }
    return DefaultArrowLength * times;
}

void GetHScrollRect(const TvxScrollWnd* a, HWND wnd, RECT& r)
{
    r = RECT{};
    if (!a || !wnd) return;
    RECT w{};
    GetWindowRect(wnd, &w);
    // The other bar's room is left free only while that bar is shown: a lone bar runs the whole
    // side, with no blank square at its end.
    const int v = a->VertBar->Visible ? GetScrollMetric(a->VertBar.get(), true, false) : 0;
    const int h = GetScrollMetric(a->HorzBar.get(), true, false);
    // Example: a window from 0 to 300 with 2-pixel borders and a 17-pixel vertical bar on the
    // right gives a horizontal bar from 2 to 281.
    r.left = w.left + a->BorderLeft + (a->LeftScrollBar ? v : 0);
    r.right = w.right - a->BorderRight - (a->LeftScrollBar ? 0 : v);
    r.bottom = w.bottom - a->BorderBottom;
    r.top = r.bottom - h;
}

void GetVScrollRect(const TvxScrollWnd* a, HWND wnd, RECT& r)
{
    r = RECT{};
    if (!a || !wnd) return;
    RECT w{};
    GetWindowRect(wnd, &w);
    const int v = GetScrollMetric(a->VertBar.get(), true, false);
    const int h = a->HorzBar->Visible ? GetScrollMetric(a->HorzBar.get(), true, false) : 0;
    r.top = w.top + a->BorderTop;
    // The vertical bar stops above the horizontal bar only while that bar is shown.
    r.bottom = w.bottom - (h + a->BorderBottom);
    if (a->LeftScrollBar) {
        r.left = w.left + a->BorderLeft;
        r.right = r.left + v;
    } else {
        r.right = w.right - a->BorderRight;
        r.left = r.right - v;
    }
}

bool GetScrollRect(const TvxScrollWnd* a, int kind, HWND wnd, RECT& r)
{
    if (kind == SB_HORZ) GetHScrollRect(a, wnd, r);
    else if (kind == SB_VERT) GetVScrollRect(a, wnd, r);
    else return false;
    return true;
}

TvxScrollBar* GetScrollBarOfWindow(HWND wnd, int kind)
{
    auto* a = dynamic_cast<TvxScrollWnd*>(GetAdapterOfWindow(wnd));
    return a ? a->Bar(kind) : nullptr;
}

bool SetMinThumbSize(HWND wnd, int which, int size)
{
    auto* a = dynamic_cast<TvxScrollWnd*>(GetAdapterOfWindow(wnd));
    if (!a) return false;
    if (which == SB_HORZ || which == SB_BOTH) a->HorzBar->MinThumbSize = size;
    // SB_BOTH sets both bars; any other value sets none, but still returns true.
    if (which == SB_VERT || which == SB_BOTH) a->VertBar->MinThumbSize = size;
    return true;
}

bool ScrollBarEnabled(const TvxScrollBar* bar, HWND wnd)
{
    if (!bar || !wnd) return false;
    bool enabled;
    // When the scroll bar info entry exists, the platform's state decides; otherwise the style bit
    // alone does.
    if (GetScrollBarInfoProc) {
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        const LONG object = bar->Kind == SB_HORZ ? OBJID_HSCROLL : bar->Kind == SB_VERT ? OBJID_VSCROLL : OBJID_CLIENT;
        const bool got = GetScrollBarInfoProc(wnd, object, &info) != FALSE;
        // Both arrows unavailable is a bar disabled with ESB_DISABLE_BOTH (the platform may
        // leave the bar's own state entry clear for that).
        const bool arrowsOff =
            (info.rgstate[1] & STATE_SYSTEM_UNAVAILABLE) && (info.rgstate[5] & STATE_SYSTEM_UNAVAILABLE);
        // Both arrow-off flags together mean disabled, and so does an unavailable bar state (entry
        // 0).
        enabled = got && (bar->Flags & (sbFirstArrowOff | sbSecondArrowOff)) != (sbFirstArrowOff | sbSecondArrowOff) &&
                  !(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) && !arrowsOff;
        if (enabled && (bar->Flags & sbThumbWhileActive)) {
            const SCROLLINFO& si = bar->ScrollInfo;
            // With sbThumbWhileActive, the bar is enabled only when its range is non-empty and
            // nMax is at least the page.
            enabled = si.nMax >= static_cast<int>(si.nPage) && si.nMax > si.nMin && si.nMax != 0;
        }
    } else {
        enabled = (GetWindowLongPtrA(wnd, GWL_STYLE) & (bar->Kind == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
    }
    // A disabled owner control disables its bars.
    if (enabled && bar->Owner && bar->Owner->OwnerControl()) enabled = bar->Owner->OwnerControl()->Enabled();
    return enabled;
}

bool PaintScrollBar(TvxScrollBar* bar, HWND wnd, HDC dc, int dragPos, int pressedPart, const RECT& wr)
{
    // Refused during a drag; callers clear Tracking around the paints they mean.
    if (!bar || !bar->Owner || bar->Owner->Tracking || !bar->Visible) return false;
    TvxScrollWnd* a = bar->Owner;
    TsSkinManager* manager = ManagerOf(a);
    if (!manager) return false;
    const bool horz = bar->Kind == SB_HORZ;
    const auto& bars = manager->CommonIndexes.ScrollBars;
    const auto& bar1 = bars[horz ? TsCommonIndexes::Bar1H : TsCommonIndexes::Bar1V];
    const auto& bar2 = bars[horz ? TsCommonIndexes::Bar2H : TsCommonIndexes::Bar2V];
    const int length = horz ? wr.right - wr.left : wr.bottom - wr.top;
    // A vertical bar is not painted while a scroll message is being handled.
    if (bar1.SkinIndex < 0 || length < 2 || (!horz && a->Busy)) return false;
    bar->ReadInfo(wnd);
    const int skinArrow = GetScrollMetric(bar, false, true);
    const int w = wr.right - wr.left, h = wr.bottom - wr.top;
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(w, h);
    // The background under the bar, with the bar bitmap's origin at the bar's corner.
    TsCacheInfo cache = BackgroundUnder(a, wnd);
    // The fill uses a copy shifted by the bar's corner, so bitmap (0,0) matches the bar's place in
    // the window. The parts then get the same shift.
    FillFromBackground(bmp.Canvas().Handle(), RECT{0, 0, w, h},
                       TsCacheInfo{cache.Bmp, cache.X + wr.left, cache.Y + wr.top, cache.FillColor, cache.Ready});
    cache.X += wr.left;
    cache.Y += wr.top;

    const auto& buttons = manager->CommonIndexes.ScrollButtons;
    const auto& first = buttons[horz ? TsCommonIndexes::Left : TsCommonIndexes::Top];
    const auto& second = buttons[horz ? TsCommonIndexes::Right : TsCommonIndexes::Bottom];
    const auto& slider =
        manager->CommonIndexes.ScrollSliders[horz ? TsCommonIndexes::SliderH : TsCommonIndexes::SliderV];
    const bool hot = track.HotWnd == wnd && track.HotBar == bar->Kind;
    const bool enabled = ScrollBarEnabled(bar, wnd);
    auto arrowState = [&](int part) {
        // Arrows show hot or pressed only in the hot window: 2 when pressed, 1 when hot and
        // enabled.
        if (track.HotWnd != wnd) return 0;
        if (pressedPart == part) return 2;
        return hot && track.HotPart == part && enabled ? 1 : 0;
    };
    auto along = [&](int from, int to) { return horz ? TRect{from, 0, to, h} : TRect{0, from, w, to}; };
    // Too short for two arrows: each half gets its track piece and an arrow. Example: length 30
    // with 17-pixel arrows splits 15/15.
    if (length <= 2 * skinArrow) {
        const int half = length / 2;
        PaintPart(&bmp, along(0, half), bar1, 0, manager, cache);
        PaintPart(&bmp, along(half, length), bar2, 0, manager, cache);
        PaintPart(&bmp, along(0, half), first, arrowState(spFirstArrow), manager, cache);
        PaintPart(&bmp, along(half, length), second, arrowState(spSecondArrow), manager, cache);
    } else {
        TThumb t = ThumbOf(bar->Numbers(), 0, length, GetScrollMetric(bar, false, false), bar->MinThumbSize);
        if (dragPos >= 0) t.Start = dragPos;
        // The track divides at the thumb's middle. Example: start 50, size 40 gives 70.
        const int split = std::clamp(t.Start + t.Size / 2, 0, length);
        PaintPart(&bmp, along(0, split), bar1, pressedPart == spTrackBefore ? 2 : 0, manager, cache);
        PaintPart(&bmp, along(split, length), bar2, pressedPart == spTrackAfter ? 2 : 0, manager, cache);
        PaintPart(&bmp, along(0, skinArrow), first, arrowState(spFirstArrow), manager, cache);
        PaintPart(&bmp, along(length - skinArrow, length), second, arrowState(spSecondArrow), manager, cache);
        // Shown when its size by the page over the range (nMax - nMin), raised to the least
        // size, fits the track.
        const SCROLLINFO& si = bar->ScrollInfo;
        const int span = static_cast<int>(std::clamp<int64_t>(
            static_cast<int64_t>(si.nMax) - si.nMin, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        // The thumb's own size check: page times track over range, at least the least size.
        // Example: page 10, range 100, track 166 give 17.
        const int shown = std::max(
            MulDivRound(static_cast<int>(std::min<UINT>(si.nPage, std::numeric_limits<int>::max())), t.Track, span),
            bar->MinThumbSize);
        if (enabled && shown >= 1 && shown <= t.Track && t.Size > 0) {
            const int state = pressedPart == spThumb ? 2 : hot && track.HotPart == spThumb ? 1 : 0;
            PaintPart(&bmp, along(t.Start, t.Start + t.Size), slider, state, manager, cache);
        }
    }
    if (!enabled) {
        // A disabled bar is blended 40% towards the background bitmap, or softened with the
        // background colour when there is none.
        if (cache.Ready && cache.Bmp)
            BlendBitmapRect(&bmp, 0, 0, clFuchsia, 0.4, TRect{cache.X, cache.Y, cache.X + w - 1, cache.Y + h - 1},
                            cache.Bmp);
        else PaintSoftRoundRect(&bmp, TRect{0, 0, w, h}, 60, 0, 0, BackgroundColor(cache));
    }
    const bool ownDC = dc == nullptr;
    if (ownDC) dc = GetWindowDC(wnd);
    BitBlt(dc, wr.left, wr.top, w, h, bmp.Canvas().Handle(), 0, 0, SRCCOPY);
    if (ownDC) ReleaseDC(wnd, dc);
    return true;
}

int PaintScrollBars(TvxScrollWnd* a, HWND wnd, HDC dc, int dragPos)
{
    if (!a || !wnd || !a->HorzBar || !a->VertBar) return 0;
    if (a->SkinData) {
        a->SkinData->Updating = a->SkinData->GetUpdating();
        // Nothing is painted during an update, while the owner is being created, or while the
        // window is hidden.
        if (a->SkinData->Updating) return 0;
        if (TControl* owner = a->OwnerControl();
            owner && ((owner->ComponentState() & csCreating) || !IsWindowVisible(wnd)))
            return 0;
        // A stale background is refreshed by command before the bars are drawn over it.
        if (a->SkinData->BGChanged) SendSkinCommand(wnd, cmdRefreshCache, 0);
    }
    const bool ownDC = dc == nullptr;
    if (ownDC) dc = GetWindowDC(wnd);
    for (int kind : {SB_HORZ, SB_VERT}) {
        TvxScrollBar* bar = a->Bar(kind);
        if (!bar->Visible) continue;
        RECT r;
        GetScrollRect(a, kind, wnd, r);
        // Only the bar holding the press gets its pressed part.
        PaintScrollBar(bar, wnd, dc, dragPos, track.PressedBar == kind ? track.PressedPart : spNone, ToWindow(wnd, r));
    }
    if (a->HorzBar->Visible && a->VertBar->Visible) {
        RECT h, v;
        GetHScrollRect(a, wnd, h);
        GetVScrollRect(a, wnd, v);
        const RECT corner = ToWindow(wnd, RECT{v.left, h.top, v.right, h.bottom});
        // The corner square between the bars always gets the background.
        FillFromBackground(dc, corner, BackgroundUnder(a, wnd));
        TsSkinManager* manager = ManagerOf(a);
        const HWND top = GetTopParentWindow(wnd);
        RECT c{};
        GetClientRect(top, &c);
        POINT edge{a->LeftScrollBar ? c.left : c.right, c.bottom};
        ClientToScreen(top, &edge);
        const int grip = manager ? manager->GetMaskIndexByName("GLOBALINFO", "GRIPIMAGE") : -1;
        // The grip image goes into the corner's bottom-right only when the skin has one and the
        // corner lies on the top window's client corner.
        if (grip >= 0 && edge.y == h.bottom && edge.x == (a->LeftScrollBar ? v.left : v.right)) {
            TBitmap bmp;
            bmp.SetPixelFormat(pf24bit);
            bmp.SetSize(corner.right - corner.left, corner.bottom - corner.top);
            BitBlt(bmp.Canvas().Handle(), 0, 0, bmp.Width(), bmp.Height(), dc, corner.left, corner.top, SRCCOPY);
            const TsMaskData& m = manager->MaskData[static_cast<size_t>(grip)];
            DrawMaskGlyph(&bmp, TPoint{bmp.Width() - MaskFrameWidth(m), bmp.Height() - MaskFrameHeight(m)}, 0, manager,
                          grip);
            BitBlt(dc, corner.left, corner.top, bmp.Width(), bmp.Height(), bmp.Canvas().Handle(), 0, 0, SRCCOPY);
        }
    }
    if (ownDC) ReleaseDC(wnd, dc);
    return 0;
}

void SendScrollMessage(HWND wnd, UINT msg, int code, int pos)
{
    const LPARAM commandArg = MAKELPARAM(code, msg);
    // Unless the window answers 1, a thumb-track position is stored first without redraw. The
    // position is capped to 0..65535 for the high word, so 70000 becomes 65535.
    if (SendSkinCommand(wnd, cmdBeforeScroll, commandArg) != 1) {
        if (code == SB_THUMBTRACK) {
            SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
            SetScrollInfo(wnd, msg == WM_HSCROLL ? SB_HORZ : SB_VERT, &si, FALSE);
        }
        SendMessageA(wnd, msg, MAKEWPARAM(code, std::min(65535, std::max(0, pos))), 0);
    } else {
        // A window answering 1 also gets the full position in lParam.
        SendMessageA(wnd, msg, MAKEWPARAM(code, std::min(65535, std::max(0, pos))), pos);
    }
    SendSkinCommand(wnd, cmdAfterScroll, commandArg);
}

void UpdateScrolls(TvxScrollWnd* a, bool repaint)
{
    if (!a || !a->SkinData || a->SkinData->Updating || !a->HorzBar || !a->VertBar || a->Destroyed) return;
    a->HorzBar->ReadInfo(a->CtrlHandle);
    a->VertBar->ReadInfo(a->CtrlHandle);
    // Reading still happens while an animation runs; only the painting waits.
    if (repaint && !AnimationRunning) PaintScrollBars(a, a->CtrlHandle, nullptr, -1);
}

void RemoveAdapter(HWND handle, bool freeIt, bool repaint, TvxScrollWnd*& adapter)
{
    // Nothing happens without skin data or an owner control.
    if (!adapter || !adapter->SkinData || !adapter->OwnerControl()) return;
    if (!adapter->Destroyed) {
        adapter->Unhook();
        adapter->BeforeRemove();
        if (handle && IsWindowVisible(handle)) RefreshFrame(handle, repaint);
        adapter->HorzBar.reset();
        adapter->VertBar.reset();
        // Marked destroyed so later messages go straight to the old procedure and the adapter is
        // never torn down twice.
        adapter->Destroyed = true;
    }
    if (freeIt) {
        // The old procedures are dropped before deletion, and the caller's pointer is nulled.
        adapter->OldWndProc = nullptr;
        adapter->OldProc = 0;
        delete adapter;
        adapter = nullptr;
    }
}
