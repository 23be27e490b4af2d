// The window hook with the probe skin: message boxes and harness dialogs skinned as they open
// (frame, title, region, hit test, clicks, window menu, children's adapters), the rules that
// leave windows plain, the forms of the application, popup menus, a dialog's border window and
// its show and hide animations, and no handle growth.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/Dialogs.h"
#include "gui/Forms.h"
#include "gui/Menus.h"
#include "skin/engine/sMessages.h"
#include "skin/engine/tests/PackageTextsFrom.h"
#include "skin/windows/sAnimations.h"
#include "skin/windows/sComposition.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sStart.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/tests/ProbeRig.h"
#include "skin/windows/vxBorderForm.h"
#include "skin/windows/vxDialogWnd.h"
#include "skin/windows/vxDials.h"
#include "skin/windows/vxSBAnimation.h"
#include "skin/windows/vxSpinWnd.h"
#include "skin/windows/vxTabWnd.h"
#include "tests/support/GlowingPlatform.h"
#include "tests/support/HandleCount.h"
#include "tests/support/LayeredRecorder.h"
#include "tests/support/MessageHost.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SoakRounds.h"
#include "tests/support/WindowProbes.h"

namespace {

using testrig::WindowPixel;

COLORREF Piece(const char* section, const char* key, int state, int piece)
{
    return static_cast<COLORREF>(skintest::ProbePiece(skintest::ProbeImage("Probe", section, key), state, piece));
}

// The active colour of a section.
COLORREF HotColor(const char* section)
{
    return static_cast<COLORREF>(skintest::ProbeColors("Probe", section).HotColor);
}

LRESULT Ask(HWND wnd, WORD command) { return SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(command), 0); }

bool Adapted(HWND wnd) { return GetPropA(wnd, AdapterProperty) != nullptr; }

POINT WindowOrigin(HWND wnd)
{
    RECT r{};
    GetWindowRect(wnd, &r);
    return POINT{r.left, r.top};
}

LPARAM ScreenAt(HWND wnd, int x, int y)
{
    const POINT o = WindowOrigin(wnd);
    return MAKELPARAM(o.x + x, o.y + y);
}

LRESULT HitAt(HWND wnd, int x, int y) { return SendMessageA(wnd, WM_NCHITTEST, 0, ScreenAt(wnd, x, y)); }

// A dialog template in memory: the dialog and its items (class names as texts).
class TDialogTemplate {
public:
    TDialogTemplate(DWORD style, const wchar_t* title)
    {
        Dword(style);
        Dword(0);
        countAt_ = words_.size();
        Word(0);
        for (short v : {short(40), short(40), short(180), short(80)})
            Word(static_cast<WORD>(v));
        Word(0);
        Word(0);
        Text(title);
    }
    TDialogTemplate& Item(const wchar_t* cls, const wchar_t* text, DWORD style, int id, short x, short y, short cx,
                          short cy)
    {
        if (words_.size() % 2) Word(0);
        Dword(WS_CHILD | WS_VISIBLE | style);
        Dword(0);
        for (short v : {x, y, cx, cy})
            Word(static_cast<WORD>(v));
        Word(static_cast<WORD>(id));
        Text(cls);
        Text(text);
        Word(0);
        ++words_[countAt_];
        return *this;
    }
    // A modeless dialog of the template (no owner), with the dialog procedure given.
    HWND Open(HWND parent = nullptr, DLGPROC proc = Proc)
    {
        return CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                          reinterpret_cast<const DLGTEMPLATE*>(words_.data()), parent, proc, 0);
    }
    static INT_PTR CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM)
    {
        if (msg == WM_INITDIALOG) return TRUE;
        if (msg == WM_CLOSE || (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL)) {
            DestroyWindow(wnd);
            return TRUE;
        }
        return FALSE;
    }

private:
    void Word(WORD w) { words_.push_back(w); }
    void Dword(DWORD d)
    {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const wchar_t* s)
    {
        for (; *s; ++s)
            Word(static_cast<WORD>(*s));
        Word(0);
    }
    std::vector<WORD> words_;
    size_t countAt_ = 0;
};

constexpr DWORD FixedDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
constexpr DWORD SizeableDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE;

HWND OpenDialog(DWORD style, HWND parent = nullptr, bool toolBar = false)
{
    TDialogTemplate t(style, L"Kasse");
    t.Item(L"BUTTON", L"OK", BS_DEFPUSHBUTTON, IDOK, 10, 50, 50, 14);
    if (toolBar) t.Item(L"ToolbarWindow32", L"", 0, 100, 0, 0, 100, 20);
    const HWND wnd = t.Open(parent);
    MessageHost::Pump(50);
    return wnd;
}

