// The speed-button handler, the wwEdit combo adapter and the menu-window adapter with the probe
// skin, and attach/detach cycles of every adapter of non-scrolling windows without handle growth.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <type_traits>

#include "gui/Buttons.h"
#include "gui/ListCtrls.h"
#include "gui/base/Handles.h"
#include "skin/engine/sTextPaint.h"
#include "skin/windows/sSkinMenus.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/tests/AdapterRig.h"
#include "skin/windows/vxBtnWnd.h"
#include "skin/windows/vxComboBoxWnd.h"
#include "skin/windows/vxDials.h"
#include "skin/windows/vxMnuWnd.h"
#include "skin/windows/vxSizerWnd.h"
#include "skin/windows/vxSpeedButton.h"
#include "skin/windows/vxStaticWnd.h"
#include "tests/support/HandleCount.h"
#include "tests/support/SoakRounds.h"
#include "tests/support/ThemeRecorder.h"
#include "tests/support/WindowProbes.h"

namespace {

using SmallAdapters = TAdapterTest;

// Timer callback that ends whatever menu is active on this thread. A thread timer's WM_TIMER is
// dispatched by the menu's own modal loop, so this runs while TrackPopupMenu still blocks.
void CALLBACK EndMenuLater(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

// A popup menu of one item opened at (x, y) and closed as soon as it is shown; idle(popup) runs
// while it shows. A thread timer closes it too, should the menu never go idle.
void OpenAndClose(HWND owner, TControl* ownerControl, const std::function<void(HWND)>& idle)
{
    // One item gives the popup something to show. TMenuHandle holds the menu for the length of the
    // call.
    TMenuHandle menu(CreatePopupMenu());
    AppendMenuA(menu.get(), MF_STRING, 1, "Eins");
    // The hook runs before the owner's usual handling. WM_ENTERIDLE with MSGF_MENU reaches the
    // owner once the menu loop waits for input, and its LParam is the menu's window. idle
    // therefore sees a shown, idle popup, and EndMenu then ends the loop.
    const int hook = ownerControl->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == WM_ENTERIDLE && m.WParam == MSGF_MENU) {
            idle(reinterpret_cast<HWND>(m.LParam));
            EndMenu();
        }
        // The owner's usual handling still runs for every message, this one included.
        inherited(m);
    });
    // A null window and id 0 make a thread timer whose id the system picks and returns. After 2000
    // ms it ends a menu that never went idle, so the test cannot hang in TrackPopupMenu.
    const UINT_PTR guard = SetTimer(nullptr, 0, 2000, &EndMenuLater);
    // Blocks in the menu's modal loop until EndMenu. TPM_RETURNCMD returns the chosen id instead
    // of posting WM_COMMAND to the owner. TPM_NOANIMATION keeps the popup from being shown in
    // steps.
    TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NOANIMATION, 150, 150, 0, owner, nullptr);
    // The timer and the hook are removed before returning, because the hook's lambda refers to
    // idle, which lives only for this call.
    KillTimer(nullptr, guard);
    ownerControl->UnhookWindowProc(hook);
}

// Attaches a menu-window adapter to every popup window made while it lives, as the window hook does.
class TMenuWindowHook {
public:
    // A WH_CBT hook on this thread alone, so only windows this thread creates pass through Proc.
    TMenuWindowHook() { hook_ = SetWindowsHookExA(WH_CBT, &Proc, nullptr, GetCurrentThreadId()); }
    ~TMenuWindowHook() { UnhookWindowsHookEx(hook_); }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        // HCBT_CREATEWND comes before the new window gets its first messages, so AttachMenuWindow
        // is handed each window this thread creates while the hook is set.
        if (code == HCBT_CREATEWND) AttachMenuWindow(reinterpret_cast<HWND>(wParam));
        // Passes the notification on so other hooks in the chain still see it.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_ = nullptr;
};

} // namespace

