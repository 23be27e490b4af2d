// The list-view, tree-view, grid and virtual-tree adapters with the probe skin: the list's
// colours and its header items by state, the sort arrow, thumb drags scrolled by whole items,
// an exception in the header's procedure, the tree's background, the harness grids' property
// table and data-grid thumb positions, the harness virtual tree's colours and header painter,
// and repeated attach/detach cycles of every container and list adapter without handle growth.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/ExtCtrls.h"
#include "gui/ViewCtrls.h"
#include "skin/engine/sColorMix.h"
#include "skin/engine/sPropUtils.h"
#include "skin/windows/tests/ContainerHarness.h"
#include "skin/windows/tests/ProbeRig.h"
#include "skin/windows/vxGridWnd.h"
#include "skin/windows/vxListViewWnd.h"
#include "skin/windows/vxPanelWnd.h"
#include "skin/windows/vxScrollGeometry.h"
#include "skin/windows/vxSpinWnd.h"
#include "skin/windows/vxStatusBarWnd.h"
#include "skin/windows/vxTabWnd.h"
#include "skin/windows/vxToolBarWnd.h"
#include "tests/support/HandleCount.h"
#include "tests/support/MessageHost.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/SoakRounds.h"

namespace {

using skintest::ProbeColors;
using skintest::ProbeImage;
using skintest::ProbePiece;
using skintest::TProbeColors;

// Piece index handed to ProbePiece for the header's border mask. The header tests compare pixel
// row 0 of a header item with this piece's colour, so they rely on this piece being the one drawn
// along the header's top row.
constexpr int TopEdge = 1;

// Returns the probe colour of that piece in the mask's state frame `state`. The tests match a
// header pixel against states 0, 1 and 2 and expect 0 for a plain item, 1 for a hot one and 2 for
// a pressed one.
COLORREF HeaderPiece(int state)
{
    return static_cast<COLORREF>(ProbePiece(ProbeImage("Probe", "COLHEADER", "BORDERSMASK"), state, TopEdge));
}

// Each test gets a fresh probe skin and a form. Adapters are made over child windows of that form
// and deleted by the test itself, which the tests use to check what comes back after removal.
class ListAdapters : public TAdapterProbeTest {
protected:
    // Runs once for the whole suite, so the common-control classes and the harness properties are
    // in place before any test creates a window.
    static void SetUpTestSuite()
    {
        TAdapterProbeTest::SetUpTestSuite();
        // Registers the list, tree, tab, bar (status and toolbar) and up-down classes. The soak
        // test at the end creates windows of all of these.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES |
                                                 ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        // Without this call, CreateWindowExA in Child could fail for these classes and return a
        // null handle.
        InitCommonControlsEx(&icc);
        harness::RegisterHarnessProperties();
    }
    void SetUp() override
    {
        // Loaded again for every test, so colour expectations read with ProbeColors("Probe", ...)
        // match what the adapters use.
        LoadProbeSkin("Probe");
        form = NewForm(100, 100, 400, 300);
    }
    // Creates a child window of the form; it is hidden when `visible` is false. Every such window
    // gets the stock DEFAULT_GUI_FONT, and the FALSE in WM_SETFONT means no redraw is asked for.
    HWND Child(const char* cls, DWORD style, int x, int y, int w, int h, bool visible = true)
    {
        const HWND wnd = CreateWindowExA(0, cls, "", WS_CHILD | (visible ? WS_VISIBLE : 0) | style, x, y, w, h,
                                         form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return wnd;
    }
    // A list view of the style with two columns of 80 pixels and n items.
    HWND ListView(DWORD style, int items, int w = 300, int h = 200)
    {
        // Filled while hidden: each new item of a shown list is painted at once.
        const HWND list = Child(WC_LISTVIEWA, style | WS_BORDER, 10, 10, w, h, false);
        // Two report columns, "A" and "B", each 80 pixels wide. The text lives in a std::string
        // because pszText is a non-const pointer, and the string outlives the SendMessageA that
        // copies it.
        for (int c = 0; c < 2; ++c) {
            std::string text = c == 0 ? "A" : "B";
            LVCOLUMNA col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.cx = 80;
            col.pszText = text.data();
            SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
        // Each item is inserted at index i, so item i carries the text "Eintrag i" and the items
        // stay in insertion order.
        for (int i = 0; i < items; ++i) {
            std::string text = "Eintrag " + std::to_string(i);
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = text.data();
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        // SW_SHOWNA shows the filled list without activating it, so focus stays with the form.
        ShowWindow(list, SW_SHOWNA);
        return list;
    }
    // Invalidates the whole window including its frame, erases and paints at once, then pumps
    // messages. Anything posted during painting is therefore handled before the test reads colours
    // or pixels.
    static void Paint(HWND wnd)
    {
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        MessageHost::Pump(20);
    }
    // The header as the adapter paints it, in a bitmap of its size.
    static std::unique_ptr<TBitmap> HeaderImage(TvxListViewWnd* a)
    {
        // The bitmap takes the header's client size. PaintHeader draws into its DC directly rather
        // than through WM_PAINT, so the test sees exactly what the adapter draws.
        RECT r{};
        GetClientRect(a->HeaderWnd, &r);
        auto bmp = std::make_unique<TBitmap>(r.right, r.bottom);
        a->PaintHeader(bmp->Canvas().Handle());
        return bmp;
    }
    // Returns the item's rectangle in header client coordinates. Because r starts zeroed, a
    // request the header refuses leaves an empty rectangle.
    static RECT ItemRect(HWND header, int index)
    {
        RECT r{};
        SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // Counts exact COLORREF matches in the half-open range [left, right) x [top, bottom). An empty
    // rectangle gives 0.
    static int CountPixels(TBitmap& bmp, const RECT& r, COLORREF c)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += bmp.Canvas().Pixel(x, y) == c ? 1 : 0;
        return n;
    }
    // A thumb drag on a bar of the adapter's window by `by` pixels along the bar.
    static void DragThumb(TvxScrollWnd* a, int kind, int by)
    {
        RECT bar{};
        // Fills `bar` with the bar's rectangle in screen coordinates. The grab point made from it
        // goes into WM_NCLBUTTONDOWN, which takes screen coordinates, and the moves below are
        // converted with ScreenToClient.
        GetScrollRect(a, kind, a->CtrlHandle, bar);
        // SIF_ALL asks for min, max, page and position, which are all the numbers ThumbOf needs.
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(a->CtrlHandle, kind, &si);
        const bool h = kind == SB_HORZ;
        // Places the thumb between the bar's two ends along the bar's axis. The grab point is the
        // middle of the thumb, and the bar's middle on the other axis.
        const TThumb t = ThumbOf(TScrollNumbers{si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos},
                                 h ? bar.left : bar.top, h ? bar.right : bar.bottom, 16, 10);
        const POINT grab = h ? POINT{t.Start + t.Size / 2, (bar.top + bar.bottom) / 2}
                             : POINT{(bar.left + bar.right) / 2, t.Start + t.Size / 2};
        // The down, the two moves and the up are all posted in order before the pump, so the drag
        // runs while Pump(100) dispatches them. With by = 40, the moves land 20 and then 40 pixels
        // from the grab point.
        PostMessageA(a->CtrlHandle, WM_NCLBUTTONDOWN, h ? HTHSCROLL : HTVSCROLL, MAKELPARAM(grab.x, grab.y));
        for (const int step : {by / 2, by}) {
            POINT c = h ? POINT{grab.x + step, grab.y} : POINT{grab.x, grab.y + step};
            ScreenToClient(a->CtrlHandle, &c);
            // WM_MOUSEMOVE carries client coordinates, which is why each move point is converted
            // first.
            PostMessageA(a->CtrlHandle, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        }
        PostMessageA(a->CtrlHandle, WM_LBUTTONUP, 0, 0);
        MessageHost::Pump(100);
    }
    TForm* form = nullptr;
};

TEST_F(ListAdapters, AListViewTakesTheSectionsColoursAndInDialogModeTheWindows)
{
    // The list adapter picks the EDIT section when given an empty section name, as the section
    // check below confirms. These are the colours it is expected to set.
    const TProbeColors edit = ProbeColors("Probe", "EDIT");
    const HWND list = ListView(LVS_REPORT, 3);
    // The list's own colours, read before any adapter touches it, so the test can check they come
    // back after removal.
    const LRESULT ownBack = SendMessageA(list, LVM_GETBKCOLOR, 0, 0),
                  ownText = SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0);
    auto* a = CreateAdapter<TvxListViewWnd>(list, nullptr, manager, "", true);
    EXPECT_EQ(a->SkinData->SkinSection(), "EDIT");
    EXPECT_NE(a->HeaderWnd, nullptr);
    Paint(list);
    // The background, the text background and the text colour all come from the section.
    EXPECT_EQ(SendMessageA(list, LVM_GETBKCOLOR, 0, 0), edit.Color);
    EXPECT_EQ(SendMessageA(list, LVM_GETTEXTBKCOLOR, 0, 0), edit.Color);
    EXPECT_EQ(SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0), edit.FontColor);
    delete a;
    // A raw list gets its own colours back.
    EXPECT_EQ(SendMessageA(list, LVM_GETBKCOLOR, 0, 0), ownBack);
    EXPECT_EQ(SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0), ownText);
    // The header keeps no "VXSBLVH" property once the adapter is gone. While an adapter is
    // attached, that property names it.
    EXPECT_EQ(GetPropA(FindWindowExA(list, nullptr, WC_HEADERA, nullptr), "VXSBLVH"), nullptr);

    // NextDlgMode is set only around the creation of this one adapter and reset at once, so no
    // later adapter is made in dialog mode.
    NextDlgMode = 1;
    a = CreateAdapter<TvxListViewWnd>(list, nullptr, manager, "", true);
    NextDlgMode = 0;
    Paint(list);
    // In dialog mode the list gets the system window colours in RGB form instead of the section's
    // colours.
    EXPECT_EQ(SendMessageA(list, LVM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(ColorToRGB(clWindow)));
    EXPECT_EQ(SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0), static_cast<LRESULT>(ColorToRGB(clWindowText)));
    delete a;
}

TEST_F(ListAdapters, HeaderItemsArePressedOrHotAndAPressOnADividerPressesNone)
{
    const HWND list = ListView(LVS_REPORT, 3);
    auto* a = CreateAdapter<TvxListViewWnd>(list, nullptr, manager, "", true);
    const HWND header = a->HeaderWnd;
    const RECT r0 = ItemRect(header, 0), r1 = ItemRect(header, 1);
    // m0 and m1 are the horizontal middles of items 0 and 1; mid is the vertical middle of the
    // header row.
    const int m0 = (r0.left + r0.right) / 2, m1 = (r1.left + r1.right) / 2, mid = (r0.top + r0.bottom) / 2;
    // For three x positions on row 0 it finds which of states 0..2 the pixel matches, or -1 if
    // none. The positions are the middle of item 0, the middle of item 1, and 20 pixels past item
    // 1's right edge. The loop keeps the last state that matches. For example, {1, 0, 0} means
    // only item 0 is drawn hot.
    auto states = [&] {
        auto p = HeaderImage(a);
        std::vector<int> s;
        for (const int x : {m0, m1, static_cast<int>(r1.right) + 20}) {
            int found = -1;
            for (int state = 0; state < 3; ++state)
                if (p->Canvas().Pixel(x, 0) == HeaderPiece(state)) found = state;
            s.push_back(found);
        }
        return s;
    };
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0}));
    // WM_NCHITTEST takes screen coordinates, so the middle of item 0 is converted. The hit test
    // alone is enough for the adapter to make item 0 hot.
    POINT screen{m0, mid};
    ClientToScreen(header, &screen);
    SendMessageA(header, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(a->HotItem, 0);
    EXPECT_EQ(states(), (std::vector<int>{1, 0, 0}));
    // A press on item 1 draws it pressed (2), and item 0 is no longer hot (0).
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(m1, mid));
    EXPECT_EQ(a->PressedItem, 1);
    EXPECT_EQ(states(), (std::vector<int>{0, 2, 0}));
    SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(m1, mid));
    EXPECT_EQ(a->PressedItem, -1);
    // x = r0.right lies on the divider between items 0 and 1. A press there presses no item.
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r0.right, mid));
    EXPECT_EQ(a->PressedItem, -1);
    SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(r0.right, mid));
    // The mouse over the list's own area: no item is hot any more.
    SendMessageA(list, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y + 60));
    EXPECT_EQ(a->HotItem, -1);
    delete a;
}