// The region's holes of a window of the probe skin: the staircases (3, 2 and 1 pixels) in its
// four corners.
std::vector<RECT> Staircases(HWND wnd)
{
    RECT r{};
    GetWindowRect(wnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<RECT> holes;
    for (int row = 0; row < 3; ++row) {
        const int n = 3 - row;
        holes.push_back(RECT{0, row, n, row + 1});
        holes.push_back(RECT{w - n, row, w, row + 1});
        holes.push_back(RECT{0, h - 1 - row, n, h - row});
        holes.push_back(RECT{w - n, h - 1 - row, w, h - row});
    }
    return holes;
}

// Some window destroyed: the hook frees the providers of dialogs that went before.
void DestroySomeWindow()
{
    DestroyWindow(CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
}

std::vector<UINT>* printRecord = nullptr;

// Writes down the print messages a window gets (the window procedure below it in "below").
LRESULT CALLBACK RecordPrints(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PRINTCLIENT || msg == WM_PRINTCLIENT - 1) printRecord->push_back(msg);
    return CallWindowProcA(reinterpret_cast<WNDPROC>(GetPropA(wnd, "below")), wnd, msg, wParam, lParam);
}

// Counts the adapted list views, tool bars and combo boxes (lParam: the int counter).
BOOL CALLBACK CountListsBarsAndCombos(HWND child, LPARAM count)
{
    char cls[64] = "";
    GetClassNameA(child, cls, sizeof cls);
    if (Adapted(child) && (lstrcmpiA(cls, "SysListView32") == 0 || lstrcmpiA(cls, "ToolbarWindow32") == 0 ||
                           lstrcmpiA(cls, "ComboBox") == 0))
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The id of the single-line tab control that FillTabs gives more tabs than fit, so that it makes
// its scroller (an "msctls_updown32" child) before the dialog is shown.
constexpr int CrowdedTabsId = 202;
INT_PTR CALLBACK FillTabs(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
        for (int i = 0; i < 10; ++i) {
            std::string text = "Seite " + std::to_string(i + 1);
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            SendMessageA(GetDlgItem(wnd, CrowdedTabsId), TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
        }
    return TDialogTemplate::Proc(wnd, msg, wParam, lParam);
}

HRESULT WINAPI ComposedDesktop(BOOL* on)
{
    *on = TRUE;
    return S_OK;
}

class DialogHook : public TProbeSkinTest {
public:
    using TProbeSkinTest::NewForm;
    HWND Dialog(DWORD style, HWND parent = nullptr, bool toolBar = false)
    {
        opened.push_back(OpenDialog(style, parent, toolBar));
        return opened.back();
    }
    std::vector<HWND> opened;

protected:
    static void SetUpTestSuite()
    {
        TProbeSkinTest::SetUpTestSuite();
        SkinWindowsStart();
        InitCommonControls();
        BindDwmEntryPoints();
    }
    void SetUp() override
    {
        UseProbeSkin("Probe");
        manager->SetSkinningRules(srStdForms | srStdDialogs | srThirdParty);
        manager->SetAllowGlowing(false);
        ASSERT_TRUE(SkinHookInstalled());
    }
    void TearDown() override
    {
        for (HWND w : opened)
            if (IsWindow(w)) DestroyWindow(w);
        TProbeSkinTest::TearDown();
        EXPECT_EQ(LiveProviderCount(), 0);
    }
};

} // namespace

TEST_F(DialogHook, AMessageBoxIsSkinnedWhileItIsOpenAndItsCloseButtonCancelsIt)
{
    bool probed = false;
    TModalScript script({[&](HWND box) {
        probed = true;
        TvxDialogWnd* d = DialogAdapterOf(box);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Ask(box, cmdIsSkinned), 1);
        EXPECT_TRUE(Adapted(GetDlgItem(box, IDOK)));
        EXPECT_TRUE(Adapted(GetDlgItem(box, IDCANCEL)));
        EXPECT_EQ(GetWindowLongPtrA(box, GWL_STYLE) & WS_SYSMENU, 0);
        EXPECT_TRUE(testrig::WindowRegionIs(
            box, testrig::RectMinus(RECT{0, 0, WindowSize(box).cx, WindowSize(box).cy}, Staircases(box))));
        // The client offset, the frame and the title band.
        RECT cr{};
        GetClientRect(box, &cr);
        POINT c{0, 0};
        ClientToScreen(box, &c);
        const POINT o = WindowOrigin(box);
        const LRESULT offset = Ask(box, cmdDialogClientOffset);
        EXPECT_EQ(LOWORD(offset), c.x - o.x);
        EXPECT_EQ(HIWORD(offset), c.y - o.y);
        const int b = c.x - o.x, bottom = c.y - o.y;
        EXPECT_EQ(WindowPixel(box, 1, WindowSize(box).cy / 2), Piece("DIALOG", "BORDERSMASK", 1, 3));
        // A message box has a modal frame: the small close image.
        const TRect close = d->Buttons[2].Rect;
        ASSERT_TRUE(d->Buttons[2].Shown);
        EXPECT_EQ(WindowPixel(box, close.Left - 3, bottom / 2 + 1), HotColor("FORMTITLE"));
        EXPECT_EQ(close.Right - close.Left, 12);
        const int cx = (close.Left + close.Right) / 2, cy = (close.Top + close.Bottom) / 2;
        EXPECT_EQ(WindowPixel(box, cx, cy), Piece("GLOBALINFO", "SICONCLOSE", 0, 4));
        // The buttons in BUTTON's frames, the default one in its focused state.
        const HWND ok = GetDlgItem(box, IDOK), cancel = GetDlgItem(box, IDCANCEL);
        EXPECT_EQ(WindowPixel(ok, WindowSize(ok).cx / 2, 1), Piece("BUTTON", "BORDERSMASK", 1, 1));
        EXPECT_EQ(WindowPixel(cancel, WindowSize(cancel).cx / 2, 1), Piece("BUTTON", "BORDERSMASK", 0, 1));
        // The hit test of the caption band.
        EXPECT_EQ(HitAt(box, cx, cy), HTCLOSE);
        EXPECT_EQ(WindowPixel(box, cx, cy), Piece("GLOBALINFO", "SICONCLOSE", 1, 4)) << "hot";
        EXPECT_EQ(HitAt(box, b + 2, bottom / 2 + 1), HTSYSMENU);
        EXPECT_EQ(HitAt(box, WindowSize(box).cx / 2, bottom / 2 + 1), HTCAPTION);
        // A press and a release on the close button.
        PostMessageA(box, WM_NCLBUTTONDOWN, HTCLOSE, ScreenAt(box, cx, cy));
        PostMessageA(box, WM_NCLBUTTONUP, HTCLOSE, ScreenAt(box, cx, cy));
    }});
    EXPECT_EQ(Application->MessageBox("Bon drucken?", "Kasse", MB_OKCANCEL), IDCANCEL);
    EXPECT_TRUE(probed);
    EXPECT_EQ(script.Unexpected(), 0);
    DestroySomeWindow();
    EXPECT_EQ(LiveProviderCount(), 0) << "freed at the next window destruction";
}

TEST_F(DialogHook, TitleButtonImagesFollowTheBorderStyle)
{
    const HWND sizeable = Dialog(SizeableDialog);
    TvxDialogWnd* d = DialogAdapterOf(sizeable);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->BorderStyle, 3);
    const TRect close = d->Buttons[2].Rect;
    EXPECT_EQ(close.Right - close.Left, 16);
    EXPECT_EQ(WindowPixel(sizeable, (close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2),
              Piece("GLOBALINFO", "BICLOSEALONE", 0, 4));
    DestroyWindow(sizeable);
    const HWND max = Dialog(SizeableDialog | WS_MAXIMIZEBOX);
    d = DialogAdapterOf(max);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Buttons[2].ImageIndex,
              manager->GetMaskIndex(manager->CommonIndexes.GlobalInfo, "GLOBALINFO", "BICONCLOSE"));
    EXPECT_TRUE(d->Buttons[1].Shown);
}

TEST_F(DialogHook, WindowsThatTheRulesLeaveOutStayPlain)
{
    struct Row {
        const char* what;
        unsigned rules;
        std::function<HWND(DialogHook&)> open;
        bool skinned;
    };
    const unsigned all = srStdForms | srStdDialogs | srThirdParty;
    const auto form = [](intptr_t tag, bool ownedByForm) {
        return [tag, ownedByForm](DialogHook& t) {
            TComponent* owner = Application;
            if (ownedByForm) owner = t.NewForm(0, 0, 50, 50);
            auto* f = TForm::Create<TForm>(owner);
            f->SetTag(tag);
            f->SetBounds(100, 100, 200, 150);
            f->Show();
            SetForegroundWindow(f->Handle());
            MessageHost::Pump(50);
            return f->Handle();
        };
    };
    const std::vector<Row> rows = {
        {"a form", all, form(0, false), true},
        {"a form owned by a form", srStdForms | srStdDialogs, form(0, true), true},
        {"a form with Tag -98", all, form(-98, false), false},
        {"a form without srStdForms", srStdDialogs, form(0, false), false},
        {"a dialog", srStdDialogs, [](DialogHook& t) { return t.Dialog(FixedDialog); }, true},
        {"a dialog window made by its class name", srStdDialogs,
         [](DialogHook& t) {
             t.opened.push_back(CreateWindowExA(0, "#32770", "Kasse", FixedDialog, 50, 50, 200, 120, nullptr, nullptr,
                                                nullptr, nullptr));
             MessageHost::Pump(50);
             return t.opened.back();
         },
         true},
        {"a dialog without srStdDialogs", srStdForms, [](DialogHook& t) { return t.Dialog(FixedDialog); }, false},
        {"a dialog owned by a form", all,
         [](DialogHook& t) { return t.Dialog(FixedDialog, t.NewForm(0, 0, 50, 50)->Handle()); }, true},
        {"a dialog inside a form", all,
         [](DialogHook& t) {
             return t.Dialog(WS_CHILD | DS_CONTROL | WS_VISIBLE, t.NewForm(0, 0, 250, 200)->Handle());
         },
         false},
        {"a second dialog", all,
         [](DialogHook& t) {
             t.Dialog(FixedDialog);
             return t.Dialog(FixedDialog);
         },
         false},
        {"a second dialog with a tool bar", all,
         [](DialogHook& t) {
             t.Dialog(FixedDialog);
             return t.Dialog(FixedDialog, nullptr, true);
         },
         true},
    };
    for (const Row& row : rows) {
        manager->SetSkinningRules(row.rules);
        const HWND wnd = row.open(*this);
        EXPECT_EQ(Ask(wnd, cmdIsSkinned), row.skinned ? 1 : 0) << row.what;
        if (TForm* f = FindForm(wnd)) {
            EXPECT_EQ(Ask(wnd, cmdGetProvider) != 0, row.skinned) << row.what;
            if (TsSkinProvider* p = TsSkinProvider::Of(f)) {
                EXPECT_FALSE(p->MakeSkinMenu()) << row.what;
                const int providers = LiveProviderCount();
                SetForegroundWindow(GetDesktopWindow());
                SetForegroundWindow(wnd);
                MessageHost::Pump(50);
                EXPECT_EQ(LiveProviderCount(), providers) << row.what << ": activated again";
            }
        } else {
            EXPECT_EQ(Adapted(wnd), row.skinned) << row.what;
            if (const HWND ok = GetDlgItem(wnd, IDOK)) {
                EXPECT_EQ(Adapted(ok), row.skinned) << row.what;
            }
        }
        for (HWND w : opened)
            if (IsWindow(w)) DestroyWindow(w);
        opened.clear();
        Application->DestroyForms();
        MessageHost::Pump(20);
    }
}

