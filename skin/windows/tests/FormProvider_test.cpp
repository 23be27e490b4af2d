// The form skin provider on a real form with the probe skin: its life on the form, the frame
// metrics, the window region, the hit test, the snap, the maximised placement, the skin
// commands and the pixels of the form's image on the screen.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <memory>
#include <vector>

#include "gui/ExtCtrls.h"
#include "gui/Menus.h"
#include "gui/PageCtrls.h"
#include "gui/StdCtrls.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sStyleSimply.h"
#include "skin/windows/sAnimations.h"
#include "skin/windows/sComposition.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sSysMenu.h"
#include "skin/windows/tests/ProbeRig.h"
#include "skin/windows/vxScrollWnd.h"
#include "tests/support/HandleCount.h"
#include "tests/support/SoakRounds.h"
#include "tests/support/ThemeRecorder.h"
#include "tests/support/WindowProbes.h"

namespace {

using skintest::ProbeColors;
using testrig::WindowPixel;

// The default 150 ms is the settle time after a show, a resize or a skin switch; the drag and hide
// loops pass 50 because they only reset one window between rows.
void Pump(DWORD ms = 150) { MessageHost::Pump(ms); }

// A plain cast, so the comparison with a pixel read off the window works only for TColor values
// that already hold RGB bytes, as the probe skin's colours do here.
COLORREF Rgb(TColor c) { return static_cast<COLORREF>(c); }

// Wraps a skin command into SM_VELOCONCMD through SkinCommandWParam and gives back the raw answer;
// lParam carries a record pointer (cmdGetBGInfo) or a manager pointer (cmdRemoveSkin) for the
// commands that need one.
LRESULT Command(HWND wnd, WORD command, LPARAM lParam = 0)
{
    return SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(command), lParam);
}

// Starts zeroed, so if GetWindowRect fails the size arithmetic of the callers sees an empty
// rectangle rather than uninitialised values.
RECT WindowRect(HWND wnd)
{
    RECT r{};
    GetWindowRect(wnd, &r);
    return r;
}

// Every test makes its forms through NewSkinnedForm, and provider always holds the provider of the
// form made last; after a second form is made, the first form's provider is reached through
// TsSkinProvider::Of, as the pixel test does.
class FormProvider : public TAdapterProbeTest {
protected:
    void SetUp() override { UseProbeSkin("Probe"); }
    // A sizeable form with a provider, shown and active.
    TForm* NewSkinnedForm(TFormBorderStyle style = bsSizeable, int width = 300, int height = 220, bool pump = true)
    {
        // Created with Application as owner, so forms a test does not free are not the test's to
        // delete.
        auto* f = TForm::Create<TForm>(Application);
        f->SetBorderStyle(style);
        f->SetBounds(120, 120, width, height);
        // The provider is attached before Show, so it is already in place when the form first
        // appears on the screen.
        provider = new TsSkinProvider(f);
        f->Show();
        // Making the form the foreground window puts it in the active state, which the pixel tests
        // read back through FormActive to choose between HotColor and Color.
        SetForegroundWindow(f->Handle());
        // The handle soak passes pump false: it frees each form at once, and waiting 150 ms per
        // round would only slow it.
        if (pump) Pump();
        return f;
    }
    TsSkinProvider* provider = nullptr;
};

TEST_F(FormProvider, AnswersTheQueriesAndASecondProviderStaysOutOfTheWay)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    // The provider answers with its own address as the LRESULT, which is how the second provider
    // below is shown not to have taken over.
    EXPECT_EQ(Command(wnd, cmdGetProvider), reinterpret_cast<LRESULT>(provider));
    EXPECT_EQ(Command(wnd, cmdIsSkinned), 1);
    EXPECT_TRUE(provider->OwnBorder());
    // The skin's outline is taken before a second provider exists, to prove later that freeing
    // that second one leaves it untouched.
    const std::vector<RECT> outline = testrig::WindowRegionRects(wnd);
    ASSERT_FALSE(outline.empty());
    // A second provider on a form that already has one goes inactive at once; queries keep
    // reaching the first.
    auto* second = new TsSkinProvider(form);
    EXPECT_TRUE(second->Inactive());
    EXPECT_EQ(Command(wnd, cmdGetProvider), reinterpret_cast<LRESULT>(provider));
    EXPECT_EQ(TsSkinProvider::Of(form), provider);
    // The form's frame painted: nothing it waits for would set its outline again.
    RedrawWindow(wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // Freeing the inactive provider must not give back WS_SYSMENU or drop the region, both of
    // which belong to the active one.
    second->Free();
    EXPECT_EQ(Command(wnd, cmdGetProvider), reinterpret_cast<LRESULT>(provider));
    // Freed, the second one leaves the skin's outline and the form's style as they were.
    EXPECT_TRUE(testrig::WindowRegionIs(wnd, testrig::RegionOf(outline)));
    EXPECT_FALSE(GetWindowLongPtrA(wnd, GWL_STYLE) & WS_SYSMENU);
    // Unskinned, the same answers.
    manager->SetActive(false);
    EXPECT_EQ(Command(wnd, cmdGetProvider), reinterpret_cast<LRESULT>(provider));
    EXPECT_EQ(Command(wnd, cmdIsSkinned), 1);
    EXPECT_FALSE(provider->OwnBorder());
}

TEST_F(FormProvider, TheFormGoesOnPlainAfterTheProvider)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    int resized = 0;
    // Counting resizes shows that the form's own events still fire once the provider, which sat in
    // its message path, is gone.
    form->OnResize = [&](TObject*) { ++resized; };
    EXPECT_FALSE(GetWindowLongPtrA(wnd, GWL_STYLE) & WS_SYSMENU);
    EXPECT_FALSE(testrig::WindowRegionRects(wnd).empty());
    // Freeing the provider hands back WS_SYSMENU and removes the window region; GetWindowRgn
    // reports ERROR for a window without one.
    provider->Free();
    EXPECT_TRUE(GetWindowLongPtrA(wnd, GWL_STYLE) & WS_SYSMENU);
    // An empty region the window region, if any, would be copied into; the handle object frees it
    // at scope end.
    TRegionHandle rgn(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(GetWindowRgn(wnd, rgn.get()), ERROR);
    form->SetBounds(130, 130, 320, 240);
    EXPECT_GE(resized, 1);
    EXPECT_EQ(Command(wnd, cmdIsSkinned), 0);
}

