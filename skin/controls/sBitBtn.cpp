#include "skin/controls/sBitBtn.h"

#include <commctrl.h>

#include <algorithm>

#include "gui/ActnList.h"
#include "gui/base/Handles.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sMessages.h"
#include "skin/engine/sAlphaBitmap.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sGlyphLayout.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sTextPaint.h"
#include "skin/engine/vxFastBitmaps.h"
#include "skin/windows/sFade.h"
#include "skin/windows/sVclUtils.h"

void StubProc() {}

bool StubFalse() { return false; }

TsBitBtn::TsBitBtn(TComponent* owner) : TsButtonControl(owner)
{
    controlStyle_ |= 0x80u; // takes double clicks; only the opaque flag is cleared
}

void TsBitBtn::DownChanged()
{
    SkinData().BGChanged = true;
    Repaint();
}

void TsBitBtn::UnmatchedRelease(TMessage& m)
{
    StopFade(Fade());
    TsLinkedControl::WndProc(m);
}

void TsBitBtn::ActionChange(TObject* sender, bool checkDefaults)
{
    TsButtonControl::ActionChange(sender, checkDefaults);
    const auto* a = dynamic_cast<const TCustomAction*>(sender);
    if (!a) return;
    if (a->ActionList()) SetImages(a->ActionList()->Images());
    SetImageIndex(a->ImageIndex());
    Changed();
}

void TsBitBtn::Changed(bool repaint)
{
    if (repaint && !InState(csLoading) && !InState(csDestroying)) SkinData().Invalidate();
}

void TsBitBtn::SetBlend(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == blend_) return;
    blend_ = percent;
    Changed();
}

void TsBitBtn::SetGrayed(bool on)
{
    if (StoreIfChanged(grayed_, on)) Changed();
}

void TsBitBtn::SetShowCaption(bool on)
{
    if (StoreIfChanged(showCaption_, on)) Changed();
}

void TsBitBtn::SetDrawOverBorder(bool on)
{
    if (StoreIfChanged(drawOverBorder_, on)) Changed();
}

void TsBitBtn::SetAlignment(TAlignment a)
{
    if (StoreIfChanged(alignment_, a)) Changed();
}

void TsBitBtn::SetTextAlignment(TAlignment a)
{
    if (StoreIfChanged(textAlignment_, a)) Changed();
}

void TsBitBtn::SetImages(TCustomImageList* images)
{
    if (!StoreIfChanged(images_, images)) return;
    Changed();
}

void TsBitBtn::SetImageIndex(int index)
{
    if (!StoreIfChanged(imageIndex_, index)) return;
    Changed();
}

void TsBitBtn::SetTextOffset(int offset)
{
    if (StoreIfChanged(textOffset_, offset)) Changed();
}

void TsBitBtn::Notification(TComponent* component)
{
    TsButtonControl::Notification(component);
    if (component == images_) {
        images_ = nullptr;
        Changed();
    }
}

void TsBitBtn::Invalidate()
{
    SkinData().CacheDirty = true;
    TsButtonControl::Invalidate();
}

void TsBitBtn::Loaded()
{
    TsButtonControl::Loaded();
    if (ImageListUsable()) SetGlyph(nullptr);
}