// Every child of a skinned dialog gets the adapter of its class and style, with its section,
// flagged as serving a dialog.
TEST_F(DialogHook, ChildrenGetTheAdaptersOfTheirClassAndStyle)
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_USEREX_CLASSES};
    InitCommonControlsEx(&icc);
    // Windows of the classes the table names that the system does not offer here.
    for (const char* cls : {"TSilentPaintPanel", "Link Window", "SHBrowseForFolder"}) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = cls;
        RegisterClassA(&wc);
    }
    struct Row {
        const wchar_t* cls;
        DWORD style;
        const char* adapter; // "" none
        const char* section;
    };
    const Row rows[] = {
        {L"STATIC", SS_ICON, "TvxIconWnd", "CHECKBOX"},
        {L"STATIC", SS_BITMAP, "TvxIconWnd", "CHECKBOX"},
        {L"STATIC", SS_OWNERDRAW, "", ""},
        {L"STATIC", SS_GRAYRECT, "", ""},
        {L"STATIC", SS_WHITERECT, "", ""},
        {L"STATIC", SS_LEFT, "TvxStaticWnd", "CHECKBOX"},
        {L"#32770", WS_CHILD | DS_CONTROL, "TvxTransPanelWnd", "CHECKBOX"},
        // Made with "PANEL", a dialog panel adapter chooses its own section.
        {L"TSilentPaintPanel", 0, "TvxDlgPanelWnd", "GROUPBOX"},
        {L"EDIT", WS_BORDER, "TvxEditWnd", "EDIT"},
        {L"BUTTON", BS_GROUPBOX, "TvxGroupBoxWnd", "GROUPBOX"},
        {L"BUTTON", BS_AUTOCHECKBOX, "TvxCheckBoxWnd", "CHECKBOX"},
        {L"BUTTON", BS_3STATE, "TvxCheckBoxWnd", "CHECKBOX"},
        {L"BUTTON", BS_AUTORADIOBUTTON, "TvxCheckBoxWnd", "CHECKBOX"},
        {L"BUTTON", BS_RADIOBUTTON, "TvxCheckBoxWnd", "CHECKBOX"},
        {L"BUTTON", BS_PUSHBUTTON, "TvxBtnWnd", "BUTTON"},
        {L"COMBOBOX", CBS_DROPDOWNLIST, "TvxComboBoxWnd", "COMBOBOX"},
        {L"ComboBoxEx32", CBS_DROPDOWNLIST, "TvxComboBoxWnd", "COMBOBOX"},
        {L"SCROLLBAR", SBS_SIZEGRIP, "TvxSizerWnd", "CHECKBOX"},
        {L"SysTabControl32", 0, "TvxTabControlWnd", "PAGECONTROL"},
        {L"SysTabControl32", TCS_OWNERDRAWFIXED, "", ""},
        {L"SysListView32", LVS_REPORT, "TvxListViewWnd", "EDIT"},
        {L"msctls_updown32", 0, "TvxSpinWnd", "SPEEDBUTTON_SMALL"},
        {L"LISTBOX", 0, "TvxEditWnd", "EDIT"},
        {L"Link Window", 0, "TvxLinkWnd", "CHECKBOX"},
        {L"ToolbarWindow32", 0x200, "TvxToolBarWnd", "BAR"},
        {L"ToolbarWindow32", CCS_NORESIZE, "TvxToolBarWnd", "CHECKBOX"},
        {L"SysTreeView32", 0, "TvxTreeViewWnd", "EDIT"},
        {L"SHBrowseForFolder", 0, "TvxTransPanelWnd", "CHECKBOX"},
    };
    TDialogTemplate t(FixedDialog, L"Kasse");
    for (size_t k = 0; k < std::size(rows); ++k)
        t.Item(rows[k].cls, L"", rows[k].style, static_cast<int>(100 + k), 2, static_cast<short>(2 + k % 4), 40, 12);
    // A simple combo box's list (a "ComboLBox" child).
    t.Item(L"COMBOBOX", L"", CBS_SIMPLE, 201, 60, 40, 60, 40);
    t.Item(L"SysTabControl32", L"", 0, CrowdedTabsId, 125, 40, 50, 20);
    const HWND wnd = t.Open(nullptr, FillTabs);
    opened.push_back(wnd);
    MessageHost::Pump(50);
    TvxDialogWnd* d = DialogAdapterOf(wnd);
    ASSERT_NE(d, nullptr);
    const auto describe = [](HWND child) {
        TvxMainWnd* a = GetAdapterOfWindow(child);
        return a ? std::string(a->ClassName()) + " " + a->SkinData->SkinSection() + (a->DlgMode ? " dlg" : "")
                 : std::string();
    };
    for (size_t k = 0; k < std::size(rows); ++k) {
        const Row& row = rows[k];
        const std::string expected = *row.adapter ? std::string(row.adapter) + " " + row.section + " dlg" : "";
        EXPECT_EQ(describe(GetDlgItem(wnd, static_cast<int>(100 + k))), expected) << k;
    }
    auto* spin = dynamic_cast<TvxSpinWnd*>(GetAdapterOfWindow(GetDlgItem(wnd, 121)));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->ArrowKind, 2);
    const HWND list = FindWindowExA(GetDlgItem(wnd, 201), nullptr, "ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    // The list keeps the hook's adapter (the combo box's adapter makes no second one: both going
    // with the dialog would leave the list a freed window procedure).
    EXPECT_EQ(describe(list), "TvxEditWnd COMBOBOX dlg");
    // The tab control's scroller too keeps the hook's adapter (adapted before its parent), also
    // through the tab control's erases, and that adapter passes messages on to the window's own
    // procedure: a second adapter over it would pass each message to itself without end.
    const HWND tabs = GetDlgItem(wnd, CrowdedTabsId);
    const HWND scroller = FindWindowExA(tabs, nullptr, UPDOWN_CLASSA, nullptr);
    ASSERT_NE(scroller, nullptr);
    RedrawWindow(tabs, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(describe(tabs), "TvxTabControlWnd PAGECONTROL dlg");
    EXPECT_EQ(dynamic_cast<TvxTabControlWnd*>(GetAdapterOfWindow(tabs))->SpinWnd, nullptr);
    EXPECT_EQ(describe(scroller), "TvxSpinWnd SPEEDBUTTON_SMALL dlg");
    EXPECT_EQ(Ask(scroller, cmdIsSkinned), 1);
    EXPECT_NE(GetAdapterOfWindow(scroller)->OldWndProc,
              reinterpret_cast<WNDPROC>(GetWindowLongPtrA(scroller, GWLP_WNDPROC)));
    // A click on its right half scrolls the tabs by one: the second stands where the first stood.
    RECT first{}, second{}, s{};
    SendMessageA(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(second.left, first.right);
    GetClientRect(scroller, &s);
    SendMessageA(scroller, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(s.right * 3 / 4, s.bottom / 2));
    SendMessageA(scroller, WM_LBUTTONUP, 0, MAKELPARAM(s.right * 3 / 4, s.bottom / 2));
    SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(second.left, first.left);
    EXPECT_FALSE(d->SkipClientPaint) << "the dialog has edits";
    // An edit is adapted only while it is visible.
    const HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 5, 5, 40, 12, wnd, nullptr, nullptr, nullptr);
    SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(cmdRescanChildren), 0);
    EXPECT_EQ(describe(edit), "");
    ShowWindow(edit, SW_SHOW);
    SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(cmdRescanChildren), 0);
    EXPECT_EQ(describe(edit), "TvxEditWnd EDIT dlg");
    // Message 0x52E scans the children again too, and has the dialog with its frame painted
    // anew before it returns.
    const HWND late =
        CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 25, 40, 12, wnd, nullptr, nullptr, nullptr);
    UpdateWindow(wnd);
    SendMessageA(wnd, 0x52E, 0, 0);
    EXPECT_EQ(describe(late), "TvxEditWnd EDIT dlg");
    EXPECT_FALSE(GetUpdateRect(wnd, nullptr, FALSE));
}

