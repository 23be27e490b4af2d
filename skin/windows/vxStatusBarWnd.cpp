/*
 * Skins a status bar by rebuilding its look in the link's cache and copying it out. PaintTo reads
 * the window geometry and calls PrepareCache. PrepareCache paints the section over the parent's
 * background, then DrawPanels walks the parts through DrawPanel, which lays each panel's
 * background and, with a linked status bar, its cut and aligned text. WndProc answers WM_PAINT by
 * invalidating and letting the erase paint, and sends WM_ERASEBKGND and WM_PRINT to PaintTo. On
 * WM_NCPAINT it paints only the linked bar's frame, and after WM_SIZE it invalidates the window
 * with erase.
 */
#include "skin/windows/vxStatusBarWnd.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/base/Handles.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sTextPaint.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxContainerUtils.h"

TvxStatusBarWnd::~TvxStatusBarWnd() { Shutdown(); }

void TvxStatusBarWnd::Start(const std::string& section, bool repaint)
{
    // StatusBar is set before the base Start runs, so it is in place for any painting the start
    // causes. It stays null when the owner control is not a TStatusBar.
    StatusBar = dynamic_cast<TStatusBar*>(OwnerControl());
    TvxMainWnd::Start(section.empty() ? "STATUSBAR" : section, repaint);
}

