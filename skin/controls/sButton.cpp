/*
 * The shared template behind the skinned push buttons keeps a cache bitmap of the button's whole
 * look (parent background, section, border image, content and disabled look) and copies it to the
 * window on each paint. WndProc first answers the skin manager's commands; while the button is not
 * skinned, every other message goes to the class library. Once skinned, paint, focus, mouse and
 * key messages go through PaintButton, FocusStep, MouseDownStep and MouseUpStep. These set
 * stateChanged_ and repaint, with a fade where the animation event allows. PrepareCache rebuilds
 * the cache and the pending window region, and PaintButton hands the region to the window. The
 * module's flags for a forced pressed look, focus re-entry and the hint switch are shared by every
 * button.
 */
#include "skin/controls/sButton.h"

#include <algorithm>

#include "gui/ActnList.h"
#include "gui/Forms.h"
#include "gui/base/SysUtils.h"
#include "skin/controls/sMaskFrame.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sTextPaint.h"
#include "skin/windows/sFade.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxGlow.h"

namespace {
// Shared by all buttons: a quick release paints the pressed look once more; the focus step
// must not run inside itself.
bool forcePressed = false;
// Set only while FocusStep runs the base handler with redraw switched off; a nested entering step
// and CM_FOCUSCHANGED's own redraw switch both stand aside while it is true.
bool inFocusStep = false;
// The hint display a left press switched off, and what it was before.
bool hintOffByPress = false;
// Because of the flag, a second call before the release does not overwrite the saved value, so the
// hint setting from before the first press comes back.
bool hintBeforePress = true;

// Does nothing without an Application or while the hint is already switched off by a press.
void HintOffForPress()
{
    if (!Application || hintOffByPress) return;
    hintBeforePress = Application->ShowHint();
    hintOffByPress = true;
    Application->SetShowHint(false);
}

// Only undoes what HintOffForPress did; a release without a matching press leaves ShowHint as it
// is. The flag is cleared first, so a second call does nothing.
void RestoreHintAfterPress()
{
    if (!hintOffByPress) return;
    hintOffByPress = false;
    if (Application) Application->SetShowHint(hintBeforePress);
}

// Handles 0 and 1 are not regions: nullptr means none, and PaintButton reads 1 as a marker. Only
// values above 1 are deleted or handed to PaintMaskFrame.
bool RealRegion(HRGN r) { return reinterpret_cast<uintptr_t>(r) > 1; }

// Waits by tick count and sleeps 1 ms per turn. The unsigned subtraction keeps the elapsed time
// right when the tick counter wraps.
void WaitHandlingMessages(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG msg;
        // Timers only: any other message dispatched between a press and its release (a
        // BM_CLICK sends both at once) can take the window's pushed state and lose the click.
        while (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(1);
    }
}
} // namespace

// The cache may not exist yet, so its font is set only when it does; the colours are read from the
// section either way.
template <class Base, int Kind>
TsButtonControl<Base, Kind>::TsButtonControl(TComponent* owner) : TsLinkedControl<Base, Kind>(owner)
{
    this->controlStyle_ &= ~(0x40u | 0x80u); // neither opaque nor taking double clicks
    // As after loading: the cache writes in the button's font, the colours from the section.
    if (this->SkinData().FCacheBmp) this->SkinData().FCacheBmp->Canvas().Font() = this->Font();
    this->SkinData().UpdateControlColors();
}

// alive_ is cleared first, so a MouseDownStep or MouseUpStep further up the stack, holding its own
// copy, sees the button gone once its nested call returns. A region never handed to the window is
// freed here.
template <class Base, int Kind> TsButtonControl<Base, Kind>::~TsButtonControl()
{
    *alive_ = false;
    StopFade(fade_);
    RemoveGlow(&this->SkinData());
    DropPendingRegion();
}

// Repeats the constructor's font and colour step, because reading the form description can change
// both the font and the section.
template <class Base, int Kind> void TsButtonControl<Base, Kind>::Loaded()
{
    TsLinkedControl<Base, Kind>::Loaded();
    if (this->SkinData().FCacheBmp) this->SkinData().FCacheBmp->Canvas().Font() = this->Font();
    this->SkinData().UpdateControlColors();
}

