// What the skinning code relies on in the class library: the notification numbers and when
// each is sent, mouse enter and leave of windows and graphic children, reflected keys, labels
// and gauges without windows, the WindowProc hook chain, the screen's forms, PaintTo,
// RecreateWnd and the form's own properties.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <set>
#include <thread>

#include "gui/Automation.h"
#include "gui/ExtCtrls.h"
#include "gui/Forms.h"
#include "gui/ListCtrls.h"
#include "gui/StdCtrls.h"
#include "tests/support/MessageSpy.h"

namespace {

// Compares each constant with its fixed number. The set makes the test fail when two constants
// share a value.
TEST(Messages, NotificationNumbersAreTheAgreedOnesAndDistinct)
{
    const std::pair<UINT, UINT> numbers[] = {{CM_ACTIVATE, 45056},
                                             {CM_CANCELMODE, 45060},
                                             {CM_DIALOGCHAR, 45062},
                                             {CM_FOCUSCHANGED, 45063},
                                             {CM_VISIBLECHANGED, 45067},
                                             {CM_ENABLEDCHANGED, 45068},
                                             {CM_COLORCHANGED, 45069},
                                             {CM_FONTCHANGED, 45070},
                                             {CM_CTL3DCHANGED, 45072},
                                             {CM_TEXTCHANGED, 45074},
                                             {CM_MOUSEENTER, 45075},
                                             {CM_MOUSELEAVE, 45076},
                                             {CM_MENUCHANGED, 45077},
                                             {CM_SHOWINGCHANGED, 45081},
                                             {CM_ENTER, 45082},
                                             {CM_EXIT, 45083},
                                             {CM_UIACTIVATE, 45097},
                                             {CM_CONTROLLISTCHANGE, 45100},
                                             {CM_INVALIDATE, 45108},
                                             {CM_CHANGED, 45111},
                                             {CM_FLOAT, 45114},
                                             {CM_BIDIMODECHANGED, 45116},
                                             {CM_ACTIONUPDATE, 45119},
                                             {CM_MOUSEWHEEL, 45123},
                                             {CN_KEYDOWN, 48384},
                                             {CN_KEYUP, 48385},
                                             {CN_CHAR, 48386},
                                             {CN_SYSKEYDOWN, 48388},
                                             {CN_SYSCHAR, 48390},
                                             {CN_COMMAND, 48401},
                                             {CN_DRAWITEM, 48171},
                                             {CN_MEASUREITEM, 48172},
                                             {TM_MENUITEMQUERY, 0x8001},
                                             {TM_CONTROLQUERY, 0x8002},
                                             {SM_VELOCONCMD_NUMBER, 0xA100}};
    std::set<UINT> seen;
    for (const auto& [value, expected] : numbers) {
        EXPECT_EQ(value, expected);
        // insert returns false in second when the value is already in the set.
        EXPECT_TRUE(seen.insert(value).second) << value << " named twice";
    }
}

// Counts the messages a control's dispatch sees (the shared spy on its WindowProc).
class TSpy : public testrig::TMessageSpy {
public:
    using TMessageSpy::TMessageSpy;
    // Number of times msg was seen since the spy was made.
    int operator[](UINT msg) const { return Count(msg); }
    // Returns -1 when no CM_CONTROLLISTCHANGE was seen, so "none" differs from the 1 of an
    // insertion and the 0 of a removal.
    LPARAM LastListChange() const { return Last(CM_CONTROLLISTCHANGE) ? Last(CM_CONTROLLISTCHANGE)->LParam : -1; }
};

// Handles messages until the condition holds (true) or two seconds passed (false).
template <class F> bool PumpUntil(F condition, DWORD ms = 2000)
{
    // Unsigned subtraction of tick counts still gives the elapsed time when the counter wraps.
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > ms) return false;
        Application->ProcessMessages();
        // With no handles, MsgWaitForMultipleObjects waits up to 10 ms or until input arrives, so
        // the loop neither spins nor misses a message for long.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void Pump(DWORD ms)
{
    // The condition never holds, so this only handles messages for ms milliseconds.
    PumpUntil([] { return false; }, ms);
}

// Moves the real pointer to a screen point, as the user's mouse does.
void MoveMouse(POINT p)
{
    // SendInput takes absolute positions on a 0 to 65535 scale of the screen, so the pixel is
    // scaled and rounded up. For a width of 1920 and x = 100: (6553600 + 1919) / 1920 = 3414.
    // Truncating would give 3413, which lies just short of pixel 100.
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = (p.x * 65536 + w - 1) / w;
    in.mi.dy = (p.y * 65536 + h - 1) / h;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

// A shown form with a panel (an edit and two labels on it), an edit and a button beside it.
class ClassLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Exceptions are collected here instead of being shown. TearDown fails the test if any
        // came up.
        Application->OnException = [this](const std::exception& e) { errors.push_back(e.what()); };
        form = new TForm(Application);
        form->InitializeForm();
        form->SetBounds(60, 60, 420, 300);
        panel = Make<TPanel>(form, 10, 10, 250, 120);
        panel->SetCaption("");
        inner = Make<TEdit>(panel, 10, 10, 120, 22);
        label1 = Make<TLabel>(panel, 10, 60, 60, 20);
        label2 = Make<TLabel>(panel, 80, 60, 60, 20);
        for (TLabel* l : {label1, label2}) {
            // AutoSize off keeps each label at its 60 by 20 box whatever the caption.
            l->SetAutoSize(false);
            l->SetCaption("WWWW");
        }
        outer = Make<TEdit>(form, 280, 10, 120, 22);
        button = Make<TButton>(form, 280, 60, 100, 25);
        form->Show();
        // Brings the form to the front so focus changes and keyboard messages reach it.
        SetForegroundWindow(form->Handle());
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        form->Free();
        Application->ProcessMessages();
        Application->OnException = nullptr;
        // Checked after Free and the last message processing, so exceptions raised while the form
        // is destroyed count too.
        EXPECT_TRUE(errors.empty());
    }
    template <class T> T* Make(TWinControl* parent, int x, int y, int w, int h)
    {
        auto* c = new T(form);
        c->SetParent(parent);
        c->SetBounds(x, y, w, h);
        return c;
    }
    POINT OnScreen(TControl* c, int x, int y) { return c->ClientToScreen(POINT{x, y}); }
    // The pixels of the form's window inside a control's rectangle with exactly this colour.
    // They are read from the form's own DC, which holds what it painted: the screen shows it
    // only once the window's surface is flushed, and a window of a test program beside this one
    // may lie over it.
    int PixelsOf(TControl* c, COLORREF colour)
    {
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = GetDC(form->Handle());
        // Goes through screen coordinates, so controls nested in the panel map to the form's
        // client area as well.
        POINT at = OnScreen(c, 0, 0);
        ScreenToClient(form->Handle(), &at);
        int n = 0;
        for (int y = 0; y < c->Height(); ++y)
            for (int x = 0; x < c->Width(); ++x)
                n += GetPixel(dc, at.x + x, at.y + y) == colour;
        ReleaseDC(form->Handle(), dc);
        return n;
    }

