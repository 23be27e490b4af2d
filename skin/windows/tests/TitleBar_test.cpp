// The skinned title bar of a provider's form with the probe skins: the buttons' images by border
// style, skin and window state, their states and hit codes, the caption and the added title,
// the title icon, what each button's click does, the window menu from the title, the user's
// own buttons with their hints, the outline drag, and no handles left behind. Title buttons
// are painted directly (glowing off), so the window's pixels show their states.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/FormReader.h"
#include "gui/HintWindow.h"
#include "gui/Forms.h"
#include "gui/base/Exceptions.h"
#include "skin/engine/sColorMix.h"
#include "skin/engine/sStyleSimply.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sStart.h"
#include "skin/windows/sSysMenu.h"
#include "skin/windows/tests/ProbeRig.h"
#include "skin/windows/vxGlow.h"
#include "skin/windows/vxSBAnimation.h"
#include "tests/support/GlowingPlatform.h"
#include "tests/support/HandleCount.h"
#include "tests/support/LayeredRecorder.h"
#include "tests/support/MessageHost.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SoakRounds.h"
#include "tests/support/WindowProbes.h"

namespace {

using testrig::HitCodeAt;
using testrig::WindowPixel;

// Forwards to MessageHost::Pump with a default of 100 ms. The tests call it after showing a form
// or changing its state, so that paints and posted messages are handled before any pixel or state
// is read.
void Pump(DWORD ms = 100) { MessageHost::Pump(ms); }

// Gives the colour that ProbePiece reports for one state of the image stored under key in the
// skin's GLOBALINFO section. The tests compare this colour with the window pixel at a button's
// centre: state 0 is normal, 1 is hot and 2 is pressed.
COLORREF Piece(const std::string& skin, const char* key, int state)
{
    return static_cast<COLORREF>(skintest::ProbePiece(skintest::ProbeImage(skin, "GLOBALINFO", key), state, 4));
}

// The expected title background of the Probe skin: HotColor while the form is active, Color
// otherwise. It is used wherever the title should show through, for example where a button stood
// or through a transparent glyph pixel.
COLORREF TitleColor(bool active)
{
    const auto c = skintest::ProbeColors("Probe", "FORMTITLE");
    return static_cast<COLORREF>(active ? c.HotColor : c.Color);
}

// The caption's text colour from the same FORMTITLE section. InkColumns searches for this colour
// to find where the caption was drawn.
COLORREF TitleFont(bool active)
{
    const auto c = skintest::ProbeColors("Probe", "FORMTITLE");
    return static_cast<COLORREF>(active ? c.HotFontColor : c.FontColor);
}

// The columns of the title band (rows 2 to the title's bottom) that hold a colour.
std::vector<int> InkColumns(HWND wnd, int bottom, COLORREF color)
{
    // The columns are scanned from left to right, and each column stops at its first match. Each x
    // therefore appears at most once, in ascending order, so front() and back() are the leftmost
    // and rightmost ink.
    std::vector<int> columns;
    RECT r{};
    GetWindowRect(wnd, &r);
    // The window DC has the window's top-left as its origin, so the x values match the
    // window-relative rectangles that the provider reports.
    HDC dc = GetWindowDC(wnd);
    for (int x = 0; x < r.right - r.left; ++x)
        for (int y = 2; y < bottom; ++y)
            if (GetPixel(dc, x, y) == color) {
                columns.push_back(x);
                break;
            }
    ReleaseDC(wnd, dc);
    return columns;
}

// Turns a window-relative rectangle into the screen point at its centre. Example: a window at
// (100, 50) and the rectangle {150, 2, 160, 12} give (100 + 155, 50 + 7) = (255, 57).
POINT Centre(HWND wnd, const TRect& r)
{
    RECT w{};
    GetWindowRect(wnd, &w);
    return POINT{w.left + (r.Left + r.Right) / 2, w.top + (r.Top + r.Bottom) / 2};
}

// Each test starts on the Probe skin. NewSkinnedForm builds a form with the given border style and
// border icons, and remembers it. The wnd, provider and manager members come from TFormProbeTest.
class TitleBar : public TFormProbeTest {
protected:
    void SetUp() override { Use("Probe"); }
    TForm* NewSkinnedForm(TFormBorderStyle style = bsSizeable, unsigned icons = biSystemMenu | biMinimize | biMaximize)
    {
        auto* f = TForm::Create<TForm>(Application);
        f->SetBorderStyle(style);
        // Each call replaces last, so form() names the newest form. The checks that follow read
        // wnd and provider right after this call, so they rely on those members naming that newest
        // form.
        return last = SkinForm(f, icons);
    }
    TForm* form() const { return last; }
    // The pixel of the image at a button's centre.
    COLORREF ButtonPixel(int code)
    {
        // Takes the button's window-relative rectangle and samples the pixel at its integer
        // centre. That pixel is the one compared against Piece().
        const TRect r = provider->ButtonByCode(code)->Rect;
        return WindowPixel(wnd, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Frame height plus caption height from the system metrics. This is the lower bound of the
    // band that InkColumns searches.
    int TitleBottom() const { return GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION); }
    // Stays null until the first NewSkinnedForm call.
    TForm* last = nullptr;
};

TEST(TitleIcon, AutomaticSizeFollowsTheCaptionHeight)
{
    // Each row pairs a caption height with the expected icon size. The rows fix the edges: 8 gives
    // 1, 9 and 16 give 8, and 17 and 30 give 16.
    const int table[][2] = {{8, 1}, {9, 8}, {16, 8}, {17, 16}, {30, 16}};
    for (const auto& row : table)
        EXPECT_EQ(IconSizeFor(row[0]), row[1]) << row[0];
}

TEST_F(TitleBar, ButtonImagesFollowStyleSkinAndState)
{
    struct Row {
        TFormBorderStyle style;
        unsigned icons;
        const char* skin;
        int show;
        int code;
        const char* image;
    } const rows[] = {
        {bsSizeable, biSystemMenu | biMinimize | biMaximize, "Probe", SW_SHOWNORMAL, HTCLOSE, "BICONCLOSE"},
        {bsSizeable, biSystemMenu | biMinimize | biMaximize, "Probe", SW_SHOWNORMAL, HTMAXBUTTON, "BICONMAX"},
        {bsSizeable, biSystemMenu | biMinimize | biMaximize, "Probe", SW_SHOWNORMAL, HTMINBUTTON, "BICONMIN"},
        {bsDialog, biSystemMenu | biHelp, "Probe", SW_SHOWNORMAL, HTCLOSE, "SICONCLOSE"},
        {bsDialog, biSystemMenu | biHelp, "Probe", SW_SHOWNORMAL, HTHELP, "SICONHELP"},
        {bsSizeable, biSystemMenu, "Probe", SW_SHOWNORMAL, HTCLOSE, "BICLOSEALONE"},
        {bsSizeable, biSystemMenu, "ProbeBare", SW_SHOWNORMAL, HTCLOSE, "BICONCLOSE"},
        {bsDialog, biSystemMenu | biHelp, "ProbeBare", SW_SHOWNORMAL, HTHELP, "BICONHELP"},
        {bsSizeable, biSystemMenu | biMinimize | biMaximize, "Probe", SW_MAXIMIZE, HTMAXBUTTON, "BICONNORM"},
    };
    // Each row builds a fresh form in its own skin and shows it in the row's window state. The
    // button's centre pixel must then equal state 0 of the named image. On Probe, sizeable forms
    // expect BICON images, dialogs SICON images, a lone close button BICLOSEALONE, and a maximised
    // form BICONNORM. On ProbeBare the same cases expect BICON images.
    for (const Row& row : rows) {
        Use(row.skin);
        NewSkinnedForm(row.style, row.icons);
        ShowWindow(wnd, row.show);
        Pump();
        EXPECT_EQ(ButtonPixel(row.code), Piece(row.skin, row.image, 0)) << row.image << " " << row.style;
        // Destroying the forms between rows keeps each row's window and provider tied to its own
        // form only.
        Application->DestroyForms();
    }
    // Small buttons stand side by side; minimised, the minimise button restores (the image of
    // an inactive form: its buttons blended half over the title).
    NewSkinnedForm(bsDialog, biSystemMenu | biHelp);
    // The help button's right edge meets the close button's left edge exactly, with no gap between
    // them.
    EXPECT_EQ(provider->ButtonByCode(HTHELP)->Rect.Right, provider->ButtonByCode(HTCLOSE)->Rect.Left);
    NewSkinnedForm();
    ShowWindow(wnd, SW_MINIMIZE);
    Pump();
    // A wParam of 1 asks for the whole frame to be repainted, so the iconic form's title buttons
    // are painted again before they are read.
    SendMessageA(wnd, WM_NCPAINT, 1, 0);
    const TRect r = provider->ButtonByCode(HTMINBUTTON)->Rect;
    // Reads the provider's own form image rather than the window on screen.
    const COLORREF shown = provider->FormImage()->Canvas().Pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    const COLORREF norm = Piece("Probe", "BICONNORM", 0), title = TitleColor(provider->FormActive());
    // The shifts 0, 8 and 16 pick red, green and blue out of the COLORREF. On an active form each
    // channel must match BICONNORM. On an inactive form it must be the average of BICONNORM and
    // the title colour, within 1 for rounding. Example: 200 and 100 give 150.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((shown >> shift) & 0xFF),
                    provider->FormActive()
                        ? static_cast<int>((norm >> shift) & 0xFF)
                        : (static_cast<int>((norm >> shift) & 0xFF) + static_cast<int>((title >> shift) & 0xFF)) / 2,
                    1);
}

TEST_F(TitleBar, ButtonStatesFollowTheMouse)
{
    NewSkinnedForm();
    // The same sequence is run for close, maximise and minimise, each against its own image.
    for (int code : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
        const char* image = code == HTCLOSE ? "BICONCLOSE" : code == HTMAXBUTTON ? "BICONMAX" : "BICONMIN";
        const TRect r = provider->ButtonByCode(code)->Rect;
        EXPECT_EQ(ButtonPixel(code), Piece("Probe", image, 0)) << code;
        // Asking for the hit code at the centre makes the button hot, as the pixel check on the
        // next line shows (piece 1).
        EXPECT_EQ(HitCodeAt(wnd, Centre(wnd, r)), code);
        EXPECT_EQ(ButtonPixel(code), Piece("Probe", image, 1)) << code;
        // A non-client press carrying the button's code sets State to 2, and the pressed piece is
        // painted.
        SendMessageA(wnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(code), 0);
        EXPECT_EQ(provider->ButtonByCode(code)->State, 2);
        EXPECT_EQ(ButtonPixel(code), Piece("Probe", image, 2)) << code;
        // The mouse elsewhere in the title: back to normal.
        EXPECT_EQ(HitCodeAt(wnd, Centre(wnd, TRect{150, 2, 160, 12})), HTCAPTION);
        EXPECT_EQ(provider->ButtonByCode(code)->State, 0);
        EXPECT_EQ(ButtonPixel(code), Piece("Probe", image, 0)) << code;
        // Hot again, then straight onto the sizing border above it: back to normal too.
        EXPECT_EQ(HitCodeAt(wnd, Centre(wnd, r)), code);
        // Rows 0 to 2 above the button belong to the sizing border (HTTOP). Moving straight there
        // from a hot button must also clear it.
        EXPECT_EQ(HitCodeAt(wnd, Centre(wnd, TRect{r.Left, 0, r.Right, 2})), HTTOP);
        EXPECT_EQ(provider->ButtonByCode(code)->State, 0) << code;
        EXPECT_EQ(ButtonPixel(code), Piece("Probe", image, 0)) << code;
    }
}

TEST_F(TitleBar, HitCodesOfButtonsAndIcon)
{
    // Two user buttons are added, and the second is disabled. InitTitleButtons lays them out and
    // RefreshNonClient repaints, so the rectangles and pixels read below are current.
    NewSkinnedForm(bsSizeable, biSystemMenu | biMinimize | biMaximize | biHelp);
    TsTitleButton& own = provider->TitleButtons().Add();
    TsTitleButton& off = provider->TitleButtons().Add();
    off.Enabled = false;
    provider->InitTitleButtons();
    provider->RefreshNonClient();
    struct {
        int code;
        LRESULT hit;
    } const grid[] = {{HTCLOSE, HTCLOSE}, {HTMAXBUTTON, HTMAXBUTTON},   {HTMINBUTTON, HTMINBUTTON},
                      {HTHELP, HTHELP},   {htUserButton, htUserButton}, {htUserButton + 1, HTCAPTION}};
    for (const auto& g : grid)
        EXPECT_EQ(HitCodeAt(wnd, Centre(wnd, provider->ButtonByCode(g.code)->Rect)), g.hit) << g.code;
    EXPECT_EQ(HitCodeAt(wnd, Centre(wnd, provider->TitleIconRect())), HTSYSMENU);
    (void)own;
    // The buttons take ButtonsWidth from the right, left of the frame.
    RECT w{};
    GetWindowRect(wnd, &w);
    // htUserButton + 1 is the leftmost button. Its left edge equals the window width minus the
    // frame minus ButtonsWidth.
    EXPECT_EQ(provider->ButtonByCode(htUserButton + 1)->Rect.Left,
              w.right - w.left - GetSystemMetrics(SM_CXFRAME) - provider->ButtonsWidth());
    // A hidden user button is gone from the title at once: the one left of it moves over, and
    // the title shows where that one stood.
    const TRect b = provider->ButtonByCode(htUserButton + 1)->Rect;
    // x is one pixel inside the left edge of that button, and y is its middle row.
    const int x = b.Left + 1, y = (b.Top + b.Bottom) / 2;
    EXPECT_EQ(WindowPixel(wnd, x, y), static_cast<COLORREF>(skintest::ProbePiece(
                                          skintest::ProbeImage("Probe", "GLOBALINFO", "TITLEBUTTON"), 0, 3)));
    // Hiding the enabled user button (htUserButton, right of the disabled one) shifts the disabled
    // one right. The spot sampled before now shows the active title colour.
    own.SetVisible(false);
    EXPECT_EQ(WindowPixel(wnd, x, y), TitleColor(true));
}

// Minimised, a form without biMaximize shows the maximise button, which only drags; the
// minimise button restores.
TEST_F(TitleBar, AMinimisedFormsButtonsWithoutMaximise)
{
    // Without biMaximize. After minimising, a full frame repaint is forced before the buttons are
    // read.
    NewSkinnedForm(bsSizeable, biSystemMenu | biMinimize);
    ShowWindow(wnd, SW_MINIMIZE);
    Pump();
    SendMessageA(wnd, WM_NCPAINT, 1, 0);
    // An assertion rather than an expectation, because a hidden button's rectangle would make the
    // hit tests below meaningless.
    ASSERT_TRUE(provider->ButtonByCode(HTMAXBUTTON)->Shown);
    EXPECT_EQ(HitCodeAt(wnd, Centre(wnd, provider->ButtonByCode(HTMAXBUTTON)->Rect)), HTCAPTION);
    EXPECT_EQ(HitCodeAt(wnd, Centre(wnd, provider->ButtonByCode(HTMINBUTTON)->Rect)), HTMINBUTTON);
}

// A user button's glyph: a 32-bit one with its alpha, any other with its bottom-left pixel as
// the transparent colour; a button without glyph and frame image is 21 pixels wide.
TEST_F(TitleBar, UserButtonGlyphsAndWidths)
{
    NewSkinnedForm();
    // plain gets a 24-bit glyph, and alpha gets a 32-bit glyph.
    TsTitleButton& plain = provider->TitleButtons().Add();
    TsTitleButton& alpha = provider->TitleButtons().Add();
    TBitmap& g = plain.Glyph();
    g.SetPixelFormat(pf24bit);
    g.SetSize(10, 10);
    FillDC(g.Canvas().Handle(), TRect{0, 0, 10, 10}, static_cast<TColor>(RGB(9, 99, 199)));
    // (0, 9) is the bottom-left pixel, so RGB(1, 2, 3) becomes this glyph's transparent colour.
    // The pixel at (1, 1) therefore shows what lies beneath.
    for (const POINT p : {POINT{0, 9}, POINT{1, 1}})
        SetPixel(g.Canvas().Handle(), p.x, p.y, RGB(1, 2, 3));
    TBitmap& a = alpha.Glyph();
    a.SetPixelFormat(pf32bit);
    a.SetSize(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            auto* row = static_cast<uint32_t*>(a.ScanLine(y));
            row[x] = x < 5 ? 0xFF0A141Eu : 0x00FFFFFFu; // left half opaque RGB(10, 20, 30), right half clear
        }
    provider->InitTitleButtons();
    provider->RefreshNonClient();
    const TRect p = plain.Button.Rect, q = alpha.Button.Rect;
    // The glyph's top-left corner, centred in the button rectangle. Example: a 21-pixel-wide
    // rectangle gives an offset of (21 - 10) / 2 = 5.
    const int px = p.Left + (p.Right - p.Left - 10) / 2, py = p.Top + (p.Bottom - p.Top - 10) / 2;
    EXPECT_EQ(WindowPixel(wnd, px + 5, py + 5), RGB(9, 99, 199));
    EXPECT_EQ(WindowPixel(wnd, px + 1, py + 1), TitleColor(true)); // through the frame's open middle
    const int qx = q.Left + (q.Right - q.Left - 10) / 2, qy = q.Top + (q.Bottom - q.Top - 10) / 2;
    // Column 2 lies in the opaque left half and must show RGB(10, 20, 30). Column 7 lies in the
    // clear half and must show the title.
    EXPECT_EQ(WindowPixel(wnd, qx + 2, qy + 5), RGB(10, 20, 30));
    EXPECT_EQ(WindowPixel(wnd, qx + 7, qy + 5), TitleColor(true));
    // Pressed, the glyph stands one pixel lower.
    EXPECT_NE(WindowPixel(wnd, px + 5, py + 10), RGB(9, 99, 199));
    SendMessageA(wnd, WM_NCLBUTTONDOWN, htUserButton, 0);
    EXPECT_EQ(WindowPixel(wnd, px + 5, py + 10), RGB(9, 99, 199));
    EXPECT_NE(WindowPixel(wnd, px + 5, py), RGB(9, 99, 199));
    // With Probe, the width for index -1 is 21.
    EXPECT_EQ(CaptionButtonWidth(manager, -1), 21);
    Use("Colors"); // a skin without any button image
    TsTitleButton bare;
    // bare belongs to no collection. On the Colors skin both a glyph-less button and one with a
    // 30-pixel glyph measure 21.
    EXPECT_EQ(provider->UserButtonWidth(bare), 21);
    bare.Glyph().SetSize(30, 10);
    EXPECT_EQ(provider->UserButtonWidth(bare), 21) << "without TITLEBUTTON the glyph does not count";
}

// Buttons given to the provider are copies with the events but visible; hidden buttons still
// take their room in the title.
TEST_F(TitleBar, AssignedButtonsCopyTheirEventsNotVisibleAndAllCountInTheWidth)
{
    NewSkinnedForm();
    // A free-standing collection. Its first item is set up with every property that is checked on
    // the copy, and it is hidden.
    TsTitleButtons given(nullptr);
    TsTitleButton& source = given.Add();
    source.Name = "Sperren";
    source.Hint = "Kasse sperren";
    source.Enabled = false;
    source.UseSkinData = false;
    source.SetVisible(false);
    source.Glyph().SetSize(12, 12);
    std::vector<std::pair<TObject*, int>> events;
    // Each event records its sender and a tag: 1 for down, 2 for up.
    source.OnMouseDown = [&](TObject* s, TMouseButton, TShiftState, int, int) { events.emplace_back(s, 1); };
    source.OnMouseUp = [&](TObject* s, TMouseButton, TShiftState, int, int) { events.emplace_back(s, 2); };
    // A second default item checks the display name that an unnamed copy reports.
    given.Add();
    provider->TitleButtons().Assign(given);
    ASSERT_EQ(provider->TitleButtons().Count(), 2);
    TsTitleButton& copy = provider->TitleButtons().Items(0);
    EXPECT_EQ(copy.GetDisplayName(), "Sperren");
    EXPECT_EQ(provider->TitleButtons().Items(1).GetDisplayName(), "TsTitleButton");
    EXPECT_EQ(copy.Hint, "Kasse sperren");
    EXPECT_FALSE(copy.Enabled);
    EXPECT_FALSE(copy.UseSkinData);
    EXPECT_EQ(copy.Glyph().Width(), 12);
    // The copy is visible even though its source was hidden.
    EXPECT_TRUE(copy.Visible());
    copy.DoMouseDown(mbLeft, 0, 1, 2);
    copy.DoMouseUp(mbLeft, 0, 1, 2);
    // The copied events fire with the copy, not the source, as their sender.
    EXPECT_EQ(events, (std::vector<std::pair<TObject*, int>>{{&copy, 1}, {&copy, 2}}));
    // Assigning a title button to a provider is refused with EConvertError.
    EXPECT_THROW(copy.AssignTo(*provider), EConvertError);

    // Each user button adds BISpace only when the provider uses big buttons.
    const int space = provider->BigButtons() ? manager->SkinData.BISpace : 0;
    // The expected share of both user buttons in ButtonsWidth: their two widths, one space each,
    // and 8 pixels more.
    const int users =
        8 + provider->UserButtonWidth(copy) + provider->UserButtonWidth(provider->TitleButtons().Items(1)) + 2 * space;
    const int width = provider->ButtonsWidth();
    // Hiding a button leaves ButtonsWidth unchanged.
    copy.SetVisible(false);
    EXPECT_EQ(provider->ButtonsWidth(), width);
    // Assigning an empty collection removes both buttons, and the width drops by exactly users.
    provider->TitleButtons().Assign(TsTitleButtons(nullptr));
    EXPECT_EQ(provider->ButtonsWidth(), width - users);
}

// A user button replaced while it fades takes its fade and the fade's window with it.
TEST_F(TitleBar, ButtonsReplacedWhileTheyFadeLeaveNoFadeBehind)
{
    // The glowing platform lives for the whole test. With glowing allowed, the form has no border
    // window.
    const testrig::TGlowingPlatform platform;
    manager->SetAllowGlowing(true); // the buttons fade without a border window
    NewSkinnedForm();
    ASSERT_EQ(provider->BorderWindow(), nullptr);
    SetCursorPos(0, 0);
    TsTitleButtons one(nullptr), none(nullptr);
    one.Add().Name = "Sperren";
    // One round assigns a button, makes it hot (which starts a fade window), and at once replaces
    // the collection with an empty one. It returns whether the fade window existed.
    const auto round = [&] {
        provider->TitleButtons().Assign(one);
        provider->SetHotButton(htUserButton, true);
        const bool fading = TitleAnimationWindowCount() == 1;
        provider->TitleButtons().Assign(none);
        return fading;
    };
    ASSERT_TRUE(round());
    EXPECT_EQ(TitleAnimationWindowCount(), 0);
    // The snapshot is taken after the first round, so handles created once on first use are not
    // counted as leaks.
    const THandleCount before = THandleCount::Now();
    const int rounds = SoakRounds();
    int fading = 0;
    for (int i = 0; i < rounds; ++i)
        fading += round() ? 1 : 0;
    // Every round must have faded, and after the rounds no fade window and no extra handle may
    // remain.
    EXPECT_EQ(fading, rounds);
    EXPECT_EQ(TitleAnimationWindowCount(), 0);
    EXPECT_EQ(THandleCount::Now(), before);
}

// While glowing is allowed the buttons fade without a border window as well; the hot and the
// pressed states are forced on the fade, the normal state is followed from the button's record.
TEST_F(TitleBar, WithGlowingTheButtonsFadeWithoutABorderWindow)
{
    const testrig::TGlowingPlatform platform;
    manager->SetAllowGlowing(true);
    NewSkinnedForm();
    ASSERT_EQ(provider->BorderWindow(), nullptr);
    SetCursorPos(0, 0);
    // Records the layered-window updates, so the alphas given to the fade window can be read
    // afterwards.
    TLayeredRecorder rec;
    provider->SetHotButton(HTCLOSE, true);
    TvxSBAnimation* a = provider->ButtonByCode(HTCLOSE)->Animation;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->Window(), nullptr);
    const HWND shown = a->Window()->Handle();
    // Going hot forces the animation's state onto the fade.
    EXPECT_TRUE(a->ForceState);
    // Waits up to 3000 ms for the fade window to go. The alphas recorded for that window must
    // match TitleFadeAlphas in order.
    ASSERT_TRUE(testrig::PumpUntil([] { return TitleAnimationWindowCount() == 0; }, 3000));
    std::vector<int> alphas;
    for (const TLayeredCall& c : rec.Calls())
        if (c.Wnd == shown) alphas.push_back(c.Alpha);
    EXPECT_EQ(alphas, TitleFadeAlphas());

