// Menu merging: an MDI main form's bar holds its active child's menu among its own items by
// GroupIndex, and the child's items answer their clicks from it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "gui/Forms.h"
#include "gui/Menus.h"
#include "tests/support/GroupedMenu.h"

namespace {

// The captions of a window's menu bar, in its order.
std::vector<std::string> BarTexts(HWND wnd)
{
    // Each caption is read by position into a 64-byte buffer that starts empty, so a longer
    // caption comes back cut short.
    std::vector<std::string> texts;
    HMENU bar = GetMenu(wnd);
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char text[64] = "";
        GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        texts.emplace_back(text);
    }
    return texts;
}

class MenuMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main form's own items sit in groups 0, 3 and 9; each row of the first test places
        // child items against these three.
        main = new TForm(Application);
        main->SetFormStyle(fsMDIForm);
        main->SetBounds(60, 60, 600, 400);
        main->InitializeForm();
        main->SetMenu(NewMenu(main, {{"Datei", 0}, {"Kasse", 3}, {"Fenster", 9}}));
        main->Show();
    }
    // DestroyForms frees the main form, along with any child a failed assertion left behind.
    void TearDown() override { Application->DestroyForms(); }
    TForm* NewChild(std::vector<std::pair<const char*, int>> items)
    {
        auto* c = new TForm(main);
        c->SetFormStyle(fsMDIChild);
        c->SetBounds(10, 10, 200, 150);
        // An empty list leaves the child with no menu, which the last row uses to check that the
        // bar stays unchanged.
        if (!items.empty()) c->SetMenu(NewMenu(c, items));
        c->InitializeForm();
        return c;
    }
    TForm* main = nullptr;
};

TEST_F(MenuMerge, TheActiveChildsItemsStandAmongTheOwnByGroup)
{
    const HWND wnd = main->Handle();
    // Each row holds the child's items with their GroupIndex and the bar expected while that child
    // is active. In the first row, groups 1 and 2 go between Datei (0) and Kasse (3). In the
    // second, group 3 replaces Kasse. In the third, Extras (9) replaces Fenster and Hilfe (12)
    // goes last. In the fourth, both group 0 items replace Datei.
    struct Row {
        std::vector<std::pair<const char*, int>> child;
        std::vector<std::string> bar;
    } const rows[] = {
        {{{"Bearbeiten", 1}, {"Ansicht", 2}}, {"Datei", "Bearbeiten", "Ansicht", "Kasse", "Fenster"}},
        {{{"Belege", 3}}, {"Datei", "Belege", "Fenster"}},
        {{{"Hilfe", 12}, {"Extras", 9}}, {"Datei", "Kasse", "Extras", "Hilfe"}},
        {{{"Zuerst", 0}, {"Auch", 0}}, {"Zuerst", "Auch", "Kasse", "Fenster"}},
        {{}, {"Datei", "Kasse", "Fenster"}},
    };
    for (const Row& row : rows) {
        TForm* child = NewChild(row.child);
        ASSERT_EQ(main->ActiveMDIChild(), child);
        EXPECT_EQ(BarTexts(wnd), row.bar) << row.bar.size();
        EXPECT_EQ(main->Menu()->Merged(), row.child.empty() ? nullptr : child->Menu());
        // Freeing the child must restore the main form's own three items, so no row leaves merged
        // items behind for the next.
        child->Free();
        EXPECT_EQ(BarTexts(wnd), (std::vector<std::string>{"Datei", "Kasse", "Fenster"}));
        EXPECT_EQ(main->Menu()->Merged(), nullptr);
    }
}

TEST_F(MenuMerge, AnotherChildActivatedBringsItsMenuAndChangesReachTheBar)
{
    const HWND wnd = main->Handle();
    TForm* first = NewChild({{"Eins", 1}});
    TForm* second = NewChild({{"Zwei", 1}});
    EXPECT_EQ(BarTexts(wnd), (std::vector<std::string>{"Datei", "Zwei", "Kasse", "Fenster"}));
    // Activating the first child through the MDI client takes the second child's menu out of the
    // bar and puts the first child's menu in.
    SendMessageA(main->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first->Handle()), 0);
    EXPECT_EQ(BarTexts(wnd), (std::vector<std::string>{"Datei", "Eins", "Kasse", "Fenster"}));
    EXPECT_EQ(second->Menu()->MergedInto(), nullptr);
    first->Menu()->Items()->Items(0)->SetCaption("Erstes");
    EXPECT_EQ(BarTexts(wnd), (std::vector<std::string>{"Datei", "Erstes", "Kasse", "Fenster"}));
    // The merged item's click comes through the main form's bar.
    int clicks = 0;
    TMenuItem* item = first->Menu()->Items()->Items(0);
    item->OnClick = [&](TObject* sender) { clicks += sender == item; };
    // A merged item is reached by its own command plus MergedIdBase, so it never clashes with an
    // item of the main form that has the same command.
    SendMessageA(wnd, WM_COMMAND, item->Command() + TMainMenu::MergedIdBase, 0);
    EXPECT_EQ(clicks, 1);
    // The own item of the same id is still the own one.
    int own = 0;
    TMenuItem* datei = main->Menu()->Items()->Items(0);
    datei->OnClick = [&](TObject*) { ++own; };
    SendMessageA(wnd, WM_COMMAND, datei->Command(), 0);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(clicks, 1);
    // The child's menu freed: out of the bar.
    delete first->Menu();
    EXPECT_EQ(BarTexts(wnd), (std::vector<std::string>{"Datei", "Kasse", "Fenster"}));
}

TEST(MenuMergeProperties, GroupIndexAndAutoMergeAreRead)
{
    TMainMenu menu(nullptr);
    EXPECT_FALSE(menu.AutoMerge());
    menu.SetProperty("AutoMerge", TPropValue::OfIdent("True"));
    EXPECT_TRUE(menu.AutoMerge());
    TMenuItem item(nullptr);
    item.SetProperty("GroupIndex", TPropValue::OfInt(7));
    EXPECT_EQ(item.GroupIndex(), 7);
    // GroupIndex is capped at 255, so 300 reads back as 255.
    item.SetGroupIndex(300);
    EXPECT_EQ(item.GroupIndex(), 255);
}

} // namespace
