// The skinned controls and the skin provider on a window made from a form description: every
// class by name, and what each control does for the register's windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "gui/Automation.h"
#include "gui/FormReader.h"
#include "gui/Forms.h"
#include "gui/base/Exceptions.h"
#include "gui/base/Strings.h"
#include "skin/controls/sAlphaListBox.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sComboBox.h"
#include "skin/controls/sEdit.h"
#include "skin/controls/sGauge.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sStart.h"
#include "skin/engine/sPropUtils.h"
#include "skin/windows/sSkinProvider.h"
#include "tests/support/SkinModules.h"

// Form class that the form description fills. Bindings sets each pointer field by name while
// loading, and the handlers record what the controls report, so the tests can check both how often
// an event ran and the state it saw.
class TSkinnedForm : public TForm {
    GUI_CLASS(TSkinnedForm, TForm)
    using TForm::TForm;
    // The tests dereference these fields without checking, so each one must be bound by the
    // description.
    TsSkinProvider* sSkinProvider1 = nullptr;
    TsButton* KassButton = nullptr;
    TsBitBtn* GlyphButton = nullptr;
    TsCheckBox* KassBox = nullptr;
    TsEdit* Pr1 = nullptr;
    TsLabel* BedLabel = nullptr;
    TsLabelFX* InitLabel = nullptr;
    TsEditLabel* EditLabel = nullptr;
    TsPanel* ContainerPanel = nullptr;
    TsPanel* USS1 = nullptr;
    TsListBox* ProdListSel = nullptr;
    TsAlphaListBox* MonthList = nullptr;
    TsComboBox* SkinComboBox = nullptr;
    TsGauge* InitBar = nullptr;

    // SetUp creates a new form for every test, so these counts and the vectors below start empty
    // in each test.
    int buttonClicks = 0, boxClicks = 0, comboChanges = 0;
    std::vector<int> gaugeChanges; // Progress as each OnChange saw it
    std::vector<bool> boxStates;   // Checked as each OnClick saw it
    void KassButtonClick(TObject*) { ++buttonClicks; }
    void KassBoxClick(TObject*)
    {
        ++boxClicks;
        // Checked is read inside the handler, so boxStates shows the state the box already had
        // when OnClick ran.
        boxStates.push_back(KassBox->Checked());
    }
    void SkinComboBoxChange(TObject*) { ++comboChanges; }
    // Progress is read inside OnChange, so the recorded value is the one after limiting: a
    // Progress of 150 is recorded as 100.
    void InitBarChange(TObject*) { gaugeChanges.push_back(InitBar->Progress()); }

protected:
    // One static table maps each description name to a member, either a component field or an
    // event handler. It is built once and shared by every instance.
    const TFormBindings& Bindings() const override
    {
        static const TFormBindings b = {
            {"sSkinProvider1", &TSkinnedForm::sSkinProvider1},
            {"KassButton", &TSkinnedForm::KassButton},
            {"GlyphButton", &TSkinnedForm::GlyphButton},
            {"KassBox", &TSkinnedForm::KassBox},
            {"Pr1", &TSkinnedForm::Pr1},
            {"BedLabel", &TSkinnedForm::BedLabel},
            {"InitLabel", &TSkinnedForm::InitLabel},
            {"EditLabel", &TSkinnedForm::EditLabel},
            {"ContainerPanel", &TSkinnedForm::ContainerPanel},
            {"USS1", &TSkinnedForm::USS1},
            {"ProdListSel", &TSkinnedForm::ProdListSel},
            {"MonthList", &TSkinnedForm::MonthList},
            {"SkinComboBox", &TSkinnedForm::SkinComboBox},
            {"InitBar", &TSkinnedForm::InitBar},
            {"KassButtonClick", &TSkinnedForm::KassButtonClick},
            {"KassBoxClick", &TSkinnedForm::KassBoxClick},
            {"SkinComboBoxChange", &TSkinnedForm::SkinComboBoxChange},
            {"InitBarChange", &TSkinnedForm::InitBarChange},
        };
        return b;
    }
};

