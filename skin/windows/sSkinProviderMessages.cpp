// The form provider's further message rows and skin commands: the rows of moving, sizing,
// activation, painting and printing that the main switch (sSkinProviderCommands.cpp) leaves to this
// file, what some rows add after it, the skinned commands 18 and 37, the hide animation of an
// unskinned form, and what the provider hears of components taken into its form.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>

#include "gui/Menus.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sAnimations.h"
#include "skin/windows/sComposition.h"
#include "skin/windows/sSkinMenus.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sSysMenu.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxBorderForm.h"
#include "skin/windows/vxDials.h"

namespace {

constexpr WORD cmdModalBorderUpdate = 18; // after a move or size: a modal form's border window
constexpr WORD cmdBorderUpdate = 37;      // the border window shown anew

void InvalidateImage(HWND wnd, TsSkinManager* m, int section, const char* name, const RECT& client, bool top)
{
    if (!m->IsValidSkinIndex(section)) return;
    const int mask = m->GetMaskIndex(section, m->GeneralData[static_cast<size_t>(section)].Name, name);
    if (!m->IsValidImgIndex(mask)) return;
    const TsMaskData& md = m->MaskData[static_cast<size_t>(mask)];
    const int w = MaskFrameWidth(md), h = MaskFrameHeight(md);
    const RECT r = top ? RECT{client.right - w, client.top, client.right, client.top + h}
                       : RECT{client.right - w, client.bottom - h, client.right, client.bottom};
    InvalidateRect(wnd, &r, FALSE);
}

} // namespace

void TsSkinProvider::RefreshControlsState() { PrepareMenus(IsSkinned()); }

void TsSkinProvider::UpdateZoomedCaption()
{
    const HWND wnd = form_->Handle();
    TsSkinManager* m = SkinManager();
    const bool tool = form_->BorderStyle() == bsToolWindow || form_->BorderStyle() == bsSizeToolWin;
    const int system = GetSystemMetrics(tool && !IsIconic(wnd) ? SM_CYSMCAPTION : SM_CYCAPTION);
    zoomedCaption_ = m && borderForm_ && IsZoomed(wnd) && m->SkinData.TitleHeight < system + 4;
}

bool TsSkinProvider::NcPaintGuarded()
{
    const HWND wnd = form_->Handle();
    if (skinData_->CtrlFlags & (cfInUpdate | cfMenuChanged)) return true;
    // The menu line is measured from the menu bar, which the system has not got yet.
    return MenuPresent() && !GetMenu(wnd);
}