    provider->SetHotButton(HTCLOSE, true);
    // Code 0 clears the hot button. The force is dropped, but the state stays 1 and the animation
    // stays enabled until its next tick.
    provider->SetHotButton(0, true);
    EXPECT_FALSE(a->ForceState);
    EXPECT_EQ(a->State, 1) << "the record is followed at the next tick";
    EXPECT_TRUE(a->Enabled());
    ASSERT_TRUE(testrig::PumpUntil([] { return TitleAnimationWindowCount() == 0; }, 3000));
    // A press sets state 2 and disables the animation, so the pressed look appears without fading.
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTCLOSE, 0);
    EXPECT_EQ(a->State, 2);
    EXPECT_FALSE(a->Enabled()) << "a press is shown at once";
    // Stops any fade still running so that it does not outlive the form.
    provider->StopButtonAnimations();
}

// With a border window the icon follows the skin's title: its CENTEROFFSET, and a maximised
// form's shorter title (MAXHEIGHT).
TEST_F(TitleBar, WithABorderWindowTheIconFollowsTheSkinsTitle)
{
    Use("ProbeShadow");
    manager->SetExtendedBorders(true);
    NewSkinnedForm();
    ASSERT_NE(provider->BorderWindow(), nullptr);
    TsSkinData& d = manager->SkinData;
    // The icon rectangle is taken before CenterOffset is changed. An offset of 3 moves the icon
    // down by 3 and leaves its left edge in place.
    const TRect plain = provider->TitleIconRect();
    d.CenterOffset = 3;
    EXPECT_EQ(provider->TitleIconRect().Top, plain.Top + 3);
    EXPECT_EQ(provider->TitleIconRect().Left, plain.Left);
    ShowWindow(wnd, SW_MAXIMIZE);
    Pump();
    // The maximised rectangle is taken before MaxHeight is set. A MaxHeight 10 below TitleHeight
    // moves the icon down by 10 / 2 - 2 = 3.
    const TRect zoomed = provider->TitleIconRect();
    d.MaxHeight = static_cast<uint16_t>(d.TitleHeight - 10);
    EXPECT_EQ(provider->TitleIconRect().Top, zoomed.Top + 10 / 2 - 2);
    // Once restored, MaxHeight no longer applies, but CenterOffset is still 3.
    ShowWindow(wnd, SW_RESTORE);
    Pump();
    EXPECT_EQ(provider->TitleIconRect().Top, plain.Top + 3) << "only a maximised form";
}

