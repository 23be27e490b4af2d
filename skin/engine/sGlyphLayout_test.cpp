// Glyph and caption placed in a button.
#include "skin/engine/sGlyphLayout.h"

#include <gtest/gtest.h>

namespace {
// One placement case with its expected glyph top-left and caption rectangle; alignment and client
// height default to gaNone and 30, so most rows leave them out.
struct TLayoutCase {
    TButtonLayout layout;
    int margin, spacing;
    unsigned options;
    TPoint glyph;
    TRect text;
    TGlyphAlignment alignment = gaNone;
    int height = 30; // the client's
};
} // namespace

TEST(GlyphLayout, PlacesGlyphAndCaptionByLayoutMarginAndSpacing)
{
    // Client (0, 0, 100, 30) unless given: glyph 16 x 16, text 40 x 13.
    const TLayoutCase cases[] = {
        {blGlyphLeft, -1, 4, 0, {20, 7}, {40, 9, 80, 22}}, // the pair of 60 centred
        {blGlyphLeft, 5, 4, 0, {5, 7}, {25, 9, 65, 22}},
        {blGlyphRight, 5, 4, 0, {79, 7}, {35, 9, 75, 22}},
        {blGlyphLeft, -1, -1, 0, {14, 7}, {44, 9, 84, 22}}, // (100 - 56) div 3 = 14 for both
        {blGlyphLeft, 2, -1, 0, {2, 7}, {39, 9, 79, 22}},   // spacing (100 - 2 - 56) div 2 = 21
        {blGlyphLeft, 5, 4, glRightToLeft, {79, 7}, {35, 9, 75, 22}},
        {blGlyphTop, 1, 0, 0, {42, 1}, {30, 17, 70, 30}},
        {blGlyphBottom, 1, 0, 0, {42, 13}, {30, 0, 70, 13}},
        // Aligned as a block, margin 3: h = (100 - 16 - 4 - 40) div 2 - 3 = 17.
        {blGlyphLeft, 3, 4, 0, {3, 7}, {23, 9, 63, 22}, gaLeft},
        {blGlyphLeft, 3, 4, 0, {37, 7}, {57, 9, 97, 22}, gaRight},
        {blGlyphLeft, 3, 4, 0, {20, 7}, {40, 9, 80, 22}, gaCenter},
        {blGlyphRight, 3, 4, 0, {47, 7}, {3, 9, 43, 22}, gaLeft},
        {blGlyphRight, 3, 4, 0, {81, 7}, {37, 9, 77, 22}, gaRight},
        {blGlyphRight, 3, 4, 0, {64, 7}, {20, 9, 60, 22}, gaCenter},
        // 31 high: the glyph (31 - 16) div 2 = 7 from the top, rounded down.
        {blGlyphLeft, 3, 4, 0, {3, 7}, {23, 9, 63, 22}, gaLeft, 31},
        {blGlyphLeft, 3, 4, glRightToLeft, {47, 7}, {3, 9, 43, 22}, gaLeft},
        // v = (30 - 16 - 4 - 13) div 2 - 3 = -4; the glyph one right of the centre.
        {blGlyphTop, 3, 4, 0, {43, -1}, {30, 19, 70, 32}, gaRight},
        {blGlyphBottom, 3, 4, 0, {43, 15}, {30, -2, 70, 11}, gaLeft},
    };
    for (const TLayoutCase& c : cases) {
        TPoint glyph;
        TRect text;
        // Every case uses the same 100-wide client at the origin with no offset, a 16 x 16 glyph
        // and 40 x 13 text, so only the listed values vary.
        CalcGlyphLayout(TRect{0, 0, 100, c.height}, TPoint{}, TPoint{16, 16}, TPoint{40, 13}, c.layout, c.margin,
                        c.spacing, glyph, text, c.options, c.alignment);
        // The trace prints the case's inputs, so a failing expectation shows which row of the
        // table broke.
        SCOPED_TRACE(::testing::Message()
                     << c.layout << " " << c.margin << " " << c.spacing << " " << c.options << " " << c.alignment);
        EXPECT_EQ(glyph.X, c.glyph.X);
        EXPECT_EQ(glyph.Y, c.glyph.Y);
        EXPECT_EQ(text, c.text);
    }
}

TEST(GlyphLayout, OffsetAndClientOriginMoveBothAndNoGlyphDropsTheSpacing)
{
    TPoint glyph;
    TRect text;
    // Origin (10, 20) plus offset (1, 1) moves the centred placement of the first case, glyph (20,
    // 7), by 11 and 21 to (31, 28).
    CalcGlyphLayout(TRect{10, 20, 110, 50}, TPoint{1, 1}, TPoint{16, 16}, TPoint{40, 13}, blGlyphLeft, -1, 4, glyph,
                    text);
    EXPECT_EQ(glyph.X, 31);
    EXPECT_EQ(glyph.Y, 28);
    EXPECT_EQ(text, (TRect{51, 30, 91, 43}));
    // A 0-wide glyph drops spacing 4 to 0, so a margin of -1 centres the caption alone; the
    // glyph's position is not checked here.
    CalcGlyphLayout(TRect{0, 0, 100, 30}, TPoint{}, TPoint{0, 0}, TPoint{40, 13}, blGlyphLeft, -1, 4, glyph, text);
    EXPECT_EQ(text, (TRect{30, 9, 70, 22})); // (100 - 40 + 1) div 2
}
