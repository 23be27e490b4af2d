// The window adapter base on raw BUTTON, EDIT and LISTBOX windows and on a class-library edit,
// with the probe skin in the default manager: the property "VXSBSC", the window procedure and the
// subclass chain, the theme switch, WM_PRINT, the hot control, the life of an adapter whose
// window dies first, HookedWindowList and the manager's broadcast, and handle counts.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "gui/ExtCtrls.h"
#include "gui/Forms.h"
#include "gui/StdCtrls.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sStyleSimply.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/tests/ProbeRig.h"
#include "skin/windows/vxDials.h"
#include "skin/windows/vxMainWnd.h"
#include "tests/support/HandleCount.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/SoakRounds.h"
#include "tests/support/ThemeRecorder.h"

namespace {

// Each test loads the probe skin "Probe" and gets a fresh form from NewForm; every raw window in
// these tests is a child of that form.
class WindowAdapters : public TProbeSkinTest {
protected:
    void SetUp() override
    {
        LoadProbeSkin("Probe");
        form = NewForm(100, 100, 300, 200);
    }
    HWND Raw(const char* cls, int x = 10)
    {
        // The window is 80 x 60 at (x, 10) with the caption "raw". The cache size checks and
        // Caption checks below rely on these values. The second windows use x 120, which keeps
        // them clear of the first, since 10 + 80 = 90.
        return CreateWindowExA(0, cls, "raw", WS_CHILD | WS_VISIBLE, x, 10, 80, 60, form->Handle(), nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    // Comparing this value before and after an attach or detach shows whether a subclass is still
    // in place.
    static WNDPROC ProcOf(HWND wnd) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(wnd, GWLP_WNDPROC)); }
    static bool Listed(TvxMainWnd* a)
    {
        const auto& l = HookedWindowList();
        // Compares addresses only, so it is also used on an adapter that has already been freed.
        return std::find(l.begin(), l.end(), a) != l.end();
    }
    TForm* form = nullptr;
};

} // namespace

