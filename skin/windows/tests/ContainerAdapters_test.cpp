// The container adapters with the probe skin: panels by their bevels, tab controls by their tab
// position and selection, the tab scroller's spin adapter, pages of a page control, up-down
// buttons, status bars, the common-control tool bar and the harness tool bar of the class
// library. Windows are printed (WM_PRINT) into a bitmap of their size; the probe skin's border
// images leave their middle unpainted, so a middle pixel shows the section's colour for the
// state (COLOR in state 0, HOTCOLOR else) and an edge pixel the border piece of the state.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "gui/ExtCtrls.h"
#include "gui/ImgList.h"
#include "gui/Published.h"
#include "gui/StatusBar.h"
#include "skin/engine/sPropUtils.h"
#include "skin/engine/tests/SkinFolders.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/tests/ContainerHarness.h"
#include "skin/windows/tests/ProbeRig.h"
#include "skin/windows/vxPanelWnd.h"
#include "skin/windows/vxSpinWnd.h"
#include "skin/windows/vxStatusBarWnd.h"
#include "skin/windows/vxTabWnd.h"
#include "skin/windows/vxToolBarWnd.h"
#include "tests/support/MessageHost.h"
#include "tests/support/WindowProbes.h"

namespace {

using skintest::ProbeColors;
using skintest::ProbeImage;
using skintest::ProbePiece;

// Pieces of a probe border frame: top, left, right, bottom edges.
enum { TopEdge = 1, LeftEdge = 3, RightEdge = 5, BottomEdge = 7 };

// Reads a piece of a section's border image in the Probe skin for one state; the enum above names
// the edge pieces.
TColor Piece(const char* section, int state, int piece)
{
    return ProbePiece(ProbeImage("Probe", section, "BORDERSMASK"), state, piece);
}
// Piece 4 of a section's glyph image for a state, the pixel the spin tests read in each half's
// middle.
TColor Glyph(const char* section, int state) { return ProbePiece(ProbeImage("Probe", section, "GLYPHMASK"), state, 4); }

// A class-library tab control of the harness: a "SysTabControl32" window whose published
// "Images" list is its own, apart from the window's image list.
class TProbeTabs : public TWinControl {
    GUI_CLASS(TProbeTabs, TWinControl)
    explicit TProbeTabs(TComponent* owner) : TWinControl(owner)
    {
        // The static local runs the registration once per process, so later TProbeTabs
        // constructions do not register "Images" again.
        static const bool registered = [] {
            RegisterPublishedProperty(
                "TProbeTabs", "Images",
                {TPublishedValue::Object,
                 [](TObject& o) { return TPublishedValue::OfObject(static_cast<TProbeTabs&>(o).Images); },
                 nullptr,
                 {}});
            return true;
        }();
        (void)registered;
    }
    // While null, the tab pictures come from the window's own image list; the picture test sets it
    // to switch lists.
    TCustomImageList* Images = nullptr;

protected:
    void CreateParams(TCreateParams& params) override
    {
        TWinControl::CreateParams(params);
        // The class name makes the class-library control's window a real tab control, so the tab
        // adapter's messages work on it.
        params.className = WC_TABCONTROLA;
    }
};

// The ink of a colour in a rectangle: its first and last column, -1 for none.
std::pair<int, int> InkColumns(TBitmap& b, const RECT& r, COLORREF ink)
{
    // Columns are scanned from left to right and each one stops at its first hit, so first is the
    // leftmost inked column and last the rightmost. For example, ink in columns 5 and 9 returns
    // {5, 9}; no ink returns {-1, -1}.
    int first = -1, last = -1;
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (b.Canvas().Pixel(x, y) == ink) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

class ContainerAdapters : public TAdapterProbeTest {
protected:
    // The common-control classes must be registered before any tab, bar or up-down window is
    // created, and the harness properties before its tool bar is read.
    static void SetUpTestSuite()
    {
        TAdapterProbeTest::SetUpTestSuite();
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&icc);
        harness::RegisterHarnessProperties();
    }
    // Each test gets a fresh probe skin and a 400 x 300 form as parent.
    void SetUp() override
    {
        LoadProbeSkin("Probe");
        form = NewForm(100, 100, 400, 300);
    }
    HWND Child(const char* cls, DWORD style, int x, int y, int w, int h)
    {
        // WS_CLIPCHILDREN keeps a parent's paint off children such as the tab scroller and pages.
        const HWND wnd = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | style, x, y, w, h,
                                         form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return wnd;
    }
    HWND TabControl(DWORD style, int tabs, int w = 200, int h = 150)
    {
        const HWND tab = Child(WC_TABCONTROLA, style, 10, 10, w, h);
        for (int i = 0; i < tabs; ++i) {
            // The text must be writable because TCITEMA takes a non-const pointer; the string
            // lives through the send.
            std::string text = "T" + std::to_string(i);
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        return tab;
    }
    static SIZE SizeOf(HWND wnd) { return WindowSize(wnd); }
    static std::unique_ptr<TBitmap> Print(HWND wnd) { return PrintedWindow(wnd); }
    // Sizes are not compared; both bitmaps are expected to be the same size.
    static bool SamePixels(TBitmap& a, TBitmap& b)
    {
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.Canvas().Pixel(x, y) != b.Canvas().Pixel(x, y)) return false;
        return true;
    }
    // The cursor over a point of the window, and the window told of it.
    static void Hover(HWND wnd, POINT client)
    {
        POINT screen = client;
        ClientToScreen(wnd, &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageA(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    }
    // A plain page window (the default window procedure, no background brush).
    HWND Page(HWND parent)
    {
        // Without a background brush, the default procedure's erase paints nothing, so any colour
        // seen on a page comes from an adapter.
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ProbePage";
        RegisterClassA(&wc); // a second registration fails harmlessly
        return CreateWindowExA(0, "ProbePage", "", WS_CHILD | WS_VISIBLE, 20, 40, 100, 60, parent, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    TForm* form = nullptr;
};

TEST_F(ContainerAdapters, APanelTakesTheSectionOfItsBevelsAndPaintsItInside)
{
    struct Row {
        TBevelCut outer, inner;
        TBorderStyle border;
        const char* section;
    };
    // Bevels choose the section: a lowered and a raised bevel together give GROUPBOX, one lowered
    // bevel or a single border gives PANEL_LOW, a single raised bevel gives PANEL, and no bevel
    // and no border gives CHECKBOX.
    const Row rows[] = {{bvLowered, bvRaised, bsNone, "GROUPBOX"}, {bvLowered, bvNone, bsSingle, "PANEL_LOW"},
                        {bvRaised, bvLowered, bsNone, "GROUPBOX"}, {bvRaised, bvNone, bsNone, "PANEL"},
                        {bvNone, bvRaised, bsSingle, "PANEL_LOW"}, {bvNone, bvNone, bsNone, "CHECKBOX"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.section);
        auto* panel = new TPanel(form);
        panel->SetBevelOuter(row.outer);
        panel->SetBevelInner(row.inner);
        panel->SetBorderStyle(row.border);
        panel->SetBounds(10, 10, 120, 60);
        panel->SetParent(form);
        // The adapter gets the panel's link and no manager; the section it picks is read back from
        // the link.
        TsCommonData link(panel, true);
        auto* a = CreateAdapter<TvxPanelWnd>(panel->Handle(), &link, nullptr, "", false);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(link.SkinSection(), row.section);
        EXPECT_EQ(SendSkinCommand(panel->Handle(), cmdIsSkinned, 0), 1);
        auto p = Print(panel->Handle());
        // The probe border leaves the middle unpainted, so (60, 30) shows the section's colour and
        // the edges show its state-0 pieces.
        EXPECT_EQ(p->Canvas().Pixel(60, 30), ProbeColors("Probe", row.section).Color);
        EXPECT_EQ(p->Canvas().Pixel(60, 0), Piece(row.section, 0, TopEdge));
        EXPECT_EQ(p->Canvas().Pixel(0, 30), Piece(row.section, 0, LeftEdge));
        delete a;
        // Deleting the adapter detaches it from the window.
        EXPECT_EQ(GetAdapterOfWindow(panel->Handle()), nullptr);
        delete panel;
    }
    // A panel that takes no controls is left to the base adapter and keeps its own look.
    auto* closed = new TPanel(form);
    // Without csAcceptsControls the panel keeps its own look, so its erase still fills with its
    // own red colour.
    closed->SetControlStyle(closed->ControlStyle() & ~csAcceptsControls);
    closed->SetColor(clRed);
    closed->SetBevelOuter(bvNone);
    closed->SetBounds(10, 10, 120, 60);
    closed->SetParent(form);
    {
        TsCommonData link(closed, true);
        auto* a = CreateAdapter<TvxPanelWnd>(closed->Handle(), &link, nullptr, "", false);
        TBitmap erased(120, 60);
        SendMessageA(closed->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(erased.Canvas().Handle()), 0);
        EXPECT_EQ(erased.Canvas().Pixel(60, 30), ColorToRGB(clRed));
        delete a;
    }
    // A section given by the caller stays.
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    TsCommonData link(panel, true);
    // An explicit section is kept even where the bevels would choose another.
    auto* a = CreateAdapter<TvxPanelWnd>(panel->Handle(), &link, nullptr, "PANEL_LOW", false);
    EXPECT_EQ(link.SkinSection(), "PANEL_LOW");
    delete a;
}

TEST_F(ContainerAdapters, ADialogPanelOfATPanelTakesCheckBoxAndTheGlobalColour)
{
    auto* panel = new TPanel(form);
    panel->SetBounds(10, 10, 120, 60);
    panel->SetParent(form);
    panel->SetColor(clBtnFace);
    // GROUPBOX is asked for, but a class-library panel takes CHECKBOX.
    auto* a = CreateAdapter<TvxDlgPanelWnd>(panel->Handle(), nullptr, manager, "GROUPBOX", false);
    EXPECT_EQ(a->Ctrl, panel);
    EXPECT_EQ(a->SkinData->SkinSection(), "CHECKBOX");
    // A paint with no DC is enough for the adapter to set the panel's colour to the skin's
    // GLOBALINFO colour.
    SendMessageA(panel->Handle(), WM_PAINT, 0, 0);
    EXPECT_EQ(panel->Color(), ProbeColors("Probe", "GLOBALINFO").Color);
    delete a;
    // A window of no class-library control: GROUPBOX. A sub-dialog shows its parent's look.
    const HWND raw = Child("STATIC", 0, 150, 10, 100, 60);
    // A window with no class-library control behind it takes GROUPBOX when no section is given.
    a = CreateAdapter<TvxDlgPanelWnd>(raw, nullptr, manager, "", false);
    EXPECT_EQ(a->Ctrl, nullptr);
    EXPECT_EQ(a->SkinData->SkinSection(), "GROUPBOX");
    delete a;
    const HWND sub = Page(form->Handle());
    auto* t = CreateAdapter<TvxTransPanelWnd>(sub, nullptr, manager, "CHECKBOX", false);
    RedrawWindow(sub, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    {
        const TWindowDC dc(sub, true);
        // The page class has no brush of its own, so CHECKBOX's colour here comes from the
        // transparent panel adapter.
        EXPECT_EQ(GetPixel(dc.get(), 50, 30), static_cast<COLORREF>(ProbeColors("Probe", "CHECKBOX").Color));
    }
    delete t;
}

TEST_F(ContainerAdapters, ATabControlDrawsItsBodyAndTabsWithTheSectionsOfItsTabPosition)
{
    struct Row {
        DWORD style;
        const char *body, *tabs;
        int edge; // the tab's outer edge piece
    };
    // Vertical tab controls need TCS_MULTILINE; each row pairs the body section with the tab
    // section of that position and the tab edge that faces outwards.
    const Row rows[] = {{0, "PAGECONTROL", "TABTOP", TopEdge},
                        {TCS_BOTTOM, "PAGECONTROLBOTTOM", "TABBOTTOM", BottomEdge},
                        {TCS_VERTICAL | TCS_MULTILINE, "PAGECONTROLLEFT", "TABLEFT", LeftEdge},
                        {TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE, "PAGECONTROLRIGHT", "TABRIGHT", RightEdge}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        const HWND tab = TabControl(row.style, 3);
        auto* a = CreateAdapter<TvxTabControlWnd>(tab, nullptr, manager, "", false);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->SkinData->SkinSection(), "PAGECONTROL");
        auto p = Print(tab);
        // The section name stays PAGECONTROL while the skin index is switched on paint to the body
        // section of the tab position.
        EXPECT_EQ(a->SkinData->SkinIndex, manager->GetSkinIndex(row.body));
        const RECT d = a->DisplayRect();
        EXPECT_EQ(p->Canvas().Pixel((d.left + d.right) / 2, (d.top + d.bottom) / 2),
                  ProbeColors("Probe", row.body).Color);
        // The unselected tab 1 in state 0, the selected tab 0 in state 2, each on its outer edge.
        for (const int index : {1, 0}) {
            const int state = index == 0 ? 2 : 0;
            const RECT r = a->TabRect(index, index == 0);
            const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
            // The rectangle's right and bottom are exclusive, so the bottom and right edges are
            // read one pixel inside.
            const POINT at = row.edge == TopEdge      ? POINT{mx, r.top}
                             : row.edge == BottomEdge ? POINT{mx, r.bottom - 1}
                             : row.edge == LeftEdge   ? POINT{r.left, my}
                                                      : POINT{r.right - 1, my};
            EXPECT_EQ(p->Canvas().Pixel(at.x, at.y), Piece(row.tabs, state, row.edge)) << "tab " << index;
        }
        delete a;
        DestroyWindow(tab);
    }
}

TEST_F(ContainerAdapters, OnlyTheSelectedTabIsDrawnInState2AndHoveringChangesNothing)
{
    const HWND tab = TabControl(0, 3);
    // The selection is set before the adapter is attached, so the first paint already has tab 1
    // selected.
    SendMessageA(tab, TCM_SETCURSEL, 1, 0);
    auto* a = CreateAdapter<TvxTabControlWnd>(tab, nullptr, manager, "", false);
    // Tab rectangles: an unselected top tab covers its raw rectangle less 1 pixel on the right
    // and 4 more at the bottom; the selected one 2 more on the left, right and top, 2 at the bottom.
    RECT raw0{}, raw1{};
    SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&raw0));
    SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&raw1));
    const RECT r0 = a->TabRect(0, false), r1 = a->TabRect(1, true);
    EXPECT_TRUE(EqualRect(&r0, &raw0) == FALSE);
    EXPECT_EQ(r0.right, raw0.right - 1);
    EXPECT_EQ(r0.bottom, raw0.bottom + 4);
    EXPECT_EQ(r1.left, raw1.left - 2);
    EXPECT_EQ(r1.top, raw1.top - 2);
    EXPECT_EQ(r1.right, raw1.right + 2);
    EXPECT_EQ(r1.bottom, raw1.bottom + 2);
    auto before = Print(tab);
    const skintest::TProbeColors tabColors = ProbeColors("Probe", "TABTOP");
    // The selected tab's middle shows the section's HOTCOLOR, as every state other than 0 does,
    // and unselected tabs show COLOR.
    EXPECT_EQ(before->Canvas().Pixel(r1.left + 5, r1.top + 5), tabColors.HotColor);
    EXPECT_EQ(before->Canvas().Pixel(r0.left + 5, r0.top + 5), tabColors.Color);
    const RECT r2 = a->TabRect(2, false);
    EXPECT_EQ(before->Canvas().Pixel(r2.left + 5, r2.top + 5), tabColors.Color);
    // Hovering tab 2 must change no pixel, since tabs show no hot state.
    Hover(tab, POINT{(r2.left + r2.right) / 2, (r2.top + r2.bottom) / 2});
    auto after = Print(tab);
    EXPECT_TRUE(SamePixels(*before, *after));
    // On the screen too, after the window's own erase.
    RedrawWindow(tab, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    {
        const TWindowDC dc(tab);
        EXPECT_EQ(GetPixel(dc.get(), r1.left + 5, r1.top + 5), static_cast<COLORREF>(tabColors.HotColor));
        EXPECT_EQ(GetPixel(dc.get(), r0.left + 5, r0.top + 5), static_cast<COLORREF>(tabColors.Color));
    }
    delete a;
}

TEST_F(ContainerAdapters, WithoutTabsTheBodyIsCheckBoxAndWithoutASelectionNoTabHasABackground)
{
    const HWND empty = TabControl(0, 0);
    auto* a = CreateAdapter<TvxTabControlWnd>(empty, nullptr, manager, "", false);
    auto p = Print(empty);
    // With no tabs the body takes CHECKBOX instead of a tab-position section.
    EXPECT_EQ(a->SkinData->SkinIndex, manager->GetSkinIndex("CHECKBOX"));
    EXPECT_EQ(p->Canvas().Pixel(100, 75), ProbeColors("Probe", "CHECKBOX").Color);
    EXPECT_EQ(p->Canvas().Pixel(100, 0), Piece("CHECKBOX", 0, TopEdge));
    delete a;

    const HWND tab = TabControl(0, 3);
    SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0);
    a = CreateAdapter<TvxTabControlWnd>(tab, nullptr, manager, "", false);
    RECT raw{};
    SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&raw));
    // With no selection an unselected tab's rectangle is empty and no background is drawn, so the
    // raw rectangle's top shows GLOBALINFO's colour.
    const RECT none = a->TabRect(1, false);
    EXPECT_TRUE(IsRectEmpty(&none));
    p = Print(tab);
    EXPECT_EQ(p->Canvas().Pixel((raw.left + raw.right) / 2, raw.top), ProbeColors("Probe", "GLOBALINFO").Color);
    delete a;

    // A skin whose TABTOP has no border image: no tab backgrounds, the texts are still written.
    delete manager;
    // LoadProbeSkin installs a new manager for the Colors skin, after the old one is deleted.
    LoadProbeSkin("Colors");
    SendMessageA(tab, TCM_SETCURSEL, 0, 0);
    a = CreateAdapter<TvxTabControlWnd>(tab, nullptr, manager, "", false);
    p = Print(tab);
    const RECT r1 = a->TabRect(1, false);
    EXPECT_EQ(p->Canvas().Pixel((r1.left + r1.right) / 2, r1.top), static_cast<COLORREF>(13160660)); // GLOBALINFO
    int ink = 0;
    // Rows are counted from the tab's top down to the raw tab 1 rectangle's bottom, measured
    // before the skin changed, looking for black text pixels.
    for (int y = r1.top; y < raw.bottom; ++y)
        for (int x = r1.left; x < r1.right; ++x)
            ink += p->Canvas().Pixel(x, y) == 0 ? 1 : 0; // the text in TABTOP's font colour, black
    EXPECT_GT(ink, 5);
    delete a;
}

