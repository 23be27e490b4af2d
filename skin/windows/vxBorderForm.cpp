#include "skin/windows/vxBorderForm.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "gui/base/Handles.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMaskData.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSysUtils.h"
#include "skin/engine/vxFastBitmaps.h"
#include "skin/windows/sAnimations.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sTitleButtons.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxDialogWnd.h"

namespace {

int borderForms = 0;

bool InsideRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The sizing code of a point on the band of width (l, t, r, b) inside a w x h rectangle; 0 off it.
int SizingCode(POINT p, int w, int h, int l, int t, int r, int b)
{
    const bool left = p.x < l, right = p.x >= w - r, top = p.y < t, bottom = p.y >= h - b;
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    return 0;
}

// A part of a 32-bit image held aside and given clear (colour and alpha 0) while the holder
// lives, then put back.
class THeldPart {
public:
    THeldPart(TBitmap* image, const RECT& part)
        : image_(image), part_{std::max<int>(part.left, 0), std::max<int>(part.top, 0), part.right, part.bottom}
    {
        if (!image_ || part_.Right <= part_.Left || part_.Bottom <= part_.Top) {
            image_ = nullptr;
            return;
        }
        GdiFlush();
        const TvxScanLines lines = ScanLinesOf(image_);
        part_.Right = std::min<int>(part_.Right, lines.Width), part_.Bottom = std::min<int>(part_.Bottom, lines.Height);
        if (lines.BytesPerPixel != 4 || part_.Right <= part_.Left || part_.Bottom <= part_.Top) {
            image_ = nullptr;
            return;
        }
        held_ = CreateBmp32(part_.Right - part_.Left, part_.Bottom - part_.Top);
        const TvxScanLines kept = ScanLinesOf(held_.get());
        const size_t row = static_cast<size_t>(part_.Right - part_.Left) * 4;
        for (int y = part_.Top; y < part_.Bottom; ++y) {
            std::memcpy(kept.Row(y - part_.Top), lines.Row(y) + 4 * part_.Left, row);
            std::memset(lines.Row(y) + 4 * part_.Left, 0, row);
        }
    }
    ~THeldPart()
    {
        if (!image_) return;
        const TvxScanLines lines = ScanLinesOf(image_), kept = ScanLinesOf(held_.get());
        const size_t row = static_cast<size_t>(part_.Right - part_.Left) * 4;
        for (int y = part_.Top; y < part_.Bottom; ++y)
            std::memcpy(lines.Row(y) + 4 * part_.Left, kept.Row(y - part_.Top), row);
    }
    THeldPart(const THeldPart&) = delete;
    THeldPart& operator=(const THeldPart&) = delete;

private:
    TBitmap* image_;
    TRect part_;
    std::unique_ptr<TBitmap> held_;
};

// Under Wine the X server's order of the windows follows the system's only upwards: a new
// window's X window lies above all others, hidden or not, and a window that comes to the top
// is raised there, but nothing is ever lowered. A border window that is shown may so lie above
// windows in front of its form. It is raised, then its form and every shown window in front of
// the form, from the bottom up, so that from the border up the X order is the system's again
// with the border right behind its form; the system's order is left as it was. Windows of other
// programs in front of the form are not this program's to raise: then nothing is done.
void FollowFormInXOrder(HWND border, HWND form)
{
    if (!RunsUnderWine()) return;
    std::vector<HWND> front; // nearest to the form first
    for (HWND w = GetWindow(form, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        if (w == border || !IsWindowVisible(w)) continue;
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process != GetCurrentProcessId()) return;
        front.push_back(w);
    }
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SetWindowPos(border, HWND_TOP, 0, 0, 0, 0, flags);
    SetWindowPos(form, HWND_TOP, 0, 0, 0, 0, flags);
    for (HWND w : front)
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, flags);
    SetWindowPos(border, form, 0, 0, 0, 0, flags);
}

