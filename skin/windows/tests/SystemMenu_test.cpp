// The skinned window menu of a provider's form as the user opens it: its items and their
// states by window state and border style, the application's own items, the system's menu
// without skinned popups, the list of skins to choose from, and no handles left behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "gui/Menus.h"
#include "skin/engine/tests/PackageTextsFrom.h"
#include "skin/windows/sSkinMenus.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sSysMenu.h"
#include "skin/windows/tests/ProbeRig.h"
#include "tests/support/HandleCount.h"
#include "tests/support/MessageHost.h"
#include "tests/support/ModalScript.h"

namespace {

// Runs the message loop for ms milliseconds, so posted and paint messages are handled before a
// check.
void Pump(DWORD ms = 100) { MessageHost::Pump(ms); }

// Fixture for the window-menu tests. provider always holds the provider of the form made last, and
// Open uses that one.
class SystemMenu : public TProbeSkinTest {
protected:
    void SetUp() override { UseProbeSkin("Probe"); }
    TForm* NewSkinnedForm(TFormBorderStyle style = bsSizeable)
    {
        auto* f = TForm::Create<TForm>(Application);
        f->SetBorderStyle(style);
        f->SetBounds(150, 150, 300, 200);
        provider = new TsSkinProvider(f);
        f->Show();
        // The form is brought to the front before any menu opens, so the menu gets the input.
        SetForegroundWindow(f->Handle());
        Pump();
        return f;
    }
    // The window menu opened at (200, 200); the step sees its window, then the menu ends.
    void Open(const std::function<void(HWND)>& step)
    {
        // The script's one step gets the menu window while ShowSystemMenu's modal loop runs.
        // UpdateWindow paints the items first, so the step sees them drawn.
        TModalScript script({[&](HWND m) {
            UpdateWindow(m);
            step(m);
            EndMenu();
        }});
        provider->ShowSystemMenu(200, 200);
        // One finished step shows that the menu did open and that its loop was ended from the
        // step.
        EXPECT_EQ(script.Done(), 1);
    }
    TsSkinProvider* provider = nullptr;
};

TEST_F(SystemMenu, ItsItemsFollowTheStateAndStyleOfTheForm)
{
    // The expected listings join item names with spaces. A '-' is a divider, and a leading '~'
    // marks an item the table expects greyed in that window state and border style.
    struct {
        TFormBorderStyle style;
        int show;
        const char* items;
    } const table[] = {
        {bsSizeable, SW_SHOWNORMAL, "~vxIR vxIM vxIS vxIN vxIX - vxIC"},
        {bsSizeable, SW_MAXIMIZE, "vxIR ~vxIM vxIS vxIN ~vxIX - vxIC"},
        {bsSizeable, SW_MINIMIZE, "vxIR vxIM ~vxIS ~vxIN vxIX - vxIC"},
        {bsSingle, SW_SHOWNORMAL, "~vxIR vxIM ~vxIS vxIN vxIX - vxIC"},
        {bsDialog, SW_SHOWNORMAL, "vxIM - vxIC"},
        {bsToolWindow, SW_SHOWNORMAL, "vxIM - vxIC"},
    };
    for (const auto& t : table) {
        TForm* form = NewSkinnedForm(t.style);
        // The window state is set through the system after the form is shown, and the pump lets
        // the form take it in before the menu opens.
        ShowWindow(form->Handle(), t.show);
        Pump(50);
        std::string items;
        Open([&](HWND m) { items = ItemsOf(m); });
        EXPECT_EQ(items, t.items) << t.style << " " << t.show;
        // Each row frees its form, so every row starts with a new form and a new provider.
        form->Free();
    }
}

// Minimize, Maximize, Restore and Close show their symbols in the glyph column, Move and Size
// none.
TEST_F(SystemMenu, TheCommandsShowTheirSymbols)
{
    TForm* form = NewSkinnedForm();
    ShowWindow(form->Handle(), SW_MAXIMIZE); // Restore enabled
    Pump(50);
    // The glyph columns as composed, compared with Move's, which has no symbol.
    std::map<std::string, std::vector<COLORREF>> column;
    auto* menus = dynamic_cast<TsSkinableMenus*>(manager->SkinMenus());
    // Records the leftmost 20 columns of each drawn item, for the item's full height, keyed by the
    // item's name.
    menus->OnDrawItem = [&](TObject* s, TCanvas* c, const RECT& r, TOwnerDrawState, TsMenuItemType) {
        std::vector<COLORREF>& pixels = column[static_cast<TMenuItem*>(s)->Name()];
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < r.bottom; ++y)
                pixels.push_back(c->Pixel(x, y));
    };
    Open([](HWND) {});
    // The handler is cleared at once, so later menus of the shared menus object are not recorded.
    menus->OnDrawItem = nullptr;
    const auto differing = [&](const std::string& name) {
        int n = 0;
        // Compares pixel by pixel up to the shorter of the two columns. vxIM's column is the
        // reference, because the test expects it to show no symbol.
        for (size_t k = 0; k < column[name].size() && k < column["vxIM"].size(); ++k)
            n += column[name][k] != column["vxIM"][k];
        return n;
    };
    // Without vxIM's column, every difference would be 0 and the checks below would mean nothing.
    ASSERT_FALSE(column["vxIM"].empty());
    for (const char* name : {"vxIR", "vxIN", "vxIC"})
        EXPECT_GT(differing(name), 5) << name;
    EXPECT_EQ(differing("vxIS"), 0);
}