TEST_F(ContainerAdapters, MoreTabsThanFitGiveTheScrollerASpinAdapterWithUpDownButtons)
{
    const HWND few = TabControl(0, 2);
    auto* a = CreateAdapter<TvxTabControlWnd>(few, nullptr, manager, "", false);
    Print(few);
    // Two tabs fit, so no scroller exists and no spin adapter is made.
    EXPECT_EQ(a->SpinWnd, nullptr);
    delete a;

    const HWND tab = TabControl(0, 12, 120, 80);
    // Twelve tabs in 120 pixels make the tab control create its up-down scroller as a child.
    const HWND scroller = FindWindowExA(tab, nullptr, UPDOWN_CLASSA, nullptr);
    ASSERT_NE(scroller, nullptr);
    a = CreateAdapter<TvxTabControlWnd>(tab, nullptr, manager, "", false);
    ASSERT_NE(a->SpinWnd, nullptr);
    EXPECT_EQ(GetAdapterOfWindow(scroller), a->SpinWnd.get());
    EXPECT_EQ(a->SpinWnd->SkinData->SkinSection(), "UPDOWNBTN");
    // Each paint attaches a new one; the last one serves.
    Print(tab);
    EXPECT_EQ(GetAdapterOfWindow(scroller), a->SpinWnd.get());
    delete a;
    // Deleting the tab adapter also detaches its spin adapter.
    EXPECT_EQ(GetAdapterOfWindow(scroller), nullptr);
}