    TForm* form = nullptr;
    TPanel* panel = nullptr;
    TEdit *inner = nullptr, *outer = nullptr;
    TLabel *label1 = nullptr, *label2 = nullptr;
    TButton* button = nullptr;
    std::vector<std::string> errors;
};

TEST_F(ClassLibrary, EachNotificationArrivesOncePerChange)
{
    TSpy e(inner), p(panel), l(label1), o(outer), b(button);
    // Each value is set twice. A count of 1 below shows that a setter given the value it already
    // has sends nothing.
    inner->SetColor(clYellow);
    inner->SetColor(clYellow);
    // The font change on the panel reaches the children that take their parent's font, and each
    // gets exactly one CM_FONTCHANGED.
    panel->Font().SetSize(12); // the label and the edit take the panel's font
    inner->SetText("neu");
    inner->SetText("neu");
    label1->SetCaption("&Name");
    label1->SetCaption("&Name");
    EXPECT_EQ(e[CM_COLORCHANGED], 1);
    EXPECT_EQ(p[CM_FONTCHANGED], 1);
    EXPECT_EQ(l[CM_FONTCHANGED], 1);
    EXPECT_EQ(e[CM_FONTCHANGED], 1);
    EXPECT_EQ(e[CM_TEXTCHANGED], 1);
    EXPECT_EQ(l[CM_TEXTCHANGED], 1);
    // The wheel over a window, an invalidation, a value that changed.
    const int invalidated = e[CM_INVALIDATE]; // the colour and the font invalidated it too
    SendMessageA(inner->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    inner->Invalidate();
    EXPECT_EQ(e[CM_MOUSEWHEEL], 1);
    EXPECT_EQ(e[CM_INVALIDATE], invalidated + 1);
    EXPECT_EQ(e[CM_CHANGED], 1); // the text set above

    // Showing: the panel and the edit in it, not the label (no window).
    panel->Hide();
    // Hide and Show give the panel and the edit in it one CM_SHOWINGCHANGED each, 2 in all.
    panel->Show();
    EXPECT_EQ(p[CM_SHOWINGCHANGED], 2);
    EXPECT_EQ(e[CM_SHOWINGCHANGED], 2);
    EXPECT_EQ(l[CM_SHOWINGCHANGED], 0);

    // Focus: into the panel's edit, then out to the edit beside the panel.
    inner->SetFocus();
    // The label has no window, yet it hears CM_FOCUSCHANGED for both focus moves.
    outer->SetFocus();
    EXPECT_EQ(e[CM_ENTER], 1);
    EXPECT_EQ(p[CM_ENTER], 1);
    EXPECT_EQ(e[CM_EXIT], 1);
    EXPECT_EQ(p[CM_EXIT], 1);
    EXPECT_EQ(e[CM_CANCELMODE], 1);
    EXPECT_EQ(o[CM_ENTER], 1);
    EXPECT_EQ(o[CM_EXIT], 0);
    EXPECT_EQ(o[CM_UIACTIVATE], 1);
    EXPECT_EQ(l[CM_FOCUSCHANGED], 2);

    // Alt + the label's accelerator: the label is offered the character and focuses its edit.
    label1->SetFocusControl(inner);
    // The focus goes to the button so the accelerator comes from outside the label's target. 'n'
    // matches the '&N' of the caption.
    button->SetFocus();
    PostMessageA(button->Handle(), WM_SYSCHAR, 'n', 0);
    // The posted WM_SYSCHAR is only delivered while messages are handled.
    Application->ProcessMessages();
    EXPECT_EQ(l[CM_DIALOGCHAR], 1);
    EXPECT_TRUE(inner->Focused());

    // A child inserted and removed; the form above the panel hears of it too.
    TSpy f(form);
    // Inserting sends the panel CM_CONTROLLISTCHANGE with LParam 1, and the form gets it as well
    // with the shape in WParam. Removing sends LParam 0.
    auto* shape = new TShape(form);
    shape->SetParent(panel);
    EXPECT_EQ(p[CM_CONTROLLISTCHANGE], 1);
    EXPECT_EQ(p.LastListChange(), 1);
    EXPECT_EQ(f[CM_CONTROLLISTCHANGE], 1);
    EXPECT_EQ(f.Last(CM_CONTROLLISTCHANGE)->WParam, reinterpret_cast<WPARAM>(shape));
    shape->SetParent(nullptr);
    EXPECT_EQ(p[CM_CONTROLLISTCHANGE], 2);
    EXPECT_EQ(p.LastListChange(), 0);
    EXPECT_EQ(f[CM_CONTROLLISTCHANGE], 2);
    // From another thread it carries no control of this one: answered 0, never seen.
    LRESULT answer = 1;
    // A message sent from another thread is only delivered while this thread handles messages, so
    // PumpUntil keeps pumping until the sender returns.
    bool done = false;
    std::thread other([&] {
        answer = SendMessageA(panel->Handle(), CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(shape), 1);
        done = true;
    });
    PumpUntil([&] { return done; });
    other.join();
    // The cross-thread message is answered 0 and never reaches the panel's dispatch, so the count
    // stays at 2.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(p[CM_CONTROLLISTCHANGE], 2);
    shape->Free();
}

TEST_F(ClassLibrary, TheHoverEndsOnlyWhenThePointerLeavesTheWindow)
{
    auto* memo = Make<TMemo>(form, 280, 100, 120, 120);
    memo->SetProperty("ScrollBars", TPropValue::OfIdent("ssVertical"));
    memo->RecreateWnd(); // the scroll bar comes with a new window
    Application->ProcessMessages();
    // The spies are made after the new window exists, so every count starts at zero.
    TSpy m(memo), l1(label1), l2(label2);
    MoveMouse(OnScreen(memo, 30, 30));
    // The later steps need the hover to have begun, so the test stops here if it did not.
    ASSERT_TRUE(PumpUntil([&] { return m[CM_MOUSEENTER] == 1; }));
    // Onto its own scroll bar (right of the client area): still inside.
    RECT window;
    GetWindowRect(memo->Handle(), &window);
    // 8 pixels in from the right edge lies on the vertical scroll bar, in the non-client area. The
    // 700 ms pump leaves time for a leave message if one were sent.
    MoveMouse(POINT{window.right - 8, window.top + 60});
    Pump(700);
    EXPECT_EQ(m[CM_MOUSELEAVE], 0);
    EXPECT_EQ(m[CM_MOUSEENTER], 1);
    // Onto the first label, then the second: the panel hands enter and leave on in turn.
    MoveMouse(OnScreen(label1, 20, 10));
    // The labels have no windows, yet moving onto label1 in the panel gives the memo its leave and
    // label1 its enter.
    EXPECT_TRUE(PumpUntil([&] { return m[CM_MOUSELEAVE] == 1 && l1[CM_MOUSEENTER] == 1; }));
    MoveMouse(OnScreen(label2, 20, 10));
    EXPECT_TRUE(PumpUntil([&] { return l2[CM_MOUSEENTER] == 1; }));
    EXPECT_EQ(l1[CM_MOUSELEAVE], 1);
    // This point of the form is over no child. Only label2's leave follows, with no second leave
    // for the memo and no second enter for label1.
    MoveMouse(OnScreen(form, 200, 250));
    EXPECT_TRUE(PumpUntil([&] { return l2[CM_MOUSELEAVE] == 1; }));
    EXPECT_EQ(m[CM_MOUSELEAVE], 1);
    EXPECT_EQ(l1[CM_MOUSEENTER], 1);
}

TEST_F(ClassLibrary, AKeyReachesTheFocusedControlFirstAsAReflectedKey)
{
    std::vector<UINT> order;
    bool swallow = false;
    inner->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        // The CN_ messages are reflected copies that reach the focused control before the WM_
        // message itself.
        if (m.Msg == CN_KEYDOWN || m.Msg == WM_KEYDOWN || m.Msg == CN_CHAR) order.push_back(m.Msg);
        // Setting Result without calling inherited marks the reflected key as handled, and the
        // original message never reaches the edit.
        if (swallow && (m.Msg == CN_KEYDOWN || m.Msg == CN_CHAR)) {
            m.Result = 1;
            return;
        }
        inherited(m);
    });
    inner->SetFocus();
    PostMessageA(inner->Handle(), WM_KEYDOWN, VK_HOME, 0);
    PostMessageA(inner->Handle(), WM_CHAR, 'x', 0);
    Application->ProcessMessages();
    // 'x' typed at Home leaves the text "x". WM_CHAR is not recorded, only its reflected CN_CHAR.
    EXPECT_EQ(order, (std::vector<UINT>{CN_KEYDOWN, WM_KEYDOWN, CN_CHAR}));
    EXPECT_EQ(inner->Text(), "x");
    swallow = true;
    order.clear();
    PostMessageA(inner->Handle(), WM_KEYDOWN, VK_HOME, 0);
    PostMessageA(inner->Handle(), WM_CHAR, 'y', 0);
    Application->ProcessMessages();
    // Both reflected messages were swallowed, so neither the key nor 'y' reached the edit, and the
    // text stays "x".
    EXPECT_EQ(order, (std::vector<UINT>{CN_KEYDOWN, CN_CHAR}));
    EXPECT_EQ(inner->Text(), "x");
}