TEST_F(TitleBar, TheCaptionStaysInsideItsRectangle)
{
    NewSkinnedForm();
    // The caption's right limit is SkinnedWidth minus ButtonsWidth minus 12, and CaptionTextRect
    // must end exactly there.
    const int right = provider->SkinnedWidth() - provider->ButtonsWidth() - 12;
    const TRect r = provider->CaptionTextRect();
    EXPECT_EQ(r.Right, right);
    std::vector<int> ink = InkColumns(wnd, TitleBottom(), TitleFont(true));
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.front(), r.Left);
    EXPECT_LT(ink.back(), right);
    // Too long: cut with "..." before the limit; centred it starts at the left limit.
    form()->SetCaption(std::string(20, 'W') + " Kasse");
    provider->SetCaptionAlignment(taCenter);
    Pump();
    ink = InkColumns(wnd, TitleBottom(), TitleFont(true));
    ASSERT_FALSE(ink.empty());
    EXPECT_LT(ink.back(), right);
    EXPECT_GE(ink.front(), r.Left);
    EXPECT_LE(ink.front(), r.Left + 3);
    // A short one, centred and right-aligned without an added title: its width counts the 4
    // pixels before the (empty) added title.
    form()->SetCaption("Kasse");
    provider->SetCaptionAlignment(taLeftJustify);
    Pump();
    // bearing is the gap between the rectangle's left edge and the first ink of a left-justified
    // caption. Expected starts are compared in ink positions by adding it.
    const int bearing = InkColumns(wnd, TitleBottom(), TitleFont(true)).front() - r.Left;
    // The caption's width counts 4 pixels for the empty added title. Example: a text 40 wide gives
    // 44. Centred, it starts at Left + (width - 44) / 2; right-justified, at Right - 44.
    const int whole = provider->FormImage()->Canvas().TextWidth("Kasse") + 4;
    for (const auto& [alignment, start] :
         {std::pair{taCenter, r.Left + (r.Right - r.Left - whole) / 2}, std::pair{taRightJustify, r.Right - whole}}) {
        provider->SetCaptionAlignment(alignment);
        Pump();
        ink = InkColumns(wnd, TitleBottom(), TitleFont(true));
        ASSERT_FALSE(ink.empty());
        EXPECT_EQ(ink.front(), start + bearing) << alignment;
    }
}

