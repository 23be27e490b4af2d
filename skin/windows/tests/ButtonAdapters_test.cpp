// The adapters of raw BUTTON, STATIC and size-grip windows with the probe skin: the button's
// states in the pixels of BUTTON's border image, caption wrapping, the disabled blend, the
// check-box glyph by style and state, the group box's caption band, statics, links and
// pictures, and the size grip.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gui/StdCtrls.h"
#include "gui/base/Handles.h"
#include "skin/windows/tests/AdapterRig.h"
#include "skin/windows/vxBtnWnd.h"
#include "skin/windows/vxSizerWnd.h"
#include "skin/windows/vxStaticWnd.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/WindowProbes.h"

namespace {

// Each channel (c - to) x 0.4 + to, rounded: the disabled blend over a colour.
COLORREF Blend40(COLORREF c, COLORREF to)
{
    // Each channel moves 40% of the way from the target to the colour, rounded to nearest by
    // lround. For example, a channel of 200 over a target of 100 gives (200 - 100) x 0.4 + 100 =
    // 140, and 0 over 255 gives 255 - 102 = 153.
    const auto ch = [](int a, int b) { return static_cast<BYTE>(std::lround((a - b) * 0.4 + b)); };
    return RGB(ch(GetRValue(c), GetRValue(to)), ch(GetGValue(c), GetGValue(to)), ch(GetBValue(c), GetBValue(to)));
}

// The width of a text in a font (single line).
int TextWidth(HFONT font, const std::string& text)
{
    // Only a measured rectangle is wanted and nothing is drawn, so a memory DC compatible with the
    // screen is enough.
    TMemDC dc(CreateCompatibleDC(nullptr));
    // The font must be selected before measuring; otherwise DrawTextA would measure the DC's
    // default font.
    TSelectGuard selected(dc.get(), font);
    // The rectangle starts empty at the origin, so after the call right - left is the text's width
    // alone.
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only widens r to fit the text and draws nothing; DT_SINGLELINE keeps spaces from
    // breaking it into lines.
    DrawTextA(dc.get(), text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return r.right - r.left;
}

// Answers BM_GETSTATE with BST_INDETERMINATE below an adapter (a radio button cannot hold it).
LRESULT CALLBACK Indeterminate(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only BM_GETSTATE is answered here, so the adapter sees a radio button in a state the control
    // itself cannot report.
    if (msg == BM_GETSTATE) return BST_INDETERMINATE;
    // Every other message goes on to the procedure saved in the "below" property, which the
    // check-box test stores when it puts this procedure in place.
    return CallWindowProcA(reinterpret_cast<WNDPROC>(GetPropA(wnd, "below")), wnd, msg, wParam, lParam);
}

// The DCs released, and the restores of one of them, while the import table sends the calls here.
std::vector<HDC> releasedDCs;
// This count is reset by the group-box test and expected to stay 0 across its paints.
int restoresAfterRelease = 0;
int(WINAPI* systemReleaseDC)(HWND, HDC) = nullptr;
BOOL(WINAPI* systemRestoreDC)(HDC, int) = nullptr;
// Each DC is recorded before being passed on to the real ReleaseDC; the comma operator makes the
// call return the real function's result.
int WINAPI RecordReleaseDC(HWND wnd, HDC dc) { return releasedDCs.push_back(dc), systemReleaseDC(wnd, dc); }
BOOL WINAPI RecordRestoreDC(HDC dc, int saved)
{
    // A restore adds one for every time this DC was already handed to ReleaseDC since the list was
    // last cleared, so a restore before release adds nothing.
    restoresAfterRelease += static_cast<int>(std::count(releasedDCs.begin(), releasedDCs.end(), dc));
    return systemRestoreDC(dc, saved);
}

// Each test starts from the probe skin, so Piece, Global and the section colours compare against
// that skin's images.
class ButtonAdapters : public TAdapterTest {
protected:
    void SetUp() override { LoadProbeSkin("Probe"); }
    // Raw buttons get the stock GUI font so that TextWidth measures the same font the adapter
    // draws the caption in; FALSE skips a repaint.
    HWND Button(const char* text, DWORD style, int w, int h, DWORD exStyle = 0)
    {
        const HWND wnd = Raw("BUTTON", text, style, w, h, exStyle);
        SendMessageA(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
        return wnd;
    }
    static HFONT GuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
};

} // namespace

TEST_F(ButtonAdapters, APushButtonShowsItsStateInBUTTONsFramesAndIsBlendedWhenDisabled)
{
    const HWND wnd = Button("OK", BS_PUSHBUTTON, 80, 30);
    // No link and an empty section are passed, so the section checked next is the one the adapter
    // picks for a push button.
    auto* a = CreateAdapter<TvxBtnWnd>(wnd, nullptr, manager, "", false);
    EXPECT_EQ(a->SkinData->SkinSection(), "BUTTON");
    // Piece 1 is the top edge of the border frame, so the pixel at (40, 1) on an 80-pixel-wide
    // button shows that edge's colour for the state.
    const auto top = [](int state) { return Piece("BUTTON", "BORDERSMASK", state, 1); };
    EXPECT_EQ(Print(wnd)->Canvas().Pixel(40, 1), top(0));
    // Focus is only signalled by the message; the window does not really take the focus.
    SendMessageA(wnd, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(Print(wnd)->Canvas().Pixel(40, 1), top(1)) << "focused";
    SendMessageA(wnd, WM_KILLFOCUS, 0, 0);
    // Marking the window as the manager's active control is what makes it hot; focused and hot
    // share state 1.
    manager->SetActiveControl(wnd);
    EXPECT_EQ(Print(wnd)->Canvas().Pixel(40, 1), top(1)) << "hot";
    manager->SetActiveControl(nullptr);
    // The pressed state is read from the screen instead of a print, so the adapter's own repaint
    // after BM_SETSTATE is what is checked.
    SendMessageA(wnd, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(testrig::WindowPixel(wnd, 40, 1), top(2)) << "pressed, on the screen";
    SendMessageA(wnd, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(testrig::WindowPixel(wnd, 40, 1), top(0));
    // A print leaves the window's update region for its own paint.
    InvalidateRect(wnd, nullptr, FALSE);
    // GetUpdateRect returns TRUE only while part of the window is still invalid, so the print must
    // not validate what InvalidateRect marked.
    Print(wnd);
    RECT pending{};
    EXPECT_TRUE(GetUpdateRect(wnd, &pending, FALSE));
    EnableWindow(wnd, FALSE);
    // A disabled button shows its normal top piece blended 40% toward the global colour, the same
    // blend Blend40 computes.
    EXPECT_EQ(Print(wnd)->Canvas().Pixel(40, 1), Blend40(top(0), Global())) << "disabled";
    delete a;

    const HWND byDefault = Button("OK", BS_DEFPUSHBUTTON, 80, 30);
    a = CreateAdapter<TvxBtnWnd>(byDefault, nullptr, manager, "", false);
    // A default push button shows state 1 with neither focus nor hot marking.
    EXPECT_EQ(Print(byDefault)->Canvas().Pixel(40, 1), top(1)) << "default push button";
    delete a;
}

// A button of the class library adapted through the form's provider: hot while the pointer
// is over it and normal again once the pointer moves on to the form, as the screen shows it.
TEST_F(ButtonAdapters, APushButtonOfASkinnedFormLosesItsHotLookWhenThePointerLeavesIt)
{
    // No adapter is created by hand here; the assertion below checks that the skinned form's
    // provider attached one.
    TForm* f = NewSkinnedForm();
    auto* button = new TButton(f);
    button->SetBounds(20, 20, 80, 30);
    button->SetCaption("OK");
    button->SetParent(f);
    auto* holder = new TEdit(f); // holds the focus, so that only the pointer makes the button hot
    holder->SetBounds(20, 150, 80, 22);
    holder->SetParent(f);
    f->Show();
    holder->SetFocus();
    const HWND wnd = button->Handle();
    ASSERT_NE(GetAdapterOfWindow(wnd), nullptr);
    const auto top = [](int state) { return Piece("BUTTON", "BORDERSMASK", state, 1); };
    // PumpUntil keeps processing messages until the screen pixel shows the state's piece and
    // reports whether it got there, since the hot look changes through later paints.
    const auto shows = [&](int state) {
        return testrig::PumpUntil([&] { return testrig::WindowPixel(wnd, 40, 1) == top(state); });
    };
    EXPECT_TRUE(shows(0));
    // The real cursor is moved as well as the message sent, so both cursor-based and message-based
    // hit checks see the same point.
    const auto pointTo = [](HWND over, POINT client) {
        POINT screen = client;
        ClientToScreen(over, &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageA(over, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    };
    // (40, 15) is the middle of the 80 x 30 button.
    pointTo(wnd, POINT{40, 15});
    EXPECT_EQ(manager->ActiveControl(), wnd);
    EXPECT_TRUE(shows(1)) << "hot";
    // (200, 100) on the form lies outside the button, which spans x 20 to 100 and y 20 to 50.
    pointTo(f->Handle(), POINT{200, 100});
    EXPECT_NE(manager->ActiveControl(), wnd);
    EXPECT_TRUE(shows(0)) << "the pointer left";
    // The cursor is parked in the screen corner so that later tests do not start with something
    // hot under it.
    SetCursorPos(0, 0);
}

TEST_F(ButtonAdapters, ABitButtonPlacesItsPictureAndCaptionAsOnePair)
{
    // The screen DC gives the bitmap the display's format.
    const TWindowDC screen(nullptr);
    TBitmapHandle picture(CreateCompatibleBitmap(screen.get(), 16, 16));
    {
        TMemDC dc(CreateCompatibleDC(nullptr));
        TSelectGuard selected(dc.get(), picture.get());
        FillDC(dc.get(), TRect{0, 0, 16, 16}, clLime);
        SetPixel(dc.get(), 0, 15, RGB(255, 0, 255)); // the transparent colour
    }
    const HWND wnd = Button("OK", BS_PUSHBUTTON | BS_BITMAP, 100, 30);
    SendMessageA(wnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture.get()));
    auto* a = CreateAdapter<TvxBitBtnWnd>(wnd, nullptr, manager, "", false);
    // Glyph left, margin -1, spacing 4: the pair of glyph, spacing and caption centred.
    const int margin = (100 - 16 - 4 - TextWidth(GuiFont(), "OK") + 1) / 2, top = (30 - 16 + 1) / 2;
    auto shot = Print(wnd, WM_PRINT);
    EXPECT_EQ(shot->Canvas().Pixel(margin, top + 1), RGB(0, 255, 0));
    // Lime at margin but not one column to the left puts the glyph's left edge exactly at margin.
    EXPECT_NE(shot->Canvas().Pixel(margin - 1, top + 1), RGB(0, 255, 0));
    EXPECT_EQ(shot->Canvas().Pixel(margin + 15, top + 15), RGB(0, 255, 0));
    // The corner that was magenta must not show magenta, because the transparent colour is left
    // out when the glyph is drawn.
    EXPECT_NE(shot->Canvas().Pixel(margin, top + 15), RGB(255, 0, 255)) << "the transparent corner";
    delete a;
}

TEST_F(ButtonAdapters, APlainCaptionWrapsAndAMultiLineOneDoesNot)
{
    // Ink is any pixel that differs from BUTTON's section colour, which fills the button's middle
    // in the probe skin.
    const auto middle = static_cast<COLORREF>(skintest::ProbeColors("Probe", "BUTTON").Color);
    int heights[2] = {};
    for (int multi = 0; multi < 2; ++multi) {
        const HWND wnd = Button("Eins Zwei Drei Vier", BS_PUSHBUTTON | (multi ? BS_MULTILINE : 0), 60, 60);
        auto* a = CreateAdapter<TvxBtnWnd>(wnd, nullptr, manager, "", false);
        auto shot = Print(wnd);
        // The rectangle leaves out a 4-pixel border on each side, so only caption rows count.
        const auto [top, bottom] = InkRows(*shot, RECT{4, 4, 56, 56}, middle);
        heights[multi] = bottom - top;
        EXPECT_GT(heights[multi], 0);
        delete a;
    }
    // The plain caption is broken into several lines in the 60-pixel width, so its ink spans more
    // than 8 rows beyond the single-line one.
    EXPECT_GT(heights[0], heights[1] + 8) << "wrapped into lines";
    EXPECT_LT(heights[1], 16) << "one line";
}

TEST_F(ButtonAdapters, CheckBoxGlyphsFollowTheStyleAndTheCheckState)
{
    struct Row {
        DWORD style;
        WPARAM check;
        const char* glyph;
        bool fakeIndeterminate;
        bool countZero = false; // the glyph's image holds one frame and a frame count of 0
    };
    // The glyph follows the style as well as the state: an auto radio button takes the box glyphs,
    // a plain radio button takes the radio glyphs, and a radio reporting indeterminate shows
    // BOXGRAYED.
    const Row rows[] = {
        {BS_AUTOCHECKBOX, BST_UNCHECKED, "BOXUNCHECKED", false},
        {BS_AUTOCHECKBOX, BST_CHECKED, "BOXCHECKED", false},
        {BS_AUTO3STATE, BST_INDETERMINATE, "BOXGRAYED", false},
        {BS_AUTORADIOBUTTON, BST_CHECKED, "BOXCHECKED", false},
        {BS_RADIOBUTTON, BST_CHECKED, "RADIOCHECKED", false},
        {BS_RADIOBUTTON, BST_UNCHECKED, "RADIOUNCHECKED", false},
        {BS_RADIOBUTTON, BST_UNCHECKED, "BOXGRAYED", true},
        {BS_AUTOCHECKBOX | BS_LEFTTEXT, BST_CHECKED, "BOXCHECKED", false},
        {BS_AUTOCHECKBOX | BS_LEFTTEXT, BST_UNCHECKED, "BOXUNCHECKED", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.glyph) + (row.style & BS_LEFTTEXT ? " left text" : "") +
                     (row.countZero ? " count 0" : ""));
        // The skin's mask entry for the glyph is narrowed to one 16-pixel frame with an image
        // count of 0, and the glyph must still come from frame 0; the change stays in the
        // manager's data for any later rows.
        if (row.countZero) {
            TsMaskData& m = manager->MaskData[static_cast<size_t>(
                manager->GetMaskIndex(manager->CommonIndexes.GlobalInfo, "GLOBALINFO", row.glyph))];
            m.R.Right = m.R.Left + 16;
            m.ImageCount = 0;
        }
        const HWND wnd = Button("Bar", row.style, 120, 20);
        SendMessageA(wnd, BM_SETCHECK, row.check, 0);
        // SetWindowLongPtrA returns the previous procedure, which is kept as the "below" property
        // so that Indeterminate can forward every other message.
        if (row.fakeIndeterminate)
            SetPropA(wnd, "below",
                     reinterpret_cast<HANDLE>(
                         SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Indeterminate))));
        auto* a = CreateAdapter<TvxCheckBoxWnd>(wnd, nullptr, manager, "", false);
        // Radio buttons and check boxes alike take the CHECKBOX section.
        EXPECT_EQ(a->SkinData->SkinSection(), "CHECKBOX");
        // The glyph sits 8 pixels in from the left, or 8 in from the right edge of the 120-pixel
        // button when BS_LEFTTEXT puts the text first.
        const int x = (row.style & BS_LEFTTEXT) ? 120 - 8 : 8;
        EXPECT_EQ(Print(wnd, WM_PRINT)->Canvas().Pixel(x, 10), Piece("GLOBALINFO", row.glyph, 0, 4));
        delete a;
    }
}

TEST_F(ButtonAdapters, TheGroupBoxCaptionBandStartsSixPixelsInOrAtTheRightForRightToLeft)
{
    const int tw = TextWidth(GuiFont(), "Zahlung");
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        const HWND wnd = Button("Zahlung", BS_GROUPBOX, 150, 80, rtl ? WS_EX_RTLREADING : 0);
        auto* a = CreateAdapter<TvxGroupBoxWnd>(wnd, nullptr, manager, "", false);
        auto shot = Print(wnd);
        const RECT band = a->CaptionBand();
        // The band is the text width plus 8. Left to right it starts 6 in; right to left it ends 6
        // before the edge. With a text 50 wide, that gives 150 - 50 - 14 = 86 to 144.
        const int left = rtl ? 150 - tw - 14 : 6;
        EXPECT_EQ(band.left, left);
        EXPECT_EQ(band.right, left + tw + 8);
        // The caption-height command answers with the band's bottom, the height the frame is laid
        // out under.
        EXPECT_EQ(SendSkinCommand(wnd, cmdGroupCaptionHeight, 0), band.bottom);
        const int y = band.bottom / 2 + 1; // the frame's top edge, under the band
        // Just outside the band the frame's top edge shows; inside it, from band.left up to but
        // not including band.right, the global colour replaces the frame.
        EXPECT_EQ(shot->Canvas().Pixel(left - 1, y), Piece("GROUPBOX", "BORDERSMASK", 0, 1));
        EXPECT_EQ(shot->Canvas().Pixel(left, y), Global());
        EXPECT_EQ(shot->Canvas().Pixel(band.right, y), Piece("GROUPBOX", "BORDERSMASK", 0, 1));
        // WM_PRINT too: what a show animation captures.
        EXPECT_EQ(Print(wnd, WM_PRINT)->Canvas().Pixel(left - 1, y), Piece("GROUPBOX", "BORDERSMASK", 0, 1));
        delete a;
    }
}

// A paint on the screen builds the look anew (no message tells the group box that it was
// disabled) and restores its window DC before it releases it.
TEST_F(ButtonAdapters, AGroupBoxPaintsOnTheScreenHowItIsNow)
{
    const HWND wnd = Button("Zahlung", BS_GROUPBOX, 150, 80);
    auto* a = CreateAdapter<TvxGroupBoxWnd>(wnd, nullptr, manager, "", false);
    // The import patches replace the executable's entries for ReleaseDC and RestoreDC, so calls
    // made through those entries reach the recorders; Original gives back the real functions they
    // forward to.
    const HMODULE exe = GetModuleHandleA(nullptr);
    const testrig::TImportPatch release(exe, "user32.dll", "ReleaseDC", reinterpret_cast<void*>(&RecordReleaseDC));
    const testrig::TImportPatch restore(exe, "gdi32.dll", "RestoreDC", reinterpret_cast<void*>(&RecordRestoreDC));
    systemReleaseDC = reinterpret_cast<decltype(systemReleaseDC)>(release.Original());
    ASSERT_TRUE(release.Found() && restore.Found());
    systemRestoreDC = reinterpret_cast<decltype(systemRestoreDC)>(restore.Original());
    // The counter is global, so it is cleared before the first paint.
    restoresAfterRelease = 0;
    const auto inkAfterPaint = [&] {
        // Only the DCs released during the current paint are matched against later restores.
        releasedDCs.clear();
        // RDW_UPDATENOW makes the paint happen inside this call, so the copy below reads its
        // result.
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
        TBitmap shown(150, 80);
        BitBlt(shown.Canvas().Handle(), 0, 0, 150, 80, TWindowDC(wnd, true).get(), 0, 0, SRCCOPY);
        // Ink is counted in GROUPBOX's normal font colour, so a caption drawn in any other colour
        // counts 0.
        return CountPixels(shown, static_cast<COLORREF>(skintest::ProbeColors("Probe", "GROUPBOX").FontColor));
    };
    EXPECT_GT(inkAfterPaint(), 0);
    EnableWindow(wnd, FALSE);
    // The look is rebuilt on paint, so the disabled caption shows without any message telling the
    // adapter about EnableWindow.
    EXPECT_EQ(inkAfterPaint(), 0) << "the caption in the disabled colour";
    // Across both paints, no RestoreDC was called on a DC that had already been passed to
    // ReleaseDC.
    EXPECT_EQ(restoresAfterRelease, 0);
    delete a;
}

TEST_F(ButtonAdapters, StaticsLinksAndPicturesPaintOverTheParentUnlessTheyKeepTheirOwnLook)
{
    // The statics are adapted with the CHECKBOX section, so their text ink shows in its font
    // colour.
    const COLORREF font = static_cast<COLORREF>(skintest::ProbeColors("Probe", "CHECKBOX").FontColor);
    struct Row {
        DWORD style, exStyle;
        int inked; // 1: the section's font colour shows, 0: the window painted itself
    };
    // A static with WS_TABSTOP or WS_EX_STATICEDGE is left to paint itself; only the plain one is
    // painted by the adapter.
    for (const Row& row : {Row{SS_LEFT, 0, 1}, Row{SS_LEFT | WS_TABSTOP, 0, 0}, Row{SS_LEFT, WS_EX_STATICEDGE, 0}}) {
        const HWND wnd = Raw("STATIC", "Summe", row.style, 100, 20, row.exStyle);
        SendMessageA(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
        auto* a = CreateAdapter<TvxStaticWnd>(wnd, nullptr, manager, "CHECKBOX", false);
        auto shot = Print(wnd);
        EXPECT_EQ(CountPixels(*shot, font) > 0, row.inked == 1) << row.style << " " << row.exStyle;
        if (row.inked) {
            // A painted static shows the global colour behind its text, here at its bottom-right
            // corner.
            EXPECT_EQ(shot->Canvas().Pixel(98, 18), Global());
        }
        delete a;
    }

    // A link: its marks left out, underlined, in the system's status font.
    LOGFONTA status{};
    ASSERT_TRUE(SystemStatusFont(status));
    // The underlined status font is built to measure the width the link's visible text should
    // take.
    status.lfUnderline = TRUE;
    TFontHandle statusFont(CreateFontIndirectA(&status));
    // Tags are removed in either letter case and the text between them is kept.
    EXPECT_EQ(LinkText("Mehr <A>Info</A> <a>hier</a>"), "Mehr Info hier");
    const HWND link = Raw("STATIC", "Mehr <A>Info</A>", SS_LEFT, 200, 20);
    auto* a = CreateAdapter<TvxLinkWnd>(link, nullptr, manager, "CHECKBOX", false);
    auto shot = Print(link);
    // Each row is scanned for the longest unbroken run of font-coloured pixels, which the
    // underline provides, and for the rightmost column holding any ink.
    int longest = 0, right = 0;
    for (int y = 0; y < shot->Height(); ++y)
        for (int x = 0, run = 0; x < shot->Width(); ++x) {
            const bool ink = shot->Canvas().Pixel(x, y) == font;
            run = ink ? run + 1 : 0;
            longest = std::max(longest, run);
            if (ink) right = std::max(right, x + 1);
        }
    const int shown = TextWidth(statusFont.get(), "Mehr Info");
    // A run nearly as wide as the text shows that the underline spans it.
    EXPECT_GE(longest, shown - 2) << "the underline";
    // Ink ends within the width of "Mehr Info", so no tag characters were written after it.
    EXPECT_LE(right, shown + 1) << "no marks";
    delete a;

    // Pictures: a bitmap at (0, 0); an icon static without an icon shows the parent only.
    const TWindowDC screen(nullptr);
    TBitmapHandle red(CreateCompatibleBitmap(screen.get(), 8, 8));
    {
        TMemDC dc(CreateCompatibleDC(nullptr));
        TSelectGuard selected(dc.get(), red.get());
        FillDC(dc.get(), TRect{0, 0, 8, 8}, clRed);
    }
    const HWND picture = Raw("STATIC", "", SS_BITMAP | SS_CENTERIMAGE, 40, 20);
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(red.get()));
    auto* p = CreateAdapter<TvxIconWnd>(picture, nullptr, manager, "CHECKBOX", false);
    EXPECT_TRUE(p->IsBitmap);
    shot = Print(picture);
    // The bitmap is drawn at the origin even with SS_CENTERIMAGE, so (2, 2) inside the 8 x 8
    // picture is red.
    EXPECT_EQ(shot->Canvas().Pixel(2, 2), RGB(255, 0, 0));
    // Outside the picture the static shows the global colour.
    EXPECT_EQ(shot->Canvas().Pixel(30, 15), Global());
    delete p;
    const HWND icon = Raw("STATIC", "", SS_ICON, 40, 40);
    p = CreateAdapter<TvxIconWnd>(icon, nullptr, manager, "CHECKBOX", false);
    EXPECT_FALSE(p->IsBitmap);
    // With no icon set, the static shows only the global colour.
    EXPECT_EQ(Print(icon)->Canvas().Pixel(2, 2), Global());
    delete p;
}

TEST_F(ButtonAdapters, ASizeGripAlwaysHitsTheBottomRightCornerAndShowsGRIPIMAGE)
{
    const HWND grip = Raw("SCROLLBAR", "", SBS_SIZEGRIP, 20, 20);
    auto* a = CreateAdapter<TvxSizerWnd>(grip, nullptr, manager, "", false);
    // The grip is made active first, so the check below sees that a hit test clears it.
    manager->SetActiveControl(grip);
    // The hit test answers HTBOTTOMRIGHT for the given point, so dragging the grip sizes from the
    // corner.
    EXPECT_EQ(SendMessageA(grip, WM_NCHITTEST, 0, MAKELPARAM(11, 11)), HTBOTTOMRIGHT);
    EXPECT_EQ(manager->ActiveControl(), nullptr);
    RedrawWindow(grip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // GRIPIMAGE is drawn toward the bottom-right, so (14, 14) shows its piece 4 while (2, 2) keeps
    // the global colour.
    EXPECT_EQ(testrig::WindowPixel(grip, 20 - 6, 20 - 6), Piece("GLOBALINFO", "GRIPIMAGE", 0, 4));
    EXPECT_EQ(testrig::WindowPixel(grip, 2, 2), Global());
    delete a;
}