namespace {

class SkinnedControls : public testrig::SkinModulesTest<&SkinControlsStart> {
protected:
    void SetUp() override
    {
        // Every test gets a freshly created, shown form; pixel and update-region checks need its
        // windows to exist and paint. TearDown destroys all of Application's forms, so nothing
        // carries over between tests.
        form = TForm::Create<TSkinnedForm>(Application);
        form->SetBounds(50, 50, 420, 340);
        form->Show();
    }
    void TearDown() override { Application->DestroyForms(); }
    TSkinnedForm* form = nullptr;
};

// Runs f and returns the message of an EInvalidOperation it throws, or an empty string when f
// returns normally. Any other exception type passes through to the test.
std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EInvalidOperation& e) {
        return e.what();
    }
    return "";
}

TEST_F(SkinnedControls, AFormDescriptionMakesEveryClassByName)
{
    // Each pair checks that the component derives from the named class, so a skinned control can
    // stand wherever the plain class is expected. On failure the loop reports the component's Name
    // and ClassName.
    const std::vector<std::pair<TComponent*, const char*>> expected = {
        {form->KassButton, "TButton"},
        {form->GlyphButton, "TBitBtn"},
        {form->KassBox, "TCheckBox"},
        {form->Pr1, "TEdit"},
        {form->BedLabel, "TLabel"},
        {form->InitLabel, "TLabel"},
        {form->EditLabel, "TsLabel"},
        {form->ContainerPanel, "TPanel"},
        {form->ProdListSel, "TsAlphaListBox"},
        {form->MonthList, "TListBox"},
        {form->SkinComboBox, "TComboBox"},
        {form->InitBar, "TGauge"},
        {form->sSkinProvider1, "TComponent"},
    };
    for (const auto& [c, base] : expected)
        EXPECT_TRUE(c->InheritsFrom(base)) << c->Name() << " " << c->ClassName();
    // The description creates the skinned bitmap button; the end of this test shows that the name
    // TBitBtn on its own gives the plain class.
    EXPECT_STREQ(form->GlyphButton->ClassName(), "TsBitBtn");
    EXPECT_TRUE(form->InitLabel->InheritsFrom("TsCustomLabel"));
    // TsLabelFX shares TsCustomLabel with TsLabel but is not a TsLabel, which is why
    // LabelSettingsByName finds no UseSkinColor on it.
    EXPECT_FALSE(form->InitLabel->InheritsFrom("TsLabel"));
    // ProdListSel is a TsListBox, which the loop above shows derives from TsAlphaListBox;
    // MonthList is the TsAlphaListBox itself.
    EXPECT_STREQ(form->ProdListSel->ClassName(), "TsListBox");
    EXPECT_STREQ(form->MonthList->ClassName(), "TsAlphaListBox");

    // Texts, Tags and places as the description gives them, read from the windows.
    EXPECT_EQ(WindowText(form->KassButton->Handle()), "Kassieren");
    // The Tag and the texts below come from the description and are read back from the Win32
    // windows, not from the component fields.
    EXPECT_EQ(form->KassButton->Tag(), 113);
    EXPECT_EQ(WindowText(form->Pr1->Handle()), "199");
    EXPECT_EQ(WindowText(form->USS1->Handle()), "1900");
    // USS1 is nested in ContainerPanel both in the component tree and as a Win32 child window.
    EXPECT_EQ(form->USS1->Parent(), form->ContainerPanel);
    EXPECT_EQ(GetParent(form->USS1->Handle()), form->ContainerPanel->Handle());
    EXPECT_EQ(QueryControl(form->Handle(), "InitLabel").caption, "Initialisierung"); // a label has no window
    // The description stores GlyphButton disabled, and its window reflects that.
    EXPECT_FALSE(IsWindowEnabled(form->GlyphButton->Handle()));

    // The labels: UseSkinColor on unless stored off; the edit label as a plain label's settings.
    EXPECT_FALSE(form->BedLabel->UseSkinColor());
    // A new TsLabel has UseSkinColor on, so the off value on BedLabel can only come from the
    // description.
    EXPECT_TRUE((new TsLabel(form))->UseSkinColor());
    // EditLabel's settings as stored: focus goes to Pr1, right aligned, wrapped, with AutoSize off
    // and a fixed width of 80. Its BoundLabel is null.
    EXPECT_EQ(form->EditLabel->FocusControl(), form->Pr1);
    EXPECT_EQ(form->EditLabel->Alignment(), taRightJustify);
    EXPECT_TRUE(form->EditLabel->WordWrap());
    EXPECT_FALSE(form->EditLabel->AutoSize());
    EXPECT_EQ(form->EditLabel->Width(), 80);
    EXPECT_EQ(form->EditLabel->BoundLabel(), nullptr);

    // PostMessage only queues the click, and ProcessMessages dispatches it, so buttonClicks goes
    // from 0 to 1 only after the pump.
    PostMessageA(form->KassButton->Handle(), BM_CLICK, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(form->buttonClicks, 1);
    // The plain bitmap button is a description class of its own.
    TComponent* plain = CreateComponentByClassName("TBitBtn", form);
    EXPECT_STREQ(plain->ClassName(), "TBitBtn");
}

TEST_F(SkinnedControls, CheckBoxChangesOutsideLoadingRunOnClickOnce)
{
    TsCheckBox* box = form->KassBox;
    // Ticked by the description while loading: no click.
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(SendMessageA(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(form->boxClicks, 0);

    // Going from checked to unchecked runs OnClick once, and the handler already sees false.
    box->SetChecked(false);
    EXPECT_EQ(form->boxStates, std::vector<bool>{false});
    EXPECT_EQ(SendMessageA(box->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    box->SetChecked(false); // the state it has: nothing
    // Still one click: setting the same state a second time ran nothing.
    EXPECT_EQ(form->boxClicks, 1);

    // A click on the box toggles it through the same path.
    SendMessageA(box->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(form->boxStates, (std::vector<bool>{false, true}));

    // By name, as code that does not know the class sets it.
    EXPECT_EQ(GetIntProp(box, "Checked"), 1);
    // SetIntProp goes through the same setter. The value 0 means unchecked, OnClick runs a third
    // time, and the window follows.
    SetIntProp(box, "Checked", 0);
    EXPECT_EQ(form->boxStates, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(SendMessageA(box->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(SkinnedControls, GaugeLimitsProgressAndReportsEveryChangedValue)
{
    TsGauge* bar = form->InitBar;
    EXPECT_EQ(bar->Progress(), 0); // stored before the description binds OnChange
    EXPECT_TRUE(form->gaugeChanges.empty());
    // Traced: 20 is new and is recorded, the second 20 changes nothing, and 40 is recorded. 150 is
    // limited to MaxValue 100 and -5 to MinValue 0, which gives 20, 40, 100, 0.
    for (int p : {20, 20, 40, 150, -5})
        bar->SetProgress(p);
    EXPECT_EQ(form->gaugeChanges, (std::vector<int>{20, 40, 100, 0}));

    // Repainted (on its parent: it has no window) only when the whole percentage changes;
    // OnChange runs for every new value.
    const HWND parent = bar->Parent()->Handle();
    // With MaxValue 300 the percentage is cut down to a whole number: 1 and 2 both give 0% (0.33
    // and 0.67), and 3 gives exactly 1%.
    bar->SetMaxValue(300);
    bar->SetProgress(1);
    EXPECT_EQ(bar->Caption(), "0%");
    // UpdateWindow paints whatever is pending, and ValidateRect clears anything left over, so
    // GetUpdateRect afterwards sees only what the next SetProgress invalidates.
    UpdateWindow(form->Handle());
    ValidateRect(parent, nullptr);
    bar->SetProgress(2);
    EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE));
    bar->SetProgress(3);
    RECT dirty{};
    EXPECT_TRUE(GetUpdateRect(parent, &dirty, FALSE));
    // BoundsRect is in the parent's coordinates, the same ones the parent's update rectangle uses.
    const RECT bounds = bar->BoundsRect();
    EXPECT_TRUE(EqualRect(&dirty, &bounds));
    EXPECT_EQ(bar->Caption(), "1%");
    EXPECT_EQ(form->gaugeChanges, (std::vector<int>{20, 40, 100, 0, 1, 2, 3}));

    // MaxValue below MinValue is refused; a lower MaxValue pulls Progress down without OnChange.
    EXPECT_EQ(ErrorOf([&] { bar->SetMaxValue(-5); }), "Wert muss zwischen 1 und 2147483647 liegen");
    // The refused value leaves MaxValue unchanged at 300.
    EXPECT_EQ(bar->MaxValue(), 300);
    // A MaxValue of 2 is below Progress 3, so Progress drops to 2; gaugeChanges keeps its 7
    // entries because OnChange does not run.
    bar->SetMaxValue(2);
    EXPECT_EQ(bar->Progress(), 2);
    EXPECT_EQ(form->gaugeChanges.size(), 7u);
    EXPECT_EQ(ErrorOf([&] { bar->SetMinValue(10); }), "Wert muss zwischen -2147483647 und 1 liegen");
    // MinValue = MaxValue: nothing to divide by, 0 % done.
    bar->SetMinValue(2);
    EXPECT_EQ(bar->PercentDone(), 0);

    // By name, through the same rules.
    SetIntProp(bar, "MaxValue", 50);
    SetIntProp(bar, "Progress", 60);
    EXPECT_EQ(GetIntProp(bar, "Progress"), 50);
    EXPECT_EQ(GetIntProp(bar, "MinValue"), 2);

    // A fresh gauge starts at 0 to 100 with Progress 47, so the 0 checked at the start of this
    // test comes from the description.
    auto* fresh = new TsGauge(form);
    EXPECT_EQ(fresh->MinValue(), 0);
    EXPECT_EQ(fresh->MaxValue(), 100);
    EXPECT_EQ(fresh->Progress(), 47);
}

TEST_F(SkinnedControls, ListBoxEntriesObjectsAndSelection)
{
    TsListBox* list = form->ProdListSel;
    // The description gives the list three entries.
    EXPECT_EQ(list->GetCount(), 3);
    TStringList cheese;
    // The list keeps a pointer to cheese alongside the new entry; cheese stays owned by this test.
    list->Items().AddObject("Käse", &cheese);
    EXPECT_EQ(list->Items().Objects(3), &cheese);
    // Text ends every entry with CRLF, the last one included.
    EXPECT_EQ(list->Items().Text(), "Brot\r\nMilch\r\nButter\r\nKäse\r\n");
    EXPECT_EQ(list->GetItemIndex(), -1);
    list->SetItemIndex(1);
    EXPECT_EQ(list->GetItemIndex(), 1);
    // The selection reaches the Win32 list box as well.
    EXPECT_EQ(SendMessageA(list->Handle(), LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(list->GetSelected(1));
    EXPECT_FALSE(list->GetSelected(0));
    // Entry 4 does not exist: the valid indexes run from 0 to 3 after Käse was added, and the
    // error names the index it was given.
    try {
        list->GetSelected(4);
        ADD_FAILURE() << "no error for entry 4";
    } catch (const EStringListError& e) {
        EXPECT_STREQ(e.what(), "Listenindex überschreitet das Maximum (4)");
    }
    // Deleting entry 0 moves every entry up one place, and the object moves with its entry to
    // index 2.
    list->Items().Delete(0);
    EXPECT_EQ(list->Items().Objects(2), &cheese);
    list->Clear(); // the objects stay with their owners
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetItemIndex(), -1);
    // cheese is still a usable, empty string list after Clear.
    EXPECT_EQ(cheese.Count(), 0);

    // Multiple selection: the item index is the caret; moving it selects nothing.
    TsAlphaListBox* months = form->MonthList;
    for (const char* m : {"01/24", "02/24", "03/24", "04/24", "05/24", "06/24"})
        months->Items().Add(m);
    // Entries 1 and 3 are selected; then SetItemIndex moves the caret to 4 without selecting it,
    // so the selection count stays at 2.
    months->SetSelected(1, true);
    months->SetSelected(3, true);
    months->SetItemIndex(4);
    EXPECT_EQ(months->GetItemIndex(), 4);
    EXPECT_EQ(SendMessageA(months->Handle(), LB_GETCARETINDEX, 0, 0), 4);
    EXPECT_EQ(months->GetSelCount(), 2);
    EXPECT_TRUE(months->GetSelected(3));
    EXPECT_FALSE(months->GetSelected(4));
    // The ItemIndex property read by name also gives the caret.
    EXPECT_EQ(GetIntProp(months, "ItemIndex"), 4);
}

TEST_F(SkinnedControls, SetItemIndexRepaintsTheEntryThatWasCurrentAtOnce)
{
    TsListBox* list = form->ProdListSel;
    // Entry 0 is made current and pending paints are flushed, so the hook only sees drawing caused
    // by the later calls.
    list->SetItemIndex(0);
    UpdateWindow(form->Handle());
    // The entry is drawn at once by the box's own line drawing: a draw-item record of it, with
    // its rectangle, through CN_DRAWITEM.
    std::vector<std::pair<UINT, RECT>> painted;
    // The hook records the item id and rectangle of each CN_DRAWITEM, then passes the message on,
    // so the list still draws itself. It returns a handle used to unhook.
    const int hook = list->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == CN_DRAWITEM) {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
            painted.emplace_back(draw->itemID, draw->rcItem);
        }
        inherited(m);
    });
    // Moving from 0 to 2 produces exactly one draw record while SetItemIndex runs, and that record
    // is for entry 0, the entry that was current before.
    list->SetItemIndex(2);
    EXPECT_EQ(list->GetItemIndex(), 2);
    const RECT first = list->ItemRect(0);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].first, 0u);
    EXPECT_TRUE(EqualRect(&painted[0].second, &first));
    list->SetItemIndex(2); // no change: nothing repainted
    // Moving from 2 to -1 draws entry 2, the entry that was current, which makes two records.
    list->SetItemIndex(-1);
    const RECT third = list->ItemRect(2);
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[1].first, 2u);
    EXPECT_TRUE(EqualRect(&painted[1].second, &third));
    // The hook captures the local vector while the list lives on until TearDown, so it must be
    // removed before this test returns.
    list->UnhookWindowProc(hook);
}

TEST_F(SkinnedControls, ItemAtPosInsideAndOutsideTheClientArea)
{
    TsListBox* list = form->ProdListSel; // entries 15 pixels high
    // The positions below depend on this height: y 1, 16 and 44 lie in rows 1/15 = 0, 16/15 = 1
    // and 44/15 = 2.
    ASSERT_EQ(list->ItemHeight(), 15);
    EXPECT_EQ(list->ItemAtPos(POINT{5, 1}, true), 0);
    EXPECT_EQ(list->ItemAtPos(POINT{5, 16}, true), 1);
    EXPECT_EQ(list->ItemAtPos(POINT{5, 44}, true), 2);
    // Below the last entry: -1 when an existing entry is asked for, else the count.
    EXPECT_EQ(list->ItemAtPos(POINT{5, 50}, true), -1);
    // y 50 lies in row 50/15 = 3, one past the last entry. That row number is the count, which
    // ItemAtPos returns when it is not asked for an existing entry.
    EXPECT_EQ(list->ItemAtPos(POINT{5, 50}, false), 3);
    // Outside the client area: -1 either way.
    RECT client;
    GetClientRect(list->Handle(), &client);
    // The client rectangle's right and bottom edges are exclusive, so client.right and
    // client.bottom are the first pixels outside it.
    EXPECT_EQ(list->ItemAtPos(POINT{5, -1}, false), -1);
    EXPECT_EQ(list->ItemAtPos(POINT{client.right, 5}, false), -1);
    EXPECT_EQ(list->ItemAtPos(POINT{5, client.bottom}, false), -1);
    // Scrolled: the search starts at the top visible entry.
    for (int i = 0; i < 10; ++i)
        list->Items().Add("Artikel " + std::to_string(i));
    // With 13 entries, LB_SETTOPINDEX puts entry 4 at the top, so each row is counted from there:
    // y 1 gives 4 and y 16 gives 5.
    SendMessageA(list->Handle(), LB_SETTOPINDEX, 4, 0);
    EXPECT_EQ(list->ItemAtPos(POINT{5, 1}, true), 4);
    EXPECT_EQ(list->ItemAtPos(POINT{5, 16}, true), 5);
}

TEST_F(SkinnedControls, ComboBoxListTextAndUserChoice)
{
    TsComboBox* combo = form->SkinComboBox;
    // No entry is chosen at first.
    EXPECT_LT(combo->ItemIndex(), 0);
    combo->Items().Clear();
    for (const char* name : {"Blue", "Green", "Tillora (internal)"})
        combo->Items().Add(name);
    combo->SetItemIndex(1); // by code: no OnChange
    EXPECT_EQ(combo->Text(), "Green");
    EXPECT_EQ(form->comboChanges, 0);
    // The user's choice arrives as the selection notification.
    SendMessageA(combo->Handle(), CB_SETCURSEL, 2, 0);
    SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo->Handle()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo->Handle()));
    EXPECT_EQ(form->comboChanges, 1);
    // ItemIndex and Text now follow the window's selection, entry 2.
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "Tillora (internal)");
    EXPECT_EQ(GetIntProp(combo, "ItemIndex"), 2);
    combo->SetEnabled(false);
    // SetEnabled reaches the window.
    EXPECT_FALSE(IsWindowEnabled(combo->Handle()));
}