TEST_F(TitleBar, TheAddedTitleFollowsTheCaptionWhenThereIsRoom)
{
    NewSkinnedForm();
    // A new font or text shows at once.
    TFont font = provider->AddedTitle().Font();
    font.SetColor(static_cast<TColor>(RGB(1, 200, 3)));
    provider->AddedTitle().SetFont(font);
    EXPECT_TRUE(InkColumns(wnd, TitleBottom(), RGB(1, 200, 3)).empty());
    // Setting the text shows it at once, without a Pump.
    provider->AddedTitle().SetText("Filiale");
    const std::vector<int> caption = InkColumns(wnd, TitleBottom(), TitleFont(true));
    const std::vector<int> added = InkColumns(wnd, TitleBottom(), RGB(1, 200, 3));
    ASSERT_FALSE(caption.empty());
    ASSERT_FALSE(added.empty());
    // The added title starts 4 to 8 pixels right of the caption's last ink.
    EXPECT_GE(added.front(), caption.back() + 4);
    EXPECT_LE(added.front(), caption.back() + 8);
    // A second colour change replaces the first on screen without a Pump.
    font.SetColor(static_cast<TColor>(RGB(3, 100, 201)));
    provider->AddedTitle().SetFont(font);
    EXPECT_TRUE(InkColumns(wnd, TitleBottom(), RGB(1, 200, 3)).empty());
    EXPECT_FALSE(InkColumns(wnd, TitleBottom(), RGB(3, 100, 201)).empty());
    // A caption that leaves less than 8 pixels: no added title.
    form()->SetCaption(std::string(40, 'W'));
    Pump();
    EXPECT_TRUE(InkColumns(wnd, TitleBottom(), RGB(1, 200, 3)).empty());
}