TEST_F(FormProvider, AnAutoScrollFormKeepsWorkingAfterItsProviderWent)
{
    TForm* form = NewSkinnedForm();
    // AutoScroll with a 600 by 600 panel in a 310 by 230 form makes the form scrollable, so the
    // provider takes a scroll adapter.
    form->SetAutoScroll(true);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 600, 600);
    form->SetBounds(120, 120, 310, 230);
    SendMessageA(form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    Pump();
    // Asserted first so that the soak below really runs on a form whose provider had an adapter
    // when it was freed.
    ASSERT_NE(provider->ScrollAdapter(), nullptr);
    provider->Free();
    const HWND wnd = form->Handle();
    // Even rounds send WM_VSCROLL SB_LINEDOWN, odd rounds WM_NCPAINT with wParam 1 (the whole
    // frame), both of which the freed provider once handled; the window must survive and stay
    // unskinned.
    for (int i = 0; i < SoakRounds(); ++i)
        SendMessageA(wnd, i % 2 ? WM_NCPAINT : WM_VSCROLL, i % 2 ? 1 : SB_LINEDOWN, 0);
    Pump();
    EXPECT_TRUE(IsWindow(wnd));
    EXPECT_EQ(Command(wnd, cmdIsSkinned), 0);
}

TEST_F(FormProvider, DrawNonClientAreaDecidesTheBorderAndTheSystemMenu)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    // Records the theme calls made while it lives; turning the border off must make exactly one,
    // for this window, with an empty sub-app name and id list.
    testrig::TThemeRecorder themes(false);
    // Turning the non-client drawing off gives the border back to the system: WS_SYSMENU returns
    // and the window region is removed.
    provider->SetDrawNonClientArea(false);
    EXPECT_FALSE(provider->OwnBorder());
    EXPECT_TRUE(GetWindowLongPtrA(wnd, GWL_STYLE) & WS_SYSMENU);
    EXPECT_TRUE(testrig::WindowRegionRects(wnd).empty());
    ASSERT_EQ(themes.Calls().size(), 1u);
    EXPECT_EQ(themes.Calls()[0].Wnd, wnd);
    EXPECT_EQ(themes.Calls()[0].SubAppName, L"");
    EXPECT_EQ(themes.Calls()[0].SubIdList, L"");
    // Turning it back on takes the border and the system menu again.
    provider->SetDrawNonClientArea(true);
    EXPECT_TRUE(provider->OwnBorder());
    EXPECT_FALSE(GetWindowLongPtrA(wnd, GWL_STYLE) & WS_SYSMENU);

    // A form without WS_SYSMENU never gets it.
    auto* plain = TForm::Create<TForm>(Application);
    // No border icons means the form never has WS_SYSMENU, so the provider has nothing to take and
    // nothing to give back.
    plain->SetBorderIcons(0);
    plain->SetBounds(100, 100, 200, 150);
    provider = new TsSkinProvider(plain);
    plain->Show();
    Pump();
    EXPECT_FALSE(provider->SysMenuTaken());
    // Toggling off and on and then freeing must not add WS_SYSMENU to a form that never had it.
    provider->SetDrawNonClientArea(false);
    provider->SetDrawNonClientArea(true);
    provider->Free();
    EXPECT_FALSE(GetWindowLongPtrA(plain->Handle(), GWL_STYLE) & WS_SYSMENU);
}

TEST_F(FormProvider, LockedFormsPaintNothingAndGetTheirRegionBack)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    int paints = 0;
    form->OnPaint = [&](TObject*) { ++paints; };
    // LockForms raises the provider's redraw-off count to 1 and marks it locked; while locked,
    // neither the redraw nor a direct WM_PAINT reaches OnPaint.
    LockForms(manager);
    EXPECT_TRUE(provider->Locked());
    EXPECT_EQ(provider->RedrawOffCount(), 1);
    // The region is removed during the lock to show that unlocking puts the skin's outline back.
    SetWindowRgn(wnd, nullptr, FALSE);
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ERASE);
    SendMessageA(wnd, WM_PAINT, 0, 0);
    EXPECT_EQ(paints, 0);
    UnlockForms(manager, true);
    Pump();
    EXPECT_FALSE(provider->Locked());
    EXPECT_EQ(provider->RedrawOffCount(), 0);
    // An extra WM_SETREDRAW 1 after the unlock must not push the count below zero.
    SendMessageA(wnd, WM_SETREDRAW, 1, 0);
    EXPECT_EQ(provider->RedrawOffCount(), 0);
    const RECT r = WindowRect(wnd);
    // The outline is the window rectangle less the probe skin's staircase corners, computed from
    // the current window size.
    EXPECT_TRUE(
        testrig::WindowRegionIs(wnd, testrig::RectMinus({0, 0, r.right - r.left, r.bottom - r.top},
                                                        skintest::ProbeStaircase(r.right - r.left, r.bottom - r.top))));
    EXPECT_GT(paints, 0);
}

