// The form provider's message rows and skin commands as the form's own procedure (a hook put on
// the form before the provider: what the provider passes on), the form's whole chain (a hook
// after it: what it sends to the form) and its children see them; the extended border's rows;
// a cancelled outline move.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "gui/ExtCtrls.h"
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
#include "tests/support/MessageHost.h"
#include "tests/support/MessageSpy.h"

namespace {

using testrig::TMessageSpy;

void Pump(DWORD ms = 120) { MessageHost::Pump(ms); }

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

TEST_F(ProviderMessages, AManagerTakenIntoTheFormIsUsedAndForgottenWhenItGoes)
{
    NewForm();
    ASSERT_EQ(provider->SkinData().FSkinManager, nullptr);
    auto* own = new TsSkinManager(nullptr);
    form->InsertComponent(own);
    EXPECT_EQ(provider->SkinData().FSkinManager, own);
    // A second one does not replace it.
    auto* second = new TsSkinManager(nullptr);
    form->InsertComponent(second);
    EXPECT_EQ(provider->SkinData().FSkinManager, own);
    own->Free();
    EXPECT_EQ(provider->SkinData().FSkinManager, nullptr);
    second->Free();
}

TEST_F(ProviderMessages, AControlTakenIntoTheFormIsOfferedToTheAdapter)
{
    NewForm();
    ASSERT_NE(provider->CtrlAdapter(), nullptr);
    // The walks refuse the button; taken into the form it is offered again.
    bool refuse = true;
    provider->OnSkinItem = [&](TComponent*, bool& canBeAdded, std::string&) { canBeAdded = !refuse; };
    auto* button = new TButton(nullptr);
    button->SetParent(form);
    button->SetBounds(5, 5, 80, 25);
    button->HandleNeeded();
    Pump();
    const int before = provider->CtrlAdapter()->Count();
    refuse = false;
    form->InsertComponent(button);
    EXPECT_EQ(provider->CtrlAdapter()->Count(), before + 1);
}

// A provider that goes while its rmBorder move is still drawn as an outline ends the move
// cancelled: the form stays where it was.
TEST_F(ProviderMessages, ACancelledOutlineMoveLeavesTheFormInPlace)
{
    NewForm();
    provider->ResizeMode = rmBorder;
    const RECT before = WindowRectOf(wnd);
    provider->BeginOutlineDrag(before.left + 50, before.top + 10, true);
    ASSERT_TRUE(TsSkinProvider::OutlineDragging());
    provider->DrawOutline(before.left + 90, before.top + 40);
    old.reset();
    outer.reset();
    provider->Free();
    EXPECT_FALSE(TsSkinProvider::OutlineDragging());
    const RECT after = WindowRectOf(wnd);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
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

// An unskinned form (its section missing from the skin) still fades out when it is hidden.
TEST_F(ProviderBorderMessages, AnUnskinnedFormIsHiddenWithTheAnimation)
{
    manager->AnimEffects().FormHide.Time = 100;
    NewForm();
    provider->SkinData().SetSkinSection("NOSUCHSECTION");
    provider->SkinData().UpdateIndexes();
    ASSERT_FALSE(provider->IsSkinned());
    old->Clear();
    form->Hide();
    EXPECT_GE(old->Count(WM_WINDOWPOSCHANGED), 1);
    EXPECT_NE(AnimationWindow, nullptr);
    EXPECT_FALSE(GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    ASSERT_TRUE(MessageHost::PumpUntil([] { return AnimationWindow == nullptr; }, 3000));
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

} // namespace
