// The provider's title bar beyond its plain buttons: the images after a skin comes back, the
// buttons' glow, frameless user buttons, the buttons' place with a border window, the cached
// caption glow, and the title-bar mouse rows (HTOBJECT, the maximise release of an MDI child,
// an MDI child's window menu, the title repaint flushed by the next hot button).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/Forms.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMaskData.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sStart.h"
#include "skin/windows/sSysMenu.h"
#include "skin/windows/tests/ProbeRig.h"
#include "skin/windows/vxGlow.h"
#include "skin/windows/vxSBAnimation.h"
#include "tests/support/GlowingPlatform.h"
#include "tests/support/GroupedMenu.h"
#include "tests/support/MessageHost.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WindowProbes.h"

namespace {

using testrig::WindowPixel;

void Pump(DWORD ms = 100) { MessageHost::Pump(ms); }

COLORREF Piece(const char* key, int state)
{
    return static_cast<COLORREF>(skintest::ProbePiece(skintest::ProbeImage("Probe", "GLOBALINFO", key), state, 4));
}

class ProviderTitle : public TFormProbeTest {
protected:
    void SetUp() override { Use("Probe"); }
    // A skinned form; below: a hook under the provider that writes down the messages the old
    // procedure gets.
    TForm* NewSkinnedForm(unsigned icons = biSystemMenu | biMinimize | biMaximize)
    {
        auto* f = TForm::Create<TForm>(Application);
        f->HookWindowProc([this](TMessage& m, const TWndMethod& inherited) {
            below.push_back(m.Msg);
            inherited(m);
        });
        return last = SkinForm(f, icons);
    }
    TForm* form() const { return last; }
    COLORREF ButtonPixel(int code) const
    {
        const TRect r = provider->ButtonByCode(code)->Rect;
        return WindowPixel(wnd, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    int Count(UINT msg) const { return static_cast<int>(std::count(below.begin(), below.end(), msg)); }
    TForm* last = nullptr;
    std::vector<UINT> below;
};

// Taken away and given back, the skin shows the close button of a form with three buttons, not
// the close button of a form that has no other.
TEST_F(ProviderTitle, TheCloseButtonsImageAfterTheSkinIsTakenAwayAndGivenBack)
{
    NewSkinnedForm();
    const int close = manager->GetMaskIndex(manager->CommonIndexes.GlobalInfo, "GLOBALINFO", "BICONCLOSE");
    EXPECT_EQ(provider->ButtonByCode(HTCLOSE)->ImageIndex, close);
    manager->SetActive(false);
    manager->SetActive(true);
    Pump();
    EXPECT_EQ(provider->ButtonByCode(HTCLOSE)->ImageIndex,
              manager->GetMaskIndex(manager->CommonIndexes.GlobalInfo, "GLOBALINFO", "BICONCLOSE"));
    SendMessageA(wnd, WM_NCPAINT, 1, 0);
    EXPECT_EQ(ButtonPixel(HTCLOSE), Piece("BICONCLOSE", 0));
}

// With glowing allowed, a hot close button fades with its glow image (the fade's window grown by
// the close button's glow margin) and gets no glow window; a maximised MDI child's close button
// in the menu line, painted directly, glows while hot (by the close button's margin) and loses
// the glow when it is not; one that the list lost is made anew.
TEST_F(ProviderTitle, TheTitleButtonsGlowWhileGlowingIsAllowed)
{
    const testrig::TGlowingPlatform platform;
    Use("ProbeGlow");
    manager->SetAllowGlowing(true);
    manager->SkinData.BICloseGlowMargin = 3;
    // Without the small images the menu line's buttons are the form's, which have glow images.
    for (TsMaskData& m : manager->MaskData)
        if (m.SectionName == "GLOBALINFO" && m.PropertyName == "SICONMIN") m.PropertyName = "GONE";
    auto* main = TForm::Create<TForm>(Application);
    main->SetFormStyle(fsMDIForm);
    main->InitializeForm();
    main->SetMenu(NewMenu(main, {{"Datei", 0}}));
    SkinForm(main);
    SetCursorPos(0, 0);
    TsCaptionButton& close = *provider->ButtonByCode(HTCLOSE);
    provider->SetHotButton(HTCLOSE, true);
    EXPECT_EQ(close.GlowID, -1);
    ASSERT_NE(close.Animation, nullptr);
    ASSERT_NE(close.Animation->Window(), nullptr);
    SIZE size = WindowSize(close.Animation->Window()->Handle());
    EXPECT_EQ(size.cx, close.Rect.Right - close.Rect.Left + 6);
    provider->SetHotButton(0, true);
    provider->StopButtonAnimations();

    auto* child = new TForm(main);
    child->SetFormStyle(fsMDIChild);
    child->InitializeForm();
    new TsSkinProvider(child);
    SendMessageA(main->ClientHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->Handle()), 0);
    provider->FlagImageChanged();
    SendMessageA(wnd, WM_NCPAINT, 1, 0);
    TsCaptionButton& line = *provider->MDIButton(htMDIClose);
    ASSERT_TRUE(line.Shown);
    provider->SetHotButton(htMDIClose, true);
    EXPECT_EQ(line.Animation, nullptr);
    TvxGlowEffect* glow = GlowEffect(line.GlowID);
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(glow->Form(), nullptr);
    EXPECT_TRUE(IsWindowVisible(glow->Form()->Handle()));
    // The glow image's border widths (4) less the margin (3) on every side.
    size = WindowSize(glow->Form()->Handle());
    EXPECT_EQ(size.cx, line.Rect.Right - line.Rect.Left + 2);
    const int id = line.GlowID;
    provider->SetHotButton(0, true);
    EXPECT_EQ(line.GlowID, -1);
    EXPECT_EQ(GlowEffect(id), nullptr);
    // The list cleared under a hot button: the next hot state glows again.
    provider->SetHotButton(htMDIClose, true);
    ClearGlows();
    provider->SetHotButton(0, true);
    provider->SetHotButton(htMDIClose, true);
    EXPECT_NE(GlowEffect(line.GlowID), nullptr);
    provider->SetHotButton(0, true);
}

// A user button without a frame is as large as its glyph.
TEST_F(ProviderTitle, AUserButtonWithoutFrameIsItsGlyph)
{
    NewSkinnedForm();
    TsTitleButton& plain = provider->TitleButtons().Add();
    plain.UseSkinData = false;
    plain.Glyph().SetPixelFormat(pf24bit);
    plain.Glyph().SetSize(10, 8);
    TsTitleButton& framed = provider->TitleButtons().Add();
    framed.Glyph().SetSize(10, 8);
    provider->InitTitleButtons();
    provider->RefreshNonClient();
    EXPECT_EQ(plain.Button.Rect.Right - plain.Button.Rect.Left, 10);
    EXPECT_EQ(plain.Button.Rect.Bottom - plain.Button.Rect.Top, 8);
    EXPECT_EQ(framed.Button.Rect.Right - framed.Button.Rect.Left, provider->UserButtonWidth(framed));
}

// With a border window the buttons follow the skin's title: its shift (CENTEROFFSET), and a
// maximised form's shorter title and frame.
TEST_F(ProviderTitle, WithABorderWindowTheButtonsFollowTheSkinsTitle)
{
    Use("ProbeShadow");
    manager->SetExtendedBorders(true);
    NewSkinnedForm();
    ASSERT_NE(provider->BorderWindow(), nullptr);
    TsSkinData& d = manager->SkinData;
    const auto top = [&] {
        provider->RefreshNonClient();
        provider->FlagImageChanged();
        provider->PaintAll();
        return provider->ButtonByCode(HTCLOSE)->Rect.Top;
    };
    d.CenterOffset = 0;
    const int plain = top();
    d.CenterOffset = 3;
    EXPECT_EQ(top(), plain + 3);
    d.CenterOffset = 0;
    ShowWindow(wnd, SW_MAXIMIZE);
    Pump();
    const int h = provider->ButtonByCode(HTCLOSE)->Rect.Bottom - provider->ButtonByCode(HTCLOSE)->Rect.Top;
    const int title = FormFrameWidth(wnd, provider->BorderForm(), false) + provider->CaptionHeight(true);
    const int zoomed = top();
    // (In the title below the top shadow margin.)
    EXPECT_EQ(zoomed,
              provider->ShadowMargins().Top + (title - h) / 2 - 2 + FrameWidth(wnd, provider->BorderForm(), false) / 2);
    d.MaxHeight = static_cast<uint16_t>(d.TitleHeight - 10);
    EXPECT_EQ(top(), zoomed + 10 / 2 - 2);
    d.MaxHeight = d.TitleHeight;
    ShowWindow(wnd, SW_RESTORE);
    Pump();
}

// The caption's glow is made once for each state and kept until the caption's text or size
// changes.
TEST_F(ProviderTitle, TheCaptionGlowIsKeptUntilTheTextOrSizeChanges)
{
    NewSkinnedForm();
    TsGeneralData& g = manager->GeneralData[static_cast<size_t>(manager->GetSkinIndex("FORMTITLE"))];
    g.HotGlowSize = 3;
    g.GlowSize = 3;
    const auto paint = [&] {
        provider->FlagImageChanged();
        provider->PaintAll();
        return provider->CaptionGlow(provider->FormActive() ? 1 : 0);
    };
    const auto ink = [](TBitmap* b) {
        long long sum = 0;
        for (int y = 0; y < b->Height(); ++y) {
            const auto* row = static_cast<const uint8_t*>(b->ScanLine(y));
            for (int x = 0; x < b->Width(); ++x)
                sum += row[4 * x + 3];
        }
        return sum;
    };
    TBitmap* first = paint();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->PixelFormat(), pf32bit);
    EXPECT_EQ(paint(), first);
    const long long before = ink(first);
    form()->SetCaption("Kasse Kasse Kasse");
    TBitmap* longer = paint();
    ASSERT_NE(longer, nullptr);
    EXPECT_GT(ink(longer), before);
    const int width = longer->Width();
    form()->SetBounds(150, 150, 420, 200);
    Pump(50);
    EXPECT_EQ(paint()->Width(), width + 100);
    g.HotGlowSize = 0;
    g.GlowSize = 0;
}

// With a border window, HTOBJECT goes on to the old procedure (the provider does nothing with it).
TEST_F(ProviderTitle, HTOBJECTOfABorderWindowGoesToTheOldProcedure)
{
    Use("ProbeShadow");
    manager->SetExtendedBorders(true);
    NewSkinnedForm();
    ASSERT_NE(provider->BorderWindow(), nullptr);
    // Not an outline drag of rmBorder either.
    provider->ResizeMode = rmBorder;
    below.clear();
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTOBJECT, 0);
    EXPECT_EQ(Count(WM_NCLBUTTONDOWN), 1);
    EXPECT_FALSE(TsSkinProvider::OutlineDragging());
    if (TsSkinProvider::OutlineDragging()) provider->EndOutlineDrag(0, 0, true);
}