// An MDI child offers Restore, Size, Minimize and Maximize whatever its border style; maximise
// is enabled for it while maximised too.
TEST_F(SystemMenu, AnMDIChildShowsRestoreSizeMinimizeAndMaximize)
{
    auto* main = new TForm(Application);
    main->SetFormStyle(fsMDIForm);
    main->SetBounds(100, 80, 520, 400);
    // The MDI main form gets its own provider, so its children are skinned inside a skinned client
    // area.
    main->InitializeForm();
    new TsSkinProvider(main);
    main->Show();
    Pump();
    struct {
        TFormBorderStyle style;
        int show;
        const char* items;
    } const table[] = {
        {bsDialog, SW_SHOWNORMAL, "~vxIR vxIM vxIS vxIN vxIX - vxIC"},
        {bsToolWindow, SW_SHOWNORMAL, "~vxIR vxIM vxIS vxIN vxIX - vxIC"},
        {bsSingle, SW_SHOWNORMAL, "~vxIR vxIM ~vxIS vxIN vxIX - vxIC"},
        {bsSizeable, SW_MAXIMIZE, "vxIR ~vxIM vxIS vxIN vxIX - vxIC"},
    };
    for (const auto& t : table) {
        auto* child = new TForm(main);
        child->SetFormStyle(fsMDIChild);
        child->SetBorderStyle(t.style);
        child->SetBounds(10, 10, 200, 120);
        child->InitializeForm();
        provider = new TsSkinProvider(child);
        child->Show();
        ShowWindow(child->Handle(), t.show);
        Pump(50);
        // Even a dialog or tool-window border must give the MDI child a window menu with all four
        // of these entries visible.
        ASSERT_NE(provider->SystemMenu(), nullptr) << t.style;
        const TsSystemMenu& s = *provider->SystemMenu();
        EXPECT_TRUE(s.VisibleRestore() && s.VisibleSize() && s.VisibleMin() && s.VisibleMax()) << t.style;
        std::string items;
        Open([&](HWND m) { items = ItemsOf(m); });
        EXPECT_EQ(items, t.items) << t.style << " " << t.show;
        child->Free();
        // The pump lets the freed child's window go before the next child is made.
        Pump(20);
    }
}

// The items are built anew from the system's menu after a new skin and after a style change.
TEST_F(SystemMenu, ANewSkinAndANewStyleBuildTheItemsAnew)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    TsSystemMenu& s = *provider->SystemMenu();
    AppendMenuA(GetSystemMenu(wnd, FALSE), MF_STRING, 0x120, "Kasse sperren");
    // An item added to the system's menu is not picked up until the items are built anew.
    EXPECT_EQ(s.ApplicationItemCount(), 0);
    manager->SetSkinName("ProbeOther");
    // A new skin builds the items anew, which picks up the added item.
    EXPECT_EQ(s.ApplicationItemCount(), 1);
    AppendMenuA(GetSystemMenu(wnd, FALSE), MF_STRING, 0x130, "Kasse entsperren");
    // A change of window state alone must not rebuild the items, so the second added item stays
    // unseen.
    ShowWindow(wnd, SW_MAXIMIZE); // a new state is no new style
    ShowWindow(wnd, SW_RESTORE);
    Pump(50);
    EXPECT_EQ(s.ApplicationItemCount(), 1);
    // Changing the border icons changes the window style and rebuilds the items, so both added
    // items now count.
    form->SetBorderIcons(biSystemMenu | biMinimize);
    EXPECT_EQ(s.ApplicationItemCount(), 2);
}