// The hook's removal frees its records, but every form keeps its provider (the program's own as
// much as one the hook made): unskinned meanwhile, the forms take the next skin up at once,
// without being activated again.
TEST_F(DialogHook, RemovingTheHookLeavesTheFormsTheirProvidersForTheNextSkin)
{
    const auto shown = [](int left) {
        auto* f = TForm::Create<TForm>(Application);
        f->SetBounds(left, 100, 200, 150);
        f->Show();
        SetForegroundWindow(f->Handle());
        MessageHost::Pump(50);
        return f;
    };
    TForm* f = shown(100);
    TForm* g = shown(320);
    TsSkinProvider* made = TsSkinProvider::Of(f);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(TsSkinProvider::Of(g), nullptr);
    TsSkinProvider::Of(g)->Free();
    auto* own = new TsSkinProvider(g);
    ASSERT_EQ(LiveProviderCount(), 2) << "the records of both forms";
    manager->SetActive(false);
    EXPECT_FALSE(SkinHookInstalled());
    EXPECT_EQ(LiveProviderCount(), 0);
    EXPECT_EQ(TsSkinProvider::Of(f), made);
    EXPECT_EQ(TsSkinProvider::Of(g), own);
    EXPECT_FALSE(made->IsSkinned());
    EXPECT_TRUE(GetWindowLongPtrA(f->Handle(), GWL_STYLE) & WS_SYSMENU) << "plain meanwhile";
    // The skin comes back while g stays the active window: f is skinned all the same.
    SetForegroundWindow(g->Handle());
    MessageHost::Pump(50);
    manager->SetActive(true);
    MessageHost::Pump(50);
    EXPECT_EQ(TsSkinProvider::Of(f), made);
    EXPECT_TRUE(made->IsSkinned());
    EXPECT_FALSE(GetWindowLongPtrA(f->Handle(), GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ(WindowPixel(f->Handle(), 1, 60), Piece("FORM", "BORDERSMASK", made->FormActive() ? 1 : 0, 3))
        << "the skin's frame";
    EXPECT_EQ(LiveProviderCount(), 0) << "no second provider";
}

TEST_F(DialogHook, AnOpenFileDialogIsSkinnedBesideAVisibleBoxForItsToolBar)
{
    bool skinned = false;
    int adapted = 0;
    TModalScript script({[&](HWND box) {
                             TOpenDialog open(nullptr);
                             open.Execute();
                             TModalScript::Press(box, IDOK);
                         },
                         [&](HWND dlg) {
                             skinned = Ask(dlg, cmdIsSkinned) == 1;
                             EnumChildWindows(dlg, CountListsBarsAndCombos, reinterpret_cast<LPARAM>(&adapted));
                             TModalScript::Press(dlg, IDCANCEL);
                         }});
    Application->MessageBox("Datei laden?", "Kasse", MB_OK);
    EXPECT_EQ(script.Done(), 2);
    EXPECT_TRUE(skinned);
    EXPECT_GE(adapted, 3) << "its list, tool bar and combo boxes";
}

TEST_F(DialogHook, PopupMenusAreSkinnedUnlessTheDesktopIsComposed)
{
    TForm* f = NewForm(100, 100, 200, 150);
    TPopupMenu menu(f);
    auto* item = new TMenuItem(&menu);
    item->SetCaption("Storno");
    menu.Items()->Add(item);
    const auto probe = [&]() {
        bool adapted = false, listed = false;
        TModalScript script({[&](HWND popup) {
            adapted = Adapted(popup);
            const auto* list = PopupWindowList();
            listed = list && std::find_if(list->begin(), list->end(),
                                          [&](TvxMainWnd* a) { return a->CtrlHandle == popup; }) != list->end();
            EndMenu();
        }});
        menu.Popup(120, 120);
        EXPECT_EQ(script.Done(), 1);
        return std::pair{adapted, listed};
    };
    EXPECT_EQ(probe(), (std::pair{true, true}));
    EXPECT_TRUE(PopupWindowList()->empty()) << "the adapter left with its window";

    const auto saved = DwmIsCompositionEnabledProc();
    DwmIsCompositionEnabledProc() = ComposedDesktop;
    const auto composed = probe();
    DwmIsCompositionEnabledProc() = saved;
    EXPECT_EQ(composed, (std::pair{false, false}));
}

// The window menu shows the package texts (here a German table's).
TEST_F(DialogHook, TheDialogsWindowMenuAndCaptionClicks)
{
    TPackageTextsFrom german;
    ASSERT_TRUE(german.Loaded());
    const HWND wnd = Dialog(FixedDialog);
    TvxDialogWnd* d = DialogAdapterOf(wnd);
    ASSERT_NE(d, nullptr);
    const POINT c{LOWORD(Ask(wnd, cmdDialogClientOffset)), HIWORD(Ask(wnd, cmdDialogClientOffset))};
    const int mid = WindowSize(wnd).cx / 2, y = c.y / 2 + 1;
    bool moveEnabled = false, sizeVisible = true, closeVisible = false;
    std::string captions;
    {
        TModalScript script({[&](HWND m) {
            moveEnabled = d->SysMenu->Item("miMove")->Enabled();
            sizeVisible = d->SysMenu->Item("miSize")->Visible();
            closeVisible = d->SysMenu->Item("miClose")->Visible();
            captions = ItemsOf(m, true);
            EndMenu();
        }});
        SendMessageA(wnd, WM_NCRBUTTONUP, HTCAPTION, ScreenAt(wnd, mid, y));
        EXPECT_EQ(script.Done(), 1) << "the window menu opened";
    }
    EXPECT_TRUE(moveEnabled);
    EXPECT_FALSE(sizeVisible);
    EXPECT_TRUE(closeVisible);
    // A fixed dialog without minimise and maximise boxes shows Move and Close only.
    EXPECT_EQ(captions, "Verschieben|-|Schliessen");

    // A fixed dialog cannot be maximised: a double click on its caption does nothing.
    const SIZE before = WindowSize(wnd);
    SendMessageA(wnd, WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenAt(wnd, mid, y));
    MessageHost::Pump(20);
    ASSERT_TRUE(IsWindow(wnd));
    EXPECT_FALSE(IsZoomed(wnd));
    EXPECT_EQ(WindowSize(wnd).cx, before.cx);
    // One on its icon closes it.
    SendMessageA(wnd, WM_NCLBUTTONDBLCLK, HTSYSMENU, ScreenAt(wnd, c.x + 2, y));
    MessageHost::Pump(20);
    EXPECT_FALSE(IsWindow(wnd));
}

TEST_F(DialogHook, ChildrenGetTheirBackgroundFromTheDialogImage)
{
    const HWND wnd = Dialog(FixedDialog);
    const HWND ok = GetDlgItem(wnd, IDOK);
    TsBackgroundInfo info;
    info.R = TRect{0, 0, 10, 10};
    SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(cmdGetBGInfo), reinterpret_cast<LPARAM>(&info));
    ASSERT_EQ(info.BgType, btCache);
    ASSERT_NE(info.Bmp, nullptr);
    const LRESULT offset = Ask(wnd, cmdDialogClientOffset);
    EXPECT_EQ(info.Offset.X, LOWORD(offset));
    EXPECT_EQ(info.Offset.Y, HIWORD(offset));
    // The client background is the image's client part: DIALOG's active colour.
    RECT r{};
    GetWindowRect(ok, &r);
    POINT below{r.left, r.bottom + 3};
    ScreenToClient(wnd, &below);
    HDC dc = GetDC(wnd);
    EXPECT_EQ(GetPixel(dc, below.x, below.y), HotColor("DIALOG"));
    ReleaseDC(wnd, dc);
    EXPECT_TRUE(Adapted(ok));
    // The children are painted into a DC with WM_PRINTCLIENT (792).
    std::vector<UINT> seen;
    printRecord = &seen;
    SetPropA(ok, "below", reinterpret_cast<HANDLE>(GetWindowLongPtrA(ok, GWLP_WNDPROC)));
    SetWindowLongPtrA(ok, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordPrints));
    TBitmap snapshot(WindowSize(wnd).cx, WindowSize(wnd).cy);
    DialogAdapterOf(wnd)->PrintChildren(wnd, snapshot.Canvas().Handle(), POINT{0, 0});
    SetWindowLongPtrA(ok, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropA(ok, "below")));
    RemovePropA(ok, "below");
    EXPECT_EQ(seen, (std::vector<UINT>{792}));
}