TEST_F(FormProvider, MetricsComeFromTheSystem)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    // With true FrameWidth gives the sizing frame, SM_CXFRAME; the dialog below passes false and
    // gets SM_CXFIXEDFRAME.
    EXPECT_EQ(FrameWidth(wnd, nullptr, true), GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(provider->CaptionHeight(true), GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(provider->MenuHeight(), 0);
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    const RECT r = WindowRect(wnd);
    // The offset comes back packed as x in the low word and y in the high word: a client origin 8
    // px right of and 31 px below the window corner gives MAKELONG(8, 31), 2031624.
    EXPECT_EQ(Command(wnd, cmdClientOffsetQuery), MAKELONG(origin.x - r.left, origin.y - r.top));
    AddMenu(form);
    // Once the form has a menu, the provider reports one pixel less than the system's menu height.
    EXPECT_EQ(provider->MenuHeight(), GetSystemMetrics(SM_CYMENU) - 1);
    TForm* dialog = NewSkinnedForm(bsDialog);
    EXPECT_EQ(FrameWidth(dialog->Handle(), nullptr, false), GetSystemMetrics(SM_CXFIXEDFRAME));
    // provider now belongs to the borderless form: no caption height and no region at all.
    TForm* bare = NewSkinnedForm(bsNone);
    EXPECT_EQ(provider->CaptionHeight(true), 0);
    EXPECT_TRUE(testrig::WindowRegionRects(bare->Handle()).empty());
}

TEST_F(FormProvider, TheRegionIsTheSkinsOutline)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    // Recomputed from the window's current size each call, so the same lambda checks the outline
    // before and after the resize.
    const auto outline = [&] {
        const RECT r = WindowRect(wnd);
        const int w = r.right - r.left, h = r.bottom - r.top;
        return testrig::RectMinus({0, 0, w, h}, skintest::ProbeStaircase(w, h));
    };
    EXPECT_TRUE(testrig::WindowRegionIs(wnd, outline()));
    form->SetBounds(100, 100, 360, 250);
    Pump();
    EXPECT_TRUE(testrig::WindowRegionIs(wnd, outline()));
    // Maximised, the region is the window less one sizing frame on each side: a 1296 by 1000
    // window with a frame of 8 gives {8, 8, 1288, 992}.
    ShowWindow(wnd, SW_MAXIMIZE);
    Pump();
    const RECT r = WindowRect(wnd);
    const int f = GetSystemMetrics(SM_CXFRAME);
    EXPECT_TRUE(testrig::WindowRegionIs(wnd, testrig::RegionOf({{f, f, r.right - r.left - f, r.bottom - r.top - f}})));

    // A form that keeps its own region.
    auto* own = TForm::Create<TForm>(Application);
    own->SetBounds(50, 50, 200, 150);
    provider = new TsSkinProvider(own);
    // The hook answers the one message 0xBC4D with wParam 16802 by returning 16802 and passes
    // every other message on; with it in place, the region the form sets for itself must survive
    // the provider.
    own->HookWindowProc([](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == 0xBC4D && m.WParam == 16802) m.Result = 16802;
        else inherited(m);
    });
    own->Show();
    // The 100 by 100 region is set after Show, and the provider must leave it as it is.
    SetWindowRgn(own->Handle(), CreateRectRgn(0, 0, 100, 100), TRUE);
    Pump();
    EXPECT_TRUE(testrig::WindowRegionIs(own->Handle(), testrig::RegionOf({{0, 0, 100, 100}})));
}

TEST_F(FormProvider, HitTestGrid)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    // The grip must exist for its rectangle to be hit-tested below.
    provider->GripMode = gmRightBottom;
    AddMenu(form);
    Pump();
    const RECT r = WindowRect(wnd);
    // title is the frame plus the caption height; with a frame of 8 and a caption of 23 it is 31,
    // so the caption point sits at y 17 and the menu point half a menu height below 31.
    const int w = r.right - r.left, h = r.bottom - r.top, f = GetSystemMetrics(SM_CXFRAME);
    const int title = f + GetSystemMetrics(SM_CYCAPTION);
    const TRect grip = provider->GripRect();
    // Points are relative to the window's top-left corner: the four corners, the four edge
    // midpoints, the title, the menu bar, a point 2 px inside the grip and the client centre.
    struct {
        int x, y;
        LRESULT code;
    } const grid[] = {
        {0, 0, HTTOPLEFT},
        {w / 2, 0, HTTOP},
        {w - 1, 0, HTTOPRIGHT},
        {0, h / 2, HTLEFT},
        {w - 1, h / 2, HTRIGHT},
        {0, h - 1, HTBOTTOMLEFT},
        {w / 2, h - 1, HTBOTTOM},
        {w - 1, h - 1, HTBOTTOMRIGHT},
        {w / 2, title / 2 + 2, HTCAPTION},
        {w / 2, title + provider->MenuHeight() / 2, HTMENU},
        {grip.Left + 2, grip.Top + 2, HTBOTTOMRIGHT},
        {w / 2, h / 2, HTCLIENT},
    };
    // HitCodeAt takes screen coordinates, hence the window origin added to each grid point.
    for (const auto& g : grid)
        EXPECT_EQ(testrig::HitCodeAt(wnd, {r.left + g.x, r.top + g.y}), g.code) << g.x << "," << g.y;
    // Without a sizing frame the edges belong to the title and the client.
    TForm* single = NewSkinnedForm(bsSingle);
    const RECT s = WindowRect(single->Handle());
    // The Win32 sizing codes HTLEFT to HTBOTTOMRIGHT are one consecutive range, so any code
    // outside it means the point does not size a single-border form.
    for (const POINT p : {POINT{s.left + 1, (s.top + s.bottom) / 2}, POINT{s.right - 1, s.bottom - 1}}) {
        const LRESULT code = testrig::HitCodeAt(single->Handle(), p);
        EXPECT_TRUE(code < HTLEFT || code > HTBOTTOMRIGHT) << code;
    }
    // Maximised, no sizing codes.
    ShowWindow(wnd, SW_MAXIMIZE);
    Pump();
    const RECT z = WindowRect(wnd);
    // A point just inside the bottom-left frame of the maximised form must not start a diagonal
    // sizing.
    EXPECT_NE(testrig::HitCodeAt(wnd, {z.left + f + 1, z.bottom - f - 1}), HTBOTTOMLEFT);
    // Without WS_CAPTION the old procedure answers.
    TForm* bare = NewSkinnedForm(bsNone);
    const RECT b = WindowRect(bare->Handle());
    // A borderless form has no WS_CAPTION, so the provider leaves the hit test to the old window
    // procedure, which answers HTCLIENT.
    EXPECT_EQ(testrig::HitCodeAt(bare->Handle(), {b.left + 1, b.top + 1}), HTCLIENT);
}

