// TSpeedButton: where it places glyph and caption, pressing, clicking and grouping by mouse
// messages from its parent, its plain look, and its properties by name.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>

#include "gui/Buttons.h"
#include "gui/Forms.h"
#include "gui/Published.h"
#include "tests/support/WindowProbes.h"

namespace {

TEST(SpeedButtonLayout, GlyphAndCaptionFollowLayoutMarginAndSpacing)
{
    struct Row {
        SIZE text;
        TButtonLayout layout;
        int margin, spacing;
        bool pressed;
        POINT glyph;
        RECT caption;
        SIZE glyphSize = {16, 16};
    };
    const Row rows[] = {
        {{20, 13}, blGlyphTop, -1, 4, false, {22, 3}, {20, 23, 40, 36}},
        {{20, 13}, blGlyphLeft, -1, 4, false, {10, 12}, {30, 13, 50, 26}},
        {{20, 13}, blGlyphRight, 2, 4, false, {42, 12}, {18, 13, 38, 26}},
        {{20, 13}, blGlyphBottom, 3, 4, true, {23, 22}, {21, 5, 41, 18}},
        {{0, 0}, blGlyphLeft, -1, 4, false, {22, 12}, {38, 20, 38, 20}},           // no caption: no spacing
        {{20, 13}, blGlyphLeft, -1, 4, false, {20, 20}, {20, 13, 40, 26}, {0, 0}}, // no glyph: no spacing
    };
    for (const Row& r : rows) {
        const TSpeedButtonLayout l =
            LayoutSpeedButton(SIZE{60, 40}, r.glyphSize, r.text, r.layout, r.margin, r.spacing, r.pressed);
        EXPECT_EQ(l.Glyph.x, r.glyph.x) << r.layout;
        EXPECT_EQ(l.Glyph.y, r.glyph.y) << r.layout;
        EXPECT_TRUE(EqualRect(&l.Text, &r.caption)) << r.layout << ": " << l.Text.left << "," << l.Text.top;
    }
}

class SpeedButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = TForm::Create<TForm>(Application);
        form->SetBounds(100, 100, 300, 200);
        form->Show();
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new TSpeedButton(form);
            buttons[i]->SetBounds(10 + 40 * i, 10, 30, 30);
            buttons[i]->SetGroupIndex(1);
            buttons[i]->OnClick = [this](TObject*) { ++clicks; };
            buttons[i]->SetParent(form);
        }
    }
    void TearDown() override { form->Free(); }
    // A press and a release at (x, y) of the button, as its parent hands them on.
    static void Click(TSpeedButton* b, int x = 5, int y = 5)
    {
        b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    TForm* form = nullptr;
    TSpeedButton* buttons[3] = {};
    int clicks = 0;
};

} // namespace

TEST_F(SpeedButtons, AGroupKeepsOneButtonDownAndAllowAllUpLetsItGo)
{
    Click(buttons[0]);
    EXPECT_TRUE(buttons[0]->Down());
    EXPECT_EQ(buttons[0]->State(), bsExclusive);
    Click(buttons[1]);
    EXPECT_FALSE(buttons[0]->Down());
    EXPECT_TRUE(buttons[1]->Down());
    Click(buttons[1]); // the down one stays down without AllowAllUp
    EXPECT_TRUE(buttons[1]->Down());
    buttons[1]->SetAllowAllUp(true);
    Click(buttons[1]);
    EXPECT_FALSE(buttons[1]->Down());
    EXPECT_EQ(clicks, 4);
    Click(buttons[2], 50, 5); // released outside: no click, no change
    EXPECT_FALSE(buttons[2]->Down());
    EXPECT_EQ(clicks, 4);
    buttons[2]->SetDown(true);
    buttons[0]->SetDown(true);
    EXPECT_FALSE(buttons[2]->Down());

    // Without a group it never stays down; it shows pressed while held over it.
    TSpeedButton* b = buttons[0];
    b->SetGroupIndex(0);
    EXPECT_FALSE(b->Down());
    b->SetDown(true);
    EXPECT_FALSE(b->Down());
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(b->State(), bsDown);
    b->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_EQ(b->State(), bsUp);
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
    b->SetEnabled(false);
    EXPECT_EQ(b->State(), bsDisabled);
}

