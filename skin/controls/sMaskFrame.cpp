/*
 * Paints a skin image's border frame, or copies a part of its picture, into a bitmap whose scan
 * lines can be read, and cuts the transparent pixels it meets out of a window region. Both entry
 * points follow the same path. They read the bitmap's scan lines and fetch the mask's picture
 * rows. They then pass the pixel work to the engine's row routines, collecting runs only when a
 * region was given, and finally hand all collected runs to CutRuns at once. The manager-and-index
 * overload only checks the index and forwards to the record overload.
 */
#include "skin/controls/sMaskFrame.h"

#include <climits>
#include <vector>

#include "gui/base/Handles.h"
#include "skin/engine/sMaskFrameRows.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSkinManager.h"

namespace {
// Reads the stored 16-bit field as signed, so 0xFFFF becomes -1 rather than 65535; negative widths
// and mask types are what the frame rules refuse.
int Signed(uint16_t v) { return static_cast<int16_t>(v); }

// The image's numbers as the frame painting reads them, over the picture's rows.
TsFrameImage FrameImageOf(const TsMaskData& mask, const TsPictureRows& pic)
{
    TsFrameImage f;
    f.Picture = pic.Lines;
    // Set when the record carries a bitmap of its own.
    f.OwnPicture = mask.Bmp != nullptr;
    f.R = mask.R;
    f.ImageCount = Signed(mask.ImageCount);
    f.MaskType = Signed(mask.MaskType);
    f.Flags = mask.StretchMode;
    f.W = TsBorderWidths{Signed(mask.WL), Signed(mask.WT), Signed(mask.WR), Signed(mask.WB)};
    return f;
}

// Takes every run out of the region at once (RGN_DIFF: a run cut twice stays cut).
void CutRuns(HRGN region, const std::vector<TRect>& runs)
{
    if (!region || runs.empty()) return;
    // One buffer holds the header followed by every rectangle, the layout ExtCreateRegion reads:
    // three runs give a header plus three RECTs.
    std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(runs.size());
    header->nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    // The bound is seeded with the first run and grown by union with each one, so it covers
    // exactly the runs.
    RECT bounds{runs[0].Left, runs[0].Top, runs[0].Right, runs[0].Bottom};
    auto* rects = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
    for (size_t i = 0; i < runs.size(); ++i) {
        const TRect& r = runs[i];
        rects[i] = RECT{r.Left, r.Top, r.Right, r.Bottom};
        UnionRect(&bounds, &bounds, &rects[i]);
    }
    header->rcBound = bounds;
    TRegionHandle cut(
        ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data())));
    // If the region cannot be created, the target region stays as it was; the temporary region is
    // owned by the handle.
    if (cut) CombineRgn(region, region, cut.get(), RGN_DIFF);
}
} // namespace

void PaintMaskFrame(TBitmap* bmp, HRGN region, bool fillMiddle, int state, const TsMaskData& mask)
{
    const TvxScanLines dst = ScanLinesOf(bmp);
    // Without a manager or a readable pixel format, nothing is done.
    if (!mask.Manager || dst.BytesPerPixel == 0) return;
    const TsPictureRows pic = PictureRowsOf(MaskPicture(mask));
    if (!pic.Bmp) return;
    std::vector<TRect> runs;
    // Runs are gathered only when there is a region to cut; each piece returned is stretched from
    // the picture with halftone.
    for (const TsPiece& p : PaintFrameRows(dst, FrameImageOf(mask, pic), state, fillMiddle, region ? &runs : nullptr))
        StretchPiece(bmp, p, pic.Bmp, HALFTONE);
    CutRuns(region, runs);
}

void PaintMaskFrame(TBitmap* bmp, HRGN region, bool fillMiddle, int state, const TsSkinManager* manager, int maskIndex)
{
    // The index is checked before MaskData is indexed.
    if (!manager || !manager->IsValidImgIndex(maskIndex)) return;
    PaintMaskFrame(bmp, region, fillMiddle, state, manager->MaskData[static_cast<size_t>(maskIndex)]);
}

void CopyMaskPart(int dstLeft, int dstTop, int dstRight, bool transparent, const TsMaskData& mask, HRGN region,
                  TBitmap* bmp, int srcBottom, int srcRight, int srcTop, int srcLeft, int dstBottom)
{
    const TvxScanLines dst = ScanLinesOf(bmp);
    if (!mask.Manager || dst.BytesPerPixel == 0) return;
    const TsPictureRows pic = PictureRowsOf(MaskPicture(mask));
    if (!pic.Bmp) return;
    std::vector<TRect> runs;
    // Inclusive corners made exclusive; a negative right or bottom stays below 1.
    const auto past = [](int v) { return v < 0 || v == INT_MAX ? v : v + 1; };
    // Inclusive corners become exclusive: a right of 9 becomes 10, while -1 stays -1 and INT_MAX
    // stays INT_MAX instead of overflowing.
    CopyMaskRows(dst, TRect{dstLeft, dstTop, past(dstRight), past(dstBottom)}, FrameImageOf(mask, pic),
                 TRect{srcLeft, srcTop, past(srcRight), past(srcBottom)}, transparent, region ? &runs : nullptr);
    CutRuns(region, runs);
}