TEST_F(DialogHook, ErasesAndBoxesLeaveNoHandlesBehind)
{
    const HWND wnd = Dialog(FixedDialog);
    const HDC dc = GetDC(wnd);
    SendMessageA(wnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(wnd));
    const THandleCount erasing = THandleCount::Now();
    LRESULT first = 0;
    bool same = true;
    for (int i = 0; i < SoakRounds(); ++i) {
        const LRESULT brush =
            SendMessageA(wnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(wnd));
        if (i == 0) first = brush;
        same = same && brush == first;
    }
    EXPECT_NE(first, 0);
    EXPECT_TRUE(same) << "one brush per dialog";
    EXPECT_EQ(THandleCount::Now().gdi, erasing.gdi);
    // A new skin: the brush is made again in the new global colour, the old one freed.
    const auto brushColor = [&] {
        LOGBRUSH lb{};
        GetObjectA(reinterpret_cast<HBRUSH>(
                       SendMessageA(wnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(wnd))),
                   sizeof lb, &lb);
        return lb.lbColor;
    };
    manager->SetSkinName("ProbeOther");
    EXPECT_EQ(brushColor(), static_cast<COLORREF>(ColorToRGB(manager->GetGlobalColor())));
    EXPECT_EQ(THandleCount::Now().gdi, erasing.gdi);
    ReleaseDC(wnd, dc);
    DestroyWindow(wnd);
    MessageHost::Pump(20);

    // Message boxes opened and closed (200 cycles: each waits for the script's timer inside the
    // box's modal loop).
    const auto cycle = [] {
        TModalScript script({TModalScript::PressButton(IDOK)});
        Application->MessageBox("Kassensturz", "Kasse", MB_OK);
    };
    cycle();
    const THandleCount boxes = THandleCount::Now();
    for (int i = 0; i < 200; ++i)
        cycle();
    EXPECT_EQ(THandleCount::Now(), boxes);
    DestroySomeWindow();
    EXPECT_EQ(LiveProviderCount(), 0);

    // Open-file dialogs (20 cycles: each builds the shell's folder view).
    const auto file = [] {
        TModalScript script({TModalScript::PressButton(IDCANCEL)});
        TOpenDialog open(nullptr);
        open.Execute();
    };
    file();
    DestroySomeWindow();
    const THandleCount files = THandleCount::Now();
    for (int i = 0; i < 20; ++i)
        file();
    DestroySomeWindow();
    EXPECT_EQ(THandleCount::Now(), files);
    EXPECT_EQ(LiveProviderCount(), 0);
}

TEST_F(DialogHook, ADialogClosedWhileItsMaximiseClickRunsIsNotTouched)
{
    const HWND wnd = Dialog(SizeableDialog | WS_MAXIMIZEBOX);
    TvxDialogWnd* d = DialogAdapterOf(wnd);
    ASSERT_NE(d, nullptr);
    const TRect max = d->Buttons[1].Rect;
    const LPARAM at = ScreenAt(wnd, (max.Left + max.Right) / 2, (max.Top + max.Bottom) / 2);
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTMAXBUTTON, at);
    // The close waits in the queue: the click's message processing destroys the dialog, and
    // the next destruction frees its provider.
    PostMessageA(wnd, WM_CLOSE, 0, 0);
    PostMessageA(nullptr, WM_NULL, 0, 0);
    SendMessageA(wnd, WM_NCLBUTTONUP, HTMAXBUTTON, at);
    EXPECT_FALSE(IsWindow(wnd));
    DestroySomeWindow();
    EXPECT_EQ(LiveProviderCount(), 0);
}

TEST_F(DialogHook, WithTheSkinRemovedANewMessageBoxStaysPlain)
{
    manager->SetActive(false);
    EXPECT_FALSE(SkinHookInstalled());
    LONG_PTR style = 0;
    bool adapted = true;
    TModalScript script({[&](HWND box) {
        style = GetWindowLongPtrA(box, GWL_STYLE);
        adapted = Adapted(GetDlgItem(box, IDOK)) || Adapted(box);
        TModalScript::Press(box, IDOK);
    }});
    Application->MessageBox("Kassensturz", "Kasse", MB_OK);
    EXPECT_EQ(script.Done(), 1);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_FALSE(adapted);
}

