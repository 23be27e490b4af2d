/*
 * Pixel operations on TvxScanLines views: tinting, blending toward a colour or another bitmap,
 * graying, copying with a colour key, channel moves, alpha blending over a background, rotation
 * and a separable Gaussian blur. Pixels are 3 or 4 bytes in blue, green, red order; the effects
 * write only those three bytes, while CopyChannel and RotateRows also move the fourth. Copies go
 * through ClipCopy and ForCopy, which cut both rectangles to their bitmaps before any pixel is
 * touched. Most blends work in fixed point, weighting by a value out of 256 and shifting right by
 * 8. A view that does not fit returns without any change.
 */
#include "skin/engine/sBitmapEffects.h"

#include <algorithm>
#include <cmath>

#include "skin/engine/sColorMix.h"
#include "skin/engine/sUtils.h"

namespace {
// Only views with pixels and 3 or 4 bytes per pixel pass; most entry points return unchanged
// otherwise.
bool Colour(const TvxScanLines& l) { return l.Scan0 && (l.BytesPerPixel == 3 || l.BytesPerPixel == 4); }
// There is no bounds check here; callers clip first. The offset is widened to ptrdiff_t before the
// multiplication.
uint8_t* Px(const TvxScanLines& l, int x, int y) { return l.Row(y) + static_cast<ptrdiff_t>(x) * l.BytesPerPixel; }
// Bytes are stored blue, green, red, so p[2] is the red byte.
TColor ColorAt(const uint8_t* p) { return RGBColor(p[2], p[1], p[0]); }
// Results are pinned to 0..255 rather than wrapped.
uint8_t Byte(int v) { return static_cast<uint8_t>(ClampByte(v)); }
uint8_t RoundByte(double v) { return Byte(static_cast<int>(std::lround(v))); }
// The colour's channels in pixel order: blue, green, red.
void Channels(TColor c, int out[3])
{
    out[0] = BlueOf(c);
    out[1] = GreenOf(c);
    out[2] = RedOf(c);
}
// Only the low 24 bits are compared, so the top byte of the key never affects the match.
bool SameRGB(const uint8_t* p, TColor c) { return ColorAt(p) == (c & 0xFFFFFF); }
// The key is applied only when the top byte is not 0xFF; BlendBitmapRect uses this test, while the
// other colour-key functions always skip the key.
bool MakesTransparent(TColor c) { return (static_cast<uint32_t>(c) >> 24) != 0xFF; }

// An inclusive rectangle raised to 0 and limited to the last pixel (empty when right < left).
TRect InclusiveIn(const TRect& r, int width, int height)
{
    // Example: r {-5, 2, 300, 10} in a 100x50 bitmap becomes {0, 2, 99, 10}.
    return TRect{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width - 1), std::min(r.Bottom, height - 1)};
}

// Source rectangle s (right and bottom outside) copied to point p: both cut to their rows,
// the mapping kept. False when nothing is left.
bool ClipCopy(const TvxScanLines& dst, const TvxScanLines& src, TPoint& p, TRect& s)
{
    // A negative source edge moves the target point by the same amount, so each pixel keeps its
    // place relative to the others.
    if (s.Left < 0) p.X -= s.Left, s.Left = 0;
    if (s.Top < 0) p.Y -= s.Top, s.Top = 0;
    s.Right = std::min(s.Right, src.Width);
    s.Bottom = std::min(s.Bottom, src.Height);
    // Example: dst 100 wide, src 50 wide, p.X -10, s.Left 0. Here s.Left becomes 10 and p.X 0, so
    // source columns 10 to 49 land at 0 to 39.
    if (p.X < 0) s.Left -= p.X, p.X = 0;
    if (p.Y < 0) s.Top -= p.Y, p.Y = 0;
    // A point past the target's far edge leaves nothing to copy.
    if (p.X >= dst.Width || p.Y >= dst.Height) return false;
    // The source is then cut to the space left in the target from p.
    s.Right = std::min(s.Right, s.Left + dst.Width - p.X);
    s.Bottom = std::min(s.Bottom, s.Top + dst.Height - p.Y);
    return s.Right > s.Left && s.Bottom > s.Top;
}

// Calls f(dst pixel, src pixel) over a clipped copy.
template <class F> void ForCopy(const TvxScanLines& dst, TPoint p, const TvxScanLines& src, TRect s, F f)
{
    if (!Colour(dst) || !Colour(src) || !ClipCopy(dst, src, p, s)) return;
    for (int y = s.Top; y < s.Bottom; ++y)
        for (int x = s.Left; x < s.Right; ++x)
            f(Px(dst, p.X + x - s.Left, p.Y + y - s.Top), Px(src, x, y));
}