// The pixels of part of one 32-bit image into the same place of another, alpha and all (both
// of one size).
void CopyPart32(const TvxScanLines& to, const TvxScanLines& from, TRect part)
{
    part.Left = std::max<int>(part.Left, 0), part.Top = std::max<int>(part.Top, 0);
    part.Right = std::min<int>({part.Right, to.Width, from.Width});
    part.Bottom = std::min<int>({part.Bottom, to.Height, from.Height});
    if (part.Right <= part.Left || to.BytesPerPixel != 4 || from.BytesPerPixel != 4) return;
    for (int y = part.Top; y < part.Bottom; ++y)
        std::memcpy(to.Row(y) + 4 * part.Left, from.Row(y) + 4 * part.Left,
                    static_cast<size_t>(part.Right - part.Left) * 4);
}

} // namespace

int BorderFormCount() { return borderForms; }

POINT OwnerImageOrigin(HWND wnd, POINT offset)
{
    RECT r{};
    GetWindowRect(wnd, &r);
    return POINT{r.left - offset.x, r.top - offset.y};
}

HRGN ShownPartRegion(const TRect& shown, POINT offset)
{
    return CreateRectRgn(shown.Left - offset.x, shown.Top - offset.y, shown.Right - offset.x, shown.Bottom - offset.y);
}

TvxBorderForm::TvxBorderForm(TsSkinProvider& owner) : provider_(&owner)
{
    form_ = NewHelperForm(
        WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_LAYERED,
        [this](TMessage& m, const TWndMethod& inherited) { WindowProc(m, inherited); }, &hookId_);
    ++borderForms;
}

TvxBorderForm::TvxBorderForm(TvxDialogWnd& owner) : dialog_(&owner)
{
    form_ = NewHelperForm(
        WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_LAYERED,
        [this](TMessage& m, const TWndMethod& inherited) { WindowProc(m, inherited); }, &hookId_);
    ++borderForms;
}

TvxBorderForm::~TvxBorderForm()
{
    --borderForms;
    TForm* form = std::exchange(form_, nullptr);
    form->UnhookWindowProc(hookId_);
    form->Free();
}

HWND TvxBorderForm::Handle() const { return form_ ? form_->Handle() : nullptr; }

HWND TvxBorderForm::ParentHandle() const
{
    if (dialog_) return dialog_->Destroyed ? nullptr : dialog_->CtrlHandle;
    return provider_->Form()->HandleAllocated() ? provider_->Form()->Handle() : nullptr;
}

// ---- the owner switches

TsSkinManager* TvxBorderForm::Manager() const { return dialog_ ? dialog_->Manager() : provider_->SkinManager(); }

TBitmap* TvxBorderForm::Image() const
{
    TBitmap* image = dialog_ ? dialog_->SkinData->FCacheBmp.get() : provider_->FormImage();
    return image && image->Width() > 0 && image->PixelFormat() == pf32bit ? image : nullptr;
}

POINT TvxBorderForm::OwnerImageOffset() const { return dialog_ ? dialog_->ImageOffset() : provider_->ImageOffset(); }

TRect TvxBorderForm::OwnerShownPart() const { return dialog_ ? dialog_->ShownPart() : provider_->ShownPart(); }

POINT TvxBorderForm::OwnerOrigin() const { return OwnerImageOffset(); }

int TvxBorderForm::OwnerHitTest(POINT screen)
{
    if (!dialog_) return provider_->HitTest(screen);
    return dialog_->CaptionHit(dialog_->ScreenToImage(screen));
}

void TvxBorderForm::SetOwnerHotButton(int code)
{
    if (dialog_) dialog_->SetHotButton(code, true);
    else provider_->SetHotButton(code, true);
}

bool TvxBorderForm::OwnerMayUpdate() const
{
    if (dialog_) return !dialog_->Destroyed && dialog_->CtrlHandle && IsWindow(dialog_->CtrlHandle);
    TForm* form = provider_->Form();
    if (!form->HandleAllocated() || provider_->InAnimation()) return false;
    if ((provider_->SkinData().CtrlFlags & cfInUpdate) || provider_->SkinData().Updating ||
        !provider_->DrawNonClientArea() || provider_->Locked())
        return false;
    return !form->InState(csDestroying) && !provider_->InState(csDestroying);
}