// An equal value does nothing. A change sets stateChanged_, so the next paint recomputes the
// region and the parent corners; DownChanged then decides how the repaint happens.
template <class Base, int Kind> void TsButtonControl<Base, Kind>::SetDown(bool value)
{
    if (down_ == value) return;
    down_ = value;
    stateChanged_ = true;
    DownChanged();
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::DownChanged()
{
    // While loading nothing is invalidated; the first paint after loading builds the cache.
    if (!this->InState(csLoading)) this->SkinData().Invalidate();
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::ActionChange(TObject* sender, bool checkDefaults)
{
    // After the base has copied the action's properties, Enabled follows the action's Enabled, but
    // only when the sender is a TCustomAction.
    Base::ActionChange(sender, checkDefaults);
    if (auto* a = dynamic_cast<TCustomAction*>(sender)) this->SetEnabled(a->Enabled());
}

// PrepareCache applies the disabled look when the control is disabled or when its action is a
// disabled TCustomAction, even if the control itself is enabled.
template <class Base, int Kind> bool TsButtonControl<Base, Kind>::LooksDisabled() const
{
    if (!this->Enabled()) return true;
    const auto* a = dynamic_cast<const TCustomAction*>(this->Action());
    return a && !a->Enabled();
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::SetShowFocus(bool value)
{
    if (showFocus_ == value) return;
    showFocus_ = value;
    this->SkinData().Invalidate();
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::SetDisabledKind(unsigned kinds)
{
    // disabledKind_ is a bit set handed to ApplyDisabledKind; it is stored even while loading,
    // where only the invalidation is skipped.
    if (disabledKind_ == kinds) return;
    disabledKind_ = kinds;
    if (!this->InState(csLoading)) this->SkinData().Invalidate();
}

// There is no equality check, so each call invalidates. defaultActive_ makes CurrentState report
// 1, the default look, even without BS_DEFPUSHBUTTON on the window.
template <class Base, int Kind> void TsButtonControl<Base, Kind>::SetButtonStyle(bool isDefault)
{
    defaultActive_ = isDefault;
    this->SkinData().Invalidate();
}

template <class Base, int Kind>
void TsButtonControl<Base, Kind>::SetProperty(const std::string& name, const TPropValue& v)
{
    // Names are compared without case. FocusMargin and WordWrap are only stored, with no repaint;
    // names not listed here go to the linked control.
    if (SameText(name, "Down")) SetDown(v.AsBool());
    else if (SameText(name, "ShowFocus")) SetShowFocus(v.AsBool());
    else if (SameText(name, "FocusMargin")) FocusMargin = v.AsInt();
    else if (SameText(name, "WordWrap")) WordWrap = v.AsBool();
    else TsLinkedControl<Base, Kind>::SetProperty(name, v);
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::CreateParams(TCreateParams& p)
{
    Base::CreateParams(p);
    const TsSkinManager* m = this->SkinData().GetSkinManager();
    // With an active manager and a skin name that is not empty, the low four style bits, which
    // hold the button type, are replaced by BS_OWNERDRAW, so the window is created owner-drawn.
    if (m && m->Active() && !m->SkinName().empty()) p.style = (p.style & ~0xFu) | BS_OWNERDRAW;
}

template <class Base, int Kind> bool TsButtonControl<Base, Kind>::SkinnedNow()
{
    return this->SkinData().Skinned(true) && ControlIsReady(this);
}

// 2 is pressed, 1 is hot, default or active, 0 is normal. Down is always pressed. The window's
// pushed state, or forcePressed during a quick release, counts as pressed only while the mouse is
// above the button or the left button is not held. Pressing and dragging out leaves pushed true,
// MouseAbove false and csLButtonDown set, so the result falls through to 1 or 0.
template <class Base, int Kind> int TsButtonControl<Base, Kind>::CurrentState() const
{
    if (down_) return 2;
    const bool pushed = this->handle_ && (SendMessageA(this->handle_, BM_GETSTATE, 0, 0) & BST_PUSHED);
    if ((pushed || forcePressed) && (this->SkinData().MouseAbove || !(this->ControlState() & csLButtonDown))) return 2;
    if (defaultActive_ || (this->handle_ && (GetWindowLongA(this->handle_, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON) ||
        this->SkinData().ControlIsActive())
        return 1;
    return 0;
}

template <class Base, int Kind> SIZE TsButtonControl<Base, Kind>::TextSize()
{
    // This needs the cache bitmap and leaves the button's font on its canvas.
    TCanvas& c = this->SkinData().FCacheBmp->Canvas();
    c.Font() = this->Font();
    const std::string text = this->Caption();
    // The caption is measured against the width less 2. An empty caption starts from a zero-width
    // rectangle.
    RECT r{0, 0, text.empty() ? 0 : this->width_ - 2, 0};
    DrawTextStr(c.Handle(), text, r,
                DT_CALCRECT | DT_EXPANDTABS | DT_CENTER | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE));
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The caption is centred from its measured size. For example, a 75 x 25 button with a 41 x 13
// caption gives l = 17 and t = 6, so the rectangle is 16,6 to 60,19. The pressed state moves it
// one pixel right and down.
template <class Base, int Kind> TRect TsButtonControl<Base, Kind>::CaptionRect()
{
    const SIZE s = TextSize();
    const int l = (this->width_ - s.cx) / 2, t = (this->height_ - s.cy) / 2;
    TRect r{l - 1, t, this->width_ - l + 2, this->height_ - t};
    if (CurrentState() == 2) r = TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    return r;
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::DrawButtonText()
{
    // WordWrap chooses between the two flag sets passed to WriteCaption.
    WriteCaption(CaptionRect(), WordWrap ? 0x51u : 0x41u);
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::WriteCaption(const TRect& r, UINT flags)
{
    TBitmap* cache = this->SkinData().FCacheBmp.get();
    TCanvas& c = cache->Canvas();
    c.Font() = this->Font();
    c.Brush().SetStyle(bsClear);
    const int state = CurrentState();
    TsLinkFields f = this->SkinData().Fields();
    f.State = state;
    // The text is written with a clear brush into the cache. Every state other than normal passes
    // 1 as the text's state argument, so the hot, default and pressed states all share one text
    // look.
    WriteControlText(c, this->Caption(), true, state == 0 ? 0 : 1, f, flags | this->DrawTextBiDiModeFlagsReadingOnly(),
                     r);
    const TsSkinManager* m = f.Manager;
    const int section = this->SkinData().SkinIndex;
    // A negative section index counts as a section without focus, so no dots are drawn.
    const bool sectionFocus = m && section >= 0 && m->GeneralData[static_cast<size_t>(section)].ShowFocus;
    if (this->Enabled() && this->Focused() && !this->Caption().empty() && sectionFocus && showFocus_) {
        // Around the caption at FocusMargin on every side; dots beyond the cache's edge are
        // left out. A margin beyond the button's own size leaves them all outside (and is not
        // walked dot by dot).
        const int m = FocusMargin, size = this->width_ + this->height_;
        // For a 75 x 25 button the size is 100, so margins from -100 to 100 are drawn and a margin
        // of 101 draws nothing.
        if (m >= -size && m <= size) DrawFocusDots(c, TRect{r.Left - m, r.Top - m, r.Right + m, r.Bottom + m});
    }
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::DropPendingRegion()
{
    if (RealRegion(pendingRegion_)) DeleteObject(pendingRegion_);
    pendingRegion_ = nullptr;
}

// Paints in a fixed order: the parent's background, the item background of the state, the border
// image under or over the content, the content, the disabled look, then CachePainted. Without a
// cache it does nothing.
template <class Base, int Kind> void TsButtonControl<Base, Kind>::PrepareCache()
{
    TsCommonData& sd = this->SkinData();
    TBitmap* cache = sd.FCacheBmp.get();
    if (!cache) return;
    TsBackgroundInfo bg;
    GetParentBackground(this->Parent(), bg, false);
    TsCacheInfo ci = BackgroundToCacheInfo(bg);
    // The parent's background info is shifted by the button's position, so the background copied
    // lines up with where the button sits on the parent.
    ci.X += this->left_;
    ci.Y += this->top_;
    // The cache follows the button's size before anything is painted into it.
    if (cache->Width() != this->width_ || cache->Height() != this->height_) cache->SetSize(this->width_, this->height_);
    const int state = CurrentState();
    TsLinkFields f = sd.Fields();
    f.State = state;
    PaintItemBackground(f, ci, cache, TRect{0, 0, this->width_, this->height_});
    const TsSkinManager* m = f.Manager;
    // The whole rectangle, less what a border image cuts from its corners below.
    if (inPaint_ && stateChanged_ && !SkinChanging && !(fade_ && fade_->Direction())) {
        // A region is made only inside PaintButton when the state has changed, not during a skin
        // change or while a fade runs. Any older pending region is freed first.
        DropPendingRegion();
        pendingRegion_ = CreateRectRgn(0, 0, this->width_, this->height_);
    }
    auto border = [&] {
        if (!m || !m->IsValidImgIndex(sd.BorderIndex)) return;
        const TsMaskData& mask = m->MaskData[static_cast<size_t>(sd.BorderIndex)];
        // In the normal state, a mask whose StretchMode has the 2 bit set is not painted.
        // Otherwise the frame also cuts its corners from the pending region when there is one.
        if (!(state == 0 && (mask.StretchMode & 2)))
            PaintMaskFrame(cache, RealRegion(pendingRegion_) ? pendingRegion_ : nullptr, true, state, mask);
    };
    // BorderUnderContent chooses the order; TsBitBtn returns drawOverBorder_ here.
    if (BorderUnderContent()) border();
    DrawContent();
    if (!BorderUnderContent()) border();
    if (LooksDisabled()) {
        TsCacheInfo pc;
        GetParentCacheInfo(&sd, pc);
        ApplyDisabledKind(cache, disabledKind_, TPoint{}, pc, f.ParentColor); // pc lies at the button already
    }
    CachePainted();
    // Both flags are cleared, so the next PaintButton only copies the cache unless something marks
    // it again.
    sd.BGChanged = false;
    sd.CacheDirty = false;
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::PaintButton(HDC given)
{
    // While repainting is locked, only a paint into PrintDC goes ahead.
    if (RepaintLocked && (!given || given != PrintDC)) return;
    TsCommonData& sd = this->SkinData();
    PAINTSTRUCT ps{};
    // A DC given with WM_PRINT or WM_PAINT is used as it is; otherwise the paint is begun here and
    // ended at the bottom.
    HDC dc = given ? given : BeginPaint(this->handle_, &ps);
    sd.Updating = sd.GetUpdating();
    // Nothing is copied while the control is updating or a fade is running.
    if (!sd.Updating && !(fade_ && fade_->Direction())) {
        RECT pr{};
        bool partly = false;
        if (this->Parent() && this->Parent()->HandleAllocated()) {
            GetClientRect(this->Parent()->Handle(), &pr);
            // For example, with a parent client width of 200, a button at left 180 with width 30
            // ends at 210, so it counts as partly hidden and its background is rebuilt.
            partly = this->left_ < pr.left || this->top_ < pr.top || this->left_ + this->width_ > pr.right ||
                     this->top_ + this->height_ > pr.bottom;
        }
        sd.PartlyHidden = partly;
        // The parent's background behind the button may have changed (command 11).
        sd.BGChanged =
            sd.BGChanged || partly || (this->Parent() && AskControl(this->Parent(), cmdGetPartlyHidden) != 0);
        // A pending marker of 1, or a loading skin manager, asks SetWindowRgn to redraw; the
        // marker is cleared so it is never used as a handle.
        const bool redrawRegion = pendingRegion_ == reinterpret_cast<HRGN>(1) || SkinManagerFlags().Loading;
        if (pendingRegion_ == reinterpret_cast<HRGN>(1)) pendingRegion_ = nullptr;
        if (stateChanged_) sd.BGChanged = true;
        // The cache is rebuilt when the background has changed, when the cache is dirty or when
        // the width differs; inPaint_ lets PrepareCache make the new region.
        if (sd.BGChanged || sd.CacheDirty || sd.FCacheBmp->Width() != this->width_) {
            inPaint_ = true;
            PrepareCache();
            inPaint_ = false;
        }
        if (stateChanged_) {
            const int state = CurrentState();
            FillParentCorners(sd.Fields(), state);
            const TsSkinManager* m = sd.GetSkinManager();
            if (dc != PrintDC && !(this->ControlState() & csAlignmentNeeded)) {
                // The region is handed over only outside printing and while no alignment is
                // pending. After SetWindowRgn the system owns it, so the field is cleared rather
                // than deleted.
                if (pendingRegion_) {
                    SetWindowRgn(this->handle_, pendingRegion_, redrawRegion);
                    pendingRegion_ = nullptr; // the window owns it now
                }
            }
            DropPendingRegion(); // a region the window did not take is not kept
            // After the button shrinks, the parent's areas that the old border corners covered are
            // invalidated when the parent has no ready cache. These are the top-right,
            // bottom-right and bottom-left corners of the old bounds, each the size of the
            // border's edge widths. With old bounds 10,10,110,35, wr = 4 and wt = 3, the top-right
            // area is 106,10 to 110,13.
            if (m && m->IsValidImgIndex(sd.BorderIndex) && this->Parent() && this->Parent()->HandleAllocated() &&
                (savedBounds_.Right - savedBounds_.Left > this->width_ ||
                 savedBounds_.Bottom - savedBounds_.Top > this->height_)) {
                TsCacheInfo pc;
                GetParentCacheInfo(&sd, pc);
                if (!pc.Ready) {
                    const int wl = m->GetMaskLeftWidth(sd.BorderIndex), wt = m->GetMaskTopWidth(sd.BorderIndex);
                    const int wr = m->GetMaskRightWidth(sd.BorderIndex), wb = m->GetMaskBottomWidth(sd.BorderIndex);
                    const TRect& s = savedBounds_;
                    const RECT corners[] = {{s.Right - wr, s.Top, s.Right, s.Top + wt},
                                            {s.Right - wr, s.Bottom - wb, s.Right, s.Bottom},
                                            {s.Left, s.Bottom - wb, s.Left + wl, s.Bottom}};
                    for (const RECT& c : corners)
                        InvalidateRect(this->Parent()->Handle(), &c, TRUE);
                }
            }
            // The bounds are kept for the next state change to compare with.
            savedBounds_ = TRect{this->left_, this->top_, this->left_ + this->width_, this->top_ + this->height_};
            stateChanged_ = false;
        }
        const int saved = SaveDC(dc);
        BitBlt(dc, 0, 0, this->width_, this->height_, sd.FCacheBmp->Canvas().Handle(), 0, 0, SRCCOPY);
        RestoreDC(dc, saved);
    }
    if (!given) EndPaint(this->handle_, &ps);
}

// Only a button that holds a glow id has a glow to hide.
template <class Base, int Kind> void TsButtonControl<Base, Kind>::HideGlowNow()
{
    if (this->SkinData().GlowID >= 0) HideGlow(this->SkinData().GlowID);
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::DefaultPath(TMessage& m)
{
    // The linked control handles the message first; the cases below only add the skin's reactions
    // afterwards.
    TsLinkedControl<Base, Kind>::WndProc(m);
    TsCommonData& sd = this->SkinData();
    const bool destroying = this->InState(csDestroying);
    switch (m.Msg) {
    case CM_VISIBLECHANGED:
        if (!destroying) {
            sd.BGChanged = true;
            sd.Updating = false;
            // A button that becomes visible is repainted at once with a rebuilt background.
            if (this->Visible()) this->Repaint();
        }
        break;
    case CM_ENABLEDCHANGED:
        if (this->Visible() && !destroying) {
            sd.Updating = false;
            stateChanged_ = true;
            sd.Invalidate();
        }
        break;
    case WM_SETFONT:
        if (this->Visible()) {
            sd.Updating = false;
            sd.Invalidate();
        }
        break;
    case CM_CANCELMODE:
        HideGlowNow();
        break;
    case CM_ACTIONUPDATE:
        // Enabled follows the action on every action update, not only when the action itself
        // changes.
        if (auto* a = dynamic_cast<TCustomAction*>(this->Action())) this->SetEnabled(a->Enabled());
        break;
    default:
        break;
    }
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::FocusStep(TMessage& m, bool entering)
{
    TsCommonData& sd = this->SkinData();
    // A hidden, disabled or destroying button, or an entering step nested in another, gets the
    // plain handling with no repaint.
    if (!this->Visible() || !this->Enabled() || this->InState(csDestroying) || (entering && inFocusStep)) {
        Base::WndProc(m);
        return;
    }
    // Leaving ends a running fade before the focus moves.
    if (!entering) StopFade(fade_);
    inFocusStep = true;
    // Redraw stays off while the base handles the focus, so the window's own focus painting never
    // shows over the skin.
    SendMessageA(this->handle_, WM_SETREDRAW, FALSE, 0);
    Base::WndProc(m);
    SendMessageA(this->handle_, WM_SETREDRAW, TRUE, 0);
    inFocusStep = false;
    if (entering) {
        stateChanged_ = true;
        // A running fade paints its next step; otherwise the button is invalidated.
        if (fade_) fade_->PaintStep();
        else sd.Invalidate();
    } else if (sd.Skinned(true)) {
        sd.FActive = false;
        stateChanged_ = true;
        sd.Invalidate();
        HideGlowNow();
    }
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::MouseDownStep(TMessage& m)
{
    TsCommonData& sd = this->SkinData();
    sd.Updating = false;
    // No hint shows while the left button presses the button.
    const bool left = m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK;
    // The hint stays off during the whole handling of a left press; pressedHere_ lets MouseUpStep
    // tell a real click from a release begun elsewhere.
    if (left) HintOffForPress();
    pressedHere_ = true;
    // Only a left press on a button that is not Down gets the faded pressed repaint; double clicks
    // and the other buttons are just passed on.
    if (m.Msg == WM_LBUTTONDOWN && !down_) {
        stateChanged_ = true;
        sd.Updating = sd.GetUpdating();
        // The window takes the press (and the focus) first, so that the pressed state is known
        // when painting.
        const std::shared_ptr<bool> alive = alive_;
        TsLinkedControl<Base, Kind>::WndProc(m);
        if (*alive) {
            sd.BGChanged = false;
            RepaintWithFade(fade_, &sd, true, AnimEventEnabled(aeMouseDown, AnimatEvents, nullptr), 1);
        }
    } else {
        TsLinkedControl<Base, Kind>::WndProc(m);
    }
    if (left) RestoreHintAfterPress();
}

// Returns false when the button was destroyed while the release was handled; an unmatched release
// returns true without a click.
template <class Base, int Kind> bool TsButtonControl<Base, Kind>::MouseUpStep(TMessage& m)
{
    TsCommonData& sd = this->SkinData();
    RestoreHintAfterPress();
    if (!pressedHere_ || this->InState(csDestroying)) {
        UnmatchedRelease(m); // no click
        return true;
    }
    pressedHere_ = false;
    const std::shared_ptr<bool> alive = alive_;
    if (m.Msg == WM_LBUTTONUP && this->Enabled()) {
        // During a quick release, while the press fade is still running, the fade is stopped and
        // the pressed look is painted once through forcePressed. The code then waits 30 ms,
        // handling timers only, so the pressed look shows before the release.
        if (fade_ && fade_->Step < fade_->Iterations) {
            fade_->SetEnabled(false);
            StopFade(fade_);
            sd.BGChanged = true;
            stateChanged_ = true;
            forcePressed = true;
            RedrawWindow(this->handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            forcePressed = false;
            const bool pushed = (SendMessageA(this->handle_, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
            WaitHandlingMessages(30);
            if (!*alive) return false;
            // The release has already happened: a capture taken away during the wait (the window
            // system's focus events are handled in it too) must not cancel the click. The window
            // takes its press again, without the press events, before it sees the release.
            if (pushed && !(SendMessageA(this->handle_, BM_GETSTATE, 0, 0) & BST_PUSHED)) {
                TMessage down{WM_LBUTTONDOWN, MK_LBUTTON, m.LParam, 0};
                this->DefaultHandler(down);
                if (!*alive) return false;
            }
        }
        sd.Updating = false;
        if (!this->InState(csDestroying)) {
            stateChanged_ = true;
            sd.BGChanged = false;
            TsLinkedControl<Base, Kind>::WndProc(m); // releases the window's pushed state (and clicks)
            if (!*alive) return false;
            RepaintWithFade(fade_, &sd, true, AnimEventEnabled(aeMouseUp, AnimatEvents, nullptr), 1);
            return true;
        }
    }
    // Right and middle releases, and releases on a disabled button, are passed on without a
    // skinned repaint.
    TsLinkedControl<Base, Kind>::WndProc(m);
    return *alive;
}

template <class Base, int Kind> void TsButtonControl<Base, Kind>::WndProc(TMessage& m)
{
    TsCommonData& sd = this->SkinData();
    const bool destroying = this->InState(csDestroying);
    // A focus loss while destroying is dropped entirely.
    if (m.Msg == WM_KILLFOCUS && destroying) return;
    if (m.Msg == SM_VELOCONCMD) {
        // Commands that AcceptSkinCommand refuses are answered 0. Commands from another manager
        // fall through to the handling below.
        if (!AcceptSkinCommand(m)) {
            m.Result = 0;
            return;
        }
        const WORD cmd = HIWORD(m.WParam);
        const bool own = FromOwnManager(sd, m.LParam);
        switch (cmd) {
        case cmdSkinChangeDone:
            StopFade(fade_);
            return;
        case cmdSkinChanged:
            if (!own) break;
            stateChanged_ = true;
            // The window keeps the low word of its style, with the owner-draw type, and is
            // redrawn.
            if (this->handle_)
                SendMessageA(this->handle_, BM_SETSTYLE,
                             (GetWindowLongA(this->handle_, GWL_STYLE) & 0xFFFF) | BS_OWNERDRAW, TRUE);
            StopFade(fade_);
            HandleControlMessage(m, sd);
            return;
        case cmdRemoveSkin:
            if (!own || destroying) break;
            StopFade(fade_);
            HandleControlMessage(m, sd);
            if (this->handle_) {
                // The owner-draw type is dropped and BS_DEFPUSHBUTTON is restored for a Default
                // button. The window region is removed, so the plain button shows whole.
                const LONG style = GetWindowLongA(this->handle_, GWL_STYLE) & 0xFFFF & ~0xB;
                SendMessageA(this->handle_, BM_SETSTYLE,
                             static_cast<WPARAM>(style | (this->Default() ? BS_DEFPUSHBUTTON : 0)), TRUE);
                DropPendingRegion();
                SetWindowRgn(this->handle_, nullptr, FALSE);
            }
            this->Repaint();
            return;
        case cmdRefresh:
            if (!own) break;
            StopFade(fade_);
            HandleControlMessage(m, sd);
            stateChanged_ = true;
            // A button that does not show now (its form frozen for the change, or hidden) is
            // painted when it shows.
            if (!PrintDC && this->handle_ && IsWindowVisible(this->handle_)) this->Repaint();
            return;
        case cmdIsSkinned:
            m.Result = 1;
            return;
        case cmdRefreshCache:
            // The cache is rebuilt, and the command still goes on to the handling below.
            PrepareCache();
            break;
        case cmdPaintFadeFrame:
            DropPendingRegion();
            break;
        default:
            break;
        }
    }
    // The plain button: every release reaches OnMouseUp, just as the class library's button does.
    if (!SkinnedNow()) {
        // The plain button: every release reaches OnMouseUp, as the class library's does.
        TsLinkedControl<Base, Kind>::WndProc(m);
        return;
    }
    const bool shown = this->Visible();
    if (m.Msg == SM_VELOCONCMD) {
        // A repaint held back while the control was updating is made once the update ends.
        if (HIWORD(m.WParam) == cmdUpdateEnded && sd.Updating) {
            sd.Updating = false;
            this->Repaint();
            return;
        }
        if (HIWORD(m.WParam) == cmdFreezeCache) {
            // The cache is rebuilt only when it is already frozen, then the manager's common
            // handling follows.
            if (sd.CacheFrozen) PrepareCache();
            HandleControlMessage(m, sd);
            return;
        }
    }
    switch (m.Msg) {
    case WM_PRINT:
        stateChanged_ = true;
        sd.Updating = false;
        // Printing always rebuilds the state, so the printed image matches the current look.
        PaintButton(reinterpret_cast<HDC>(m.WParam));
        return;
    case WM_PAINT:
        if (!shown) break;
        // Without a parent nothing is painted, but the message is still taken.
        if (this->Parent()) PaintButton(reinterpret_cast<HDC>(m.WParam));
        return;
    case WM_ERASEBKGND:
    case WM_UPDATEUISTATE:
        if (!shown) break;
        m.Result = EraseAnswer();
        return;
    case CM_TEXTCHANGED: // the owner-drawn window does not repaint for a new caption itself
        if (!destroying && shown) {
            DefaultPath(m);
            sd.Invalidate();
            return;
        }
        break;
    case WM_WINDOWPOSCHANGING:
        stateChanged_ = true;
        break;
    case WM_WINDOWPOSCHANGED:
        stateChanged_ = true;
        sd.BGChanged = true;
        break;
    // A transparent section shows the parent through it, so a move changes the look. The same
    // holds for a section that is transparent only while hot, when the button is active.
    case WM_MOVE: {
        const TsSkinManager* mgr = sd.GetSkinManager();
        const TsGeneralData& g = mgr->GeneralData[static_cast<size_t>(sd.SkinIndex)];
        if (g.Transparency > 0 || (g.HotTransparency >= 1 && sd.ControlIsActive())) {
            sd.BGChanged = true;
            this->Repaint();
        }
        break;
    }
    case WM_SIZE:
        stateChanged_ = true;
        // A resize drops the glows before the new size is painted.
        ClearGlows();
        break;
    case WM_ENABLE:
        // WM_ENABLE is swallowed; the repaint comes from CM_ENABLEDCHANGED in DefaultPath.
        return;
    case WM_SETFOCUS:
    case CM_ENTER:
        FocusStep(m, true);
        return;
    case WM_KILLFOCUS:
    case CM_EXIT:
        FocusStep(m, false);
        return;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Space pushes the window and lets it go again; the cache follows.
        TsLinkedControl<Base, Kind>::WndProc(m);
        if (m.WParam == VK_SPACE && SkinnedNow()) {
            stateChanged_ = true;
            sd.BGChanged = true;
            this->Repaint();
        }
        return;
    case CM_FOCUSCHANGED:
        // The window's default look changes without showing the plain button between.
        if (shown && !inFocusStep) {
            SendMessageA(this->handle_, WM_SETREDRAW, FALSE, 0);
            Base::WndProc(m);
            SendMessageA(this->handle_, WM_SETREDRAW, TRUE, 0);
        }
        break;
    case CM_DIALOGCHAR:
        // A space typed on the focused button ends any fade and hides the glow before repainting.
        if (this->Enabled() && this->Focused() && m.WParam == VK_SPACE) {
            StopFade(fade_);
            stateChanged_ = true;
            sd.BGChanged = true;
            HideGlowNow();
            this->Repaint();
        }
        break;
    case CM_MOUSEENTER:
        // MouseAbove makes an entry count once, so OnMouseEnter and the fade run a single time per
        // entry.
        if (this->Enabled() && !sd.MouseAbove) {
            TsLinkedControl<Base, Kind>::WndProc(m); // OnMouseEnter
            sd.MouseAbove = true;
            sd.BGChanged = false;
            stateChanged_ = true;
            RepaintWithFade(fade_, &sd, false, AnimEventEnabled(aeMouseEnter, AnimatEvents, nullptr), 1);
            return;
        }
        break;
    case CM_MOUSELEAVE:
        if (this->Enabled()) {
            TsLinkedControl<Base, Kind>::WndProc(m); // OnMouseLeave
            sd.MouseAbove = false;
            sd.BGChanged = false;
            stateChanged_ = true;
            RepaintWithFade(fade_, &sd, false, AnimEventEnabled(aeMouseLeave, AnimatEvents, nullptr), 1);
            return;
        }
        break;
    case CM_UIACTIVATE:
        sd.Updating = false;
        break;
    case CN_DRAWITEM:
        // The owner-draw request is only acknowledged; the look comes from the cache copied on
        // WM_PAINT.
        m.Result = 1;
        return;
    case CN_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        // The item is measured as the whole button.
        mi->itemWidth = static_cast<UINT>(this->width_);
        mi->itemHeight = static_cast<UINT>(this->height_);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        if (this->Enabled()) {
            MouseDownStep(m);
            return;
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (this->Enabled()) {
            MouseUpStep(m);
            return;
        }
        break;
    default:
        break;
    }
    DefaultPath(m);
}

// The two button kinds; TsBitBtn derives from the second.
template class TsButtonControl<TButton, 93>;
template class TsButtonControl<TBitBtn, 94>;