TEST_F(SystemMenu, ApplicationItemsStandBetweenDividersAndPostTheirCommand)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    // The text after the tab is read as the item's shortcut, and the '&' stays in the caption.
    AppendMenuA(GetSystemMenu(wnd, FALSE), MF_STRING, 0x120, "Kasse &sperren\tCtrl+L");
    // With true the items are built anew at once, so the added item is counted without waiting for
    // a skin or style change.
    provider->SystemMenu()->UpdateItems(true);
    EXPECT_EQ(provider->SystemMenu()->ApplicationItemCount(), 1);
    std::string items;
    Open([&](HWND m) { items = ItemsOf(m); });
    EXPECT_EQ(items, "~vxIR vxIM vxIS vxIN vxIX - Kasse &sperren - vxIC");
    // Index 6 is the first application item: five entries and a divider come before it.
    TMenuItem* own = provider->SystemMenu()->Items()->Items(6);
    EXPECT_EQ(own->ShortCut(), TShortCut(scCtrl | 'L'));
    std::vector<WPARAM> commands;
    form->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == WM_SYSCOMMAND) commands.push_back(m.WParam);
        inherited(m);
    });
    own->Click();
    // Click posts WM_SYSCOMMAND, so nothing arrives before the queue is pumped, and one pump then
    // delivers it exactly once.
    EXPECT_TRUE(commands.empty()); // posted
    Pump(50);
    EXPECT_EQ(commands, (std::vector<WPARAM>{0x120}));

    // A form without a window menu gets an empty one.
    auto* plain = TForm::Create<TForm>(Application);
    // With no border icons the form has no window menu. The provider then builds an empty item
    // list instead of failing.
    plain->SetBorderIcons(0);
    provider = new TsSkinProvider(plain);
    plain->Show();
    Pump(50);
    EXPECT_EQ(provider->SystemMenu()->Items()->Count(), 0);
}

// A command the system's menu has no text for shows the package's text of it.
TEST_F(SystemMenu, WithoutTheSystemsTextsTheItemsShowThePackageTexts)
{
    // Loads the package texts that the expected captions below are taken from.
    TPackageTextsFrom german;
    ASSERT_TRUE(german.Loaded());
    TForm* form = NewSkinnedForm();
    const HMENU system = GetSystemMenu(form->Handle(), FALSE);
    // All six standard commands are deleted, so none of their texts can come from the system's
    // menu.
    for (UINT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
        DeleteMenu(system, command, MF_BYCOMMAND);
    provider->SystemMenu()->UpdateItems(true);
    std::string items;
    // With true, ItemsOf lists captions joined by '|' instead of names.
    Open([&](HWND m) { items = ItemsOf(m, true); });
    EXPECT_EQ(items, "~Wiederherstellen|Verschieben|Groesse aendern|Minimieren|Maximieren|-|Schliessen");
}

TEST_F(SystemMenu, WithoutSkinnedPopupsTheSystemsMenuShowsTheSameStates)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    std::vector<WPARAM> commands;
    form->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == WM_SYSCOMMAND) commands.push_back(m.WParam);
        inherited(m);
    });
    // Skinned popups are switched off, so the system draws its own window menu.
    manager->SetSkinnedPopups(false);
    ShowWindow(wnd, SW_MAXIMIZE);
    Pump(50);
    std::vector<bool> grey;
    bool skinned = true;
    Open([&](HWND m) {
        const HMENU menu = GetSystemMenu(wnd, FALSE);
        for (UINT c : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
            grey.push_back((GetMenuState(menu, c, MF_BYCOMMAND) & MF_GRAYED) != 0);
        // A skinned menu window carries this property, so its absence shows the menu window was
        // left to the system.
        skinned = GetPropA(m, "TilloraMenuOldProc") != nullptr;
    });
    // Size as the answers say, then greyed by the form's WM_INITMENUPOPUP of its window menu.
    EXPECT_EQ(grey, (std::vector<bool>{false, true, true, false, true, false}));
    EXPECT_FALSE(skinned);
    // The choice (Restore, by its key) comes back as the form's system command.
    TModalScript script({[](HWND m) { PostMessageA(m, WM_CHAR, 'r', 0); }});
    provider->ShowSystemMenu(200, 200);
    Pump(50);
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_RESTORE}));
    // The system command reached the form and was carried out: the maximised window is restored.
    EXPECT_FALSE(IsZoomed(wnd));
}