// ResizeMode rmBorder: a drag from each sizing edge or corner moves that edge or corner only;
// only a drag from the title moves the form.
TEST_F(FormProvider, AnOutlineDragSizesFromEachEdgeAndCornerAndMovesOnlyFromTheTitle)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    // rmBorder makes the provider run the drag itself, which is what these rows exercise.
    provider->ResizeMode = rmBorder;
    const RECT start = WindowRect(wnd);
    const int w = start.right - start.left, h = start.bottom - start.top;
    const int title = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION);
    constexpr int dx = 30, dy = 20;
    struct {
        int x, y;
        LRESULT code;
        // Each factor is 0 or 1: the HTTOPLEFT row (1, 1, 0, 0) expects left + 30 and top + 20
        // with right and bottom unchanged, so the form ends 30 px narrower and 20 px shorter.
        int left, top, right, bottom; // how far each edge follows the drag (1: all the way)
    } const rows[] = {
        {0, h / 2, HTLEFT, 1, 0, 0, 0},
        {w - 1, h / 2, HTRIGHT, 0, 0, 1, 0},
        {w / 2, 0, HTTOP, 0, 1, 0, 0},
        {w / 2, h - 1, HTBOTTOM, 0, 0, 0, 1},
        {0, 0, HTTOPLEFT, 1, 1, 0, 0},
        {w - 1, 0, HTTOPRIGHT, 0, 1, 1, 0},
        {0, h - 1, HTBOTTOMLEFT, 1, 0, 0, 1},
        {w - 1, h - 1, HTBOTTOMRIGHT, 0, 0, 1, 1},
        {w / 2, title / 2 + 2, HTCAPTION, 1, 1, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        // Each row starts from the same rectangle, so one row's result cannot shift the points of
        // the next.
        MoveWindow(wnd, start.left, start.top, w, h, TRUE);
        Pump(50);
        const POINT from{start.left + row.x, start.top + row.y}, to{from.x + dx, from.y + dy};
        // The real cursor is moved to the start and the end of the drag as well as being given in
        // the messages.
        SetCursorPos(from.x, from.y);
        ASSERT_EQ(testrig::HitCodeAt(wnd, from), row.code);
        // The drag begins at the non-client button-down with the row's hit code; the move and
        // button-up that follow use client coordinates.
        SendMessageA(wnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(row.code), MAKELPARAM(from.x, from.y));
        SetCursorPos(to.x, to.y);
        POINT client = to;
        ScreenToClient(wnd, &client);
        SendMessageA(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        const RECT r = WindowRect(wnd);
        EXPECT_EQ(r.left, start.left + row.left * dx);
        EXPECT_EQ(r.top, start.top + row.top * dy);
        EXPECT_EQ(r.right, start.right + row.right * dx);
        EXPECT_EQ(r.bottom, start.bottom + row.bottom * dy);
        // After the button-up the window must have released the mouse capture.
        EXPECT_NE(GetCapture(), wnd);
    }
    // The cursor is parked at the screen corner so it does not stay over the forms of later tests.
    SetCursorPos(0, 0);
}

TEST_F(FormProvider, SnapsToTheWorkAreaAndMaximisesOverItsFrame)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    provider->ScreenSnap = true;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const RECT r0 = WindowRect(wnd);
    // mx and my lie well inside the work area, so in each row only the axis under test is near an
    // edge.
    const int w = r0.right - r0.left, h = r0.bottom - r0.top, mx = work.left + 200, my = work.top + 150;
    // Within 9 px of a work-area edge the form snaps to it, at 10 px it stays: with a work area
    // starting at x 0, x 9 becomes 0 and x 10 stays 10; for the right and bottom edges the form's
    // far side is what is measured.
    struct {
        int x, y, wantX, wantY;
    } const moves[] = {
        {work.left + 9, my, work.left, my},
        {work.left + 10, my, work.left + 10, my},
        {mx, work.top + 9, mx, work.top},
        {mx, work.top + 10, mx, work.top + 10},
        {work.right - w - 9, my, work.right - w, my},
        {work.right - w - 10, my, work.right - w - 10, my},
        {mx, work.bottom - h - 9, mx, work.bottom - h},
        {mx, work.bottom - h - 10, mx, work.bottom - h - 10},
    };
    for (const auto& m : moves) {
        // With SWP_NOSIZE only the position is in play; the provider rewrites pos in place while
        // handling the message.
        WINDOWPOS pos{wnd, nullptr, m.x, m.y, w, h, SWP_NOZORDER | SWP_NOSIZE};
        SendMessageA(wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        EXPECT_EQ(pos.x, m.wantX) << m.x << "," << m.y;
        EXPECT_EQ(pos.y, m.wantY) << m.x << "," << m.y;
    }
    // A real move goes through the same path, so the window actually lands on the edge.
    SetWindowPos(wnd, nullptr, work.left + 9, my, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    EXPECT_EQ(WindowRect(wnd).left, work.left);

    MINMAXINFO info{};
    SendMessageA(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const int f = GetSystemMetrics(SM_CXFRAME);
    // The maximised position and size push the frame off the work area: with a 1920 by 1040 work
    // area and a frame of 8 the form is placed at (-8, -8) with a size of 1936 by 1056.
    EXPECT_EQ(info.ptMaxPosition.x, -f);
    EXPECT_EQ(info.ptMaxPosition.y, -f);
    EXPECT_EQ(info.ptMaxSize.x, work.right - work.left + 2 * f);
    EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top + 2 * f);
}

TEST_F(FormProvider, ThePixelsComeFromTheSkin)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    provider->GripMode = gmRightBottom;
    // No such section exists, so the menu bar must be drawn from MENULINE, as checked below.
    provider->SetMenuLineSkin("NOSUCHLINE"); // falls back to MENULINE
    // One pixel of a colour no skin part uses, to show that the form's own client painting reaches
    // the screen and the printed image.
    form->OnPaint = [form](TObject*) { SetPixel(form->Canvas().Handle(), 5, 5, RGB(1, 2, 3)); };
    AddMenu(form);
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ERASE);
    Pump();
    const RECT r = WindowRect(wnd);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int f = GetSystemMetrics(SM_CXFRAME), title = f + GetSystemMetrics(SM_CYCAPTION);
    const int cx = provider->ClientOffsetX(), cy = provider->ClientOffsetY();
    // Index of the skin state used for the expected pixels: 1 while the form is active, 0
    // otherwise.
    const int state = provider->FormActive() ? 1 : 0;
    const auto border = skintest::ProbeImage("Probe", "FORM", "BORDERSMASK");
    const auto colors = ProbeColors("Probe", "FORM");
    // The left edge's midpoint shows piece 3 of the border picture and the bottom's midpoint piece
    // 7, each in the current state.
    EXPECT_EQ(WindowPixel(wnd, 1, h / 2), Rgb(skintest::ProbePiece(border, state, 3)));
    EXPECT_EQ(WindowPixel(wnd, w / 2, h - 2), Rgb(skintest::ProbePiece(border, state, 7)));
    EXPECT_EQ(WindowPixel(wnd, w / 2, title / 2 + 2),
              Rgb(state ? ProbeColors("Probe", "FORMTITLE").HotColor : ProbeColors("Probe", "FORMTITLE").Color));
    EXPECT_EQ(WindowPixel(wnd, w / 2, title + provider->MenuHeight() / 2), Rgb(ProbeColors("Probe", "MENULINE").Color));
    const TRect grip = provider->GripRect();
    // The grip's centre shows piece 4 of the grip image in state 0.
    EXPECT_EQ(WindowPixel(wnd, (grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2),
              Rgb(skintest::ProbePiece(skintest::ProbeImage("Probe", "GLOBALINFO", "GRIPIMAGE"), 0, 4)));
    // The glyph's transparent corner shows the client background under it.
    EXPECT_EQ(WindowPixel(wnd, grip.Left, grip.Top), Rgb(state ? colors.HotColor : colors.Color));
    // The pixel set in OnPaint must appear at its client position inside the frame.
    EXPECT_EQ(WindowPixel(wnd, cx + 5, cy + 5), RGB(1, 2, 3));
    ASSERT_TRUE(provider->FormActive());
    EXPECT_EQ(WindowPixel(wnd, cx + 1, cy + 1), Rgb(colors.HotColor));
    EXPECT_EQ(Command(wnd, cmdGetBGColor), colors.HotColor);
    // Another window active: the form's Color.
    TForm* other = NewSkinnedForm(bsSizeable, 100, 100);
    other->SetBounds(700, 500, 100, 100);
    SetForegroundWindow(other->Handle());
    Pump();
    // provider now belongs to the second form, so the first form's provider is looked up through
    // Of.
    EXPECT_FALSE(TsSkinProvider::Of(form)->FormActive());
    EXPECT_EQ(WindowPixel(wnd, cx + 1, cy + 1), Rgb(colors.Color));
    EXPECT_EQ(Command(wnd, cmdGetBGColor), colors.Color);

    // A new caption: the skin's title band again, not the system's caption.
    SetWindowTextA(wnd, "Neuer Titel");
    Pump();
    EXPECT_EQ(WindowPixel(wnd, w / 2, title / 2 + 2), Rgb(ProbeColors("Probe", "FORMTITLE").Color));

    // WM_PRINT gives the same frame and client background.
    TBitmap printed(w, h);
    SendMessageA(wnd, WM_PRINT, reinterpret_cast<WPARAM>(printed.Canvas().Handle()),
                 PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    for (const POINT p : {POINT{1, h / 2}, POINT{w / 2, title / 2 + 2}, POINT{w / 2, h - 2}, POINT{cx + 1, cy + 1},
                          POINT{cx + 5, cy + 5}, POINT{w - 2, h / 3}})
        EXPECT_EQ(printed.Canvas().Pixel(p.x, p.y), WindowPixel(wnd, p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(FormProvider, TheAnswersOfTheSkinCommands)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    const auto colors = ProbeColors("Probe", "FORM");
    const LRESULT self = reinterpret_cast<LRESULT>(provider);
    struct {
        WORD command;
        LPARAM lParam;
        LRESULT answer;
    } const table[] = {
        {cmdGetProvider, 0, self},
        {cmdIsSkinned, 0, 1},
        {cmdGetBGChanged, 0, 0},
        {cmdHasComplexBG, 0, 0},
        {cmdGetBGColor, 0, provider->FormActive() ? colors.HotColor : colors.Color},
        {cmdFlagsQuery, 0, provider->SkinData().CtrlFlags},
        {cmdApplicationQuery, 0, reinterpret_cast<LRESULT>(Application)},
        {cmdClientOffsetQuery, 0, MAKELONG(provider->ClientOffsetX(), provider->ClientOffsetY())},
        {cmdGetBGInfo, 0, 0}, // a pointer command without a record is refused
        {200, 0, 0},
    };
    for (const auto& t : table)
        EXPECT_EQ(Command(wnd, t.command, t.lParam), t.answer) << t.command;
}

TEST_F(FormProvider, AnIconicFormsImageIsItsTitle)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    ShowWindow(wnd, SW_MINIMIZE);
    Pump();
    ASSERT_TRUE(IsIconic(wnd));
    // A full-frame non-client paint of the minimised form makes the image just the title: frame,
    // caption and 2 more pixels, for example 8 + 23 + 2 = 33.
    SendMessageA(wnd, WM_NCPAINT, 1, 0);
    EXPECT_EQ(provider->FormImage()->Height(), GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION) + 2);
    EXPECT_GT(provider->CaptionHeight(true), 0);
}

TEST_F(FormProvider, OpeningClosingAndSkinSwitchesLeaveNoHandles)
{
    // One cycle makes a form with a grip and a menu, paints its frame once and frees it; no
    // pumping, so each round is short.
    const auto cycle = [this] {
        TForm* form = NewSkinnedForm(bsSizeable, 300, 220, false);
        provider->GripMode = gmRightBottom;
        AddMenu(form);
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        form->Free();
    };
    // The first cycle runs before the baseline, so handles made once on first use are already
    // counted in it.
    cycle();
    Pump();
    const THandleCount before = THandleCount::Now();
    for (int i = 0; i < SoakRounds(); ++i)
        cycle();
    Pump();
    EXPECT_EQ(THandleCount::Now(), before);

    // Three forms stay open so the skin switches below have frames to rebuild.
    for (int i = 0; i < 3; ++i)
        NewSkinnedForm()->SetBounds(100 + 50 * i, 100, 250, 200);
    // One switch out and back before the baseline lets the switching itself settle.
    manager->SetSkinName("ProbeOther");
    manager->SetSkinName("Probe");
    Pump();
    const THandleCount settled = THandleCount::Now();
    // Even rounds switch to ProbeOther and odd rounds back, so after 100 rounds the last switch,
    // round 99, leaves Probe active.
    for (int i = 0; i < 100; ++i)
        manager->SetSkinName(i % 2 ? "Probe" : "ProbeOther");
    Pump();
    EXPECT_EQ(THandleCount::Now(), settled);
}

// A switch to a skin of the same shapes in other colours, not animated: the frame shows the new
// skin's pixels, and the border window follows.
TEST_F(FormProvider, ASkinSwitchRepaintsTheFrameOfTheSameShape)
{
    // With the skin-change animation off, the switch repaints directly and the next pixel read
    // sees the new skin.
    manager->AnimEffects().SkinChanging.Active = false;
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    const RECT r = WindowRect(wnd);
    const int h = r.bottom - r.top;
    const int state = provider->FormActive() ? 1 : 0;
    // Asserted first so the later check is known to see a change from the old skin's piece to the
    // new one's at the same point.
    ASSERT_EQ(WindowPixel(wnd, 1, h / 2),
              Rgb(skintest::ProbePiece(skintest::ProbeImage("Probe", "FORM", "BORDERSMASK"), state, 3)));
    manager->SetSkinName("ProbeOther");
    Pump();
    EXPECT_EQ(WindowPixel(wnd, 1, h / 2),
              Rgb(skintest::ProbePiece(skintest::ProbeImage("ProbeOther", "FORM", "BORDERSMASK"), state, 3)));
}

// Border pictures of 32 bits (own pictures, as PNG files load, every pixel at alpha 0x80) drawn
// the ordinary way, on a form and on a control: copied as they are, not blended over what lies
// under them (only the frame drawn over the parent's background takes their alpha).
TEST_F(FormProvider, ThirtyTwoBitBorderPicturesAreCopiedUnblended)
{
    for (const char* section : {"FORM", "BUTTON"}) {
        // The mask of each section's BORDERSMASK is replaced by its own 32-bit bitmap holding only
        // that mask's piece of the master bitmap.
        const int index = manager->GetMaskIndex(manager->GetSkinIndex(section), section, "BORDERSMASK");
        TsMaskData& mask = manager->MaskData[static_cast<size_t>(index)];
        const int w = mask.R.Right - mask.R.Left, h = mask.R.Bottom - mask.R.Top;
        auto own = std::make_shared<TBitmap>(w, h);
        own->SetPixelFormat(pf32bit);
        BitBlt(own->Canvas().Handle(), 0, 0, w, h, manager->MasterBitmap->Canvas().Handle(), mask.R.Left, mask.R.Top,
               SRCCOPY);
        // GdiFlush lets the BitBlt finish before the bitmap's memory is written directly.
        GdiFlush();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                static_cast<uint8_t*>(own->ScanLine(y))[4 * x + 3] = 0x80;
        mask.Bmp = own;
        // The rectangle now starts at the origin because the new bitmap holds only the piece.
        mask.R = TRect{0, 0, w, h};
    }
    TForm* form = NewSkinnedForm();
    auto* button = new TButton(form);
    button->SetBounds(20, 20, 80, 30);
    button->SetParent(form);
    Pump();
    const HWND wnd = form->Handle();
    const int h = WindowRect(wnd).bottom - WindowRect(wnd).top;
    // The expected colour is the unaltered Probe piece, so any blending with what lies under the
    // frame would change the pixel read.
    EXPECT_EQ(WindowPixel(wnd, 1, h / 2), Rgb(skintest::ProbePiece(skintest::ProbeImage("Probe", "FORM", "BORDERSMASK"),
                                                                   provider->FormActive() ? 1 : 0, 3)));
    // The button's top edge midpoint shows piece 1 of its border picture, in state 1 when the
    // button has the focus.
    EXPECT_EQ(WindowPixel(button->Handle(), 40, 1),
              Rgb(skintest::ProbePiece(skintest::ProbeImage("Probe", "BUTTON", "BORDERSMASK"),
                                       GetFocus() == button->Handle() ? 1 : 0, 1)));
}

TEST_F(FormProvider, SkinCommands)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    const LPARAM own = reinterpret_cast<LPARAM>(manager);
    // Each of these four messages with wParam 16802 answers 0.
    for (UINT msg : {147u, static_cast<UINT>(WM_ENTERIDLE), 45132u, 48205u})
        EXPECT_EQ(SendMessageA(wnd, msg, 16802, 0), 0) << msg;
    // With a record the background-info command fills its offset with the client offsets and
    // answers 0.
    TsBackgroundInfo info;
    EXPECT_EQ(Command(wnd, cmdGetBGInfo, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.Offset.X, provider->ClientOffsetX());
    EXPECT_EQ(info.Offset.Y, provider->ClientOffsetY());
    // 51 and 52: painting held and given back with a redraw.
    std::vector<WPARAM> redraws;
    // The hook records each WM_SETREDRAW's wParam before passing it on.
    form->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == WM_SETREDRAW) redraws.push_back(m.WParam);
        inherited(m);
    });
    // Locking turns redraw off (count 1); unlocking sends redraw on again, so the record reads 0
    // then 1 and the count drops to 0.
    Command(wnd, cmdLockPainting);
    EXPECT_EQ(provider->RedrawOffCount(), 1);
    Command(wnd, cmdUnlockPainting);
    EXPECT_EQ(redraws, (std::vector<WPARAM>{0, 1}));
    EXPECT_EQ(provider->RedrawOffCount(), 0);
    // A foreign manager's removal only goes on to the controls.
    auto* control = new TProbeControl(form);
    control->SetParent(form);
    std::vector<LPARAM> removals;
    // The control's hook records the lParam of every cmdRemoveSkin it receives.
    control->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == SM_VELOCONCMD && HIWORD(m.WParam) == cmdRemoveSkin) removals.push_back(m.LParam);
        inherited(m);
    });
    TsSkinManager foreign(nullptr);
    // Removal by a manager that is not the form's own reaches the control exactly once with that
    // manager, while the form keeps its region and stays skinned.
    Command(wnd, cmdRemoveSkin, reinterpret_cast<LPARAM>(&foreign));
    EXPECT_EQ(removals, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(&foreign)}));
    EXPECT_FALSE(testrig::WindowRegionRects(wnd).empty());
    EXPECT_TRUE(provider->IsSkinned());
    // Removal by the form's own manager drops the region, sets Color back to clBtnFace and gives
    // back WS_SYSMENU.
    Command(wnd, cmdRemoveSkin, own);
    EXPECT_TRUE(testrig::WindowRegionRects(wnd).empty());
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_TRUE(GetWindowLongPtrA(wnd, GWL_STYLE) & WS_SYSMENU);
}