TEST_F(SkinnedControls, LabelSettingsByName)
{
    TsLabel* label = form->BedLabel;
    // UseSkinColor reads 0 as stored; setting it by name to 1 changes what the getter returns.
    EXPECT_EQ(GetIntProp(label, "UseSkinColor"), 0);
    SetIntProp(label, "UseSkinColor", 1);
    EXPECT_TRUE(label->UseSkinColor());
    TsEditLabel* edit = form->EditLabel;
    EXPECT_EQ(GetIntProp(edit, "Alignment"), taRightJustify);
    // Alignment is read and written by name as the integer value of the enumeration.
    SetIntProp(edit, "Alignment", taCenter);
    EXPECT_EQ(edit->Alignment(), taCenter);
    EXPECT_EQ(GetIntProp(edit, "WordWrap"), 1);
    EXPECT_EQ(GetIntProp(edit, "AutoSize"), 0);
    // A property the class lacks is reported as absent; the label FX has no UseSkinColor and the
    // button has no Checked.
    EXPECT_FALSE(HasProperty(form->InitLabel, "UseSkinColor"));
    EXPECT_FALSE(HasProperty(form->KassButton, "Checked"));
}

TEST_F(SkinnedControls, SkinProviderKeepsTheMainWindowSettings)
{
    TsSkinProvider* p = form->sSkinProvider1;
    // The provider points back to the form it was loaded on, and it uses the FORM section.
    EXPECT_EQ(p->Form(), form);
    EXPECT_EQ(p->SkinSection(), "FORM");
    EXPECT_TRUE(p->MakeSkinMenu());
    // The added title's font as stored: Tahoma, height -13 (a negative GDI height is the character
    // height in pixels), colour clNone, default charset and no style. Its owner is the provider.
    TFont& title = p->AddedTitle().Font();
    EXPECT_EQ(title.Name(), "Tahoma");
    EXPECT_EQ(title.Height(), -13);
    EXPECT_EQ(title.Color(), clNone);
    EXPECT_EQ(title.Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(title.Style(), 0u);
    EXPECT_EQ(p->AddedTitle().Text(), "");
    EXPECT_EQ(&p->AddedTitle().Owner(), p);
    EXPECT_EQ(GetIntProp(p, "MakeSkinMenu"), 1);
    // GetObjProp returns the provider's own AddedTitle object.
    EXPECT_EQ(GetObjProp(p, "AddedTitle"), &p->AddedTitle());

    // The state the skin engine reads and sets.
    EXPECT_FALSE(p->Locked());
    p->SetLocked(true);
    EXPECT_TRUE(p->Locked());
    EXPECT_EQ(p->BorderForm(), nullptr);
    EXPECT_FALSE(p->OwnBorder());
    // Nothing skinned: the form keeps the system's frame and no window region.
    p->PrepareRgnParts();
    p->UpdateFormRgn();
    TMessage m{WM_NULL, 0, 0, 0};
    p->EmptyHandler(m);
    // An empty region is created only as the destination GetWindowRgn needs, and it is deleted
    // afterwards.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(form->Handle(), rgn), ERROR);
    DeleteObject(rgn);
    // The form keeps its caption as well.
    EXPECT_EQ(WindowText(form->Handle()), "Skinned");
}

} // namespace