TEST_F(ClassLibrary, LabelsAndGaugesHaveNoWindowAndPaintOnTheirParent)
{
    auto* group = Make<TGroupBox>(form, 10, 140, 250, 100);
    auto* grouped = Make<TLabel>(group, 20, 30, 80, 20);
    auto* gauge = Make<TGauge>(form, 280, 140, 100, 30);
    for (TLabel* l : {label1, grouped}) {
        l->Font().SetColor(clRed);
        l->SetCaption("WWWW");
    }
    gauge->SetForeColor(clBlue);
    gauge->SetShowText(false);
    // Progress 40 shows as "40%", and the bar covers 40 of the gauge's 100 pixel columns.
    gauge->SetProgress(40);
    label1->SetName("Label1");
    for (TControl* c : {static_cast<TControl*>(label1), static_cast<TControl*>(grouped), static_cast<TControl*>(gauge)})
        EXPECT_EQ(dynamic_cast<TWinControl*>(c), nullptr);
    // No child window carries the label's name, because the label has none.
    EXPECT_EQ(FindControlWindow(form->Handle(), "Label1"), nullptr);
    EXPECT_EQ(gauge->Caption(), "40%");
    EXPECT_GT(PixelsOf(label1, RGB(255, 0, 0)), 0);
    EXPECT_GT(PixelsOf(grouped, RGB(255, 0, 0)), 0);
    // SetShowText(false) keeps text off the bar, so exactly 40 columns by 30 rows are blue.
    EXPECT_EQ(PixelsOf(gauge, RGB(0, 0, 255)), 40 * 30);
    // The parent paints them through WM_PAINT with its DC, and so may anyone else.
    TSpy paints(gauge);
    // Repainting the form sends the gauge one WM_PAINT, carrying a non-zero DC of the parent in
    // WParam.
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ASSERT_EQ(paints[WM_PAINT], 1);
    EXPECT_NE(paints.Last(WM_PAINT)->WParam, 0u);
    TBitmap bmp(100, 30);
    bmp.SetPixelFormat(pf24bit);
    // Performing WM_PAINT with a bitmap's DC paints the gauge there. Column 39 is the last blue
    // one and column 40 the first that is not.
    gauge->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bmp.Canvas().Handle()), 0);
    EXPECT_EQ(bmp.Canvas().Pixel(39, 15), RGB(0, 0, 255));
    EXPECT_NE(bmp.Canvas().Pixel(40, 15), RGB(0, 0, 255));
    // The form answers for the label, in its client coordinates.
    const TGraphicControlState s = QueryControl(form->Handle(), "label1");
    EXPECT_TRUE(s.found && s.visible && s.enabled);
    EXPECT_EQ(s.caption, "WWWW");
    EXPECT_EQ(s.bounds.left, 10 + 10);
    EXPECT_EQ(s.bounds.top, 10 + 60);
}

