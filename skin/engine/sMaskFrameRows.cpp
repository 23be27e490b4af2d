/*
 * Paints one state of a skin frame image into 24- or 32-bit rows as the border pieces BorderPieces
 * yields. Corners are copied with the transparent colour skipped, and their transparent runs can
 * be collected as one-row rectangles. Other pieces are copied opaque, or returned to the caller
 * for stretching when the image asks for it. Borders are first shrunk to fit the destination, the
 * state picks a frame along the image's strip, and each copy clips source and destination in
 * 64-bit arithmetic.
 */
#include "skin/engine/sMaskFrameRows.h"

#include <algorithm>
#include <cstdint>

#include "skin/engine/sBitmapEffects.h"

namespace {
bool RowsUsable(const TvxScanLines& l)
{
    // Rows below 2 x 2 or with other than 3 or 4 bytes per pixel make every copy and paint do
    // nothing.
    return l.Scan0 && (l.BytesPerPixel == 3 || l.BytesPerPixel == 4) && l.Width >= 2 && l.Height >= 2;
}

// The first and third bytes of 0xFF00FF are equal, so this matches sTransparentColor in either
// byte order.
bool Transparent(const uint8_t* p) { return p[0] == 0xFF && p[1] == 0 && p[2] == 0xFF; }

// Rows of the picture that hold picture pixels (for mask type 1 the mask lies band rows lower).
int MaskBand(const TsFrameImage& image) { return image.MaskType == 1 ? (image.R.Bottom - image.R.Top) / 2 : 0; }

void Fit(int& a, int& b, int size)
{
    // 64-bit, so adding two large widths cannot overflow. Example: 10 and 10 in 15 gives d 5, a 8,
    // b 10 - 2 - 1 = 7. The clamps then keep a in 0..size and b in 0..size - a, which removes any
    // excess the halving leaves.
    int64_t x = a, y = b;
    if (x + y > size) {
        const int64_t d = x + y - size;
        x -= d / 2;
        y -= d / 2 + size % 2;
    }
    a = static_cast<int>(std::clamp<int64_t>(x, 0, size));
    b = static_cast<int>(std::clamp<int64_t>(y, 0, size - a));
}

bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
} // namespace

TsFrameImage TsFrameImage::Normalised() const
{
    TsFrameImage n = *this;
    // A count below 1 counts as one frame; an image with its own picture then takes the whole
    // picture as its rectangle.
    if (n.ImageCount < 1) {
        n.ImageCount = 1;
        if (n.OwnPicture) n.R = TRect{0, 0, Picture.Width, Picture.Height};
    }
    return n;
}

// The divisor is at least 1, so a zero image count cannot divide by zero.
int TsFrameImage::FrameWidth() const { return static_cast<int>((int64_t{R.Right} - R.Left) / std::max(ImageCount, 1)); }
int TsFrameImage::FrameHeight() const
{
    // Mask type n splits the height into n + 1 bands: 40 high with mask type 1 gives frames 20
    // high.
    return MaskType < 0 ? 0 : static_cast<int>((int64_t{R.Bottom} - R.Top) / (int64_t{MaskType} + 1));
}

bool TsFrameImage::Usable() const
{
    const TvxScanLines& p = Picture;
    if (!p.Scan0 || (p.BytesPerPixel != 3 && p.BytesPerPixel != 4)) return false;
    // The rectangle must lie inside the picture and hold at least one pixel, and no border width
    // may be negative.
    if (R.Left < 0 || R.Top < 0 || R.Right > p.Width || R.Bottom > p.Height || Empty(R)) return false;
    return W.L >= 0 && W.T >= 0 && W.R >= 0 && W.B >= 0;
}

TsBorderWidths ShrinkFrameBorders(TsBorderWidths w, int width, int height)
{
    // A negative size counts as 0, which shrinks both borders to 0.
    Fit(w.L, w.R, std::max(width, 0));
    Fit(w.T, w.B, std::max(height, 0));
    return w;
}

