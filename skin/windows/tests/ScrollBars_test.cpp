// The skinned scroll bars and the scrollable adapters on a raw 100-item list box with the probe
// skin (scroll sections in plain colours): hit codes, the thumb's pixels, the arrow's auto-repeat,
// a thumb drag's scroll messages, a press that loses the capture, the left scroll bar, swallowed
// clicks and foreign timers (a list scrolling itself), the edit adapter's section, colours and
// Updating, the combo list's width and its foreign link.
// The bars are probed after the message pump (Wine draws its own bar inside SetScrollInfo).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/StdCtrls.h"
#include "skin/engine/vxFastBitmaps.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/tests/ProbeRig.h"
#include "skin/windows/vxEditWnd.h"
#include "skin/windows/vxSBUtils.h"
#include "tests/support/HandleCount.h"
#include "tests/support/MessageHost.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/SoakRounds.h"
#include "tests/support/WindowProbes.h"

namespace {

// The thumb's border image (its top and bottom rows) and the track sections' colours.
COLORREF SliderPiece(int piece)
{
    return static_cast<COLORREF>(
        skintest::ProbePiece(skintest::ProbeImage("Probe", "SCROLLSLIDERV", "BORDERSMASK"), 0, piece));
}
COLORREF TrackColor(const char* section)
{
    return static_cast<COLORREF>(skintest::ProbeColors("Probe", section).Color);
}

void Pump(DWORD ms) { MessageHost::Pump(ms); }

// A parent whose background is a gradient (red along x, green along y) that it hands to its
// children as its cache bitmap (command 34).
class TGradientHost : public TCustomControl {
    GUI_CLASS(TGradientHost, TCustomControl)
    explicit TGradientHost(TComponent* owner) : TCustomControl(owner)
    {
        Image.SetPixelFormat(pf24bit);
        Image.SetSize(300, 260);
        TvxFast24 px;
        px.Attach(&Image);
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 300; ++x)
                px.SetPixel(x, y, static_cast<TColor>(At(x, y)));
    }
    static COLORREF At(int x, int y) { return RGB(x % 256, y % 256, 100); }
    TBitmap Image;

protected:
    void WndProc(TMessage& m) override
    {
        if (m.Msg == SM_VELOCONCMD && HIWORD(m.WParam) == cmdGetBGInfo && m.LParam) {
            auto* info = reinterpret_cast<TsBackgroundInfo*>(m.LParam);
            info->Bmp = &Image;
            info->Offset = TPoint{0, 0};
            info->BgType = btCache;
            m.Result = 1;
            return;
        }
        TCustomControl::WndProc(m);
    }
    void Paint(TCanvas& canvas) override
    {
        BitBlt(canvas.Handle(), 0, 0, 300, 260, Image.Canvas().Handle(), 0, 0, SRCCOPY);
    }
};

// Counts the hot-tracking timer's messages that the thread takes from its queue.
int hotTimerMessages = 0;
LRESULT CALLBACK CountHotTimers(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_TIMER && msg->wParam == HotTrackTimer)
        ++hotTimerMessages;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class ScrollBars : public TAdapterProbeTest {
protected:
    void SetUp() override
    {
        LoadProbeSkin("Probe");
        form = NewForm(100, 100, 300, 260);
    }
    // With hExtent the list is wider than the box: both bars.
    HWND NewList(DWORD exStyle = 0, int x = 10, int y = 10, int w = 150, int h = 200, int hExtent = 0)
    {
        const HWND list = CreateWindowExA(
            exStyle, "LISTBOX", "", WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
            x, y, w, h, form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
        for (int i = 0; i < 100; ++i)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Eintrag " + std::to_string(i)).c_str()));
        SendMessageA(list, LB_SETHORIZONTALEXTENT, hExtent, 0);
        ShowWindow(list, SW_SHOWNA);
        return list;
    }
    TvxEditWnd* Adapt(HWND list) { return CreateAdapter<TvxEditWnd>(list, nullptr, manager, "", true); }
    static RECT VBar(TvxEditWnd* a)
    {
        RECT r;
        GetVScrollRect(a, a->CtrlHandle, r);
        return r;
    }
    // The middle of the vertical bar's down arrow, on the screen.
    static POINT DownArrow(TvxEditWnd* a)
    {
        const RECT v = VBar(a);
        return POINT{(v.left + v.right) / 2, v.bottom - 8};
    }
    static COLORREF ScreenPixel(int x, int y)
    {
        const HDC dc = GetDC(nullptr);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(nullptr, dc);
        return c;
    }
    // A plain child window of the form with a vertical bar of the range, page and position given.
    HWND NewBarWindow(int nMin, int nMax, UINT page, int pos)
    {
        const HWND wnd = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER, 10, 10, 150,
                                         200, form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
        SCROLLINFO range{sizeof range, SIF_RANGE | SIF_PAGE | SIF_POS, nMin, nMax, page, pos, 0};
        SetScrollInfo(wnd, SB_VERT, &range, TRUE);
        return wnd;
    }
    // The screen pixel once it shows the colour (what was painted reaches the screen when the
    // thread next handles its messages), or what it shows after a second.
    static COLORREF ShownPixel(int x, int y, COLORREF expected)
    {
        COLORREF c = ScreenPixel(x, y);
        MessageHost::PumpUntil([&] { return (c = ScreenPixel(x, y)) == expected; }, 1000);
        return c;
    }
    // The vertical bar's scroll information and the thumb the formula gives it (16-pixel arrows).
    static TThumb VThumb(TvxEditWnd* a, SCROLLINFO& si)
    {
        si = SCROLLINFO{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(a->CtrlHandle, SB_VERT, &si);
        const RECT v = VBar(a);
        return ThumbOf(TScrollNumbers{si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos}, v.top, v.bottom, 16, 10);
    }
    // Posts a press on the vertical thumb `t` in its middle (hit code `hit`) and a move of the
    // mouse down by each of dys; the press's screen point, and the last move's client point.
    static std::pair<POINT, POINT> PostThumbPress(TvxEditWnd* a, const TThumb& t, WPARAM hit,
                                                  std::initializer_list<int> dys)
    {
        const HWND wnd = a->CtrlHandle;
        const RECT v = VBar(a);
        const POINT grab{(v.left + v.right) / 2, t.Start + t.Size / 2};
        PostMessageA(wnd, WM_NCLBUTTONDOWN, hit, MAKELPARAM(grab.x, grab.y));
        POINT moved = grab;
        for (int dy : dys) {
            moved = POINT{grab.x, grab.y + dy};
            ScreenToClient(wnd, &moved);
            PostMessageA(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(moved.x, moved.y));
        }
        return {grab, moved};
    }
    // Presses the vertical thumb in its middle, moves the mouse down by each of dys, lets go and
    // lets the messages through; the thumb and scroll information at the press.
    static TThumb DragVThumb(TvxEditWnd* a, std::initializer_list<int> dys, SCROLLINFO& si)
    {
        const TThumb t = VThumb(a, si);
        PostThumbPress(a, t, HTVSCROLL, dys);
        PostMessageA(a->CtrlHandle, WM_LBUTTONUP, 0, 0);
        Pump(100);
        return t;
    }
    static LRESULT HitAt(HWND wnd, POINT p) { return SendMessageA(wnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)); }
    static int Top(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)); }
    TForm* form = nullptr;
};

} // namespace