TEST_F(FormProvider, EnteringTheFormMakesTheOtherHotControlsLeave)
{
    TForm* form = NewSkinnedForm();
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 200, 100);
    TProbeControl* controls[3];
    for (int i = 0; i < 3; ++i) {
        controls[i] = new TProbeControl(form);
        // The third control sits inside the panel, so the form must reach nested controls too.
        controls[i]->SetParent(i == 2 ? static_cast<TWinControl*>(panel) : form);
        // All three start marked as under the mouse.
        controls[i]->Link.MouseAbove = true;
    }
    // The entering control keeps its state; the others, also inside the panel, leave.
    form->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(controls[1]));
    EXPECT_FALSE(controls[0]->Link.MouseAbove);
    EXPECT_TRUE(controls[1]->Link.MouseAbove);
    EXPECT_FALSE(controls[2]->Link.MouseAbove);
}

TEST_F(FormProvider, HiddenWithItsOwnerItKeepsItsState)
{
    struct {
        int show, state;
    } const table[] = {{SW_SHOWNORMAL, 1}, {SW_MINIMIZE, 2}, {SW_MAXIMIZE, 3}};
    for (const auto& t : table) {
        TForm* form = NewSkinnedForm();
        const HWND wnd = form->Handle();
        ShowWindow(wnd, t.show);
        Pump(50);
        EXPECT_EQ(provider->ParentClosingState(), 0);
        // A hide caused by the owner closing (SW_PARENTCLOSING) records the form's state.
        SendMessageA(wnd, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
        EXPECT_EQ(provider->ParentClosingState(), t.state) << t.show;
        // A maximised form forgets it when it is deactivated.
        SendMessageA(wnd, WM_NCACTIVATE, FALSE, 0);
        EXPECT_EQ(provider->ParentClosingState(), t.state == 3 ? 0 : t.state) << t.show;
        // Each row frees its form, so the next row's provider starts with nothing recorded.
        form->Free();
    }
}

TEST_F(FormProvider, APlainContainerIsItsColourInsideTheFrame)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    // The probe skin's FORM section has the plain-container flag, without which this test does not
    // apply.
    ASSERT_TRUE(provider->SkinData().CtrlFlags & cfPlainContainer);
    provider->SkinData().SetCustomColor(true);
    form->SetColor(static_cast<TColor>(RGB(9, 8, 7)));
    // Marking the image changed makes the next paint rebuild it with the custom colour.
    provider->FlagImageChanged();
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ERASE);
    Pump();
    const RECT r = WindowRect(wnd);
    const int h = r.bottom - r.top, cx = provider->ClientOffsetX(), cy = provider->ClientOffsetY();
    EXPECT_EQ(WindowPixel(wnd, cx + 1, cy + 1), RGB(9, 8, 7));
    // A point two pixels above the bottom sizing frame: the plain colour fills the client down to
    // the frame.
    EXPECT_EQ(WindowPixel(wnd, cx + 40, h - GetSystemMetrics(SM_CYFRAME) - 2), RGB(9, 8, 7));
    const auto border = skintest::ProbeImage("Probe", "FORM", "BORDERSMASK");
    EXPECT_EQ(WindowPixel(wnd, 1, h / 2), Rgb(skintest::ProbePiece(border, provider->FormActive() ? 1 : 0, 3)));
}