TEST_F(SmallAdapters, AFlatSpeedButtonCentresGlyphAndCaptionAsOneBlock)
{
    UseLists({{"ThirdSpeedButton", "TSpeedButton"}});
    TForm* f = NewSkinnedForm();
    auto* button = new TSpeedButton(f);
    button->SetBounds(10, 10, 60, 48);
    button->SetCaption("Bar");
    button->SetFlat(true);
    button->SetLayout(blGlyphTop);
    // A group index keeps the button down after SetDown(true), so the down state can be painted.
    button->SetGroupIndex(1);
    auto glyph = CreateBmp24(16, 16);
    FillDC(glyph->Canvas().Handle(), TRect{0, 0, 16, 16}, static_cast<TColor>(RGB(10, 200, 30)));
    // One corner pixel differs from the green glyph. The checks below sample only other glyph
    // pixels.
    glyph->Canvas().SetPixel(0, 15, clFuchsia);
    button->SetGlyph(glyph.get());
    button->SetParent(f);
    f->Show();
    // The speed button has no window of its own, so the control adapter has to count it as its one
    // graphic control.
    ASSERT_EQ(provider->CtrlAdapter()->GraphCount(), 1);

    // The caption measured as the handler measures it.
    auto probe = CreateBmp24(1, 1);
    probe->Canvas().Font() = button->Font();
    // A width of 255 and a height of 0; DT_CALCRECT sets text.bottom to the caption's height with
    // word breaks.
    RECT text{0, 0, 255, 0};
    {
        TSelectGuard font(probe->Canvas().Handle(), probe->Canvas().Font().Handle());
        DrawTextStr(probe->Canvas().Handle(), "Bar", text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    }
    // The glyph's 16 rows, a 4-pixel gap and the caption are centred as one block. With a caption
    // 16 pixels high: top = (48 - 36) / 2 = 6 and left = (60 - 16) / 2 = 22, so left + 8 is the
    // glyph's middle column.
    const int top = (48 - (16 + 4 + text.bottom)) / 2, left = (60 - 16) / 2;
    for (const bool down : {false, true}) {
        SCOPED_TRACE(down ? "down" : "up");
        button->SetDown(down);
        auto shot = CreateBmp24(60, 48);
        // Passing a DC in WParam paints into the bitmap instead of the screen.
        button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(shot->Canvas().Handle()));
        // A down button draws its content one pixel right and one pixel down.
        const int d = down ? 1 : 0;
        // The middle of the top edge is the border piece of state 2 when down and state 0 when up.
        EXPECT_EQ(shot->Canvas().Pixel(30, 1), Piece("SPEEDBUTTON_SMALL", "BORDERSMASK", down ? 2 : 0, 1));
        EXPECT_EQ(shot->Canvas().Pixel(left + d + 8, top + d), RGB(10, 200, 30));
        // The row above the computed top is not glyph colour, so the block starts exactly at top.
        EXPECT_NE(shot->Canvas().Pixel(left + d + 8, top + d - 1), RGB(10, 200, 30));
        EXPECT_EQ(shot->Canvas().Pixel(left + d + 15, top + d + 15), RGB(10, 200, 30));
        const skintest::TProbeColors colors = skintest::ProbeColors("Probe", "SPEEDBUTTON_SMALL");
        const auto middle = static_cast<COLORREF>(down ? colors.HotColor : colors.Color);
        // InkRows is given the face colour the probe skin sets for this section: the hot colour
        // when down, the plain colour when up.
        const auto [inkTop, inkBottom] = InkRows(*shot, RECT{6, 4, 54, 44}, middle);
        EXPECT_EQ(inkTop, top + d) << "the glyph starts the block";
        EXPECT_LE(inkBottom, top + d + 16 + 4 + text.bottom) << "the caption ends it";
        EXPECT_GT(inkBottom, top + d + 16 + 4) << "the caption below the glyph";
    }
}

TEST_F(SmallAdapters, AWWEditComboOfTheSimpleStyleHasNoButton)
{
    UseLists({{"ThirdWWEdits", "TComboBox"}});
    TForm* f = NewSkinnedForm();
    // The drop-down styles are expected to have a button as wide as the system's vertical scroll
    // bar.
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    struct Row {
        TComboBoxStyle style;
        int width;
    };
    for (const Row& row : {Row{csSimple, 0}, Row{csDropDown, bar}, Row{csDropDownList, bar}}) {
        auto* combo = new TComboBox(f);
        combo->SetStyle(row.style);
        combo->SetBounds(10, 10, 150, 80);
        combo->SetParent(f);
        f->Show();
        // The combo's window is made on first use of Handle(), and its adapter is looked up from
        // that window.
        auto* a = dynamic_cast<TvxWWComboBoxWnd*>(GetAdapterOfWindow(combo->Handle()));
        ASSERT_NE(a, nullptr) << row.style;
        const RECT r = a->GetButtonRect();
        EXPECT_EQ(r.right - r.left, row.width) << row.style;
        EXPECT_EQ(a->SkinData->SkinSection(), "EDIT");
        // Each style gets a new combo, so one row's adapter never carries over to the next.
        combo->Free();
    }
}