TEST_F(ScrollBars, HitCodesFollowTheBarItsStateAndTheTopLevelCorner)
{
    const HWND list = NewList();
    TvxEditWnd* a = Adapt(list);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->SkinData->SkinSection(), "EDIT");
    ASSERT_TRUE(a->VertBar->Visible);
    const RECT v = VBar(a);
    EXPECT_EQ(v.right - v.left, GetSystemMetrics(SM_CXVSCROLL));
    // Alone, the bar runs down to the frame.
    RECT frame{};
    GetWindowRect(list, &frame);
    EXPECT_EQ(v.bottom, frame.bottom - a->BorderBottom);
    EXPECT_EQ(HitAt(list, POINT{(v.left + v.right) / 2, (v.top + v.bottom) / 2}), HTVSCROLL);
    EnableScrollBar(list, SB_VERT, ESB_DISABLE_BOTH);
    EXPECT_EQ(HitAt(list, POINT{(v.left + v.right) / 2, (v.top + v.bottom) / 2}), 0);
    EnableScrollBar(list, SB_VERT, ESB_ENABLE_BOTH);

    // Both bars: the corner is the size grip only where it is the form's client corner.
    RECT c{};
    GetClientRect(form->Handle(), &c);
    // Its one-pixel border lies outside the form's client area, so its bars' corner is that corner.
    const HWND corner = NewList(0, c.right - 149, c.bottom - 199, 150, 200, 1000);
    TvxEditWnd* b = Adapt(corner);
    ASSERT_TRUE(b->HorzBar->Visible && b->VertBar->Visible);
    RECT h;
    GetHScrollRect(b, corner, h);
    const RECT bv = VBar(b);
    EXPECT_EQ(HitAt(corner, POINT{bv.left + 2, h.top + 2}), HTBOTTOMRIGHT);
    EXPECT_EQ(HitAt(corner, POINT{h.left + 20, h.top + 2}), HTHSCROLL);
    SendMessageA(list, LB_SETHORIZONTALEXTENT, 1000, 0);
    ASSERT_TRUE(a->HorzBar->Visible);
    GetHScrollRect(a, list, h);
    EXPECT_NE(HitAt(list, POINT{VBar(a).left + 2, h.top + 2}), HTBOTTOMRIGHT);
    delete b;
    delete a;
}

// Under a skin without the adapter's section the window keeps its own bars: the adapter leaves
// its style alone, their messages reach the window's own procedure, and they look as those of a
// list without an adapter.
TEST_F(ScrollBars, WithoutItsSectionInTheSkinAnAdapterLeavesTheBarsToTheWindow)
{
    SetCursorPos(0, 0);
    const HWND list = NewList(), plain = NewList(0, 165, 10, 120, 200);
    // The adapter switches its window's visual theme off: the plain list's too.
    CallSetWindowTheme(plain, L" ", L" ");
    testrig::TMessageSpy spy(list, [](UINT msg) { return msg == WM_NCHITTEST || msg == WM_STYLECHANGING; });
    TvxEditWnd* a = CreateAdapter<TvxEditWnd>(list, nullptr, manager, "LISTBOX", true); // not in the skin
    ASSERT_EQ(a->SkinData->SkinIndex, -1);
    EXPECT_EQ(SendSkinCommand(list, cmdIsSkinned, 0), 0);
    const auto bar = [](HWND wnd) {
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        GetScrollBarInfo(wnd, OBJID_VSCROLL, &info);
        return info.rcScrollBar;
    };
    const RECT v = bar(list), p = bar(plain);
    ASSERT_EQ(std::make_pair(v.right - v.left, v.bottom - v.top), std::make_pair(p.right - p.left, p.bottom - p.top));
    EXPECT_EQ(HitAt(list, POINT{(v.left + v.right) / 2, (v.top + v.bottom) / 2}), HTVSCROLL);
    EXPECT_EQ(spy.Count(WM_NCHITTEST), 1);
    EXPECT_EQ(spy.Count(WM_STYLECHANGING), 0);
    RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(50);
    const auto shot = [](const RECT& r) {
        TBitmap b(r.right - r.left, r.bottom - r.top);
        const HDC screen = GetDC(nullptr);
        BitBlt(b.Canvas().Handle(), 0, 0, b.Width(), b.Height(), screen, r.left, r.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                pixels.push_back(b.Canvas().Pixel(x, y));
        return pixels;
    };
    EXPECT_EQ(shot(v), shot(p));
    delete a;
}

TEST_F(ScrollBars, TheThumbStandsWhereTheFormulaPutsItInTheSkinsColours)
{
    const HWND list = NewList();
    TvxEditWnd* a = Adapt(list);
    SendMessageA(list, LB_SETTOPINDEX, 40, 0);
    Pump(100);
    RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(50);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &si);
    const RECT v = VBar(a);
    const TThumb t =
        ThumbOf(TScrollNumbers{si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos}, v.top, v.bottom, 16, 10);
    ASSERT_GT(t.Size, 0);
    const int x = (v.left + v.right) / 2;
    EXPECT_EQ(ScreenPixel(x, t.Start), SliderPiece(1));
    EXPECT_EQ(ScreenPixel(x, t.Start + t.Size - 1), SliderPiece(7));
    EXPECT_EQ(ScreenPixel(x, t.Start - 1), TrackColor("SCROLLBAR1V"));
    EXPECT_EQ(ScreenPixel(x, t.Start + t.Size), TrackColor("SCROLLBAR2V"));
    // 2000 entries: the thumb keeps its 10 pixels.
    a->SkinData->Updating = true;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 100; i < 2000; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    a->SkinData->Updating = false;
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    Pump(100);
    RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(50);
    const int first = v.top + 16;
    EXPECT_EQ(ScreenPixel(x, first), SliderPiece(1));
    EXPECT_EQ(ScreenPixel(x, first + 9), SliderPiece(7));
    EXPECT_EQ(ScreenPixel(x, first + 10), TrackColor("SCROLLBAR2V"));
    delete a;
}

