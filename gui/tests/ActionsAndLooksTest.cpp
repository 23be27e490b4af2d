// What the skinned controls stand on in the class library: actions bound to controls, the
// application's hint display, a button's click handling switched off, dragging a control onto
// another, bevels around an edit, a panel showing its parent's background, and rich edits that
// keep their scroll bars.
#include <gtest/gtest.h>

#include <windows.h>

#include "gui/ActnList.h"
#include "gui/Automation.h"
#include "gui/ComCtrls.h"
#include "gui/ExtCtrls.h"
#include "gui/Forms.h"
#include "gui/ImgList.h"
#include "gui/ListCtrls.h"
#include "gui/StdCtrls.h"

namespace {

class ActionsAndLooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->InitializeForm();
        form->SetBounds(80, 80, 460, 320);
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        form->Free();
        Application->ProcessMessages();
    }
    template <class T> T* Make(int x, int y, int w, int h)
    {
        auto* c = new T(form);
        c->SetParent(form);
        c->SetBounds(x, y, w, h);
        return c;
    }
    // The colour at a point of a window as it painted it (its window DC).
    static COLORREF PixelOf(HWND wnd, int x, int y)
    {
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = GetWindowDC(wnd);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(wnd, dc);
        return c;
    }
    TForm* form = nullptr;
};

