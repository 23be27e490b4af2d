// The form provider's message rows and skin commands as the form's own procedure (a hook put on
// the form before the provider: what the provider passes on), the form's whole chain (a hook
// after it: what it sends to the form) and its children see them; the extended border's rows;
// a cancelled outline move.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "gui/ExtCtrls.h"
#include "gui/FormReader.h"
#include "gui/StdCtrls.h"
#include "gui/Menus.h"
#include "skin/engine/sStyleSimply.h"
#include "skin/windows/sSkinMenus.h"
#include "skin/windows/sAnimations.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/sStart.h"
#include "skin/windows/tests/ProbeRig.h"
#include "skin/windows/vxBorderForm.h"
#include "skin/windows/vxDials.h"
#include "skin/windows/vxSBAnimation.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/MessageHost.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WindowProbes.h"

namespace {

using testrig::TMessageSpy;

void Pump(DWORD ms = 120) { MessageHost::Pump(ms); }

// The desktop's DCs released while the import table sends ReleaseDC here.
int desktopReleases = 0;
int(WINAPI* systemReleaseDC)(HWND, HDC) = nullptr;
int WINAPI RecordReleaseDC(HWND wnd, HDC dc)
{
    desktopReleases += wnd == GetDesktopWindow();
    return systemReleaseDC(wnd, dc);
}

LRESULT Command(HWND wnd, WORD command, LPARAM lParam = 0)
{
    return SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(command), lParam);
}

// A main menu that counts how often it is built again.
class TCountingMenu : public TMainMenu {
public:
    using TMainMenu::TMainMenu;
    void Rebuild() override
    {
        ++Rebuilds;
        TMainMenu::Rebuild();
    }
    int Rebuilds = 0;
};

class ProviderMessages : public TAdapterProbeTest {
protected:
    void SetUp() override { UseProbeSkin("Probe"); }
    void TearDown() override
    {
        old.reset();
        outer.reset();
        TAdapterProbeTest::TearDown();
    }
    // A form whose own procedure (below the provider) and whole chain (above it) are spied on.
    // A skinned MDI main form, shown.
    TForm* NewMDIMain()
    {
        auto* main = new TForm(Application);
        main->SetFormStyle(fsMDIForm);
        main->SetBounds(100, 80, 420, 320);
        main->InitializeForm();
        provider = new TsSkinProvider(main);
        main->Show();
        return main;
    }
    TForm* NewForm(TFormBorderStyle style = bsSizeable, bool show = true)
    {
        form = TForm::Create<TForm>(Application);
        form->SetBorderStyle(style);
        form->SetBounds(140, 130, 320, 220);
        old = std::make_unique<TMessageSpy>(form);
        provider = new TsSkinProvider(form);
        outer = std::make_unique<TMessageSpy>(form);
        if (show) {
            form->Show();
            SetForegroundWindow(form->Handle());
            Pump();
        }
        wnd = form->Handle();
        return form;
    }
    // The form freed (its spies first).
    void FreeForm()
    {
        old.reset();
        outer.reset();
        form->Free();
        form = nullptr;
    }
    TForm* form = nullptr;
    TsSkinProvider* provider = nullptr;
    HWND wnd = nullptr;
    std::unique_ptr<TMessageSpy> old, outer;
};

TEST_F(ProviderMessages, NewRowsGoOnToTheFormAndAFloatRefreshesTheSkin)
{
    NewForm();
    RECT sizing{0, 0, 300, 200};
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    struct Row {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<int> commands; // sent to the form meanwhile
    };
    const Row rows[] = {
        {WM_MOVE, 0, MAKELPARAM(150, 160), {}},
        {WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure), {}},
        {WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&sizing), {}},
        {CM_ACTIVATE, 0, 0, {}},
        {CM_FLOAT, 0, 0, {cmdRefresh}},
    };
    for (const Row& row : rows) {
        old->Clear();
        outer->Clear();
        SendMessageA(wnd, row.msg, row.wParam, row.lParam);
        EXPECT_EQ(old->Count(row.msg), 1) << row.msg;
        EXPECT_EQ(outer->SkinCommands(), row.commands) << row.msg;
    }
    // The refresh was this manager's.
    ASSERT_NE(outer->Last(SM_VELOCONCMD), nullptr);
    EXPECT_EQ(outer->Last(SM_VELOCONCMD)->LParam, reinterpret_cast<LPARAM>(manager));
}