TEST_F(SmallAdapters, AnOpenPopupCarriesItsAdapterAndClosingTheLastOneEmptiesTheList)
{
    LoadProbeSkin("Probe");
    TForm* f = NewForm(100, 100, 200, 200);
    // The hook lives for the whole test, so both the tracked popup and the directly made windows
    // below get adapters.
    TMenuWindowHook hook;
    bool adapted = false;
    size_t listed = 0;
    OpenAndClose(f->Handle(), f, [&](HWND popup) {
        const TvxMainWnd* a = GetAdapterOfWindow(popup);
        // The popup counts as adapted only when its adapter is a TvxMnuWnd and the window also
        // answers cmdIsSkinned with 1.
        adapted = a && a->InheritsFrom("TvxMnuWnd") && SendSkinCommand(popup, cmdIsSkinned, 0) == 1;
        listed = MenuWndList().size();
    });
    EXPECT_TRUE(adapted);
    EXPECT_EQ(listed, 1u);
    // Once the menu closes, its window is gone and the list of menu windows must be empty again.
    EXPECT_TRUE(MenuWndList().empty());

    // The popup window's life without the menu loop (a shown menu costs the display ~16 ms).
    const auto cycle = [] {
        // Class atom 32768 is the system's popup-menu window class, so the CBT hook adapts this
        // window as it would a real menu's.
        const HWND popup = CreateWindowExA(0, MAKEINTATOM(32768), "", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr,
                                           GetModuleHandleA(nullptr), nullptr);
        EXPECT_EQ(MenuWndList().size(), 1u);
        DestroyWindow(popup);
    };
    // One cycle before the baseline, so handles made once on first use are not counted as growth.
    cycle();
    const THandleCount before = THandleCount::Now();
    for (int i = 0; i < SoakRounds(); ++i)
        cycle();
    EXPECT_TRUE(MenuWndList().empty());
    EXPECT_EQ(THandleCount::Now(), before);
}

TEST_F(SmallAdapters, WithASideStripAPopupsFrameComesFromItsBackgroundWhenThatFitsTheWindow)
{
    LoadProbeSkin("Probe");
    auto* menus = dynamic_cast<TsSkinableMenus*>(manager->SkinMenus());
    ASSERT_TRUE(menus && menus->Active());
    // The side strip is switched on for this test and switched off again at its end, since it is a
    // setting of the shared manager.
    manager->MenuSupport().UseExtraLine = true;
    TMenuWindowHook hook;
    const HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW, MAKEINTATOM(32768), "", WS_POPUP, 300, 300, 80, 60, nullptr,
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(popup, SW_SHOWNA);
    auto* adapter = dynamic_cast<TvxMnuWnd*>(GetAdapterOfWindow(popup));
    ASSERT_NE(adapter, nullptr);
    TPopupMenu menu(nullptr);
    auto* item = new TMenuItem(&menu);
    item->SetCaption("Eins");
    menu.Items()->Add(item);
    // With true, menu info is made for this item and popup if there is none yet. Its bitmap is
    // then the background the adapter compares with the window.
    TsMenuInfo* info = menus->GetMenuInfo(item, popup, true);
    ASSERT_NE(info, nullptr);
    if (!info->Bmp) info->Bmp = std::make_unique<TBitmap>();
    info->Bmp->SetPixelFormat(pf24bit);
    constexpr COLORREF Background = RGB(7, 77, 177);
    auto frameWith = [&](int width) {
        info->Bmp->SetSize(width, 60);
        FillDC(info->Bmp->Canvas().Handle(), TRect{0, 0, width, 60}, static_cast<TColor>(Background));
        // Straight to the adapter: the skinned menus' own subclass sits above it.
        TMessage paint{WM_NCPAINT, 1, 0, 0};
        adapter->WndProc(paint);
        return testrig::WindowPixel(popup, 1, 30);
    };
    // The background is the window's size less the 6 pixels of the frame: the frame is its own.
    EXPECT_EQ(frameWith(80 - 6), Background);
    // Otherwise the frame comes from the popup's own look ("MAINMENU").
    EXPECT_EQ(frameWith(80 - 5), Piece("MAINMENU", "BORDERSMASK", 0, 3));
    DestroyWindow(popup);
    manager->MenuSupport().UseExtraLine = false;
}