template <class F> void ForAll(const TvxScanLines& bmp, F f)
{
    if (!Colour(bmp)) return;
    for (int y = 0; y < bmp.Height; ++y)
        for (int x = 0; x < bmp.Width; ++x)
            f(Px(bmp, x, y));
}

// A plain integer average of the three channels, rounded down: 10, 20 and 31 give 20.
void Gray(uint8_t* p)
{
    const uint8_t v = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
    p[0] = p[1] = p[2] = v;
}
} // namespace

void TintRect(const TvxScanLines& bmp, const TRect& r, int percent, TColor color)
{
    if (!Colour(bmp)) return;
    // r is inclusive; its corners are pinned into the bitmap, and an inverted rectangle runs no
    // loop.
    const TRect c = InclusiveIn(r, bmp.Width, bmp.Height);
    // percent is the share of the original pixel that is kept: 100 leaves pixels alone, and 0
    // paints color. With 25 percent, 200 over a channel of 0 gives 50.
    const double f = percent / 100.0;
    int col[3];
    Channels(color, col);
    for (int y = c.Top; y <= c.Bottom; ++y)
        for (int x = c.Left; x <= c.Right; ++x) {
            uint8_t* p = Px(bmp, x, y);
            for (int i = 0; i < 3; ++i)
                p[i] = RoundByte(p[i] * f + col[i] * (1 - f));
        }
}

void BlendBitmapRect(const TvxScanLines& dst, int x, int y, TColor transColor, double factor, const TRect& srcRect,
                     const TvxScanLines& src)
{
    const bool skip = MakesTransparent(transColor);
    // srcRect is inclusive; adding 1 turns it into the exclusive form ForCopy expects.
    const TRect s{srcRect.Left, srcRect.Top, srcRect.Right + 1, srcRect.Bottom + 1};
    ForCopy(dst, TPoint{x, y}, src, s, [&](uint8_t* d, const uint8_t* p) {
        if (skip && SameRGB(p, transColor)) return;
        for (int i = 0; i < 3; ++i)
            d[i] = RoundByte(p[i] - (p[i] - d[i]) * factor);
    });
}

// factor 1 keeps the pixel and 0 gives color. Pixels matching transColor are always skipped,
// whatever its top byte.
void BlendBitmapToColor(const TvxScanLines& bmp, TColor color, TColor transColor, double factor)
{
    int col[3];
    Channels(color, col);
    ForAll(bmp, [&](uint8_t* p) {
        if (SameRGB(p, transColor)) return;
        for (int i = 0; i < 3; ++i)
            p[i] = RoundByte((p[i] - col[i]) * factor + col[i]);
    });
}

void BlendByMask(const TvxScanLines& bmp, const TvxScanLines& mask, TColor color)
{
    if (!Colour(bmp) || !Colour(mask)) return;
    int col[3];
    Channels(color, col);
    // Only the overlap of bitmap and mask is processed.
    const int w = std::min(bmp.Width, mask.Width), h = std::min(bmp.Height, mask.Height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = Px(bmp, x, y);
            const uint8_t* m = Px(mask, x, y);
            for (int i = 0; i < 3; ++i)
                p[i] = Byte(((p[i] - col[i]) * m[i] + col[i] * 256) >> 8);
        }
}

void GrayBitmap(const TvxScanLines& bmp) { ForAll(bmp, Gray); }

void GrayBitmapExceptColor(const TvxScanLines& bmp, TColor color)
{
    ForAll(bmp, [&](uint8_t* p) {
        if (!SameRGB(p, color)) Gray(p);
    });
}

void CopyBitmapExceptColor(const TvxScanLines& dst, const TvxScanLines& src, int x, TColor transColor, int y)
{
    // The whole source is passed as an inclusive rectangle, which CopyRectExceptColor widens back
    // to the full size. Note the parameter order: x, then the key, then y.
    CopyRectExceptColor(dst, src, x, transColor, TRect{0, 0, src.Width - 1, src.Height - 1}, y);
}

void CopyRectExceptColor(const TvxScanLines& dst, const TvxScanLines& src, int x, TColor transColor,
                         const TRect& srcRect, int y)
{
    const TRect s{srcRect.Left, srcRect.Top, srcRect.Right + 1, srcRect.Bottom + 1};
    ForCopy(dst, TPoint{x, y}, src, s, [&](uint8_t* d, const uint8_t* p) {
        if (SameRGB(p, transColor)) return;
        d[0] = p[0], d[1] = p[1], d[2] = p[2];
    });
}

void CopyPixels(const TvxScanLines& dst, TPoint point, const TvxScanLines& src, const TRect& srcRect)
{
    // Unlike CopyRectExceptColor, srcRect is taken as exclusive here, with its right and bottom
    // edges outside.
    ForCopy(dst, point, src, srcRect, [](uint8_t* d, const uint8_t* p) { d[0] = p[0], d[1] = p[1], d[2] = p[2]; });
}