TEST_F(ProviderMessages, ActivationRefreshesTheMenusAndEndsABorderlessFormsUpdate)
{
    manager->SetSkinnedPopups(true);
    struct Row {
        TFormBorderStyle style;
        WPARAM state;
        int endUpdates; // skin command 6 at the child
        bool menusRefreshed;
    };
    const Row rows[] = {
        {bsNone, WA_ACTIVE, 1, true},
        {bsNone, WA_CLICKACTIVE, 0, false},
        {bsSizeable, WA_ACTIVE, 0, true},
    };
    for (const Row& row : rows) {
        NewForm(row.style);
        auto* popup = new TPopupMenu(form);
        auto* item = new TMenuItem(popup);
        item->SetCaption("Eintrag");
        popup->Items()->Add(item);
        auto* child = new TProbeControl(form);
        child->SetParent(form);
        child->SetBounds(10, 10, 60, 30);
        Pump();
        popup->SetOwnerDraw(false);
        {
            TMessageSpy seen(child, testrig::SkinCommandsOnly);
            old->Clear();
            SendMessageA(wnd, WM_ACTIVATE, row.state, 0);
            EXPECT_EQ(old->Count(WM_ACTIVATE), 1);
            EXPECT_EQ(seen.CountCommand(cmdUpdateEnded), row.endUpdates) << row.style << " " << row.state;
        }
        EXPECT_EQ(popup->OwnerDraw(), row.menusRefreshed) << row.style << " " << row.state;
        FreeForm();
    }
}

TEST_F(ProviderMessages, NcPaintWaitsForTheUpdateAndTheMenuChange)
{
    NewForm();
    struct Row {
        uint16_t flags;
        bool painted;
    };
    const Row rows[] = {{cfInUpdate, false}, {cfMenuChanged, false}, {0, true}};
    for (const Row& row : rows) {
        provider->SkinData().CtrlFlags |= row.flags;
        provider->FlagImageChanged();
        old->Clear();
        SendMessageA(wnd, WM_NCPAINT, 1, 0);
        EXPECT_EQ(old->Count(WM_NCPAINT), 0) << row.flags;
        EXPECT_EQ(!provider->SkinData().BGChanged, row.painted) << row.flags;
        provider->SkinData().CtrlFlags &= static_cast<uint16_t>(~row.flags);
    }
}