TEST_F(SmallAdapters, AnEmptySpeedButtonGlyphLosesItsTransparentColour)
{
    UseLists({{"ThirdSpeedButton", "TSpeedButton"}});
    TForm* f = NewSkinnedForm();
    auto* button = new TSpeedButton(f);
    button->SetBounds(10, 10, 60, 48);
    button->SetCaption("Bar");
    button->SetParent(f);
    // The glyph is still empty when its transparent colour is set.
    button->Glyph().SetTransparentColor(clRed);
    f->Show();
    auto shot = CreateBmp24(60, 48);
    button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(shot->Canvas().Handle()));
    // Painting a button whose glyph is empty resets that colour to clNone.
    EXPECT_EQ(button->Glyph().TransparentColor(), clNone);
}

TEST_F(SmallAdapters, AttachingAndDetachingEachAdapterLeavesHandleCountsFlat)
{
    LoadProbeSkin("Probe");
    testrig::TThemeRecorder themes(false); // the system's theme switch is slow and not asked here
    struct Row {
        const char* cls;
        DWORD style;
        UINT print; // the message the adapter paints a print on
        std::function<TvxMainWnd*(HWND)> make;
    };
    // A generic lambda: the std::type_identity tag carries the adapter type, and every factory
    // uses the same section, since only handle counts are compared.
    const auto make = [this](auto tag) {
        using T = typename decltype(tag)::type;
        return [this](HWND wnd) -> TvxMainWnd* { return CreateAdapter<T>(wnd, nullptr, manager, "CHECKBOX", false); };
    };
    const Row rows[] = {
        {"BUTTON", BS_PUSHBUTTON, WM_PRINT, make(std::type_identity<TvxBtnWnd>{})},
        {"BUTTON", BS_PUSHBUTTON, WM_PRINT, make(std::type_identity<TvxBitBtnWnd>{})},
        {"BUTTON", BS_AUTOCHECKBOX, WM_PRINT, make(std::type_identity<TvxCheckBoxWnd>{})},
        {"BUTTON", BS_GROUPBOX, WM_PRINTCLIENT, make(std::type_identity<TvxGroupBoxWnd>{})},
        {"STATIC", SS_LEFT, WM_PRINTCLIENT, make(std::type_identity<TvxStaticWnd>{})},
        {"STATIC", SS_ICON, WM_PRINTCLIENT, make(std::type_identity<TvxIconWnd>{})},
        {"STATIC", SS_LEFT, WM_PRINTCLIENT, make(std::type_identity<TvxLinkWnd>{})},
        {"SCROLLBAR", SBS_SIZEGRIP, WM_PRINT, make(std::type_identity<TvxSizerWnd>{})},
    };
    std::vector<std::function<void()>> cycles;
    for (const Row& row : rows)
        cycles.push_back([&row, wnd = Raw(row.cls, "Text", row.style, 60, 24)] {
            TvxMainWnd* a = row.make(wnd);
            // Printing makes the adapter paint, so the GDI objects of painting are counted too.
            Print(wnd, row.print);
            delete a;
        });
    // The wwEdit combo (hidden: no frame change each time) and the speed-button handler.
    const HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 10, 10, 100, 80, form->Handle(),
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
    cycles.push_back([&] { delete CreateAdapter<TvxWWComboBoxWnd>(combo, nullptr, manager, "", false); });
    auto* button = new TSpeedButton(form);
    button->SetCaption("Bar");
    button->SetParent(form);
    // The common data that the handler is given. It names the button as its owner control and
    // outlives every handler made in the cycles.
    TsCommonData link(nullptr, true);
    link.FOwnerControl = button;
    auto shot = CreateBmp24(23, 22);
    cycles.push_back([&] {
        auto* h = new TvxSpeedButtonHandler(button, false, "SPEEDBUTTON", nullptr, &link);
        button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(shot->Canvas().Handle()));
        delete h;
    });
    // Every cycle runs once before the baseline, so one-time allocations are left out of the
    // comparison.
    for (const auto& cycle : cycles)
        cycle();
    const THandleCount before = THandleCount::Now();
    for (const auto& cycle : cycles)
        for (int i = 0; i < SoakRounds(); ++i)
            cycle();
    EXPECT_EQ(THandleCount::Now(), before);
}