TEST_F(TitleBar, TheTitleIconIsTheFormsOrTheProgramsIcon)
{
    TForm* form = NewSkinnedForm();
    // A black mask marks every pixel of the icon opaque, so the whole 16 x 16 icon shows RGB(7,
    // 77, 177).
    TBitmap colour(16, 16), mask(16, 16);
    colour.SetPixelFormat(pf24bit);
    FillDC(colour.Canvas().Handle(), TRect{0, 0, 16, 16}, static_cast<TColor>(RGB(7, 77, 177)));
    FillDC(mask.Canvas().Handle(), TRect{0, 0, 16, 16}, clBlack);
    ICONINFO info{TRUE, 0, 0, mask.Handle(), colour.Handle()};
    form->SetIcon(CreateIconIndirect(&info));
    Pump();
    const TRect icon = provider->TitleIconRect();
    EXPECT_EQ(icon.Right - icon.Left, 16);
    EXPECT_EQ(icon.Bottom - icon.Top, 16);
    EXPECT_EQ(WindowPixel(wnd, (icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2), RGB(7, 77, 177));
    // A dialog shows no title icon, and the spot where the icon stood no longer shows its colour.
    NewSkinnedForm(bsDialog);
    EXPECT_FALSE(provider->TitleIconVisible());
    EXPECT_NE(WindowPixel(wnd, icon.Left + 8, icon.Top + 8), RGB(7, 77, 177));
    // Without one, the program's own icon (here the same 16 x 16 picture) fills the title from
    // the icon's top down.
    ASSERT_NE(AppIconSmall(), nullptr);
    // The program's small icon is taken out and replaced by the test icon. It is put back on the
    // last line of the test.
    const HICON own = AppIconSmall()->ReleaseHandle();
    AppIconSmall()->SetHandle(CreateIconIndirect(&info));
    NewSkinnedForm();
    const TRect at = provider->TitleIconRect();
    // The drawn size is the caption height minus the icon's top, which must be 15. Pixel (size -
    // 1, size - 1) from the top-left carries the icon, while column size and row size do not.
    const int size = provider->CaptionHeight(true) - at.Top;
    EXPECT_EQ(size, 15);
    EXPECT_EQ(WindowPixel(wnd, at.Left + size - 1, at.Top + size - 1), RGB(7, 77, 177));
    EXPECT_NE(WindowPixel(wnd, at.Left + size, at.Top + 4), RGB(7, 77, 177));
    EXPECT_NE(WindowPixel(wnd, at.Left + 4, at.Top + size), RGB(7, 77, 177));
    AppIconSmall()->SetHandle(own);
}

TEST_F(TitleBar, TheCloseButtonClosesWhenReleasedOverIt)
{
    TForm* form = NewSkinnedForm();
    // Pressed on close but released over the caption, the form stays visible and the button
    // returns to normal.
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTCLOSE, 0);
    SendMessageA(wnd, WM_NCLBUTTONUP, HTCAPTION, 0);
    Pump(50);
    EXPECT_TRUE(IsWindowVisible(wnd));
    EXPECT_EQ(provider->ButtonByCode(HTCLOSE)->State, 0);
    // Both messages are posted, so the pump handles them in order. Released over the button, the
    // form is hidden.
    PostMessageA(wnd, WM_NCLBUTTONDOWN, HTCLOSE, 0);
    PostMessageA(wnd, WM_NCLBUTTONUP, HTCLOSE, 0);
    Pump(50);
    EXPECT_FALSE(form->Visible());
}