TEST_F(ProviderMessages, NcActivateBuildsTheMainMenuAgainAndRefreshesThePopups)
{
    manager->SetSkinnedPopups(true);
    NewForm();
    auto* menu = new TCountingMenu(form);
    auto* item = new TMenuItem(menu);
    item->SetCaption("Datei");
    menu->Items()->Add(item);
    form->SetMenu(menu);
    auto* popup = new TPopupMenu(form);
    popup->Items()->Add(new TMenuItem(popup));
    Pump();
    popup->SetOwnerDraw(false);
    menu->Rebuilds = 0;
    old->Clear();
    SendMessageA(wnd, WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(old->Count(WM_NCACTIVATE), 1);
    EXPECT_FALSE(provider->FormActive());
    EXPECT_GE(menu->Rebuilds, 1);
    EXPECT_TRUE(popup->OwnerDraw());
}

TEST_F(ProviderMessages, AHiddenFormPaintsThroughItsOwnProcedureOnlyWhenItBlends)
{
    for (const bool blend : {false, true}) {
        NewForm(bsSizeable, false);
        form->SetAlphaBlend(blend);
        form->HandleNeeded();
        old->Clear();
        SendMessageA(form->Handle(), WM_PAINT, 0, 0);
        EXPECT_EQ(old->Count(WM_PAINT), blend ? 1 : 0) << blend;
        FreeForm();
    }
}

TEST_F(ProviderMessages, SkinCommandsClearTheMenuCacheAndRefreshTheMenus)
{
    manager->SetSkinnedPopups(true);
    NewForm();
    auto* popup = new TPopupMenu(form);
    popup->Items()->Add(new TMenuItem(popup));
    Pump();
    auto* menus = dynamic_cast<TsSkinableMenus*>(manager->SkinMenus());
    ASSERT_NE(menus, nullptr);
    for (const WORD command : {cmdSkinChanged, cmdRefresh, cmdRemoveSkin}) {
        menus->GetMenuInfo(popup->Items(), nullptr, true);
        popup->SetOwnerDraw(command == cmdRemoveSkin);
        Command(wnd, command, reinterpret_cast<LPARAM>(manager));
        EXPECT_EQ(popup->OwnerDraw(), command != cmdRemoveSkin) << command;
        if (command != cmdRefresh) {
            EXPECT_EQ(TsSkinableMenus::MenuInfoCount(), 0) << command;
        }
    }
}

TEST_F(ProviderMessages, PrintingAnMDIMainFormPrintsItsClientWindow)
{
    TForm* main = NewMDIMain();
    Pump();
    const HWND client = main->ClientHandle();
    ASSERT_NE(client, nullptr);
    TMessageSpy area(client, [](UINT msg) { return msg == WM_PRINT; });
    auto bmp = PrintedWindow(main->Handle());
    EXPECT_EQ(area.Count(WM_PRINT), 1);
    EXPECT_TRUE(provider->SkinData().Updating || !provider->SkinData().BGChanged);

    // An MDI child prints only while it is the main form's active, maximised child.
    auto* child = new TForm(main);
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(10, 10, 160, 110);
    child->InitializeForm();
    auto* childProvider = new TsSkinProvider(child);
    child->Show();
    Pump();
    TBitmap blank(40, 40);
    PatBlt(blank.Canvas().Handle(), 0, 0, 40, 40, WHITENESS);
    childProvider->FlagImageChanged();
    SendMessageA(child->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(blank.Canvas().Handle()), PRF_NONCLIENT);
    EXPECT_EQ(blank.Canvas().Pixel(0, 0), clWhite) << "a child that is not maximised";
    ShowWindow(child->Handle(), SW_MAXIMIZE);
    Pump();
    SendMessageA(child->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(blank.Canvas().Handle()), PRF_NONCLIENT);
    EXPECT_NE(blank.Canvas().Pixel(0, 0), clWhite) << "the active maximised child";
}

TEST_F(ProviderMessages, ADescriptionSetsGripResizeModeAndAlignment)
{
    NewForm();
    provider->SetProperty("GripMode", TPropValue::OfIdent("gmRightBottom"));
    provider->SetProperty("ResizeMode", TPropValue::OfIdent("rmBorder"));
    provider->SetProperty("CaptionAlignment", TPropValue::OfIdent("taCenter"));
    EXPECT_EQ(provider->GripMode, gmRightBottom);
    EXPECT_EQ(provider->ResizeMode, rmBorder);
    EXPECT_EQ(provider->CaptionAlignment(), taCenter);
    provider->SetProperty("CaptionAlignment", TPropValue::OfIdent("taRightJustify"));
    EXPECT_EQ(provider->CaptionAlignment(), taRightJustify);
}

// A manager and a control that the form's description places are noticed as they join the form:
// the first manager becomes the provider's (forgotten when it goes), the control is offered to
// the control adapter once its object is read whole.
TEST_F(ProviderMessages, AManagerAndAControlPlacedByTheDescriptionAreNoticed)
{
    NewForm();
    ASSERT_EQ(provider->SkinData().FSkinManager, nullptr);
    ASSERT_NE(provider->CtrlAdapter(), nullptr);
    // The walks refuse the button until its Tag, its description's last line, is read.
    provider->OnSkinItem = [](TComponent* c, bool& canBeAdded, std::string&) { canBeAdded = c->Tag() == 7; };
    const int before = provider->CtrlAdapter()->Count();
    ReadFormDescription(*form, R"(object Form1: TForm
  object Kasse: TButton
    Left = 5
    Top = 5
    Width = 80
    Height = 25
    Tag = 7
  end
  object Own: TsSkinManager
  end
  object Second: TsSkinManager
  end
end
)",
                        "Placed.form");
    Pump();
    EXPECT_EQ(provider->CtrlAdapter()->Count(), before + 1);
    auto* own = static_cast<TsSkinManager*>(form->FindComponent("Own"));
    EXPECT_EQ(provider->SkinData().FSkinManager, own) << "the first one, not replaced by the second";
    own->Free();
    EXPECT_EQ(provider->SkinData().FSkinManager, nullptr);
    // Taken in by the program, a manager is noticed the same way.
    auto* taken = new TsSkinManager(nullptr);
    form->InsertComponent(taken);
    EXPECT_EQ(provider->SkinData().FSkinManager, taken);
    taken->Free();
}

