/*
 * Draws strings with GDI in a skin section's colours, and measures and shortens them.
 * WriteSectionTextEx and WriteSkinTextOf choose the colours from the section and the state, then
 * write through WriteIn, with WriteWithContours adding one-pixel offset copies. The glow path
 * builds a coverage mask with MakeTextGlow, blurs it into a 32-bit bitmap and blends it in with
 * BlendTextGlow.
 */
#include "skin/engine/sTextPaint.h"

#include <algorithm>
#include <vector>

#include "gui/base/Handles.h"
#include "skin/engine/sBitmapEffects.h"
#include "skin/engine/sColorMix.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sSkinManager.h"

namespace {
// Sets only the text colour; the callers select the font and the hollow background beforehand.
// With dx = -1 the text lands one pixel to the left of r.
void WriteIn(HDC dc, const std::string& text, TRect r, UINT flags, TColor color, int dx = 0, int dy = 0)
{
    SetTextColor(dc, ColorToRGB(color));
    RECT rc{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    DrawTextStr(dc, text, rc, flags);
}

// The contour colours that are not -1 (left, top, right, bottom: r moved one pixel that way),
// then the text in the first colour.
void WriteWithContours(HDC dc, const std::string& text, const TRect& r, UINT flags, const TsFontColors& colors)
{
    // Row i pairs with colors[i + 2]: colors[2] is drawn at (-1, 0) and colors[5] at (0, 1). The
    // contours go down first so that the text in colors[1] ends up on top.
    const int shifts[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        if (colors[i + 2] != -1) WriteIn(dc, text, r, flags, colors[i + 2], shifts[i][0], shifts[i][1]);
    WriteIn(dc, text, r, flags, colors[1]);
}
} // namespace

int DrawTextStr(HDC dc, const std::string& text, RECT& r, UINT flags)
{
    return DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
}

int CanvasTextWidth(TCanvas& canvas, const std::string& text) { return canvas.TextWidth(text); }
SIZE CanvasTextExtent(TCanvas& canvas, const std::string& text) { return canvas.TextExtent(text); }

void CanvasTextRect(TCanvas& canvas, const TRect& r, int x, int y, const std::string& text)
{
    canvas.TextRect(RECT{r.Left, r.Top, r.Right, r.Bottom}, x, y, text);
}

SIZE GetFontTextExtent(TFont& font, const std::string& text)
{
    SIZE size{0, 0};
    // The guard is declared after the screen DC, so it is destroyed first and deselects the font
    // before the DC is released.
    TWindowDC screen(nullptr);
    if (!screen.get()) return size;
    TSelectGuard guard(screen.get(), font.Handle());
    if (!GetTextExtentPoint32A(screen.get(), text.c_str(), static_cast<int>(text.size()), &size)) size = SIZE{0, 0};
    return size;
}

std::string CutTextToWidth(TCanvas& canvas, const std::string& text, int maxWidth)
{
    if (maxWidth < 1) return "";
    if (canvas.TextWidth(text) <= maxWidth) return text;
    // Shortened until the rest with "..." fits, so that the result fits too.
    std::string result = text;
    // Takes off one character per pass and measures again. For "Abcd", if "Abc..." is too wide
    // then "Ab..." is tried next.
    while (!result.empty() && canvas.TextWidth(result + "...") > maxWidth)
        result.pop_back();
    // When no character can stay, the result is "" and not a bare "...".
    return result.empty() ? result : result + "...";
}

void WriteSectionTextEx(TCanvas& canvas, const std::string& text, bool enabled, const TsSkinManager* manager, int state,
                        int sectionIndex, UINT flags, const TRect& r)
{
    HDC dc = canvas.Handle();
    if (!dc) return;
    // Falls back to the default manager when none is given.
    const TsSkinManager* m = manager ? manager : DefaultManager();
    TSavedDC saved(dc);
    TSelectGuard font(dc, canvas.Font().Handle());
    SetBkMode(dc, TRANSPARENT);
    if (!m || !m->IsValidSkinIndex(sectionIndex)) {
        WriteIn(dc, text, r, flags, canvas.Font().Color());
        return;
    }
    const TsGeneralData& s = m->GeneralData[static_cast<size_t>(sectionIndex)];
    // State 0 picks the normal colours; any other state picks the hot ones.
    const TsFontColors& colors = state == 0 ? s.FontColor : s.HotFontColor;
    if (!enabled) {
        // A disabled text is blended toward the section's background for its state, so it fades
        // into it.
        const TColor back = state == 0 ? s.Color : static_cast<TColor>(ColorToRGB(s.HotColor));
        WriteIn(dc, text, r, flags, BlendColors(static_cast<TColor>(ColorToRGB(colors[1])), back, 0.4));
        return;
    }
    WriteWithContours(dc, text, r, flags, colors);
}

void WriteSectionText(TCanvas& canvas, const std::string& text, bool enabled, const TRect& r, UINT flags,
                      int sectionIndex, bool hot)
{
    WriteSectionTextEx(canvas, text, enabled, DefaultManager(), hot ? 1 : 0, sectionIndex, flags, r);
}

void WriteSkinTextOf(TCanvas& canvas, const std::string& text, bool enabled, const TRect& r, UINT flags,
                     const TsSkinManager* manager, int sectionIndex, int state, TBitmap* cache, bool customFont)
{
    HDC dc = canvas.Handle();
    if (!manager || !dc) return;
    const bool valid = manager->IsValidSkinIndex(sectionIndex);
    const TsGeneralData* s = valid ? &manager->GeneralData[static_cast<size_t>(sectionIndex)] : nullptr;
    // The underline is set on the canvas's font and is still there after the call returns.
    if (state != 0 && sectionIndex == manager->GetSkinIndex("WEBBUTTON") && valid)
        canvas.Font().SetStyle(canvas.Font().Style() | fsUnderline);
    // The glow needs both a valid section and a cache bitmap. It is drawn before the text so that
    // the text sits over it.
    if (s && cache) {
        const int glow = state == 0 ? s->GlowSize : s->HotGlowSize;
        if (glow != 0)
            WriteTextWithEffects(cache, text, r, canvas.Font(), state == 0 ? s->GlowColor : s->HotGlowColor, glow, 15,
                                 flags);
    }
    TSavedDC saved(dc);
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    TSelectGuard font(dc, canvas.Font().Handle());
    SetBkMode(dc, TRANSPARENT);
    if (s && !enabled) {
        const TsFontColors& colors = state == 0 ? s->FontColor : s->HotFontColor;
        WriteIn(dc, text, r, flags,
                BlendColors(static_cast<TColor>(ColorToRGB(colors[1])), manager->GetGlobalColor(), 0.4));
    } else if (customFont || !s) {
        // This branch is taken both for a custom font and for an invalid section. Only a custom
        // font adds DT_NOCLIP.
        WriteIn(dc, text, r, customFont ? flags | DT_NOCLIP : flags, canvas.Font().Color());
    } else {
        const TsFontColors& colors = state == 0 ? s->FontColor : s->HotFontColor;
        WriteWithContours(dc, text, r, flags, colors);
    }
}

void WriteTextWithEffects(TBitmap* bmp, const std::string& text, const TRect& r, TFont& font, TColor color, int size,
                          int passes, UINT flags)
{
    // A bitmap reporting zero bytes per pixel gives no usable scan lines, so nothing is drawn.
    if (ScanLinesOf(bmp).BytesPerPixel == 0) return;
    if (auto glow = MakeTextGlow(text, r.Right - r.Left, r.Bottom - r.Top, font, color, size, passes, flags))
        BlendTextGlow(bmp, TPoint{r.Left, r.Top}, glow.get());
}

void BlendTextGlow(TBitmap* bmp, TPoint at, TBitmap* glow)
{
    if (!glow || ScanLinesOf(bmp).BytesPerPixel == 0) return;
    AlphaOverBackground(ScanLinesOf(bmp), at, ScanLinesOf(glow), TRect{0, 0, glow->Width(), glow->Height()}, nullptr,
                        TPoint{}, TransparentColor);
}

std::unique_ptr<TBitmap> MakeTextGlow(const std::string& text, int w, int h, TFont& font, TColor color, int size,
                                      int passes, UINT flags)
{
    // A null result here makes WriteTextWithEffects skip the blend.
    if (w <= 0 || h <= 0 || text.empty()) return nullptr;
    auto work = CreateBmp24(w, h);
    HDC dc = work->Canvas().Handle();
    {
        TSavedDC saved(dc);
        FillDC(dc, TRect{0, 0, w, h}, clWhite);
        TSelectGuard guard(dc, font.Handle());
        SetBkMode(dc, TRANSPARENT);
        const int offsets[8][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // The number of offset copies is passes - 1, capped at 8: 15 passes draw all eight
        // directions, while 1 pass or fewer draws none.
        for (int i = 0; i < std::min(passes - 1, 8); ++i)
            WriteIn(dc, text, TRect{0, 0, w, h}, flags, clBlack, offsets[i][0], offsets[i][1]);
        WriteIn(dc, text, TRect{0, 0, w, h}, flags, clBlack);
    }
    // Flushes pending GDI drawing so the rows read below already hold the text.
    GdiFlush();
    const TvxScanLines rows = ScanLinesOf(work.get());
    std::vector<uint8_t> cover(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cover[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(255 - rows.Row(y)[3 * x + 2]);
    GaussianBlur(cover, w, h, size);
    auto glow = CreateBmp32(w, h);
    const TvxScanLines g = ScanLinesOf(glow.get());
    const TColor rgb = static_cast<TColor>(ColorToRGB(color));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Every pixel carries the same colour in blue, green, red order, and its alpha byte is
            // the blurred cover.
            uint8_t* p = g.Row(y) + 4 * x;
            p[0] = static_cast<uint8_t>(BlueOf(rgb));
            p[1] = static_cast<uint8_t>(GreenOf(rgb));
            p[2] = static_cast<uint8_t>(RedOf(rgb));
            p[3] = cover[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        }
    return glow;
}