void TsBitBtn::SetProperty(const std::string& name, const TPropValue& v)
{
    static const TIdentEntry alignments[] = {
        {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
    if (SameText(name, "Blend")) SetBlend(v.AsInt());
    else if (SameText(name, "Grayed")) SetGrayed(v.AsBool());
    else if (SameText(name, "ShowCaption")) SetShowCaption(v.AsBool());
    else if (SameText(name, "DrawOverBorder")) SetDrawOverBorder(v.AsBool());
    else if (SameText(name, "ImageIndex")) SetImageIndex(v.AsInt());
    else if (SameText(name, "TextOffset")) SetTextOffset(v.AsInt());
    else if (SameText(name, "Alignment")) SetAlignment(static_cast<TAlignment>(IdentToInt(v, alignments, name)));
    else if (SameText(name, "TextAlignment"))
        SetTextAlignment(static_cast<TAlignment>(IdentToInt(v, alignments, name)));
    else TsButtonControl::SetProperty(name, v);
}

bool TsBitBtn::ImageListUsable() const
{
    return images_ && images_->Count() >= 1 && imageIndex_ >= 0 && imageIndex_ < images_->Count();
}

SIZE TsBitBtn::GlyphSize() const
{
    if (ImageListUsable()) return SIZE{images_->Width() / NumGlyphs(), images_->Height()};
    if (!Glyph().Empty()) return SIZE{Glyph().Width() / NumGlyphs(), Glyph().Height()};
    return SIZE{0, 0};
}

SIZE TsBitBtn::TextSize()
{
    const std::string text = Caption();
    if (!showCaption_ || text.empty()) return SIZE{0, 0};
    const SIZE g = GlyphSize();
    int w = width_ - 2 * Margin();
    if ((Layout() == blGlyphLeft || Layout() == blGlyphRight) && g.cx > 0) w -= g.cx + Spacing();
    TCanvas& c = SkinData().FCacheBmp->Canvas();
    c.Font() = Font();
    RECT r{0, 0, std::max(w, 0), 0};
    DrawTextStr(c.Handle(), text, r,
                TextAlignFlags(this, textAlignment_) | DT_CALCRECT | (WordWrap ? DT_WORDBREAK : 0u));
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void TsBitBtn::PlaceGlyphAndCaption(int state, TRect& glyph, TRect& caption)
{
    const SIZE g = GlyphSize(), t = TextSize();
    // The glyph's margin: 3 more than Margin, 0 for a negative one.
    const int margin = Margin() >= 0 ? Margin() + 3 : 0;
    TPoint at;
    CalcGlyphLayout(TRect{0, 0, width_, height_}, state == 2 ? TPoint{1, 1} : TPoint{}, TPoint{g.cx, g.cy},
                    TPoint{t.cx, t.cy}, Layout(), margin, Spacing(), at, caption,
                    UseRightToLeftAlignment() ? glRightToLeft : 0u, static_cast<TGlyphAlignment>(alignment_));
    glyph = TRect{at.X, at.Y, at.X + g.cx, at.Y + g.cy};
    if (Reflected) {
        glyph.Top -= g.cx / 6;
        glyph.Bottom -= g.cx / 6;
    }
}

TRect TsBitBtn::GlyphRect(int state)
{
    TRect glyph, caption;
    PlaceGlyphAndCaption(state, glyph, caption);
    return glyph;
}

TRect TsBitBtn::CaptionRect(int state)
{
    TRect glyph, caption;
    PlaceGlyphAndCaption(state, glyph, caption);
    return caption;
}

void TsBitBtn::DrawGlyph(TBitmap& target, int state, bool skinned)
{
    const TRect r = GlyphRect(state);
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    if (ImageListUsable()) DrawListGlyph(target, r, state, skinned);
    else if (!Glyph().Empty()) DrawBitmapGlyph(target, r, state);
}

namespace {
bool HasOpaquePixel(TBitmap& bmp)
{
    const TvxScanLines s = ScanLinesOf(&bmp);
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x)
            if (s.Row(y)[x * 4 + 3] == 255) return true;
    return false;
}
} // namespace

void TsBitBtn::DrawBitmapGlyph(TBitmap& target, const TRect& r, int state)
{
    TBitmap& g = Glyph();
    // A 32-bit picture without a single opaque pixel carries no real alpha channel.
    if (g.PixelFormat() == pf32bit && !HasOpaquePixel(g)) g.SetPixelFormat(pf24bit);
    const bool grayedOff = !Enabled() && (DisabledGlyphKind & (1u << dgGrayed));
    const int blend = state != 0 ? 0 : grayedOff ? std::max(50, blend_) : blend_;
    const bool grey = grayedOff || (state == 0 && grayed_);
    if (g.PixelFormat() != pf32bit) {
        DrawGlyphBitmap(&g, &target, r, state, NumGlyphs(), blend, grey);
        return;
    }
    // The state's frame with its alpha; Blend takes that share of each pixel's opacity.
    const int fw = r.Right - r.Left, fh = r.Bottom - r.Top;
    auto work = CreateBmp32(fw, fh);
    const TvxScanLines src = ScanLinesOf(&g), dst = ScanLinesOf(work.get());
    const int left = std::min(state, NumGlyphs() - 1) * fw;
    for (int y = 0; y < fh && y < src.Height; ++y)
        std::copy_n(src.Row(y) + left * 4, std::min(fw, src.Width - left) * 4, dst.Row(y));
    if (blend > 0)
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) {
                uint8_t& a = dst.Row(y)[x * 4 + 3];
                a = static_cast<uint8_t>(a * (100 - blend) / 100);
            }
    if (grey) GrayBitmap(work.get());
    // A reflection takes half the glyph's height below it.
    const TRect dest{r.Left, r.Top, r.Right, r.Bottom + (Reflected ? fh / 2 : 0)};
    DrawAlphaBitmap(&target, dest, work.get(), TRect{0, 0, fw, fh}, 0, false, 0x1FFFFFFF, Reflected);
}

namespace {
// The colour a list's glyphs are drawn over and then left out: the list's background colour,
// 0xFF00FF when it has none.
TColor KeyColorOf(const TCustomImageList& list)
{
    return list.BkColor() == clNone || list.BkColor() == clDefault ? clFuchsia
                                                                   : static_cast<TColor>(ColorToRGB(list.BkColor()));
}

// The list's item on a bitmap of the given size filled with the key colour first.
std::unique_ptr<TBitmap> ItemOverKey(const TCustomImageList& list, int index, int width, int height)
{
    auto work = CreateBmp24(width, height);
    work->Canvas().Brush().SetColor(KeyColorOf(list));
    work->Canvas().FillRect(RECT{0, 0, width, height});
    list.Draw(work->Canvas(), 0, 0, index, true);
    return work;
}
} // namespace

void TsBitBtn::DrawListGlyph(TBitmap& target, const TRect& r, int state, bool skinned)
{
    const bool enabled = Enabled();
    const bool grey = enabled ? skinned && state == 0 && grayed_ : (DisabledGlyphKind & (1u << dgGrayed)) != 0;
    if (!skinned && !grey) {
        // Without a skin the list draws its item as it does anywhere.
        const TSavedDC saved(target.Canvas().Handle());
        IntersectClipRect(target.Canvas().Handle(), r.Left, r.Top, r.Right, r.Bottom);
        images_->Draw(target.Canvas(), r.Left, r.Top, imageIndex_, true);
        return;
    }
    // The item over the key colour, then copied without it: greyed, or (skinned) blended with
    // what lies below by the disabled half or by Blend in the normal state.
    const TColor key = KeyColorOf(*images_);
    const auto item = ItemOverKey(*images_, imageIndex_, r.Right - r.Left, r.Bottom - r.Top);
    TBitmap& work = *item;
    if (grey) GrayBitmapExceptColor(&work, key);
    const double factor = !skinned                   ? 0.0
                          : !enabled                 ? ((DisabledGlyphKind & (1u << dgBlended)) ? 0.5 : 0.0)
                          : state == 0 && blend_ > 0 ? blend_ / 100.0
                                                     : 0.0;
    if (factor > 0)
        BlendBitmapRect(&target, r.Left, r.Top, key, factor, TRect{0, 0, work.Width() - 1, work.Height() - 1}, &work);
    else CopyBitmapExceptColor(&target, &work, r.Left, key, r.Top);
}

void TsBitBtn::StopOwnFade() { Perform(SM_VELOCONCMD, MAKEWPARAM(0, cmdSkinChangeDone), 0); }

void TsBitBtn::WndProc(TMessage& m)
{
    TsCommonData& sd = SkinData();
    if (!(sd.Skinned(true) && ControlIsReady(this))) {
        // The mouse-above flag follows the pointer also without a skin.
        if (m.Msg == CM_MOUSEENTER) sd.MouseAbove = true;
        else if (m.Msg == CM_MOUSELEAVE) sd.MouseAbove = false;
        // An image-list or 32-bit glyph is drawn here; any other the class library's bitmap
        // button draws.
        if (m.Msg == CN_DRAWITEM && DrawsItselfPlain()) {
            DrawPlain(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam));
            m.Result = 1;
            return;
        }
        TsButtonControl::WndProc(m);
        return;
    }
    switch (m.Msg) {
    case WM_PRINT: // the updating state stays as it is
        stateChanged_ = true;
        PaintButton(reinterpret_cast<HDC>(m.WParam));
        return;
    case WM_SIZE: // the glows stay
        stateChanged_ = true;
        TsLinkedControl::WndProc(m);
        return;
    case WM_SETTEXT:
        // A hidden button keeps its text too; a shown one takes it without flicker and then
        // shows it (the invalidation during the quiet window is lost).
        if (Showing()) {
            StopOwnFade();
            SendMessageA(handle_, WM_SETREDRAW, FALSE, 0);
            TsButtonControl::WndProc(m);
            SendMessageA(handle_, WM_SETREDRAW, TRUE, 0);
            sd.Invalidate();
            return;
        }
        break;
    default:
        break;
    }
    TsButtonControl::WndProc(m);
}