// An rmBorder move that no button release can end ends cancelled: when its provider goes, when
// another window takes the mouse (a switch of programs), when the system cancels modes and when
// the form goes with its window. The outline leaves the screen, the desktop's DC is given back
// and the form stays where it was, also for a release that follows.
TEST_F(ProviderMessages, ACancelledOutlineMoveLeavesTheFormInPlace)
{
    const MessageHost other;
    const testrig::TImportPatch release(GetModuleHandleA(nullptr), "user32.dll", "ReleaseDC",
                                        reinterpret_cast<void*>(&RecordReleaseDC));
    ASSERT_TRUE(release.Found());
    systemReleaseDC = reinterpret_cast<decltype(systemReleaseDC)>(release.Original());
    for (const char* way : {"provider freed", "capture taken", "modes cancelled", "form freed"}) {
        SCOPED_TRACE(way);
        NewForm();
        provider->ResizeMode = rmBorder;
        const RECT before = WindowRectOf(wnd);
        // The outline's right edge after a move by (40, 30) lies beside the form.
        const POINT edge{before.right + 39, before.top + 60};
        const COLORREF desktop = testrig::ScreenPixel(edge.x, edge.y);
        SetCursorPos(before.left + 50, before.top + 10);
        SendMessageA(wnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(before.left + 50, before.top + 10));
        ASSERT_TRUE(TsSkinProvider::OutlineDragging());
        POINT to{before.left + 90, before.top + 40};
        ScreenToClient(wnd, &to);
        SendMessageA(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        EXPECT_NE(testrig::ScreenPixel(edge.x, edge.y), desktop) << "the outline shown";
        desktopReleases = 0;
        if (way[0] == 'p') {
            old.reset();
            outer.reset();
            provider->Free();
        } else if (way[0] == 'c') {
            SetCapture(other.Handle());
        } else if (way[0] == 'm') {
            SendMessageA(wnd, WM_CANCELMODE, 0, 0);
        } else {
            FreeForm();
        }
        EXPECT_FALSE(TsSkinProvider::OutlineDragging());
        EXPECT_NE(GetCapture(), wnd);
        EXPECT_EQ(testrig::ScreenPixel(edge.x, edge.y), desktop) << "the outline taken away";
        EXPECT_EQ(desktopReleases, 1);
        if (!form) continue;
        SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        const RECT after = WindowRectOf(wnd);
        EXPECT_TRUE(EqualRect(&after, &before));
        ReleaseCapture();
        FreeForm();
    }
    SetCursorPos(0, 0);
}

// ---- with the extended border (the shadow probe skin)

class ProviderBorderMessages : public ProviderMessages {
protected:
    static void SetUpTestSuite()
    {
        ProviderMessages::SetUpTestSuite();
        SkinWindowsStart();
    }
    void SetUp() override
    {
        UseProbeSkin("ProbeShadow");
        manager->SetAllowGlowing(false);
        ExtendedBordersWithoutAnimations(manager);
    }
};

TEST_F(ProviderBorderMessages, RowsAndCommandsUpdateTheBorderWindow)
{
    NewForm();
    ASSERT_NE(provider->BorderWindow(), nullptr);
    RECT sizing = WindowRectOf(wnd);
    struct Row {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        bool updated;
    };
    const Row rows[] = {
        {WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&sizing), true},
        {CM_ACTIVATE, 0, 0, true},
        {SM_VELOCONCMD, SkinCommandWParam(37), 0, true},
        // 18 only for a modal form.
        {SM_VELOCONCMD, SkinCommandWParam(18), 0, false},
    };
    for (const Row& row : rows) {
        // Hidden meanwhile (without a message: the border window would show itself again at
        // once): an update shows it again.
        const HWND border = provider->BorderWindow();
        SetWindowLongPtrA(border, GWL_STYLE, GetWindowLongPtrA(border, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VISIBLE));
        ASSERT_FALSE(IsWindowVisible(border));
        old->Clear();
        SendMessageA(wnd, row.msg, row.wParam, row.lParam);
        EXPECT_EQ(IsWindowVisible(provider->BorderWindow()) != 0, row.updated) << row.msg << " " << HIWORD(row.wParam);
        EXPECT_EQ(old->Count(row.msg), row.msg == SM_VELOCONCMD ? 0 : 1) << row.msg;
    }
}

