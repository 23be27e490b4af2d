// The TBitmap binding of picture frames: a bitmap's rows with its colour table or bit masks.
#include <windows.h>

#include "gui/Graphics.h"
#include "skin/engine/sPictureFrame.h"

TvxPictureRows PictureRowsOf(TBitmap& bitmap)
{
    TvxPictureRows rows;
    DIBSECTION ds{};
    if (bitmap.Empty() || GetObjectA(bitmap.Handle(), sizeof ds, &ds) != sizeof ds) return rows;
    rows.Scan0 = static_cast<const uint8_t*>(bitmap.ScanLine(0));
    rows.RowStep = bitmap.RowStep();
    rows.Width = bitmap.Width();
    rows.Height = bitmap.Height();
    rows.Bits = ds.dsBmih.biBitCount;
    if (rows.Bits <= 8) {
        RGBQUAD table[256];
        const UINT count = GetDIBColorTable(bitmap.Canvas().Handle(), 0, 1u << rows.Bits, table);
        for (UINT i = 0; i < count; ++i)
            rows.Colors.push_back(static_cast<uint32_t>(table[i].rgbRed) << 16 |
                                  static_cast<uint32_t>(table[i].rgbGreen) << 8 | table[i].rgbBlue);
    } else if (ds.dsBmih.biCompression == BI_BITFIELDS) {
        // 32 bits of the usual layout keep their alpha byte.
        const DWORD* m = ds.dsBitfields;
        rows.Masks = !(rows.Bits == 32 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF);
        for (int i = 0; i < 3; ++i)
            rows.ColorMasks[i] = m[i];
    }
    return rows;
}