int TvxBorderForm::LeftMargin() const { return Manager() ? Manager()->ShadowMargins()[0] : 0; }
int TvxBorderForm::TopMargin() const { return Manager() ? Manager()->ShadowMargins()[1] : 0; }
int TvxBorderForm::RightMargin() const { return Manager() ? Manager()->ShadowMargins()[2] : 0; }
int TvxBorderForm::BottomMargin() const { return Manager() ? Manager()->ShadowMargins()[3] : 0; }

// ---- the image and the place

void TvxBorderForm::RepaintImage()
{
    if (dialog_) dialog_->Image();
    else provider_->PaintAll();
}

void DarkenTranslucentPixels(TBitmap& image)
{
    const TvxScanLines lines = ScanLinesOf(&image);
    if (lines.BytesPerPixel != 4) return;
    for (int y = 0; y < lines.Height; ++y) {
        std::uint8_t* p = lines.Row(y);
        for (int x = 0; x < lines.Width; ++x, p += 4) {
            if (p[3] == 255) continue;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(p[c] - p[c] / 16);
            // The alpha follows the brightest channel, so that the colour stays within it.
            p[3] = std::max({p[3], p[0], p[1], p[2]});
        }
    }
}

RECT TvxBorderForm::ShownInBorder() const
{
    const TRect shown = OwnerShownPart();
    return RECT{shown.Left, shown.Top, shown.Right, shown.Bottom};
}

RECT TvxBorderForm::ShownOnScreen() const
{
    RECT window{};
    GetWindowRect(ParentHandle(), &window);
    const TRect shown = OwnerShownPart();
    const POINT offset = OwnerImageOffset();
    RECT r{shown.Left, shown.Top, shown.Right, shown.Bottom};
    OffsetRect(&r, window.left - offset.x, window.top - offset.y);
    return r;
}

TsBorderWidths LayeredShadowWidths(const TsSkinManager* m, const TRect& margins, int captionHeight, bool target)
{
    const int o = m->SkinData.FormOffset;
    const TsBorderWidths around{margins.Left + o, margins.Top + o + captionHeight, margins.Right + o,
                                margins.Bottom + o};
    if (target || !m->IsValidImgIndex(m->CommonIndexes.ExBorder)) return around;
    const TsMaskData& mask = m->MaskData[static_cast<size_t>(m->CommonIndexes.ExBorder)];
    return TsBorderWidths{mask.WL, mask.WT, mask.WR, mask.WB};
}

void CopyShadowWithBorders(TBitmap* dst, TBitmap* shadow, const TsBorderWidths& target, const TsBorderWidths& source)
{
    const TRect all{0, 0, dst->Width(), dst->Height()}, from{0, 0, shadow->Width(), shadow->Height()};
    CopyImageWithBorders(dst, all, shadow, from, target, source, false);
    // The copy carries the colours only: the alpha is laid out the same way in the colour
    // channels of copies (the shadow's, and the target's own where no piece reaches), then put
    // into the alpha bytes.
    const auto alphaInColours = [](const TvxScanLines& from, const TvxScanLines& to) {
        for (int y = 0; y < from.Height; ++y)
            for (int x = 0; x < from.Width; ++x) {
                uint8_t* p = to.Row(y) + 4 * x;
                p[0] = p[1] = p[2] = from.Row(y)[4 * x + 3];
            }
    };
    std::unique_ptr<TBitmap> shadowAlpha = CreateBmp32(from.Right, from.Bottom);
    std::unique_ptr<TBitmap> alphas = CreateBmp32(all.Right, all.Bottom);
    GdiFlush();
    const TvxScanLines d = ScanLinesOf(dst), laid = ScanLinesOf(alphas.get());
    const TvxScanLines s = ScanLinesOf(shadow), sa = ScanLinesOf(shadowAlpha.get());
    if (d.BytesPerPixel != 4 || laid.BytesPerPixel != 4 || s.BytesPerPixel != 4 || sa.BytesPerPixel != 4) return;
    alphaInColours(s, sa);
    alphaInColours(d, laid);
    CopyImageWithBorders(alphas.get(), all, shadowAlpha.get(), from, target, source, false);
    GdiFlush();
    for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x)
            d.Row(y)[4 * x + 3] = laid.Row(y)[4 * x];
}

