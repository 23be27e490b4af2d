/*
 * Places a button's glyph first, either by margin and spacing alone or by aligning the
 * glyph-and-caption block, and then puts the caption spacing away from it along the layout,
 * centred across it. Right-to-left exchanges the left and right layouts before anything is
 * computed. All placement works relative to the client's top-left, and the client origin and the
 * offset are added only at the end.
 */
#include "skin/engine/sGlyphLayout.h"

namespace {
// The glyph's top-left with an alignment (margin and spacing as they are).
TPoint AlignedGlyph(TPoint size, TPoint glyph, TPoint text, TButtonLayout layout, int m, int s, TGlyphAlignment a)
{
    if (layout == blGlyphLeft || layout == blGlyphRight) {
        // h is half the free width minus the margin: width 100, glyph 16, spacing 4, text 40,
        // margin 3 gives (100 - 16 - 4 - 40) / 2 - 3 = 17, so gaRight puts the glyph at 3 + 34 =
        // 37 and gaCenter at 20.
        const int h = (size.X - glyph.X - s - text.X) / 2 - m;
        const int y = (size.Y - glyph.Y) / 2;
        if (layout == blGlyphLeft) return TPoint{a == gaLeft ? m : a == gaRight ? m + 2 * h : m + h, y};
        // gaLeft: the caption at m, then s, then the glyph.
        return TPoint{a == gaLeft    ? m + text.X + s
                      : a == gaRight ? size.X - glyph.X - m
                                     : (size.X - glyph.X + s + text.X) / 2,
                      y};
    }
    // Top and bottom layouts ignore the alignment, and the glyph sits one right of the plain
    // centre: (100 - 16) / 2 + 1 = 43.
    const int v = (size.Y - glyph.Y - s - text.Y) / 2 - m;
    return TPoint{(size.X - glyph.X) / 2 + 1, layout == blGlyphTop ? m + v : size.Y - m - v - glyph.Y};
}

// The glyph's top-left by the margin alone (-1 centres, a spacing of -1 spreads).
TPoint MarginGlyph(TPoint size, TPoint glyph, TPoint text, TButtonLayout layout, int margin, int& spacing)
{
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    const int clientAlong = horizontal ? size.X : size.Y;
    const int glyphAlong = horizontal ? glyph.X : glyph.Y;
    const int textAlong = horizontal ? text.X : text.Y;
    if (margin == -1) {
        if (spacing == -1) {
            // Margin, spacing and the gap after the caption all get a third of the free space:
            // (100 - 16 - 40) / 3 = 14.
            margin = (clientAlong - glyphAlong - textAlong) / 3;
            spacing = margin;
        } else {
            // The pair is centred with the +1 rounding up: (100 - 16 - 4 - 40 + 1) / 2 = 20.
            margin = (clientAlong - glyphAlong - spacing - textAlong + 1) / 2;
        }
    } else if (spacing == -1) {
        // Spacing 4 with margin 2 becomes (100 - 2 - 16 - 40) / 2 = 21.
        spacing = (clientAlong - margin - glyphAlong - textAlong) / 2;
    }
    // Along the layout: margin from the start (left, top) or from the end (right, bottom).
    const int along = layout == blGlyphLeft || layout == blGlyphTop ? margin : clientAlong - margin - glyphAlong;
    // Across the layout the +1 rounds up: (30 - 16 + 1) / 2 = 7.
    return horizontal ? TPoint{along, (size.Y - glyph.Y + 1) / 2} : TPoint{(size.X - glyph.X + 1) / 2, along};
}
} // namespace

void CalcGlyphLayout(const TRect& client, TPoint offset, TPoint glyphSize, TPoint textSize, TButtonLayout layout,
                     int margin, int spacing, TPoint& glyphPos, TRect& textRect, unsigned options,
                     TGlyphAlignment alignment)
{
    if (options & glRightToLeft) {
        if (layout == blGlyphLeft) layout = blGlyphRight;
        else if (layout == blGlyphRight) layout = blGlyphLeft;
    }
    const TPoint size{client.Right - client.Left, client.Bottom - client.Top};
    // With no caption or no glyph there is nothing to space, so spacing is zeroed before either
    // placement reads it.
    if (textSize.X == 0 || glyphSize.X == 0) spacing = 0;
    // MarginGlyph takes spacing by reference, so a spread spacing it computes is the one the
    // caption placement below uses.
    const TPoint glyph = alignment == gaNone
                             ? MarginGlyph(size, glyphSize, textSize, layout, margin, spacing)
                             : AlignedGlyph(size, glyphSize, textSize, layout, margin, spacing, alignment);
    // The caption beside the glyph along the layout, centred across it.
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    TPoint text = horizontal ? TPoint{0, (size.Y - textSize.Y + 1) / 2} : TPoint{(size.X - textSize.X + 1) / 2, 0};
    switch (layout) {
    case blGlyphLeft:
        text.X = glyph.X + glyphSize.X + spacing;
        break;
    case blGlyphRight:
        // The caption ends spacing before the glyph: glyph at 79, spacing 4, text 40 gives 79 - 4
        // - 40 = 35.
        text.X = glyph.X - spacing - textSize.X;
        break;
    case blGlyphTop:
        text.Y = glyph.Y + glyphSize.Y + spacing;
        break;
    case blGlyphBottom:
        text.Y = glyph.Y - spacing - textSize.Y;
        break;
    }
    // Only now are the client origin and the offset added, and to both results alike.
    glyphPos = TPoint{glyph.X + client.Left + offset.X, glyph.Y + client.Top + offset.Y};
    const int tx = text.X + client.Left + offset.X, ty = text.Y + client.Top + offset.Y;
    textRect = TRect{tx, ty, tx + textSize.X, ty + textSize.Y};
}