TEST_F(TitleBar, TheMaximiseButtonTogglesAndTheMinimiseButtonMinimises)
{
    NewSkinnedForm();
    // The first press and release maximises, and the second restores.
    for (bool zoomed : {true, false}) {
        SendMessageA(wnd, WM_NCLBUTTONDOWN, HTMAXBUTTON, 0);
        SendMessageA(wnd, WM_NCLBUTTONUP, HTMAXBUTTON, 0);
        Pump(50);
        EXPECT_EQ(IsZoomed(wnd) != 0, zoomed);
    }
    // Unlike the maximise clicks, this one has the real cursor over the minimise button.
    SetCursorPos(Centre(wnd, provider->ButtonByCode(HTMINBUTTON)->Rect).x,
                 Centre(wnd, provider->ButtonByCode(HTMINBUTTON)->Rect).y);
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTMINBUTTON, 0);
    SendMessageA(wnd, WM_NCLBUTTONUP, HTMINBUTTON, 0);
    Pump(50);
    EXPECT_TRUE(IsIconic(wnd));
}

TEST_F(TitleBar, TheHelpButtonSendsContextHelp)
{
    TForm* form = NewSkinnedForm(bsDialog, biSystemMenu | biHelp);
    std::vector<WPARAM> commands;
    form->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        // The low four bits of a WM_SYSCOMMAND wParam are masked off before comparing, as the
        // Windows documentation requires.
        if (m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_CONTEXTHELP) {
            commands.push_back(m.WParam); // not on to the system: it would start its help mode
            return;
        }
        inherited(m);
    });
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTHELP, 0);
    SendMessageA(wnd, WM_NCLBUTTONUP, HTHELP, 0);
    // Exactly one context-help command must arrive.
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_CONTEXTHELP}));
}

