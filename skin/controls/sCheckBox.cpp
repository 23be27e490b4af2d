/*
 * Holds the check state in grayed_ and checked_ and shows it either through the plain check box
 * or, while skinned, as one cache bitmap copied to the window. SetState is the single path for
 * state changes: outside loading it raises Changed, Click and Repaint, and only mirrors the state
 * into the window while unskinned. PrepareCache builds the look in a fixed order: the parent's
 * background, the section for the state, the caption, the glyph, and last the disabled look.
 * WndProc first handles skin commands, then the skinned mouse, key and focus messages, so that a
 * press sets pressed_ and the matching release calls Toggle; everything else goes to TCheckBox.
 */
#include "skin/controls/sCheckBox.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>

#include "gui/Forms.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sTextPaint.h"
#include "skin/engine/vxAlphaImageList.h"
#include "skin/windows/sFade.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxMainWnd.h"

namespace {
// Adds the MK_ button flags of a mouse message's wParam to the keyboard's shift state, as
// OnMouseDown and OnMouseUp expect.
TShiftState MouseShift(WPARAM w)
{
    TShiftState s = KeyboardShiftState();
    if (w & MK_LBUTTON) s |= ssLeft;
    if (w & MK_RBUTTON) s |= ssRight;
    if (w & MK_MBUTTON) s |= ssMiddle;
    return s;
}

// A square frame of a strip: width div (width div height) when the width is a multiple of the
// height.
SIZE FrameOf(int w, int h)
{
    // A 48 x 16 strip gives 48 / 3 = 16, so 16 x 16; a 40 x 16 strip, a square image or a zero
    // height stays as it is.
    if (h > 0 && w > h && w % h == 0) w /= w / h;
    return SIZE{w, h};
}

// Frame `frame` (limited to the last one) of a strip of frames of size s into the cache at
// (x, y): a 32-bit strip with its alpha over what the cache holds, any other one opaque.
void DrawStripFrame(TBitmap& cache, int x, int y, TBitmap& strip, SIZE s, int frame)
{
    // A 32-pixel strip with 16-pixel frames has 2 frames, so a requested frame 2 (pressed) is
    // clamped to 1; a frame wider than the strip still counts as one frame.
    const int frames = std::max<int>(strip.Width() / std::max<int>(s.cx, 1), 1);
    frame = std::clamp(frame, 0, frames - 1);
    if (strip.PixelFormat() == pf32bit)
        CopyAlphaOverCache(&cache, TRect{x, y, x + s.cx, y + s.cy}, &strip, TsCacheInfo{}, TPoint{frame * s.cx, 0});
    else BitBlt(cache.Canvas().Handle(), x, y, s.cx, s.cy, strip.Canvas().Handle(), frame * s.cx, 0, SRCCOPY);
}
} // namespace

// Both glyph bitmaps exist from the start and stay empty until assigned, so GlyphChecked,
// GlyphUnChecked and the size checks can always dereference them.
TsCheckBox::TsCheckBox(TComponent* owner)
    : TsLinkedControl(owner), glyphChecked_(std::make_unique<TBitmap>()), glyphUnChecked_(std::make_unique<TBitmap>())
{
    // The link has no cache bitmap until the box first paints.
    SkinData().FCacheBmp.reset();
    SkinData().UpdateControlColors();
}

// BGChanged forces the next paint to rebuild the cache with the action's state.
void TsCheckBox::ActionChange(TObject* sender, bool checkDefaults)
{
    SkinData().BGChanged = true;
    TsLinkedControl::ActionChange(sender, checkDefaults);
    // State reads grayed_ first, so if the action checked the box a leftover grayed_ would still
    // read cbGrayed; clearing it makes State cbChecked.
    if (checked_) grayed_ = false;
    Repaint();
}

// Ends this box's fade before the box goes, so the fade does not paint it afterwards.
TsCheckBox::~TsCheckBox() { StopFade(fade_); }