TEST_F(WindowAdapters, TheAdapterOfARawWindowLivesFromAttachToDetachOrDestruction)
{
    // The whole cycle runs once for each class. SCOPED_TRACE names the class in any failure.
    for (const char* cls : {"BUTTON", "EDIT", "LISTBOX"}) {
        SCOPED_TRACE(cls);
        testrig::TThemeRecorder themes(false);
        const HWND wnd = Raw(cls);
        // Taken before the adapter subclasses the window; after the detach, the procedure must be
        // this one again.
        const WNDPROC classProc = ProcOf(wnd);
        TvxMainWnd* a = CreateAdapter<TvxMainWnd>(wnd, nullptr, nullptr, "PANEL", false);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(GetAdapterOfWindow(wnd), a);
        EXPECT_TRUE(Listed(a));
        EXPECT_EQ(a->Caption, "raw");
        EXPECT_EQ(SendSkinCommand(wnd, cmdIsSkinned, 0), 1);
        // The attach switches the window's theme off with exactly one call, which gives both names
        // as a single space.
        ASSERT_EQ(themes.Calls().size(), 1u);
        EXPECT_TRUE(themes.Calls()[0].HasSubAppName && themes.Calls()[0].HasSubIdList);
        EXPECT_EQ(themes.Calls()[0].SubAppName, L" ");
        EXPECT_EQ(themes.Calls()[0].SubIdList, L" ");
        // Caption follows the window text because the adapter reads it again on WM_SETTEXT.
        SetWindowTextA(wnd, "neu");
        EXPECT_EQ(a->Caption, "neu");

        // With the second argument false the adapter is not freed: it is unhooked, unlisted and
        // marked Destroyed, but the object stays.
        DetachAdapter(wnd, false, false, a);
        EXPECT_TRUE(a->Destroyed);
        EXPECT_EQ(GetPropA(wnd, AdapterProperty), nullptr);
        EXPECT_EQ(ProcOf(wnd), classProc);
        EXPECT_FALSE(Listed(a));
        EXPECT_EQ(SendSkinCommand(wnd, cmdIsSkinned, 0), 0);
        // Detaching again with true frees the already unhooked adapter and clears the caller's
        // pointer.
        DetachAdapter(wnd, true, false, a);
        EXPECT_EQ(a, nullptr);

        // Freed while hooked: the theme comes back on. Destroyed while hooked: no crash, the
        // window's own procedure back, no property, Destroyed set and out of the list.
        themes.Clear();
        a = CreateAdapter<TvxMainWnd>(wnd, nullptr, nullptr, "PANEL", false);
        // Deleting without a detach unhooks from the destructor. The second recorded call carries
        // neither name, so the theme is restored.
        delete a;
        ASSERT_EQ(themes.Calls().size(), 2u);
        EXPECT_FALSE(themes.Calls()[1].HasSubAppName || themes.Calls()[1].HasSubIdList);
        EXPECT_EQ(GetPropA(wnd, AdapterProperty), nullptr);
        a = CreateAdapter<TvxMainWnd>(wnd, nullptr, nullptr, "PANEL", false);
        HANDLE propAtDestroy = nullptr;
        // The spy records the property at WM_NCDESTROY: by that message the adapter must already
        // have removed it.
        testrig::TMessageSpy probe(wnd, [&](UINT msg) {
            if (msg == WM_NCDESTROY) propAtDestroy = GetPropA(wnd, AdapterProperty);
            return false;
        });
        DestroyWindow(wnd);
        EXPECT_TRUE(a->Destroyed);
        EXPECT_FALSE(Listed(a));
        EXPECT_EQ(propAtDestroy, nullptr);
        // The window is gone but the adapter object is not, so the test frees it.
        delete a;
    }
    // A nil adapter or handle changes nothing.
    TvxMainWnd* none = nullptr;
    // A null handle with a null adapter must return without touching anything.
    DetachAdapter(nullptr, true, true, none);
    EXPECT_EQ(CreateAdapter<TvxMainWnd>(nullptr, nullptr, nullptr, "PANEL", false), nullptr);

    // The DIALOG section keeps the window's theme.
    testrig::TThemeRecorder themes(false);
    const HWND dialog = Raw("BUTTON");
    TvxMainWnd* a = CreateAdapter<TvxMainWnd>(dialog, nullptr, nullptr, "DIALOG", false);
    // With the DIALOG section the attach makes no theme call for that window at all.
    EXPECT_TRUE(themes.CallsFor(dialog).empty());
    DetachAdapter(dialog, true, false, a);
}

TEST_F(WindowAdapters, ALaterSubclassKeepsGettingEveryMessageAfterTheAdapterLetsGo)
{
    const HWND wnd = Raw("EDIT");
    TvxMainWnd* a = CreateAdapter<TvxMainWnd>(wnd, nullptr, nullptr, "EDIT", false);
    {
        // This spy subclasses after the adapter, so it sits above it. Detaching the adapter must
        // not cut the spy off: it still sees one WM_SETTEXT and one WM_GETTEXT, and the edit still
        // answers.
        testrig::TMessageSpy spy(wnd);
        DetachAdapter(wnd, true, false, a);
        SetWindowTextA(wnd, "abc");
        char text[16] = {};
        EXPECT_EQ(GetWindowTextA(wnd, text, 16), 3); // the control still answers
        EXPECT_STREQ(text, "abc");
        EXPECT_EQ(spy.Count(WM_SETTEXT), 1);
        EXPECT_EQ(spy.Count(WM_GETTEXT), 1);
        EXPECT_EQ(SendSkinCommand(wnd, cmdIsSkinned, 0), 0);
    }
    // A new adapter takes the place the old one left in the chain: one answer, one detach.
    a = CreateAdapter<TvxMainWnd>(wnd, nullptr, nullptr, "EDIT", false);
    // A second adapter on the same window answers cmdIsSkinned once, and after its detach nothing
    // answers.
    EXPECT_EQ(SendSkinCommand(wnd, cmdIsSkinned, 0), 1);
    DetachAdapter(wnd, true, false, a);
    EXPECT_EQ(SendSkinCommand(wnd, cmdIsSkinned, 0), 0);
    SetWindowTextA(wnd, "de");
    char text[16] = {};
    EXPECT_EQ(GetWindowTextA(wnd, text, 16), 2);
    DestroyWindow(wnd);
}

