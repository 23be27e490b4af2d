// The form provider's extended border and its show and hide animations: the border window made
// and freed, followed after moves, style changes and size-moves, and the form's show and hide
// handed to the animations of sAnimations.h.
#include <algorithm>
#include <utility>
#include <vector>

#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sAnimations.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sSysMenu.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxBorderForm.h"
#include "skin/windows/vxDialogWnd.h"

// ---- the extended border's frame against the system's

namespace {

TsSkinManager* BorderManager(TvxBorderForm* borderForm)
{
    if (!borderForm) return nullptr;
    if (TsSkinProvider* p = borderForm->Provider()) return p->SkinManager();
    return borderForm->Dialog() ? borderForm->Dialog()->Manager() : nullptr;
}

// The owner's caption height with the skin's title or the system's.
int OwnerCaptionHeight(TvxBorderForm* borderForm, bool useSkin)
{
    if (TsSkinProvider* p = borderForm->Provider()) return p->CaptionHeight(useSkin);
    const TvxDialogWnd* d = borderForm->Dialog();
    if (!d) return 0;
    if (useSkin) return d->CaptionHeight();
    const LONG_PTR style = GetWindowLongPtrA(d->CtrlHandle, GWL_STYLE);
    if ((style & WS_CAPTION) != WS_CAPTION) return 0;
    return GetSystemMetrics((GetWindowLongPtrA(d->CtrlHandle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION
                                                                                               : SM_CYCAPTION);
}

} // namespace

int SkinBorderWidth(TvxBorderForm* borderForm)
{
    const TsSkinManager* m = BorderManager(borderForm);
    return m ? m->SkinData.BorderWidth : 0;
}

int SkinTitleHeight(TvxBorderForm* borderForm)
{
    const TsSkinManager* m = BorderManager(borderForm);
    return m ? m->SkinData.TitleHeight : 0;
}

// Both against the owner's own frame: the border window has none, and the skin's frame and
// title stand where the owner's frame and caption are.
int ExtBorderSideDiff(TvxBorderForm* borderForm)
{
    if (!borderForm) return 0;
    const HWND owner = borderForm->ParentHandle();
    return FrameWidth(owner, borderForm, true) - FrameWidth(owner, borderForm, false);
}

int ExtBorderTopDiff(TvxBorderForm* borderForm)
{
    if (!borderForm) return 0;
    return OwnerCaptionHeight(borderForm, true) - OwnerCaptionHeight(borderForm, false) -
           FrameWidth(borderForm->ParentHandle(), borderForm, false);
}

TRect TsSkinProvider::ShadowMargins() const
{
    const TsSkinManager* m = borderForm_ ? SkinManager() : nullptr;
    if (!m) return TRect{0, 0, 0, 0};
    const auto& s = m->ShadowMargins();
    return TRect{s[0], s[1], s[2], s[3]};
}

bool TsSkinProvider::LayeredBorderMode() const
{
    const TsSkinManager* m = borderForm_ ? SkinManager() : nullptr;
    return m && m->SkinData.BorderMode == 1;
}

void TsSkinProvider::UpdateExtBorders(bool allow)
{
    TsSkinManager* m = SkinManager();
    const bool want = allow && allowExtBorders_ && drawNonClientArea_ && m && m->ExtendedBorders() &&
                      m->ShadowActive() && LayeredWindowsAvailable() && UpdateLayeredWindowEntry() && HasBorder() &&
                      !form_->Parent() && form_->FormStyle() != fsMDIChild && form_->HandleAllocated() &&
                      !form_->InState(csDestroying) && !InState(csDestroying) && skinData_->Skinned();
    if (want == (borderForm_ != nullptr)) return;
    StopButtonAnimations();
    // The window's region follows: its menu line and client area beside a border window, else
    // the skin's outline.
    rgnChanged_ = true;
    // The image holds the shadow's alpha beside a border window: 32 bits, else 24.
    if (TBitmap* image = FormImage()) image->SetPixelFormat(want ? pf32bit : pf24bit);
    if (want) {
        borderForm_ = new TvxBorderForm(*this);
        FlagImageChanged();
        if (IsWindowVisible(form_->Handle())) borderForm_->UpdateExBorderPos(true, 255);
    } else {
        delete std::exchange(borderForm_, nullptr);
        FlagImageChanged();
    }
}

void TsSkinProvider::SetLocked(bool v)
{
    locked_ = v;
    if (v || !form_->HandleAllocated() || !IsWindowVisible(form_->Handle())) return;
    if (TsSkinManager* m = SkinManager()) UpdateExtBorders(m->ExtendedBorders());
}

HWND TsSkinProvider::BorderWindow() const { return borderForm_ ? borderForm_->Handle() : nullptr; }

void TsSkinProvider::ApplyRegionToBorder()
{
    if (borderForm_) SetWindowRgnIfChanged(borderForm_->Handle(), borderForm_->MakeRgn(), TRUE);
}

void TsSkinProvider::RefreshBorder(int alpha)
{
    if (borderForm_) borderForm_->UpdateExBorderPos(true, static_cast<BYTE>(std::clamp(alpha, 0, 255)));
}

void TsSkinProvider::ExtBorderMessage(TMessage& m, const TWndMethod& old)
{
    if (!CallOld(m, old)) return;
    const HWND wnd = form_->Handle();
    TsSkinManager* manager = SkinManager();
    if (m.Msg == WM_WINDOWPOSCHANGED) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(m.LParam);
        const UINT flags = pos ? pos->flags : 0;
        // Not while the application shows a hint or runs a modal loop, nor for the second kind
        // of the hide's animation.
        if ((flags & SWP_HIDEWINDOW) && manager && manager->Active() && LayeredWindowsAvailable() && !IsIconic(wnd) &&
            drawNonClientArea_ && IsSkinned() && !minimizing_ && !Application->HintShowing() &&
            Application->ModalLevel() == 0) {
            const TvxFormAnimation& hide = manager->AnimEffects().FormHide;
            if (hide.Active && hide.Time > 0 && hide.Mode != 2) AnimHideForm(*this);
        }
        // A title button's fade window stays above the form: a hidden form takes it away.
        if (flags & SWP_HIDEWINDOW) StopButtonAnimations();
        if (borderForm_ && !(flags & (SWP_NOREDRAW | SWP_FRAMECHANGED))) borderForm_->UpdateExBorderPos(false, 255);
        return;
    }
    if (m.Msg == WM_STYLECHANGED && m.WParam == static_cast<WPARAM>(GWL_STYLE)) {
        // A new style (not the provider's own taking of WS_SYSMENU, nor a change of state): the
        // window menu's items
        // are built anew from the system's.
        const auto* change = reinterpret_cast<const STYLESTRUCT*>(m.LParam);
        const DWORD own = WS_SYSMENU | WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE | WS_DISABLED;
        if (systemMenu_ && change && ((change->styleOld ^ change->styleNew) & ~own)) systemMenu_->UpdateItems(true);
    }
    if (m.Msg == WM_STYLECHANGED && m.WParam != static_cast<WPARAM>(GWL_EXSTYLE)) return;
    if (borderForm_) borderForm_->UpdateExBorderPos(true, 255);
}

bool TsSkinProvider::ShowWithAnimation(TMessage& m, const TWndMethod& old)
{
    TsSkinManager* manager = SkinManager();
    const HWND wnd = form_->Handle();
    // A hide animation took the border window: the form gets it again as it is shown.
    if (m.WParam == 1 && form_->Visible() && !borderForm_ && manager) UpdateExtBorders(manager->ExtendedBorders());
    const bool animate = m.WParam == 1 && form_->Visible() && manager && manager->Active() &&
                         manager->AnimEffects().FormShow.Active && manager->AnimEffects().FormShow.Time > 0 &&
                         form_->FormStyle() != fsMDIChild && !form_->Parent() && IsSkinned() && drawNonClientArea_ &&
                         LayeredWindowsAvailable() && !IsWindowVisible(wnd);
    if (!animate) return CallOld(m, old);
    const TvxFormAnimation& show = manager->AnimEffects().FormShow;
    // The window is shown unseen (layered at alpha 0, or an AlphaBlend form at value 0); the
    // animation shows its image, then the window itself takes its place.
    animating_ = true;
    const bool layered = MakeTransparentLayered(wnd);
    const int finalAlpha = form_->AlphaBlend() ? form_->AlphaBlendValue() : 255;
    if (!layered && form_->AlphaBlend()) form_->SetAlphaBlendValue(0);
    // The visible children draw nothing until the animation has their image.
    std::vector<HWND> children;
    for (int i = 0; i < form_->ControlCount(); ++i)
        if (auto* c = dynamic_cast<TWinControl*>(form_->Controls(i)); c && c->Visible() && c->HandleAllocated())
            children.push_back(c->Handle());
    for (HWND c : children)
        SendMessageA(c, WM_SETREDRAW, 0, 0);
    if (!CallOld(m, old)) return false;
    for (HWND c : children)
        if (IsWindow(c)) SendMessageA(c, WM_SETREDRAW, 1, 0);
    animating_ = false;
    if (borderForm_) AnimShowBorderForm(*borderForm_, show.Time, finalAlpha, show.Mode);
    else AnimShowForm(form_, show.Time, finalAlpha, show.Mode);
    if (layered && IsWindow(wnd))
        SetWindowLongPtrA(wnd, GWL_EXSTYLE,
                          GetWindowLongPtrA(wnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    if (form_->AlphaBlend()) form_->SetAlphaBlendValue(finalAlpha);
    if (IsWindow(wnd))
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    if (borderForm_) borderForm_->UpdateExBorderPos(true, 255);
    return true;
}