std::unique_ptr<TBitmap> PaintLayeredFrame(TBitmap* image, TsSkinManager* m, bool active, const TRect& margins,
                                           int captionHeight)
{
    TBitmap* shadow = active || !m->ShadowInactive() ? m->ShadowActive() : m->ShadowInactive();
    if (!shadow || shadow->Width() == 0 || !image || image->PixelFormat() != pf32bit) return nullptr;
    const int w = image->Width(), h = image->Height();
    GdiFlush();
    SetAlphaChannel(image, TRect{margins.Left, margins.Top, w - margins.Right, h - margins.Bottom}, 255);
    CopyShadowWithBorders(image, shadow, LayeredShadowWidths(m, margins, captionHeight, true),
                          LayeredShadowWidths(m, margins, captionHeight, false));
    return CopyOf32Bitmap(*image);
}

void PaintShadowAround(TBitmap* image, TsSkinManager* m, bool active, const TRect& margins,
                       const std::vector<TRect>& corners)
{
    if (!image || !m || image->PixelFormat() != pf32bit) return;
    const int w = image->Width(), h = image->Height();
    const int l = margins.Left, t = margins.Top, r = margins.Right, b = margins.Bottom;
    GdiFlush();
    SetAlphaChannel(image, TRect{l, t, w - r, h - b}, 255);
    // The shadow laid out over an image of its own (clear where it has no pixels), its inner
    // widths grown by FORMOFFSET: that much of it lies under the frame and stays unseen.
    std::unique_ptr<TBitmap> laid = CreateBmp32(w, h);
    ClearBitmap32(*laid);
    TBitmap* shadow = active || !m->ShadowInactive() ? m->ShadowActive() : m->ShadowInactive();
    if (shadow && shadow->Width() > 0) {
        const int o = m->SkinData.FormOffset;
        const TsBorderWidths widths{l + o, t + o, r + o, b + o};
        CopyShadowWithBorders(laid.get(), shadow, widths, widths);
    }
    GdiFlush();
    // Into the margins, and into the transparent corners of the frame's outline.
    const TvxScanLines from = ScanLinesOf(laid.get()), to = ScanLinesOf(image);
    const auto copy = [&](const TRect& part) { CopyPart32(to, from, part); };
    copy(TRect{0, 0, w, t});
    copy(TRect{0, h - b, w, h});
    copy(TRect{0, t, l, h - b});
    copy(TRect{w - r, t, w, h - b});
    for (const TRect& part : corners)
        copy(part);
}

void CopyAlphaChannel(TBitmap* image, TBitmap& alphas)
{
    GdiFlush();
    const TvxScanLines from = ScanLinesOf(&alphas), to = ScanLinesOf(image);
    if (from.BytesPerPixel != 4 || to.BytesPerPixel != 4) return;
    for (int y = 0; y < std::min(from.Height, to.Height); ++y)
        for (int x = 0; x < std::min(from.Width, to.Width); ++x)
            to.Row(y)[4 * x + 3] = from.Row(y)[4 * x + 3];
}

std::unique_ptr<TBitmap> CopyOf32Bitmap(TBitmap& source)
{
    auto copy = CreateBmp32(source.Width(), source.Height());
    GdiFlush();
    // A 32-bit source row by row, so that it keeps its alpha.
    const TvxScanLines from = ScanLinesOf(&source);
    if (from.BytesPerPixel == 4)
        CopyPart32(ScanLinesOf(copy.get()), from, TRect{0, 0, source.Width(), source.Height()});
    else
        BitBlt(copy->Canvas().Handle(), 0, 0, source.Width(), source.Height(), source.Canvas().Handle(), 0, 0, SRCCOPY);
    GdiFlush();
    return copy;
}