// A control bound to an action takes the action's caption, hint, checked, enabled and visible
// state. A click runs the action's OnExecute only while the control has no OnClick of its own.
TEST_F(ActionsAndLooks, ControlsFollowTheirActionAndAClickRunsIt)
{
    auto* action = new TAction(form);
    action->SetCaption("Speichern");
    action->SetHint("Beleg speichern");
    action->SetChecked(true);
    // executed counts OnExecute calls. updates counts the CM_ACTIONUPDATE messages the button's
    // window procedure sees that carry this action in LParam.
    int executed = 0, updates = 0;
    action->OnExecute = [&](TObject* sender) {
        EXPECT_EQ(sender, action);
        ++executed;
    };
    auto* button = Make<TButton>(10, 10, 100, 25);
    auto* box = Make<TCheckBox>(10, 50, 140, 20);
    box->SetCaption("eigener Text");
    int boxClicks = 0;
    box->OnClick = [&](TObject*) { ++boxClicks; };
    button->SetAction(action);
    box->SetAction(action);
    // The hook only records the message and passes every message on through inherited, so the
    // button's own handling stays as it was.
    button->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        // The comparison adds as 0 or 1, so only update messages for this action are counted.
        updates += m.Msg == CM_ACTIONUPDATE && m.LParam == reinterpret_cast<LPARAM>(action);
        inherited(m);
    });
    // WindowText reads the native window's text, so this checks that the caption reached the
    // Windows control and not just the property.
    EXPECT_EQ(WindowText(button->Handle()), "Speichern");
    EXPECT_EQ(button->Hint(), "Beleg speichern");
    EXPECT_EQ(WindowText(box->Handle()), "Speichern");
    EXPECT_TRUE(box->Checked());
    // BM_GETCHECK reads the native check state, so this checks that Checked was passed on to the
    // window.
    EXPECT_EQ(SendMessageA(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(boxClicks, 0); // taking the action's state is no click

    // Each setter of the action is expected to reach its controls at once, with no message
    // processing in between.
    action->SetEnabled(false);
    action->SetChecked(false);
    action->SetCaption("Sichern");
    EXPECT_FALSE(IsWindowEnabled(button->Handle()));
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(WindowText(box->Handle()), "Sichern");
    action->SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(button->Handle()));
    action->SetVisible(true);
    action->SetEnabled(true);

    // BM_CLICK makes the button send its click notification synchronously, so the counter can be
    // read right after.
    SendMessageA(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(executed, 1); // no OnClick: the action runs
    // Even an empty OnClick is enough to take the place of the action.
    button->OnClick = [&](TObject*) {};
    SendMessageA(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(executed, 1); // its own OnClick wins

    int onUpdate = 0;
    action->OnUpdate = [&](TObject*) { ++onUpdate; };
    // One Update call runs OnUpdate once, and the button sees exactly one CM_ACTIONUPDATE for this
    // action. Both controls are still listed as clients at this point.
    EXPECT_TRUE(action->Update());
    EXPECT_EQ(onUpdate, 1);
    EXPECT_EQ(updates, 1);
    ASSERT_EQ(action->Clients().size(), 2u);

    action->Free(); // the controls keep their look and follow nothing
    EXPECT_EQ(button->Action(), nullptr);
    EXPECT_EQ(box->Action(), nullptr);
    EXPECT_EQ(WindowText(button->Handle()), "Sichern");
}

// An action joined to a list through SetActionList is counted by the list and reaches the list's
// images. A client freed before its action leaves the action's client list, and a freed list
// clears the action's ActionList.
TEST_F(ActionsAndLooks, AnActionListGivesItsActionsTheImagesAndTheControlGoesFirst)
{
    auto* images = new TCustomImageList(form);
    auto* list = new TActionList(form);
    list->SetImages(images);
    auto* action = new TAction(form);
    action->SetActionList(list);
    ASSERT_EQ(list->ActionCount(), 1);
    EXPECT_EQ(action->ActionList()->Images(), images);
    auto* button = Make<TButton>(10, 10, 100, 25);
    button->SetCaption("eigen");
    button->SetAction(action);
    // The action must drop the freed button from Clients, so it holds no pointer to a control that
    // no longer exists.
    button->Free(); // freed before its action: the action forgets it
    EXPECT_TRUE(action->Clients().empty());
    // The action itself outlives its list, because it was created with the form as owner; only its
    // link to the list is cleared.
    list->Free();
    EXPECT_EQ(action->ActionList(), nullptr);
}

TEST_F(ActionsAndLooks, TheHintDisplaySwitchedOffHidesTheHintAndShowsNoneUntilSwitchedOn)
{
    // Hints must be on at the start. The test ends with them switched on again and no hint
    // showing, so later tests find the same state.
    ASSERT_TRUE(Application->ShowHint());
    const TRect at{200, 200, 300, 220};
    Application->ActivateHint(at, "Kasse sperren");
    EXPECT_TRUE(Application->HintShowing());
    // Switching the display off hides a showing hint at once, and while it stays off, ActivateHint
    // shows nothing.
    Application->SetShowHint(false);
    EXPECT_FALSE(Application->HintShowing());
    Application->ActivateHint(at, "Kasse sperren");
    EXPECT_FALSE(Application->HintShowing());
    Application->SetShowHint(true);
    Application->ActivateHint(at, "Kasse sperren");
    EXPECT_TRUE(Application->HintShowing());
    Application->CancelHint();
    EXPECT_FALSE(Application->HintShowing());
}

TEST_F(ActionsAndLooks, AButtonWithItsClickHandlingOffIgnoresTheWindowsClick)
{
    auto* box = Make<TCheckBox>(10, 10, 120, 20);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    box->SetClicksDisabled(true);
    // Sends the click notification to the form, as Windows sends it to a button's parent, with the
    // box's control id and handle, so it takes the same path as a real click.
    SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box->Handle()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(box->Handle()));
    // While clicks are disabled, OnClick does not run and the check state does not flip.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(box->Checked());
    box->SetClicksDisabled(false);
    SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box->Handle()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(box->Handle()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ActionsAndLooks, TheFocusedButtonShowsItselfAsDefaultElseTheFormsDefaultButton)
{
    auto* ok = Make<TButton>(10, 10, 80, 25);
    ok->SetDefault(true);
    auto* other = Make<TButton>(10, 50, 80, 25);
    auto* edit = Make<TEdit>(10, 90, 80, 22);
    // Reads the button-type bits of the window style. BS_DEFPUSHBUTTON means the button draws
    // itself as the default.
    const auto kind = [](TButton* b) { return GetWindowLongA(b->Handle(), GWL_STYLE) & BS_TYPEMASK; };
    other->SetFocus();
    // Focus changes arrive as messages, so they are handled before the style is read.
    Application->ProcessMessages();
    EXPECT_EQ(kind(other), BS_DEFPUSHBUTTON);
    EXPECT_EQ(kind(ok), BS_PUSHBUTTON);
    // Focus moves to an edit, which is not a button, so the form's Default button gets the default
    // look back.
    edit->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(kind(other), BS_PUSHBUTTON);
    EXPECT_EQ(kind(ok), BS_DEFPUSHBUTTON);
    // Disabled while it has the focus: the window loses the focus, and the form's default button
    // is the default again.
    other->SetFocus();
    Application->ProcessMessages();
    other->SetEnabled(false);
    Application->ProcessMessages();
    EXPECT_EQ(kind(other), BS_PUSHBUTTON);
    EXPECT_EQ(kind(ok), BS_DEFPUSHBUTTON);
    // No control of the form keeps the focus once the focused button is disabled.
    EXPECT_EQ(form->ActiveControl(), nullptr);
}

TEST_F(ActionsAndLooks, AnAutomaticDragStartsAfterTheThresholdAndDropsOnTheAcceptingControl)
{
    auto* list = Make<TListBox>(10, 10, 120, 120);
    list->Items().Add("Brot");
    list->SetDragMode(dmAutomatic);
    auto* target = Make<TPanel>(200, 10, 120, 120);
    auto* refusing = Make<TPanel>(200, 150, 120, 60);
    // This panel refuses in OnDragOver, so a drop over it must never reach its OnDragDrop.
    refusing->OnDragDrop = [](TObject*, TObject*, int, int) { ADD_FAILURE() << "dropped on a refusing control"; };
    refusing->OnDragOver = [](TObject*, TObject*, int, int, bool& accept) { accept = false; };
    int started = 0;
    TObject* droppedSource = nullptr;
    // Starts non-null, so a null read after the refused drop can only come from OnEndDrag.
    TObject* endTarget = reinterpret_cast<TObject*>(1);
    POINT droppedAt{-1, -1};
    list->OnStartDrag = [&](TObject*) { ++started; };
    list->OnEndDrag = [&](TObject*, TObject* t, int, int) { endTarget = t; };
    target->OnDragDrop = [&](TObject*, TObject* source, int x, int y) {
        droppedSource = source;
        droppedAt = POINT{x, y};
    };
    // Puts the real cursor on the same point as the message, so both agree. MK_LBUTTON is held for
    // every message except the button-up.
    auto send = [](TControl* c, UINT msg, POINT client) {
        SetCursorPos(c->ClientToScreen(client).x, c->ClientToScreen(client).y);
        SendMessageA(static_cast<TWinControl*>(c)->Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                     MAKELPARAM(client.x, client.y));
    };
    // With dmAutomatic a left press alone starts the drag state, but OnStartDrag waits for
    // movement past the threshold: (22,6) is 2 and 1 pixels from the press, while (40,6) is 20
    // pixels away.
    send(list, WM_LBUTTONDOWN, POINT{20, 5});
    EXPECT_TRUE(list->Dragging());
    send(list, WM_MOUSEMOVE, POINT{22, 6}); // within the threshold
    EXPECT_EQ(started, 0);
    send(list, WM_MOUSEMOVE, POINT{40, 6});
    EXPECT_EQ(started, 1);
    // The mouse messages go to the list, so the point over the target is turned into the list's
    // client coordinates. OnDragDrop gets it back as (30,40) in the target's own coordinates.
    const POINT over = list->ScreenToClient(target->ClientToScreen(POINT{30, 40}));
    send(list, WM_LBUTTONUP, over);
    EXPECT_FALSE(list->Dragging());
    EXPECT_EQ(droppedSource, list);
    EXPECT_EQ(droppedAt.x, 30);
    EXPECT_EQ(droppedAt.y, 40);
    EXPECT_EQ(endTarget, target);
    EXPECT_EQ(GetCapture(), nullptr);

    // Dropped where nobody takes it, and cancelled with Esc: no target.
    send(list, WM_LBUTTONDOWN, POINT{20, 5});
    send(list, WM_MOUSEMOVE, POINT{60, 6});
    send(list, WM_LBUTTONUP, list->ScreenToClient(refusing->ClientToScreen(POINT{10, 10})));
    // The drop over the refusing panel ends the drag with a null target.
    EXPECT_EQ(endTarget, nullptr);
    send(list, WM_LBUTTONDOWN, POINT{20, 5});
    send(list, WM_MOUSEMOVE, POINT{60, 6});
    // Esc ends the drag. started is 3 because each of the three drags moved past the threshold.
    SendMessageA(list->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(list->Dragging());
    EXPECT_EQ(started, 3);

    // In dmManual a press starts no drag. The button-up that follows only releases the press.
    list->SetDragMode(dmManual);
    send(list, WM_LBUTTONDOWN, POINT{20, 5});
    EXPECT_FALSE(list->Dragging());
    send(list, WM_LBUTTONUP, POINT{20, 5});
}

TEST_F(ActionsAndLooks, EditBevelsLieOutsideTheBorderOnePixelEach)
{
    struct Case {
        TBevelKind kind;
        TBevelCut inner, outer;
        // Distance from the window's outer corner to the client origin: the 2-pixel border plus
        // one pixel for each cut other than bvNone, and nothing at all for bkNone. For example,
        // bkTile with only a lowered outer cut gives 2 + 1 = 3.
        int clientOffset;
    };
    // A 3D edit's border is 2 pixels wide.
    const Case cases[] = {{bkNone, bvRaised, bvLowered, 2},
                          {bkFlat, bvRaised, bvLowered, 4},
                          {bkTile, bvNone, bvLowered, 3},
                          {bkSoft, bvRaised, bvNone, 3},
                          {bkFlat, bvNone, bvNone, 2}};
    for (const Case& c : cases) {
        auto* edit = Make<TEdit>(10, 10, 120, 30);
        edit->SetBevelKind(c.kind);
        edit->SetBevelInner(c.inner);
        edit->SetBevelOuter(c.outer);
        RECT w{};
        GetWindowRect(edit->Handle(), &w);
        POINT origin{0, 0};
        ClientToScreen(edit->Handle(), &origin);
        EXPECT_EQ(origin.x - w.left, c.clientOffset) << c.kind << c.inner << c.outer;
        EXPECT_EQ(origin.y - w.top, c.clientOffset);
        // BevelPixels is what lies beyond the border, e.g. 4 - 2 = 2 for the flat bevel with both
        // cuts.
        EXPECT_EQ(edit->BevelPixels(), c.clientOffset - 2);
        // PixelOf reads the window DC, so column 0 is the outer edge of the window. In the flat
        // case with two cuts, column 2 is the first column past the 2 bevel pixels.
        if (c.kind == bkFlat && c.clientOffset == 4) {
            // A flat bevel is a line in the shadow colour; the border follows inside it.
            EXPECT_EQ(PixelOf(edit->Handle(), 0, 10), GetSysColor(COLOR_BTNSHADOW));
            EXPECT_EQ(PixelOf(edit->Handle(), 2, 10), GetSysColor(COLOR_BTNSHADOW)); // the sunken border
        }
        // Each case frees its edit, so the next case starts with a new window in the same place.
        edit->Free();
    }
}

TEST_F(ActionsAndLooks, APanelWithParentBackgroundShowsItsParentsColour)
{
    form->SetColor(RGB(0, 128, 0));
    auto* panel = Make<TPanel>(20, 20, 100, 60);
    // An empty caption and no outer bevel leave only background at the sampled point (50,30).
    panel->SetCaption("");
    panel->SetBevelOuter(bvNone);
    panel->SetColor(RGB(200, 0, 0));
    EXPECT_EQ(PixelOf(panel->Handle(), 50, 30), RGB(200, 0, 0));
    panel->SetParentBackground(true);
    // SetParentBackground sets csParentBackground, and the panel then paints the form's green in
    // place of its own red. Switching it off brings the red back.
    EXPECT_TRUE(panel->ControlStyle() & csParentBackground);
    EXPECT_EQ(PixelOf(panel->Handle(), 50, 30), RGB(0, 128, 0));
    panel->SetParentBackground(false);
    EXPECT_EQ(PixelOf(panel->Handle(), 50, 30), RGB(200, 0, 0));
}

TEST_F(ActionsAndLooks, ARichEditThatKeepsItsScrollBarsShowsThemWithOneLine)
{
    // True only when neither the vertical nor the horizontal bar is marked invisible. cbSize must
    // be set in both structures before GetScrollBarInfo.
    auto barsShown = [](HWND wnd) {
        SCROLLBARINFO v{}, h{};
        v.cbSize = h.cbSize = sizeof v;
        GetScrollBarInfo(wnd, OBJID_VSCROLL, &v);
        GetScrollBarInfo(wnd, OBJID_HSCROLL, &h);
        return !(v.rgstate[0] & STATE_SYSTEM_INVISIBLE) && !(h.rgstate[0] & STATE_SYSTEM_INVISIBLE);
    };
    // With hide true, one short line needs no scrolling, so no bars show. With hide false, both
    // bars show anyway.
    for (bool hide : {true, false}) {
        auto* edit = new TRichEdit(form); // the window is made with these settings
        // The properties are set by name before SetParent. WordWrap is turned off, and ScrollBars
        // asks for both bars.
        edit->SetProperty("ScrollBars", TPropValue::OfIdent("ssBoth"));
        edit->SetProperty("WordWrap", TPropValue::OfIdent("False"));
        edit->SetHideScrollBars(hide);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 300, 200);
        edit->SetText("eine Zeile");
        EXPECT_EQ(barsShown(edit->Handle()), !hide);
        edit->Free();
    }
}

} // namespace
