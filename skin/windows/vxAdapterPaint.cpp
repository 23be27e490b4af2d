/*
 * Paints a non-scrolling control's cache over its parent's background. PaintLinkSection draws the
 * link's section, then FillCornersFromParent copies the parent's background into the pixels that
 * the border image leaves transparent, one rectangle at a time through PaintParentBackground.
 * BlendDisabledWindow and BlendDisabled fade a disabled control towards its parent. The parent's
 * TsCacheInfo is only read: its bitmap is used when it is Ready and not empty, else its FillColor,
 * where clFuchsia counts as no colour.
 */
#include "skin/windows/vxAdapterPaint.h"

#include <algorithm>
#include <vector>

#include "gui/base/Handles.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sVclUtils.h"

void PaintLinkSection(TsCommonData* link, const TsCacheInfo& parent, POINT pos, int state, int w, int h)
{
    // The section is painted first; the corners are filled afterwards so that they overwrite its
    // transparent pixels.
    PaintItem(link->Fields(), parent, true, state, link->FCacheBmp.get(), TPoint{pos.x, pos.y}, TRect{0, 0, w, h});
    FillCornersFromParent(link, parent, pos, state);
}

void BlendDisabledWindow(HWND wnd, TBitmap* bmp, const TsCacheInfo& parent, POINT pos)
{
    if (IsWindowEnabled(wnd)) return;
    // A parent answer of clFuchsia carries no colour, so the parent window is asked for its own.
    BlendDisabled(bmp, parent, pos, parent.FillColor != clFuchsia ? parent.FillColor : AskWindowColor(GetParent(wnd)));
}

void PaintParentBackground(TBitmap* bmp, const TsCacheInfo& parent, POINT pos, const TRect& r)
{
    if (!bmp || bmp->Empty()) return;
    const HDC dc = bmp->Canvas().Handle();
    if (parent.Ready && parent.Bmp && !parent.Bmp->Empty()) {
        // The source point adds the parent's X, Y to pos and r. For example, X 0, pos.x 10 and
        // r.Left 2 read from column 12 of the parent's bitmap.
        BitBlt(dc, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, parent.Bmp->Canvas().Handle(),
               parent.X + pos.x + r.Left, parent.Y + pos.y + r.Top, SRCCOPY);
    } else if (parent.FillColor != clFuchsia) {
        FillDC(dc, r, parent.FillColor);
    }
}

void FillCornersFromParent(TsCommonData* link, const TsCacheInfo& parent, POINT pos, int state)
{
    TsSkinManager* manager = link ? link->GetSkinManager() : nullptr;
    TBitmap* cache = link ? link->FCacheBmp.get() : nullptr;
    // Returns early without a manager, without a cache, with an empty cache, or with a border
    // index the manager rejects.
    if (!manager || !cache || cache->Empty() || !manager->IsValidImgIndex(link->BorderIndex)) return;
    std::vector<TRect> runs;
    CollectTransparentRects(manager, link->BorderIndex, state, TRect{0, 0, cache->Width(), cache->Height()}, runs);
    for (const TRect& run : runs)
        PaintParentBackground(cache, parent, pos, run);
}

void BlendDisabled(TBitmap* bmp, const TsCacheInfo& parent, POINT pos, TColor parentColor)
{
    if (!bmp || bmp->Empty()) return;
    if (parent.Ready && parent.Bmp && !parent.Bmp->Empty()) {
        const int x = parent.X + pos.x, y = parent.Y + pos.y;
        // The parent's rectangle has inclusive right and bottom edges, hence the minus one.
        BlendBitmapRect(bmp, 0, 0, clFuchsia, 0.4, TRect{x, y, x + bmp->Width() - 1, y + bmp->Height() - 1},
                        parent.Bmp);
    } else {
        BlendBitmapToColor(bmp, parentColor, clFuchsia, 0.4);
    }
}

SIZE GlyphFrameSize(const TsSkinManager* manager, int maskIndex)
{
    if (!manager || !manager->IsValidImgIndex(maskIndex)) return SIZE{16, 16};
    int w = 0, h = 0;
    manager->GetMaskSize(maskIndex, w, h);
    const TsMaskData& m = manager->MaskData[static_cast<size_t>(maskIndex)];
    // A mask with no bitmap and an image count of 0 takes its width from R, as one frame.
    if (!m.Bmp && m.ImageCount == 0) w = m.R.Right - m.R.Left; // a count of 0 is one frame
    return SIZE{w, h};
}

bool CursorInWindow(HWND wnd)
{
    POINT p{};
    RECT r{};
    // Returns false if either system call fails.
    return GetCursorPos(&p) && GetWindowRect(wnd, &r) && PtInRect(&r, p);
}
