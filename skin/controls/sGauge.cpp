// The skinned gauge: its range rules, the classic painting, the skinned look with its bar, and
// the light that sweeps along the bar.
#include "skin/controls/sGauge.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <string>

#include "gui/Forms.h"
#include "gui/base/Exceptions.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sAlphaBitmap.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sTextPaint.h"
#include "skin/engine/vxPNG.h"
#include "skin/engine/vxResample.h"
#include "skin/engine/vxFastBitmaps.h"
#include "skin/windows/sVclUtils.h"

namespace {

// Maps the identifiers a form description stores for BorderStyle to their values; SetProperty
// reads them through IdentToInt.
const TIdentEntry kBorderStyles[] = {{"bsNone", bsNone}, {"bsSingle", bsSingle}};

// The light: 300 pixels long, a sweep every 2222 ms in steps of 22 ms.
constexpr int LightLength = 300, Cycle = 2222, Tick = 22;
// Used for both the gauge's text and the bar's text, so both sit centred on one line at the same
// place.
constexpr UINT TextFlags = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// Shared by every gauge and read by LightPicture each time a light is made; SetGaugeLightResource
// replaces it.
std::string lightResource = "VXGL";

// The bounds are long long so that MaxValue - 1 or MinValue + 1 cannot overflow int at the ends of
// its range.
[[noreturn]] void OutOfRange(long long low, long long high)
{
    throw EInvalidOperation("Wert muss zwischen " + std::to_string(low) + " und " + std::to_string(high) + " liegen");
}

void Fill(HDC dc, const RECT& r, TColor color)
{
    // ColorToRGB turns system colour values into plain RGB before the brush is made.
    TBrushHandle brush(CreateSolidBrush(ColorToRGB(color)));
    FillRect(dc, &r, brush.get());
}

// The light's PNG from the program's resources as a 32-bit picture; none when the resource is
// missing or is no PNG.
std::unique_ptr<TBitmap> LightPicture()
{
    // A null module name gives the executable itself, so the resource is looked up in the
    // program's own resources.
    const HINSTANCE module = GetModuleHandleA(nullptr);
    // Type 10 is raw data (RT_RCDATA); looking the resource up first avoids a load that would
    // fail.
    if (!FindResourceA(module, lightResource.c_str(), MAKEINTRESOURCEA(10))) return nullptr;
    auto png = std::make_unique<TPNGGraphic>();
    // A resource that is no PNG throws here; the catch turns that into no light instead of an
    // exception during painting.
    try {
        png->LoadFromResourceName(module, lightResource);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (png->Empty()) return nullptr;
    PrepareForAlpha(*png);
    return png;
}

} // namespace

// std::exchange stores the new name and returns the old one, so a test can put it back. A light
// already made stays until the bar's thickness changes.
std::string SetGaugeLightResource(const std::string& name) { return std::exchange(lightResource, name); }

TsGauge::TsGauge(TComponent* owner) : TsLinkedControl(owner), timer_(std::make_unique<TTimer>(nullptr))
{
    // A new gauge is 120 x 30 at the current position and stands at 47.
    SetBounds(Left(), Top(), 120, 30);
    SetProgress(47);
    // The cache bitmap exists only while painting: Paint makes it through PrepareCache and drops
    // it afterwards.
    SkinData().FCacheBmp.reset();
    SkinData().UpdateDefaultSection();
    // The timer stays off until Loaded or SetAnimated turns it on; each tick runs AnimationTick.
    timer_->SetEnabled(false);
    timer_->SetInterval(Tick);
    timer_->OnTimer = [this](TObject*) { AnimationTick(); };
}

// The timer goes first, so its OnTimer handler, which uses this gauge, cannot run while the light
// and bar buffers are being destroyed.
TsGauge::~TsGauge() { timer_.reset(); }

void TsGauge::SetMinValue(int v)
{
    // Only a value above MaxValue is refused; equal is allowed (0 %). While loading there is no
    // check, since properties arrive in description order. Example: MaxValue 100, v 150 gives the
    // bounds -2147483647 and 99.
    if (v > MaxValue() && !InState(csLoading)) OutOfRange(-INT_MAX, static_cast<long long>(MaxValue()) - 1);
    TGauge::SetMinValue(v);
}

void TsGauge::SetMaxValue(int v)
{
    // Setting the present MaxValue again never throws, even below MinValue. Example: MinValue 10,
    // v 5 gives the bounds 11 and 2147483647.
    if (v != MaxValue() && v < MinValue() && !InState(csLoading))
        OutOfRange(static_cast<long long>(MinValue()) + 1, INT_MAX);
    TGauge::SetMaxValue(v);
}

void TsGauge::SetSuffix(const std::string& suffix)
{
    if (suffix == suffix_) return;
    suffix_ = suffix;
    SkinData().Invalidate();
}

void TsGauge::SetCalcPercents(bool on)
{
    if (on == calcPercents_) return;
    calcPercents_ = on;
    SkinData().Invalidate();
}

void TsGauge::SetBorderStyle(TBorderStyle style)
{
    // BorderStyle is read only by the classic painting; the skinned cache ignores it.
    if (style == borderStyle_) return;
    borderStyle_ = style;
    Repaint();
}

void TsGauge::SetAnimated(bool on)
{
    if (on == animated_) return;
    animated_ = on;
    // The stored bar is dropped because a vertical gauge takes its default section and its bar
    // from the flag (PROGRESSV without animation, PROGRESSH turned with it).
    barImage_ = {};
    SetTimerOn(on);
}

void TsGauge::SetProgressSkin(const std::string& section)
{
    if (section == progressSkin_) return;
    progressSkin_ = section;
    // BGChanged makes the next cache rebuild take the new section.
    SkinData().BGChanged = true;
    Repaint();
}

void TsGauge::SetTimerOn(bool on) { timer_->SetEnabled(on); }

bool TsGauge::AnimationRunning() const { return timer_->Enabled(); }

// Example: Progress 30 on 0..60 shows "50%" with CalcPercents and "30%" without it.
std::string TsGauge::ShownText() const { return std::to_string(calcPercents_ ? PercentDone() : Progress()) + suffix_; }

// The cast truncates toward zero: 37 % of 120 is 44.4, so 44 pixels. A negative percentage gives a
// negative length, which every caller treats as no bar.
int TsGauge::BarLength(int percent, int size) { return static_cast<int>(size * (percent * 0.01)); }

void TsGauge::Loaded()
{
    TsLinkedControl::Loaded();
    // The timer starts only once loading is over, and only when Animated is set.
    if (animated_) SetTimerOn(true);
}

// ---- classic painting

void TsGauge::DrawClassicKind(HDC dc, const RECT& r, int w, int h)
{
    const int percent = PercentDone();
    const double pi = std::numbers::pi;
    TPenHandle pen(CreatePen(PS_SOLID, 1, ColorToRGB(ForeColor())));
    TBrushHandle fore(CreateSolidBrush(ColorToRGB(ForeColor())));
    TBrushHandle back(CreateSolidBrush(ColorToRGB(BackColor())));
    TSavedDC saved(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, pen.get());
    switch (Kind()) {
    case gkText:
        Fill(dc, r, BackColor());
        break;
    case gkHorizontalBar:
    case gkVerticalBar: {
        Fill(dc, r, BackColor());
        if (Kind() == gkHorizontalBar) {
            // Example: w 118 at 50 % fills 59 pixels from r.left across the full height h.
            const int length = std::min(w, BarLength(percent, w));
            const RECT done{r.left, r.top, r.left + length, r.top + h};
            if (length > 0) FillRect(dc, &done, fore.get());
        } else {
            int length = BarLength(percent, h);
            // The vertical bar grows up from h and is held at h - 1 rows. Example: h 28 at 100 %
            // fills rows 1 to 27.
            if (length >= h) length = h - 1;
            const RECT done{r.left, h - length, w, h};
            FillRect(dc, &done, fore.get());
        }
        break;
    }
    case gkPie: {
        Fill(dc, r, Color());
        SelectObject(dc, back.get());
        Ellipse(dc, r.left, r.top, r.left + w, r.top + h);
        if (percent > 0) {
            SelectObject(dc, fore.get());
            const int cx = w / 2, cy = h / 2;
            // The radial point sits at angle a: 0 % gives (cx, 0), the top centre, and 25 % gives
            // (2cx, cy), the right middle. Pie runs counterclockwise from there to the top, so the
            // wedge grows clockwise from the top.
            const double a = pi * (percent / 50.0 + 0.5);
            Pie(dc, r.left, r.top, r.left + w, r.top + h, static_cast<int>(std::lround(cx * (1 - std::cos(a)))),
                static_cast<int>(std::lround(cy * (1 - std::sin(a)))), cx, 0);
        }
        break;
    }
    case gkNeedle: {
        Fill(dc, r, Color());
        SelectObject(dc, back.get());
        const int bottom = r.bottom;
        // The bounding box is twice the height, so only the upper half of the ellipse lies inside
        // r; the arc runs counterclockwise from the bottom right to the bottom left.
        Pie(dc, r.left, r.top, r.left + w, r.top + 2 * h - 1, r.left + w, bottom - 1, r.left, bottom - 1);
        MoveToEx(dc, r.left, bottom - 1, nullptr);
        LineTo(dc, r.left + w, bottom - 1);
        if (percent > 0) {
            const int mx = Width() / 2;
            // The needle turns from the left: 0 % points to (0, bottom - 1), 50 % to (mx, 0) and
            // 100 % to (2mx, bottom - 1).
            const double a = pi * percent / 100;
            MoveToEx(dc, mx, bottom - 1, nullptr);
            LineTo(dc, static_cast<int>(std::lround(mx * (1 - std::cos(a)))),
                   static_cast<int>(std::lround((bottom - 1) * (1 - std::sin(a)))));
        }
        break;
    }
    }
    // The stock objects replace the created pen and brushes in the DC, so those are no longer
    // selected when their handles are destroyed at the end of the call.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
}

void TsGauge::PaintClassic(TCanvas& canvas)
{
    const int width = Width(), height = Height();
    const RECT all{0, 0, width, height};
    RECT r = all;
    // The one-pixel strip left around r stays black in the image and becomes the border.
    if (borderStyle_ == bsSingle) InflateRect(&r, -1, -1);
    // Lengths count the right and bottom edge in with a border.
    const int extra = borderStyle_ == bsSingle ? 1 : 0;
    // Example: width 120 with a border gives r from 1 to 119 and w = 119.
    const int w = r.right - r.left + extra, h = r.bottom - r.top + extra;
    auto image = CreateBmp24(width, height);
    HDC dc = image->Canvas().Handle();
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    {
        auto overlay = CreateBmp24(width, height);
        HDC o = overlay->Canvas().Handle();
        FillRect(o, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DrawClassicKind(o, r, w, h);
        // XOR onto the all-black image leaves the overlay unchanged, so the drawing comes out as
        // drawn.
        BitBlt(dc, 0, 0, width, height, o, 0, 0, SRCINVERT);
    }
    if (ShowText()) {
        // White text on black, inverted into the picture: it shows over bar and background.
        auto text = CreateBmp24(width, height);
        HDC t = text->Canvas().Handle();
        FillRect(t, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        const std::string s = ShownText();
        TSelectGuard font(t, Font().Handle());
        SIZE size{};
        GetTextExtentPoint32A(t, s.c_str(), static_cast<int>(s.size()), &size);
        SetBkMode(t, TRANSPARENT);
        SetTextColor(t, RGB(255, 255, 255));
        const int x = (r.right - r.left + 1 - size.cx) / 2, y = (r.bottom - r.top + 1 - size.cy) / 2;
        ExtTextOutA(t, x, y, ETO_CLIPPED, &r, s.c_str(), static_cast<UINT>(s.size()), nullptr);
        // White XORed over the picture inverts each pixel under the glyphs, so the text stays
        // readable over both ForeColor and BackColor.
        BitBlt(dc, 0, 0, width, height, t, 0, 0, SRCINVERT);
    }
    // The canvas receives the finished picture in a single copy.
    BitBlt(canvas.Handle(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
}

// ---- skinned painting

void TsGauge::Paint(TCanvas& canvas)
{
    // A gauge without area paints nothing.
    if (Width() < 1 || Height() < 1) return;
    TsCommonData& link = SkinData();
    if (!link.Skinned()) {
        PaintClassic(canvas);
        return;
    }
    // While the link is updating, only this one pixel is painted; the update's end
    // (cmdUpdateEnded) repaints in full.
    if (link.GetUpdating()) {
        canvas.SetPixel(0, 0, clFuchsia);
        return;
    }
    PrepareCache();
    FillParentCorners(link.Fields(), 0);
    BitBlt(canvas.Handle(), 0, 0, Width(), Height(), link.FCacheBmp->Canvas().Handle(), 0, 0, SRCCOPY);
    // The cache is rebuilt on every paint and dropped here.
    link.FCacheBmp.reset();
}

void TsGauge::PrepareCache()
{
    TsCommonData& link = SkinData();
    link.InitCacheBmp();
    TBitmap* cache = link.FCacheBmp.get();
    const TRect all{0, 0, Width(), Height()};
    TsCacheInfo parent;
    GetParentCacheInfo(&link, parent);
    const TsLinkFields fields = link.Fields();
    PaintItem(fields, parent, true, 0, cache, TPoint{}, all);
    // The text is written across the whole gauge before the bar; the bar later covers it with its
    // own copy in the progress section's colours.
    if (ShowText()) WriteSkinText(cache->Canvas(), ShownText(), Enabled(), all, TextFlags, fields, 0);
    switch (Kind()) {
    case gkHorizontalBar:
    case gkVerticalBar:
        PaintSkinnedBar(cache);
        break;
    case gkPie:
    case gkNeedle: {
        HDC dc = cache->Canvas().Handle();
        const RECT r{0, 0, Width(), Height()};
        // Pie and needle use the classic drawing in ForeColor and BackColor over the skinned
        // section.
        DrawClassicKind(dc, r, Width(), Height());
        break;
    }
    case gkText:
        break;
    }
    link.BGChanged = false;
    link.CacheDirty = false;
}

void TsGauge::PaintSkinnedBar(TBitmap* cache)
{
    const TsSkinManager* m = SkinData().GetSkinManager();
    const bool vertical = Kind() == gkVerticalBar;
    std::string section = UpperCase(progressSkin_);
    // Section names are upper-cased before the lookup. An empty ProgressSkin takes the default for
    // the kind and the animation.
    if (section.empty()) section = vertical && !animated_ ? "PROGRESSV" : "PROGRESSH";
    int index = m->GetSkinIndex(section);
    const int width = Width(), height = Height();
    if (vertical && !animated_) {
        if (index < 0) return;
        // Example: height 30 at 47 % gives 14 rows, drawn from row 16 to row 29.
        const int length = std::min(BarLength(PercentDone(), height), height);
        if (length <= 0) return;
        auto bar = CreateBmp24(width, length);
        PaintSection(bar.get(), TRect{0, 0, width, length}, index, m, 0, MakeCacheInfo(cache, 0, height - length));
        if (ShowText()) {
            bar->Canvas().Font() = Font();
            // Placed as the text below it: the whole height, moved up by the part not covered.
            WriteSectionTextEx(bar->Canvas(), ShownText(), Enabled(), m, 0, index, TextFlags,
                               TRect{0, length - height, width, length});
        }
        BitBlt(cache->Canvas().Handle(), 0, height - length, width, length, bar->Canvas().Handle(), 0, 0, SRCCOPY);
        return;
    }
    if (!vertical) {
        PaintHorizontalBar(cache, index);
        return;
    }
    // Animated and vertical: turned, painted as a horizontal bar from the bottom, turned back.
    if (index < 0) index = m->GetSkinIndex("PROGRESSH");
    auto turned = RotateBitmap90(cache, true);
    // If either rotation fails, the cache keeps the gauge without a bar.
    if (!turned) return;
    PaintHorizontalBar(turned.get(), index);
    auto back = RotateBitmap90(turned.get(), false);
    if (back) BitBlt(cache->Canvas().Handle(), 0, 0, width, height, back->Canvas().Handle(), 0, 0, SRCCOPY);
}

void TsGauge::PaintHorizontalBar(TBitmap* target, int section)
{
    const TsSkinManager* m = SkinData().GetSkinManager();
    const int width = target->Width(), height = target->Height();
    const int length = std::min(BarLength(PercentDone(), width), width);
    // Less than one pixel of bar, or a missing section (index -1), paints no bar.
    if (length < 1 || !m->IsValidSkinIndex(section)) return;
    auto bar = CreateBmp24(length, height);
    const TvxScanLines rows = ScanLinesOf(bar.get());
    // The section is painted only when the bar's size changes; otherwise the stored pixels are
    // copied back, so animation ticks skip the section painting. Only 3 x length bytes per row are
    // copied, which leaves any row padding alone.
    if (barImage_.Lines.Width != length || barImage_.Lines.Height != height) {
        PaintSection(bar.get(), TRect{0, 0, length, height}, section, m, 0, MakeCacheInfo(target, 0, 0));
        barImage_ = TPixels(length, height, 3);
        for (int y = 0; y < height; ++y)
            std::copy_n(rows.Row(y), 3 * length, barImage_.Lines.Row(y));
    } else {
        for (int y = 0; y < height; ++y)
            std::copy_n(barImage_.Lines.Row(y), 3 * length, rows.Row(y));
    }
    // DrawLight also returns when no column of the light lies on the bar.
    if (animated_ && lightPos_ < length + LightLength) DrawLight(bar.get(), section);
    if (ShowText()) {
        bar->Canvas().Font() = Font();
        // The text rectangle spans the target's full width, so the text lands where the gauge's
        // own text is, cut off at the end of the bar.
        WriteSectionTextEx(bar->Canvas(), ShownText(), Enabled(), m, 0, section, TextFlags, TRect{0, 0, width, height});
    }
    BitBlt(target->Canvas().Handle(), 0, 0, length, height, bar->Canvas().Handle(), 0, 0, SRCCOPY);
}

// ---- the light

const TvxScanLines* TsGauge::Light(int thickness)
{
    // lightThickness_ is set before the attempt, so a failed light is not looked for again on
    // every tick; only a new thickness tries again.
    if (thickness != lightThickness_) {
        lightThickness_ = thickness;
        light_ = MakeLight(thickness);
    }
    return light_.Lines.Width > 0 ? &light_.Lines : nullptr;
}

int TsGauge::LightRowsSkipped(int pictureHeight, int height, int thickness)
{
    // Example from the rule: picture 20, gauge 16 x 16, thickness 16 gives (20 - 16) / 2 + 1 = 3,
    // and 16 >= 6, so 3 rows. A thickness of 4 gives 9, and 4 < 18, so 0.
    if (pictureHeight <= height) return 0;
    // A bar thicker than the picture (a vertical gauge wider than it) skips none.
    const int skip = std::max(0, (pictureHeight - thickness) / 2 + 1);
    return thickness < 2 * skip ? 0 : skip;
}

TsGauge::TPixels TsGauge::MakeLight(int thickness) const
{
    std::unique_ptr<TBitmap> png = thickness > 0 ? LightPicture() : nullptr;
    if (!png) return {};
    const int skip = LightRowsSkipped(png->Height(), Height(), thickness);
    TvxScanLines source = ScanLinesOf(png.get());
    // Only a 32-bit picture with at least one row left after skipping is used.
    if (source.BytesPerPixel != 4 || source.Height - skip < 1 || source.Width < 1) return {};
    source.Scan0 = source.Row(skip);
    source.Height -= skip;
    TPixels work(LightLength, source.Height, 4), light(LightLength, thickness, 4);
    // The picture is stretched to 300 columns first, then to the bar's thickness in rows.
    ResampleHorizontal(source, work.Lines, 1);
    ResampleVertical(work.Lines, light.Lines, 1);
    return light;
}

void TsGauge::DrawLight(TBitmap* bar, int section)
{
    const TvxScanLines* light = Light(bar->Height());
    if (!light) return;
    const int length = bar->Width(), height = bar->Height();
    // Example: lightPos_ -100 on a bar 150 long covers bar columns 0 to 150 with light columns 100
    // to 250.
    const int from = std::max(0, lightPos_), to = std::min(length, lightPos_ + LightLength);
    if (from >= to) return;
    const TvxScanLines rows = ScanLinesOf(bar);
    const TsSkinManager* m = SkinData().GetSkinManager();
    const std::string name = m->GeneralData[static_cast<size_t>(section)].Name;
    const int region = m->GetMaskIndex(section, name, "LRGN");
    if (!m->IsValidImgIndex(region)) {
        DrawAlphaBitmap(rows, TRect{from, 0, to, height}, *light, TRect{from - lightPos_, 0, to - lightPos_, height}, 0,
                        false, clNone, false);
        return;
    }
    // Inside the region the section's LRGN image gives (its white pixels keep the bar).
    auto mask = CreateBmp24(length, height);
    const RECT all{0, 0, length, height};
    // The mask starts white, so without the region's image the whole bar takes the light.
    FillRect(mask->Canvas().Handle(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawBorderMask(mask.get(), TRect{0, 0, length, height}, 0, m, region, true);
    TPixels layer(length, height, 4);
    for (int y = 0; y < height; ++y)
        std::copy_n(light->Row(y) + 4 * (from - lightPos_), 4 * (to - from), layer.Lines.Row(y) + 4 * from);
    BlendAlpha32Onto24(rows, layer.Lines, ScanLinesOf(mask.get()), TRect{from, 0, to, height});
}

void TsGauge::AnimationTick()
{
    if (!SkinData().Skinned()) {
        // An unskinned gauge stops its own timer; cmdRefresh starts it again while Animated is
        // set.
        SetTimerOn(false);
        return;
    }
    // clock_ starts at 2223, so the first tick begins a sweep with the light wholly left of the
    // bar at -300.
    if (clock_ > Cycle) {
        clock_ = 0;
        lightPos_ = -LightLength;
    }
    clock_ += Tick;
    const int full = Kind() == gkVerticalBar ? Height() : Width();
    // Once the light has passed the end, ticks only advance the clock until the next cycle.
    if (lightPos_ >= full) return;
    // With Progress below 1 nothing is repainted, but the light still moves on.
    if (Visible() && Progress() >= 1) Repaint();
    // The step is the length divided by about 50.5, at least 15 pixels. Example: 1200 gives 24;
    // 120 gives 15, so the sweep from -300 to 120 takes 28 ticks.
    lightPos_ += std::max(15, static_cast<int>(std::lround(full / (Cycle / 44.0))));
}

// ---- messages and properties

void TsGauge::WndProc(TMessage& m)
{
    TsCommonData& link = SkinData();
    if (m.Msg == SM_VELOCONCMD) {
        // For these messages the command number is the high word of WParam.
        switch (HIWORD(m.WParam)) {
        case cmdIsSkinned:
            m.Result = 1;
            return;
        case 60:
            m.Result = reinterpret_cast<LRESULT>(Application);
            return;
        case cmdUpdateEnded:
            if (link.Updating) {
                link.Updating = false;
                Repaint();
            }
            return;
        case cmdSkinChanged:
            // A command from another manager skips this handling and goes on to the common
            // handling.
            if (!FromOwnManager(link, m.LParam)) break;
            HandleSkinCommand(m, link);
            return;
        case cmdRemoveSkin:
            if (!FromOwnManager(link, m.LParam)) break;
            if (animated_) SetTimerOn(false);
            // The stored bar is dropped, so the next paint draws it again in the new look.
            barImage_ = {};
            HandleSkinCommand(m, link);
            Repaint();
            return;
        case cmdRefresh:
            if (!FromOwnManager(link, m.LParam)) break;
            barImage_ = {};
            HandleSkinCommand(m, link);
            Repaint();
            // Refresh restarts the light that the skin's removal or an unskinned tick stopped.
            if (animated_) SetTimerOn(true);
            return;
        default:
            break;
        }
    }
    switch (m.Msg) {
    case WM_PAINT:
        // Without a DC in WParam nothing is painted; either way the message stops here.
        if (m.WParam) PaintGraphicControlOn(*this, reinterpret_cast<HDC>(m.WParam));
        return;
    case CM_TEXTCHANGED: // the whole percentage changed
        // The cache is marked dirty, and the message still goes on to the handlers below.
        if (!SkinUpdating) link.CacheDirty = true;
        break;
    default:
        break;
    }
    // A skinned, ready gauge gives the message to the common skin handling first; the base gauge
    // gets it only when that handling does not take it.
    if (ControlIsReady(this) && link.Skinned() && HandleControlMessage(m, link)) return;
    TGauge::WndProc(m);
}

void TsGauge::SetProperty(const std::string& name, const TPropValue& v)
{
    // Names are matched without regard to case; any name not listed here goes to the linked
    // control's base handling.
    if (SameText(name, "Suffix")) SetSuffix(v.AsString());
    else if (SameText(name, "CalcPercents")) SetCalcPercents(v.AsBool());
    else if (SameText(name, "BorderStyle"))
        SetBorderStyle(static_cast<TBorderStyle>(IdentToInt(v, kBorderStyles, name)));
    else if (SameText(name, "Animated")) SetAnimated(v.AsBool());
    else if (SameText(name, "ProgressSkin")) SetProgressSkin(v.AsString());
    else TsLinkedControl::SetProperty(name, v);
}