// The thumb is drawn while its length by the page over nMax - nMin, raised to the least thumb
// size, fits the track: one pixel shorter and exactly as long as the track, not one pixel longer.
TEST_F(ScrollBars, TheThumbIsDrawnUpToTheTracksLengthAndNotOnePixelLonger)
{
    const HWND wnd = NewBarWindow(0, 100, 10, 0);
    TvxEditWnd* a = Adapt(wnd);
    const RECT v = VBar(a);
    const int track = v.bottom - v.top - 32, x = (v.left + v.right) / 2;
    // With nMax - nMin = track the thumb's length by the page is the page itself.
    const struct {
        const char* what;
        int page, minThumb;
        bool drawn;
    } rows[] = {
        {"page one pixel shorter than the track", track - 1, 10, true},
        {"page as long as the track", track, 10, true},
        {"least size as long as the track", 10, track, true},
        {"least size one pixel longer", 10, track + 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SetMinThumbSize(wnd, SB_VERT, row.minThumb);
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, track, static_cast<UINT>(row.page), 0, 0};
        SetScrollInfo(wnd, SB_VERT, &si, FALSE);
        Pump(50);
        RedrawWindow(wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        Pump(50);
        const TThumb t = ThumbOf(TScrollNumbers{0, track, row.page, 0}, v.top, v.bottom, 16, row.minThumb);
        ASSERT_EQ(t.Start, v.top + 16);
        if (row.drawn) {
            EXPECT_EQ(ScreenPixel(x, t.Start), SliderPiece(1));
            EXPECT_EQ(ScreenPixel(x, t.Start + t.Size - 1), SliderPiece(7));
        } else {
            EXPECT_EQ(ScreenPixel(x, t.Start), TrackColor("SCROLLBAR1V"));
            EXPECT_EQ(ScreenPixel(x, t.Start + t.Size - 1), TrackColor("SCROLLBAR2V"));
        }
    }
    delete a;
    DestroyWindow(wnd);
}

TEST_F(ScrollBars, HoldingTheDownArrowRepeatsUntilTheCursorLeavesIt)
{
    const HWND list = NewList();
    TvxEditWnd* a = Adapt(list);
    const POINT arrow = DownArrow(a);
    SetCursorPos(arrow.x, arrow.y);
    Pump(50);
    // The platform's list box scrolls on its system timer (0x118), other controls on WM_TIMER.
    testrig::TMessageSpy timers(list, [](UINT msg) { return msg == WM_TIMER || msg == 0x0118; });
    // One step at once, then one per repeat tick: the repeat starts after 300 ms and ticks every
    // 55 ms. A loaded machine delivers fewer ticks (the system merges late ones), never more.
    const DWORD start = GetTickCount();
    PostMessageA(list, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(arrow.x, arrow.y));
    Pump(1000);
    const int held = Top(list);
    const int elapsed = static_cast<int>(GetTickCount() - start);
    int repeats = 0;
    for (const testrig::TSpiedMessage& m : timers.Messages())
        repeats += m.WParam == RepeatTimer;
    EXPECT_EQ(held, 1 + repeats);
    EXPECT_GE(repeats, 1);
    EXPECT_LE(repeats, (elapsed - 300) / 55 + 1) << elapsed << " ms";
    // Off the arrow: no more steps.
    SetCursorPos(arrow.x - 60, arrow.y - 60);
    POINT client{arrow.x - 60, arrow.y - 60};
    ScreenToClient(list, &client);
    PostMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    Pump(100);
    const int off = Top(list);
    Pump(300);
    EXPECT_EQ(Top(list), off);
    PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    Pump(50);
    EXPECT_EQ(GetCapture(), nullptr);
    delete a;
}

TEST_F(ScrollBars, AThumbDragTracksOnlyChangesThenEndsWithTheLastPosition)
{
    const HWND list = NewList();
    testrig::TMessageSpy spy(list,
                             [](UINT msg) { return msg == WM_VSCROLL || msg == WM_NCRBUTTONDOWN || msg == WM_TIMER; });
    TvxEditWnd* a = Adapt(list);
    const RECT v = VBar(a);
    SCROLLINFO si;
    const TThumb t = DragVThumb(a, {0, 1, 40, 40, 80}, si);
    const POINT grab{(v.left + v.right) / 2, t.Start + t.Size / 2};
    std::vector<std::pair<int, int>> seen;
    for (const auto& m : spy.Messages())
        if (m.Msg == WM_VSCROLL) seen.emplace_back(LOWORD(m.WParam), HIWORD(m.WParam));
    const int track = v.bottom - v.top - 32;
    const int at40 = DraggedPosition({si.nMin, si.nMax, static_cast<int>(si.nPage), 0}, 40, track, t.Size);
    const int at80 = DraggedPosition({si.nMin, si.nMax, static_cast<int>(si.nPage), 0}, 80, track, t.Size);
    const int at1 = DraggedPosition({si.nMin, si.nMax, static_cast<int>(si.nPage), 0}, 1, track, t.Size);
    std::vector<std::pair<int, int>> expected;
    if (at1 != 0) expected.emplace_back(SB_THUMBTRACK, at1);
    expected.insert(expected.end(),
                    {{SB_THUMBTRACK, at40}, {SB_THUMBTRACK, at80}, {SB_THUMBPOSITION, at80}, {SB_ENDSCROLL, at80}});
    EXPECT_EQ(seen, expected);

    // Right and middle clicks on a bar go nowhere; a timer the adapter did not start passes on.
    spy.Clear();
    SendMessageA(list, WM_NCRBUTTONDOWN, HTVSCROLL, MAKELPARAM(grab.x, grab.y));
    SendMessageA(list, WM_TIMER, 77, 0);
    EXPECT_EQ(spy.Count(WM_NCRBUTTONDOWN), 0);
    ASSERT_EQ(spy.Count(WM_TIMER), 1);
    EXPECT_EQ(spy.Last(WM_TIMER)->WParam, 77u);
    delete a;
}

namespace {
// A window that scrolls itself on a timer of its own, ten lines a tick, drawing its bar as the
// platform does.
WNDPROC beforeTicker = nullptr;
LRESULT CALLBACK ScrollOnTimer(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER && wParam == 77) {
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
        GetScrollInfo(wnd, SB_VERT, &si);
        si.nPos = std::min(si.nPos + 10, 150);
        SetScrollInfo(wnd, SB_VERT, &si, TRUE);
        return 0;
    }
    return CallWindowProcA(beforeTicker, wnd, msg, wParam, lParam);
}
} // namespace

