/*
 * Copies a rectangle of a picture stored at 1, 4, 8, 16, 24 or 32 bits per pixel into rows of
 * 32-bit blue, green, red and alpha pixels. CopyPictureFrame32 checks the depth, the target's size
 * and the row length before writing anything. It then fills each target pixel either with zeros,
 * when the pixel lies outside the picture, or through ReadPixel. ReadPixel decodes palette
 * indexes, raw 24- and 32-bit bytes, or masked words, and Channel scales each masked field to 8
 * bits.
 */
#include "skin/engine/sPictureFrame.h"

namespace {

// A field of a word (its mask) as 8 bits, rounded.
uint8_t Channel(uint32_t word, uint32_t mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    // The mask is nonzero here, so this loop stops at its lowest set bit.
    while (!(mask >> shift & 1))
        ++shift;
    const uint64_t max = mask >> shift, v = (word & mask) >> shift;
    // Rounds v * 255 / max to the nearest integer: with mask 0x7C00, max is 31 and v = 16 gives
    // 8191 / 62 = 132, while v = 31 gives 255.
    return static_cast<uint8_t>((v * 510 + max) / (2 * max));
}

// Pixel x of a row as blue, green, red, alpha.
void ReadPixel(const TvxPictureRows& p, const uint8_t* row, int x, uint8_t* out)
{
    uint32_t word = 0;
    switch (p.Bits) {
    case 1:
    case 4:
    case 8: {
        const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(p.Bits);
        // Reads the most significant bits first: at 4 bits, x = 3 is bit 12, so it takes byte 1
        // shifted by 0, which is its low nibble.
        const unsigned index = row[bit / 8] >> (8 - p.Bits - static_cast<int>(bit % 8)) & ((1u << p.Bits) - 1);
        const uint32_t c = index < p.Colors.size() ? p.Colors[index] : 0;
        out[0] = static_cast<uint8_t>(c);
        out[1] = static_cast<uint8_t>(c >> 8);
        out[2] = static_cast<uint8_t>(c >> 16);
        out[3] = 255;
        return;
    }
    case 16:
        // A 16-bit pixel is stored low byte first.
        word = static_cast<uint32_t>(row[2 * x]) | static_cast<uint32_t>(row[2 * x + 1]) << 8;
        break;
    case 24: {
        const uint8_t* q = row + 3 * static_cast<size_t>(x);
        out[0] = q[0];
        out[1] = q[1];
        out[2] = q[2];
        out[3] = 255;
        return;
    }
    default: { // 32
        const uint8_t* q = row + 4 * static_cast<size_t>(x);
        // Without masks, the 32-bit bytes are copied as they are, alpha included.
        if (!p.Masks) {
            out[0] = q[0];
            out[1] = q[1];
            out[2] = q[2];
            out[3] = q[3];
            return;
        }
        word = static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 8 | static_cast<uint32_t>(q[2]) << 16 |
               static_cast<uint32_t>(q[3]) << 24;
        break;
    }
    }
    // A 16-bit picture without masks uses the 5-5-5 layout.
    const uint32_t red = p.Masks ? p.ColorMasks[0] : 0x7C00, green = p.Masks ? p.ColorMasks[1] : 0x03E0,
                   blue = p.Masks ? p.ColorMasks[2] : 0x001F;
    out[0] = Channel(word, blue);
    out[1] = Channel(word, green);
    out[2] = Channel(word, red);
    out[3] = 255;
}

} // namespace

bool CopyPictureFrame32(const TvxPictureRows& source, const TRect& r, const TvxScanLines& target)
{
    const int bits = source.Bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Widened to 64 bits so that Right - Left cannot overflow int.
    const int64_t w = static_cast<int64_t>(r.Right) - r.Left, h = static_cast<int64_t>(r.Bottom) - r.Top;
    if (target.BytesPerPixel != 4 || w < 0 || h < 0 || target.Width != w || target.Height != h) return false;
    // Bytes one row needs, rounded up: 33 pixels at 1 bit need 5 bytes.
    const int64_t rowBytes = (static_cast<int64_t>(source.Width) * bits + 7) / 8;
    const int64_t step = source.RowStep < 0 ? -static_cast<int64_t>(source.RowStep) : source.RowStep;
    // Only the spacing between rows matters, so a single row may have any step.
    if (source.Height > 1 && step < rowBytes) return false;
    for (int y = 0; y < target.Height; ++y) {
        uint8_t* out = target.Row(y);
        const int64_t sy = static_cast<int64_t>(r.Top) + y;
        // A null Scan0 places every row outside the picture, so the whole target is zeroed.
        const bool rowInside = source.Scan0 && sy >= 0 && sy < source.Height;
        for (int x = 0; x < target.Width; ++x, out += 4) {
            const int64_t sx = static_cast<int64_t>(r.Left) + x;
            if (!rowInside || sx < 0 || sx >= source.Width) out[0] = out[1] = out[2] = out[3] = 0;
            else ReadPixel(source, source.Row(static_cast<int>(sy)), static_cast<int>(sx), out);
        }
    }
    return true;
}