TEST_F(SpeedButtons, ThePlainLookDrawsTheGlyphFrameOfTheStateAndItsPropertiesArePublished)
{
    TSpeedButton* b = buttons[0];
    auto glyph = std::make_unique<TBitmap>(32, 16); // frames: up green, disabled blue
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 16; ++y)
            glyph->Canvas().SetPixel(x, y, x < 16 ? TColor(0x00A000) : TColor(0xA00000));
    glyph->Canvas().SetPixel(0, 15, clFuchsia);
    b->SetGlyph(glyph.get());
    b->SetNumGlyphs(2);
    const auto paint = [b] {
        auto bmp = std::make_unique<TBitmap>(30, 30);
        b->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bmp->Canvas().Handle()));
        return bmp->Canvas().Pixel(15, 15);
    };
    EXPECT_EQ(paint(), 0x00A000u);
    b->SetEnabled(false);
    EXPECT_EQ(paint(), 0xA00000u);

    const TPublishedProperty* flat = FindPublishedProperty(*b, "Flat");
    ASSERT_NE(flat, nullptr);
    flat->set(*b, TPublishedValue::OfOrdinal(1));
    EXPECT_TRUE(b->Flat());
    FindPublishedProperty(*b, "Margin")->set(*b, TPublishedValue::OfOrdinal(3));
    EXPECT_EQ(b->Margin(), 3);
    const TPublishedProperty* layout = FindPublishedProperty(*b, "Layout");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->elements[blGlyphTop], "blGlyphTop");
    b->SetProperty("Layout", TPropValue::OfIdent("blGlyphTop"));
    EXPECT_EQ(layout->get(*b).ordinal, blGlyphTop);
    EXPECT_EQ(FindPublishedProperty(*b, "Glyph")->get(*b).object, &b->Glyph());
    for (const char* name : {"NumGlyphs", "Spacing", "Down", "GroupIndex", "AllowAllUp"})
        EXPECT_NE(FindPublishedProperty(*b, name), nullptr) << name;
    EXPECT_EQ(FindPublishedProperty(*b, "NumGlyphs")->get(*b).ordinal, 2);
}

// The bitmap button's window is owner-drawn and shows its 24-bit glyph beside its caption as a
// speed button places them, without the strip's bottom-left colour, the frame of the state.
TEST_F(SpeedButtons, ABitBtnDrawsItsGlyphBesideItsCaption)
{
    auto* b = new TBitBtn(form);
    b->SetBounds(10, 60, 100, 30);
    b->SetCaption("Kasse");
    b->SetParent(form);
    const COLORREF normal = RGB(0, 0xA0, 0), disabled = RGB(0, 0, 0xA0), key = RGB(255, 0, 255);
    TBitmap glyph(32, 16); // frames: normal, disabled
    glyph.SetPixelFormat(pf24bit);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 16; ++y)
            glyph.Canvas().SetPixel(x, y, static_cast<TColor>(x < 16 ? normal : disabled));
    glyph.Canvas().SetPixel(0, 15, static_cast<TColor>(key));
    b->SetGlyph(&glyph);
    b->SetNumGlyphs(2);
    b->SetDefault(true);
    EXPECT_EQ(GetWindowLongA(b->Handle(), GWL_STYLE) & 0xF, BS_OWNERDRAW);
    TBitmap measure(1, 1);
    measure.Canvas().Font() = b->Font();
    const int text = measure.Canvas().TextWidth("Kasse");
    const COLORREF ink = ColorToRGB(b->Font().Color());
    const auto px = [b](int x, int y) {
        UpdateWindow(b->Handle());
        return testrig::WindowPixel(b->Handle(), x, y);
    };
    struct Row {
        TButtonLayout layout;
        int margin;
        int glyphX, textX;
    } const rows[] = {
        {blGlyphLeft, 5, 5, 5 + 16 + 4},
        // The pair centred: the glyph as far from the right as the block would start from the left.
        {blGlyphRight, -1, 100 - (100 - 16 - 4 - text) / 2 - 16, 100 - (100 - 16 - 4 - text) / 2 - 16 - 4 - text},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layout);
        b->SetLayout(r.layout);
        b->SetMargin(r.margin);
        const int y = (30 - 16) / 2;
        EXPECT_EQ(px(r.glyphX, y), normal);
        EXPECT_EQ(px(r.glyphX + 15, y + 15), normal);
        EXPECT_NE(px(r.glyphX - 1, y + 8), normal);
        EXPECT_NE(px(r.glyphX + 16, y + 8), normal);
        EXPECT_NE(px(r.glyphX, y + 15), key) << "the transparent colour";
        // The caption's ink lies in its own columns, Spacing beside the glyph.
        int first = 100, last = -1;
        const TWindowDC dc(b->Handle(), true);
        for (int x = 5; x < 95; ++x)
            for (int row = 5; row < 25; ++row)
                if (GetPixel(dc.get(), x, row) == ink) first = std::min(first, x), last = std::max(last, x);
        EXPECT_GE(first, r.textX);
        EXPECT_LE(first, r.textX + 2);
        EXPECT_LT(last, r.textX + text);
    }
    b->SetEnabled(false);
    EXPECT_EQ(px(rows[1].glyphX + 8, 15), disabled);
    b->SetEnabled(true);
    SendMessageA(b->Handle(), BM_SETSTATE, TRUE, 0); // pressed: no such frame, one pixel down and right
    EXPECT_EQ(px(rows[1].glyphX + 16, 7 + 16), normal);
    SendMessageA(b->Handle(), BM_SETSTATE, FALSE, 0);
}