// Copies one byte of each 32-bit pixel, channel 0 to 3, into an 8-bit bitmap when extract is set,
// and the other way round otherwise. Only the overlap of the two bitmaps is processed.
void CopyChannel(const TvxScanLines& bmp32, const TvxScanLines& bmp8, int channel, bool extract)
{
    if (!bmp32.Scan0 || bmp32.BytesPerPixel != 4 || !bmp8.Scan0 || bmp8.BytesPerPixel != 1) return;
    if (channel < 0 || channel > 3) return;
    const int w = std::min(bmp32.Width, bmp8.Width), h = std::min(bmp32.Height, bmp8.Height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = Px(bmp32, x, y) + channel;
            uint8_t* q = Px(bmp8, x, y);
            if (extract) *q = *p;
            else *p = *q;
        }
}

void BlendAlpha32Onto24(const TvxScanLines& dst24, const TvxScanLines& src32, const TvxScanLines& mask24,
                        const TRect& r)
{
    if (!Colour(dst24) || src32.BytesPerPixel != 4 || !src32.Scan0 || !Colour(mask24)) return;
    // r has exclusive right and bottom edges and is cut to all three bitmaps; negative left and
    // top edges are raised to 0.
    const int right = std::min({r.Right, dst24.Width, src32.Width, mask24.Width});
    const int bottom = std::min({r.Bottom, dst24.Height, src32.Height, mask24.Height});
    for (int y = std::max(r.Top, 0); y < bottom; ++y)
        for (int x = std::max(r.Left, 0); x < right; ++x) {
            // A red mask byte of 255 leaves the target pixel untouched.
            if (Px(mask24, x, y)[2] == 255) continue;
            uint8_t* d = Px(dst24, x, y);
            const uint8_t* s = Px(src32, x, y);
            for (int i = 0; i < 3; ++i)
                d[i] = Byte(((s[i] - d[i]) * s[3] + d[i] * 256) >> 8);
        }
}

// factor 0 gives src2 and 256 gives src1; with a mask, each mask byte takes the place of factor
// for its channel. With a 200, b 100 and factor 128 the result is 150. The fourth byte of dst32 is
// not written.
void BlendAnimationFrame(const TvxScanLines& dst32, const TvxScanLines& src1, const TvxScanLines& src2, int factor,
                         const TvxScanLines* mask)
{
    if (!dst32.Scan0 || dst32.BytesPerPixel != 4 || !Colour(src1) || !Colour(src2)) return;
    if (mask && !Colour(*mask)) return;
    int w = std::min({dst32.Width, src1.Width, src2.Width}), h = std::min({dst32.Height, src1.Height, src2.Height});
    if (mask) w = std::min(w, mask->Width), h = std::min(h, mask->Height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* d = Px(dst32, x, y);
            const uint8_t* a = Px(src1, x, y);
            const uint8_t* b = Px(src2, x, y);
            const uint8_t* m = mask ? Px(*mask, x, y) : nullptr;
            for (int i = 0; i < 3; ++i)
                d[i] = Byte((b[i] * 256 + (a[i] - b[i]) * (m ? m[i] : factor)) >> 8);
        }
}

void AlphaOverBackground(const TvxScanLines& dst, TPoint point, const TvxScanLines& src32, const TRect& srcRect,
                         const TvxScanLines* background, TPoint bgOffset, TColor bgColor)
{
    if (src32.BytesPerPixel != 4 || !Colour(dst)) return;
    // An unusable background is treated as absent, so bgColor applies instead.
    if (background && !Colour(*background)) background = nullptr;
    TPoint p = point;
    TRect s = srcRect;
    if (!ClipCopy(dst, src32, p, s)) return;
    int col[3];
    Channels(bgColor, col);
    for (int y = s.Top; y < s.Bottom; ++y)
        for (int x = s.Left; x < s.Right; ++x) {
            const int dx = p.X + x - s.Left, dy = p.Y + y - s.Top;
            uint8_t* d = Px(dst, dx, dy);
            const uint8_t* q = Px(src32, x, y);
            const int bx = bgOffset.X + dx, by = bgOffset.Y + dy;
            int bg[3] = {d[0], d[1], d[2]};
            // Background choice: a background pixel at bgOffset plus the target position when it
            // lies inside. With no background, bgColor is used unless it is TransparentColor.
            // Otherwise, including a background pixel outside its bitmap, the current target pixel
            // is used.
            if (background && bx >= 0 && by >= 0 && bx < background->Width && by < background->Height) {
                const uint8_t* b = Px(*background, bx, by);
                bg[0] = b[0], bg[1] = b[1], bg[2] = b[2];
            } else if (!background && bgColor != TransparentColor) {
                bg[0] = col[0], bg[1] = col[1], bg[2] = col[2];
            }
            for (int i = 0; i < 3; ++i)
                d[i] = Byte(((q[i] - bg[i]) * q[3] + bg[i] * 256) >> 8);
        }
}