TEST_F(ProviderBorderMessages, AMoveEndsTheTitleButtonsFades)
{
    NewForm();
    provider->SetHotButton(HTCLOSE, true);
    ASSERT_NE(provider->ButtonByCode(HTCLOSE)->Animation, nullptr);
    SendMessageA(wnd, WM_MOVE, 0, MAKELPARAM(150, 150));
    EXPECT_EQ(provider->ButtonByCode(HTCLOSE)->Animation, nullptr);
    EXPECT_EQ(old->Count(WM_MOVE) >= 1, true);
}

TEST_F(ProviderBorderMessages, TheFormsOwnHitTestIsAskedFirstAndTheBorderSizes)
{
    NewForm();
    TvxBorderForm* border = provider->BorderForm();
    ASSERT_NE(border, nullptr);
    const RECT r = WindowRectOf(wnd);
    // A point in the shadow left of the form, a point on the form's left frame.
    const POINT shadow{r.left - 3, (r.top + r.bottom) / 2}, frame{r.left + 1, (r.top + r.bottom) / 2};
    EXPECT_EQ(border->HitTest(shadow), HTLEFT);
    EXPECT_EQ(provider->HitTest(frame), HTCLIENT) << "the border window sizes, the form does not";
    std::vector<POINT> asked;
    provider->OnExtHitTest = [&](TWMNCHitTest& msg) {
        asked.push_back(POINT{msg.XPos, msg.YPos});
        EXPECT_EQ(msg.Result, 0);
        if (msg.XPos < r.left) msg.Result = HTCAPTION;
    };
    EXPECT_EQ(border->HitTest(shadow), HTCAPTION);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].x, shadow.x);
    EXPECT_EQ(asked[0].y, shadow.y);
    // A handler that leaves Result 0 changes nothing.
    EXPECT_EQ(border->HitTest(POINT{r.right + 3, (r.top + r.bottom) / 2}), HTRIGHT);
}

TEST_F(ProviderBorderMessages, AMaximisedFormKeepsTheSystemCaptionPlusFour)
{
    NewForm();
    const int system = GetSystemMetrics(SM_CYCAPTION);
    ASSERT_LT(manager->SkinData.TitleHeight, system + 4) << "the probe skin's title is 22";
    EXPECT_FALSE(provider->ZoomedCaption());
    EXPECT_EQ(provider->CaptionHeight(true), manager->SkinData.TitleHeight);
    ShowWindow(wnd, SW_MAXIMIZE);
    Pump();
    ASSERT_NE(provider->BorderWindow(), nullptr);
    EXPECT_TRUE(provider->ZoomedCaption());
    EXPECT_EQ(provider->CaptionHeight(true), system + 4);
    ShowWindow(wnd, SW_RESTORE);
    Pump();
    EXPECT_FALSE(provider->ZoomedCaption());
}

TEST_F(ProviderBorderMessages, TheEndOfAMoveTellsTheWindowsOfTheHook)
{
    NewForm();
    auto* other = TForm::Create<TForm>(Application);
    other->SetBounds(500, 400, 120, 90);
    other->HandleNeeded();
    auto* record = new TvxProvider(nullptr);
    record->DialogHandle = other->Handle();
    ProviderList().push_back(record);
    {
        TMessageSpy seen(other->Handle(), testrig::SkinCommandsOnly);
        SendMessageA(wnd, WM_EXITSIZEMOVE, 0, 0);
        EXPECT_EQ(seen.SkinCommands(), std::vector<int>{18});
        EXPECT_EQ(old->Count(WM_EXITSIZEMOVE), 1);
        // Without the border window nobody is told.
        manager->SetExtendedBorders(false);
        ASSERT_EQ(provider->BorderWindow(), nullptr);
        seen.Clear();
        SendMessageA(wnd, WM_EXITSIZEMOVE, 0, 0);
        EXPECT_TRUE(seen.SkinCommands().empty());
    }
    record->Free();
}