// AdjustSize is skipped while csLoading is set, so the size follows the loaded caption, glyphs and
// margins only here.
void TsCheckBox::Loaded()
{
    TsLinkedControl::Loaded();
    SkinData().UpdateControlColors();
    AdjustSize();
}

// Setting the state the box already has returns at once, so OnClick never runs for it; while
// loading only the two flags are stored.
void TsCheckBox::SetState(TCheckBoxState state)
{
    if (state == State()) return;
    const bool loading = InState(csLoading);
    if (!loading) SkinData().BGChanged = true;
    // After these two lines at most one flag is set, matching the order in which State reads them.
    grayed_ = state == cbGrayed;
    checked_ = state == cbChecked;
    // While skinned the window's own check is left as it is, because BM_GETCHECK and BM_GETSTATE
    // are answered from State.
    if (handle_ && !SkinnedNow())
        SendMessageA(handle_, BM_SETCHECK, grayed_ ? BST_INDETERMINATE : checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!loading) {
        // Changed leads to CM_CHANGED in WndProc, which repaints with the mouse-up fade; Click
        // runs OnClick.
        Changed();
        Click();
        Repaint();
    }
}

void TsCheckBox::SetChecked(bool v)
{
    // The box's look must follow a change made outside loading.
    SetState(v ? cbChecked : cbUnchecked);
}

void TsCheckBox::Toggle()
{
    switch (State()) {
    case cbUnchecked:
        SetState(cbChecked);
        break;
    case cbChecked:
        // Without AllowGrayed a checked box goes back to unchecked, so the cycle has two states.
        SetState(AllowGrayed ? cbGrayed : cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbUnchecked);
        break;
    }
}

void TsCheckBox::SetAlignment(TAlignment a)
{
    if (!StoreIfChanged(alignment_, a)) return;
    // The skinned box reads the alignment when it paints; the plain box only takes it when its
    // window is recreated.
    if (SkinnedNow()) SkinData().Invalidate();
    else if (HandleAllocated()) RecreateWnd(); // the plain box takes it from its window style
}

void TsCheckBox::SetAutoSize(bool on)
{
    if (StoreIfChanged(autoSize_, on)) {
        AdjustSize();
    }
}

void TsCheckBox::SetWordWrap(bool on)
{
    if (StoreIfChanged(wordWrap_, on)) {
        AdjustSize();
        Invalidate();
    }
}

void TsCheckBox::SetMargin(int margin)
{
    if (StoreIfChanged(margin_, margin)) {
        AdjustSize();
        Invalidate();
    }
}

void TsCheckBox::SetTextIndent(int indent)
{
    if (StoreIfChanged(textIndent_, indent)) {
        AdjustSize();
        Invalidate();
    }
}

void TsCheckBox::SetShowFocus(bool on)
{
    if (StoreIfChanged(showFocus_, on)) {
        Invalidate();
    }
}

void TsCheckBox::SetDisabledKind(unsigned kinds)
{
    if (StoreIfChanged(disabledKind_, kinds)) {
        SkinData().Invalidate();
    }
}

void TsCheckBox::SetGlyphChecked(const TBitmap& bmp)
{
    glyphChecked_->Assign(bmp);
    AdjustSize();
    SkinData().Invalidate();
}

void TsCheckBox::SetGlyphUnChecked(const TBitmap& bmp)
{
    glyphUnChecked_->Assign(bmp);
    AdjustSize();
    Invalidate();
}

void TsCheckBox::SetImages(TCustomImageList* images)
{
    if (images_ == images) return;
    images_ = images;
    AdjustSize();
    SkinData().Invalidate();
}

// The box is repainted only when the changed index is the image currently shown.
void TsCheckBox::SetImgChecked(int index)
{
    if (StoreIfChanged(imgChecked_, index)) {
        AdjustSize();
        if (Checked()) SkinData().Invalidate();
    }
}

