// The form provider where it meets its extended border: the frame metrics of the border
// against the system's, the maximised placement, layered border mode, the MDI area of a main
// form with an extended border, and the provider's settings, regions and paints around them.
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/ExtCtrls.h"
#include "gui/Forms.h"
#include "gui/Menus.h"
#include "gui/StdCtrls.h"
#include "gui/base/Exceptions.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSysUtils.h"
#include "skin/windows/sAnimations.h"
#include "skin/windows/sMDIForm.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sStart.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/tests/ProbeRig.h"
#include "skin/windows/vxBorderForm.h"
#include "skin/windows/vxMDIWnd.h"
#include "skin/windows/vxSBUtils.h"
#include "tests/support/GlowingPlatform.h"
#include "tests/support/LayeredRecorder.h"
#include "tests/support/MessageHost.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/WindowProbes.h"

namespace {

void Pump(DWORD ms = 100) { MessageHost::Pump(ms); }

COLORREF ImagePixel(TBitmap* image, int x, int y) { return GetPixel(image->Canvas().Handle(), x, y); }

class ProviderBorder : public TBorderFormTest {
protected:
    void SetUp() override { UseSkin("ProbeShadow"); }
    void UseSkin(const std::string& name)
    {
        if (manager) {
            manager->SetSkinName(name);
            Pump(20);
            return;
        }
        Use(name);
        ExtendedBordersWithoutAnimations(manager);
    }
};

// Beside its border window the form's image holds the extended border: 32 bits, the window's
// size grown by the skin's wider frame and higher title and by the shadow margins (a row more
// under a menu line), the frame and title inside the margins; every value that places something
// in the image counts the margins, and the border window is the image's size.
TEST_F(ProviderBorder, TheExtendedBordersFrameIsTheSkinsAgainstTheSystems)
{
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    struct {
        const char* skin;
        int borderWidth, titleHeight, margin, sideDiff, topDiff;
        bool menu;
    } const table[] = {
        // Against the form's system frame (4) and caption: the title holds the top frame.
        {"ProbeShadow", 4, 22, 10, 0, 22 - caption - 4, false},
        {"ProbeShadowTall", 6, 28, 7, 2, 28 - caption - 4, true},
    };
    for (const auto& t : table) {
        UseSkin(t.skin);
        TForm* f = NewSkinnedForm(bsSizeable, false);
        if (t.menu) AddMenu(f);
        provider->GripMode = gmRightBottom;
        f->Show();
        Pump();
        TvxBorderForm* border = provider->BorderForm();
        ASSERT_NE(border, nullptr) << t.skin;
        EXPECT_EQ(SkinBorderWidth(border), t.borderWidth) << t.skin;
        EXPECT_EQ(SkinTitleHeight(border), t.titleHeight) << t.skin;
        EXPECT_EQ(ExtBorderSideDiff(border), t.sideDiff) << t.skin;
        EXPECT_EQ(ExtBorderTopDiff(border), t.topDiff) << t.skin;
        EXPECT_EQ(FrameWidth(wnd, border, true), t.borderWidth) << t.skin;
        const TRect m = provider->ShadowMargins();
        EXPECT_EQ((std::vector<int>{m.Left, m.Top, m.Right, m.Bottom}), std::vector<int>(4, t.margin)) << t.skin;

        provider->RefreshBorder(255);
        TBitmap* image = provider->FormImage();
        const RECT w = WindowRectOf(wnd);
        const int width = w.right - w.left + 2 * t.sideDiff + 2 * t.margin;
        const int height = w.bottom - w.top + t.sideDiff + t.topDiff + 2 * t.margin + (t.menu ? 1 : 0);
        EXPECT_EQ(image->PixelFormat(), pf32bit) << t.skin;
        EXPECT_EQ(std::make_pair(image->Width(), image->Height()), std::make_pair(width, height)) << t.skin;
        EXPECT_EQ(provider->SkinnedWidth(), width) << t.skin;
        EXPECT_EQ(WindowRectOf(border->Handle()).right - WindowRectOf(border->Handle()).left, width) << t.skin;
        EXPECT_EQ(WindowRectOf(border->Handle()).bottom - WindowRectOf(border->Handle()).top, height) << t.skin;
        EXPECT_EQ(provider->ImageOffset().x, t.margin + t.sideDiff) << t.skin;
        EXPECT_EQ(provider->ImageOffset().y, t.margin + t.topDiff) << t.skin;
        EXPECT_EQ(provider->TitleBottom(), t.margin + t.titleHeight) << t.skin;
        // The client area below the title and the menu bar (SM_CYMENU rows), inside the frame;
        // skin commands 95 and 34 answer the same offsets.
        const int cx = t.margin + t.borderWidth,
                  cy = t.margin + t.titleHeight + (t.menu ? GetSystemMetrics(SM_CYMENU) : 0);
        EXPECT_EQ(provider->ClientOffsetX(), cx) << t.skin;
        EXPECT_EQ(provider->ClientOffsetY(), cy) << t.skin;
        EXPECT_EQ(SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(cmdClientOffsetQuery), 0), MAKELONG(cx, cy));
        TsBackgroundInfo info;
        SendMessageA(wnd, SM_VELOCONCMD, SkinCommandWParam(cmdGetBGInfo), reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(std::make_pair(info.Offset.X, info.Offset.Y), std::make_pair(cx, cy)) << t.skin;
        // The grip in the bottom-right corner inside frame and margin, the icon right of the left
        // frame, both on the screen where the border window shows them.
        const TRect grip = provider->GripRect();
        EXPECT_EQ(std::make_pair(grip.Right, grip.Bottom),
                  std::make_pair(width - t.margin - t.borderWidth - 1, height - t.margin - t.borderWidth - 1))
            << t.skin;
        const TRect icon = provider->TitleIconRect();
        EXPECT_EQ(icon.Left, t.margin + t.borderWidth + manager->SkinData.BILeft) << t.skin;
        EXPECT_GE(icon.Top, t.margin) << t.skin;
        POINT o;
        provider->FormOrigin(o);
        EXPECT_EQ(o.x, w.left - t.margin - t.sideDiff) << t.skin;
        const POINT onIcon{o.x + (icon.Left + icon.Right) / 2, o.y + (icon.Top + icon.Bottom) / 2};
        EXPECT_EQ(border->HitTest(onIcon), HTSYSMENU) << t.skin;
        EXPECT_EQ(testrig::ScreenPixel(onIcon.x, onIcon.y), ImagePixel(image, onIcon.x - o.x, onIcon.y - o.y))
            << t.skin;
        provider->Form()->Free();
    }
    // Without a border window there is nothing to compare.
    for (int (*metric)(TvxBorderForm*) : {&SkinBorderWidth, &SkinTitleHeight, &ExtBorderSideDiff, &ExtBorderTopDiff})
        EXPECT_EQ(metric(nullptr), 0);
    manager->SetExtendedBorders(false);
    NewSkinnedForm();
    ASSERT_EQ(provider->BorderForm(), nullptr);
    const TRect m = provider->ShadowMargins();
    EXPECT_EQ((std::vector<int>{m.Left, m.Top, m.Right, m.Bottom}), std::vector<int>(4, 0));
}

// The skin's title, higher or lower than the system's caption with its frame (4 + 19 for a
// sizeable form, 3 + 19 for a fixed one), is all on the screen in the border window: every row of
// it answers the title's code (below the sizing band of a sizeable form), the menu line and the
// client area follow right below it in the form's own window.
TEST_F(ProviderBorder, TheSkinsTitleIsWholeOnTheScreenAndTheClientAreaStartsBelowIt)
{
    const struct {
        const char* skin;
        TFormBorderStyle style;
        bool menu;
        int band; // the rows of the sizing band at the top
    } rows[] = {
        {"ProbeShadowTall", bsSingle, true, 0}, // 28 against 22
        {"ProbeShadow", bsSizeable, false, 4},  // 22 against 23
    };
    for (const auto& row : rows) {
        UseSkin(row.skin);
        auto* f = TForm::Create<TForm>(Application);
        f->SetBorderStyle(row.style);
        if (row.menu) AddMenu(f);
        SkinForm(f);
        TvxBorderForm* border = provider->BorderForm();
        ASSERT_NE(border, nullptr) << row.skin;
        provider->RefreshBorder(255);
        Pump();
        TBitmap* image = provider->FormImage();
        const int title = manager->SkinData.TitleHeight, x = image->Width() / 2;
        POINT o, client{0, 0};
        provider->FormOrigin(o);
        ClientToScreen(wnd, &client);
        // The title below the image's top shadow margin.
        const int t = provider->ShadowMargins().Top;
        int top = o.y + t + title; // the title's bottom on the screen
        if (row.menu) {
            // The menu bar (one row) right below the title, in the form's own window.
            RECT item{};
            ASSERT_TRUE(GetMenuItemRect(wnd, GetMenu(wnd), 0, &item));
            EXPECT_GE(item.top, top) << row.skin;
            const POINT p{(item.left + item.right) / 2, top};
            EXPECT_EQ(WindowFromPoint(p), wnd) << row.skin;
            EXPECT_EQ(testrig::HitCodeAt(wnd, p), HTMENU) << row.skin;
            top += GetSystemMetrics(SM_CYMENU);
            EXPECT_LE(item.bottom, top) << row.skin;
        }
        EXPECT_EQ(client.y, top) << row.skin;
        for (int y = t; y < t + title; ++y) {
            const POINT p{o.x + x, o.y + y};
            EXPECT_EQ(testrig::ScreenPixel(p.x, p.y), ImagePixel(image, x, y)) << row.skin << " row " << y;
            EXPECT_EQ(WindowFromPoint(p), border->Handle()) << row.skin << " row " << y;
            EXPECT_EQ(border->HitTest(p), y - t < row.band ? HTTOP : HTCAPTION) << row.skin << " row " << y;
        }
        // The client area's first row is the client background, not the title's.
        const COLORREF background = ImagePixel(image, x, provider->ClientOffsetY());
        EXPECT_NE(background, ImagePixel(image, x, t + title - 1)) << row.skin;
        EXPECT_EQ(testrig::ScreenPixel(o.x + x, client.y), background) << row.skin;
        EXPECT_EQ(WindowFromPoint(POINT{o.x + x, client.y}), wnd) << row.skin;
        EXPECT_EQ(testrig::HitCodeAt(wnd, POINT{o.x + x, client.y}), HTCLIENT) << row.skin;
        f->Free();
    }
}

// With the real mouse (xdotool, a program of the display's side): a double click on the lowest
// row of the skin's higher title maximises the form; a click on the close button in the border
// window (the button hot under its fade's window first, then pressed) closes it.
TEST_F(ProviderBorder, TheRealMouseReachesTheSkinsHigherTitle)
{
    if (!HasRealMouse()) GTEST_SKIP() << "no xdotool";
    UseSkin("ProbeShadowTall");
    TForm* f = NewSkinnedForm(bsSingle);
    ASSERT_NE(provider->BorderForm(), nullptr);
    POINT o;
    provider->FormOrigin(o);
    ASSERT_TRUE(RealMouse(POINT{o.x + provider->FormImage()->Width() / 2, o.y + manager->SkinData.TitleHeight - 1},
                          "click --repeat 2 --delay 80 1"));
    EXPECT_TRUE(testrig::PumpUntil([&] { return IsZoomed(wnd) != 0; }, 5000));
    ShowWindow(wnd, SW_RESTORE);
    Pump();
    ASSERT_TRUE(RealMouse(ButtonPoint(HTCLOSE), "click 1"));
    EXPECT_TRUE(testrig::PumpUntil([&] { return !f->Visible(); }, 5000));
}

// WM_PRINT of a form beside its border window gives its whole image from the DC's origin: the
// shadow, the frame and title, and the client area at its offset in the image.
TEST_F(ProviderBorder, PrintingAFormBesideItsBorderGivesTheWholeImage)
{
    NewSkinnedForm();
    provider->FlagImageChanged();
    provider->PaintAll();
    TBitmap* image = provider->FormImage();
    const int w = image->Width(), h = image->Height();
    std::unique_ptr<TBitmap> printed = CreateBmp32(w, h);
    SendMessageA(wnd, WM_PRINT, reinterpret_cast<WPARAM>(printed->Canvas().Handle()), PRF_NONCLIENT | PRF_CLIENT);
    const int cx = provider->ClientOffsetX(), cy = provider->ClientOffsetY();
    for (const POINT p : {POINT{3, h / 2}, POINT{w / 2, 3}, POINT{w / 2, provider->TitleBottom() - 2},
                          POINT{cx + 5, cy + 5}, POINT{w / 2, h - 3}})
        EXPECT_EQ(ImagePixel(printed.get(), p.x, p.y), ImagePixel(image, p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(ProviderBorder, AMaximisedFormReachesOverTheWorkAreaAsTheSkinsTitleSays)
{
    // The metrics of the Wine prefix the tests run in.
    ASSERT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    ASSERT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    struct {
        const char* skin;
        bool extended;
        int x, y, extraWidth, extraHeight;
    } const table[] = {
        // Without the border window: the system frame off every side.
        {"ProbeShadow", false, -4, -4, 8, 8},
        // TITLEHEIGHT 22: no higher than caption and frame (d = f = 4), no maximised title (e = 0).
        {"ProbeShadow", true, -4, 0, 8, 4},
        // TITLEHEIGHT 28, MAXHEIGHT 24, CENTEROFFSET 2, BITOP 7 at BIVALIGN 1: d = 28 - 19 - 4 = 5,
        // e = 28 - 24 + 2 + 7 - 4 = 9.
        {"ProbeShadowTall", true, -4, -8, 8, 12},
    };
    for (const auto& t : table) {
        UseSkin(t.skin);
        manager->SetExtendedBorders(t.extended);
        TForm* f = NewSkinnedForm();
        ASSERT_EQ(provider->BorderForm() != nullptr, t.extended) << t.skin;
        ShowWindow(wnd, SW_MAXIMIZE);
        Pump();
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& work = monitor.rcWork;
        MINMAXINFO info{};
        info.ptMaxPosition = POINT{777, 777};
        info.ptMaxSize = POINT{777, 777};
        SendMessageA(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMaxPosition.x, t.x) << t.skin << t.extended;
        EXPECT_EQ(info.ptMaxPosition.y, t.y) << t.skin << t.extended;
        EXPECT_EQ(info.ptMaxSize.x, work.right - work.left + t.extraWidth) << t.skin << t.extended;
        EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top + t.extraHeight) << t.skin << t.extended;
        f->Free();
    }
}

TEST_F(ProviderBorder, InLayeredBorderModeTheBorderWindowShowsTheWholeImageWithItsShadow)
{
    UseSkin("ProbeShadowLayered");
    TForm* f = NewSkinnedForm();
    const HWND border = provider->BorderWindow();
    ASSERT_NE(border, nullptr);
    ASSERT_TRUE(provider->LayeredBorderMode());
    EXPECT_TRUE(IsWindowVisible(border));
    EXPECT_TRUE(GetWindowLongPtrA(border, GWL_EXSTYLE) & WS_EX_LAYERED);
    constexpr int Margin = 10;
    MakeShadowsTranslucent(manager, 0x80);
    provider->FlagImageChanged();
    TLayeredRecorder rec;
    provider->RefreshBorder(200);
    const std::vector<TLayeredCall> calls = rec.CallsFor(border);
    ASSERT_EQ(calls.size(), 1u);
    const TLayeredCall& shown = calls[0];
    EXPECT_EQ(shown.Alpha, 200);
    // The image is the form's grown by the skin's frame and title against the system's and by the
    // margins, given from its top-left corner.
    const POINT offset = provider->ImageOffset();
    EXPECT_EQ(shown.Size.cx, f->Width() + 2 * (offset.x - Margin) + 2 * Margin);
    EXPECT_EQ(shown.Size.cy, f->Height() + (offset.y - Margin) + (offset.x - Margin) + 2 * Margin);
    EXPECT_EQ(shown.Size.cx, provider->FormImage()->Width());
    EXPECT_EQ(shown.Size.cy, provider->FormImage()->Height());
    // The shadow's left piece beside the form; the form's frame is the shadow image's too (its
    // middle), not the FORM section's border: the border shows it on every side with the
    // shadow's alpha.
    ExpectTranslucentShadowFrame(shown, provider->FormImage(), provider->FormActive() ? 0 : 1, Margin);

    // The shadow band answers the sizing codes as in the other border mode.
    const RECT b = WindowRectOf(border);
    const int cx = (b.left + b.right) / 2, my = (b.top + b.bottom) / 2;
    const struct {
        POINT p;
        int hit;
    } rows[] = {
        {{b.left + 2, b.top + 2}, HTTOPLEFT},   {{cx, b.top + 2}, HTTOP},
        {{b.right - 3, b.top + 2}, HTTOPRIGHT}, {{b.left + 2, my}, HTLEFT},
        {{b.right - 3, my}, HTRIGHT},           {{b.left + 2, b.bottom - 3}, HTBOTTOMLEFT},
        {{cx, b.bottom - 3}, HTBOTTOM},         {{b.right - 3, b.bottom - 3}, HTBOTTOMRIGHT},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(provider->BorderForm()->HitTest(row.p), row.hit) << row.p.x << "," << row.p.y;
        EXPECT_EQ(SendMessageA(border, WM_NCHITTEST, 0, MAKELPARAM(row.p.x, row.p.y)), HTOBJECT);
    }
}

// In layered border mode the title band is the shadow's: where nothing is painted on it, the
// border window shows it with the shadow's alpha; the caption's and the buttons' pixels opaque.
TEST_F(ProviderBorder, InLayeredBorderModeTheTitleKeepsTheShadowsAlphaWhereNothingIsPaintedOnIt)
{
    // Without the 32-bit build's darkening of translucent pixels, which raises their alpha.
    const testrig::TGlowingPlatform platform;
    UseSkin("ProbeShadowLayered");
    TForm* f = NewSkinnedForm();
    const HWND border = provider->BorderWindow();
    ASSERT_NE(border, nullptr);
    MakeShadowsTranslucent(manager, 0x80);
    provider->FlagImageChanged();
    provider->PaintAll();
    TLayeredRecorder rec;
    provider->RefreshBorder(200);
    const std::vector<TLayeredCall> calls = rec.CallsFor(border);
    ASSERT_EQ(calls.size(), 1u);
    const TLayeredCall& shown = calls[0];
    constexpr int Margin = 10;
    const auto alphaAt = [&](int x, int y) { return shown.Pixel(x, y) >> 24; };
    // The title's middle, between the caption and the buttons: the shadow's alpha.
    EXPECT_EQ(alphaAt(Margin + f->Width() / 2, Margin + 3), 0x80u);
    // The close button and at least one pixel of the caption: opaque.
    const TRect close = provider->ButtonByCode(HTCLOSE)->Rect;
    EXPECT_EQ(alphaAt((close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2), 255u);
    const TRect text = provider->CaptionTextRect();
    int opaque = 0;
    for (int y = text.Top; y < text.Bottom; ++y)
        for (int x = text.Left; x < text.Left + 40; ++x)
            opaque += alphaAt(x, y) == 255u;
    EXPECT_GT(opaque, 0);
}

TEST_F(ProviderBorder, TranslucentPixelsAreDarkenedBySixteenthsAndOpaqueOnesKept)
{
    const struct {
        uint32_t in, out;
    } table[] = {
        {0x80A0B0C0, 0xB496A5B4}, // each channel less a sixteenth; alpha the brightest channel
        {0x40101010, 0x400F0F0F}, // the alpha above every channel stays
        {0xFF202020, 0xFF202020}, // opaque: as it was
        {0x00000000, 0x00000000},
    };
    std::unique_ptr<TBitmap> image = CreateBmp32(static_cast<int>(std::size(table)), 2);
    for (size_t i = 0; i < std::size(table); ++i)
        static_cast<uint32_t*>(image->ScanLine(0))[i] = table[i].in;
    DarkenTranslucentPixels(*image);
    for (size_t i = 0; i < std::size(table); ++i)
        EXPECT_EQ(static_cast<uint32_t*>(image->ScanLine(0))[i], table[i].out) << i;
}

TEST_F(ProviderBorder, TheMDIAreaOfAMainFormWithExtendedBordersLeavesItsFrame)
{
    auto* main = new TForm(Application);
    main->SetFormStyle(fsMDIForm);
    main->SetBounds(100, 80, 520, 400);
    main->InitializeForm();
    provider = new TsSkinProvider(main);
    main->Show();
    Pump();
    ASSERT_NE(provider->BorderForm(), nullptr);
    TvxMDIWnd* adapter = provider->MDIForm() ? provider->MDIForm()->MDIWnd : nullptr;
    ASSERT_NE(adapter, nullptr);
    provider->FlagImageChanged();
    provider->PaintAll();
    TBitmap* image = provider->FormImage();
    const int w = image->Width(), h = image->Height();
    // The area lies where the client window is in the form's image.
    RECT client{};
    POINT origin;
    provider->FormOrigin(origin);
    GetWindowRect(main->ClientHandle(), &client);
    OffsetRect(&client, -origin.x, -origin.y);
    const RECT area = adapter->AreaRect();
    EXPECT_TRUE(EqualRect(&area, &client));
    const int section = manager->GetSkinIndex("MDIAREA");
    ASSERT_GE(section, 0);
    const COLORREF mdi = static_cast<COLORREF>(ColorToRGB(manager->GeneralData[static_cast<size_t>(section)].Color));
    EXPECT_EQ(ImagePixel(image, (area.left + area.right) / 2, (area.top + area.bottom) / 2), mdi);
    // The frame right and below it is the form's border, in the image and on the screen.
    const auto frame = skintest::ProbeImage("ProbeShadow", "FORM", "BORDERSMASK");
    const int state = provider->FormActive() ? 1 : 0;
    const COLORREF right = static_cast<COLORREF>(ColorToRGB(skintest::ProbePiece(frame, state, 5)));
    const COLORREF bottom = static_cast<COLORREF>(ColorToRGB(skintest::ProbePiece(frame, state, 7)));
    // (Inside the shadow margins.)
    const TRect m = provider->ShadowMargins();
    EXPECT_EQ(ImagePixel(image, w - m.Right - 2, h / 2), right);
    EXPECT_EQ(ImagePixel(image, w / 2, h - m.Bottom - 2), bottom);
    // On the screen the border window shows the frame.
    RedrawWindow(main->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    EXPECT_EQ(testrig::ScreenPixel(origin.x + w - m.Right - 2, origin.y + h / 2), right);
    EXPECT_EQ(testrig::ScreenPixel(origin.x + w / 2, origin.y + h - m.Bottom - 2), bottom);
}

TEST_F(ProviderBorder, TheFramesSettingsAreReadFromADescription)
{
    NewSkinnedForm();
    provider->SetProperty("CaptionAlignment", TPropValue::OfIdent("taCenter"));
    provider->SetProperty("GripMode", TPropValue::OfIdent("gmRightBottom"));
    provider->SetProperty("ResizeMode", TPropValue::OfIdent("rmBorder"));
    EXPECT_EQ(provider->CaptionAlignment(), taCenter);
    EXPECT_EQ(provider->GripMode, gmRightBottom);
    EXPECT_EQ(provider->ResizeMode, rmBorder);
    // A 4 x 4 picture of 24 bits.
    std::string hex = "424D660000000000000036000000280000000400000004000000010018000000000030000000130B0000130B0000"
                      "0000000000000000";
    for (int i = 0; i < 16; ++i)
        hex += "1E140A";
    TPropValue data;
    data.kind = TPropValue::Binary;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        data.s += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    provider->SetProperty("TitleIcon.Glyph.Data", data);
    EXPECT_EQ(provider->TitleIcon().Glyph().Width(), 4);
    EXPECT_EQ(provider->TitleIcon().Glyph().Height(), 4);
    EXPECT_THROW(provider->SetProperty("GripMode", TPropValue::OfIdent("gmSomewhere")), EComponentError);
    // The dialog hook's constructor makes an ordinary provider.
    auto* other = TForm::Create<TForm>(Application);
    auto* p = new TsSkinProvider(other, true);
    EXPECT_EQ(TsSkinProvider::Of(other), p);
    EXPECT_FALSE(p->Inactive());
}

TEST_F(ProviderBorder, ADockedFormKeepsNoRegionAndALockedOneKeepsItsOwn)
{
    manager->SetExtendedBorders(false);
    TForm* host = NewSkinnedForm();
    auto* f = TForm::Create<TForm>(Application);
    f->SetBorderStyle(bsSizeable);
    f->SetParent(host);
    f->SetBounds(10, 10, 200, 120);
    auto* p = new TsSkinProvider(f);
    f->Show();
    Pump();
    TRegionHandle rgn(CreateRectRgn(0, 0, 0, 0));
    p->UpdateFormRgn(false);
    ASSERT_NE(GetWindowRgn(f->Handle(), rgn.get()), ERROR);
    f->SetDragKind(dkDock);
    p->UpdateFormRgn(false);
    EXPECT_EQ(GetWindowRgn(f->Handle(), rgn.get()), ERROR);
    // Locked, a form is given no region.
    f->SetDragKind(dkDrag);
    p->SetRegionLocked(true);
    p->UpdateFormRgn(false);
    EXPECT_EQ(GetWindowRgn(f->Handle(), rgn.get()), ERROR);
    p->SetRegionLocked(false);
    p->UpdateFormRgn(false);
    EXPECT_NE(GetWindowRgn(f->Handle(), rgn.get()), ERROR);
}

TEST_F(ProviderBorder, WhileAnAnimationShowsTheFormItsPaintOnlyValidates)
{
    NewSkinnedForm();
    const COLORREF sentinel = RGB(1, 2, 3);
    const auto paintWith = [&](bool animating) {
        HDC dc = GetDC(wnd);
        FillDC(dc, TRect{0, 0, 40, 40}, static_cast<TColor>(sentinel));
        ReleaseDC(wnd, dc);
        AnimationRunning = animating;
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        AnimationRunning = false;
        RECT left{};
        EXPECT_FALSE(GetUpdateRect(wnd, &left, FALSE));
        HDC client = GetDC(wnd);
        const COLORREF c = GetPixel(client, 20, 20);
        ReleaseDC(wnd, client);
        return c;
    };
    EXPECT_EQ(paintWith(true), sentinel);
    EXPECT_NE(paintWith(false), sentinel);
}

TEST_F(ProviderBorder, AMainFormsMenuLineCountsItsActiveChildsMenu)
{
    auto* main = new TForm(Application);
    main->SetFormStyle(fsMDIForm);
    main->SetBounds(100, 80, 520, 400);
    main->InitializeForm();
    auto* menu = new TMainMenu(main);
    auto* hidden = new TMenuItem(menu);
    hidden->SetCaption("Verborgen");
    hidden->SetVisible(false);
    menu->Items()->Add(hidden);
    main->SetMenu(menu);
    provider = new TsSkinProvider(main);
    main->Show();
    Pump();
    EXPECT_FALSE(provider->MenuHasVisibleItems());
    auto* child = new TForm(main);
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(10, 10, 200, 120);
    child->InitializeForm();
    auto* childMenu = new TMainMenu(child);
    auto* item = new TMenuItem(childMenu);
    item->SetCaption("Beleg");
    childMenu->Items()->Add(item);
    child->SetMenu(childMenu);
    child->Show();
    Pump();
    ASSERT_EQ(main->ActiveMDIChild(), child);
    EXPECT_TRUE(provider->MenuHasVisibleItems());
}

TEST_F(ProviderBorder, TheFirstImageTellsTheControlsToAskForTheContainerFlagsAgain)
{
    auto* f = TForm::Create<TForm>(Application);
    f->SetBounds(150, 150, 320, 200);
    // A graphic control: the broadcast gives it every command.
    auto* label = new TLabel(f);
    label->SetParent(f);
    label->SetBounds(10, 10, 100, 20);
    testrig::TMessageSpy spy(label, testrig::SkinCommandsOnly);
    provider = new TsSkinProvider(f);
    f->Show();
    Pump();
    ASSERT_EQ(spy.CountCommand(cmdContainerFlags), 1);
    for (const auto& m : spy.Messages()) {
        if (HIWORD(m.WParam) == cmdContainerFlags) {
            EXPECT_EQ(m.LParam, 1);
        }
    }
    // A new image of the same size is no first image.
    provider->FlagImageChanged();
    provider->PaintAll();
    EXPECT_EQ(spy.CountCommand(cmdContainerFlags), 1);
}

TEST_F(ProviderBorder, TheTitleStripIsKeptAsPaintedBeforeTheButtons)
{
    NewSkinnedForm();
    provider->SaveTitleBackground();
    TBitmap* title = provider->TitleBackground();
    ASSERT_NE(title, nullptr);
    TBitmap* image = provider->FormImage();
    EXPECT_EQ(title->Width(), image->Width());
    // Down to the title's bottom (the border window has no frame of its own), below the margin.
    EXPECT_EQ(title->Height(), provider->ShadowMargins().Top + provider->CaptionHeight(true));
    for (const POINT p : {POINT{3, 3}, POINT{image->Width() / 2, provider->TitleBottom() - 1}})
        EXPECT_EQ(GetPixel(title->Canvas().Handle(), p.x, p.y), ImagePixel(image, p.x, p.y)) << p.x;
}

} // namespace

namespace {

std::vector<std::pair<char, HWND>> flatCalls;
HRESULT WINAPI NoteUninitializeFlatSB(HWND wnd)
{
    flatCalls.emplace_back('u', wnd);
    return S_OK;
}
BOOL WINAPI NoteInitializeFlatSB(HWND wnd)
{
    flatCalls.emplace_back('i', wnd);
    return TRUE;
}

TEST_F(ProviderBorder, AnAutoScrollFormsFlatScrollBarsGiveWayToTheSkinnedOnesAndComeBack)
{
    struct TFlatSBStubs {
        TFlatSBProc init = InitializeFlatSBProc;
        TUninitializeFlatSBProc uninit = UninitializeFlatSBProc;
        TFlatSBStubs()
        {
            InitializeFlatSBProc = &NoteInitializeFlatSB;
            UninitializeFlatSBProc = &NoteUninitializeFlatSB;
        }
        ~TFlatSBStubs()
        {
            InitializeFlatSBProc = init;
            UninitializeFlatSBProc = uninit;
        }
    } stubs;
    TForm* f = NewSkinnedForm(bsSizeable, false);
    f->SetAutoScroll(true);
    f->Show();
    Pump();
    flatCalls.clear();
    provider->UpdateScrollAdapter();
    EXPECT_EQ(flatCalls, (std::vector<std::pair<char, HWND>>{{'u', wnd}}));
    EXPECT_NE(provider->ScrollAdapter(), nullptr);
    flatCalls.clear();
    manager->SetActive(false);
    provider->UpdateScrollAdapter();
    EXPECT_EQ(provider->ScrollAdapter(), nullptr);
    ASSERT_FALSE(flatCalls.empty());
    EXPECT_EQ(flatCalls.back(), (std::pair<char, HWND>{'i', wnd}));
}

// A maximised form whose skin title is lower than the system's caption + 4 (ProbeShadow's 22
// against 19 + 4) has a zoomed caption: its text stands lower by the skin's shift.
TEST_F(ProviderBorder, AZoomedCaptionsTextStandsLowerByTheSkinsShift)
{
    NewSkinnedForm();
    ShowWindow(wnd, SW_MAXIMIZE);
    Pump();
    ASSERT_TRUE(provider->ZoomedCaption());
    const int shift = manager->SkinData.CenterOffset;
    const TRect before = provider->CaptionTextRect();
    manager->SkinData.CenterOffset = shift + 3;
    const TRect after = provider->CaptionTextRect();
    EXPECT_EQ(after.Top - before.Top, 3);
    EXPECT_EQ(after.Bottom - before.Bottom, 3);
    // Restored, the caption is not zoomed: the shift does not move it.
    ShowWindow(wnd, SW_RESTORE);
    Pump();
    ASSERT_FALSE(provider->ZoomedCaption());
    const TRect restored = provider->CaptionTextRect();
    manager->SkinData.CenterOffset = shift;
    EXPECT_EQ(provider->CaptionTextRect().Top, restored.Top);
}

} // namespace