// A minimise release flags the title for a full repaint; the next hot button paints it.
TEST_F(ProviderTitle, TheNextHotButtonFlushesAPendingTitleRepaint)
{
    NewSkinnedForm();
    Application->SetMainForm(nullptr); // minimised as a form of its own, not the application
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTMINBUTTON, 0);
    const TRect r = provider->ButtonByCode(HTMINBUTTON)->Rect;
    RECT w{};
    GetWindowRect(wnd, &w);
    SetCursorPos(w.left + (r.Left + r.Right) / 2, w.top + (r.Top + r.Bottom) / 2);
    SendMessageA(wnd, WM_NCLBUTTONUP, HTMINBUTTON, 0);
    SetCursorPos(0, 0);
    ASSERT_TRUE(IsIconic(wnd));
    EXPECT_TRUE(provider->TitleRepaintPending());
    EXPECT_TRUE(provider->SkinData().BGChanged);
    provider->SetHotButton(HTCLOSE, true);
    EXPECT_FALSE(provider->TitleRepaintPending());
    EXPECT_FALSE(provider->SkinData().BGChanged) << "the title painted anew";
}

class ProviderTitleMDI : public ProviderTitle {
protected:
    void SetUp() override
    {
        ProviderTitle::SetUp();
        main = new TForm(Application);
        main->SetFormStyle(fsMDIForm);
        main->SetBounds(100, 80, 560, 400);
        main->InitializeForm();
        mainProvider = new TsSkinProvider(main);
        main->Show();
        child = new TForm(main);
        child->SetFormStyle(fsMDIChild);
        child->SetBounds(10, 10, 220, 160);
        child->InitializeForm();
        provider = new TsSkinProvider(child);
        Pump();
        wnd = child->Handle();
    }
    TForm* main = nullptr;
    TForm* child = nullptr;
    TsSkinProvider* mainProvider = nullptr;
};