TEST_F(DialogHook, WithExtendedBordersADialogHasItsBorderWindowAndFadesInAndOut)
{
    // The shadow probe skin has margins of 10 on every side.
    constexpr int margin = 10;
    manager->SetSkinName("ProbeShadow");
    manager->SetExtendedBorders(true);
    TvxAnimEffects& a = manager->AnimEffects();
    a.DialogShow.Time = 100;
    a.DialogHide.Time = 100;
    const auto alphasOf = [](const TLayeredRecorder& rec, HWND wnd) {
        std::vector<int> alphas;
        for (const TLayeredCall& c : rec.Calls())
            if (c.Wnd == wnd) alphas.push_back(c.Alpha);
        return alphas;
    };
    TLayeredRecorder rec;
    const HWND wnd = Dialog(FixedDialog);
    TvxDialogWnd* d = DialogAdapterOf(wnd);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->BorderForm, nullptr);
    const HWND border = d->BorderForm->Handle();
    EXPECT_EQ(BorderFormCount(), 1);
    // The border window carried the show: its image at alpha 0, then 11 frames rising by
    // 255 / 11 to 255.
    std::vector<int> expected{0};
    for (int k = 1; k <= 11; ++k)
        expected.push_back(static_cast<int>(std::lround(k * 255.0 / 11)));
    const std::vector<int> shown = alphasOf(rec, border);
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 12), expected);

    // Afterwards it lies directly behind the dialog and is the dialog's image: 32 bits, the
    // skin's frame of 4 one wider than the dialog's own of 3, its title as high as caption and
    // frame, inside the shadow margins. Skin commands 34 and 61 give the client area's place in
    // that image.
    d->UpdateExtBorder();
    EXPECT_EQ(GetWindow(wnd, GW_HWNDNEXT), border);
    EXPECT_TRUE(IsWindowVisible(border));
    RECT dr{}, br{};
    GetWindowRect(wnd, &dr);
    GetWindowRect(border, &br);
    EXPECT_EQ(d->ImageOffset().x, 1 + margin);
    EXPECT_EQ(d->ImageOffset().y, margin);
    EXPECT_EQ(br.left, dr.left - 1 - margin);
    EXPECT_EQ(br.top, dr.top - margin);
    EXPECT_EQ(br.right, dr.right + 1 + margin);
    EXPECT_EQ(br.bottom, dr.bottom + 1 + margin);
    TBitmap* image = d->Image();
    EXPECT_EQ(image->PixelFormat(), pf32bit);
    EXPECT_EQ(std::make_pair(image->Width(), image->Height()),
              std::make_pair(static_cast<int>(br.right - br.left), static_cast<int>(br.bottom - br.top)));
    POINT client{0, 0};
    ClientToScreen(wnd, &client);
    const POINT c{client.x - br.left, client.y - br.top};
    EXPECT_EQ(SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(cmdDialogClientOffset), 0), MAKELONG(c.x, c.y));
    TsBackgroundInfo info;
    SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(cmdGetBGInfo), reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::make_pair(info.Offset.X, info.Offset.Y),
              std::make_pair(static_cast<int>(c.x), static_cast<int>(c.y)));

    // Hidden: a copy fades out from half alpha and the border goes; shown again, a new border.
    rec.Clear();
    ShowWindow(wnd, SW_HIDE);
    const HWND copy = AnimationWindow;
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(IsWindow(border));
    EXPECT_EQ(alphasOf(rec, copy).front(), 127);
    EXPECT_NE(GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0) << "the dialog an empty layered window";
    ASSERT_TRUE(testrig::PumpUntil([] { return AnimationWindow == nullptr; }));
    EXPECT_FALSE(IsWindow(copy));
    ShowWindow(wnd, SW_SHOW);
    EXPECT_EQ(GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0) << "its own look back";
    ASSERT_NE(d->BorderForm, nullptr);
    EXPECT_TRUE(IsWindowVisible(d->BorderForm->Handle()));

    // Closed: its border window is gone with it.
    const HWND second = d->BorderForm->Handle();
    DestroyWindow(wnd);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(BorderFormCount(), 0);
    ASSERT_TRUE(testrig::PumpUntil([] { return AnimationWindow == nullptr; }));

    // Dialogs opened and closed with their borders and ten-millisecond fades leave nothing.
    a.DialogShow.Time = 10;
    a.DialogHide.Time = 10;
    const auto cycle = [] {
        const HWND dlg = OpenDialog(FixedDialog);
        DestroyWindow(dlg);
        testrig::PumpUntil([] { return AnimationWindow == nullptr; });
        DestroySomeWindow();
    };
    cycle();
    const THandleCount before = THandleCount::Now();
    for (int i = 0; i < 20; ++i)
        cycle();
    EXPECT_EQ(THandleCount::Now(), before);
    EXPECT_EQ(BorderFormCount(), 0);
    EXPECT_EQ(LiveProviderCount(), 0);
    AnimationsEnd();
}

// Beside its border window a dialog's title is the skin's, higher or lower than the dialog's
// caption with its frame (3 + 19 for a fixed dialog, 4 + 19 for a sizeable one): all of it on
// the screen in the border window, every row of it the title's to a click (below a sizeable
// dialog's sizing band), the client area right below it; below the client area the skin's
// bottom frame (BORDERWIDTH rows) in the border window, a sizeable dialog's sizing band. So it
// is after the dialog was activated over a window that covered it: the border came up with it.
TEST_F(DialogHook, BesideItsBorderWindowTheDialogsTitleIsWholeAboveTheClientArea)
{
    const struct {
        const char* skin;
        DWORD style;
        int band;   // the rows of the sizing band at the top
        int bottom; // the border window's hit code on the bottom frame
    } rows[] = {
        {"ProbeShadowTall", FixedDialog, 0, -1},      // 28 against 22
        {"ProbeShadow", SizeableDialog, 4, HTBOTTOM}, // 22 against 23
    };
    manager->SetExtendedBorders(true);
    for (const auto& row : rows) {
        manager->SetSkinName(row.skin);
        const HWND wnd = Dialog(row.style);
        TvxDialogWnd* d = DialogAdapterOf(wnd);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->BorderForm, nullptr) << row.skin;
        const RECT br = WindowRectOf(d->BorderForm->Handle());
        TForm* cover = NewForm(br.left - 20, br.top - 20, br.right - br.left + 40, br.bottom - br.top + 40);
        ASSERT_TRUE(testrig::PumpUntil([&] { return GetForegroundWindow() == cover->Handle(); })) << row.skin;
        SetForegroundWindow(wnd);
        TBitmap* image = d->Image();
        const int title = manager->SkinData.TitleHeight, x = image->Width() / 2;
        const POINT o = d->ImageOrigin();
        // The frame and title inside the image's shadow margins.
        const TRect margins = d->Margins();
        const int last = image->Height() - margins.Bottom - 1;
        ASSERT_TRUE(testrig::PumpUntil([&] {
            return testrig::ScreenPixel(o.x + x, o.y + last) == GetPixel(image->Canvas().Handle(), x, last);
        })) << row.skin;
        POINT client{0, 0};
        ClientToScreen(wnd, &client);
        EXPECT_EQ(client.y, o.y + margins.Top + title) << row.skin;
        for (int y = margins.Top; y < margins.Top + title; ++y) {
            const POINT p{o.x + x, o.y + y};
            EXPECT_EQ(testrig::ScreenPixel(p.x, p.y), GetPixel(image->Canvas().Handle(), x, y))
                << row.skin << " row " << y;
            EXPECT_EQ(WindowFromPoint(p), d->BorderForm->Handle()) << row.skin << " row " << y;
            EXPECT_EQ(d->BorderForm->HitTest(p), y - margins.Top < row.band ? HTTOP : HTCAPTION)
                << row.skin << " row " << y;
        }
        const POINT first{o.x + x, client.y};
        EXPECT_EQ(WindowFromPoint(first), wnd) << row.skin;
        EXPECT_EQ(testrig::HitCodeAt(wnd, first), HTCLIENT) << row.skin;
        RECT cr{};
        GetClientRect(wnd, &cr);
        const int below = client.y + cr.bottom - o.y; // the first row below the client area
        EXPECT_EQ(WindowFromPoint(POINT{o.x + x, o.y + below - 1}), wnd) << row.skin;
        EXPECT_EQ(image->Height() - margins.Bottom - below, manager->SkinData.BorderWidth) << row.skin;
        for (int y = below; y < image->Height() - margins.Bottom; ++y) {
            const POINT p{o.x + x, o.y + y};
            EXPECT_EQ(testrig::ScreenPixel(p.x, p.y), GetPixel(image->Canvas().Handle(), x, y))
                << row.skin << " row " << y;
            EXPECT_EQ(WindowFromPoint(p), d->BorderForm->Handle()) << row.skin << " row " << y;
            EXPECT_EQ(d->BorderForm->HitTest(p), row.bottom) << row.skin << " row " << y;
        }
        cover->Free();
        DestroyWindow(wnd);
        DestroySomeWindow();
    }
}