TEST_F(ContainerAdapters, APageControlGivesItsChildWindowsPagesThatShowItsBackground)
{
    for (int round = 0; round < 3; ++round) {
        const HWND tab = TabControl(0, 2);
        const HWND pages[2] = {Page(tab), Page(tab)};
        auto* a = CreateAdapter<TvxPageControlWnd>(tab, nullptr, manager, "", false);
        // The pages of the rounds before went with their windows and were freed.
        EXPECT_EQ(PageAdapterList().size(), 2u);
        for (const HWND page : pages) {
            auto* adapter = dynamic_cast<TvxPageWnd*>(GetAdapterOfWindow(page));
            ASSERT_NE(adapter, nullptr);
            EXPECT_EQ(adapter->SkinData->SkinSection(), "CHECKBOX");
            // A page answers command 27 with 0, while the page control answers it with its
            // manager's address.
            EXPECT_EQ(SendSkinCommand(page, 27, 0), 0);
            TsBackgroundInfo info;
            SendSkinCommand(page, cmdGetBGInfo, reinterpret_cast<LPARAM>(&info));
            EXPECT_EQ(info.BgType, btFill);
            // Each page reports a fill background in the PAGECONTROL colour, which the page's
            // print then shows.
            EXPECT_EQ(info.Color, ProbeColors("Probe", "PAGECONTROL").Color);
        }
        EXPECT_EQ(SendSkinCommand(tab, 27, 0), reinterpret_cast<LRESULT>(manager));
        Print(tab);
        auto p = Print(pages[0]);
        EXPECT_EQ(p->Canvas().Pixel(50, 30), ProbeColors("Probe", "PAGECONTROL").Color);
        delete a;
        DestroyWindow(tab);
    }
    // FreePageAdapters empties the list of page adapters.
    FreePageAdapters();
    EXPECT_TRUE(PageAdapterList().empty());
}