// A window that scrolls itself by a timer of its own (the adapter passes the timer on): the thumb
// follows each tick, without a repaint of the frame.
TEST_F(ScrollBars, AWindowScrollingItselfByItsOwnTimerShowsWhereItScrolledTo)
{
    SetCursorPos(5, 5); // no bar is hot (a hot bar is painted on every tick of its own)
    const HWND wnd = NewBarWindow(0, 199, 40, 0);
    beforeTicker =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollOnTimer)));
    TvxEditWnd* a = Adapt(wnd);
    Pump(50);
    SCROLLINFO si;
    const TThumb first = VThumb(a, si);
    SetTimer(wnd, 77, 20, nullptr);
    ASSERT_TRUE(MessageHost::PumpUntil(
        [&] {
            SCROLLINFO now{sizeof now, SIF_POS, 0, 0, 0, 0, 0};
            GetScrollInfo(wnd, SB_VERT, &now);
            return now.nPos >= 100;
        },
        3000));
    KillTimer(wnd, 77);
    const TThumb t = VThumb(a, si);
    ASSERT_GT(t.Start, first.Start + first.Size);
    const int x = (VBar(a).left + VBar(a).right) / 2;
    EXPECT_EQ(ShownPixel(x, t.Start, SliderPiece(1)), SliderPiece(1));
    EXPECT_EQ(ScreenPixel(x, t.Start + t.Size - 1), SliderPiece(7));
    EXPECT_EQ(ScreenPixel(x, first.Start), TrackColor("SCROLLBAR1V"));
    delete a;
    DestroyWindow(wnd);
}

namespace {
// A window that takes the mouse capture while the list handles its first scroll message (as a
// dialog opened from a scroll handler does), and gives it back.
HWND captureTaker = nullptr;
WNDPROC beforeTaker = nullptr;
LRESULT CALLBACK TakeCaptureOnScroll(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_VSCROLL && LOWORD(wParam) != SB_ENDSCROLL && captureTaker) {
        SetCapture(std::exchange(captureTaker, nullptr));
        ReleaseCapture();
    }
    return CallWindowProcA(beforeTaker, wnd, msg, wParam, lParam);
}
} // namespace

// A press whose window loses the mouse capture (another window takes it, WM_CANCELMODE) ends as
// the system's own bars end theirs: no more repeats, no scroll message, the bar painted again.
TEST_F(ScrollBars, APressEndsWhenItsWindowLosesTheCapture)
{
    const HWND list = NewList();
    TvxEditWnd* a = Adapt(list);
    const HWND other = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 200, 10, 20, 20, form->Handle(), nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
    testrig::TMessageSpy spy(list, [](UINT msg) { return msg == WM_VSCROLL || msg == WM_TIMER; });
    auto repeats = [&] {
        int n = 0;
        for (const testrig::TSpiedMessage& m : spy.Messages())
            n += m.Msg == WM_TIMER && (m.WParam == RepeatTimer || m.WParam == FirstRepeatTimer);
        return n;
    };
    auto expectEnded = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_FALSE(ScrollBarPressed());
        EXPECT_FALSE(a->Tracking);
        EXPECT_NE(GetCapture(), list);
        const int top = Top(list);
        spy.Clear();
        Pump(450);
        EXPECT_EQ(repeats(), 0);
        EXPECT_EQ(spy.Count(WM_VSCROLL), 0);
        EXPECT_EQ(Top(list), top);
    };
    // The pointer stays off the bars (the platform's hover painting of its own bars stays out).
    SetCursorPos(5, 5);
    const POINT arrow = DownArrow(a);

    // The down arrow held until its repeat timer runs, then WM_CANCELMODE.
    PostMessageA(list, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(arrow.x, arrow.y));
    ASSERT_TRUE(MessageHost::PumpUntil([&] { return repeats() >= 2; }, 3000));
    SendMessageA(list, WM_CANCELMODE, 0, 0);
    expectEnded("cancel mode");

    // The first step's handler takes the capture (a dialog): the press never starts repeating.
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    captureTaker = other;
    beforeTaker = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TakeCaptureOnScroll)));
    PostMessageA(list, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(arrow.x, arrow.y));
    Pump(50);
    EXPECT_EQ(captureTaker, nullptr);
    EXPECT_EQ(Top(list), 1);
    expectEnded("dialog in the scroll handler");
    SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(beforeTaker));

    // A thumb dragged 40 pixels down, then another window takes the capture: the thumb is
    // painted unpressed where the list now stands, and again after the next scroll.
    SCROLLINFO si;
    const TThumb start = VThumb(a, si);
    const POINT grab = PostThumbPress(a, start, HTVSCROLL, {40}).first;
    Pump(100);
    ASSERT_TRUE(a->Tracking);
    ASSERT_GT(Top(list), 0);
    SetCapture(other);
    expectEnded("capture taken");
    ReleaseCapture();
    const TThumb dropped = VThumb(a, si);
    EXPECT_EQ(ShownPixel(grab.x, dropped.Start, SliderPiece(1)), SliderPiece(1));
    EXPECT_EQ(ScreenPixel(grab.x, dropped.Start + dropped.Size - 1), SliderPiece(7));
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    UpdateScrolls(a, true);
    EXPECT_EQ(ShownPixel(grab.x, start.Start, SliderPiece(1)), SliderPiece(1));
    EXPECT_EQ(ScreenPixel(grab.x, dropped.Start + dropped.Size - 1), TrackColor("SCROLLBAR2V"));
    delete a;
}