// A maximise release over an MDI child: its main form paints nothing until the child is maximised.
TEST_F(ProviderTitleMDI, TheMaximiseReleaseSuspendsTheMainFormsPainting)
{
    std::vector<WPARAM> redraws;
    bool zoomedWhenResumed = false;
    main->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == WM_SETREDRAW) {
            redraws.push_back(m.WParam);
            if (m.WParam) zoomedWhenResumed = zoomedWhenResumed || IsZoomed(wnd);
        }
        inherited(m);
    });
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTMAXBUTTON, 0);
    SendMessageA(wnd, WM_NCLBUTTONUP, HTMAXBUTTON, 0);
    ASSERT_TRUE(IsZoomed(wnd));
    ASSERT_FALSE(redraws.empty());
    EXPECT_EQ(redraws.front(), 0u);
    EXPECT_EQ(redraws.back(), 1u);
    EXPECT_TRUE(zoomedWhenResumed);
    EXPECT_EQ(mainProvider->RedrawOffCount(), 0);
}

// An MDI child's window menu opens below its caption; a release over a minimised child opens it
// at the cursor.
TEST_F(ProviderTitleMDI, AChildsWindowMenuBelowItsCaptionAndOverItsIcon)
{
    manager->SetSkinnedPopups(true);
    std::vector<RECT> menus;
    const auto note = [&](HWND m) {
        RECT r;
        GetWindowRect(m, &r);
        menus.push_back(r);
        EndMenu();
    };
    TModalScript script({note, note});
    SendMessageA(wnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    EXPECT_TRUE(menus.empty()) << "Alt+Space is the main form's for a child";
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTSYSMENU, 0);
    ASSERT_EQ(menus.size(), 1u);
    RECT w{};
    GetWindowRect(wnd, &w);
    EXPECT_EQ(menus[0].left, w.left);
    EXPECT_EQ(menus[0].top, w.top + provider->CaptionHeight(true) + 4);
    ShowWindow(wnd, SW_MINIMIZE);
    Pump();
    GetWindowRect(wnd, &w);
    const POINT at{w.left + 20, w.top + 8};
    SendMessageA(wnd, WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(at.x, at.y));
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1].left, at.x);
    EXPECT_EQ(menus[1].top, at.y);
}

} // namespace
