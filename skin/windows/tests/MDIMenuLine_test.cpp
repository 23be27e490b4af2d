// The menu line of a skinned MDI main form: a maximised child's three buttons at its right end
// (their places, images, hit codes, states and clicks) and the active child's merged menu items
// painted among the form's own by their groups.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "gui/Menus.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sSysMenu.h"
#include "skin/windows/tests/ProbeRig.h"
#include "tests/support/GroupedMenu.h"
#include "tests/support/MessageHost.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/WindowProbes.h"

namespace {

using testrig::HitCodeAt;

COLORREF GlyphPiece(const char* key, int state)
{
    return static_cast<COLORREF>(skintest::ProbePiece(skintest::ProbeImage("Probe", "GLOBALINFO", key), state, 4));
}

class MDIMenuLine : public TAdapterProbeTest {
protected:
    void SetUp() override
    {
        UseProbeSkin("Probe");
        manager->SetAllowGlowing(false);
        main = new TForm(Application);
        main->SetFormStyle(fsMDIForm);
        main->SetBounds(100, 80, 560, 400);
        main->InitializeForm();
        main->SetMenu(NewMenu(main, {{"Datei", 0}, {"Kasse", 3}, {"Fenster", 9}}));
        provider = new TsSkinProvider(main);
        main->Show();
        SetForegroundWindow(main->Handle());
        MessageHost::Pump(100);
    }
    TForm* NewChild(const std::vector<std::pair<const char*, int>>& items = {})
    {
        auto* c = new TForm(main);
        c->SetFormStyle(fsMDIChild);
        c->SetBounds(10, 10, 200, 140);
        if (!items.empty()) c->SetMenu(NewMenu(c, items));
        c->InitializeForm();
        new TsSkinProvider(c);
        MessageHost::Pump(50);
        return c;
    }
    void Maximise(TForm* child)
    {
        SendMessageA(main->ClientHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->Handle()), 0);
        MessageHost::Pump(50);
        provider->FlagImageChanged();
        SendMessageA(main->Handle(), WM_NCPAINT, 1, 0);
    }
    POINT Centre(const TRect& r) const
    {
        RECT w{};
        GetWindowRect(main->Handle(), &w);
        return POINT{w.left + (r.Left + r.Right) / 2, w.top + (r.Top + r.Bottom) / 2};
    }
    COLORREF Pixel(const TRect& r) const
    {
        return testrig::WindowPixel(main->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    TForm* main = nullptr;
    TsSkinProvider* provider = nullptr;
};

TEST_F(MDIMenuLine, AMaximisedChildsButtonsStandAtTheRightEndOfTheMenuLine)
{
    TForm* child = NewChild();
    EXPECT_FALSE(provider->MDIButton(htMDIClose)->Shown) << "not while the child is not maximised";
    Maximise(child);
    ASSERT_TRUE(provider->FormActive());
    const HWND wnd = main->Handle();
    const int line = FormFrameWidth(wnd, nullptr, false) + provider->CaptionHeight(true);
    int right = provider->SkinnedWidth() - FrameWidth(wnd, nullptr, false) - 1;
    // Close, restore (the small restore image), minimise from the right; 12 x 12, in the line's middle.
    const std::pair<int, const char*> buttons[] = {
        {htMDIClose, "SICONCLOSE"}, {htMDIRestore, "SICONNORM"}, {htMDIMinimise, "SICONMIN"}};
    for (const auto& [code, image] : buttons) {
        const TsCaptionButton& b = *provider->MDIButton(code);
        ASSERT_TRUE(b.Shown) << code;
        EXPECT_EQ(b.Rect.Right, right) << code;
        EXPECT_EQ(b.Rect.Right - b.Rect.Left, 12) << code;
        EXPECT_EQ(b.Rect.Top, line + (provider->MenuHeight() - 12) / 2) << code;
        EXPECT_EQ(Pixel(b.Rect), GlyphPiece(image, 0)) << image;
        right = b.Rect.Left;
    }
    // Restored, the line shows them no more.
    SendMessageA(main->ClientHandle(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->Handle()), 0);
    MessageHost::Pump(50);
    provider->FlagImageChanged();
    provider->PaintAll();
    EXPECT_FALSE(provider->MDIButton(htMDIClose)->Shown);
}

// A skin without the close image of the form's own buttons gives the maximised child's buttons
// the big images (the big restore image too).
TEST_F(MDIMenuLine, WithoutTheFormsCloseImageTheChildsButtonsAreTheBigOnes)
{
    for (TsMaskData& m : manager->MaskData)
        if (m.SectionName == "GLOBALINFO" && (m.PropertyName == "BICONCLOSE" || m.PropertyName == "BICLOSEALONE"))
            m.PropertyName = "GONE";
    provider->InitTitleButtons();
    TForm* child = NewChild();
    Maximise(child);
    ASSERT_TRUE(provider->FormActive());
    for (const auto& [code, image] : {std::pair{htMDIRestore, "BICONNORM"}, std::pair{htMDIMinimise, "BICONMIN"}}) {
        const TsCaptionButton& b = *provider->MDIButton(code);
        ASSERT_TRUE(b.Shown) << code;
        EXPECT_EQ(b.Rect.Right - b.Rect.Left, 16) << code;
        EXPECT_EQ(Pixel(b.Rect), GlyphPiece(image, 0)) << image;
    }
}

// A frame refresh after a menu change while the maximised child is still being shown leaves the
// main form's image for after the show (the child's menu and buttons are not in the bar yet).
TEST_F(MDIMenuLine, AFrameRefreshWaitsForTheMaximisedChildToBeShown)
{
    auto* child = new TForm(main);
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(10, 10, 200, 140);
    child->SetWindowState(wsMaximized);
    int refreshed = 0;
    bool waited = false;
    // The first moment the child is the active one and maximised while it is still being shown.
    const int hook = child->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        inherited(m);
        if (refreshed || !child->HandleAllocated() || main->ActiveMDIChild() != child ||
            !(child->FormState() & fsShowing) || !IsZoomed(child->Handle()))
            return;
        ++refreshed;
        provider->RefreshFrame();
        waited = provider->SkinData().BGChanged;
    });
    child->InitializeForm();
    child->Show();
    child->UnhookWindowProc(hook);
    MessageHost::Pump(50);
    ASSERT_EQ(refreshed, 1);
    EXPECT_TRUE(waited);
    provider->PaintAll();
    EXPECT_FALSE(provider->SkinData().BGChanged) << "built once the child is shown";
}