void TsCheckBox::SetImgUnchecked(int index)
{
    if (StoreIfChanged(imgUnchecked_, index)) {
        AdjustSize();
        if (!Checked()) SkinData().Invalidate();
    }
}

// When the notified component is the image list, the pointer is dropped and the glyph falls back
// to the bitmaps or the skin.
void TsCheckBox::Notification(TComponent* component)
{
    TsLinkedControl::Notification(component);
    if (component == images_) images_ = nullptr;
}

void TsCheckBox::SetProperty(const std::string& name, const TPropValue& v)
{
    // Identifiers are compared case-insensitively, and any other identifier gives cbUnchecked.
    // AllowGrayed and ReadOnly are stored directly without a repaint.
    if (SameText(name, "State")) {
        const std::string s = v.AsIdent();
        SetState(SameText(s, "cbChecked") ? cbChecked : SameText(s, "cbGrayed") ? cbGrayed : cbUnchecked);
    } else if (SameText(name, "AllowGrayed")) AllowGrayed = v.AsBool();
    else if (SameText(name, "ReadOnly")) ReadOnly = v.AsBool();
    else if (SameText(name, "AutoSize")) SetAutoSize(v.AsBool());
    else if (SameText(name, "WordWrap")) SetWordWrap(v.AsBool());
    else if (SameText(name, "Margin")) SetMargin(v.AsInt());
    else if (SameText(name, "TextIndent")) SetTextIndent(v.AsInt());
    else if (SameText(name, "ShowFocus")) SetShowFocus(v.AsBool());
    else if (SameText(name, "ImgChecked")) SetImgChecked(v.AsInt());
    else if (SameText(name, "ImgUnchecked")) SetImgUnchecked(v.AsInt());
    else TsLinkedControl::SetProperty(name, v);
}

bool TsCheckBox::SkinnedNow() const { return SkinData().Skinned(true); }

// Both indices must be non-negative; they start at 0, so an assigned list is usable at once.
bool TsCheckBox::ImageListUsable() const { return images_ && imgChecked_ >= 0 && imgUnchecked_ >= 0; }

// Returns -1 without a manager, and IsValidImgIndex rejects that value.
int TsCheckBox::SkinGlyphIndex() const
{
    const TsSkinManager* m = SkinData().GetSkinManager();
    if (!m) return -1;
    const TsCommonIndexes& ci = m->CommonIndexes;
    return State() == cbChecked ? ci.BoxChecked : State() == cbGrayed ? ci.BoxGrayed : ci.BoxUnchecked;
}

bool TsCheckBox::SkinGlyphSize(SIZE& size) const
{
    const TsSkinManager* m = SkinData().GetSkinManager();
    const int box = m ? m->CommonIndexes.BoxChecked : -1;
    // Without a skin, or with a skin lacking BOXCHECKED, size is left untouched, so the caller's
    // default stays.
    if (!SkinnedNow() || !m->IsValidImgIndex(box)) return false;
    const TsMaskData& d = m->MaskData[static_cast<size_t>(box)];
    const int w = d.R.Right - d.R.Left, h = d.R.Bottom - d.R.Top;
    // An image with a bitmap of its own holds three states over two bands.
    if (d.Bmp) size = SIZE{w / 3, h / 2};
    else size = SIZE{w / std::max<int>(d.ImageCount, 1), h / (d.MaskType + 1)};
    return true;
}

// The sources are tried in order: the image list, then the bitmap for the current check state,
// then the skin; 16 x 16 is used when none gives a size.
SIZE TsCheckBox::GlyphSize() const
{
    if (ImageListUsable()) return FrameOf(images_->Width(), images_->Height());
    const TBitmap& g = Checked() ? *glyphChecked_ : *glyphUnChecked_;
    if (g.Width() > 0 && g.Height() > 0) return FrameOf(g.Width(), g.Height());
    SIZE skin{16, 16};
    SkinGlyphSize(skin);
    return skin;
}