TEST_F(WindowAdapters, PrintPaintsThroughPaintAndTheMouseMakesTheWindowHot)
{
    const HWND wnd = Raw("BUTTON");
    // Created before the adapter, so it sees only what the adapter passes down.
    testrig::TMessageSpy below(wnd); // under the adapter: sees what the adapter passes on
    TvxMainWnd* a = CreateAdapter<TvxMainWnd>(wnd, nullptr, nullptr, "BUTTON", false);
    const HDC dc = CreateCompatibleDC(nullptr);
    below.Clear();
    // The adapter turns WM_PRINT into a WM_PAINT whose wParam is the print DC; the WM_PRINT itself
    // never reaches the spy.
    SendMessageA(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    EXPECT_EQ(below.Count(WM_PRINT), 0);
    ASSERT_EQ(below.Count(WM_PAINT), 1);
    EXPECT_EQ(below.Last(WM_PAINT)->WParam, reinterpret_cast<WPARAM>(dc));
    DeleteDC(dc);
    // WM_UPDATEUISTATE is swallowed by the adapter.
    SendMessageA(wnd, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    EXPECT_EQ(below.Count(WM_UPDATEUISTATE), 0);

    below.Clear();
    // The first mouse move makes the window the manager's active control and sends cmdMouseEnter
    // below.
    SendMessageA(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(manager->ActiveControl(), wnd);
    EXPECT_EQ(below.SkinCommands(), (std::vector<int>{cmdMouseEnter}));
    const HWND other = Raw("BUTTON", 120);
    TvxMainWnd* b = CreateAdapter<TvxMainWnd>(other, nullptr, nullptr, "BUTTON", false);
    // Moving over a second adapter's window sends cmdMouseLeave to the first window, so the first
    // spy has exactly two commands.
    SendMessageA(other, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(below.SkinCommands(), (std::vector<int>{cmdMouseEnter, cmdMouseLeave}));
    manager->SetActiveControl(nullptr);
    DetachAdapter(other, true, false, b);
    DetachAdapter(wnd, true, false, a);
}

TEST_F(WindowAdapters, HookedWindowListHoldsThePlainWindowsAndTheBroadcastReachesEachWindowOnce)
{
    // Registers the form so that BroadcastToSkinnedForms reaches the controls on it.
    AddSkinnedForm(form);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 100, 100, 24);
    const HWND first = Raw("BUTTON"), second = Raw("LISTBOX", 120);
    TvxMainWnd* a = CreateAdapter<TvxMainWnd>(first, nullptr, nullptr, "BUTTON", false);
    TvxMainWnd* b = CreateAdapter<TvxMainWnd>(second, nullptr, nullptr, "EDIT", false);
    TsCommonData link(edit, true);
    TvxMainWnd* c = CreateAdapter<TvxMainWnd>(edit->Handle(), &link, nullptr, "EDIT", false);
    // Only the two raw windows are listed. The edit's adapter is attached with a link and is found
    // through the property, not through the list.
    EXPECT_EQ(HookedWindowList(), (std::vector<TvxMainWnd*>{a, b}));
    EXPECT_EQ(GetAdapterOfWindow(edit->Handle()), c);

    testrig::TMessageSpy s1(first, testrig::SkinCommandsOnly), s2(second, testrig::SkinCommandsOnly),
        s3(edit->Handle(), testrig::SkinCommandsOnly);
    // The command sits in wParam, built by SkinCommandWParam, and the manager goes in lParam.
    TMessage m{SM_VELOCONCMD, SkinCommandWParam(cmdSkinChangeDone), reinterpret_cast<LPARAM>(manager), 0};
    BroadcastToSkinnedForms(m);
    // Each window gets the command exactly once, whether it is reached through the list or through
    // the form.
    EXPECT_EQ(s1.CountCommand(cmdSkinChangeDone), 1);
    EXPECT_EQ(s2.CountCommand(cmdSkinChangeDone), 1);
    EXPECT_EQ(s3.CountCommand(cmdSkinChangeDone), 1);

    // Destroying the first window and detaching the second without freeing both leave the list.
    // The two adapter objects still need a delete.
    DestroyWindow(first);
    DetachAdapter(second, false, false, b);
    EXPECT_TRUE(HookedWindowList().empty());
    DetachAdapter(edit->Handle(), true, false, c);
    delete a;
    delete b;
    RemoveSkinnedForm(form);
}

TEST_F(WindowAdapters, AnAdapterOnTheLinkOfAFormProviderHooksTheFormsWindowProc)
{
    auto* provider = new TsSkinProvider(form);
    // The filter counts only WM_UPDATEUISTATE, the message the adapter swallows.
    testrig::TMessageSpy below(form, [](UINT msg) { return msg == WM_UPDATEUISTATE; });
    const WNDPROC formProc = ProcOf(form->Handle());
    TvxMainWnd* a = CreateAdapter<TvxMainWnd>(form->Handle(), &provider->SkinData(), nullptr, "FORM", false);
    EXPECT_EQ(GetAdapterOfWindow(form->Handle()), a);
    // On a provider's link the adapter uses the provider's hook: the form's procedure is unchanged
    // and the adapter is not listed, yet the message is still swallowed.
    EXPECT_EQ(ProcOf(form->Handle()), formProc);
    EXPECT_FALSE(Listed(a));
    SendMessageA(form->Handle(), WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    EXPECT_EQ(below.Count(WM_UPDATEUISTATE), 0);
    DetachAdapter(form->Handle(), true, false, a);
    EXPECT_EQ(GetPropA(form->Handle(), AdapterProperty), nullptr);
    SendMessageA(form->Handle(), WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    // After the detach the same message reaches the form again, once.
    EXPECT_EQ(below.Count(WM_UPDATEUISTATE), 1);
    EXPECT_EQ(ProcOf(form->Handle()), formProc);
}

TEST_F(WindowAdapters, AdaptersFreedWithAllItemsLeaveTheirWindowsUnlessEverySkinGoes)
{
    testrig::TThemeRecorder themes(false);
    const HWND wnd = Raw("EDIT");
    const WNDPROC classProc = ProcOf(wnd);
    TvxMainWnd* a = CreateAdapter<TvxMainWnd>(wnd, nullptr, nullptr, "EDIT", false);
    // With CtrlAdapterFreeingAll set, freeing leaves the theme off and the subclass in place. The
    // subclass passes everything through: the text round-trips and cmdIsSkinned answers 0.
    CtrlAdapterFreeingAll = true;
    delete a;
    EXPECT_EQ(themes.CallsFor(wnd).size(), 1u); // the theme stays off
    EXPECT_NE(ProcOf(wnd), classProc);          // the subclass stays, quiet
    EXPECT_EQ(GetPropA(wnd, AdapterProperty), nullptr);
    EXPECT_FALSE(Listed(a));
    SetWindowTextA(wnd, "abc");
    char text[16] = {};
    EXPECT_EQ(GetWindowTextA(wnd, text, 16), 3);
    EXPECT_EQ(SendSkinCommand(wnd, cmdIsSkinned, 0), 0);

    // While the manager removes the skin from all forms, everything is given back.
    a = CreateAdapter<TvxMainWnd>(wnd, nullptr, nullptr, "EDIT", false);
    // While Removing is set, the delete also restores the procedure and the theme. The calls count
    // to 3: the first attach, the second attach, then the restore, which carries neither name.
    SkinManagerFlags().Removing = true;
    delete a;
    SkinManagerFlags().Removing = false;
    CtrlAdapterFreeingAll = false;
    EXPECT_EQ(ProcOf(wnd), classProc);
    const auto calls = themes.CallsFor(wnd);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FALSE(calls[2].HasSubAppName || calls[2].HasSubIdList);
    DestroyWindow(wnd);
}

TEST_F(WindowAdapters, AttachAndDetachCyclesLeaveHandleCountsFlat)
{
    const HWND wnd = Raw("LISTBOX");
    auto cycle = [&] {
        TvxMainWnd* a = CreateAdapter<TvxMainWnd>(wnd, nullptr, nullptr, "EDIT", false);
        // The refresh makes the adapter paint its cache, so each cycle exercises the GDI objects
        // as well as the hook.
        SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(cmdRefresh), reinterpret_cast<LPARAM>(manager));
        DetachAdapter(wnd, true, false, a);
    };
    // One cycle runs before the count is taken, so objects made once on first use are not counted
    // as growth.
    cycle();
    const THandleCount before = THandleCount::Now();
    for (int i = 0; i < SoakRounds(); ++i)
        cycle();
    EXPECT_EQ(THandleCount::Now(), before);
}

TEST_F(WindowAdapters, TheBaseAnswersTheSkinCommandsAndPassesOnWhatItDoesNotKeep)
{
    const HWND wnd = Raw("STATIC");
    // Below the adapter: what it passes on.
    testrig::TMessageSpy below(wnd);
    // The manager is passed here, so the link's SkinData is created with it.
    auto* a = CreateAdapter<TvxMainWnd>(wnd, nullptr, manager, "PANEL", false);
    TsCommonData& link = *a->SkinData;
    const auto command = [&](WORD c, LPARAM lParam = 0) {
        // The command goes in the high word of wParam.
        return SendMessageA(wnd, SM_VELOCONCMD, MAKEWPARAM(0, c), lParam);
    };
    const auto passed = [&](WORD c) {
        // Counts the SM_VELOCONCMD messages carrying that command that the spy below received,
        // that is, those passed on.
        int n = 0;
        for (const auto& m : below.Messages())
            n += m.Msg == SM_VELOCONCMD && HIWORD(m.WParam) == c;
        return n;
    };
    const auto managerArg = reinterpret_cast<LPARAM>(manager);
    // The colour the PANEL section paints with, which is what the colour and pixel checks compare
    // against.
    const COLORREF section = static_cast<COLORREF>(skintest::ProbeColors("Probe", "PANEL").Color);

    // 3: the link refreshed, the window repainted, the command kept.
    link.Updating = true;
    link.BGChanged = false;
    below.Clear();
    // cmdRefresh clears Updating, sets BGChanged and repaints, and the command itself is kept.
    command(cmdRefresh, managerArg);
    EXPECT_FALSE(link.Updating);
    EXPECT_TRUE(link.BGChanged);
    EXPECT_EQ(below.Count(WM_PAINT), 1);
    EXPECT_EQ(passed(cmdRefresh), 0);
    // 6: kept while an update is pending, passed on otherwise.
    link.Updating = true;
    below.Clear();
    // While Updating is set the adapter keeps cmdUpdateEnded; once it is cleared, the same command
    // goes down.
    command(cmdUpdateEnded);
    EXPECT_EQ(passed(cmdUpdateEnded), 0);
    link.Updating = false;
    command(cmdUpdateEnded);
    EXPECT_EQ(passed(cmdUpdateEnded), 1);
    // 10: the pending flag.
    link.Updating = true;
    // cmdGetBGChanged answers Updating as 1 or 0.
    EXPECT_EQ(command(cmdGetBGChanged), 1);
    link.Updating = false;
    EXPECT_EQ(command(cmdGetBGChanged), 0);
    // 21: the window's own answer first (a static has none), then the section's colour.
    below.Clear();
    // The static is asked first and gives no colour, so the result falls back to the section's
    // colour, and the command is seen below once.
    EXPECT_EQ(static_cast<COLORREF>(command(cmdGetBGColor)), section);
    EXPECT_EQ(passed(cmdGetBGColor), 1);
    // 23: the cache painted with the section at the window's size, then passed on.
    link.BGChanged = true;
    below.Clear();
    // The cache is repainted only because BGChanged was set, and the flag is cleared by the
    // repaint.
    command(cmdRefreshCache);
    EXPECT_FALSE(link.BGChanged);
    ASSERT_TRUE(link.FCacheBmp);
    // 80 x 60 is the window's size from Raw, and (40, 30) is its centre.
    EXPECT_EQ(link.FCacheBmp->Width(), 80);
    EXPECT_EQ(link.FCacheBmp->Height(), 60);
    EXPECT_EQ(link.FCacheBmp->Canvas().Pixel(40, 30), section);
    EXPECT_EQ(passed(cmdRefreshCache), 1);
    // 34: the background record filled from the link, kept.
    TsBackgroundInfo info;
    below.Clear();
    command(cmdGetBGInfo, reinterpret_cast<LPARAM>(&info));
    EXPECT_NE(info.BgType, btUnknown);
    // Either form of the record is accepted: the cache bitmap itself, or the section colour.
    EXPECT_TRUE(info.BgType == btCache ? info.Bmp == link.FCacheBmp.get() : info.Color == static_cast<TColor>(section));
    EXPECT_EQ(passed(cmdGetBGInfo), 0);
    // 60: the application object.
    EXPECT_EQ(command(cmdGetApplication), reinterpret_cast<LRESULT>(Application));
    // The caption, read again after every WM_SETTEXT (as wide text, back in the ANSI code page).
    EXPECT_EQ(a->Caption, "raw");
    // A byte above 127 must survive the round trip through wide text back into the ANSI code page.
    SetWindowTextA(wnd, "K\xe4se");
    EXPECT_EQ(a->Caption, "K\xe4se");
    delete a;
}

TEST_F(WindowAdapters, RefreshCacheTakesTheGlobalColourOnlyWhenAskedAndPassSkinMessageReachesEveryChild)
{
    const HWND wnd = Raw("STATIC");
    TsCommonData link(nullptr, true);
    link.SetSkinSection("PANEL");
    link.BGChanged = true;
    // With the last argument true, the cache takes the GLOBALINFO colour instead of the link's
    // section.
    RefreshCache(&link, wnd, true);
    EXPECT_EQ(link.FCacheBmp->Canvas().Pixel(40, 30),
              static_cast<COLORREF>(skintest::ProbeColors("Probe", "GLOBALINFO").Color));
    link.BGChanged = true;
    RefreshCache(&link, wnd, false);
    EXPECT_EQ(link.FCacheBmp->Canvas().Pixel(40, 30),
              static_cast<COLORREF>(skintest::ProbeColors("Probe", "PANEL").Color));
    // Nothing without BGChanged.
    FillDC(link.FCacheBmp->Canvas().Handle(), TRect{0, 0, 80, 60}, clBlack);
    // BGChanged was cleared by the previous call, so nothing repaints and the black fill, 0,
    // stays.
    RefreshCache(&link, wnd, false);
    EXPECT_EQ(link.FCacheBmp->Canvas().Pixel(40, 30), 0u);

    // Without an owner control: every window below the handle, grandchildren too.
    const HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, wnd, nullptr, nullptr, nullptr);
    const HWND grandchild = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
    testrig::TMessageSpy c(child, [](UINT m) { return m == SM_VELOCONCMD; });
    testrig::TMessageSpy g(grandchild, [](UINT m) { return m == SM_VELOCONCMD; });
    TMessage m{SM_VELOCONCMD, MAKEWPARAM(0, cmdIsSkinned), 0, 0};
    // With no owner control the message walks every descendant of the handle: the child and the
    // grandchild get it once each.
    PassSkinMessage(nullptr, wnd, m);
    EXPECT_EQ(c.Count(SM_VELOCONCMD), 1);
    EXPECT_EQ(g.Count(SM_VELOCONCMD), 1);
    // With one: the owner's child controls.
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* edit = new TEdit(panel);
    edit->SetParent(panel);
    testrig::TMessageSpy e(edit, [](UINT m) { return m == SM_VELOCONCMD; });
    // With an owner, its child controls get the message; here that is the edit inside the panel.
    PassSkinMessage(panel, panel->Handle(), m);
    EXPECT_EQ(e.Count(SM_VELOCONCMD), 1);
}