TEST_F(TitleBar, DoubleClicksOnTheCaptionAndTheIcon)
{
    TForm* form = NewSkinnedForm();
    for (bool zoomed : {true, false}) {
        SendMessageA(wnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
        Pump(50);
        EXPECT_EQ(IsZoomed(wnd) != 0, zoomed);
    }
    // A script with no steps: any modal window that appears is counted by Unexpected().
    TModalScript script({});
    // A double click on the icon closes the form without leaving a visible popup menu window of
    // the system's menu class.
    SendMessageA(wnd, WM_NCLBUTTONDBLCLK, HTSYSMENU, 0);
    Pump(50);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(FindWindowA("#32768", nullptr) && IsWindowVisible(FindWindowA("#32768", nullptr)), false);
}

TEST_F(TitleBar, RightClicksAndAltSpaceOpenTheWindowMenu)
{
    // The hook is installed before the provider exists, so it sees WM_NCRBUTTONDOWN only if the
    // provider passes the message on.
    auto* form = TForm::Create<TForm>(Application);
    std::vector<UINT> below;
    form->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == WM_NCRBUTTONDOWN) below.push_back(m.Msg);
        inherited(m);
    });
    form->SetBounds(150, 150, 320, 200);
    provider = new TsSkinProvider(form);
    form->Show();
    SetForegroundWindow(form->Handle());
    Pump();
    wnd = form->Handle();
    RECT w{};
    GetWindowRect(wnd, &w);
    const POINT title{w.left + 150, w.top + 8};
    SendMessageA(wnd, WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(title.x, title.y));
    // The right press never reaches the form's own window procedure.
    EXPECT_TRUE(below.empty());
    std::vector<RECT> menus;
    // Each step records the rectangle of the menu that opened and closes it with EndMenu. The
    // first step serves the right click, the second Alt+Space.
    TModalScript script({[&](HWND m) {
                             RECT r;
                             GetWindowRect(m, &r);
                             menus.push_back(r);
                             EndMenu();
                         },
                         [&](HWND m) {
                             RECT r;
                             GetWindowRect(m, &r);
                             menus.push_back(r);
                             EndMenu();
                         }});
    SendMessageA(wnd, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(title.x, title.y));
    // SC_KEYMENU with a space character is the Alt+Space request for the window menu.
    SendMessageA(wnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    ASSERT_EQ(menus.size(), 2u);
    // The right-click menu opens at the click point. The Alt+Space menu opens at the window's left
    // edge, below the icon's bottom plus SM_CXFRAME.
    EXPECT_EQ(menus[0].left, title.x);
    EXPECT_EQ(menus[0].top, title.y);
    const TRect icon = provider->TitleIconRect();
    EXPECT_EQ(menus[1].left, w.left);
    EXPECT_EQ(menus[1].top, w.top + icon.Bottom + GetSystemMetrics(SM_CXFRAME));
}

TEST_F(TitleBar, AMaximisedFormDoesNotMoveByItsTitle)
{
    NewSkinnedForm();
    ShowWindow(wnd, SW_MAXIMIZE);
    Pump();
    RECT before{}, after{};
    GetWindowRect(wnd, &before);
    // A press on the caption of a maximised form must leave its rectangle unchanged.
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(before.left + 200, before.top + 10));
    Pump(50);
    GetWindowRect(wnd, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(TitleBar, AFormClosedWhileTheIconWaitsIsNotTouched)
{
    manager->SetSkinnedPopups(false);
    TForm* form = NewSkinnedForm();
    // caFree makes closing free the form, so the window is destroyed.
    form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    TModalScript script({});
    // The close is queued before the icon press is sent. It can therefore only be handled while
    // that press is processed or during the pump that follows. Either way the window must end up
    // destroyed, with no modal window shown.
    PostMessageA(wnd, WM_CLOSE, 0, 0);
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTSYSMENU, 0);
    Pump(50);
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(TitleBar, UserButtonsCallTheirEventsAndShowTheirHint)
{
    auto* form = TForm::Create<TForm>(Application);
    ReadFormDescription(*form, R"(object Form1: TForm
  Left = 150
  Top = 150
  Width = 320
  Height = 200
  object Provider: TsSkinProvider
    TitleButtons = <
      item
        Name = 'Sperren'
        Hint = 'Kasse sperren'
      end
      item
        Name = 'Drucken'
      end>
  end
end
)",
                        "TitleButtons.form");
    // The form and its provider are read from the description, and Of finds the provider that was
    // created that way.
    provider = TsSkinProvider::Of(form);
    form->Show();
    SetForegroundWindow(form->Handle());
    Pump();
    wnd = form->Handle();
    std::vector<std::pair<TObject*, std::string>> calls;
    for (int i = 0; i < 2; ++i) {
        TsTitleButton& b = provider->TitleButtons().Items(i);
        b.OnMouseDown = [&](TObject* s, TMouseButton, TShiftState, int, int) { calls.emplace_back(s, "down"); };
        b.OnMouseUp = [&](TObject* s, TMouseButton, TShiftState, int, int) { calls.emplace_back(s, "up"); };
    }
    TsTitleButton& second = provider->TitleButtons().Items(1);
    const POINT c2 = Centre(wnd, second.Button.Rect);
    // Press and release carry the second button's centre. Only that button's events fire, down
    // before up, with it as the sender.
    SendMessageA(wnd, WM_NCLBUTTONDOWN, htUserButton + 1, MAKELPARAM(c2.x, c2.y));
    SendMessageA(wnd, WM_NCLBUTTONUP, htUserButton + 1, MAKELPARAM(c2.x, c2.y));
    EXPECT_EQ(calls, (std::vector<std::pair<TObject*, std::string>>{{&second, "down"}, {&second, "up"}}));

    TsTitleButton& first = provider->TitleButtons().Items(0);
    const POINT c1 = Centre(wnd, first.Button.Rect);
    SetCursorPos(c1.x, c1.y);
    POINT cursor;
    // The cursor position is read back, and the hint's placement is compared with that value.
    GetCursorPos(&cursor);
    EXPECT_EQ(HitCodeAt(wnd, c1), htUserButton);
    ASSERT_TRUE(first.HintWindow);
    const HWND hint = first.HintWindow->Handle();
    EXPECT_TRUE(IsWindowVisible(hint));
    RECT r{};
    GetWindowRect(hint, &r);
    // The hint sits 8 right of and 16 below the cursor. Its height is the measured hint rectangle
    // at a maximum width of 800, plus 4.
    EXPECT_EQ(r.left, cursor.x + 8);
    EXPECT_EQ(r.top, cursor.y + 16);
    const TRect measured = first.HintWindow->CalcHintRect(800, "Kasse sperren");
    EXPECT_EQ(r.bottom - r.top, measured.Bottom - measured.Top + 4);
    // Moving into the title destroys the hint window and clears the pointer.
    EXPECT_EQ(HitCodeAt(wnd, Centre(wnd, TRect{100, 2, 110, 12})), HTCAPTION);
    EXPECT_FALSE(first.HintWindow);
    EXPECT_FALSE(IsWindow(hint));
}