// Two controls aligned to one side stack there in their order; an alClient control takes
// what is left. Read from the windows' places in their parent.
TEST_F(ClassLibrary, AlignedControlsStackAlongTheirSideAndTheClientControlFillsTheRest)
{
    auto* host = Make<TPanel>(form, 10, 140, 300, 120);
    // Without a bevel the host's client area is all of it, which the expected rectangles, built
    // from ClientWidth and ClientHeight, assume.
    host->SetBevelOuter(bvNone);
    const int w = host->ClientWidth(), h = host->ClientHeight();
    struct {
        TAlign align;
        RECT start1, start2; // places before aligning: the first one nearer its side
        RECT first, second, rest;
    } const rows[] = {
        {alTop, {0, 0, 50, 30}, {0, 80, 50, 120}, {0, 0, w, 30}, {0, 30, w, 70}, {0, 70, w, h}},
        {alBottom, {0, h - 30, 50, h}, {0, 0, 50, 40}, {0, h - 30, w, h}, {0, h - 70, w, h - 30}, {0, 0, w, h - 70}},
        {alLeft, {0, 0, 30, 50}, {200, 0, 240, 50}, {0, 0, 30, h}, {30, 0, 70, h}, {70, 0, w, h}},
        {alRight, {w - 30, 0, w, 50}, {0, 0, 40, 50}, {w - 30, 0, w, h}, {w - 70, 0, w - 30, h}, {0, 0, w - 70, h}},
    };
    const auto place = [&](TWinControl* c) {
        RECT r{};
        GetWindowRect(c->Handle(), &r);
        // A null source window maps both corners from screen coordinates into the host's client
        // area.
        MapWindowPoints(nullptr, host->Handle(), reinterpret_cast<POINT*>(&r), 2);
        return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
    };
    const auto sides = [](const RECT& r) { return std::vector<LONG>{r.left, r.top, r.right, r.bottom}; };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.align);
        std::vector<TPanel*> made;
        // The third entry, null, gets no bounds and alClient, so it takes what the other two
        // leave.
        for (const RECT* r : {&row.start1, &row.start2, static_cast<const RECT*>(nullptr)}) {
            auto* c = new TPanel(form);
            c->SetBevelOuter(bvNone);
            // Bounds are set before Align, so their thickness along the aligned side (30 and 40)
            // survives the aligning.
            if (r) c->SetBounds(r->left, r->top, r->right - r->left, r->bottom - r->top);
            c->SetAlign(r ? row.align : alClient);
            // The parent comes last, so aligning happens with each panel's bounds and Align
            // already set.
            c->SetParent(host);
            made.push_back(c);
        }
        EXPECT_EQ(place(made[0]), sides(row.first));
        EXPECT_EQ(place(made[1]), sides(row.second));
        EXPECT_EQ(place(made[2]), sides(row.rest));
        // Each row frees its panels, so the next row starts with an empty host.
        for (TPanel* c : made)
            c->Free();
    }
}