std::string TvxStatusBarWnd::PanelText(int index) const
{
    if (Parts() == 0) return {};
    if (Simple()) {
        // In simple mode the window text is read into a buffer one longer than its length, to hold
        // the terminator, and then cut at the first zero. A negative length counts as 0.
        const auto length = static_cast<int>(SendMessageA(CtrlHandle, WM_GETTEXTLENGTH, 0, 0));
        std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
        SendMessageA(CtrlHandle, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    if (!StatusBar) return {};
    const auto& panels = StatusBar->Panels();
    if (panels.empty()) return StatusBar->SimpleText();
    // An index outside the linked bar's panels gives no text.
    return index >= 0 && index < static_cast<int>(panels.size()) ? panels[static_cast<size_t>(index)].Text
                                                                 : std::string{};
}

bool TvxStatusBarWnd::Simple() const { return SendMessageA(CtrlHandle, SB_ISSIMPLE, 0, 0) == 1; }
int TvxStatusBarWnd::Parts() const { return static_cast<int>(SendMessageA(CtrlHandle, SB_GETPARTS, 0, 0)); }

void TvxStatusBarWnd::PrepareCache()
{
    // WndSize comes from the last ReadWindowGeometry, and the cache is sized to it.
    const int w = WndSize.cx, h = WndSize.cy;
    TBitmap* cache = SizedCache(SkinData, w, h);
    TsCacheInfo parent;
    // The parent background comes from the owner control's cache info when there is an owner
    // control, otherwise from the cache found at the window.
    if (OwnerControl()) GetParentCacheInfo(SkinData, parent);
    else parent = ParentCacheInfoAt(CtrlHandle);
    // The section is painted in state 0 over the whole bar before the panels are drawn on top.
    PaintItem(SkinData->Fields(), parent, true, 0, cache, TPoint{}, TRect{0, 0, w, h});
    DrawPanels();
    SkinData->BGChanged = false;
}

void TvxStatusBarWnd::DrawPanels()
{
    if (Simple()) {
        // Simple mode draws one panel over the whole bar, less a pixel at the top, right and
        // bottom.
        DrawPanel(-1, RECT{0, 1, WndSize.cx - 1, WndSize.cy - 1});
        return;
    }
    const int parts = Parts();
    for (int i = 0; i < parts; ++i) {
        RECT r{};
        SendMessageA(CtrlHandle, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        // SB_GETRECT gives the part in client coordinates, shrunk here by a pixel on every side.
        // Example: a part from x 0 to 100 becomes 1 to 99.
        InflateRect(&r, -1, -1);
        DrawPanel(i, r);
    }
}

void TvxStatusBarWnd::DrawPanel(int index, const RECT& r)
{
    const TsSkinManager* m = Manager();
    TBitmap* cache = SkinData->FCacheBmp.get();
    // Nothing is drawn without a manager, a valid skin index or a cache.
    if (!m || !m->IsValidSkinIndex(SkinData->SkinIndex) || !cache) return;
    const bool simple = index < 0;
    DrawPanelBackground(index, r);
    // Without a linked status bar the background is drawn but no text.
    if (!StatusBar) return;
    // The text: R less a pixel all round, one more at the bottom, 2 on the left and 4 on the right.
    RECT t = r;
    // Example: an r of 1,1,99,21 gives a text box t of 4,2,94,19.
    InflateRect(&t, -1, -1);
    t.bottom -= 1;
    t.left += 2;
    t.right -= 4;
    TCanvas& canvas = cache->Canvas();
    canvas.Font() = StatusBar->Font();
    canvas.Brush().SetStyle(bsClear);
    // The text is cut with "..." to the text box's width.
    const std::string text = CutTextToWidth(canvas, PanelText(index), t.right - t.left);
    const auto& panels = StatusBar->Panels();
    // The text is left justified in simple mode, while the linked bar shows its simple panel, or
    // for a part beyond its panels; otherwise it takes the panel's own alignment.
    const TAlignment alignment = simple || StatusBar->SimplePanel() || index >= static_cast<int>(panels.size())
                                     ? taLeftJustify
                                     : panels[static_cast<size_t>(index)].Alignment;
    WriteControlText(canvas, text, true, 0, SkinData->Fields(),
                     DT_SINGLELINE | DT_VCENTER | TextAlignFlags(StatusBar, alignment),
                     TRect{t.left, t.top, t.right, t.bottom});
}

void TvxStatusBarWnd::DrawPanelBackground(int index, const RECT& r)
{
    const TsSkinManager* m = Manager();
    TBitmap* cache = SkinData->FCacheBmp.get();
    const bool simple = index < 0;
    const int panel = m->GetMaskIndex(SkinData->SkinIndex, SkinData->SkinSection(), "STATUSPANELMASK");
    if (m->IsValidImgIndex(panel)) {
        // In simple mode the panel image covers the whole window rather than r.
        const TRect where = simple ? TRect{0, 0, WndSize.cx, WndSize.cy} : TRect{r.left, r.top, r.right, r.bottom};
        DrawBorderMask(cache, where, 0, m, panel);
        return;
    }
    // Without a panel image, no divider is drawn in simple mode or after the last part.
    if (simple || index == Parts() - 1) return;
    const int divider = m->GetSkinIndex("DIVIDER");
    const int image = m->GetMaskIndex(divider, "DIVIDER", "BORDERSMASK");
    if (!m->IsValidSkinIndex(divider) || !m->IsValidImgIndex(image)) return;
    int fw = 0, fh = 0;
    m->GetMaskSize(image, fw, fh);
    // The divider is one pixel narrower than its mask frame and as tall as the bar less 2, and
    // sits at the part's right edge. Example: a mask 4 wide on a 22-pixel bar gives a 3×20 divider
    // at r.right - 3.
    const int dw = fw - 1, dh = WndSize.cy - 2;
    if (dw <= 0 || dh <= 0) return;
    const int x = r.right - dw;
    auto d = CreateBmp24(dw, dh);
    // The cache under the divider is copied out first, so the section paints over the real
    // background, and the result is copied back at y 1.
    BitBlt(d->Canvas().Handle(), 0, 0, dw, dh, cache->Canvas().Handle(), x, r.top, SRCCOPY);
    PaintSection(d.get(), TRect{0, 0, dw, dh}, divider, m, 0, MakeCacheInfo(cache, x, 1));
    BitBlt(cache->Canvas().Handle(), x, 1, dw, dh, d->Canvas().Handle(), 0, 0, SRCCOPY);
}

void TvxStatusBarWnd::PaintFrame()
{
    const int width = StatusBar ? StatusBar->BorderWidth() : 0;
    // Only a linked bar with a positive BorderWidth has a frame to paint.
    if (width <= 0) return;
    TBitmap* cache = SkinData->FCacheBmp.get();
    // The cache is rebuilt when it is stale or its size no longer matches the window.
    if (SkinData->BGChanged || !cache || cache->Width() != WndSize.cx || cache->Height() != WndSize.cy) {
        PrepareCache();
        cache = SkinData->FCacheBmp.get();
    }
    const TWindowDC dc(CtrlHandle, true);
    CopyFrameFromDC(dc.get(), 0, 0, width, 0, 0, cache->Canvas().Handle(), WndSize.cy, WndSize.cx);
}

void TvxStatusBarWnd::PaintTo(HDC given)
{
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    // Without a given DC, the window DC is taken here and released after the copy.
    const HDC dc = given ? given : GetWindowDC(CtrlHandle);
    PrepareCache();
    BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->FCacheBmp->Canvas().Handle(), 0, 0, SRCCOPY);
    if (!given) ReleaseDC(CtrlHandle, dc);
}

void TvxStatusBarWnd::WndProc(TMessage& m)
{
    // skinned is read before the base handler runs, and it decides the after-handling of WM_SIZE
    // too.
    const bool skinned = !Destroyed && SkinData->Skinned();
    if (skinned) {
        switch (m.Msg) {
        case WM_PAINT: {
            // The whole window is invalidated with erase, so the BeginPaint of the paint DC sends
            // WM_ERASEBKGND, which paints through PaintTo.
            InvalidateRect(CtrlHandle, nullptr, TRUE);
            const TPaintDC paint(CtrlHandle); // the erase paints
            return;
        }
        case WM_ERASEBKGND:
        case WM_PRINT:
            PaintTo(reinterpret_cast<HDC>(m.WParam));
            // Answering 1 tells the system that the background is erased.
            m.Result = 1;
            return;
        case WM_NCPAINT:
            // Only a linked class-library status bar has a frame of its own to paint.
            if (!RepaintLocked) {
                ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
                PaintFrame();
            }
            return;
        default:
            break;
        }
    }
    TvxMainWnd::WndProc(m);
    // After a resize the whole bar is invalidated with erase, so the parts are painted again at
    // their new places.
    if (skinned && !Destroyed && m.Msg == WM_SIZE)
        RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}