TEST_F(FormProvider, TheWindowMenuAnswersWhatTheFormOffers)
{
    struct {
        TFormBorderStyle style;
        int show;
        bool visibleMax, visibleMin, visibleRestore, visibleSize, enabledMax, enabledMin, enabledRestore, enabledMove,
            enabledSize;
    } const table[] = {
        {bsSizeable, SW_SHOWNORMAL, true, true, true, true, true, true, false, true, true},
        {bsSizeable, SW_MAXIMIZE, true, true, true, true, false, true, true, false, true},
        {bsSizeable, SW_MINIMIZE, true, true, true, true, true, false, true, true, false},
        {bsSingle, SW_SHOWNORMAL, true, true, true, true, true, true, false, true, false},
        {bsDialog, SW_SHOWNORMAL, false, false, false, false, false, true, false, true, true},
        {bsToolWindow, SW_SHOWNORMAL, false, false, false, false, false, true, false, true, true},
    };
    for (const auto& t : table) {
        TForm* form = NewSkinnedForm(t.style);
        ShowWindow(form->Handle(), t.show);
        Pump();
        const TsSystemMenu* menu = provider->SystemMenu();
        ASSERT_NE(menu, nullptr);
        // The close item is visible for every style and state in the table.
        EXPECT_TRUE(menu->VisibleClose());
        const std::vector<bool> got{menu->VisibleMax(),     menu->VisibleMin(),  menu->VisibleRestore(),
                                    menu->VisibleSize(),    menu->EnabledMax(),  menu->EnabledMin(),
                                    menu->EnabledRestore(), menu->EnabledMove(), menu->EnabledSize()};
        const std::vector<bool> want{t.visibleMax, t.visibleMin,     t.visibleRestore, t.visibleSize, t.enabledMax,
                                     t.enabledMin, t.enabledRestore, t.enabledMove,    t.enabledSize};
        EXPECT_EQ(got, want) << t.style << " " << t.show;
        // Each row frees its form, so every row reads a menu built for its own form.
        form->Free();
    }
}