TEST_F(ScrollBars, TheArrowUnderTheCursorIsHotUntilTheCursorLeavesTheBar)
{
    const HWND list = NewList();
    TvxEditWnd* a = Adapt(list);
    const POINT arrow = DownArrow(a);
    const auto glyph = skintest::ProbeImage("Probe", "SCROLLBTNBOTTOM", "GLYPHMASK");
    auto arrowPixel = [&] { return ScreenPixel(arrow.x, arrow.y); };
    Pump(50);
    EXPECT_EQ(arrowPixel(), static_cast<COLORREF>(skintest::ProbePiece(glyph, 0, 4)));
    SetCursorPos(arrow.x, arrow.y);
    SendMessageA(list, WM_NCMOUSEMOVE, HTVSCROLL, MAKELPARAM(arrow.x, arrow.y));
    Pump(100);
    EXPECT_EQ(arrowPixel(), static_cast<COLORREF>(skintest::ProbePiece(glyph, 1, 4)));
    SetCursorPos(arrow.x - 80, arrow.y);
    Pump(100);
    EXPECT_EQ(arrowPixel(), static_cast<COLORREF>(skintest::ProbePiece(glyph, 0, 4)));
    delete a;
}

TEST_F(ScrollBars, ALeftScrollBarAndItsCornerMoveWithTheExtendedStyle)
{
    const HWND list = NewList(WS_EX_LEFTSCROLLBAR);
    TvxEditWnd* a = Adapt(list);
    RECT w;
    GetWindowRect(list, &w);
    EXPECT_TRUE(a->LeftScrollBar);
    EXPECT_EQ(VBar(a).left, w.left + a->BorderLeft);
    EXPECT_EQ(HitAt(list, POINT{w.left + a->BorderLeft + 2, w.top + 40}), HTVSCROLL);
    SetWindowLongPtrA(list, GWL_EXSTYLE, GetWindowLongPtrA(list, GWL_EXSTYLE) & ~WS_EX_LEFTSCROLLBAR);
    SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_FALSE(a->LeftScrollBar);
    EXPECT_EQ(VBar(a).right, w.right - a->BorderRight);
    EXPECT_EQ(HitAt(list, POINT{w.right - a->BorderRight - 2, w.top + 40}), HTVSCROLL);
    delete a;
}

TEST_F(ScrollBars, AnEditAdapterPaintsNothingWhileUpdatingAndRefreshesItsBarsOnChanges)
{
    const HWND list = NewList();
    TvxEditWnd* a = Adapt(list);
    testrig::TMessageSpy spy(list, [](UINT msg) { return msg == WM_PAINT; });
    Pump(50);
    a->SkinData->Updating = true;
    InvalidateRect(list, nullptr, TRUE);
    spy.Clear();
    UpdateWindow(list);
    EXPECT_EQ(spy.Count(WM_PAINT), 1); // seen above the adapter, not passed on
    RECT upd;
    EXPECT_FALSE(GetUpdateRect(list, &upd, FALSE));
    a->SkinData->Updating = false;

    // Adding entries reads the scroll information again.
    const int before = a->VertBar->ScrollInfo.nMax;
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("neu"));
    EXPECT_EQ(a->VertBar->ScrollInfo.nMax, before + 1);
    SendMessageA(list, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(a->VertBar->ScrollInfo.nPos, Top(list));
    delete a;
}