void MergePaintedOpaque(TBitmap& layered, TBitmap* image, int rows)
{
    GdiFlush();
    const TvxScanLines painted = ScanLinesOf(image), alphas = ScanLinesOf(&layered);
    if (painted.BytesPerPixel == 0 || alphas.BytesPerPixel != 4) return;
    const int w = std::min(painted.Width, alphas.Width), h = std::min({rows, painted.Height, alphas.Height});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* c = painted.Row(y) + painted.BytesPerPixel * x;
            uint8_t* a = alphas.Row(y) + 4 * x;
            if (c[0] == a[0] && c[1] == a[1] && c[2] == a[2]) continue;
            a[0] = c[0], a[1] = c[1], a[2] = c[2];
            a[3] = 255;
        }
}

HRGN TvxBorderForm::MakeRgn() const
{
    const HWND owner = ParentHandle(), wnd = Handle();
    RECT r{};
    GetWindowRect(wnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HRGN rgn = nullptr;
    if (owner && IsZoomed(owner)) {
        // The frame's visible rectangle: the system border and the image's side difference (the
        // skin's whole frame) off the sides and the bottom, 4 pixels off the top.
        const int b = FrameWidth(owner, nullptr, false), d = OwnerImageOffset().x - LeftMargin();
        rgn =
            CreateRectRgn(LeftMargin() + b + d, TopMargin() + 4, w - b - d - RightMargin(), h - b - d - BottomMargin());
    } else {
        rgn = CreateRectRgn(0, 0, w, h);
    }
    if (owner) {
        // The owner's window shows its menu line and client area there itself.
        const RECT c = ShownInBorder();
        HRGN client = CreateRectRgn(c.left, c.top, c.right, c.bottom);
        CombineRgn(rgn, rgn, client, RGN_DIFF);
        DeleteObject(client);
    }
    return rgn;
}

bool TvxBorderForm::ShownAlready(TBitmap& image, BYTE alpha, POINT at)
{
    // A hash of the pixels stands for them: a copy of each border's image would be megabytes.
    const int w = image.Width(), h = image.Height();
    const size_t row = static_cast<size_t>(w) * 4;
    std::uint64_t hash = 1469598103934665603ull ^ alpha;
    for (int y = 0; y < h; ++y) {
        const auto* bytes = static_cast<const std::uint8_t*>(image.ScanLine(y));
        size_t i = 0;
        for (std::uint64_t word; i + 8 <= row; i += 8) {
            std::memcpy(&word, bytes + i, 8);
            hash = (hash ^ word) * 1099511628211ull;
            hash ^= hash >> 29;
        }
        for (; i < row; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    const bool same = shownValid_ && shownWidth_ == w && shownHeight_ == h && shownAt_.x == at.x &&
                      shownAt_.y == at.y && shownFrames_ == AnimationFrameCount() && shownHash_ == hash;
    shownValid_ = true;
    shownHash_ = hash;
    shownWidth_ = w;
    shownHeight_ = h;
    shownAt_ = at;
    shownFrames_ = AnimationFrameCount();
    return same;
}

void TvxBorderForm::UpdateExBorderPos(bool repaint, BYTE alpha)
{
    if (!form_ || inUpdate_ || (Application && Application->Terminated()) || AnimationRunning || !OwnerMayUpdate())
        return;
    const HWND owner = ParentHandle(), wnd = Handle();
    RECT ownerRect{};
    if (!owner || !GetWindowRect(owner, &ownerRect)) return;
    if (!IsWindowVisible(owner)) {
        ShowWindow(wnd, SW_HIDE);
        shownValid_ = false;
        return;
    }
    inUpdate_ = true;
    // The owner's frame is painted again on every update (a provider's image follows its state).
    (void)repaint;
    RepaintImage();
    TBitmap* image = Image();
    if (!image) {
        inUpdate_ = false;
        return;
    }
    // The window is the image's size (a maximised form's cut at the bottom).
    int w = image->Width(), h = image->Height();
    // The border window takes the owner's place in the z order, just behind it; it shares the
    // form's owner window, so that the system keeps it above that owner with the form.
    const HWND ownerOwner = GetWindow(owner, GW_OWNER);
    if (reinterpret_cast<HWND>(GetWindowLongPtrA(wnd, GWLP_HWNDPARENT)) != ownerOwner)
        SetWindowLongPtrA(wnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerOwner));
    const bool topmost = (GetWindowLongPtrA(owner, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // A border that changes band, or that comes into view, takes its place behind its form anew.
    bool restack = !IsWindowVisible(wnd);
    if (topmost != ((GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0)) {
        SetWindowPos(wnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        restack = true;
    }
    // A popup dialog's border window is a popup too.
    if (!topmost && dialog_ && (GetWindowLongPtrA(owner, GWL_STYLE) & WS_POPUP) &&
        !(GetWindowLongPtrA(wnd, GWL_STYLE) & WS_POPUP))
        SetWindowLongPtrA(wnd, GWL_STYLE, GetWindowLongPtrA(wnd, GWL_STYLE) | WS_POPUP);
    const HWND after = IsIconic(owner) ? GetWindow(owner, GW_HWNDPREV) : owner;
    const POINT origin = OwnerOrigin();
    const int x = ownerRect.left - origin.x, y = ownerRect.top - origin.y;
    const bool zoomed = IsZoomed(owner) != 0;
    if (zoomed && provider_) h -= BottomMargin() + FrameWidth(owner, nullptr, false);
    const UINT flags = SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
    // A border that lies in its place already, right behind its form, is not moved again.
    RECT now{};
    GetWindowRect(wnd, &now);
    const bool placed = now.left == x && now.top == y && now.right - now.left == w && now.bottom - now.top == h;
    const bool behind = GetWindow(after, GW_HWNDNEXT) == wnd;
    if (!placed || !behind) SetWindowPos(wnd, after, x, y, w, h, flags | (behind ? SWP_NOZORDER : 0));
    // A form raised over other windows takes its border (its title) up with it.
    if (!behind) restack = true;
    const TUpdateLayeredWindowProc update = UpdateLayeredWindowEntry();
    if (!update || rgnSetting_) {
        inUpdate_ = false;
        return;
    }
    const LONG_PTR ex = GetWindowLongPtrA(wnd, GWL_EXSTYLE);
    if ((ex & (WS_EX_LAYERED | WS_EX_NOACTIVATE)) != (WS_EX_LAYERED | WS_EX_NOACTIVATE))
        SetWindowLongPtrA(wnd, GWL_EXSTYLE, ex | WS_EX_LAYERED | WS_EX_NOACTIVATE);
    // Under Wine each new region and each new image is a round trip to the X server: the same
    // ones again (an activation or a paint of the owner repeats them) are not given. A moved
    // window is given its image again: Wine does not carry a layered window's picture along.
    SetWindowRgnIfChanged(wnd, MakeRgn(), FALSE);
    TForm* form = provider_ ? provider_->Form() : nullptr;
    BLENDFUNCTION blend{AC_SRC_OVER, 0, form && form->AlphaBlend() ? static_cast<BYTE>(form->AlphaBlendValue()) : alpha,
                        AC_SRC_ALPHA};
    if (!ShownAlready(*image, blend.SourceConstantAlpha, POINT{x, y}) || !IsWindowVisible(wnd)) {
        // The owner's image as it is, from its top-left corner. Wine cuts a layered window by
        // its alpha, not by its region: the part the owner's window shows is given clear for the
        // call, so that a border stacked above its form never hides the form's controls behind
        // a picture of their background.
        const THeldPart held(RunsUnderWine() ? image : nullptr, ShownInBorder());
        const TWindowDC screen(nullptr);
        SIZE size{w, h};
        POINT source{0, 0};
        update(wnd, screen.get(), nullptr, &size, image->Canvas().Handle(), &source, 0, &blend, ULW_ALPHA);
    }
    if (!IsWindowVisible(wnd)) {
        // Shown at alpha 0 (a show animation's start) the owner is not drawn meanwhile: its
        // WS_VISIBLE bit is off for the call.
        const LONG_PTR ownerStyle = GetWindowLongPtrA(owner, GWL_STYLE);
        const bool hideOwner = alpha == 0 && (ownerStyle & WS_VISIBLE);
        if (hideOwner) SetWindowLongPtrA(owner, GWL_STYLE, ownerStyle & ~static_cast<LONG_PTR>(WS_VISIBLE));
        // Shown windows come to the top: back behind the owner.
        ShowWindow(wnd, SW_SHOWNOACTIVATE);
        if (hideOwner && IsWindow(owner))
            SetWindowLongPtrA(owner, GWL_STYLE, GetWindowLongPtrA(owner, GWL_STYLE) | WS_VISIBLE);
        SetWindowPos(wnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | flags);
    }
    if (restack && after == owner) FollowFormInXOrder(wnd, owner);
    inUpdate_ = false;
}

void TvxBorderForm::RaiseActiveOwner()
{
    // The owner's WM_WINDOWPOSCHANGED updates this window, which follows it up.
    const HWND owner = ParentHandle();
    if (owner && GetActiveWindow() == owner)
        SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TvxBorderForm::PointOverForm(POINT screen)
{
    TsSkinManager* m = Manager();
    const HWND owner = ParentHandle();
    if (!owner || IsZoomed(owner) || !m || !m->Active() || (Application && Application->Terminated())) return false;
    if (!InsideRect(ShownOnScreen(), screen)) return false;
    SetOwnerHotButton(0);
    return true;
}

int TvxBorderForm::HitTest(POINT screen)
{
    const HWND owner = ParentHandle();
    if (!owner || !IsWindowEnabled(owner)) return -1;
    // The form's own answer first (OnExtHitTest): a code it sets is taken as it stands.
    if (provider_ && provider_->OnExtHitTest) {
        TWMNCHitTest ask;
        ask.XPos = screen.x;
        ask.YPos = screen.y;
        provider_->OnExtHitTest(ask);
        if (ask.Result != 0) return static_cast<int>(ask.Result);
    }
    RECT r{};
    GetWindowRect(Handle(), &r);
    const auto own = [](int code) { return code == HTCLIENT || code == HTNOWHERE || code == 0 ? -1 : code; };
    // Over the owner's menu line and client area: the owner's own codes.
    if (InsideRect(ShownOnScreen(), screen)) return own(OwnerHitTest(screen));
    // The owner's frame and title (the border window's image inside the margins): the title
    // buttons first, then the sizing band, then the title and the rest of the frame.
    const RECT image{r.left + LeftMargin(), r.top + TopMargin(), r.right - RightMargin(), r.bottom - BottomMargin()};
    const int code = InsideRect(image, screen) ? OwnerHitTest(screen) : 0;
    // A form's visible user title button answers with its own code here, a disabled one too
    // (the form itself takes a disabled one for its title).
    if (code == HTCAPTION && provider_)
        if (const int user = provider_->UserButtonAt(screen)) {
            SetOwnerHotButton(user);
            return user;
        }
    if (code == HTMINBUTTON || code == HTMAXBUTTON || code == HTCLOSE || code == HTHELP || code >= htMDIMinimise)
        return code;
    if (!IsZoomed(owner) && (GetWindowLongPtrA(owner, GWL_STYLE) & WS_THICKFRAME)) {
        const int b = FrameWidth(owner, nullptr, false);
        const POINT p{screen.x - r.left, screen.y - r.top};
        const int sizing = SizingCode(p, r.right - r.left, r.bottom - r.top, LeftMargin() + b, TopMargin() + b,
                                      RightMargin() + b, BottomMargin() + b);
        if (sizing) {
            SetOwnerHotButton(0);
            return sizing;
        }
    }
    if (own(code) < 0) SetOwnerHotButton(0);
    return own(code);
}

bool TvxBorderForm::SetCursorForHit()
{
    POINT p{};
    GetCursorPos(&p);
    if (PointOverForm(p)) return false;
    LPCSTR cursor = nullptr;
    switch (HitTest(p)) {
    case HTCAPTION:
    case HTMENU:
        cursor = IDC_ARROW;
        break;
    case HTLEFT:
    case HTRIGHT:
        cursor = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        cursor = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        cursor = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        cursor = IDC_SIZENESW;
        break;
    default:
        return false;
    }
    SetCursor(LoadCursorA(nullptr, cursor));
    return true;
}

void TvxBorderForm::PassMouseMessage(TMessage& m)
{
    const HWND wnd = Handle(), owner = ParentHandle();
    POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
    ClientToScreen(wnd, &p);
    rgnSetting_ = true;
    // A one-pixel hole at the point lets WindowFromPoint look through the border window.
    HRGN rgn = MakeRgn();
    RECT r{};
    GetWindowRect(wnd, &r);
    HRGN hole = CreateRectRgn(p.x - r.left, p.y - r.top, p.x - r.left + 1, p.y - r.top + 1);
    CombineRgn(rgn, rgn, hole, RGN_DIFF);
    DeleteObject(hole);
    // A modal form's border takes no hole: the region is dropped instead of being set.
    if (provider_ && (provider_->Form()->FormState() & fsModal)) DeleteObject(rgn);
    else SetWindowRgn(wnd, rgn, FALSE);
    const HWND target = WindowFromPoint(p);
    if (target && target != wnd && target != owner) {
        POINT q = p;
        ScreenToClient(target, &q);
        SendMessageA(target, m.Msg, m.WParam, MAKELPARAM(q.x, q.y));
    }
    SetWindowRgn(wnd, MakeRgn(), FALSE);
    rgnSetting_ = false;
}

void TvxBorderForm::WindowProc(TMessage& m, const TWndMethod& inherited)
{
    const HWND owner = ParentHandle();
    const auto screenPoint = [&m] { return POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}; };
    if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK) {
        POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        ClientToScreen(Handle(), &p);
        if (PointOverForm(p)) PassMouseMessage(m);
        else inherited(m);
        return;
    }
    switch (m.Msg) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
        if (owner && !PointOverForm(screenPoint())) SendMessageA(owner, m.Msg, static_cast<WPARAM>(-1), m.LParam);
        return;
    case WM_NCRBUTTONDOWN:
        if (owner && !PointOverForm(screenPoint()))
            SendMessageA(owner, m.Msg, static_cast<WPARAM>(HitTest(screenPoint())), m.LParam);
        return;
    case WM_NCLBUTTONDBLCLK:
        if (!owner) return;
        // An outline drag of the form still pending ends here.
        if (provider_ && TsSkinProvider::OutlineDragging())
            provider_->EndOutlineDrag(screenPoint().x, screenPoint().y, true);
        switch (HitTest(screenPoint())) {
        case HTCAPTION:
            SendMessageA(owner, WM_SYSCOMMAND, IsZoomed(owner) || IsIconic(owner) ? SC_RESTORE : SC_MAXIMIZE, 0);
            if (provider_) provider_->StopButtonAnimations();
            break;
        case HTSYSMENU:
            SendMessageA(owner, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        default:
            break;
        }
        return;
    case WM_NCHITTEST:
        if (PointOverForm(screenPoint())) {
            inherited(m);
            m.Result = HTTRANSPARENT;
        } else {
            m.Result = HTOBJECT;
        }
        return;
    case WM_MOUSEACTIVATE:
        m.Result = MA_NOACTIVATE;
        if (owner) SetForegroundWindow(owner);
        return;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
        return;
    case WM_SETCURSOR:
        if (SetCursorForHit()) m.Result = 1;
        else inherited(m);
        return;
    case WM_WINDOWPOSCHANGED:
        inherited(m);
        if (!rgnSetting_) UpdateExBorderPos(true, 255);
        return;
    default:
        inherited(m);
        return;
    }
}