// Under a skin of BORDERMODE 1 the dialog's frame and title come from the shadow image, as a
// form's: the border window shows the shadow beside the dialog and the shadow's middle as its
// frame and title, with the shadow's alpha where nothing is painted on them (the close button
// opaque).
TEST_F(DialogHook, UnderALayeredBorderSkinTheDialogsFrameIsTheShadowImages)
{
    constexpr int margin = 10;
    manager->SetSkinName("ProbeShadowLayered");
    manager->SetExtendedBorders(true);
    ASSERT_EQ(manager->SkinData.BorderMode, 1);
    MakeShadowsTranslucent(manager, 0x80);
    const HWND wnd = Dialog(FixedDialog);
    TvxDialogWnd* d = DialogAdapterOf(wnd);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->BorderForm, nullptr);
    TLayeredRecorder rec;
    d->BorderForm->UpdateExBorderPos(true, 200);
    const std::vector<TLayeredCall> calls = rec.CallsFor(d->BorderForm->Handle());
    ASSERT_EQ(calls.size(), 1u);
    const TLayeredCall& shown = calls[0];
    // The left, right and bottom frame, the title between caption and button.
    ExpectTranslucentShadowFrame(shown, d->Image(), d->Active ? 0 : 1, margin, {POINT{shown.Size.cx / 2, margin + 3}});
    const TRect close = d->ButtonByCode(HTCLOSE)->Rect;
    EXPECT_EQ(shown.Pixel((close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2) >> 24, 255u);
}

// A dialog whose border window was hidden gets it back, and its region, at its next frame
// painting; with desktop composition the dialog also gets the focus back.
TEST_F(DialogHook, WithCompositionTheFramePaintingSetsTheRegionAndGivesTheFocusBack)
{
    manager->SetSkinName("ProbeShadow");
    manager->SetExtendedBorders(true);
    TForm* other = NewForm(600, 100, 200, 120);
    const HWND wnd = Dialog(FixedDialog);
    TvxDialogWnd* d = DialogAdapterOf(wnd);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->BorderForm, nullptr);
    const HWND border = d->BorderForm->Handle();
    const std::vector<RECT> region = testrig::WindowRegionRects(wnd);
    ASSERT_FALSE(region.empty());
    const auto saved = DwmIsCompositionEnabledProc();
    for (const bool composed : {false, true}) {
        DwmIsCompositionEnabledProc() = composed ? ComposedDesktop : saved;
        SetForegroundWindow(other->Handle());
        SetFocus(other->Handle());
        ASSERT_EQ(GetFocus(), other->Handle());
        // Hidden by its style bit (a hide by SetWindowPos has the border shown again at once).
        SetWindowRgn(wnd, nullptr, FALSE);
        SetWindowLongPtrA(border, GWL_STYLE, GetWindowLongPtrA(border, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VISIBLE));
        SendMessageA(wnd, WM_NCPAINT, 1, 0);
        EXPECT_TRUE(IsWindowVisible(border)) << composed;
        EXPECT_TRUE(testrig::WindowRegionIs(wnd, testrig::RegionOf(region))) << composed;
        const HWND focus = GetFocus();
        EXPECT_EQ(focus == wnd || IsChild(wnd, focus), composed);
    }
    DwmIsCompositionEnabledProc() = saved;
}

namespace {

std::vector<WPARAM>* sysCommands = nullptr;

// Writes down the system commands a window gets and swallows them (the window procedure below it
// in "below").
LRESULT CALLBACK RecordSysCommands(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SYSCOMMAND) {
        sysCommands->push_back(wParam);
        return 0;
    }
    return CallWindowProcA(reinterpret_cast<WNDPROC>(GetPropA(wnd, "below")), wnd, msg, wParam, lParam);
}

} // namespace

// A sizeable dialog is sized from the shadow band of its border window, where the sizing cursor
// shows: a press on the band's right edge (the border window answers HTOBJECT to the system's hit
// test there) starts the sizing of the dialog's right edge.
TEST_F(DialogHook, ASizeableDialogIsSizedFromItsShadowBand)
{
    manager->SetSkinName("ProbeShadow");
    manager->SetExtendedBorders(true);
    const HWND wnd = Dialog(SizeableDialog);
    TvxDialogWnd* d = DialogAdapterOf(wnd);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->BorderForm, nullptr);
    const HWND border = d->BorderForm->Handle();
    RECT r{};
    GetWindowRect(wnd, &r);
    std::vector<WPARAM> seen;
    sysCommands = &seen;
    SetPropA(wnd, "below", reinterpret_cast<HANDLE>(GetWindowLongPtrA(wnd, GWLP_WNDPROC)));
    SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordSysCommands));
    struct {
        POINT at;
        WPARAM command; // 0: none
    } const presses[] = {
        {{r.right + 5, (r.top + r.bottom) / 2}, SC_SIZE + WMSZ_RIGHT},
        {{(r.left + r.right) / 2, r.bottom + 5}, SC_SIZE + WMSZ_BOTTOM},
        {{r.left - 5, r.top - 5}, SC_SIZE + WMSZ_TOPLEFT},
    };
    for (const auto& p : presses) {
        seen.clear();
        EXPECT_EQ(SendMessageA(border, WM_NCHITTEST, 0, MAKELPARAM(p.at.x, p.at.y)), HTOBJECT);
        SendMessageA(border, WM_NCLBUTTONDOWN, HTOBJECT, MAKELPARAM(p.at.x, p.at.y));
        EXPECT_EQ(seen, std::vector<WPARAM>{p.command}) << p.at.x << "," << p.at.y;
    }
    SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropA(wnd, "below")));
    RemovePropA(wnd, "below");
}