// The mask lies maskDistance rows below the frame in the same source bitmap. A mask byte of 0
// gives the source pixel, and 255 keeps almost all of the target; maskDistance 0 is a plain copy.
// With skipTransparent, source pixels matching TransparentColor are left out.
void MaskedCopy(const TvxScanLines& dst, TPoint point, const TvxScanLines& src, const TRect& frame, int maskDistance,
                bool skipTransparent)
{
    if (!Colour(src) || maskDistance < 0) return;
    TRect f = frame;
    // The frame and its mask both inside the source before any pixel is read.
    f.Bottom = std::min(f.Bottom, src.Height - maskDistance);
    ForCopy(dst, point, src, f, [&](uint8_t* d, const uint8_t* p) {
        if (skipTransparent && SameRGB(p, TransparentColor)) return;
        // The mask pixel sits at the same column, maskDistance rows below p.
        const uint8_t* m = maskDistance > 0 ? p + maskDistance * src.RowStep : nullptr;
        for (int i = 0; i < 3; ++i)
            d[i] = Byte((p[i] * 256 + (d[i] - p[i]) * (m ? m[i] : 0)) >> 8);
    });
}

void RotateRows(const TvxScanLines& src, const TvxScanLines& dst, bool clockwise)
{
    // dst must have the same bytes per pixel and swapped dimensions, or nothing is written.
    if (!Colour(src) || dst.BytesPerPixel != src.BytesPerPixel || !dst.Scan0) return;
    if (dst.Width != src.Height || dst.Height != src.Width) return;
    const int w = src.Width, h = src.Height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = Px(src, x, y);
            // Clockwise, source (x, y) goes to (h-1-y, x): in a 3x2 source, pixel (0, 0) lands at
            // (1, 0).
            uint8_t* d = clockwise ? Px(dst, h - 1 - y, x) : Px(dst, y, w - 1 - x);
            std::copy(s, s + src.BytesPerPixel, d);
        }
}

// Weights for offsets -100 to 100 are computed and normalised. Outer pairs are then dropped while
// the weight dropped so far is below 1/510 and k is above 2, so at least 5 taps remain, and the
// kept taps are normalised again.
std::vector<double> GaussianKernel(double radius)
{
    constexpr int Reach = 100;
    // A radius of 0 or less is replaced by a tiny one, which avoids dividing by zero and leaves
    // nearly all weight on the centre tap.
    if (radius <= 0) radius = 1e-3;
    std::vector<double> w(2 * Reach + 1);
    double sum = 0;
    for (int i = -Reach; i <= Reach; ++i)
        sum += w[static_cast<size_t>(i + Reach)] = std::exp(-(i / radius) * (i / radius) / 2);
    for (double& v : w)
        v /= sum;
    int k = Reach;
    double tails = 0; // weight of both tails beyond k
    while (k > 2 && tails < 1.0 / 510) {
        tails += 2 * w[static_cast<size_t>(k + Reach)];
        --k;
    }
    // The kept range runs from Reach-k to Reach+k, which is 2k+1 taps with the centre in the
    // middle.
    std::vector<double> kept(w.begin() + (Reach - k), w.begin() + (Reach + k + 1));
    double keptSum = 0;
    for (double v : kept)
        keptSum += v;
    for (double& v : kept)
        v /= keptSum;
    return kept;
}

// Blurs a single 8-bit channel stored row by row. Input with non-positive dimensions or too few
// bytes is left unchanged.
void GaussianBlur(std::vector<uint8_t>& pixels, int width, int height, double radius)
{
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    const std::vector<double> kernel = GaussianKernel(radius);
    const int k = static_cast<int>(kernel.size() / 2);
    std::vector<uint8_t> work(pixels.size());
    const auto at = [&](const std::vector<uint8_t>& v, int x, int y) {
        return v[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    // The horizontal pass writes into work; offsets past an edge repeat the edge pixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double s = 0;
            for (int i = -k; i <= k; ++i)
                s += kernel[static_cast<size_t>(i + k)] * at(pixels, std::clamp(x + i, 0, width - 1), y);
            work[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = RoundByte(s);
        }
    // The vertical pass reads work and writes back into pixels, so the result is rounded after
    // each pass.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double s = 0;
            for (int i = -k; i <= k; ++i)
                s += kernel[static_cast<size_t>(i + k)] * at(work, x, std::clamp(y + i, 0, height - 1));
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = RoundByte(s);
        }
}
