// Where a button puts its glyph and its caption: the glyph left of, right of, above or below
// the caption; a margin of -1 centres the pair, a spacing of -1 spreads the free space evenly.
// Platform-free.
//
//   client (0, 0, 100, 30), glyph 16 x 16, text 40 x 13, blGlyphLeft, margin -1, spacing 4
//   -> glyph at (20, 7), text (40, 9, 80, 22): the pair of 60 centred in 100
#pragma once

#include "gui/base/ButtonLayout.h"
#include "gui/base/Geometry.h"

// Options of CalcGlyphLayout.
enum : unsigned { glRightToLeft = 2 }; // left and right placement exchanged
// How a bitmap button places glyph and caption as one block across its width; gaNone: by the
// margin alone (the plain bitmap button). The others in TAlignment's order.
enum TGlyphAlignment { gaNone = -1, gaLeft, gaRight, gaCenter };

// client: the button's rectangle; offset: added to both results (a pressed button moves them);
// glyphSize and textSize: 0 x 0 for none (the spacing then counts 0). glyphPos: the glyph's
// top-left; textRect: the caption's rectangle.
//   Across the layout's direction both are centred: (client size - size + 1) div 2.
//   Along it: margin -1 and spacing -1: margin = spacing = (client - glyph - text) div 3;
//   margin -1 only: margin = (client - glyph - spacing - text + 1) div 2; spacing -1 only:
//   spacing = (client - margin - glyph - text) div 2. Left: glyph at margin, text after glyph
//   and spacing; right: glyph at client - margin - glyph, text spacing before it; top and
//   bottom alike.
// With an alignment, margin and spacing count as they are (m and s; s is 0 as above) and the
// caption always lies s beside the glyph; all halvings truncate toward zero:
//   left or right layout, h = (width - glyph - s - text) div 2 - m, glyph top (height - glyph)
//   div 2: left layout, glyph at m (gaLeft), m + 2h (gaRight), m + h (gaCenter); right layout,
//   glyph at m + text + s (gaLeft), width - glyph - m (gaRight),
//   (width - glyph + s + text) div 2 (gaCenter);
//   top or bottom layout (whatever the alignment), v = (height - glyph - s - text) div 2 - m,
//   glyph left (width - glyph) div 2 + 1: top layout, glyph at m + v; bottom layout, glyph at
//   height - m - v - glyph.
//   client (0, 0, 100, 30), glyph 16 x 16, text 40 x 13, blGlyphLeft, margin 3, spacing 4,
//   gaRight -> h = 17, glyph at (37, 7), text (57, 9, 97, 22)
void CalcGlyphLayout(const TRect& client, TPoint offset, TPoint glyphSize, TPoint textSize, TButtonLayout layout,
                     int margin, int spacing, TPoint& glyphPos, TRect& textRect, unsigned options = 0,
                     TGlyphAlignment alignment = gaNone);