TEST_F(ClassLibrary, ALabelsLayoutPutsItsTextInTheTopMiddleOrBottomRowsOfItsBox)
{
    auto* label = Make<TLabel>(form, 280, 100, 100, 60);
    label->SetAutoSize(false);
    label->SetCaption("WWWW");
    label->Font().SetColor(clRed);
    // Measures "WWWW" with the label's font through DT_CALCRECT to get its line height th.
    TMemDC measure(CreateCompatibleDC(nullptr));
    RECT text{0, 0, 0, 0};
    {
        TSelectGuard font(measure.get(), label->Font().Handle());
        DrawTextA(measure.get(), "WWWW", 4, &text, DT_CALCRECT | DT_SINGLELINE);
    }
    const int th = text.bottom - text.top;
    // A line shorter than 30 pixels keeps the three positions in the 60-pixel box apart.
    ASSERT_LT(th, 30);
    struct {
        TTextLayout layout;
        int top; // of the text's line in the label
    } const rows[] = {{tlTop, 0}, {tlCenter, (60 - th) / 2}, {tlBottom, 60 - th}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.layout);
        label->SetLayout(row.layout);
        // The rows of the label that show the font's colour, from the form's DC.
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const TWindowDC dc(form->Handle());
        // Finds the first and last rows of the label with a red pixel. The inner loop stops at the
        // first hit of each row.
        int first = -1, last = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                if (GetPixel(dc.get(), 280 + x, 100 + y) == RGB(255, 0, 0)) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        ASSERT_GE(first, 0);
        // All red pixels must lie within the line's rows, [top, top + th).
        EXPECT_GE(first, row.top);
        EXPECT_LT(last, row.top + th);
    }
}