// Replacement entry point that reports composition as on without asking the system.
HRESULT WINAPI CompositionOn(BOOL* on)
{
    *on = TRUE;
    return S_OK;
}
// Each call to RecordAttribute adds the attribute number and the first DWORD of its data, so only
// attributes with DWORD data can be recorded.
std::vector<std::pair<DWORD, DWORD>> attributes;
HRESULT WINAPI RecordAttribute(HWND, DWORD attribute, LPCVOID data, DWORD)
{
    attributes.emplace_back(attribute, *static_cast<const DWORD*>(data));
    return S_OK;
}

TEST_F(FormProvider, CompositionTransitionsFollowTheSkin)
{
    // Binding first means the saved entry points are the bound ones put back at the end.
    BindDwmEntryPoints();
    const auto composition = DwmIsCompositionEnabledProc();
    const auto attribute = DwmSetWindowAttributeProc();
    // With both entry points replaced, the provider sees composition on and its attribute calls
    // are recorded instead of made.
    DwmIsCompositionEnabledProc() = &CompositionOn;
    DwmSetWindowAttributeProc() = &RecordAttribute;
    attributes.clear();
    TForm* form = NewSkinnedForm();
    provider->ResizeMode = rmBorder;
    SendMessageA(form->Handle(), WM_NCPAINT, 1, 0);
    // Under composition the first frame paint turns rmBorder into rmStandard.
    EXPECT_EQ(provider->ResizeMode, rmStandard);
    ASSERT_FALSE(attributes.empty());
    // The last attribute call after the paint is (3, 1); after the own manager removes the skin it
    // is (3, 0).
    EXPECT_EQ(attributes.back(), std::make_pair(DWORD{3}, DWORD{1}));
    Command(form->Handle(), cmdRemoveSkin, reinterpret_cast<LPARAM>(manager));
    EXPECT_EQ(attributes.back(), std::make_pair(DWORD{3}, DWORD{0}));
    DwmIsCompositionEnabledProc() = composition;
    DwmSetWindowAttributeProc() = attribute;
}