TEST_F(ScrollBars, TheSkinsColoursComeAtTheFirstPaintAndGoBackOnRemoval)
{
    auto* edit = new TMemo(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 150, 80);
    edit->SetColor(clYellow);
    edit->Font().SetColor(clRed);
    TsCommonData link(edit, true);
    TvxScrollWnd* a = CreateAdapter<TvxEditWnd>(edit->Handle(), &link, nullptr, "", true);
    EXPECT_EQ(link.SkinSection(), "EDIT");
    RedrawWindow(edit->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    const TsGeneralData& g = manager->GeneralData[static_cast<size_t>(link.SkinIndex)];
    EXPECT_EQ(edit->Font().Color(), g.HotFontColor[1]);
    EXPECT_NE(edit->Color(), clYellow);
    RemoveAdapter(edit->Handle(), true, false, a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(edit->Color(), clYellow);
    EXPECT_EQ(edit->Font().Color(), clRed);
}

TEST_F(ScrollBars, AnEditsFrameShowsHoverAndFocusAndItsPrintHoldsFrameBarAndText)
{
    auto* edit = new TMemo(form);
    edit->SetProperty("ScrollBars", TPropValue::OfIdent("ssVertical"));
    edit->SetParent(form);
    edit->SetBounds(10, 10, 150, 80);
    for (int i = 0; i < 20; ++i)
        edit->Lines().Add("Zeile " + std::to_string(i));
    TsCommonData link(edit, true);
    TvxEditWnd* a = CreateAdapter<TvxEditWnd>(edit->Handle(), &link, nullptr, "", true);
    ASSERT_TRUE(BorderHasStates(&link));
    const HWND wnd = edit->Handle();
    const SIZE size = WindowSize(wnd);
    const auto frame = skintest::ProbeImage("Probe", "EDIT", "BORDERSMASK");
    auto leftEdge = [&](int state) { return static_cast<COLORREF>(skintest::ProbePiece(frame, state, 3)); };
    auto shownEdge = [&] {
        RedrawWindow(wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        return testrig::WindowPixel(wnd, 0, size.cy / 2);
    };
    EXPECT_EQ(shownEdge(), leftEdge(0));
    edit->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(link.MouseAbove);
    EXPECT_EQ(shownEdge(), leftEdge(1));
    edit->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(link.MouseAbove);
    EXPECT_EQ(shownEdge(), leftEdge(0));
    SetFocus(wnd);
    EXPECT_TRUE(link.Focused);
    EXPECT_EQ(shownEdge(), leftEdge(1));
    SetFocus(form->Handle());
    EXPECT_FALSE(link.Focused);
    EXPECT_EQ(shownEdge(), leftEdge(0));

    // Printed: the frame, the bar's up arrow and the lines in the skin's font colour.
    const auto printed = PrintedWindow(wnd);
    EXPECT_EQ(printed->Canvas().Pixel(0, size.cy / 2), leftEdge(0));
    RECT w{}, v = VBar(a);
    GetWindowRect(wnd, &w);
    const auto up = skintest::ProbeImage("Probe", "SCROLLBTNTOP", "GLYPHMASK");
    EXPECT_EQ(printed->Canvas().Pixel((v.left + v.right) / 2 - w.left, v.top + 8 - w.top),
              static_cast<COLORREF>(skintest::ProbePiece(up, 0, 4)));
    const COLORREF ink = ColorToRGB(edit->Font().Color());
    int inked = 0;
    for (int y = a->BorderTop; y < size.cy / 2; ++y)
        for (int x = a->BorderLeft; x < v.left - w.left; ++x)
            inked += printed->Canvas().Pixel(x, y) == ink;
    EXPECT_GT(inked, 20);
    delete a;
}

TEST_F(ScrollBars, AComboListIsMadeOnePixelWiderAndLeavesAForeignLinkAlive)
{
    const HWND list = NewList();
    RECT before;
    GetWindowRect(list, &before);
    auto* link = new TsCommonData(nullptr, true);
    TvxComboListWnd* c = TvxComboListWnd::CreateEx(list, false, true, "EDIT", manager, link);
    RECT after;
    GetWindowRect(list, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left + 1);
    delete c;
    link->BGChanged = true; // still alive (a freed link would trip the sanitizer-free heap checks)
    EXPECT_EQ(link->SkinSection(), "EDIT");
    delete link;
    // A simple-style list keeps its width; its own link goes with it.
    TvxComboListWnd* s = TvxComboListWnd::CreateEx(list, true, true, "EDIT", manager, nullptr);
    GetWindowRect(list, &before);
    EXPECT_EQ(before.right - before.left, after.right - after.left);
    delete s;
}

TEST_F(ScrollBars, ADropDownListHitTestsClicksItselfAndKeepsTheCaptureWhenADragEndsOffTheBar)
{
    const HWND list = NewList();
    testrig::TMessageSpy spy(
        list, [](UINT msg) { return msg == WM_VSCROLL || msg == WM_LBUTTONUP || msg == WM_NCLBUTTONDOWN; });
    TvxComboListWnd* c = TvxComboListWnd::CreateEx(list, false, true, "EDIT", manager, nullptr);
    const RECT v = VBar(c);
    SCROLLINFO si;
    const TThumb t = VThumb(c, si);
    // An open list has the capture: the click comes as HTCLIENT and is tested again.
    const POINT c40 = PostThumbPress(c, t, HTCLIENT, {40}).second;
    // Let go over the entries, not on the bar.
    PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, c40.y));
    Pump(100);
    const int at40 =
        DraggedPosition({si.nMin, si.nMax, static_cast<int>(si.nPage), 0}, 40, v.bottom - v.top - 32, t.Size);
    ASSERT_GE(spy.Count(WM_VSCROLL), 2);
    const auto& last = spy.Messages().back();
    EXPECT_EQ(last.Msg, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(LOWORD(last.WParam), SB_ENDSCROLL);
    EXPECT_EQ(static_cast<int>(HIWORD(last.WParam)), at40);
    EXPECT_EQ(Top(list), at40);
    EXPECT_EQ(GetCapture(), list);
    EXPECT_EQ(spy.Count(WM_LBUTTONUP), 0);
    EXPECT_EQ(spy.Count(WM_NCLBUTTONDOWN), 0);

    // A button-up over the entries without a press on a bar is the list's own; the capture goes.
    spy.Clear();
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(spy.Count(WM_LBUTTONUP), 1);
    EXPECT_EQ(GetCapture(), nullptr);
    // A bar code for a point over the entries is tested again and swallowed.
    SendMessageA(list, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(v.left - 20, v.top + 20));
    EXPECT_EQ(spy.Count(WM_NCLBUTTONDOWN), 0);
    EXPECT_EQ(spy.Count(WM_VSCROLL), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    delete c;
}

TEST_F(ScrollBars, ADropDownListsFrameLetsTheParentShowThroughAndFollowsItsTracking)
{
    // A client edge: the list's own frame is not a plain black line.
    const HWND list = NewList(WS_EX_CLIENTEDGE);
    TvxComboListWnd* c = TvxComboListWnd::CreateEx(list, false, true, "EDIT", manager, nullptr);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    Pump(50);
    RECT wr;
    GetWindowRect(list, &wr);
    ASSERT_GE(c->BorderLeft, 2);
    const auto border = skintest::ProbeImage("Probe", "EDIT", "BORDERSMASK");
    // The corner's transparent pixels (a staircase of 3, 2, 1) show the form's background as the
    // form gives it, the rest is the border image.
    TsBackgroundInfo bg;
    GetParentBackgroundByHandle(bg, form->Handle(), false);
    ASSERT_EQ(bg.BgType, btFill);
    const COLORREF under = ColorToRGB(bg.Color);
    EXPECT_EQ(ScreenPixel(wr.left + 2, wr.top), under);
    EXPECT_EQ(ScreenPixel(wr.left, wr.top + 2), under);
    EXPECT_EQ(ScreenPixel(wr.left + 2, wr.top + 1), static_cast<COLORREF>(skintest::ProbePiece(border, 0, 0)));
    EXPECT_EQ(ScreenPixel(wr.left + 8, wr.top), static_cast<COLORREF>(skintest::ProbePiece(border, 0, 1)));
    EXPECT_EQ(ScreenPixel(wr.left, wr.top + 30), static_cast<COLORREF>(skintest::ProbePiece(border, 0, 3)));

    // WM_PRINT: frame and bars over what the list prints, the frame only while it does not track.
    const int w = wr.right - wr.left, h = wr.bottom - wr.top;
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bmp);
    auto print = [&] {
        PatBlt(dc, 0, 0, w, h, WHITENESS);
        SendMessageA(list, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT | PRF_CLIENT);
    };
    const RECT v = VBar(c);
    const POINT arrow{(v.left + v.right) / 2 - wr.left, v.bottom - 8 - wr.top};
    const COLORREF arrowGlyph = static_cast<COLORREF>(
        skintest::ProbePiece(skintest::ProbeImage("Probe", "SCROLLBTNBOTTOM", "GLYPHMASK"), 0, 4));
    // The printed frame is the prepared cache: outlined with FramePenColor, filled with EditColor.
    const COLORREF pen = ColorToRGB(c->FramePenColor), fill = ColorToRGB(skintest::ProbeColors("Probe", "EDIT").Color);
    SendMessageA(list, 0x1AE, 0, 0);
    EXPECT_TRUE(c->ListTracking);
    print();
    EXPECT_NE(GetPixel(dc, 8, 1), fill);
    EXPECT_EQ(GetPixel(dc, arrow.x, arrow.y), arrowGlyph);
    SendMessageA(list, 0x1AF, 0, 0);
    EXPECT_FALSE(c->ListTracking);
    print();
    EXPECT_EQ(GetPixel(dc, 8, 0), pen);
    EXPECT_EQ(GetPixel(dc, 8, 1), fill);
    EXPECT_EQ(GetPixel(dc, arrow.x, arrow.y), arrowGlyph);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);

    // A move reads the scroll information again.
    SetScrollRange(list, SB_VERT, 0, 500, FALSE);
    SetWindowPos(list, nullptr, 12, 12, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(c->VertBar->ScrollInfo.nMax, 500);

    // An own 32-bit picture without a frame count: 3 frames of 20 x 16 side by side over a
    // second row left unused; drawn with its alpha over the form's background.
    TsMaskData& own = manager->MaskData[static_cast<size_t>(c->SkinData->BorderIndex)];
    own.Bmp = std::make_shared<TBitmap>(60, 32);
    own.Bmp->SetPixelFormat(pf32bit);
    FillBitmap32(own.Bmp.get(), TRect{0, 0, 60, 16}, RGB(0x60, 0x40, 0x20));
    FillBitmap32(own.Bmp.get(), TRect{0, 16, 60, 32}, clLime);
    TvxFast32 px;
    ASSERT_TRUE(px.Attach(own.Bmp.get()));
    px.SetPixel(0, 0, 0x00030201u); // transparent
    px.SetPixel(8, 0, 0x80C08040u); // half: RGB(0x40, 0x80, 0xC0) at alpha 0x80
    own.R = TRect{0, 0, 60, 32};
    own.ImageCount = 0;
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    GetWindowRect(list, &wr);
    const auto over = [&](COLORREF colour, int alpha) {
        const auto ch = [&](int s, int d) { return ((s - d) * alpha + d * 256) >> 8; };
        return RGB(ch(GetRValue(colour), GetRValue(under)), ch(GetGValue(colour), GetGValue(under)),
                   ch(GetBValue(colour), GetBValue(under)));
    };
    const COLORREF half = over(RGB(0x40, 0x80, 0xC0), 0x80), upper = over(RGB(0x60, 0x40, 0x20), 0xFF);
    EXPECT_EQ(ShownPixel(wr.left, wr.top, under), under);
    EXPECT_EQ(ShownPixel(wr.left + 8, wr.top, half), half);
    EXPECT_EQ(ShownPixel(wr.left + 2, wr.bottom - 1, upper), upper) << "the upper row";
    delete c;
}

TEST_F(ScrollBars, ASimpleStyleListShowsItsComboBoxsBackgroundAroundItself)
{
    const HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_SIMPLE | WS_VSCROLL, 10, 10, 150,
                                       200, form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    for (int i = 0; i < 30; ++i)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Eintrag"));
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    TvxComboListWnd* c = TvxComboListWnd::CreateEx(info.hwndList, true, true, "EDIT", manager, nullptr);
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE);
    Pump(50);
    RECT cr, lr, er;
    GetWindowRect(combo, &cr);
    GetWindowRect(info.hwndList, &lr);
    GetWindowRect(info.hwndItem, &er);
    // The combo box answers with its background; it shows between the edit and the list, and
    // below the list.
    TsBackgroundInfo bg;
    GetParentBackgroundByHandle(bg, combo, false);
    ASSERT_EQ(bg.BgType, btFill);
    const int x = (cr.left + cr.right) / 2;
    ASSERT_LT(er.bottom, lr.top);
    ASSERT_LT(lr.bottom + 2, cr.bottom);
    EXPECT_EQ(ScreenPixel(x, lr.top - 1), ColorToRGB(bg.Color));
    EXPECT_EQ(ScreenPixel(x, lr.bottom + 1), ColorToRGB(bg.Color));
    EXPECT_EQ(ScreenPixel(x, cr.bottom - 1), ColorToRGB(bg.Color));
    delete c;
    DestroyWindow(combo);
}

TEST_F(ScrollBars, OnceThePointerHasLeftEveryBarNoWindowGetsTheHotTrackingTimer)
{
    const HWND list = NewList();
    TvxEditWnd* a = Adapt(list);
    const HWND edit =
        CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE, 170,
                        10, 120, 120, form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    TvxEditWnd* e = Adapt(edit);
    ASSERT_TRUE(e->HorzBar->Visible);
    const HWND dialog = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 450, 400, 100, 100,
                                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    TvxEditWnd* d = Adapt(dialog);
    const HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, &CountHotTimers, nullptr, GetCurrentThreadId());
    // The list's vertical bar, then the edit's horizontal bar, then a window with bars closes.
    const POINT arrow = DownArrow(a);
    SetCursorPos(arrow.x, arrow.y);
    SendMessageA(list, WM_NCMOUSEMOVE, HTVSCROLL, MAKELPARAM(arrow.x, arrow.y));
    Pump(60);
    RECT h;
    GetHScrollRect(e, edit, h);
    const POINT onEdit{h.left + 20, (h.top + h.bottom) / 2};
    SetCursorPos(onEdit.x, onEdit.y);
    SendMessageA(edit, WM_NCMOUSEMOVE, HTHSCROLL, MAKELPARAM(onEdit.x, onEdit.y));
    Pump(60);
    DestroyWindow(dialog);
    SetCursorPos(5, 5);
    // The hot bar notices the pointer has gone; from then on the timer is quiet.
    int seen = -1;
    MessageHost::PumpUntil(
        [&] {
            const bool quiet = seen == hotTimerMessages;
            seen = hotTimerMessages;
            Sleep(100);
            return quiet;
        },
        3000);
    hotTimerMessages = 0;
    Pump(1000);
    EXPECT_EQ(hotTimerMessages, 0);
    UnhookWindowsHookEx(hook);
    delete d;
    delete e;
    delete a;
}