TEST_F(ClassLibrary, RemovingAHookInTheMiddleKeepsTheOthersInTheirOrder)
{
    std::string seen;
    auto hook = [&](char name) {
        // Each hook adds its letter for WM_GETTEXTLENGTH and then calls inherited, so the edit
        // still answers 3.
        return [&seen, name](TMessage& m, const TWndMethod& inherited) {
            if (m.Msg == WM_GETTEXTLENGTH) seen += name;
            inherited(m);
        };
    };
    inner->SetText("abc");
    const int a = inner->HookWindowProc(hook('A'));
    const int b = inner->HookWindowProc(hook('B'));
    const int c = inner->HookWindowProc(hook('C'));
    EXPECT_EQ(inner->Perform(WM_GETTEXTLENGTH), 3);
    // The hook added last runs first.
    EXPECT_EQ(seen, "CBA");
    inner->UnhookWindowProc(b);
    seen.clear();
    EXPECT_EQ(inner->Perform(WM_GETTEXTLENGTH), 3);
    EXPECT_EQ(seen, "CA");
    // A hook removed while a message passes through the one above it is skipped at once.
    const int d = inner->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        // d was added last, so it runs first and removes c before the message gets to c. Of the
        // earlier hooks only A is left to see it, since B went before.
        if (m.Msg == WM_GETTEXTLENGTH) inner->UnhookWindowProc(c);
        inherited(m);
    });
    seen.clear();
    EXPECT_EQ(inner->Perform(WM_GETTEXTLENGTH), 3);
    EXPECT_EQ(seen, "A");
    inner->UnhookWindowProc(d);
    inner->UnhookWindowProc(a);
    seen.clear();
    EXPECT_EQ(inner->Perform(WM_GETTEXTLENGTH), 3);
    // With every hook removed, both Perform and a message sent to the window still give 3.
    EXPECT_EQ(SendMessageA(inner->Handle(), WM_GETTEXTLENGTH, 0, 0), 3);
    EXPECT_EQ(seen, "");
}