TAlignment TsCheckBox::EffectiveAlignment() const
{
    if (!UseRightToLeftAlignment()) return alignment_;
    return alignment_ == taLeftJustify ? taRightJustify : alignment_ == taRightJustify ? taLeftJustify : alignment_;
}

TRect TsCheckBox::GlyphRect() const
{
    // The image list's or the custom glyphs' geometry, else the skin's BOXCHECKED; without
    // that image 16 x 16 in the corner.
    SIZE g{16, 16};
    // Only glyphChecked_ decides whether the custom glyphs set the geometry.
    if (ImageListUsable() || (glyphChecked_->Width() > 0 && glyphChecked_->Height() > 0)) g = GlyphSize();
    else if (!SkinGlyphSize(g)) return TRect{0, 0, 16, 16};
    const int top = (height_ - g.cy) / 2;
    // With width 100, margin 2 and a 16-pixel glyph, taRightJustify puts the glyph at left 2
    // (caption to its right), and any other alignment at 100 - 2 - 16 = 82; at height 20 the top
    // is (20 - 16) / 2 = 2.
    const int left = EffectiveAlignment() == taRightJustify ? margin_ : width_ - margin_ - g.cx;
    return TRect{left, top, left + g.cx, top + g.cy};
}

int TsCheckBox::GlyphFrame() const
{
    // Frame 2 is shown while pressed, frame 1 while the link reports active (unless ReadOnly),
    // else frame 0.
    if (pressed_) return 2;
    return SkinData().ControlIsActive() && !ReadOnly ? 1 : 0;
}

SIZE TsCheckBox::AutoSizeExtent()
{
    const std::string text = Caption();
    const SIZE t = text.empty() ? SIZE{0, 0} : GetFontTextExtent(Font(), text);
    // Caption 40 x 13 gives 60 x max(17, 20) = 20 without a skin. Skinned with a 16 x 16 glyph,
    // margin 2 and indent 0, it gives 16 + 4 + 40 + 8 = 68 by max(16, 17) + 2 = 19.
    if (!SkinnedNow()) return SIZE{t.cx + 20, std::max<LONG>(t.cy + 4, 20)};
    const SIZE g = GlyphSize();
    const int w = g.cx + 2 * margin_ + (text.empty() ? 0 : t.cx + textIndent_ + 8);
    const int h = std::max<int>(g.cy, (text.empty() ? 0 : t.cy) + 2 * margin_) + 2;
    return SIZE{w, h};
}

void TsCheckBox::AdjustSize()
{
    // Returns without resizing when AutoSize is off or while loading; SetBounds is only called
    // when the size differs.
    if (!autoSize_ || InState(csLoading)) return;
    const SIZE s = AutoSizeExtent();
    if (s.cx != width_ || s.cy != height_) SetBounds(left_, top_, s.cx, s.cy);
}

void TsCheckBox::DrawCaption(TBitmap& cache)
{
    const std::string text = Caption();
    if (text.empty()) return;
    TCanvas& c = cache.Canvas();
    const TRect g = GlyphRect();
    // The caption width is what the glyph, indent, both margins and 2 pixels leave: 100 - (16 + 0
    // + 4 + 2) = 78 for the box above.
    const int w = width_ - (g.Right - g.Left + textIndent_ + 2 * margin_ + 2);
    RECT m{0, 0, w, 0};
    // Only measures the text at that width; wrapping gives several lines and so a greater height.
    DrawTextStr(c.Handle(), text, m, DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE));
    const int tw = m.right - m.left, th = m.bottom - m.top;
    TRect r;
    // Centred vertically, but never above the margin when the text is taller than the box.
    r.Top = std::max((height_ - th) / 2, margin_);
    r.Bottom = r.Top + th;
    if (EffectiveAlignment() == taRightJustify) {
        // With the numbers above the caption starts at 100 - 78 - 2 + 2 = 22, just right of the
        // glyph, which ends at 18.
        r.Left = width_ - w - margin_ + 2;
        r.Right = r.Left + tw;
    } else {
        r.Left = margin_;
        r.Right = margin_ + w;
    }
    // The text sits one pixel higher; wrapped text also sits one pixel further left.
    r.Top -= 1;
    r.Bottom -= 1;
    if (wordWrap_) {
        r.Left -= 1;
        r.Right -= 1;
    }
    TsLinkFields f = SkinData().Fields();
    // The caption uses the same active state as the glyph, so a ReadOnly box never shows active
    // text.
    const int state = SkinData().ControlIsActive() && !ReadOnly ? 1 : 0;
    WriteControlText(c, text, true, state, f, wordWrap_ ? 0x11u : 0x20u, r);
    c.Pen().SetStyle(psClear);
    c.Brush().SetStyle(bsSolid);
    if (Focused() && showFocus_) {
        // The dots frame the caption as drawn, taking back the upward shift; a single line is also
        // one pixel shorter at the bottom.
        r.Top += 1;
        if (!wordWrap_) r.Bottom -= 1;
        // Grown by 1 on every side; dots beyond the cache's edge are left out.
        DrawFocusDots(c, TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
    }
}