TEST_F(MDIMenuLine, TheButtonsAnswerTheirHitCodesTurnHotAndActOnTheChild)
{
    const std::pair<int, const char*> buttons[] = {
        {htMDIMinimise, "SICONMIN"}, {htMDIRestore, "SICONNORM"}, {htMDIClose, "SICONCLOSE"}};
    for (const auto& [code, image] : buttons) {
        TForm* child = NewChild();
        Maximise(child);
        const HWND wnd = child->Handle();
        const TRect r = provider->MDIButton(code)->Rect;
        const POINT p = Centre(r);
        EXPECT_EQ(HitCodeAt(main->Handle(), p), code);
        EXPECT_EQ(provider->CurrentButton(), code);
        EXPECT_EQ(Pixel(r), GlyphPiece(image, 1)) << "hot " << image;
        SendMessageA(main->Handle(), WM_NCLBUTTONDOWN, static_cast<WPARAM>(code), MAKELPARAM(p.x, p.y));
        EXPECT_EQ(Pixel(r), GlyphPiece(image, 2)) << "pressed " << image;
        SendMessageA(main->Handle(), WM_NCLBUTTONUP, static_cast<WPARAM>(code), MAKELPARAM(p.x, p.y));
        Application->ProcessMessages(); // a closed child is freed
        EXPECT_EQ(IsWindow(wnd) != 0, code != htMDIClose) << code;
        EXPECT_EQ(IsWindow(wnd) && IsZoomed(wnd), false) << code;
        EXPECT_EQ(IsWindow(wnd) && IsIconic(wnd), code == htMDIMinimise) << code;
        EXPECT_EQ(provider->RedrawOffCount(), 0) << code;
        if (IsWindow(wnd)) child->Free();
        MessageHost::Pump(30);
    }
}

// The merged items are drawn into the menu line among the form's own, in the order of their
// groups; an own item whose group the child took is not drawn.
TEST_F(MDIMenuLine, TheChildsMergedMenuIsPaintedInGroupOrder)
{
    TForm* child = NewChild({{"Bearbeiten", 1}, {"Belege", 3}, {"Hilfe", 12}});
    ASSERT_EQ(main->Menu()->Merged(), child->Menu());
    std::vector<std::string> drawn;
    std::vector<RECT> places;
    const auto record = [&](TMainMenu* menu) {
        for (int i = 0; i < menu->Items()->Count(); ++i) {
            TMenuItem* item = menu->Items()->Items(i);
            item->OnAdvancedDrawItem = [&, item](TObject*, TCanvas* canvas, const RECT& r, TOwnerDrawState) {
                drawn.push_back(item->Caption());
                places.push_back(r);
                FillRect(canvas->Handle(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            };
            if (!item->OnMeasureItem) item->OnMeasureItem = [](TObject*, TCanvas*, int& w, int& h) { w = 60, h = 18; };
        }
    };
    record(main->Menu());
    record(child->Menu());
    provider->FlagImageChanged();
    provider->PaintAll();
    EXPECT_EQ(drawn, (std::vector<std::string>{"Datei", "Bearbeiten", "Belege", "Fenster", "Hilfe"}));
    ASSERT_EQ(places.size(), 5u);
    for (size_t i = 0; i < places.size(); ++i) {
        // Each at its place in the bar, left to right, and painted into the form's image.
        if (i > 0) {
            EXPECT_GE(places[i].left, places[i - 1].right) << drawn[i];
        }
        EXPECT_EQ(GetPixel(provider->FormImage()->Canvas().Handle(), (places[i].left + places[i].right) / 2,
                           (places[i].top + places[i].bottom) / 2),
                  RGB(0, 0, 0))
            << drawn[i];
    }
}

} // namespace