TEST_F(ClassLibrary, ScreenListsEveryLiveFormInCreationOrder)
{
    // The owned form joins the screen's list after form, so the two end the list in creation
    // order.
    auto* owned = new TForm(form);
    owned->InitializeForm();
    ASSERT_GE(Screen->FormCount(), 2);
    EXPECT_EQ(Screen->Forms(Screen->FormCount() - 2), form);
    EXPECT_EQ(Screen->Forms(Screen->FormCount() - 1), owned);
    const int count = Screen->FormCount();
    // Freeing a form takes it off the list at once.
    owned->Free();
    EXPECT_EQ(Screen->FormCount(), count - 1);
}

TEST_F(ClassLibrary, PaintToDrawsTheClientAreaAndEveryChild)
{
    label1->Font().SetColor(clRed);
    inner->Font().SetColor(clBlue);
    inner->SetText("WWWW");
    // Hidden, so the picture cannot come from what is shown on the screen.
    panel->Hide(); // not on the screen: PaintTo needs no visible window
    TBitmap picture(panel->Width(), panel->Height());
    picture.Canvas().Brush().SetColor(clBlack);
    // The black fill tells painted pixels from untouched ones.
    picture.Canvas().FillRect(RECT{0, 0, panel->Width(), panel->Height()});
    panel->PaintTo(picture.Canvas().Handle(), 0, 0);
    // Left and Top are relative to the panel, which PaintTo drew at (0,0), so they are also bitmap
    // coordinates.
    auto count = [&](TControl* c, COLORREF colour) {
        int n = 0;
        for (int y = c->Top(); y < c->Top() + c->Height(); ++y)
            for (int x = c->Left(); x < c->Left() + c->Width(); ++x)
                n += picture.Canvas().Pixel(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(label1, RGB(255, 0, 0)), 0);
    EXPECT_GT(count(inner, RGB(0, 0, 255)), 0);
    EXPECT_GT(count(inner, RGB(255, 255, 255)), 0);
    // (200,100) lies outside every child of the panel.
    EXPECT_EQ(picture.Canvas().Pixel(200, 100), ColorToRGB(clBtnFace)); // the panel's own face
}

TEST_F(ClassLibrary, RecreateWndKeepsItemsTextSelectionCheckStateAndEvents)
{
    auto* list = Make<TListBox>(form, 10, 140, 100, 80);
    auto* combo = Make<TComboBox>(form, 120, 140, 100, 22);
    auto* check = Make<TCheckBox>(form, 230, 140, 100, 20);
    for (TStrings* items : {&list->Items(), &combo->Items()})
        for (const char* s : {"Brot", "Milch", "Butter"})
            items->Add(s);
    list->SetItemIndex(2);
    combo->SetItemIndex(1);
    check->SetChecked(true);
    check->SetCaption("Bon");
    int changes = 0, clicks = 0;
    // Both lists' OnChange get the same counter.
    list->OnChange = combo->OnChange = [&](TObject*) { ++changes; };
    check->OnClick = [&](TObject*) { ++clicks; };
    // The old handles let the test show that each control got a new window.
    const HWND before[] = {list->Handle(), combo->Handle(), check->Handle()};
    list->RecreateWnd();
    combo->RecreateWnd();
    check->RecreateWnd();
    EXPECT_NE(list->Handle(), before[0]);
    EXPECT_NE(combo->Handle(), before[1]);
    EXPECT_NE(check->Handle(), before[2]);
    // Text ends each item with CR LF, the last one included.
    EXPECT_EQ(list->Items().Text(), "Brot\r\nMilch\r\nButter\r\n");
    EXPECT_EQ(combo->Items().Text(), "Brot\r\nMilch\r\nButter\r\n");
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Milch");
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(SendMessageA(check->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(WindowText(check->Handle()), "Bon");
    // The events still fire from the new windows.
    SendMessageA(check->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(check->Checked());
    // The selection changes go to the form, as Windows sends them to the parent, with each
    // control's new id and handle.
    for (TWinControl* c : {static_cast<TWinControl*>(list), static_cast<TWinControl*>(combo)})
        SendMessageA(form->Handle(), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(c->Handle()), c == list ? LBN_SELCHANGE : CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(c->Handle()));
    EXPECT_EQ(changes, 2);
}

TEST_F(ClassLibrary, FormPropertiesReachTheWindow)
{
    // The value 300 is set before blending is switched on. The window then gets 255, the top of
    // the byte range.
    form->SetAlphaBlendValue(300);
    form->SetAlphaBlend(true);
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(GetLayeredWindowAttributes(form->Handle(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 255);
    form->SetAlphaBlend(false);
    EXPECT_FALSE(GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);

    // CopyIcon gives an icon handle of the test's own, which WM_GETICON must return unchanged.
    HICON icon = CopyIcon(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION)));
    form->SetIcon(icon);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(form->Handle(), WM_GETICON, ICON_BIG, 0)), icon);

    form->SetWindowState(wsMaximized);
    EXPECT_TRUE(IsZoomed(form->Handle()));
    EXPECT_EQ(form->WindowState(), wsMaximized);
    form->SetWindowState(wsNormal);
    EXPECT_EQ(form->WindowState(), wsNormal);
    // A maximum of 400 by 280 shrinks the 420 by 300 form at once.
    form->SetConstraints(TSizeConstraints{0, 0, 400, 280});
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->Height(), 280);

    // AutoScroll: a child below the client area brings the vertical bar; it scrolls the children.
    auto* low = Make<TPanel>(form, 10, 600, 100, 50);
    // The child at 600 lies below the client area, so AutoScroll adds the vertical bar. One line
    // down scrolls 8 pixels, moving every child up by 8: 600 becomes 592, and 10 becomes 2.
    form->SetAutoScroll(true);
    EXPECT_TRUE(GetWindowLongA(form->Handle(), GWL_STYLE) & WS_VSCROLL);
    SendMessageA(form->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(form->ScrollPos().y, 8);
    EXPECT_EQ(low->Top(), 592);
    EXPECT_EQ(panel->Top(), 2);
    // Switching off removes the bar and puts the children back where they were.
    form->SetAutoScroll(false);
    EXPECT_FALSE(GetWindowLongA(form->Handle(), GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(panel->Top(), 10);
}

TEST_F(ClassLibrary, RightToLeftModesMirrorTheTextFlagsAndReachTheChildren)
{
    TSpy l(label1);
    // The label has no mode of its own, so it takes the panel's and hears one CM_BIDIMODECHANGED.
    panel->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(label1->BiDiMode(), bdRightToLeft);
    EXPECT_EQ(l[CM_BIDIMODECHANGED], 1);
    // Right-to-left swaps the left and right flags and adds DT_RTLREADING. Centred text stays
    // centred.
    const std::pair<UINT, UINT> flags[] = {{DT_LEFT, DT_RIGHT | DT_RTLREADING},
                                           {DT_RIGHT, DT_LEFT | DT_RTLREADING},
                                           {DT_CENTER, DT_CENTER | DT_RTLREADING}};
    for (const auto& [in, out] : flags)
        EXPECT_EQ(label1->DrawTextBiDiModeFlags(in), out) << in;
    // Reading-only adds DT_RTLREADING without mirroring the alignment.
    label1->SetBiDiMode(bdRightToLeftReadingOnly);
    EXPECT_EQ(label1->DrawTextBiDiModeFlags(DT_LEFT), static_cast<UINT>(DT_RTLREADING));
    EXPECT_FALSE(label1->UseRightToLeftAlignment());
    panel->SetBiDiMode(bdLeftToRight); // the label has its own mode now
    EXPECT_EQ(label1->BiDiMode(), bdRightToLeftReadingOnly);
    EXPECT_EQ(inner->BiDiMode(), bdLeftToRight);
}

} // namespace