TEST_F(TitleBar, OutlineDragsMoveAndSizeTheForm)
{
    TForm* form = NewSkinnedForm();
    // Border resize mode and a minimum width of 250.
    provider->ResizeMode = rmBorder;
    form->SetConstraints(TSizeConstraints{250, 0, 0, 0});
    RECT w{};
    GetWindowRect(wnd, &w);
    // Moved by its title: the form lands where the mouse is released.
    POINT from{w.left + 150, w.top + 10};
    SetCursorPos(from.x, from.y);
    // A caption press starts the outline drag, which the static flag reports until the button is
    // released.
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(from.x, from.y));
    EXPECT_TRUE(TsSkinProvider::OutlineDragging());
    POINT to{from.x + 40, from.y + 30};
    // WM_MOUSEMOVE and WM_LBUTTONUP carry client coordinates, so the screen target is converted
    // first. The form moves by exactly 40 and 30.
    ScreenToClient(wnd, &to);
    SendMessageA(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(to.x, to.y));
    SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    EXPECT_FALSE(TsSkinProvider::OutlineDragging());
    RECT moved{};
    GetWindowRect(wnd, &moved);
    EXPECT_EQ(moved.left, w.left + 40);
    EXPECT_EQ(moved.top, w.top + 30);
    // Sized by its right edge far to the left: no narrower than its constraint.
    POINT edge{moved.right - 1, (moved.top + moved.bottom) / 2};
    EXPECT_EQ(HitCodeAt(wnd, edge), HTRIGHT);
    SetCursorPos(edge.x, edge.y);
    SendMessageA(wnd, WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(edge.x, edge.y));
    // Dragging the right edge 200 pixels left is clamped by the constraint: the width stays 250
    // and the left edge does not move.
    POINT left{edge.x - 200, edge.y};
    ScreenToClient(wnd, &left);
    SendMessageA(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(left.x, left.y));
    SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(left.x, left.y));
    RECT sized{};
    GetWindowRect(wnd, &sized);
    EXPECT_EQ(sized.right - sized.left, 250);
    EXPECT_EQ(sized.left, moved.left);
}

// With the real mouse (xdotool, a program of the display's side): over the close button and a
// click, and the form is gone.
TEST_F(TitleBar, TheRealMouseClosesTheFormByItsCloseButton)
{
    // Skipped when no real mouse can be driven. Otherwise, a click at the close button's centre
    // must hide the form within 5 s.
    if (!HasRealMouse()) GTEST_SKIP() << "no xdotool";
    TForm* form = NewSkinnedForm();
    ASSERT_TRUE(RealMouse(Centre(wnd, provider->ButtonByCode(HTCLOSE)->Rect), "click 1"));
    EXPECT_TRUE(testrig::PumpUntil([&] { return !form->Visible(); }, 5000));
}

TEST_F(TitleBar, HoveringAndOpeningTheMenuLeaveNoHandles)
{
    NewSkinnedForm(bsSizeable, biSystemMenu | biMinimize | biMaximize | biHelp);
    TsTitleButton& own = provider->TitleButtons().Add();
    own.Hint = "Kasse sperren";
    provider->InitTitleButtons();
    provider->RefreshNonClient();
    const POINT elsewhere = Centre(wnd, TRect{150, 2, 160, 12});
    std::vector<POINT> centres;
    for (int code : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP, htUserButton})
        centres.push_back(Centre(wnd, provider->ButtonByCode(code)->Rect));
    // One pass makes each button hot and then leaves it for the title, so every hover state and
    // the user button's hint are entered and dropped.
    const auto hover = [&] {
        for (const POINT& c : centres) {
            HitCodeAt(wnd, c);
            HitCodeAt(wnd, elsewhere);
        }
    };
    // A warm-up pass runs before the snapshot, so handles made on first use are not counted.
    hover();
    const THandleCount before = THandleCount::Now();
    for (int i = 0; i < SoakRounds(); ++i)
        hover();
    EXPECT_EQ(THandleCount::Now(), before);
    // After the last move into the title, no hint window remains.
    EXPECT_FALSE(own.HintWindow);
    RECT w{};
    GetWindowRect(wnd, &w);
    const auto open = [&] {
        // Each opening of the window menu is closed by the script's single step.
        TModalScript script({[](HWND) { EndMenu(); }});
        SendMessageA(wnd, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(w.left + 150, w.top + 8));
    };
    open();
    const THandleCount settled = THandleCount::Now();
    for (int i = 0; i < 200; ++i)
        open();
    // Two hundred openings must not change the handle count, and the glow effect under the last id
    // given out must be gone.
    EXPECT_EQ(THandleCount::Now(), settled);
    EXPECT_EQ(GlowEffect(NextGlowId() - 1), nullptr);
}

} // namespace