TEST_F(ProviderBorderMessages, TheSnapKeepsTheShadowOnTheWorkArea)
{
    NewForm();
    ASSERT_NE(provider->BorderForm(), nullptr);
    const int e = provider->BorderForm()->LeftMargin(), top = provider->BorderForm()->TopMargin();
    provider->ScreenSnap = true;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &info);
    const RECT work = info.rcWork;
    SetWindowPos(wnd, nullptr, work.left + e + 6, work.top + top + 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r = WindowRectOf(wnd);
    EXPECT_EQ(r.left, work.left + e);
    EXPECT_EQ(r.top, work.top + top);
    const int w = r.right - r.left;
    SetWindowPos(wnd, nullptr, work.right - w - e - 5, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    r = WindowRectOf(wnd);
    EXPECT_EQ(r.right, work.right - e);
}

// A right click released on the extended border outside the form takes the border window's hit
// code (a sizing edge): no window menu; on the title it opens one.
TEST_F(ProviderBorderMessages, ARightClickOnTheBorderOutsideTheFormOpensNoWindowMenu)
{
    NewForm();
    ASSERT_NE(provider->BorderWindow(), nullptr);
    const RECT r = WindowRectOf(wnd);
    {
        TModalScript none({});
        SendMessageA(wnd, WM_NCRBUTTONUP, static_cast<WPARAM>(HTTRANSPARENT), MAKELPARAM(r.left + 60, r.top - 4));
        MessageHost::Pump(60);
        EXPECT_EQ(none.Unexpected(), 0) << "no window menu over the shadow";
    }
    TModalScript menu({[](HWND) { EndMenu(); }});
    SendMessageA(wnd, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(r.left + 60, r.top + 8));
    EXPECT_EQ(menu.Done(), 1) << "the window menu on the title";
}

// An unskinned form (its section missing from the skin) still fades out when it is hidden, also
// while another animation runs: that one keeps its flag, and the hide waits for it (here it ends
// with the first message handled meanwhile) before its layered style goes.
TEST_F(ProviderBorderMessages, AnUnskinnedFormIsHiddenWithTheAnimation)
{
    manager->AnimEffects().FormHide.Time = 100;
    NewForm();
    provider->SkinData().SetSkinSection("NOSUCHSECTION");
    provider->SkinData().UpdateIndexes();
    ASSERT_FALSE(provider->IsSkinned());
    old->Clear();
    MessageHost outerAnimation;
    bool hiding = true, waited = false;
    outerAnimation.OnMessage = [&](UINT) {
        waited = hiding && AnimationRunning && AnimationWindow != nullptr;
        AnimationRunning = false;
    };
    PostMessageA(outerAnimation.Handle(), WM_USER, 0, 0);
    AnimationRunning = true;
    form->Hide();
    hiding = false;
    EXPECT_TRUE(waited);
    AnimationRunning = false;
    EXPECT_GE(old->Count(WM_WINDOWPOSCHANGED), 1);
    EXPECT_NE(AnimationWindow, nullptr);
    EXPECT_FALSE(GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    ASSERT_TRUE(MessageHost::PumpUntil([] { return AnimationWindow == nullptr; }, 3000));
}

// A skinned form's hide is animated unless the application shows a hint or runs a modal loop,
// or the hide's animation is of the second kind.
TEST_F(ProviderBorderMessages, TheHideAnimationWaitsOutHintsModalLoopsAndTheSecondKind)
{
    manager->AnimEffects().FormHide.Time = 100;
    const struct Row {
        const char* what;
        bool hint, modal;
        int mode;
        bool animated;
    } rows[] = {
        {"plain", false, false, 0, true},        {"aero", false, false, 1, true},
        {"hint shown", true, false, 0, false},   {"modal loop", false, true, 0, false},
        {"second kind", false, false, 2, false},
    };
    for (const Row& row : rows) {
        NewForm();
        manager->AnimEffects().FormHide.Mode = row.mode;
        if (row.hint) Application->ActivateHint(TRect{10, 10, 60, 30}, "Hinweis");
        ASSERT_EQ(Application->HintShowing(), row.hint) << row.what;
        bool seen = false;
        const auto hide = [&] {
            form->Hide();
            seen = AnimationWindow != nullptr;
        };
        if (row.modal) {
            // Hidden from inside another form's modal loop.
            auto* dialog = TForm::Create<TForm>(Application);
            dialog->SetBounds(500, 400, 120, 80);
            dialog->OnShow = [&](TObject*) {
                hide();
                dialog->SetModalResult(mrOk);
                PostMessageA(dialog->Handle(), WM_NULL, 0, 0);
            };
            dialog->ShowModal();
            EXPECT_EQ(Application->ModalLevel(), 0);
        } else {
            hide();
        }
        Application->CancelHint();
        EXPECT_EQ(seen, row.animated) << row.what;
        ASSERT_TRUE(MessageHost::PumpUntil([] { return AnimationWindow == nullptr; }, 3000)) << row.what;
        old.reset();
        outer.reset();
        form->Free();
    }
    manager->AnimEffects().FormHide.Mode = 0;
}

TEST_F(ProviderMessages, AnOpenMenuOverAMaximisedChildHasItsCaptionCovered)
{
    TForm* main = NewMDIMain();
    auto* child = new TForm(main);
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(10, 10, 160, 110);
    child->InitializeForm();
    child->Show();
    ShowWindow(child->Handle(), SW_MAXIMIZE);
    Pump();
    ASSERT_TRUE(provider->ChildMaximised());
    SendMessageA(main->Handle(), WM_ENTERMENULOOP, FALSE, 0);
    EXPECT_TRUE(provider->MenuLoop());
    const HWND cover = provider->CoverWindow();
    ASSERT_NE(cover, nullptr);
    const RECT c = WindowRectOf(cover), r = WindowRectOf(main->Handle());
    EXPECT_EQ(c.left, r.left);
    EXPECT_EQ(c.top, r.top);
    EXPECT_EQ(c.bottom - c.top, GetSystemMetrics(SM_CXFRAME) + provider->CaptionHeight(true));
    SendMessageA(main->Handle(), WM_EXITMENULOOP, FALSE, 0);
    EXPECT_FALSE(provider->MenuLoop());
    EXPECT_EQ(provider->CoverWindow(), nullptr);
}

// ---- the MDI main form's erasing and its active flag

// A child of the MDI main form, shown (maximised when asked).
TForm* ShownChild(TForm* main, bool maximised)
{
    auto* child = new TForm(main);
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(10, 10, 160, 110);
    child->InitializeForm();
    child->Show();
    if (maximised) ShowWindow(child->Handle(), SW_MAXIMIZE);
    Pump();
    return child;
}

// The left frame's middle pixel of a form, in the FORM border's colour of a state.
COLORREF LeftFrame(int state)
{
    return static_cast<COLORREF>(skintest::ProbePiece(skintest::ProbeImage("Probe", "FORM", "BORDERSMASK"), state, 3));
}

// WM_ERASEBKGND paints the client background into its DC only for the MDI main form whose active
// child is maximised (the child covers the rest); any other form leaves it to WM_PAINT.
TEST_F(ProviderMessages, TheMDIMainFormWithAMaximisedChildPaintsItsBackgroundOnErasing)
{
    TForm* main = NewMDIMain();
    TForm* child = ShownChild(main, false);
    const auto erase = [&](COLORREF& pixel) {
        TBitmap bmp(40, 30);
        PatBlt(bmp.Canvas().Handle(), 0, 0, 40, 30, WHITENESS);
        const LRESULT r =
            SendMessageA(main->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(bmp.Canvas().Handle()), 0);
        pixel = bmp.Canvas().Pixel(5, 5);
        return r;
    };
    COLORREF pixel = 0;
    EXPECT_EQ(erase(pixel), 1);
    EXPECT_EQ(pixel, RGB(255, 255, 255)) << "left to WM_PAINT";
    ShowWindow(child->Handle(), SW_MAXIMIZE);
    Pump();
    ASSERT_TRUE(provider->ChildMaximised());
    EXPECT_EQ(erase(pixel), 1);
    TBitmap* image = provider->FormImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixel, image->Canvas().Pixel(provider->ClientOffsetX() + 5, provider->ClientOffsetY() + 5));
    EXPECT_NE(pixel, RGB(255, 255, 255));
}

// The MDI main form with a menu line stays active while its maximised child's menu is open there.
TEST_F(ProviderMessages, AnMDIMainFormStaysActiveWhileItsMaximisedChildsMenuIsOpen)
{
    TForm* main = NewMDIMain();
    auto* menu = new TMainMenu(main);
    auto* item = new TMenuItem(main);
    item->SetCaption("Datei");
    menu->Items()->Add(item);
    main->SetMenu(menu);
    ShownChild(main, true);
    ASSERT_TRUE(provider->ChildMaximised());
    ASSERT_TRUE(provider->MenuPresent());
    const HWND wnd = main->Handle();
    const int middle = WindowRectOf(wnd).bottom - WindowRectOf(wnd).top - 20;
    SendMessageA(wnd, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageA(wnd, WM_NCACTIVATE, FALSE, 0);
    EXPECT_TRUE(provider->FormActive());
    EXPECT_EQ(testrig::WindowPixel(wnd, 1, middle), LeftFrame(1));
    SendMessageA(wnd, WM_EXITMENULOOP, FALSE, 0);
    SendMessageA(wnd, WM_NCACTIVATE, FALSE, 0);
    EXPECT_FALSE(provider->FormActive());
    EXPECT_EQ(testrig::WindowPixel(wnd, 1, middle), LeftFrame(0));
}

// A skin given to the MDI main form while it is the active window with an active child paints
// its title active, whatever it last heard while skinned.
TEST_F(ProviderMessages, AnMDIMainFormWithAnActiveChildTakesTheSkinActive)
{
    TForm* main = NewMDIMain();
    TForm* child = ShownChild(main, false);
    SetForegroundWindow(main->Handle());
    Pump();
    ASSERT_EQ(main->ActiveMDIChild(), child);
    ASSERT_EQ(GetActiveWindow(), main->Handle());
    SendMessageA(main->Handle(), WM_NCACTIVATE, FALSE, 0);
    ASSERT_FALSE(provider->FormActive());
    manager->SetActive(false);
    manager->SetActive(true);
    Pump();
    EXPECT_TRUE(provider->FormActive());
    EXPECT_EQ(testrig::WindowPixel(main->Handle(), 1, 150), LeftFrame(1));
}

// Skin command 9 freezes the form's image; unfrozen, a stale image is built again at once.
TEST_F(ProviderMessages, AStaleImageIsBuiltAgainWhenItsCacheIsNoLongerFrozen)
{
    NewForm();
    provider->FlagImageChanged();
    SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(cmdFreezeCache, 1), 0);
    EXPECT_TRUE(provider->SkinData().CacheFrozen);
    EXPECT_TRUE(provider->SkinData().BGChanged);
    SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(cmdFreezeCache, 0), 0);
    EXPECT_FALSE(provider->SkinData().CacheFrozen);
    EXPECT_FALSE(provider->SkinData().BGChanged) << "built again";
}

// The title shows the system buttons while the skin gives the frame: not without a skin, not
// after a skin taken while the frame was the system's, again when the frame is the provider's.
TEST_F(ProviderMessages, TheSystemButtonsAreShownWhileTheSkinGivesTheFrame)
{
    NewForm();
    EXPECT_TRUE(provider->SystemButtonsShown());
    EXPECT_TRUE(provider->ButtonByCode(HTCLOSE)->Shown);
    manager->SetActive(false);
    EXPECT_FALSE(provider->SystemButtonsShown());
    manager->SetActive(true);
    EXPECT_TRUE(provider->SystemButtonsShown());
    provider->SetDrawNonClientArea(false);
    Command(wnd, cmdSkinChanged, reinterpret_cast<LPARAM>(manager));
    EXPECT_FALSE(provider->SystemButtonsShown());
    provider->SetDrawNonClientArea(true);
    EXPECT_TRUE(provider->SystemButtonsShown());
}

} // namespace