void TsCheckBox::DrawGlyph(TBitmap& cache)
{
    const TRect g = GlyphRect();
    if (ImageListUsable()) {
        const int index = Checked() ? imgChecked_ : imgUnchecked_;
        // An index beyond the list's count draws no glyph at all.
        if (index >= images_->Count()) return;
        const SIZE s = GlyphSize();
        // A list whose images are not strips of frames draws the whole item in one call.
        if (s.cx >= images_->Width()) {
            images_->Draw(cache.Canvas(), g.Left, g.Top, index, true);
            return;
        }
        // A strip of square frames: the state's frame of the item.
        auto item = CreateBmp32(images_->Width(), images_->Height());
        // The item is copied into a 32-bit bitmap so the state's frame can be cut out with its
        // alpha.
        bool fetched = false;
        try {
            fetched = GetImageListItem32(images_, index, item.get());
        } catch (const std::exception&) {
            // An item whose picture cannot be read draws nothing.
        }
        if (fetched) DrawStripFrame(cache, g.Left, g.Top, *item, s, GlyphFrame());
        return;
    }
    TBitmap& own = Checked() ? *glyphChecked_ : *glyphUnChecked_;
    if (own.Width() > 0 && own.Height() > 0) {
        DrawStripFrame(cache, g.Left, g.Top, own, GlyphSize(), GlyphFrame());
        return;
    }
    const TsSkinManager* m = SkinData().GetSkinManager();
    const int index = SkinGlyphIndex();
    if (m && m->IsValidImgIndex(index)) {
        // The skin image's frame is limited to its ImageCount, so a skin with one frame always
        // shows frame 0.
        const int frames = std::max<int>(m->MaskData[static_cast<size_t>(index)].ImageCount, 1);
        DrawMaskGlyph(&cache, TPoint{g.Left, g.Top}, std::min(GlyphFrame(), frames - 1), m, index);
    }
}

void TsCheckBox::PrepareCache()
{
    TsCommonData& sd = SkinData();
    sd.InitCacheBmp();
    TBitmap* cache = sd.FCacheBmp.get();
    // The cache's font must be set before DrawCaption measures the text.
    cache->Canvas().Font() = Font();
    TsLinkFields f = sd.Fields();
    f.State = sd.ControlIsActive() && !ReadOnly ? 1 : 0;
    // The parent's background goes in first, then the section for the active state over it.
    PaintItem(f, ParentPaintedInto(*cache), true, f.State, cache, TPoint{}, TRect{0, 0, width_, height_});
    DrawCaption(*cache);
    DrawGlyph(*cache);
    // Applied last so the disabled look covers the background, caption and glyph alike.
    if (!Enabled()) {
        TsCacheInfo pc;
        GetParentCacheInfo(&sd, pc);
        ApplyDisabledKind(cache, disabledKind_, TPoint{}, pc, f.ParentColor); // pc lies at the box already
    }
    // Clearing BGChanged records that the cache now matches the box.
    sd.BGChanged = false;
}