TEST_F(ListAdapters, ASortArrowShowsTheScrollButtonsGlyph)
{
    const HWND list = ListView(LVS_REPORT, 3);
    auto* a = CreateAdapter<TvxListViewWnd>(list, nullptr, manager, "", true);
    const RECT r0 = ItemRect(a->HeaderWnd, 0);
    // Counts, inside item 0 only, the pixels of one GLYPHMASK piece colour of the named section's
    // image, in state 0.
    auto glyphPixels = [&](const char* section) {
        auto p = HeaderImage(a);
        return CountPixels(*p, r0, static_cast<COLORREF>(ProbePiece(ProbeImage("Probe", section, "GLYPHMASK"), 0, 4)));
    };
    // Sets item 0's format. HDF_LEFT | HDF_STRING keep its left-aligned text, and `flag` adds the
    // sort direction.
    auto sort = [&](int flag) {
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        item.fmt = HDF_LEFT | HDF_STRING | flag;
        SendMessageA(a->HeaderWnd, HDM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    };
    constexpr int WholeGlyph = 12 * 12 - 4; // its corner pixels are transparent
    // Without a sort flag, no glyph pixel is drawn. Down shows the whole SCROLLBTNBOTTOM glyph and
    // up the whole SCROLLBTNTOP glyph, and each excludes the other: 140 pixels against 0.
    EXPECT_EQ(glyphPixels("SCROLLBTNBOTTOM"), 0);
    sort(HDF_SORTDOWN);
    EXPECT_EQ(glyphPixels("SCROLLBTNBOTTOM"), WholeGlyph);
    EXPECT_EQ(glyphPixels("SCROLLBTNTOP"), 0);
    sort(HDF_SORTUP);
    EXPECT_EQ(glyphPixels("SCROLLBTNTOP"), WholeGlyph);
    EXPECT_EQ(glyphPixels("SCROLLBTNBOTTOM"), 0);
    delete a;
}

TEST_F(ListAdapters, AThumbDragScrollsWholeItemsInTheListAndReportStyles)
{
    struct Row {
        DWORD style;
        int kind;
    };
    // LVS_LIST scrolls sideways by columns and LVS_REPORT scrolls down by rows, so each style is
    // dragged on its own bar.
    for (const Row row : {Row{LVS_LIST, SB_HORZ}, Row{LVS_REPORT, SB_VERT}}) {
        SCOPED_TRACE(row.style == LVS_LIST ? "list" : "report");
        // 60 items in a list 150 pixels high leave enough content for either bar to scroll.
        const HWND list = ListView(row.style, 60, 300, 150);
        auto* a = CreateAdapter<TvxListViewWnd>(list, nullptr, manager, "", true);
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
        GetScrollInfo(list, row.kind, &si);
        const int start = si.nPos;
        RECT item{};
        // LVM_GETITEMRECT reads the rectangle kind from `left`. The unit is the item's width on
        // the horizontal bar and its height on the vertical bar.
        item.left = LVIR_BOUNDS;
        SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
        const int unit = row.kind == SB_HORZ ? item.right - item.left : item.bottom - item.top;
        // Records only the scroll messages that reach the list, in the order they arrive.
        testrig::TMessageSpy spy(list,
                                 [](UINT msg) { return msg == LVM_SCROLL || msg == WM_HSCROLL || msg == WM_VSCROLL; });
        DragThumb(a, row.kind, 40);
        std::vector<int> expected, seen;
        int last = start;
        for (const auto& m : spy.Messages()) {
            // Each SB_THUMBTRACK adds the position change times the unit as the scroll it must
            // cause. The position is read from lParam when that is non-zero, otherwise from the
            // 16-bit HIWORD. For example, a move from position 3 to 7 with 16-pixel rows expects
            // 64 pixels.
            if ((m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL) && LOWORD(m.WParam) == SB_THUMBTRACK) {
                const int pos = m.LParam ? static_cast<int>(m.LParam) : HIWORD(m.WParam);
                expected.push_back((pos - last) * unit);
                last = pos;
            } else if (m.Msg == LVM_SCROLL) {
                // LVM_SCROLL carries dx in wParam and dy in lParam, so only the amount along the
                // dragged axis is kept.
                seen.push_back(static_cast<int>(row.kind == SB_HORZ ? static_cast<int>(m.WParam) : m.LParam));
            }
        }
        EXPECT_FALSE(expected.empty());
        // Every thumb track must be answered by an LVM_SCROLL of exactly its amount, in the same
        // order, with no extra scrolls.
        EXPECT_EQ(seen, expected);
        delete a;
        DestroyWindow(list);
    }
}

namespace {
// A window adapter that fails on one message.
class TFailingAdapter : public TvxMainWnd {
public:
    // Throws only on WM_APP + 7; every other message goes to the base class procedure.
    TFailingAdapter(HWND handle, TsCommonData* skinData, TsSkinManager* manager) : TvxMainWnd(handle, skinData, manager)
    {}
    void WndProc(TMessage& m) override
    {
        if (m.Msg == WM_APP + 7) throw std::runtime_error("Kopfzeile kaputt");
        TvxMainWnd::WndProc(m);
    }
};
} // namespace

// Beneath the list view adapter's hook, the header's procedure is a window adapter's that fails:
// its exception goes to the application there (it cannot pass the system's frames in the
// 32-bit build), the message comes back up through the header's hook, and the hook stays.
TEST_F(ListAdapters, AnExceptionInTheHeadersProcedureGoesToTheApplicationAndTheHookStays)
{
    // The list view's header is found as its child window of class WC_HEADERA.
    const HWND list = ListView(LVS_REPORT, 1);
    const HWND header = FindWindowExA(list, nullptr, WC_HEADERA, nullptr);
    // The failing adapter is attached to the header before the list adapter, so the list adapter's
    // hook lies above it.
    auto* failing = CreateAdapter<TFailingAdapter>(header, nullptr, manager, "", false);
    auto* a = CreateAdapter<TvxListViewWnd>(list, nullptr, manager, "", true);
    ASSERT_EQ(a->HeaderWnd, header);
    std::vector<std::string> shown;
    // Collects the text of each exception the application reports. The handler is removed right
    // after the send so that nothing outside this test reaches the lambda.
    Application->OnException = [&](const std::exception& e) { shown.push_back(e.what()); };
    SendMessageA(header, WM_APP + 7, 0, 0);
    Application->OnException = nullptr;
    EXPECT_EQ(shown, (std::vector<std::string>{"Kopfzeile kaputt"}));
    EXPECT_EQ(a->HeaderWnd, header);
    // The header's property still names the list adapter after the exception.
    EXPECT_EQ(GetPropA(header, "VXSBLVH"), a);
    // The adapters are deleted in the reverse order of their attachment.
    delete a;
    delete failing;
}

TEST_F(ListAdapters, ATreeViewTakesTheHotColourAndGetsTheWindowsColourBack)
{
    const HWND tree = Child(WC_TREEVIEWA, WS_BORDER, 10, 10, 200, 150);
    auto* a = CreateAdapter<TvxTreeViewWnd>(tree, nullptr, manager, "", true);
    Paint(tree);
    // The tree takes the EDIT section's HotColor as its background, not its Color.
    EXPECT_EQ(SendMessageA(tree, TVM_GETBKCOLOR, 0, 0), ProbeColors("Probe", "EDIT").HotColor);
    {
        // The DC is scoped so it is released before the adapter goes. Point (100, 100) lies inside
        // the empty 200 x 150 tree, so it shows the background.
        const TWindowDC dc(tree);
        EXPECT_EQ(GetPixel(dc.get(), 100, 100), static_cast<COLORREF>(ProbeColors("Probe", "EDIT").HotColor));
    }
    delete a;
    // After removal, the tree's background is the system window colour again.
    EXPECT_EQ(SendMessageA(tree, TVM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(ColorToRGB(clWindow)));
    NextDlgMode = 1;
    a = CreateAdapter<TvxTreeViewWnd>(tree, nullptr, manager, "", true);
    NextDlgMode = 0;
    Paint(tree);
    EXPECT_EQ(SendMessageA(tree, TVM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(ColorToRGB(clWindow)));
    delete a;
}

TEST_F(ListAdapters, AListViewsColumnPicturesComeFromItsImageListLeftOfTheText)
{
    auto* view = new TListView(form);
    view->SetViewStyle(vsReport);
    view->SetBounds(10, 10, 300, 150);
    TCustomImageList images(nullptr);
    constexpr COLORREF Picture = RGB(1, 200, 3);
    // Index 0 of the list is one 16 x 16 image filled with Picture.
    AddSolidImage(images, 16, Picture);
    view->SetSmallImages(&images);
    view->SetParent(form);
    // The third argument gives the first column image 0. The second column gets none, which is why
    // it counts 0 picture pixels.
    view->AddColumn("Artikel", 100, 0);
    view->AddColumn("Preis", 100);
    TsCommonData link(view, true);
    auto* a = CreateAdapter<TvxListViewWnd>(view->Handle(), &link, nullptr, "", true);
    ASSERT_NE(a->HeaderWnd, nullptr);
    const auto header = HeaderImage(a);
    const RECT r0 = ItemRect(a->HeaderWnd, 0), r1 = ItemRect(a->HeaderWnd, 1);
    // The whole image is drawn in item 0: 16 * 16 = 256 pixels.
    EXPECT_EQ(CountPixels(*header, r0, Picture), 16 * 16);
    EXPECT_EQ(CountPixels(*header, r1, Picture), 0);
    // At the text rectangle's left edge (4 pixels in), the text after it.
    const int middle = (r0.top + r0.bottom) / 2;
    // The picture covers x from r0.left + 4 to r0.left + 19 inclusive, which is 16 pixels, and
    // neither neighbour outside that span.
    EXPECT_EQ(header->Canvas().Pixel(r0.left + 4, middle), Picture);
    EXPECT_NE(header->Canvas().Pixel(r0.left + 3, middle), Picture);
    EXPECT_EQ(header->Canvas().Pixel(r0.left + 4 + 15, middle), Picture);
    EXPECT_NE(header->Canvas().Pixel(r0.left + 4 + 16, middle), Picture);
    delete a;
}

TEST_F(ListAdapters, ATreeWhoseOwnerDrawsItLeavesTheEraseToTheTree)
{
    auto* tree = new TTreeView(form);
    tree->SetBounds(10, 10, 200, 150);
    tree->SetParent(form);
    tree->AddItem(nullptr, "Brot");
    TsCommonData link(tree, true);
    auto* a = CreateAdapter<TvxTreeViewWnd>(tree->Handle(), &link, nullptr, "", true);
    Paint(tree->Handle());
    TBitmap erased(50, 50);
    // Fills the 50 x 50 bitmap black, lets the tree erase it, and reads pixel (10, 10). An erase
    // that draws nothing therefore returns black.
    auto erasedPixel = [&] {
        PatBlt(erased.Canvas().Handle(), 0, 0, 50, 50, BLACKNESS);
        SendMessageA(tree->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(erased.Canvas().Handle()), 0);
        return erased.Canvas().Pixel(10, 10);
    };
    // The tree's own background differs from the section's from now on.
    constexpr COLORREF Own = RGB(9, 99, 199);
    // With no custom-draw handler, the erase still paints the section's HotColor even though the
    // tree's own colour is now Own.
    SendMessageA(tree->Handle(), TVM_SETBKCOLOR, 0, static_cast<LPARAM>(Own));
    EXPECT_EQ(erasedPixel(), static_cast<COLORREF>(ProbeColors("Probe", "EDIT").HotColor));
    // Once OnCustomDraw is set, even to a handler that does nothing, the adapter leaves the erase
    // to the tree, which paints Own. The assert makes sure the handler shows as a published
    // property before that is checked.
    tree->OnCustomDraw = [](TObject*, HDC, const RECT&, bool&) {};
    ASSERT_TRUE(GetMethodProp(tree, "OnCustomDraw").has_value());
    EXPECT_EQ(erasedPixel(), Own);
    delete a;
}

TEST_F(ListAdapters, TheGridsTakeTheTablesValuesAndGetTheirOwnBackOnRemoval)
{
    const TProbeColors global = ProbeColors("Probe", "GLOBALINFO"), edit = ProbeColors("Probe", "EDIT"),
                       item = ProbeColors("Probe", "MENUITEM");
    // Both harness grids; the second is the one the rows call a grid with "ControlLook".
    auto* plain = new harness::TProbeGrid(form);
    auto* look = new harness::TProbeLookGrid(form);
    struct Row {
        const char *object, *name;
        long long skinned; // the value the skin gives
        bool lookOnly;     // set only for a grid with "ControlLook"
    };
    // An empty object name means the property belongs to the grid itself; otherwise it belongs to
    // the named sub-object.
    const Row rows[] = {
        {"", "FixedColor", global.Color, false},
        {"TitleFont", "Color", global.FontColor, false},
        {"FixedFont", "Color", global.FontColor, true},
        {"", "GridFixedLineColor", global.Color, true},
        {"", "GridLineColor", BlendColors(global.HotColor, edit.HotFontColor, 0.7), true},
        {"ControlLook", "FixedGradientFrom", BlendColors(global.Color, global.HotColor, 0.5), true},
        {"ControlLook", "FixedGradientTo", global.Color, true},
        {"ControlLook", "FixedGradientMirrorFrom", BlendColors(global.Color, 0, 0.95), true},
        {"ControlLook", "FixedGradientMirrorTo", BlendColors(global.Color, 0xFFFFFF, 0.9), true},
        {"", "SelectionColor", item.HotColor, true},
        {"", "SelectionTextColor", item.HotFontColor, true},
        {"", "FooterColor", global.Color, false},
        {"", "FooterCellColor", global.Color, false},
        {"", "TitleColor", global.Color, false},
        {"", "IndicatorIconColor", edit.FontColor, false},
    };
    // Returns -2 when the sub-object is missing. A font sub-object is read through its Color(),
    // whatever the row's name says. The loop below counts both -2 and -1 as a property the grid
    // does not have.
    auto value = [](TControl* grid, const Row& r) {
        TObject* o = *r.object ? GetObjProp(grid, r.object) : grid;
        if (!o) return -2LL;
        if (auto* font = dynamic_cast<TFont*>(o)) return static_cast<long long>(font->Color());
        return GetIntProp(o, r.name);
    };
    for (TControl* grid : {static_cast<TControl*>(plain), static_cast<TControl*>(look)}) {
        const bool hasLook = grid == look;
        SCOPED_TRACE(hasLook ? "with ControlLook" : "without");
        grid->SetBounds(10, 10, 200, 150);
        grid->SetParent(form);
        // The grid's own values, captured before the adapter is attached.
        std::vector<long long> own;
        for (const Row& r : rows)
            own.push_back(value(grid, r));
        TsCommonData link(grid, true);
        auto* a = CreateAdapter<TvxGridWnd>(static_cast<TWinControl*>(grid)->Handle(), &link, manager, "", true);
        Paint(static_cast<TWinControl*>(grid)->Handle());
        for (size_t i = 0; i < std::size(rows); ++i) {
            const Row& r = rows[i];
            const bool present = own[i] != -2 && own[i] != -1;
            // An absent property keeps its value. A present one takes the skin's value unless the
            // row is lookOnly and the grid lacks ControlLook. For example, FixedColor on the plain
            // grid becomes global.Color, while GridLineColor on the plain grid keeps its own
            // value.
            const long long expected = !present ? own[i] : (hasLook || !r.lookOnly) ? r.skinned : own[i];
            EXPECT_EQ(value(grid, r), expected) << r.object << "." << r.name;
        }
        // Changed by the program meanwhile: left as the program set it.
        if (!hasLook) plain->GridLineColor = 0x0A0B0C;
        delete a;
        for (size_t i = 0; i < std::size(rows); ++i) {
            const Row& r = rows[i];
            long long expected = own[i];
            // On the grid with ControlLook, FixedGradientMirrorFrom comes back as clBtnFace
            // instead of its captured value.
            if (std::string(r.name) == "FixedGradientMirrorFrom" && hasLook) expected = clBtnFace; // "no colour"
            if (!hasLook && std::string(r.name) == "GridLineColor") expected = 0x0A0B0C;
            EXPECT_EQ(value(grid, r), expected) << "back: " << r.object << "." << r.name;
        }
    }
}

TEST_F(ListAdapters, AThumbDragOfAGridWithADataSourceSendsTheDataGridsPositions)
{
    for (const bool dataSource : {false, true}) {
        SCOPED_TRACE(dataSource ? "with DataSource" : "without");
        // The TProbeLookGrid stands for the grid with a data source here. Scrolls records each
        // scroll code with its position.
        harness::TProbeGrid* grid = dataSource ? new harness::TProbeLookGrid(form) : new harness::TProbeGrid(form);
        grid->SetBounds(10, 10, 200, 150);
        grid->SetParent(form);
        TsCommonData link(grid, true);
        auto* a = CreateAdapter<TvxGridWnd>(grid->Handle(), &link, manager, "", true);
        DragThumb(a, SB_VERT, 40);
        ASSERT_GE(grid->Scrolls.size(), 3u);
        // `last` is the entry just before the tail being checked. The tail is three entries long
        // with a data source and two without.
        const int last = grid->Scrolls[grid->Scrolls.size() - (dataSource ? 4 : 3)].second;
        std::vector<std::pair<int, int>> tail(grid->Scrolls.end() - (dataSource ? 3 : 2), grid->Scrolls.end());
        // With a data source, the positions in the tail are one past `last`, and THUMBPOSITION
        // comes twice. For example, with last = 5 the tail is {(THUMBPOSITION, 6), (THUMBPOSITION,
        // 6), (ENDSCROLL, 6)}.
        const auto expected = dataSource
                                  ? std::vector<std::pair<int, int>>{{SB_THUMBPOSITION, last + 1},
                                                                     {SB_THUMBPOSITION, last + 1},
                                                                     {SB_ENDSCROLL, last + 1}}
                                  : std::vector<std::pair<int, int>>{{SB_THUMBPOSITION, last}, {SB_ENDSCROLL, last}};
        EXPECT_EQ(tail, expected);
        // The 40-pixel drag must have moved the position past 0.
        EXPECT_GT(last, 0);
        delete a;
        delete grid;
    }
}

TEST_F(ListAdapters, AVirtualTreeTakesTheSkinsColoursAndPaintsItsHeaderUntilRemoved)
{
    const TProbeColors global = ProbeColors("Probe", "GLOBALINFO"), edit = ProbeColors("Probe", "EDIT");
    auto* tree = new harness::TProbeVirtualTree(form);
    tree->SetBounds(10, 10, 200, 150);
    tree->SetParent(form);
    // Everything the adapter changes, captured before it is attached, so removal can be checked
    // field by field.
    struct TOwn {
        TColor file, column, header, font;
        int style;
        std::vector<std::string> options;
    } const before{tree->VETColors.FileTextColor, tree->PaintInfoColumn.Color, tree->Header.Color,
                   tree->Header.Font.Color(),     tree->PaintInfoColumn.Style, tree->Header.Options};
    TsCommonData link(tree, true);
    auto* a = CreateAdapter<TvxVirtualTreeViewWnd>(tree->Handle(), &link, manager, "", true);
    Paint(tree->Handle());
    // All three VET text colours take the EDIT section's HotFontColor.
    EXPECT_EQ(tree->VETColors.CompressedTextColor, edit.HotFontColor);
    EXPECT_EQ(tree->VETColors.FileTextColor, edit.HotFontColor);
    EXPECT_EQ(tree->VETColors.FolderTextColor, edit.HotFontColor);
    // While attached, the header gets the hoOwnerDraw option and both draw handlers, and theming
    // is turned off.
    EXPECT_TRUE(tree->Header.Has("hoOwnerDraw"));
    EXPECT_TRUE(tree->OnAdvancedHeaderDraw && tree->OnHeaderDrawQueryElements);
    EXPECT_EQ(tree->PaintInfoColumn.Color, global.Color);
    EXPECT_EQ(tree->PaintInfoColumn.Style, 1);
    EXPECT_EQ(tree->Header.Color, global.HotColor);
    EXPECT_EQ(tree->Header.Font.Color(), global.FontColor);
    EXPECT_FALSE(tree->Themed);
    // Repaints, then reads row 0 at x = 80 * column + 40 and returns the matching header state, or
    // -1 when no probe piece matches.
    auto headerState = [&](int column) {
        Paint(tree->Handle());
        const TWindowDC dc(tree->Handle());
        const COLORREF c = GetPixel(dc.get(), 80 * column + 40, 0);
        for (int s = 0; s < 3; ++s)
            if (c == HeaderPiece(s)) return s;
        return -1;
    };
    EXPECT_EQ(headerState(0), 0);
    // Setting DownColumn makes column 1 draw pressed (2).
    tree->DownColumn = 1;
    EXPECT_EQ(headerState(1), 2);
    delete a;
    // Removal restores every captured field, and also the handlers and theming.
    EXPECT_EQ(tree->VETColors.FileTextColor, before.file);
    EXPECT_EQ(tree->Header.Options, before.options);
    EXPECT_FALSE(tree->OnAdvancedHeaderDraw || tree->OnHeaderDrawQueryElements);
    EXPECT_EQ(tree->PaintInfoColumn.Color, before.column);
    EXPECT_EQ(tree->PaintInfoColumn.Style, before.style);
    EXPECT_EQ(tree->Header.Color, before.header);
    EXPECT_EQ(tree->Header.Font.Color(), before.font);
    EXPECT_TRUE(tree->Themed);
    EXPECT_EQ(headerState(0), -1); // the plain header again

    // A tree that paints its header itself keeps its handler and its header options.
    int ownPaints = 0;
    // A handler of the tree's own, set before attaching. With it in place, the adapter adds
    // neither hoOwnerDraw nor the query handler, and once the tree itself adds hoOwnerDraw its own
    // handler runs.
    tree->OnAdvancedHeaderDraw = [&](TObject*, TvxHeaderPaintInfo&, unsigned) { ++ownPaints; };
    a = CreateAdapter<TvxVirtualTreeViewWnd>(tree->Handle(), &link, manager, "", true);
    Paint(tree->Handle());
    EXPECT_EQ(tree->Header.Options, before.options);
    EXPECT_FALSE(tree->OnHeaderDrawQueryElements);
    tree->Header.Options.push_back("hoOwnerDraw");
    Paint(tree->Handle());
    EXPECT_GT(ownPaints, 0);
    delete a;
    // The tree's own handler is still in place after the adapter is removed.
    EXPECT_TRUE(tree->OnAdvancedHeaderDraw);
}

TEST_F(ListAdapters, AttachingAndDetachingEveryAdapterAgainAndAgainLeavesTheHandleCountsFlat)
{
    // Hidden windows: the frame is not computed again at each removal.
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->Hide();
    auto* bar = new harness::TProbeToolBar(form);
    bar->SetParent(form);
    bar->AddButton("A");
    bar->Hide();
    auto* grid = new harness::TProbeLookGrid(form);
    auto* gridEh = new harness::TProbeGrid(form);
    auto* tree = new harness::TProbeVirtualTree(form);
    for (TControl* c : {static_cast<TControl*>(grid), static_cast<TControl*>(gridEh), static_cast<TControl*>(tree)}) {
        c->SetParent(form);
        c->Hide();
    }
    // Links for the controls that have a component side; the plain windows get a null link.
    TsCommonData panelLink(panel, true), gridLink(grid, true), gridEhLink(gridEh, true), treeLink(tree, true);
    // One window for each adapter (two adapters never share a window).
    const HWND tab = Child(WC_TABCONTROLA, 0, 0, 0, 100, 80, false);
    const HWND pages = Child(WC_TABCONTROLA, 0, 0, 0, 100, 80, false), page = Child("STATIC", 0, 0, 0, 10, 10, false);
    // `page` becomes a child of the second tab control, giving the page-control adapter a page to
    // work with.
    SetParent(page, pages);
    const HWND lonePage = Child("STATIC", 0, 0, 0, 10, 10, false);
    const HWND list = Child(WC_LISTVIEWA, LVS_REPORT, 0, 0, 100, 80, false);
    const HWND treeView = Child(WC_TREEVIEWA, 0, 0, 0, 100, 80, false);
    const HWND status = Child(STATUSCLASSNAMEA, CCS_NOPARENTALIGN, 0, 0, 100, 20, false);
    const HWND toolbar = Child(TOOLBARCLASSNAMEA, CCS_NOPARENTALIGN, 0, 0, 100, 30, false);
    const HWND updown = Child(UPDOWN_CLASSA, 0, 0, 0, 20, 30, false);
    const HWND dialogPanel = Child("STATIC", 0, 0, 0, 50, 50, false),
               subDialog = Child("STATIC", 0, 0, 0, 50, 50, false);
    // One round attaches all fifteen adapters, each to its own window, and then deletes them.
    auto cycle = [&] {
        std::vector<TvxMainWnd*> all = {
            CreateAdapter<TvxPanelWnd>(panel->Handle(), &panelLink, manager, "", false),
            CreateAdapter<TvxDlgPanelWnd>(dialogPanel, nullptr, manager, "", false),
            CreateAdapter<TvxTransPanelWnd>(subDialog, nullptr, manager, "CHECKBOX", false),
            CreateAdapter<TvxTabControlWnd>(tab, nullptr, manager, "", false),
            CreateAdapter<TvxPageControlWnd>(pages, nullptr, manager, "", false),
            CreateAdapter<TvxPageWnd>(lonePage, nullptr, manager, "CHECKBOX", false),
            CreateAdapter<TvxToolBarWnd>(toolbar, nullptr, manager, "CHECKBOX", false),
            CreateAdapter<TvxToolBarVCLWnd>(bar->Handle(), nullptr, manager, "", false),
            CreateAdapter<TvxStatusBarWnd>(status, nullptr, manager, "", false),
            CreateAdapter<TvxSpinWnd>(updown, nullptr, manager, "UPDOWNBTN", false),
            CreateAdapter<TvxListViewWnd>(list, nullptr, manager, "", false),
            CreateAdapter<TvxTreeViewWnd>(treeView, nullptr, manager, "", false),
            CreateAdapter<TvxGridWnd>(grid->Handle(), &gridLink, manager, "", false),
            CreateAdapter<TvxGridEhWnd>(gridEh->Handle(), &gridEhLink, manager, "", false),
            CreateAdapter<TvxVirtualTreeViewWnd>(tree->Handle(), &treeLink, manager, "", false),
        };
        // Deletion runs in the reverse order of creation, and a null adapter fails the round.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            EXPECT_NE(*it, nullptr);
            delete *it;
        }
    };
    cycle(); // the first round makes what stays (the page control's page adapter, fonts)
    // The baseline is taken after the first round, so anything that round leaves standing is not
    // counted as growth.
    const THandleCount before = THandleCount::Now();
    for (int i = 0; i < SoakRounds(); ++i)
        cycle();
    EXPECT_EQ(THandleCount::Now(), before);
    // At most one page adapter may stay behind; it is freed here so the next test starts without
    // it.
    EXPECT_LE(PageAdapterList().size(), 1u);
    FreePageAdapters();
}

} // namespace