TEST_F(FormProvider, TheEndOfTheSessionStopsEveryFade)
{
    // ProbeFading is the skin with fading, so StartFade below gets running timers.
    manager->SetSkinName("ProbeFading");
    TForm* form = NewSkinnedForm();
    // Two fading buttons, the second disabled while it fades.
    for (int i = 0; i < 2; ++i) {
        auto* control = new TProbeControl(form);
        control->SetParent(form);
        control->SetBounds(10, 10 + 30 * i, 80, 24);
        // The control's skin indexes are brought up to date before the fade starts.
        control->Link.UpdateIndexes();
        StartFade(control->Fade, &control->Link, false, 1);
        // The second control is disabled while its fade runs.
        if (i == 1) control->SetEnabled(false);
    }
    ASSERT_EQ(FadeTimerCount(), 2);
    // Ending the session must stop both fades, the disabled one too, within a second and leave no
    // fade timer.
    const auto start = std::chrono::steady_clock::now();
    SendMessageA(form->Handle(), WM_QUERYENDSESSION, 0, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(FadeTimerCount(), 0);
    // WM_ENDSESSION with wParam 0 means the session goes on, and fades must be allowed again.
    SendMessageA(form->Handle(), WM_ENDSESSION, 0, 0);
    EXPECT_FALSE(FadesSuppressed());
}

// A tab sheet's BorderWidth is a frame round its client area: the form's snapshot (the image of
// its show animation) shows the page's children inside that frame, where the screen shows them.
TEST_F(FormProvider, TheSnapshotShowsATabSheetsChildrenInsideItsBorderWidth)
{
    TForm* form = NewSkinnedForm(bsSizeable, 360, 280);
    auto* pages = new TPageControl(form);
    pages->SetParent(form);
    pages->SetBounds(10, 10, 300, 200);
    auto* sheet = new TTabSheet(form);
    sheet->SetPageControl(pages);
    sheet->SetCaption("Kasse");
    sheet->SetColor(static_cast<TColor>(RGB(20, 30, 40)));
    // A border width of 6 moves the sheet's client area 6 px in from its window on each side, as
    // the two asserts below check.
    sheet->SetBorderWidth(6);
    auto* panel = new TPanel(form);
    panel->SetParent(sheet);
    panel->SetBevelOuter(bvNone);
    // The panel sits at the sheet's client origin, so on the screen its top-left lies 6 px inside
    // the sheet's window.
    panel->SetBounds(0, 0, 40, 30);
    panel->SetColor(static_cast<TColor>(RGB(200, 10, 10)));
    RedrawWindow(form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    ASSERT_EQ(pages->ActivePage(), sheet);
    const RECT w = WindowRect(form->Handle()), page = WindowRect(sheet->Handle());
    POINT client{0, 0};
    ClientToScreen(sheet->Handle(), &client);
    ASSERT_EQ(client.x - page.left, 6);
    ASSERT_EQ(client.y - page.top, 6);
    // x and y are the sheet's client origin relative to the form's window corner, the coordinates
    // of both the window pixel and the snapshot.
    const int x = client.x - w.left, y = client.y - w.top;
    std::unique_ptr<TBitmap> snapshot = CreateBmp32(w.right - w.left, w.bottom - w.top);
    PaintControlToBitmap(snapshot.get(), form, 0, 0, provider);
    // GdiFlush lets the painting finish before the snapshot's pixels are read.
    GdiFlush();
    const auto at = [&](int px, int py) { return snapshot->Canvas().Pixel(px, py); };
    EXPECT_EQ(WindowPixel(form->Handle(), x + 2, y + 2), RGB(200, 10, 10)) << "the panel on the screen";
    EXPECT_EQ(at(x + 2, y + 2), RGB(200, 10, 10)) << "the panel in the snapshot";
    // The panel is 40 px wide, so x + 41 lies beside it and shows the sheet's colour.
    EXPECT_EQ(at(x + 41, y + 2), RGB(20, 30, 40)) << "the page beside it";
    // 2 px into the sheet's window lies inside its 6 px border, where the panel must not appear.
    EXPECT_NE(at(page.left - w.left + 2, page.top - w.top + 2), RGB(200, 10, 10)) << "the frame";
}

} // namespace