// The caption band takes the skin's title height beside a border window; the title buttons
// fade while the manager allows glowing, border window or not, and are painted directly while
// it does not.
TEST_F(DialogHook, CaptionHeightAndTitleFadesFollowTheSkinAndTheManager)
{
    const testrig::TGlowingPlatform platform;
    const HWND plain = Dialog(FixedDialog);
    EXPECT_EQ(DialogAdapterOf(plain)->CaptionHeight(), GetSystemMetrics(SM_CYCAPTION));
    DestroyWindow(plain);
    DestroySomeWindow();
    SetCursorPos(0, 0);
    for (const bool borders : {true, false}) {
        manager->SetSkinName(borders ? "ProbeShadow" : "Probe");
        manager->SetExtendedBorders(borders);
        for (const bool glowing : {false, true}) {
            manager->SetAllowGlowing(glowing);
            const HWND wnd = Dialog(FixedDialog);
            TvxDialogWnd* d = DialogAdapterOf(wnd);
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(d->BorderForm != nullptr, borders);
            if (borders) {
                EXPECT_EQ(d->CaptionHeight(), manager->SkinData.TitleHeight);
                EXPECT_EQ(d->TitleBottom(), d->Margins().Top + manager->SkinData.TitleHeight);
            }
            d->SetHotButton(HTCLOSE, true);
            EXPECT_EQ(TitleAnimationWindowCount(), glowing ? 1 : 0) << borders << glowing;
            if (!glowing) {
                // In the dialog's own frame, or on the screen from the border window, which
                // shows the title with it.
                const TRect r = d->ButtonByCode(HTCLOSE)->Rect;
                const POINT o = d->ImageOrigin(), at{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
                EXPECT_EQ(borders ? testrig::ScreenPixel(o.x + at.x, o.y + at.y) : WindowPixel(wnd, at.x, at.y),
                          Piece("GLOBALINFO", "SICONCLOSE", 1, 4))
                    << borders;
            }
            d->SetHotButton(0, true);
            DestroyWindow(wnd);
            DestroySomeWindow();
            EXPECT_EQ(TitleAnimationWindowCount(), 0);
        }
    }
}

namespace {

// A dialog procedure that keeps the dialog's own region (16802 to message 48205 with wParam 16802).
INT_PTR CALLBACK KeepsItsOwnRegion(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != 48205 || wp != 16802) return TDialogTemplate::Proc(w, msg, wp, lp);
    SetWindowLongPtrA(w, DWLP_MSGRESULT, 16802);
    return TRUE;
}

// A dialog procedure that notes the extended style the dialog has when it gets WM_SHOWWINDOW.
LONG_PTR exStyleAtShow = -1;
INT_PTR CALLBACK NoteExStyleAtShow(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_SHOWWINDOW) exStyleAtShow = GetWindowLongPtrA(w, GWL_EXSTYLE);
    return TDialogTemplate::Proc(w, msg, wp, lp);
}

} // namespace

// A dialog keeps its own region where it asks for that (16802 to message 48205 with wParam
// 16802) and as a popup without a caption; any other gets the skin's.
TEST_F(DialogHook, TheSkinsRegionUnlessTheDialogKeepsItsOwn)
{
    struct {
        DWORD style;
        bool refuses;
        bool region;
    } const rows[] = {
        {FixedDialog, false, true}, {FixedDialog, true, false}, {WS_POPUP | WS_BORDER | WS_VISIBLE, false, false}};
    for (const auto& row : rows) {
        TDialogTemplate t(row.style & ~static_cast<DWORD>(WS_VISIBLE), L"Kasse");
        const HWND wnd = t.Open(nullptr, row.refuses ? KeepsItsOwnRegion : TDialogTemplate::Proc);
        opened.push_back(wnd);
        ASSERT_NE(DialogAdapterOf(wnd), nullptr);
        ShowWindow(wnd, SW_SHOW);
        MessageHost::Pump(50);
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetWindowRgn(wnd, rgn) != ERROR, row.region) << row.style << row.refuses;
        DeleteObject(rgn);
        if (row.region) {
            EXPECT_TRUE(testrig::WindowRegionIs(
                wnd, testrig::RectMinus(RECT{0, 0, WindowSize(wnd).cx, WindowSize(wnd).cy}, Staircases(wnd))));
        }
        DestroyWindow(wnd);
        DestroySomeWindow();
    }
}

// With desktop composition the dialog is layered while the system shows it.
TEST_F(DialogHook, WithCompositionTheDialogIsLayeredWhileItIsShown)
{
    LONG_PTR& seen = exStyleAtShow;
    seen = -1;
    // The dialog's own procedure notes the extended style it has while the system shows it.
    TDialogTemplate t(FixedDialog & ~static_cast<DWORD>(WS_VISIBLE), L"Kasse");
    const HWND wnd = t.Open(nullptr, NoteExStyleAtShow);
    opened.push_back(wnd);
    ASSERT_NE(DialogAdapterOf(wnd), nullptr);
    const auto saved = DwmIsCompositionEnabledProc();
    DwmIsCompositionEnabledProc() = ComposedDesktop;
    ShowWindow(wnd, SW_SHOW);
    DwmIsCompositionEnabledProc() = saved;
    ASSERT_NE(seen, -1);
    EXPECT_NE(seen & WS_EX_LAYERED, 0) << "layered for the system's show";
    EXPECT_EQ(GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0) << "and back after it";
    seen = -1;
    ShowWindow(wnd, SW_HIDE);
    ASSERT_NE(seen, -1);
    EXPECT_EQ(seen & WS_EX_LAYERED, 0) << "without composition it stays as it is";
}

TEST_F(DialogHook, WithExtendedBordersTheTitleButtonsFadeAboveTheDialog)
{
    const testrig::TGlowingPlatform platform;
    manager->SetSkinName("ProbeShadow");
    manager->SetExtendedBorders(true);
    manager->SetAllowGlowing(true); // the fades follow the manager's permission
    const HWND wnd = Dialog(FixedDialog);
    TvxDialogWnd* d = DialogAdapterOf(wnd);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->BorderForm, nullptr);
    TvxDialogButton* close = d->ButtonByCode(HTCLOSE);
    ASSERT_NE(close, nullptr);
    SetCursorPos(0, 0);
    TLayeredRecorder rec;
    d->SetHotButton(HTCLOSE, true);
    ASSERT_EQ(TitleAnimationWindowCount(), 1);
    ASSERT_NE(close->Animation, nullptr);
    TForm* window = close->Animation->Window();
    ASSERT_NE(window, nullptr);
    const HWND shown = window->Handle();
    EXPECT_EQ(window->Tag(), -98);
    EXPECT_EQ(GetWindow(shown, GW_OWNER), wnd);
    EXPECT_EQ(GetWindowLongPtrA(shown, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT),
              WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT);
    // The mouse is not on the button: faded in by 255 div 10 a tick, out again, and gone.
    ASSERT_TRUE(testrig::PumpUntil([] { return TitleAnimationWindowCount() == 0; }));
    std::vector<int> alphas;
    for (const TLayeredCall& c : rec.Calls())
        if (c.Wnd == shown) alphas.push_back(c.Alpha);
    EXPECT_EQ(alphas, TitleFadeAlphas());
    const TRect& r = close->Rect;
    EXPECT_EQ(rec.Calls().back().Size.cx, r.Right - r.Left);

    // Hot again and closed while it shows: no animation window is left.
    d->SetHotButton(HTCLOSE, true);
    EXPECT_EQ(TitleAnimationWindowCount(), 1);
    DestroyWindow(wnd);
    EXPECT_EQ(TitleAnimationWindowCount(), 0);
    DestroySomeWindow();
}
