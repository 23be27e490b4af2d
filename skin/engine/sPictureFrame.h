// A frame of a picture as 32-bit pixels, whatever depth the picture keeps. Own images of a skin
// keep the depth of their file when they are textures (1, 4, 8, 16, 24 or 32 bits a pixel, as
// bitmap files have them, gui/base/BmpFormat.h); whoever reads their pixels reads each row at
// that depth, never past the row's end. Platform-free; the rows of a TBitmap are described by
// PictureRowsOf (Windows only).
//
//   TvxPictureRows rows = PictureRowsOf(exBorder);            // 1 bit, two frames of 20 x 16
//   CopyPictureFrame32(rows, TRect{20, 0, 40, 16}, target);   // the second, 20 x 16 at 32 bits
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/base/Geometry.h"
#include "skin/engine/vxFastBitmaps.h"

class TBitmap;

// Rows of a picture in memory. Pixels of 1, 4 and 8 bits are indexes into Colors (most
// significant bits first); 16 bits are 5-5-5 words, 32 bits blue, green, red and alpha, unless
// Masks gives the red, green and blue bits of the word; 24 bits are blue, green, red.
struct TvxPictureRows {
    const uint8_t* Scan0 = nullptr; // row 0, the top row
    ptrdiff_t RowStep = 0;          // address of row 1 minus address of row 0
    int Width = 0;
    int Height = 0;
    int Bits = 0;                 // 1, 4, 8, 16, 24 or 32
    std::vector<uint32_t> Colors; // 0x00RRGGBB; an index beyond the table reads black
    bool Masks = false;
    uint32_t ColorMasks[3] = {}; // red, green, blue
    const uint8_t* Row(int y) const { return Scan0 + static_cast<ptrdiff_t>(y) * RowStep; }
};

// Copies the rectangle r of the picture into target, a 32-bit picture of r's size: blue, green,
// red and alpha; alpha is the picture's own for 32 bits without masks, else 255. Pixels of r
// outside the picture become 0 (all four bytes). False, with nothing written, for a depth not
// listed above, rows shorter than Width pixels or a target of another size or depth.
bool CopyPictureFrame32(const TvxPictureRows& source, const TRect& r, const TvxScanLines& target);

// The rows, colour table and masks of a bitmap (Windows only); Bits 0 for an empty bitmap.
TvxPictureRows PictureRowsOf(TBitmap& bitmap);