void TsBitBtn::CachePainted()
{
    if (OnPaint) OnPaint(this, SkinData().FCacheBmp.get());
}

UINT TsBitBtn::CaptionFlags() const
{
    return TextAlignFlags(this, textAlignment_) | DT_EXPANDTABS | (WordWrap ? DT_WORDBREAK : 0u);
}

void TsBitBtn::DrawContent()
{
    const int state = CurrentState();
    if (showCaption_) WriteCaption(CaptionRect(state), CaptionFlags());
    DrawGlyph(*SkinData().FCacheBmp, state, true);
}

bool TsBitBtn::DrawsItselfPlain() const
{
    return ImageListUsable() || (!Glyph().Empty() && Glyph().PixelFormat() == pf32bit);
}

void TsBitBtn::HotChanged()
{
    if (!SkinData().Skinned(true)) TsButtonControl::HotChanged();
}

void TsBitBtn::DrawPlain(const DRAWITEMSTRUCT& item)
{
    if (width_ <= 0 || height_ <= 0) return;
    // Drawn into a bitmap of the button's size first, so that the glyph routines find pixels.
    auto buf = CreateBmp24(width_, height_);
    TCanvas& c = buf->Canvas();
    HDC dc = c.Handle();
    const bool pressed = item.itemState & ODS_SELECTED, disabled = item.itemState & ODS_DISABLED;
    const bool focused = item.itemState & ODS_FOCUS;
    DrawFace(handle_, dc, RECT{0, 0, width_, height_}, item.itemState, SkinData().MouseAbove, DefaultActive(),
             ThemesEnabled());
    const int state = pressed ? 2 : SkinData().MouseAbove || focused ? 1 : 0;
    if (showCaption_ && !Caption().empty()) {
        c.Font() = Font();
        SetBkMode(dc, TRANSPARENT);
        const UINT flags = CaptionFlags() | DrawTextBiDiModeFlagsReadingOnly();
        const TRect t = CaptionRect(state);
        RECT tr{t.Left, t.Top, t.Right, t.Bottom};
        if (disabled) {
            RECT shifted{tr.left + 1, tr.top + 1, tr.right + 1, tr.bottom + 1};
            SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
            DrawTextStr(dc, Caption(), shifted, flags);
            SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        } else {
            SetTextColor(dc, ColorToRGB(Font().Color()));
        }
        DrawTextStr(dc, Caption(), tr, flags);
    }
    DrawGlyph(*buf, state, false);
    BitBlt(item.hDC, 0, 0, width_, height_, dc, 0, 0, SRCCOPY);
}

void DrawBtnGlyph(TBitmap* bmp, const TsToolButtonGlyph& button, UINT itemState)
{
    const int state = (itemState & ~CDIS_DISABLED) == 0 ? 0 : (itemState & (CDIS_SELECTED | CDIS_CHECKED)) ? 2 : 1;
    const TCustomImageList* list = state != 0 && button.HotImages && button.HotImages->Count() > button.ImageIndex
                                       ? button.HotImages
                                       : button.Images;
    if (!bmp || !list || list->Width() <= 0 || list->Height() <= 0) return;
    const int lw = list->Width(), lh = list->Height();
    TPoint at;
    if (button.ListStyle) {
        at = TPoint{5, (button.Height - lh) / 2};
    } else {
        const int text = button.ShowCaptions ? bmp->Canvas().TextHeight("A") + 3 : 0;
        at = TPoint{(button.Width - lw) / 2 + 1 - (button.DropDown ? 8 : 0), (button.Height - lh - text) / 2};
    }
    if (state == 2) at = TPoint{at.X + 1, at.Y + 1};
    const auto item = ItemOverKey(*list, button.ImageIndex, lw, lh);
    CopyBitmapExceptColor(bmp, item.get(), at.X, KeyColorOf(*list), at.Y);
}