TEST_F(ScrollBars, ADisabledBarIsBlendedWithTheParentsPixelsUnderIt)
{
    auto* host = new TGradientHost(form);
    host->SetBounds(0, 0, 300, 260);
    host->SetParent(form);
    const HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT, 50,
                                      40, 150, 200, host->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    for (int i = 0; i < 100; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Eintrag"));
    ShowWindow(list, SW_SHOWNA);
    TvxEditWnd* a = Adapt(list);
    EnableScrollBar(list, SB_VERT, ESB_DISABLE_BOTH);
    Pump(100);
    RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(50);
    const RECT v = VBar(a);
    const COLORREF bar = TrackColor("SCROLLBAR2V");
    const int mid = (v.left + v.right) / 2;
    for (const POINT screen : {POINT{mid, v.bottom - 20}, POINT{mid - 2, v.bottom - 60}}) {
        POINT at = screen;
        ScreenToClient(host->Handle(), &at);
        const COLORREF under = TGradientHost::At(at.x, at.y);
        // 40 % of the bar's own colour stays.
        auto mix = [](int bg, int own) { return static_cast<int>(std::lround(bg - (bg - own) * 0.4)); };
        const COLORREF shown = ScreenPixel(screen.x, screen.y);
        EXPECT_NEAR(GetRValue(shown), mix(GetRValue(under), GetRValue(bar)), 1) << at.x << "," << at.y;
        EXPECT_NEAR(GetGValue(shown), mix(GetGValue(under), GetGValue(bar)), 1) << at.x << "," << at.y;
        EXPECT_NEAR(GetBValue(shown), mix(GetBValue(under), GetBValue(bar)), 1) << at.x << "," << at.y;
    }
    delete a;
}

TEST_F(ScrollBars, TheSizeGripStandsInTheCornerOfTheBarsAtTheFormsClientCorner)
{
    RECT c{};
    GetClientRect(form->Handle(), &c);
    const HWND list = NewList(0, c.right - 149, c.bottom - 199, 150, 200, 1000);
    TvxEditWnd* a = Adapt(list);
    ASSERT_TRUE(a->HorzBar->Visible && a->VertBar->Visible);
    Pump(100);
    RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(50);
    RECT h;
    GetHScrollRect(a, list, h);
    const RECT v = VBar(a);
    // The 12 x 12 grip at the corner's bottom right, the background (the skin's global colour
    // behind a plain form) left of it.
    const auto grip = skintest::ProbeImage("Probe", "GLOBALINFO", "GRIPIMAGE");
    EXPECT_EQ(ScreenPixel(v.right - 6, h.bottom - 6), static_cast<COLORREF>(skintest::ProbePiece(grip, 0, 4)));
    EXPECT_EQ(ScreenPixel(v.left + 1, h.top + 1),
              static_cast<COLORREF>(skintest::ProbeColors("Probe", "GLOBALINFO").Color));
    // Away from the form's client corner the square is only the background.
    const HWND inner = NewList(0, 10, 10, 150, 200, 1000);
    TvxEditWnd* b = Adapt(inner);
    Pump(100);
    RedrawWindow(inner, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(50);
    GetHScrollRect(b, inner, h);
    const RECT bv = VBar(b);
    EXPECT_EQ(ScreenPixel(bv.right - 6, h.bottom - 6),
              static_cast<COLORREF>(skintest::ProbeColors("Probe", "GLOBALINFO").Color));
    delete b;
    delete a;
}

TEST_F(ScrollBars, AThumbDraggedToTheEndOfARangeThatStartsAbove0SendsTheLastPositionOfTheRange)
{
    const HWND wnd = NewBarWindow(100, 199, 10, 100);
    testrig::TMessageSpy spy(wnd, [](UINT msg) { return msg == WM_VSCROLL; });
    TvxEditWnd* a = Adapt(wnd);
    SCROLLINFO si;
    DragVThumb(a, {30, 400}, si);
    std::vector<int> positions;
    for (const auto& m : spy.Messages())
        positions.push_back(HIWORD(m.WParam));
    ASSERT_EQ(positions.size(), 4u); // two tracks, the position, the end
    EXPECT_GT(positions[0], 100);
    EXPECT_LT(positions[0], 190);
    EXPECT_EQ(positions[1], 190); // nMax - nPage + 1
    EXPECT_EQ(positions[3], 190);
    delete a;
}

TEST_F(ScrollBars, AttachDetachAndListCyclesLeaveHandleCountsFlat)
{
    // On screen: the bars and the frame painted through WM_NCPAINT into the window DC.
    auto shown = [&] {
        const HWND list = NewList(0, 10, 10, 150, 200, 1000);
        TvxEditWnd* a = Adapt(list);
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
        delete a;
        DestroyWindow(list);
    };
    // Never shown (a fifth of the cost under Wine): cache, frame, bars and entries printed.
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bmp = CreateBitmap(160, 210, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(dc, bmp);
    auto printed = [&] {
        const HWND list =
            CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT, 10,
                            10, 150, 200, form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < 100; ++i)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Eintrag"));
        SendMessageA(list, LB_SETHORIZONTALEXTENT, 1000, 0);
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        TvxEditWnd* a = Adapt(list);
        const bool bothBars = a->HorzBar->Visible && a->VertBar->Visible;
        SendMessageA(list, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT | PRF_CLIENT);
        delete a;
        DestroyWindow(list);
        return bothBars;
    };
    shown();
    ASSERT_TRUE(printed());
    const THandleCount before = THandleCount::Now();
    for (int i = 0; i < 50; ++i)
        shown();
    for (int i = 0; i < SoakRounds(); ++i)
        printed();
    EXPECT_EQ(THandleCount::Now(), before);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}