TEST_F(ContainerAdapters, AHorizontalUpDownShowsTheHalfUnderTheMouseHotAndPressed)
{
    const HWND updown = Child(UPDOWN_CLASSA, UDS_HORZ, 50, 50, 40, 20);
    auto* a = CreateAdapter<TvxSpinWnd>(updown, nullptr, manager, "UPDOWNBTN", false);
    ASSERT_FALSE(a->IsVertical());
    // The bitmap's DC is passed in WM_PAINT's wParam, and the adapter paints into that DC.
    auto paint = [&] {
        auto bmp = std::make_unique<TBitmap>(40, 20);
        SendMessageA(updown, WM_PAINT, reinterpret_cast<WPARAM>(bmp->Canvas().Handle()), 0);
        return bmp;
    };
    // Each half is read at its top edge for the button piece and at its middle for the arrow
    // glyph, the left half at x 10 and the right half at x 30.
    auto expectHalves = [&](int left, int right, const char* when) {
        auto p = paint();
        EXPECT_EQ(p->Canvas().Pixel(10, 0), Piece("UPDOWNBTN", left, TopEdge)) << when;
        EXPECT_EQ(p->Canvas().Pixel(30, 0), Piece("UPDOWNBTN", right, TopEdge)) << when;
        EXPECT_EQ(p->Canvas().Pixel(10, 10), Glyph("SCROLLBTNLEFT", left)) << when;
        EXPECT_EQ(p->Canvas().Pixel(30, 10), Glyph("SCROLLBTNRIGHT", right)) << when;
    };
    // The cursor is parked away so that no half starts hot.
    SetCursorPos(0, 0);
    expectHalves(0, 0, "mouse outside");
    Hover(updown, POINT{30, 10});
    EXPECT_EQ(manager->ActiveControl(), updown);
    expectHalves(0, 1, "mouse over the right half");
    // Pressing makes only the half under the mouse show state 2; releasing brings it back to hot.
    SendMessageA(updown, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
    expectHalves(0, 2, "pressed");
    SendMessageA(updown, WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
    expectHalves(0, 1, "released");
    SetCursorPos(0, 0);
    // A move far outside clears the active control.
    SendMessageA(updown, WM_MOUSEMOVE, 0, MAKELPARAM(-200, -200));
    EXPECT_EQ(manager->ActiveControl(), nullptr);
    delete a;
}

TEST_F(ContainerAdapters, AStatusBarShowsADividerAtTheRightEdgeOfEveryPartButTheLast)
{
    for (const char* skin : {"Probe", "Colors"}) {
        SCOPED_TRACE(skin);
        if (std::string(skin) == "Colors") {
            delete manager;
            LoadProbeSkin(skin);
        }
        const HWND bar = Child(STATUSCLASSNAMEA, CCS_NOPARENTALIGN | CCS_NORESIZE, 0, 200, 390, 24);
        // The -1 edge makes the last part reach the bar's right edge.
        const int parts[3] = {100, 200, -1};
        SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
        auto* a = CreateAdapter<TvxStatusBarWnd>(bar, nullptr, manager, "", false);
        EXPECT_EQ(a->SkinData->SkinSection(), "STATUSBAR");
        auto p = Print(bar);
        const int h = SizeOf(bar).cy;
        const bool probe = std::string(skin) == "Probe";
        // In the Colors skin the bar shows the literal colour, also used as GLOBALINFO's colour in
        // the tab test.
        const TColor barColor = probe ? ProbeColors("Probe", "STATUSBAR").Color : 13160660;
        for (int i = 0; i < 3; ++i) {
            RECT r{};
            SendMessageA(bar, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
            const int right = r.right - 1, dividerLeft = right - 19; // the divider frame is 20 wide
            // Only the probe skin has a divider image, and only parts before the last get one.
            const bool divider = probe && i < 2;
            EXPECT_EQ(p->Canvas().Pixel(right - 10, h / 2), divider ? ProbeColors("Probe", "DIVIDER").Color : barColor)
                << "part " << i;
            if (divider) {
                EXPECT_EQ(p->Canvas().Pixel(dividerLeft, h / 2), Piece("DIVIDER", 0, LeftEdge));
            }
        }
        delete a;
        DestroyWindow(bar);
    }
}

// The probe skin with a panel image for STATUSBAR (DIVIDER's border image): every part of a bar,
// the last one too, shows it as its frame, on the screen.
TEST_F(ContainerAdapters, WithAPanelImageEveryPartOfAStatusBarShowsItsFrameTheLastOneToo)
{
    TSkinFolders dir;
    dir.Folder("Panels");
    const std::string probe = skintest::SkinPath("Probe");
    // The copied options get a STATUSPANELMASK entry, pointing at DIVIDER's border image, inserted
    // right after the [STATUSBAR] header; the master bitmap is copied next to it.
    std::string options = skintest::FileBytes(probe + "/Options.dat")->DataString();
    const std::string section = "[STATUSBAR]\n";
    ASSERT_NE(options.find(section), std::string::npos);
    options.insert(options.find(section) + section.size(),
                   "STATUSPANELMASK=" + testskins::ProbeValue(ProbeImage("Probe", "DIVIDER", "BORDERSMASK")) + "\n");
    dir.File("Panels\\Options.dat", options);
    ASSERT_TRUE(CopyFileA((probe + "/Master.bmp").c_str(), (dir.Path() + "\\Panels\\Master.bmp").c_str(), FALSE));
    delete manager;
    // A fresh manager loads the altered folder, so the bar below is drawn with the panel image.
    manager = NewDefaultManager();
    ASSERT_TRUE(manager->LoadSkinFromFolder(dir.Path() + "\\Panels"));

    const HWND bar = Child(STATUSCLASSNAMEA, CCS_NOPARENTALIGN | CCS_NORESIZE, 0, 200, 390, 24);
    const int parts[3] = {100, 200, -1};
    SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    auto* a = CreateAdapter<TvxStatusBarWnd>(bar, nullptr, manager, "", false);
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const int h = SizeOf(bar).cy;
    for (int i = 0; i < 3; ++i) {
        RECT r{};
        SendMessageA(bar, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        // The frame lies one pixel inside each part's rectangle.
        InflateRect(&r, -1, -1); // the frame's rectangle
        EXPECT_EQ(testrig::WindowPixel(bar, r.left, h / 2), Piece("DIVIDER", 0, LeftEdge)) << "part " << i;
        EXPECT_EQ(testrig::WindowPixel(bar, r.right - 1, h / 2), Piece("DIVIDER", 0, RightEdge)) << "part " << i;
        EXPECT_EQ(testrig::WindowPixel(bar, (r.left + r.right) / 2, r.top), Piece("DIVIDER", 0, TopEdge))
            << "part " << i;
    }
    delete a;
    DestroyWindow(bar);
}

// A linked class-library status bar: each panel starts where the one before it ends, the last
// takes the rest, and each panel's text, as wide as it is, is written in its own part where its
// alignment puts it.
TEST_F(ContainerAdapters, ALinkedStatusBarWritesEachPanelsTextInItsOwnPartWhereItsAlignmentPutsIt)
{
    auto* bar = new TStatusBar(form);
    bar->SetBounds(0, 200, 390, 24);
    bar->SetParent(form);
    const char* const texts[3] = {"Bereit", "Kasse 1", "12:00"};
    // Widths 120, 100 and 80 give part edges 120 and 220, with the last part taking the rest as
    // -1.
    bar->AddPanel(texts[0], 120);
    bar->AddPanel(texts[1], 100);
    bar->AddPanel(texts[2], 80, taRightJustify);
    TsCommonData link(bar, true);
    auto* a = CreateAdapter<TvxStatusBarWnd>(bar->Handle(), &link, nullptr, "", false);
    ASSERT_EQ(a->StatusBar, bar);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a->PanelText(i), texts[i]);
    // An index past the last panel gives an empty text.
    EXPECT_EQ(a->PanelText(3), "");
    int edges[4] = {};
    ASSERT_EQ(SendMessageA(bar->Handle(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 3);
    EXPECT_EQ(edges[0], 120);
    EXPECT_EQ(edges[1], 220);
    EXPECT_EQ(edges[2], -1);

    auto p = Print(bar->Handle());
    const COLORREF ink = ProbeColors("Probe", "STATUSBAR").FontColor;
    const HDC measure = CreateCompatibleDC(nullptr);
    // The bar's own font is selected so that extents match the written text.
    const HGDIOBJ old = SelectObject(measure, bar->Font().Handle());
    // The text rectangle: the part (as the window places it between those edges) less 2 pixels,
    // 2 more on the left and 4 more on the right.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        RECT r{};
        SendMessageA(bar->Handle(), SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        SIZE extent{};
        GetTextExtentPoint32A(measure, texts[i], static_cast<int>(std::strlen(texts[i])), &extent);
        const auto [left, right] = InkColumns(*p, r, ink);
        ASSERT_GE(left, 0);
        // The ink is at most the text's extent wide and at most 4 pixels narrower, so the text is
        // written whole.
        EXPECT_LE(right - left + 1, extent.cx);
        EXPECT_GE(right - left + 1, extent.cx - 4);
        // Left-aligned text starts 4 to 6 pixels into its part; the right-justified last part ends
        // at 390 with its ink 7 to 10 pixels before the edge.
        if (i < 2) {
            EXPECT_GE(left, r.left + 4);
            EXPECT_LE(left, r.left + 6);
        } else {
            EXPECT_EQ(r.right, 390);
            EXPECT_LE(right, r.right - 7);
            EXPECT_GE(right, r.right - 10);
        }
    }
    // The old font goes back before the DC is deleted, so the bar's font is not left selected in a
    // deleted DC.
    SelectObject(measure, old);
    DeleteDC(measure);
    // Simple mode: the window's text.
    bar->SetSimplePanel(true);
    bar->SetSimpleText("Bitte warten");
    // In simple mode, index -1 reads the bar's simple text.
    EXPECT_EQ(a->PanelText(-1), "Bitte warten");
    delete a;

    // Without the link no text, whatever the window holds.
    const HWND raw = Child(STATUSCLASSNAMEA, CCS_NOPARENTALIGN | CCS_NORESIZE, 0, 230, 390, 24);
    SendMessageA(raw, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Bereit"));
    auto* b = CreateAdapter<TvxStatusBarWnd>(raw, nullptr, manager, "", false);
    // Without the link the adapter reads no text, even though the window holds "Bereit", and
    // nothing is written.
    EXPECT_EQ(b->PanelText(0), "");
    EXPECT_EQ(InkColumns(*Print(raw), RECT{0, 0, 390, 24}, ink).first, -1);
    delete b;
}

// A linked status bar with a border: painting its frame (WM_NCPAINT) puts the skin's frame, as
// wide as the border, on every side from the cache and leaves the rest; without a border it paints
// nothing.
TEST_F(ContainerAdapters, ALinkedStatusBarWithABorderShowsTheSkinsFrameWhenItsFrameIsPainted)
{
    auto* bar = new TStatusBar(form);
    bar->SetBounds(0, 200, 390, 24);
    bar->SetParent(form);
    bar->AddPanel("Bereit", 120);
    TsCommonData link(bar, true);
    auto* a = CreateAdapter<TvxStatusBarWnd>(bar->Handle(), &link, nullptr, "", false);
    const HWND wnd = bar->Handle();
    const int w = 390, h = 24;
    const COLORREF mark = RGB(1, 2, 3);
    // Each side's outer pixel, and the step inwards.
    const struct {
        int x, y, dx, dy, piece;
    } sides[] = {{0, h / 2, 1, 0, LeftEdge},
                 {w - 1, h / 2, -1, 0, RightEdge},
                 {w / 2, 0, 0, 1, TopEdge},
                 {w / 2, h - 1, 0, -1, BottomEdge}};
    for (const int border : {0, 3}) {
        SCOPED_TRACE(border);
        bar->SetBorderWidth(border);
        // Pending paints are flushed first, so they cannot cover the mark fill afterwards.
        UpdateWindow(wnd);
        {
            const TWindowDC dc(wnd, true);
            const TBrushHandle brush(CreateSolidBrush(mark));
            const RECT all{0, 0, w, h};
            FillRect(dc.get(), &all, brush.get());
        }
        // A wParam of 1 asks for the whole frame to be painted.
        SendMessageA(wnd, WM_NCPAINT, 1, 0);
        for (const auto& side : sides) {
            // The innermost pixel of the frame, and the first one inside it.
            const int x = side.x + side.dx * std::max(border - 1, 0), y = side.y + side.dy * std::max(border - 1, 0);
            EXPECT_EQ(testrig::WindowPixel(wnd, x, y),
                      border > 0 ? static_cast<COLORREF>(Piece("STATUSBAR", 0, side.piece)) : mark)
                << x << "," << y;
            // The first pixel inside the frame keeps the mark, so the frame is exactly as wide as
            // the border.
            EXPECT_EQ(testrig::WindowPixel(wnd, x + side.dx, y + side.dy), mark) << x << "," << y;
        }
        EXPECT_EQ(testrig::WindowPixel(wnd, w / 2, h / 2), mark);
    }
    delete a;
}

TEST_F(ContainerAdapters, TheDisplayRectangleStartsTwoBelowTheAdjustedOneAndThePageFrameFourAboveThat)
{
    const HWND tab = TabControl(0, 3);
    auto* a = CreateAdapter<TvxTabControlWnd>(tab, nullptr, manager, "", false);
    const SIZE s = SizeOf(tab);
    RECT adjusted{0, 0, s.cx, s.cy};
    // With FALSE, TCM_ADJUSTRECT turns the window rectangle into the tab control's display area.
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&adjusted));
    const RECT d = a->DisplayRect(), f = a->PageFrameRect();
    EXPECT_EQ(d.top, adjusted.top + 2);
    EXPECT_EQ(d.left, adjusted.left);
    EXPECT_EQ(d.bottom, adjusted.bottom);
    // The page frame starts 4 above the display rectangle's top and covers the full width down to
    // the bottom.
    EXPECT_EQ(f.top, adjusted.top + 2 - 4);
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.bottom, s.cy);
    EXPECT_EQ(f.right, s.cx);
    delete a;
    // Tabs at the bottom: the frame ends a pixel below the display rectangle.
    const HWND bottom = TabControl(TCS_BOTTOM, 3);
    auto* b = CreateAdapter<TvxTabControlWnd>(bottom, nullptr, manager, "", false);
    // With tabs at the bottom, the frame starts at 0 and ends one pixel below the display
    // rectangle.
    EXPECT_EQ(b->PageFrameRect().bottom, b->DisplayRect().bottom + 1);
    EXPECT_EQ(b->PageFrameRect().top, 0);
    delete b;
}

TEST_F(ContainerAdapters, TabPicturesComeFromTheOwnerControlsImageListWhenItHasOne)
{
    constexpr COLORREF WindowPicture = RGB(250, 0, 0), OwnerPicture = RGB(0, 250, 0);
    TCustomImageList windowList(nullptr), ownerList(nullptr);
    AddSolidImage(windowList, 16, WindowPicture);
    AddSolidImage(ownerList, 16, OwnerPicture);
    auto* tabs = new TProbeTabs(form);
    tabs->SetBounds(10, 10, 200, 150);
    tabs->SetParent(form);
    SendMessageA(tabs->Handle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(windowList.Handle()));
    for (int i = 0; i < 2; ++i) {
        std::string text = "T" + std::to_string(i);
        TCITEMA item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = text.data();
        // Both tabs use image 0, so each list's picture appears twice.
        item.iImage = 0;
        SendMessageA(tabs->Handle(), TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    TsCommonData link(tabs, true);
    auto* a = CreateAdapter<TvxTabControlWnd>(tabs->Handle(), &link, nullptr, "", false);
    auto count = [&](COLORREF c) {
        auto p = Print(tabs->Handle());
        int n = 0;
        for (int y = 0; y < p->Height(); ++y)
            for (int x = 0; x < p->Width(); ++x)
                n += p->Canvas().Pixel(x, y) == c;
        return n;
    };
    // Two tabs each show a whole 16 x 16 picture, 512 pixels in all.
    EXPECT_EQ(count(WindowPicture), 2 * 16 * 16);
    // Once the owner's published list is set, it replaces the window's list for every tab.
    tabs->Images = &ownerList;
    InvalidateRect(tabs->Handle(), nullptr, TRUE);
    EXPECT_EQ(count(OwnerPicture), 2 * 16 * 16);
    EXPECT_EQ(count(WindowPicture), 0);
    delete a;
}

TEST_F(ContainerAdapters, ACommonToolBarDrawsItsButtonsFromToolButtonByState)
{
    const HWND bar =
        Child(TOOLBARCLASSNAMEA, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_FLAT, 10, 10, 300, 40);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // A bitmap size of 0 and I_IMAGENONE leave the buttons without images, so their top edges show
    // only the skin's pieces.
    SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    TBBUTTON buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        buttons[i].iBitmap = I_IMAGENONE;
        buttons[i].idCommand = 100 + i;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
    }
    SendMessageA(bar, TB_ADDBUTTONSA, 3, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(40, 30));
    auto* a = CreateAdapter<TvxToolBarWnd>(bar, nullptr, manager, "CHECKBOX", false);
    // The top edge's middle pixel is matched against TOOLBUTTON's top pieces for states 0 to 2; -1
    // means none matched.
    auto state = [&](int index) {
        RECT r{};
        SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        auto p = Print(bar);
        const COLORREF edge = p->Canvas().Pixel((r.left + r.right) / 2, r.top);
        for (int s = 0; s < 3; ++s)
            if (edge == static_cast<COLORREF>(Piece("TOOLBUTTON", s, TopEdge))) return s;
        return -1;
    };
    SetCursorPos(0, 0);
    EXPECT_EQ(state(0), 0);
    // TB_PRESSBUTTON takes the command id, so 101 is the button at index 1.
    SendMessageA(bar, TB_PRESSBUTTON, 101, TRUE);
    EXPECT_EQ(state(1), 2);
    SendMessageA(bar, TB_PRESSBUTTON, 101, FALSE);
    RECT r2{};
    SendMessageA(bar, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r2));
    POINT over{(r2.left + r2.right) / 2, (r2.top + r2.bottom) / 2};
    ClientToScreen(bar, &over);
    // Only the cursor is moved here, without a mouse message, and button 2 turns hot from the
    // cursor's position alone.
    SetCursorPos(over.x, over.y);
    EXPECT_EQ(state(2), 1);
    EXPECT_EQ(state(1), 0);
    SetCursorPos(0, 0);
    delete a;
}

TEST_F(ContainerAdapters, TheHarnessToolBarShowsToolButtonStatesUntilTheSkinIsRemoved)
{
    auto* bar = new harness::TProbeToolBar(form);
    bar->SetBounds(10, 10, 200, 40);
    bar->SetParent(form);
    for (const char* caption : {"", "", ""})
        bar->AddButton(caption);
    auto* a = CreateAdapter<TvxToolBarVCLWnd>(bar->Handle(), nullptr, manager, "", false);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->HandlersInstalled());
    // Installing the handlers sets the bar's OnCustomDraw property.
    EXPECT_TRUE(HasMethodProp(bar, "OnCustomDraw") && GetMethodProp(bar, "OnCustomDraw").has_value());
    auto edgeOf = [&](int index) {
        auto p = Print(bar->Handle());
        TControl* b = bar->Controls(index);
        return p->Canvas().Pixel(b->Left() + b->Width() / 2, b->Top());
    };
    auto middleOf = [&](int index) {
        auto p = Print(bar->Handle());
        TControl* b = bar->Controls(index);
        return p->Canvas().Pixel(b->Left() + b->Width() / 2, b->Top() + b->Height() / 2);
    };
    EXPECT_EQ(edgeOf(0), Piece("TOOLBUTTON", 0, TopEdge));
    // The coordinates take the buttons to start at x 4 and repeat every 44 pixels, so 68 lies 20
    // pixels into button 1.
    Hover(bar->Handle(), POINT{4 + 44 + 20, 19});
    EXPECT_EQ(a->HotButton, 1);
    EXPECT_EQ(edgeOf(1), Piece("TOOLBUTTON", 1, TopEdge));
    EXPECT_EQ(edgeOf(0), Piece("TOOLBUTTON", 0, TopEdge));
    SendMessageA(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4 + 88 + 20, 19));
    EXPECT_EQ(edgeOf(2), Piece("TOOLBUTTON", 2, TopEdge));
    SendMessageA(bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(4 + 88 + 20, 19));
    // A button that is held down shows state 2 without being pressed by the mouse.
    static_cast<harness::TProbeToolButton*>(bar->Controls(0))->Down = true;
    EXPECT_EQ(edgeOf(0), Piece("TOOLBUTTON", 2, TopEdge));

    // Command 2 takes the two handlers away: the plain look comes back.
    SendSkinCommand(bar->Handle(), cmdRemoveSkin, reinterpret_cast<LPARAM>(manager));
    EXPECT_FALSE(a->HandlersInstalled());
    EXPECT_FALSE(GetMethodProp(bar, "OnCustomDraw").has_value());
    EXPECT_FALSE(GetMethodProp(bar, "OnCustomDrawButton").has_value());
    // After the handlers are removed, the button and the bar show the harness's plain colours.
    EXPECT_EQ(middleOf(1), static_cast<COLORREF>(harness::PlainButtonColor));
    auto p = Print(bar->Handle());
    EXPECT_EQ(p->Canvas().Pixel(1, 1), static_cast<COLORREF>(harness::PlainBarColor));
    delete a;

    // No such adapter for a window that is not a class-library tool bar.
    const HWND raw = Child(TOOLBARCLASSNAMEA, CCS_NOPARENTALIGN | CCS_NORESIZE, 10, 60, 200, 30);
    // Only a class-library tool bar gets this adapter; a raw tool bar and a panel get nullptr, and
    // nothing is attached to the raw one.
    EXPECT_EQ(CreateAdapter<TvxToolBarVCLWnd>(raw, nullptr, manager, "", false), nullptr);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    EXPECT_EQ(CreateAdapter<TvxToolBarVCLWnd>(panel->Handle(), nullptr, manager, "", false), nullptr);
    EXPECT_EQ(GetAdapterOfWindow(raw), nullptr);
}

} // namespace