TsCacheInfo TsCheckBox::ParentPaintedInto(TBitmap& cache)
{
    TControl* parent = Parent();
    if (!parent) return TsCacheInfo{};
    TsBackgroundInfo info;
    // The parent paints the area of its client space where the box lies (Offset) into the cache at
    // 0, 0.
    info.PleaseDraw = 1;
    info.DrawDC = cache.Canvas().Handle();
    info.R = TRect{0, 0, width_, height_};
    info.Offset = TPoint{left_, top_};
    const bool answered = GetParentBackground(parent, info, true);
    // GdiFlush makes sure the parent's painting is in the cache before the section is painted over
    // it.
    GdiFlush();
    // A parent that answers with its colour gave the colour; otherwise what it painted into
    // the cache (its cache, or its own painting when it did not answer) is the background.
    // (A cache answer that names a bitmap instead of painting gives the bitmap and the place of
    // the box in it.)
    if (answered && (info.BgType == btFill || info.Bmp)) return BackgroundToCacheInfo(info);
    return MakeCacheInfo(&cache, 0, 0);
}

void TsCheckBox::PaintHandler(HDC given)
{
    TsCommonData& sd = SkinData();
    PAINTSTRUCT ps{};
    // WM_PAINT and WM_PRINT may pass a DC in wParam; without one the window's own paint cycle is
    // used.
    HDC dc = given ? given : BeginPaint(handle_, &ps);
    const int saved = SaveDC(dc);
    // While the link is updating, nothing is painted and Updating is set; cmdUpdateEnded repaints
    // later.
    if (sd.GetUpdating()) {
        sd.Updating = true;
    } else if (!(fade_ && fade_->Direction())) {
        PrepareCache();
        FillParentCorners(sd.Fields(), sd.ControlIsActive() ? 1 : 0);
        BitBlt(dc, 0, 0, width_, height_, sd.FCacheBmp->Canvas().Handle(), 0, 0, SRCCOPY);
    }
    RestoreDC(dc, saved);
    if (!given) EndPaint(handle_, &ps);
}

void TsCheckBox::TakeFocus()
{
    // A focused box or a box without a window is left as it is.
    if (Focused() || !handle_) return;
    // The window's own click on focusing must not toggle the box: the release does.
    SetClicksDisabled(true);
    SetFocus();
    SetClicksDisabled(false);
}