TEST_F(SystemMenu, ItsInitialisationGreysSizeAndClearsThePopupFlagOfOtherMenus)
{
    TForm* form = NewSkinnedForm();
    const HWND wnd = form->Handle();
    const HMENU menu = GetSystemMenu(wnd, FALSE);
    EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_ENABLED);
    // A high word of 1 in LParam marks the popup as the window menu.
    SendMessageA(wnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 1));
    // Size was enabled just before, so the grey comes from the form's handling of this message.
    EXPECT_TRUE(GetMenuState(menu, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED);
    auto* popup = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("Eins");
    popup->Items()->Add(item);
    TCanvas canvas;
    int w = 0, h = 0;
    // Measuring an item of a popup menu sets the popup-measured flag.
    dynamic_cast<TsSkinableMenus*>(manager->SkinMenus())->MeasureItem(item, canvas, w, h);
    EXPECT_TRUE(PopupItemMeasured());
    // The same message for a menu that is not the window menu (high word 0) clears the flag again.
    SendMessageA(wnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->Handle()), 0);
    EXPECT_FALSE(PopupItemMeasured());
}

// 45 skins in the skin folder, Probe and ProbeOther taking turns ("Haut01" is a Probe).
class SkinList : public SystemMenu {
protected:
    static void SetUpTestSuite()
    {
        SystemMenu::SetUpTestSuite();
        char temp[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "TilloraSkinList";
        // Odd numbers copy Probe and even numbers ProbeOther, so neighbouring entries have
        // different skins.
        CreateDirectoryA(folder.c_str(), nullptr);
        for (int i = 1; i <= 45; ++i) {
            const std::string skin = folder + "\\" + Name(i), from = skintest::SkinPath(i % 2 ? "Probe" : "ProbeOther");
            CreateDirectoryA(skin.c_str(), nullptr);
            for (const char* file : {"\\Options.dat", "\\Master.bmp"})
                CopyFileA((from + file).c_str(), (skin + file).c_str(), FALSE);
        }
    }
    static void TearDownTestSuite()
    {
        for (int i = 1; i <= 45; ++i) {
            const std::string skin = folder + "\\" + Name(i);
            DeleteFileA((skin + "\\Options.dat").c_str());
            DeleteFileA((skin + "\\Master.bmp").c_str());
            RemoveDirectoryA(skin.c_str());
        }
        RemoveDirectoryA(folder.c_str());
        SystemMenu::TearDownTestSuite();
    }
    // Numbers below 10 get a leading zero, so the names run Haut01 to Haut45 in number order.
    static std::string Name(int i) { return std::string("Haut") + (i < 10 ? "0" : "") + std::to_string(i); }
    // Replaces SystemMenu's setup with a manager whose skin folder is the 45 copies, starting on
    // the first one.
    void SetUp() override
    {
        manager = new TsSkinManager(nullptr);
        manager->SetIsDefault(true);
        manager->SetSkinDirectory(folder);
        manager->SetSkinName(Name(1));
        ASSERT_TRUE(manager->SkinData.SkinLoaded);
    }
    static inline std::string folder;
};

TEST_F(SkinList, ComesFirstWithTheCurrentSkinCheckedAndANewColumnEvery20)
{
    TForm* form = NewSkinnedForm();
    TForm* other = NewSkinnedForm();
    provider->SetMakeSkinMenu(true);
    std::string first;
    int count = 0;
    std::vector<int> checked, breaks;
    bool radio = true;
    // The list is opened twice, and the second opening must still give one divider and 45 entries.
    for (int open = 0; open < 2; ++open) // the list is made anew each time, its divider kept
        Open([&](HWND m) {
            first = ItemsOf(m);
            // MN_GETHMENU returns the menu behind the menu window. Its first submenu is the list
            // of skins.
            const auto menu = reinterpret_cast<HMENU>(SendMessageA(m, MN_GETHMENU, 0, 0));
            const HMENU list = GetSubMenu(menu, 0);
            count = GetMenuItemCount(list);
            checked.clear();
            breaks.clear();
            for (int k = 0; k < count; ++k) {
                MENUITEMINFOA info{};
                info.cbSize = sizeof info;
                info.fMask = MIIM_STATE | MIIM_FTYPE | MIIM_DATA;
                GetMenuItemInfoA(list, static_cast<UINT>(k), TRUE, &info);
                if (info.fState & MFS_CHECKED) checked.push_back(k);
                if (info.fType & MFT_MENUBREAK) breaks.push_back(k);
                // Every entry, through the TMenuItem stored in its item data, must be a radio
                // item.
                radio = radio && TMenuItem::FromData(info.dwItemData)->RadioItem();
            }
        });
    EXPECT_EQ(first, "SkinSelectItem - ~vxIR vxIM vxIS vxIN vxIX - vxIC");
    EXPECT_EQ(count, 45);
    EXPECT_EQ(checked, (std::vector<int>{0}));
    // With 20 entries to a column, entries 20 and 40 start the second and third columns: 20 + 20 +
    // 5 = 45.
    EXPECT_EQ(breaks, (std::vector<int>{20, 40}));
    EXPECT_TRUE(radio);
    EXPECT_EQ(provider->SystemMenu()->Items()->Items(0)->Caption(), "Available skins");

    // A click chooses the skin: every skinned window answers with its colour.
    const auto colour = [](TForm* f) { return SendMessageA(f->Handle(), SM_VELOCONCMD, SkinCommandWParam(21), 0); };
    const LRESULT before = colour(other);
    TMenuItem* entry = provider->SystemMenu()->Items()->Items(0)->Items(5);
    // The ampersands are stripped from the caption, so the skin chosen is named "Haut06".
    entry->SetCaption("&Haut&06");
    entry->Click();
    EXPECT_EQ(manager->SkinName(), "Haut06");
    // Haut06 is a copy of ProbeOther and Haut01 of Probe, so each form's answer changes once the
    // skin changes.
    EXPECT_NE(colour(other), before);
    EXPECT_NE(colour(form), before);
}

// The heading and the mark of internal skins are the package texts; a table without the mark
// cuts nothing.
TEST_F(SkinList, ItsHeadingAndTheInternalMarkAreThePackageTexts)
{
    NewSkinnedForm();
    provider->SetMakeSkinMenu(true);
    // The entry is looked up anew on each call, because every opening rebuilds the list.
    const auto entry = [&] { return provider->SystemMenu()->Items()->Items(0)->Items(5); };
    {
        // The package texts are read from a module that has none, so the internal mark is empty.
        TPackageTextsFrom none("kernel32.dll");
        ASSERT_TRUE(none.Loaded());
        ASSERT_EQ(PackageText(sidInternal), "");
        Open([](HWND) {});
        entry()->Click();
        // With an empty mark the caption is taken whole, and "Haut06" is chosen.
        EXPECT_EQ(manager->SkinName(), "Haut06");
    }
    TPackageTextsFrom german;
    ASSERT_TRUE(german.Loaded());
    std::string items;
    Open([&](HWND m) { items = ItemsOf(m, true); });
    // Only the heading's text and the divider after it are compared.
    EXPECT_EQ(items.substr(0, items.find("|-|") + 2), "Skins zur Auswahl|-");
    std::string chosen;
    // Records the skin name as it stands when the change begins.
    manager->OnBeforeChange = [&](TObject*) { chosen = manager->SkinName(); };
    entry()->SetCaption("Haut07 (eingebaut) Kopie");
    entry()->Click();
    manager->OnBeforeChange = nullptr;
    // The caption is cut after the package's internal mark, so " Kopie" is not part of the chosen
    // name.
    EXPECT_EQ(chosen, "Haut07 (eingebaut)");
}

TEST_F(SkinList, AnEmptyListAddsNoItem)
{
    NewSkinnedForm();
    provider->SetMakeSkinMenu(true);
    // The folder of a single skin has no skin folders in it, so the list is empty: there is no
    // heading and no divider.
    manager->SetSkinDirectory(folder + "\\Haut01"); // holds no skin
    std::string items;
    Open([&](HWND m) { items = ItemsOf(m); });
    EXPECT_EQ(items, "~vxIR vxIM vxIS vxIN vxIX - vxIC");
}

TEST_F(SystemMenu, OpeningItTwoHundredTimesLeavesNoHandles)
{
    NewSkinnedForm();
    auto* menus = dynamic_cast<TsSkinableMenus*>(manager->SkinMenus());
    menus->OnDrawItem = [](TObject* s, TCanvas*, const RECT&, TOwnerDrawState, TsMenuItemType) {
        // Ends each menu once its last item has been drawn, so every ShowSystemMenu call returns
        // after a full paint.
        if (static_cast<TMenuItem*>(s)->Name() == "vxIC") EndMenu();
    };
    // One opening before the baseline, so handles made once on first use are not counted.
    provider->ShowSystemMenu(200, 200);
    const THandleCount before = THandleCount::Now();
    for (int i = 0; i < 200; ++i)
        provider->ShowSystemMenu(200, 200);
    EXPECT_EQ(THandleCount::Now(), before);
    // Each opening's menu info must be released again once its menu ends.
    EXPECT_EQ(TsSkinableMenus::MenuInfoCount(), 0);
    menus->OnDrawItem = nullptr;
}

} // namespace