void CopyMaskRows(const TvxScanLines& dst, const TRect& dstRect, const TsFrameImage& image, const TRect& src,
                  bool transparent, std::vector<TRect>* runs)
{
    if (!RowsUsable(dst) || !image.Usable()) return;
    // A destination starting above or left of the rows is skipped, not clipped.
    if (dstRect.Left < 0 || dstRect.Top < 0 || dstRect.Right <= 0 || dstRect.Bottom <= 0) return;
    // In 64 bits: the rectangles come from callers and may lie anywhere.
    using I = int64_t;
    // No scaling: the copy is as large as the smaller of source and destination.
    const I w = std::min(I{src.Right} - src.Left, I{dstRect.Right} - dstRect.Left);
    const I h = std::min(I{src.Bottom} - src.Top, I{dstRect.Bottom} - dstRect.Top);
    I left = src.Left, top = src.Top, right = left + w, bottom = top + h, x0 = dstRect.Left, y0 = dstRect.Top;
    // The source inside the image's picture part, the destination inside the rows.
    const int band = MaskBand(image);
    // Clipping the source's left or top edge moves the destination start by the same amount, so
    // pixels stay aligned.
    if (left < image.R.Left) x0 += image.R.Left - left, left = image.R.Left;
    if (top < image.R.Top) y0 += image.R.Top - top, top = image.R.Top;
    right = std::min({right, I{image.R.Right}, left + dst.Width - x0});
    // For mask type 1 the bottom stops band rows above the rectangle's bottom, so mask rows are
    // never copied as picture.
    bottom = std::min({bottom, I{image.R.Bottom} - band, top + dst.Height - y0});
    if (right <= left || bottom <= top) return;
    // Now all inside the picture and the rows.
    const TRect s{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
    const TPoint at{static_cast<int>(x0), static_cast<int>(y0)};

    const TvxScanLines& pic = image.Picture;
    if (band > 0) {
        // MaskedCopy does the copy here; the loop below then runs only to collect transparent
        // runs, and band > 0 keeps it from copying again.
        MaskedCopy(dst, at, pic, s, band, transparent);
        if (!transparent || !runs) return;
    }
    for (int y = s.Top; y < s.Bottom; ++y) {
        const uint8_t* row = pic.Row(y);
        uint8_t* out = dst.Row(at.Y + y - s.Top);
        for (int x = s.Left; x < s.Right;) {
            const uint8_t* p = row + static_cast<ptrdiff_t>(x) * pic.BytesPerPixel;
            if (!transparent || !Transparent(p)) {
                // Only three bytes are copied, so a fourth byte in 32-bit destination rows keeps
                // its value.
                if (band == 0) std::copy(p, p + 3, out + static_cast<ptrdiff_t>(at.X + x - s.Left) * dst.BytesPerPixel);
                ++x;
                continue;
            }
            const int start = x;
            // A run continues while pixels stay transparent and becomes one rectangle, shifted
            // into destination coordinates.
            while (x < s.Right && Transparent(row + static_cast<ptrdiff_t>(x) * pic.BytesPerPixel))
                ++x;
            if (runs) {
                const int dx = at.X - s.Left, dy = at.Y - s.Top;
                runs->push_back(TRect{start + dx, y + dy, x + dx, y + dy + 1});
            }
        }
    }
}

std::vector<TsPiece> PaintFrameRows(const TvxScanLines& dst, const TsFrameImage& record, int state, bool fillMiddle,
                                    std::vector<TRect>* runs)
{
    std::vector<TsPiece> stretched;
    const TsFrameImage image = record.Normalised();
    // A mask type of -1 would divide the height by 0; below it the frame height is negative.
    if (!RowsUsable(dst) || !image.Usable() || image.MaskType < 0) return stretched;
    // Opposite borders are cut so that together they never exceed the destination's width or
    // height.
    const TsBorderWidths w = ShrinkFrameBorders(image.W, dst.Width, dst.Height);
    const int fw = image.FrameWidth(), fh = image.FrameHeight();
    // Out-of-range states pick the first or last frame: R.Left 0, frame width 20, state 5 of 3
    // frames gives left 40.
    const int left = image.R.Left + fw * std::clamp(state, 0, image.ImageCount - 1);
    const TRect frame{left, image.R.Top, left + fw, image.R.Top + fh};
    // Flag bit 1 asks for stretched sides, but never with a mask type 1 image; bit 4 lets the
    // middle be filled when the caller asks for it.
    const bool stretch = (image.Flags & 1) && image.MaskType != 1;
    const bool middle = fillMiddle && (image.Flags & 4);
    // The middle parts are 0 wide where the record's widths pass the frame; cut to the frame,
    // the widths keep that without overflowing.
    const TsBorderWidths cut{std::min(image.W.L, fw), std::min(image.W.T, fh), std::min(image.W.R, fw),
                             std::min(image.W.B, fh)};
    for (TsPiece p : BorderPieces(TRect{0, 0, dst.Width, dst.Height}, frame, w, cut, stretch, middle)) {
        // Corners are always copied with transparency, and they are the only pieces that report
        // runs.
        if (p.Corner) {
            CopyMaskRows(dst, p.Dst, image, p.Src, true, runs);
        } else if (stretch) {
            // Borders wider than a frame can reach past the image: only its own pixels stretch.
            p.Src = TRect{std::max(p.Src.Left, image.R.Left), std::max(p.Src.Top, image.R.Top),
                          std::min(p.Src.Right, image.R.Right), std::min(p.Src.Bottom, image.R.Bottom)};
            // Clipped stretch pieces go back for the caller to draw; those left empty are dropped.
            if (!Empty(p.Src)) stretched.push_back(p);
        } else {
            // Sides and middle that are not stretched are copied opaque, with no runs reported.
            CopyMaskRows(dst, p.Dst, image, p.Src, false, nullptr);
        }
    }
    return stretched;
}