void TsCheckBox::WndProc(TMessage& m)
{
    TsCommonData& sd = SkinData();
    if (m.Msg == SM_VELOCONCMD) {
        // Commands the box does not accept are answered with 0 and go no further.
        if (!AcceptSkinCommand(m)) {
            m.Result = 0;
            return;
        }
        const WORD cmd = HIWORD(m.WParam);
        // Commands from another manager fall through with break to the generic handling below,
        // instead of returning here.
        const bool own = FromOwnManager(sd, m.LParam);
        switch (cmd) {
        case cmdIsSkinned:
            m.Result = 1;
            return;
        case cmdGetApplication: // also before the box is ready
            m.Result = reinterpret_cast<LRESULT>(Application);
            return;
        case cmdSkinChangeDone:
            StopFade(fade_);
            return;
        case cmdSkinChanged:
            if (!own) break;
            StopFade(fade_);
            HandleControlMessage(m, sd);
            return;
        case cmdRemoveSkin:
            if (!own) break;
            StopFade(fade_);
            HandleControlMessage(m, sd);
            if (handle_) {
                // The window gets the box's state back, and the platform's theme returns, for
                // drawing without a skin.
                SendMessageA(handle_, BM_SETCHECK,
                             State() == cbGrayed    ? BST_INDETERMINATE
                             : State() == cbChecked ? BST_CHECKED
                                                    : BST_UNCHECKED,
                             0);
                CallSetWindowTheme(handle_, nullptr, nullptr);
            }
            AdjustSize();
            Repaint();
            return;
        case cmdRefresh:
            if (!own) break;
            StopFade(fade_);
            HandleControlMessage(m, sd);
            AdjustSize();
            // A box that does not show now (its form frozen for the change, or hidden) is
            // painted when it shows.
            if (handle_ && IsWindowVisible(handle_)) Repaint();
            return;
        case cmdRefreshCache:
            // Rebuilds the cache and then lets the command run through the rest of WndProc.
            PrepareCache();
            break;
        default:
            break;
        }
    }
    const bool skinned = SkinnedNow();
    if (skinned) {
        switch (m.Msg) {
        case CM_MOUSEENTER:
            // Entering is handled once until a leave clears MouseAbove; a disabled box ignores
            // both.
            if (Enabled() && !sd.MouseAbove) {
                sd.MouseAbove = true;
                RepaintWithFade(fade_, &sd, false, AnimEventEnabled(aeMouseEnter, AnimatEvents, nullptr), 1);
            }
            break;
        case CM_MOUSELEAVE:
            if (Enabled()) {
                sd.MouseAbove = false;
                // Leaving drops the pressed frame, so the repaint shows frame 0 or 1.
                pressed_ = false;
                RepaintWithFade(fade_, &sd, false, AnimEventEnabled(aeMouseLeave, AnimatEvents, nullptr), 1);
            }
            break;
        case WM_SETFOCUS:
        case CM_ENTER:
            // A disabled skinned box swallows focus entry entirely.
            if (!Enabled()) return;
            TsLinkedControl::WndProc(m);
            sd.BGChanged = true;
            if (fade_) fade_->PaintStep();
            else Repaint();
            return;
        case WM_KILLFOCUS:
        case CM_EXIT:
            if (Enabled()) {
                StopFade(fade_);
                // The base focus handling runs with redraw stopped; the look is then rebuilt by
                // the invalidation below with all three flags reset.
                SendMessageA(handle_, WM_SETREDRAW, FALSE, 0);
                TsLinkedControl::WndProc(m);
                SendMessageA(handle_, WM_SETREDRAW, TRUE, 0);
                // The link's own focus handling saw the window hidden by the redraw stop and
                // left its focus flag as it was.
                sd.Focused = false;
                sd.FActive = false;
                sd.MouseAbove = false;
                sd.Invalidate();
                return;
            }
            break;
        default:
            break;
        }
    }
    // Until the control is ready every message goes to the plain check box.
    if (!ControlIsReady(this)) {
        TCheckBox::WndProc(m);
        return;
    }
    if (m.Msg == WM_UPDATEUISTATE && sd.Skinned(false)) {
        // The platform's theme would draw the box's focus cues over the skin. Before the link's
        // own handling, which takes the message from any skinned control.
        if (ThemesEnabled()) CallSetWindowTheme(handle_, L" ", L" ");
        return;
    }
    // Messages the link takes itself end here, skinned or not.
    if (HandleControlMessage(m, sd)) return;
    if (!skinned) {
        // Without a skin pressed_ only marks a press in progress, so that ReadOnly can refuse the
        // check changes and double clicks of the system button.
        switch (m.Msg) {
        case WM_LBUTTONDOWN:
        case WM_KEYDOWN:
            pressed_ = true;
            break;
        case WM_LBUTTONUP:
        case WM_KEYUP:
            pressed_ = false;
            break;
        case BM_SETCHECK:
        case BM_SETSTATE:
            if (pressed_ && ReadOnly) return;
            break;
        case WM_LBUTTONDBLCLK:
            if (ReadOnly) return;
            break;
        default:
            break;
        }
        TCheckBox::WndProc(m);
        return;
    }
    // After an update ends, a box that skipped painting or shows only partly is repainted once.
    if (m.Msg == SM_VELOCONCMD && HIWORD(m.WParam) == cmdUpdateEnded && (sd.Updating || sd.PartlyVisible())) {
        sd.Updating = false;
        Repaint();
    }
    switch (m.Msg) {
    case WM_NCPAINT:
    case WM_ENABLE:
        return;
    case WM_PAINT:
        PaintHandler(reinterpret_cast<HDC>(m.WParam));
        return;
    case WM_ERASEBKGND:
        m.Result = 1;
        return;
    case WM_PRINT:
        // The skinned box alone: the system button's own printing would draw the plain box over
        // it (and, into a clipped DC, Wine's buttons leave a region behind on each print).
        sd.Updating = false;
        PaintHandler(reinterpret_cast<HDC>(m.WParam));
        m.Result = 0;
        return;
    case BM_SETCHECK:
        // The window's check is never changed while skinned; a fade still running is stopped.
        if (fade_ && fade_->Step < fade_->Iterations) StopFade(fade_);
        return;
    case BM_GETCHECK:
        // The window's own state stays as the skin found it: State is the truth.
        m.Result = State() == cbGrayed ? BST_INDETERMINATE : State() == cbChecked ? BST_CHECKED : BST_UNCHECKED;
        return;
    case BM_GETSTATE:
        TCheckBox::WndProc(m);
        // The low two bits carry the check state and come from State; the other state bits come
        // from the window.
        m.Result = (m.Result & ~3) | (State() == cbGrayed    ? BST_INDETERMINATE
                                      : State() == cbChecked ? BST_CHECKED
                                                             : BST_UNCHECKED);
        return;
    case CM_ENABLEDCHANGED:
        TCheckBox::WndProc(m);
        Repaint();
        return;
    case CM_TEXTCHANGED:
        AdjustSize();
        Repaint();
        return;
    case CM_CHANGED:
        // CM_CHANGED comes from SetState via Changed; after the fade it also reaches TCheckBox.
        RepaintWithFade(fade_, &sd, true, AnimEventEnabled(aeMouseUp, AnimatEvents, nullptr), 1);
        break;
    case WM_KEYDOWN:
        // Only the space key of an enabled box is taken here; other keys reach TCheckBox.
        if (!Enabled() || m.WParam != VK_SPACE) break;
        if (ReadOnly) return;
        pressed_ = true;
        TakeFocus();
        Repaint();
        if (OnKeyDown) {
            WORD key = static_cast<WORD>(m.WParam);
            OnKeyDown(this, key, KeyboardShiftState());
        }
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // An automatic drag starts from the class library's press handling.
        if (!Enabled() || DragMode() != dmManual) break;
        if (ReadOnly) return;
        pressed_ = true;
        RepaintWithFade(fade_, &sd, true, AnimEventEnabled(aeMouseDown, AnimatEvents, nullptr), 1);
        TakeFocus();
        if (m.Msg == WM_LBUTTONDBLCLK) {
            if (OnDblClick) OnDblClick(this);
        } else if (OnMouseDown) {
            OnMouseDown(this, mbLeft, MouseShift(m.WParam), GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
        }
        return;
    case WM_KEYUP:
        if (!Enabled()) break;
        if (ReadOnly) return;
        // The first key release after a space press toggles the box; a release without that press
        // only reaches OnKeyUp.
        if (pressed_) {
            pressed_ = false;
            Toggle();
        }
        if (OnKeyUp) {
            WORD key = static_cast<WORD>(m.WParam);
            OnKeyUp(this, key, KeyboardShiftState());
        }
        return;
    case WM_LBUTTONUP:
        if (!Enabled()) break;
        if (ReadOnly) return;
        // OnMouseUp runs on every release of an enabled box that is not ReadOnly, but only a
        // release after a press toggles it.
        if (pressed_) {
            pressed_ = false;
            Toggle();
        }
        if (OnMouseUp) OnMouseUp(this, mbLeft, MouseShift(m.WParam), GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
        return;
    default:
        break;
    }
    TCheckBox::WndProc(m);
}