void TsSkinProvider::PaintMessage(TMessage& m, const TWndMethod& old)
{
    const HWND wnd = form_->Handle();
    if (form_->ControlState() & csPaintCopy) return;
    // A border window that a hide left hidden comes back with the form.
    if (borderForm_ && !animating_ && !IsWindowVisible(borderForm_->Handle()))
        borderForm_->UpdateExBorderPos(true, 255);
    // Showing as the form sees it (WM_SETREDRAW 0 takes WS_VISIBLE off the window meanwhile).
    const bool showing = form_->Showing();
    // Painting is held while the form is frozen for a skin change. (The link's RedrawAllowed
    // would hold a plain-container form's client for as long as the form has no focus.)
    if (!locked_) {
        if (showing) {
            PaintClient(m);
            // A child made while the active child was maximised is maximised too.
            if (IsMDIChild() && maximisedAtCreation_) SendMessageA(wnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        } else if (borderForm_ || form_->AlphaBlend()) {
            old(m);
        } else {
            ValidateRect(wnd, nullptr);
        }
        m.Result = 0;
        return;
    }
    if (!showing) {
        old(m);
        return;
    }
    // Painting is held: the window is only validated (the form's OnPaint would draw over a
    // half-changed skin).
    if (skinData_->BGChanged) InvalidateRect(wnd, nullptr, FALSE);
    PAINTSTRUCT ps{};
    BeginPaint(wnd, &ps);
    EndPaint(wnd, &ps);
    m.Result = 0;
}

void TsSkinProvider::EraseBackground(TMessage& m)
{
    const HWND wnd = form_->Handle();
    const auto dc = reinterpret_cast<HDC>(m.WParam);
    m.Result = 1;
    if ((form_->ControlState() & csPaintCopy) || m.LParam == static_cast<LPARAM>(m.WParam)) {
        PaintClientBackground(dc);
        return;
    }
    // Painting is held while the form is frozen for a skin change.
    if (!locked_ && !ChildMaximised()) {
        // WM_PAINT paints the background; when nothing of the form shows, its children learn
        // that the update ended.
        if (RECT clip{}; !skinData_->Updating && GetClipBox(dc, &clip) == NULLREGION) {
            SendEndUpdateToChildren(form_);
            m.Result = 0;
        }
        return;
    }
    // A child inside its main form's client area keeps an image at least as high as its title.
    if (IsMDIChild())
        if (TForm* main = form_->MDIMainForm(); main && main->ClientHandle()) {
            RECT area{}, window{};
            GetWindowRect(main->ClientHandle(), &area);
            GetWindowRect(wnd, &window);
            TBitmap* image = FormImage();
            const int rows = FrameWidth(wnd, borderForm_, false) + CaptionHeight(true) + MenuRows() * MenuHeight() + 1;
            if (image && window.left >= area.left && window.top >= area.top && window.right <= area.right &&
                window.bottom <= area.bottom && image->Height() < rows)
                image->SetSize(image->Width(), rows);
        }
    // The MDI main form with a maximised child, or a frozen form: the background now.
    RECT clip{};
    if (DwmCompositionEnabled() && GetClipBox(dc, &clip) == NULLREGION) {
        const HDC windowDC = GetDC(wnd);
        PaintClientBackground(windowDC);
        ReleaseDC(wnd, windowDC);
    } else {
        PaintClientBackground(dc);
    }
}

bool TsSkinProvider::OwnRowMessage(TMessage& m, const TWndMethod& old)
{
    const HWND wnd = form_->Handle();
    TsSkinManager* manager = SkinManager();
    switch (m.Msg) {
    case WM_MOVE:
        // The title buttons' fade windows hold the background of the old place.
        if (CallOld(m, old)) StopButtonAnimations();
        return true;
    case WM_SIZE: {
        // The corner images of the client area at the remembered corner (the rest: the switch).
        RECT client{};
        GetClientRect(wnd, &client);
        const bool none = IsRectEmpty(&lastClientRect_) != 0;
        if (manager && (none || client.right < lastClientRect_.right || client.bottom < lastClientRect_.bottom)) {
            InvalidateImage(wnd, manager, skinData_->SkinIndex, "IMGTOPRIGHT", lastClientRect_, true);
            InvalidateImage(wnd, manager, skinData_->SkinIndex, "IMGBTMRIGHT", lastClientRect_, false);
        }
        return false;
    }
    case WM_ACTIVATE:
        if (!CallOld(m, old) || !IsWindowVisible(wnd)) return true;
        if (drawNonClientArea_ && !scrollAdapter_) UpdateScrollAdapter();
        if (form_->FormState() & fsCreating) return true;
        menuLineHeight_ = -1;
        if (LOWORD(m.WParam) != WA_ACTIVE) return true;
        RefreshControlsState();
        if (systemMenu_) systemMenu_->UpdateItems(false);
        if (form_->BorderStyle() == bsNone) SendEndUpdateToChildren(form_);
        return true;
    case WM_PAINT:
        PaintMessage(m, old);
        return true;
    case WM_MEASUREITEM: {
        // The MDI main form's own menu items measured by the skinned menus.
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        auto* menus = manager ? dynamic_cast<TsSkinableMenus*>(manager->SkinMenus()) : nullptr;
        if (IsMDIMain() && mi && mi->CtlType == ODT_MENU && makeSkinMenu_ && menus && manager->SkinnedPopups())
            if (TMenuItem* item = TMenuItem::FromData(mi->itemData);
                item && form_->Menu() && item->GetParentMenu() == form_->Menu()) {
                int w = static_cast<int>(mi->itemWidth), h = static_cast<int>(mi->itemHeight);
                TBitmap measure(1, 1);
                menus->MeasureItem(item, measure.Canvas(), w, h);
                mi->itemWidth = static_cast<UINT>(std::max(w, 0));
                mi->itemHeight = static_cast<UINT>(std::max(h, 0));
            }
        old(m);
        return true;
    }
    case WM_NCPAINT:
        if (NcPaintGuarded()) return true;
        if (!drawNonClientArea_ || (IsMDIChild() && AnimationRunning)) {
            old(m);
            return true;
        }
        if (IsIconic(wnd)) FlagImageChanged();
        if (animating_ || !IsWindowVisible(wnd) || InState(csLoading) || form_->InState(csLoading) ||
            form_->InState(csDestroying))
            return true;
        // A form whose window came after its preparation is prepared now (its window menu).
        if (!systemMenu_) PrepareForm();
        if (!systemMenu_) return true;
        if (!ctrlAdapter_) CreateCtrlAdapter();
        if (manager && (!FormImage() || FormImage()->Width() == 0)) UpdateExtBorders(manager->ExtendedBorders());
        PaintNonClient();
        m.Result = 0;
        return true;
    case WM_NCACTIVATE: {
        formActive_ = m.WParam != 0;
        // A maximised form that its owner hid keeps its image until it is shown again.
        if (!formActive_ && parentClosing_ == 3) {
            parentClosing_ = 0;
        } else if (parentClosing_ != 3) {
            FlagImageChanged();
            skinData_->Updating = false;
        } else if (!borderForm_) {
            skinData_->Updating = true;
        }
        if (IsWindowVisible(wnd)) {
            // While a show animation is pending the children draw nothing either.
            const bool pending = animating_;
            if (pending) SendMessageA(wnd, WM_SETREDRAW, 0, 0);
            if (!CallOldHidden(m, old)) return true;
            if (pending) SendMessageA(wnd, WM_SETREDRAW, 1, 0);
            if (borderForm_) ApplyRegionToBorder();
        } else if (!CallOld(m, old)) {
            return true;
        }
        if (GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_LAYERED) SendMessageA(wnd, WM_NCPAINT, 0, 0);
        if (!(form_->FormState() & fsCreating) && HasBorder()) {
            // An MDI main form with a menu line stays active while its maximised child's menu is
            // open there.
            formActive_ = m.WParam != 0 || (IsMDIMain() && MenuPresent() && menuLoop_);
            menuLineHeight_ = -1;
            if (IsWindowVisible(wnd)) SendMessageA(wnd, WM_NCPAINT, 0, 0);
            if (borderForm_ && m.WParam) borderForm_->RaiseActiveOwner();
            if (borderForm_) borderForm_->UpdateExBorderPos(true, 255);
            RefreshControlsState();
            if (form_->Menu()) form_->Menu()->Rebuild();
        }
        // The client background follows the form's colour of the new state.
        if (IsWindowVisible(wnd)) {
            const TsGeneralData& g = manager->GeneralData[static_cast<size_t>(skinData_->SkinIndex)];
            if (g.Color != g.HotColor) InvalidateRect(wnd, nullptr, FALSE);
        }
        if (!ctrlAdapter_) CreateCtrlAdapter();
        return true;
    }
    case WM_SIZING:
    case CM_ACTIVATE:
        if (CallOld(m, old) && borderForm_) borderForm_->UpdateExBorderPos(true, 255);
        return true;
    case CM_FLOAT:
        if (!CallOld(m, old)) return true;
        FreeScrollAdapter();
        form_->Perform(SM_VELOCONCMD, SkinCommandWParam(cmdRefresh), reinterpret_cast<LPARAM>(manager));
        return true;
    case WM_PRINT:
        Print(m);
        return true;
    default:
        return false;
    }
}

void TsSkinProvider::OwnRowAfter(const TMessage& m)
{
    if (form_->InState(csDestroying) || !form_->HandleAllocated()) return;
    switch (m.Msg) {
    case WM_WINDOWPOSCHANGED:
        UpdateZoomedCaption();
        break;
    case WM_SIZE:
        if (borderForm_ && !AnimationRunning) borderForm_->UpdateExBorderPos(true, 255);
        break;
    case WM_EXITSIZEMOVE:
        if (!borderForm_) break;
        // The windows the window hook skins follow the end of the move (their borders).
        for (TvxProvider* p : std::vector<TvxProvider*>(ProviderList())) {
            if (!p) continue;
            HWND target = p->DialogHandle;
            if (p->SkinProvider && p->SkinProvider->Form()->HandleAllocated())
                target = p->SkinProvider->Form()->Handle();
            if (target && IsWindow(target))
                SendMessageA(target, SM_VELOCONCMD, SkinCommandWParam(cmdModalBorderUpdate), 0);
        }
        break;
    case CM_VISIBLECHANGED:
        if (m.WParam == 0) StopButtonAnimations();
        else if (form_->Parent()) SendEndUpdateToChildren(form_);
        break;
    default:
        break;
    }
}

bool TsSkinProvider::OwnCommand(TMessage& m)
{
    switch (HIWORD(m.WParam)) {
    case cmdModalBorderUpdate:
        if (borderForm_ && (form_->FormState() & fsModal)) borderForm_->UpdateExBorderPos(true, 255);
        return true;
    case cmdBorderUpdate:
        if (borderForm_) borderForm_->UpdateExBorderPos(true, 255);
        return true;
    default:
        return false;
    }
}

void TsSkinProvider::UnskinnedHide(const TMessage& m)
{
    if (m.Msg != WM_WINDOWPOSCHANGED || !form_->HandleAllocated()) return;
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(m.LParam);
    TsSkinManager* manager = SkinManager();
    const HWND wnd = form_->Handle();
    if (!pos || !(pos->flags & SWP_HIDEWINDOW) || !manager || !manager->Active() || !LayeredWindowsAvailable() ||
        IsIconic(wnd) || !drawNonClientArea_)
        return;
    const TvxFormAnimation& hide = manager->AnimEffects().FormHide;
    if (!hide.Active || hide.Time <= 0) return;
    AnimHideForm(*this);
    // Another animation that still runs ends before the layered style goes: waited for (with
    // the messages handled), no longer than a show may take, so that an animation up the call
    // chain, which cannot end before this returns, holds nothing for long.
    for (const DWORD start = GetTickCount(); AnimationRunning && GetTickCount() - start < 1000;) {
        if (Application) Application->ProcessMessages();
        Sleep(1);
    }
    // The layered style is taken off again (a form that blends itself keeps it).
    if (IsWindow(wnd) && !form_->AlphaBlend()) {
        SetWindowLongPtrA(wnd, GWL_STYLE, GetWindowLongPtrA(wnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VISIBLE));
        SetWindowLongPtrA(wnd, GWL_EXSTYLE,
                          GetWindowLongPtrA(wnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    }
}

void TsSkinProvider::InsertNotification(TComponent* component)
{
    TComponent::InsertNotification(component);
    if (auto* m = dynamic_cast<TsSkinManager*>(component)) {
        if (!skinData_->FSkinManager) skinData_->SetSkinManager(m);
    } else if (auto* control = dynamic_cast<TWinControl*>(component); control && ctrlAdapter_) {
        ctrlAdapter_->AddItem(control);
    }
}

void TsSkinProvider::Print(TMessage& m)
{
    if (InState(csLoading) || (form_->FormState() & fsCreating) || form_->InState(csDestroying)) return;
    const HDC dc = reinterpret_cast<HDC>(m.WParam);
    if (!dc) return;
    const HWND wnd = form_->Handle();
    // An MDI child prints only as the active, maximised child of its main form.
    if (IsMDIChild()) {
        TForm* main = form_->MDIMainForm();
        if (!main || main->ActiveMDIChild() != form_ || !IsZoomed(wnd)) return;
    }
    if (!menuInitialised_ && RebuildMenu()) menuInitialised_ = true;
    // Painting is held while the copy is made; the flag is given back afterwards (left set, the
    // children would wait for a background change that never ends: skin command 10).
    struct THold {
        TsCommonData& link;
        bool was;
        ~THold() { link.Updating = was; }
    } hold{*skinData_, skinData_->Updating};
    skinData_->Updating = true;
    const bool frame = (m.LParam & PRF_NONCLIENT) != 0;
    // Beside a border window the whole image (its shadow too) from the DC's origin, the client
    // area at its offset in it; otherwise the window's frame (the image is the window's).
    if (frame && borderForm_) {
        if (skinData_->BGChanged || ImageSizeChanged()) PaintAll();
        if (TBitmap* image = FormImage(); image && image->Width() > 0)
            BitBlt(dc, 0, 0, image->Width(), image->Height(), image->Canvas().Handle(), 0, 0, SRCCOPY);
    } else if (frame && drawNonClientArea_) {
        if (!HasBorder() && IsSizeable(wnd)) PrintBorderStrips(dc, form_->BorderWidth() + 3);
        else PrintFrame(dc);
    }
    if (!(m.LParam & PRF_CLIENT)) return;
    const int saved = SaveDC(dc);
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    if ((drawNonClientArea_ || borderForm_) && frame)
        SetViewportOrgEx(dc, origin.x + ClientOffsetX(), origin.y + ClientOffsetY(), nullptr);
    IntersectClipRect(dc, 0, 0, ClientWidth(wnd), ClientHeight(wnd));
    PrintClient(dc, false);
    // The MDI area prints its children itself.
    if (IsMDIMain())
        if (const HWND client = form_->ClientHandle(); client && IsWindowVisible(client)) {
            RECT r{};
            GetWindowRect(client, &r);
            POINT at{r.left, r.top};
            ScreenToClient(wnd, &at);
            const int inner = SaveDC(dc);
            OffsetViewportOrgEx(dc, at.x, at.y, nullptr);
            SendMessageA(client, WM_PRINT, m.WParam, m.LParam);
            RestoreDC(dc, inner);
        }
    RunOnPaint(dc);
    RestoreDC(dc, saved);
}
