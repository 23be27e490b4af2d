/*
 * Draws skin images into bitmaps by turning each job into pieces and moving pixels through
 * scan-line rows. BorderPlan decides which pieces a border image gets: the state frame, the widths
 * fitted by ShrinkBorders, and whether sides are tiled or stretched. DrawBorderMask paints those
 * pieces and CollectTransparentRects scans the same corner pieces, so the cut region matches what
 * is painted. PictureRowsOf gives each routine readable 24/32-bit rows, converting other depths
 * first. Same-size pieces are copied row by row, and other pieces go through StretchPiece, which
 * flushes GDI before the next row work.
 */
#include "skin/engine/sMaskPaint.h"

#include <algorithm>
#include <memory>

#include "gui/base/Handles.h"
#include "skin/engine/sBitmapEffects.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sSkinManager.h"

namespace {
// Gives the form with the last column and row inside, as passed to CopyRectExceptColor and
// BlendBitmapRect: {0, 0, 4, 4} becomes {0, 0, 3, 3}.
TRect Inclusive(const TRect& r) { return TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}; }
bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Null means draw nothing: no manager, an index IsValidImgIndex rejects (checked before MaskData
// is indexed), or a record without a manager.
const TsMaskData* MaskOf(const TsSkinManager* manager, int maskIndex)
{
    if (!manager || !manager->IsValidImgIndex(maskIndex)) return nullptr;
    const TsMaskData& mask = manager->MaskData[static_cast<size_t>(maskIndex)];
    return mask.Manager ? &mask : nullptr;
}

// The widths come from the manager's lookups, not the record; callers reach this only after MaskOf
// succeeded.
TsBorderWidths WidthsOf(const TsSkinManager* manager, int maskIndex)
{
    return TsBorderWidths{manager->GetMaskLeftWidth(maskIndex), manager->GetMaskTopWidth(maskIndex),
                          manager->GetMaskRightWidth(maskIndex), manager->GetMaskBottomWidth(maskIndex)};
}

// The pieces DrawBorderMask draws with the border widths (none when it draws nothing).
std::vector<TsPiece> BorderPlan(const TsMaskData& mask, const TsBorderWidths& widths, int state, const TRect& r,
                                bool fillMiddle)
{
    // The skip compares the state before clamping, so only exactly 0 skips, not negative states.
    if (!mask.Manager || (state == 0 && (mask.StretchMode & bmSkipNormal))) return {};
    const int width = r.Right - r.Left, height = r.Bottom - r.Top;
    if (width < 2 || height < 2) return {};
    const TRect frame = MaskFrameRect(mask, state);
    if (Empty(frame)) return {};
    const TsBorderWidths w = ShrinkBorders(widths, width, height);
    // bmStretch is ignored for masked images, so their sides and middle are always tiled and reach
    // the masked copy at their own size.
    const bool stretch = (mask.StretchMode & bmStretch) && !IsMaskedImage(mask);
    // The middle is planned only when the caller asks and the image has bmPaintMiddle.
    return BorderPieces(r, frame, w, stretch, fillMiddle && (mask.StretchMode & bmPaintMiddle));
}

std::vector<TsPiece> BorderPlan(const TsSkinManager* manager, int maskIndex, int state, const TRect& r, bool fillMiddle)
{
    const TsMaskData* mask = MaskOf(manager, maskIndex);
    return mask ? BorderPlan(*mask, WidthsOf(manager, maskIndex), state, r, fillMiddle) : std::vector<TsPiece>{};
}

// One piece of a 32-bit picture over dst with the picture's alpha: channel := ((picture - dst)
// x alpha + dst x 256) >> 8, then through the mask band maskDistance rows below (0: none) as
// the masked copy does; 0xFF00FF pixels left out; a stretched piece takes the nearest pixel.
void AlphaPiece(const TvxScanLines& dst, const TsPiece& p, const TvxScanLines& src, int maskDistance)
{
    const int dw = p.Dst.Right - p.Dst.Left, dh = p.Dst.Bottom - p.Dst.Top;
    const int sw = p.Src.Right - p.Src.Left, sh = p.Src.Bottom - p.Src.Top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    for (int y = 0; y < dh; ++y) {
        // Nearest pixel by integer division: with sh 4 and dh 16, destination rows 0..3 read
        // Src.Top, rows 4..7 the next row; equal sizes map one to one.
        const int dy = p.Dst.Top + y, sy = p.Src.Top + y * sh / dh;
        // Skips rows outside dst and rows whose mask row maskDistance below would fall past the
        // picture.
        if (dy < 0 || dy >= dst.Height || sy < 0 || sy + maskDistance >= src.Height) continue;
        for (int x = 0; x < dw; ++x) {
            const int dx = p.Dst.Left + x, sx = p.Src.Left + x * sw / dw;
            if (dx < 0 || dx >= dst.Width || sx < 0 || sx >= src.Width) continue;
            const uint8_t* q = src.Row(sy) + sx * 4;
            // Bytes are stored blue, green, red, alpha, hence the reversed order.
            if (RGBColor(q[2], q[1], q[0]) == TransparentColor) continue;
            const uint8_t* m = maskDistance > 0 ? src.Row(sy + maskDistance) + sx * 4 : nullptr;
            // The destination may be 24 or 32 bits; the source is read as 4 bytes because
            // DrawBorderMask calls this only for 32-bit pictures.
            uint8_t* d = dst.Row(dy) + dx * dst.BytesPerPixel;
            for (int i = 0; i < 3; ++i) {
                // Example: picture 200, dst 100, alpha 128 gives (100 x 128 + 25600) >> 8 = 150.
                int v = ((q[i] - d[i]) * q[3] + d[i] * 256) >> 8;
                // Continuing: a white mask byte 255 gives (150 x 256 - 50 x 255) >> 8 = 100, the
                // destination again; a black byte 0 keeps 150.
                if (m) v = (v * 256 + (d[i] - v) * m[i]) >> 8;
                d[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        }
    }
}
} // namespace

bool IsMaskedImage(const TsMaskData& mask) { return mask.MaskType >= 1 && mask.MaskType < 32768; }

TsPictureRows PictureRowsOf(TBitmap* picture)
{
    TsPictureRows p;
    // A null or empty picture leaves Bmp null, which every caller checks before reading Lines.
    if (!picture || picture->Empty()) return p;
    p.Bmp = picture;
    p.Lines = ScanLinesOf(picture);
    // A depth the rows cannot be read in is converted into a 24-bit copy owned by Copy, so Lines
    // points into memory that lives as long as the returned value.
    if (p.Lines.BytesPerPixel == 0) {
        p.Copy = std::make_unique<TBitmap>();
        p.Copy->Assign(*picture);
        p.Copy->SetPixelFormat(pf24bit);
        p.Bmp = p.Copy.get();
        p.Lines = ScanLinesOf(p.Bmp);
    }
    return p;
}

void StretchPiece(TBitmap* dst, const TsPiece& piece, TBitmap* src, int stretchMode)
{
    // Only the source is cut to src; Dst is kept, so a cut source is stretched over the whole
    // destination piece.
    const TRect s{std::max(piece.Src.Left, 0), std::max(piece.Src.Top, 0), std::min(piece.Src.Right, src->Width()),
                  std::min(piece.Src.Bottom, src->Height())};
    const TRect& d = piece.Dst;
    if (Empty(s) || Empty(d)) return;
    HDC dc = dst->Canvas().Handle();
    {
        // TSavedDC restores the stretch mode and brush origin when the block ends; the origin is
        // set after the mode, as HALFTONE stretching needs.
        TSavedDC saved(dc);
        SetStretchBltMode(dc, stretchMode);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, d.Left, d.Top, d.Right - d.Left, d.Bottom - d.Top, src->Canvas().Handle(), s.Left, s.Top,
                   s.Right - s.Left, s.Bottom - s.Top, SRCCOPY);
    }
    GdiFlush(); // before the next piece is written into the rows
}

TRect MaskFrameRect(const TsMaskData& mask, int state)
{
    // A count below 1 counts as one frame; with 3 frames of 20 and R.Left 0, state 5 clamps to
    // frame 2, columns 40..60.
    const int count = std::max<int>(mask.ImageCount, 1);
    const int frame = std::clamp(state, 0, count - 1);
    const int fw = MaskFrameWidth(mask), fh = MaskFrameHeight(mask);
    const int left = mask.R.Left + frame * fw;
    return TRect{left, mask.R.Top, left + fw, mask.R.Top + fh};
}

TBitmap* MaskPicture(const TsMaskData& mask)
{
    // The image's own bitmap wins over the master bitmap.
    if (mask.Bmp) return mask.Bmp.get();
    return mask.Manager ? mask.Manager->MasterBitmap.get() : nullptr;
}

void DrawBorderMask(TBitmap* bmp, const TRect& r, int state, const TsSkinManager* manager, int maskIndex,
                    bool fillMiddle)
{
    // The manager path always takes the widths from the lookups and never uses alpha.
    if (const TsMaskData* mask = MaskOf(manager, maskIndex))
        DrawBorderMask(bmp, r, state, *mask, WidthsOf(manager, maskIndex), fillMiddle, false);
}

void DrawBorderMask(TBitmap* bmp, const TRect& r, int state, const TsMaskData& mask, const TsBorderWidths& widths,
                    bool fillMiddle, bool alpha)
{
    // Planning first means nothing is read or converted when no piece would be drawn.
    const std::vector<TsPiece> pieces = BorderPlan(mask, widths, state, r, fillMiddle);
    const TvxScanLines dst = ScanLinesOf(bmp);
    if (pieces.empty() || dst.BytesPerPixel == 0) return;
    const TsPictureRows pic = PictureRowsOf(MaskPicture(mask));
    if (!pic.Bmp) return;
    // The frame height is also the distance from a picture row down to its mask row.
    const int fh = MaskFrameHeight(mask);
    // Alpha is used only for 32-bit pictures; otherwise the plain copies below run.
    if (alpha && pic.Lines.BytesPerPixel == 4) {
        for (const TsPiece& p : pieces)
            AlphaPiece(dst, p, pic.Lines, IsMaskedImage(mask) ? fh : 0);
        return;
    }
    for (const TsPiece& p : pieces) {
        const TPoint at{p.Dst.Left, p.Dst.Top};
        // Order matters: masked images take every piece through MaskedCopy, transparency applies
        // only to corners of plain images, and only pieces of unequal size are stretched.
        if (IsMaskedImage(mask)) MaskedCopy(dst, at, pic.Lines, p.Src, fh);
        else if (p.Corner) CopyRectExceptColor(dst, pic.Lines, at.X, TransparentColor, Inclusive(p.Src), at.Y);
        else if (p.Src.Right - p.Src.Left == p.Dst.Right - p.Dst.Left &&
                 p.Src.Bottom - p.Src.Top == p.Dst.Bottom - p.Dst.Top)
            CopyPixels(dst, at, pic.Lines, p.Src);
        else StretchPiece(bmp, p, pic.Bmp, HALFTONE);
    }
}

void DrawMaskGlyph(TBitmap* bmp, TPoint point, int state, const TsSkinManager* manager, int maskIndex, int mode)
{
    if (const TsMaskData* mask = MaskOf(manager, maskIndex)) DrawMaskGlyph(bmp, point, state, *mask, mode);
}

void DrawMaskGlyph(TBitmap* bmp, TPoint point, int state, const TsMaskData& mask, int mode)
{
    const TvxScanLines dst = ScanLinesOf(bmp);
    if (!mask.Manager || dst.BytesPerPixel == 0) return;
    const TRect frame = MaskFrameRect(mask, state);
    const TsPictureRows pic = PictureRowsOf(MaskPicture(mask));
    if (Empty(frame) || !pic.Bmp) return;
    // An own bitmap takes the masked copy even for mask type 0, then with a band distance of 0.
    if (mask.Bmp || IsMaskedImage(mask))
        MaskedCopy(dst, point, pic.Lines, frame, IsMaskedImage(mask) ? MaskFrameHeight(mask) : 0);
    else if (mode == 1) CopyRectExceptColor(dst, pic.Lines, point.X, TransparentColor, Inclusive(frame), point.Y);
    else BlendBitmapRect(dst, point.X, point.Y, TransparentColor, 0.5, Inclusive(frame), pic.Lines);
}

void CopyImageWithBorders(TBitmap* dst, const TRect& dstRect, TBitmap* src, const TRect& srcRect,
                          const TsBorderWidths& b1, const TsBorderWidths& b2, bool stretch)
{
    const TvxScanLines d = ScanLinesOf(dst);
    const TsPictureRows pic = PictureRowsOf(src);
    if (d.BytesPerPixel == 0 || !pic.Bmp) return;
    // Each side uses the smaller width, and the middle is always included in the pieces below.
    const TsBorderWidths w{std::min(b1.L, b2.L), std::min(b1.T, b2.T), std::min(b1.R, b2.R), std::min(b1.B, b2.B)};
    for (const TsPiece& p : BorderPieces(dstRect, srcRect, w, stretch, true)) {
        if (p.Src.Right - p.Src.Left == p.Dst.Right - p.Dst.Left &&
            p.Src.Bottom - p.Src.Top == p.Dst.Bottom - p.Dst.Top)
            CopyPixels(d, TPoint{p.Dst.Left, p.Dst.Top}, pic.Lines, p.Src);
        else StretchPiece(dst, p, pic.Bmp, BLACKONWHITE);
    }
}

void DrawGlyphBitmap(TBitmap* glyph, TBitmap* bmp, const TRect& r, int state, int frameCount, int blend, bool grey)
{
    const TvxScanLines d = ScanLinesOf(bmp);
    const TsPictureRows pic = PictureRowsOf(glyph);
    if (d.BytesPerPixel == 0 || !pic.Bmp || frameCount < 1) return;
    // Integer division: a 50-wide strip of 3 frames gives 16-wide frames, and columns 48 and 49
    // are never drawn.
    const int fw = pic.Lines.Width / frameCount, fh = pic.Lines.Height;
    if (fw <= 0 || fh <= 0) return;
    const int frame = std::clamp(state, 0, frameCount - 1);
    // The first pixel of the strip's last row gives the transparent colour used by the grey and
    // blend steps.
    const uint8_t* corner = pic.Lines.Row(fh - 1);
    const TColor trans = RGBColor(corner[2], corner[1], corner[0]);
    // The frame is copied into a work bitmap so greying never changes the glyph.
    auto work = CreateBmp24(fw, fh);
    const TvxScanLines w = ScanLinesOf(work.get());
    CopyPixels(w, TPoint{}, pic.Lines, TRect{frame * fw, 0, frame * fw + fw, fh});
    if (grey) GrayBitmapExceptColor(w, trans);
    const int cw = std::min(fw, r.Right - r.Left), ch = std::min(fh, r.Bottom - r.Top);
    if (cw <= 0 || ch <= 0) return;
    // blend is a percentage: 30 becomes 0.3.
    BlendBitmapRect(d, r.Left, r.Top, trans, blend / 100.0, TRect{0, 0, cw - 1, ch - 1}, w);
}

void CollectTransparentRects(const TsSkinManager* manager, int maskIndex, int state, const TRect& r,
                             std::vector<TRect>& rects)
{
    // The middle is never needed here; only corner pieces are scanned.
    const std::vector<TsPiece> pieces = BorderPlan(manager, maskIndex, state, r, false);
    if (pieces.empty()) return;
    // MaskOf cannot be null here, because BorderPlan returns pieces only for a record with a
    // manager.
    const TsPictureRows pic = PictureRowsOf(MaskPicture(*MaskOf(manager, maskIndex)));
    if (!pic.Bmp) return;
    const TvxScanLines& s = pic.Lines;
    const auto transparent = [&](int x, int y) {
        const uint8_t* p = s.Row(y) + x * s.BytesPerPixel;
        return RGBColor(p[2], p[1], p[0]) == TransparentColor;
    };
    for (const TsPiece& p : pieces) {
        if (!p.Corner) continue;
        // The corner source is cut to the picture before any pixel is read.
        const int top = std::max(p.Src.Top, 0), bottom = std::min(p.Src.Bottom, s.Height);
        const int left = std::max(p.Src.Left, 0), right = std::min(p.Src.Right, s.Width);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right;) {
                if (!transparent(x, y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < right && transparent(x, y))
                    ++x;
                // Shifts from picture to destination: a corner from (1, 0) drawn at (0, 0) whose
                // row starts with three 0xFF00FF pixels gives (0, 0, 3, 1).
                const int dx = p.Dst.Left - p.Src.Left, dy = p.Dst.Top - p.Src.Top;
                rects.push_back(TRect{start + dx, y + dy, x + dx, y + dy + 1});
            }
    }
}

void FillCornerFromBackground(TBitmap* bmp, TBitmap* background, TPoint bgOffset, int corner,
                              const TsSkinManager* manager, int maskIndex)
{
    // Widths are the lookups as they are, not fitted to bmp.
    if (!bmp || !MaskOf(manager, maskIndex)) return;
    const TsBorderWidths w = WidthsOf(manager, maskIndex);
    const int width = bmp->Width(), height = bmp->Height();
    TRect c;
    switch (corner) {
    case cnTopLeft:
        c = TRect{0, 0, w.L, w.T};
        break;
    case cnTopRight:
        c = TRect{width - w.R, 0, width, w.T};
        break;
    case cnBottomLeft:
        c = TRect{0, height - w.B, w.L, height};
        break;
    case cnBottomRight:
        // With bmp 60 x 24 and widths 4, the corner is (56, 20, 60, 24), read from the background
        // at the same place plus bgOffset.
        c = TRect{width - w.R, height - w.B, width, height};
        break;
    default:
        return;
    }
    CopyPixels(ScanLinesOf(bmp), TPoint{c.Left, c.Top}, ScanLinesOf(background),
               TRect{c.Left + bgOffset.X, c.Top + bgOffset.Y, c.Right + bgOffset.X, c.Bottom + bgOffset.Y});
}

void CopyAlphaOverCache(TBitmap* dst, const TRect& dstRect, TBitmap* src32, const TsCacheInfo& cache, TPoint srcOrigin)
{
    const TvxScanLines bg = cache.Ready ? ScanLinesOf(cache.Bmp) : TvxScanLines{};
    // TransparentColor stands for no fill colour: with the cache ready the cache rows are the
    // background, and a clFuchsia fill is treated as none.
    const TColor fill = cache.Ready                    ? TransparentColor
                        : cache.FillColor == clFuchsia ? TransparentColor
                                                       : static_cast<TColor>(ColorToRGB(cache.FillColor));
    // The source rectangle starts at srcOrigin and is as large as dstRect: origin (20, 0) and a 16
    // x 16 destination read (20, 0, 36, 16).
    AlphaOverBackground(ScanLinesOf(dst), TPoint{dstRect.Left, dstRect.Top}, ScanLinesOf(src32),
                        TRect{srcOrigin.X, srcOrigin.Y, srcOrigin.X + dstRect.Right - dstRect.Left,
                              srcOrigin.Y + dstRect.Bottom - dstRect.Top},
                        cache.Ready ? &bg : nullptr, TPoint{cache.X, cache.Y}, fill);
}
