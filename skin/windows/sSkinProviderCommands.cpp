// The form provider's window procedure: the message switch of a skinned and of an unskinned
// form, the skin commands, taking and removing a skin.
#include "skin/windows/sSkinProvider.h"

#include <windows.h>
#include <windowsx.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "gui/Collections.h"
#include "gui/Menus.h"
#include "gui/Messages.h"
#include "gui/base/Exceptions.h"
#include "gui/base/Strings.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sStyleSimply.h"
#include "skin/engine/sUtils.h"
#include "skin/windows/sComposition.h"
#include "skin/windows/sFade.h"
#include "skin/windows/sMDIForm.h"
#include "skin/windows/sSkinMenus.h"
#include "skin/windows/sSysMenu.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxBorderForm.h"
#include "skin/windows/vxGlow.h"
#include "skin/windows/vxSBUtils.h"
#include "skin/windows/vxScrollWnd.h"
#include "skin/windows/sSkinProviderShared.h"

using namespace skinprovider;

// ---- window procedure

bool TsSkinProvider::CallOld(TMessage& m, const TWndMethod& old)
{
    // The flag is copied into a local shared pointer before the old handler runs, so it can still
    // be read if the provider and its alive_ member are gone afterwards. The result is false when
    // that flag is off or the form is being destroyed, and every caller then returns without
    // touching the provider's members.
    const std::shared_ptr<bool> alive = alive_;
    old(m);
    return *alive && !form_->InState(csDestroying);
}

bool TsSkinProvider::CallOldHidden(TMessage& m, const TWndMethod& old)
{
    // The system draws its own caption while it handles activation and text changes (also under
    // Wine, without WM_NCPAINT); with WS_VISIBLE off for the call it draws nothing.
    const HWND wnd = form_->Handle();
    // WS_VISIBLE is taken off only when the form is visible and the provider draws the non-client
    // area. When the provider does not draw it, the system's own caption is wanted and the call
    // runs unchanged.
    const LONG_PTR style = Style(wnd);
    const bool hide = (style & WS_VISIBLE) && drawNonClientArea_;
    if (hide) SetWindowLongPtrA(wnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_VISIBLE));
    const std::shared_ptr<bool> alive = alive_;
    old(m);
    // The bit is put back on the style as it stands after the call, not on the saved value, so
    // style changes made by the handler are kept. IsWindow guards against a window destroyed
    // during the call.
    if (hide && IsWindow(wnd)) SetWindowLongPtrA(wnd, GWL_STYLE, Style(wnd) | WS_VISIBLE);
    return *alive && !form_->InState(csDestroying);
}

void TsSkinProvider::ProviderWndProc(TMessage& m, const TWndMethod& old)
{
    // A skin command that CommonCommand consumes stops here. One it returns false for goes on to
    // the unskinned or skinned handling below, as cmdSkinChanged and cmdEndUpdate do.
    if (m.Msg == SM_VELOCONCMD && CommonCommand(m)) return;
    // An MDI child's final message goes only to MDIChildWindowGone, which takes over calling the
    // old procedure.
    if (m.Msg == WM_NCDESTROY && IsMDIChild()) {
        MDIChildWindowGone(m, old);
        return;
    }
    if (m.Msg == CM_MENUCHANGED && IsMDIMain()) KeepChildMenu();
    // An outline drag ends with the form's window, skinned or not (a form being freed is no
    // longer skinned, and no release or lost capture reaches the drag after this).
    if (m.Msg == WM_DESTROY) EndOutlineDrag(0, 0, true);
    // On an unskinned form, UnskinnedHide runs only if the provider outlived the message.
    if (!IsSkinned()) {
        const std::shared_ptr<bool> alive = alive_;
        UnskinnedMessage(m, old);
        if (*alive) UnskinnedHide(m);
        return;
    }
    // On a skinned form, skin commands never reach the old procedure: OwnCommand gets the first
    // chance, then SkinnedCommand.
    if (m.Msg == SM_VELOCONCMD) {
        if (!OwnCommand(m)) SkinnedCommand(m);
    } else if (!MDIMessage(m, old)) {
        const std::shared_ptr<bool> alive = alive_;
        if (!OwnRowMessage(m, old)) SkinnedMessage(m, old);
        if (*alive) OwnRowAfter(m);
        if (*alive && (IsMDIChild() || IsMDIMain())) MDIAfterMessage(m);
    }
}

// Returns true when the command is fully answered. Commands sent with another manager's pointer in
// LParam are not acted on by cmdSkinChanged.
bool TsSkinProvider::CommonCommand(TMessage& m)
{
    const LPARAM manager = reinterpret_cast<LPARAM>(SkinManager());
    switch (HIWORD(m.WParam)) {
    case cmdSkinChanged:
        if (!form_->InState(csDestroying) && m.LParam == manager && !systemMenu_) PrepareForm();
        return false;
    case cmdRemoveSkin:
        RemoveSkin(m);
        return true;
    case cmdIsSkinned:
        m.Result = 1;
        return true;
    case cmdEndUpdate:
        // The flag is set by CM_MENUCHANGED during an update. It is cleared before the change is
        // re-sent, so a menu change recorded while updating is delivered exactly once when the
        // update ends.
        if (skinData_->CtrlFlags & cfMenuChanged) {
            skinData_->CtrlFlags &= static_cast<uint16_t>(~cfMenuChanged);
            form_->Perform(CM_MENUCHANGED);
        }
        return false;
    case cmdGetBGInfo:
        // LParam points to the caller's TsBackgroundInfo, which is filled only when
        // AcceptSkinCommand agrees. Otherwise the result is 0.
        if (!AcceptSkinCommand(m)) m.Result = 0;
        else BackgroundInfo(*reinterpret_cast<TsBackgroundInfo*>(m.LParam));
        return true;
    case cmdFlagsQuery:
        m.Result = skinData_->CtrlFlags;
        return true;
    case cmdApplicationQuery:
        m.Result = reinterpret_cast<LRESULT>(Application);
        return true;
    case cmdClientOffsetQuery:
        // X goes in the low word and Y in the high word: offsets 8 and 31 give 0x001F0008. The
        // result is 0 while the form has no handle.
        m.Result = form_->HandleAllocated() ? static_cast<LRESULT>(MAKELONG(ClientOffsetX(), ClientOffsetY())) : 0;
        return true;
    default:
        return false;
    }
}

// Only cmdSkinChanged and cmdGetProvider are consumed here. Every other message, skin commands
// included, reaches the old procedure.
void TsSkinProvider::UnskinnedMessage(TMessage& m, const TWndMethod& old)
{
    if (m.Msg == SM_VELOCONCMD) {
        const WORD command = HIWORD(m.WParam);
        if (command == cmdSkinChanged) {
            if (!form_->InState(csDestroying) && m.LParam == reinterpret_cast<LPARAM>(SkinManager()))
                TakeNewSkin(false);
            return;
        }
        if (command == cmdGetProvider) {
            m.Result = reinterpret_cast<LRESULT>(this);
            return;
        }
    }
    if (m.Msg == WM_QUERYENDSESSION) EndSessionFades();
    // The session goes on after all: fades run again.
    else if (m.Msg == WM_ENDSESSION && m.WParam == 0) SetFadesSuppressed(false);
    old(m);
}

// skinned is true when a form that is already skinned takes a new skin, and false when an
// unskinned form takes one. The caches are reset even without a manager; everything after the
// manager check needs one.
void TsSkinProvider::TakeNewSkin(bool skinned)
{
    // The window menu is built anew for the new skin; the skinned menus' backgrounds too.
    if (systemMenu_) systemMenu_->UpdateItems(true);
    TsSkinableMenus::ClearMenuInfo();
    skinData_->UpdateIndexes();
    // Both indexes go to -1 first, so TitleIndex() and the CAPTION lookup compute them afresh
    // instead of keeping the old skin's values.
    titleIndex_ = captionIndex_ = -1;
    TitleIndex();
    TsSkinManager* m = SkinManager();
    if (m) captionIndex_ = m->GetSkinIndex("CAPTION");
    InitTitleButtons();
    FlagImageChanged();
    menuLineHeight_ = -1;
    menuRows_ = -1;
    rgnChanged_ = true;
    if (!m) return;
    // A form that takes its first skin always shows the system buttons. An already skinned form
    // shows them only while the provider draws the non-client area.
    systemButtonsShown_ = !skinned || drawNonClientArea_;
    // An MDI main form whose active child is the active form (the main form is the active
    // window) has its title painted active, whatever it heard while it was plain.
    if (!skinned && IsMDIMain() && form_->HandleAllocated() && form_->ActiveMDIChild() &&
        GetActiveWindow() == form_->Handle())
        formActive_ = true;
    // An MDI main form's client window follows the skin (the companion is made when missing).
    if (form_->FormStyle() == fsMDIForm) SetMDIFormObject(true);
    // An already skinned form only needs its menus synced, its frame repainted through WM_NCPAINT
    // and its controls walked again.
    if (skinned) {
        TsSkinableMenus::ClearMenuInfo();
        if (TsSkinMenus* menus = m->SkinMenus()) menus->SyncActive(true);
        if (!SkinManagerFlags().Loading) RefreshControlsState();
        if (form_->HandleAllocated()) SendMessageA(form_->Handle(), WM_NCPAINT, 0, 0);
        WalkControls(nullptr);
        return;
    }
    // A form without a window menu yet is prepared in full. Otherwise only the window menu's style
    // is switched.
    if (!SkinManagerFlags().Loading) RefreshControlsState();
    if (!systemMenu_) PrepareForm();
    else UpdateSysMenuStyle(true);
    ApplyGlobalColor();
    if (form_->HandleAllocated()) DisableDwmTransitions(form_->Handle(), true);
    WalkControls(nullptr);
}

// A removal sent for another manager is only passed on to the controls, and the form keeps its
// skin.
void TsSkinProvider::RemoveSkin(TMessage& m)
{
    TsSkinManager* manager = SkinManager();
    if (m.LParam != reinterpret_cast<LPARAM>(manager)) {
        BroadcastToControls(form_, m);
        return;
    }
    // The scroll adapter and the control adapter are freed before the skin data handles the
    // command, and the controls hear it afterwards.
    FreeScrollAdapter();
    if (form_->HandleAllocated()) DisableDwmTransitions(form_->Handle(), false);
    RemoveAdapter();
    HandleSkinCommand(m, *skinData_);
    menuLineHeight_ = -1;
    titleIndex_ = captionIndex_ = -1;
    BroadcastToControls(form_, m);
    if (manager) TsSkinableMenus::ClearMenuInfo();
    // The window itself is restored only while its handle lives and the form is not being
    // destroyed. The region stays while a menu loop runs.
    if (form_->HandleAllocated() && !form_->InState(csDestroying) && manager) {
        systemButtonsShown_ = false;
        UpdateSysMenuStyle(false);
        if (mdiForm_) SetMDIFormObject(false);
        if (HasBorder() && !menuLoop_) RemoveRegion();
        PrepareMenus(false);
        if (const HWND client = form_->ClientHandle())
            RedrawWindow(client, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        UpdateExtBorders(false);
    }
    // Only the form's direct graphic controls get clWindowText back; controls nested in panels are
    // not reached by this loop.
    for (int i = 0; i < form_->ControlCount(); ++i)
        if (auto* g = dynamic_cast<TGraphicControl*>(form_->Controls(i))) g->Font().SetColor(clWindowText);
    // The form colour returns to clBtnFace only when the global colour was applied and the skin
    // data holds no custom colour.
    if (useGlobalColor_ && !skinData_->CustomColor()) form_->SetColor(clBtnFace);
    // An empty cache bitmap, a cleared cache record and paintedOnce_ false make the next paint
    // build everything from scratch.
    skinData_->FCacheBmp = std::make_unique<TBitmap>();
    cacheInfo_ = TsCacheInfo{};
    paintedOnce_ = false;
    if (form_->HandleAllocated() && IsWindowVisible(form_->Handle()))
        RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The caches are invalidated even for a hidden form. Painting and the extended border are handled
// only when the form is visible.
void TsSkinProvider::RefreshSkin()
{
    WalkControls(nullptr);
    if (drawNonClientArea_) UpdateScrollAdapter();
    menuLineHeight_ = -1;
    menuLineBmp_.reset();
    if (!SkinManagerFlags().Loading) {
        if (form_->Menu()) form_->Menu()->Rebuild();
        RefreshControlsState();
    }
    if (HasBorder()) rgnChanged_ = true;
    if (!form_->HandleAllocated() || !IsWindowVisible(form_->Handle())) return;
    FlagImageChanged();
    UpdateExtBorders(SkinManager()->ExtendedBorders());
    // While an animation runs, its image stands in for the window, so the repaint is skipped.
    if (!AnimationRunning) {
        const HWND wnd = form_->Handle();
        if (ChildMaximised()) {
            // The maximised child stands in the main form's frame: both painted anew.
            SendMessageA(wnd, WM_NCPAINT, 0, 0);
            if (TForm* child = form_->ActiveMDIChild(); child && child->HandleAllocated())
                InvalidateRect(child->Handle(), nullptr, TRUE);
        } else {
            RedrawWindow(wnd, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        }
        if (const HWND client = form_->ClientHandle(); client && IsMDIMain())
            RedrawWindow(client, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
    ApplyGlobalColor();
    if (mdiForm_) mdiForm_->Connect();
    // The update flag is cleared only after the repaint, so the refresh paints with the new skin
    // first.
    skinData_->Updating = false;
    // The refresh goes to the adapter's controls with this form's manager in LParam, the same
    // pointer the form compares on its own refresh.
    if (ctrlAdapter_)
        ctrlAdapter_->BroadcastMessage(
            TMessage{SM_VELOCONCMD, SkinCommandWParam(cmdRefresh), reinterpret_cast<LPARAM>(SkinManager()), 0});
    if (borderForm_) borderForm_->UpdateExBorderPos(true, 255);
}

void TsSkinProvider::BackgroundInfo(TsBackgroundInfo& info)
{
    // A stale form image is rebuilt first, so the background handed out is current.
    if (skinData_->BGChanged && !skinData_->Updating && skinData_->RedrawAllowed()) PaintAll();
    const bool draw = info.PleaseDraw != 0;
    // With PleaseDraw set, the rectangle moves from client to window coordinates: a client
    // rectangle (0,0,100,50) with offsets 8 and 31 becomes (8,31,108,81).
    if (draw) {
        info.R.Left += ClientOffsetX();
        info.R.Right += ClientOffsetX();
        info.R.Top += ClientOffsetY();
        info.R.Bottom += ClientOffsetY();
    }
    GetBGInfo(skinData_.get(), info, formActive_ ? 1 : 0, form_->HandleAllocated() ? form_->Handle() : nullptr);
    // A cached background with no bitmap and no drawing request gets the whole form image, painted
    // now.
    if (info.BgType == btCache && !draw && !info.Bmp) {
        PaintAll();
        info.Bmp = FormImage();
    }
    // Only a top-level form reports its client offset; a parented form leaves Offset as it was.
    if (!form_->Parent() && form_->HandleAllocated()) info.Offset = TPoint{ClientOffsetX(), ClientOffsetY()};
}

void TsSkinProvider::SkinnedCommand(TMessage& m)
{
    const LPARAM manager = reinterpret_cast<LPARAM>(SkinManager());
    switch (HIWORD(m.WParam)) {
    case cmdSkinChanged:
        if (m.LParam == manager) TakeNewSkin(true);
        break;
    case cmdRefresh:
        if (m.LParam == manager) RefreshSkin();
        break;
    case cmdGetProvider:
        m.Result = reinterpret_cast<LRESULT>(this);
        break;
    case cmdSetBGChanged:
        // A low word of 1 sets Updating and any other value clears it. The image is flagged as
        // changed only when updating is on.
        skinData_->Updating = LOWORD(m.WParam) == 1;
        if (skinData_->GetUpdating()) FlagImageChanged();
        break;
    case cmdFreezeCache:
        HandleControlMessage(m, *skinData_);
        // A stale image is built again once the cache is no longer frozen.
        if (!skinData_->CacheFrozen && skinData_->BGChanged) PaintAll();
        break;
    case cmdGetBGChanged:
        // 1 only while repainting is not locked, redrawing is allowed and the data is updating.
        m.Result = !RepaintLocked && skinData_->RedrawAllowed() && skinData_->Updating ? 1 : 0;
        break;
    case cmdHasComplexBG: {
        const TsGeneralData& g = SkinManager()->GeneralData[static_cast<size_t>(skinData_->SkinIndex)];
        // 1 when the section's gradient and image percentages add up to more than 0, for example 0
        // and 40. The answer is mirrored into LParam.
        m.Result = g.GradientPercent + g.ImagePercent > 0 ? 1 : 0;
        m.LParam = m.Result;
        break;
    }
    case cmdGetBGColor:
        m.Result = static_cast<LRESULT>(FormColor());
        break;
    case cmdAnnounceControl:
        // The controls under the announced one (all of the form for 0).
        if (ctrlAdapter_ && !form_->InState(csLoading) && AcceptSkinCommand(m)) {
            auto* control = reinterpret_cast<TControl*>(m.LParam);
            if (!control) ctrlAdapter_->AddAllItems(nullptr);
            else if (auto* windowed = dynamic_cast<TWinControl*>(control)) ctrlAdapter_->AddAllItems(windowed);
        }
        break;
    case cmdLockPainting:
        // Painting is locked and unlocked only for a form whose background depends on its
        // parent's.
        if (DependsOnParentBG(skinData_.get())) SendMessageA(form_->Handle(), WM_SETREDRAW, 0, 0);
        break;
    case cmdUnlockPainting:
        if (DependsOnParentBG(skinData_.get())) {
            SendMessageA(form_->Handle(), WM_SETREDRAW, 1, 0);
            RedrawWindow(form_->Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
            // The MDI main form's client window too.
            if (const HWND client = form_->ClientHandle(); client && IsMDIMain() && MDIMainProvider() == this)
                RedrawWindow(client, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        }
        break;
    default:
        break;
    }
}

void TsSkinProvider::ShowWindowMessage(TMessage& m, const TWndMethod& old)
{
    const HWND wnd = form_->Handle();
    // When shown under DWM composition, outside an animation and not layered, the frame is
    // invalidated so it is painted again.
    if (m.WParam && DwmCompositionEnabled() && !InAnimation() && !(GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_LAYERED))
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    // Hidden with its owner: the state it had, for its activation when it comes back.
    if (!m.WParam && m.LParam == SW_PARENTCLOSING) parentClosing_ = IsIconic(wnd) ? 2 : IsZoomed(wnd) ? 3 : 1;
    old(m);
}

// Walks the whole control tree under parent and sends CM_MOUSELEAVE, with the control itself in
// LParam, to each control other than entered that still counts the mouse as above it. Children of
// entered are searched too.
void TsSkinProvider::LeaveOtherControls(TWinControl* parent, const TControl* entered)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c != entered)
            if (TsCommonData* link = TsCommonData::OfControl(c); link && link->MouseAbove)
                c->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(c));
        if (auto* w = dynamic_cast<TWinControl*>(c)) LeaveOtherControls(w, entered);
    }
}

// The HTTRANSPARENT code is rewritten before the switch, so the non-client button handlers below
// see the border window's hit code. The point in LParam is in screen coordinates.
void TsSkinProvider::SkinnedMessage(TMessage& m, const TWndMethod& old)
{
    const HWND wnd = form_->Handle();
    // A click that the extended border passed on (HTTRANSPARENT): its own hit code.
    if (borderForm_ && m.WParam == static_cast<WPARAM>(HTTRANSPARENT) &&
        (m.Msg == WM_NCLBUTTONDOWN || m.Msg == WM_NCLBUTTONUP || m.Msg == WM_NCRBUTTONUP))
        m.WParam = static_cast<WPARAM>(borderForm_->HitTest(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}));
    switch (m.Msg) {
    case WM_CREATE:
        menuLineBmp_.reset();
        if (CallOld(m, old)) PrepareForm();
        return;
    case WM_SIZE: {
        RECT client{};
        GetClientRect(wnd, &client);
        // The client area shrank if either its width or its height decreased.
        const bool shrank = client.right < lastClientRect_.right || client.bottom < lastClientRect_.bottom;
        if (GripVisible() && GripRect().Right > GripRect().Left) {
            const TRect g = GripRect();
            const int cx = ClientOffsetX(), cy = ClientOffsetY();
            // The grip's old and new places in the client area.
            RECT old_place{g.Left - cx, g.Top - cy, g.Right - cx, g.Bottom - cy};
            InvalidateRect(wnd, &old_place, FALSE);
            if (shrank) InvalidateRect(wnd, &lastClientRect_, FALSE);
        }
        // The new client rectangle is stored before the old procedure runs, so the next WM_SIZE
        // compares against it.
        lastClientRect_ = client;
        if (!CallOld(m, old)) return;
        // The region, image and menu-line measures are reset only when the image size really
        // changed and no animation is running.
        if (!AnimationRunning && ImageSizeChanged()) {
            rgnChanged_ = true;
            FlagImageChanged();
            menuLineHeight_ = -1;
            menuRows_ = -1;
            if (drawNonClientArea_ && IsWindowVisible(wnd)) {
                SendMessageA(wnd, WM_NCPAINT, 0, 0);
                RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_NOFRAME);
            }
        }
        return;
    }
    case WM_SETREDRAW:
        // A counter of WM_SETREDRAW offs: two offs and one on leave 1, and the count never drops
        // below 0. Only a WParam of exactly 1 counts as on.
        redrawOff_ = m.WParam == 1 ? std::max(0, redrawOff_ - 1) : redrawOff_ + 1;
        old(m);
        return;
    case WM_SETTEXT:
    case WM_SETICON:
        // A hidden form, or one whose frame the system draws, gets the change directly.
        if (!drawNonClientArea_ || !IsWindowVisible(wnd)) {
            old(m);
            return;
        }
        FlagImageChanged();
        ShowCover(false);
        // If the provider is gone after the call, the cover is left as it is, because nothing may
        // be touched.
        if (!CallOldHidden(m, old)) return;
        HideCover();
        RefreshNonClient();
        return;
    case WM_QUERYENDSESSION:
        EndSessionFades();
        old(m);
        return;
    case WM_ENDSESSION:
        if (m.WParam == 0) SetFadesSuppressed(false);
        old(m);
        return;
    case WM_ERASEBKGND:
        if (!IsWindowVisible(wnd)) {
            old(m);
            return;
        }
        // During an update the erase is swallowed and does not reach the old procedure either.
        if (skinData_->CtrlFlags & cfInUpdate) return;
        EraseBackground(m);
        return;
    case WM_SYSCOLORCHANGE:
    case WM_CHILDACTIVATE:
        if (CallOld(m, old) && form_->Menu()) form_->Menu()->Rebuild();
        return;
    case WM_GETMINMAXINFO:
        GetMinMaxInfo(m);
        old(m);
        return;
    case WM_WINDOWPOSCHANGING:
        // Position changes made while the provider sets its region are swallowed and do not reach
        // the old procedure.
        if (regionSetting_) return;
        if (ScreenSnap && !IsZoomed(wnd)) {
            auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
            // Only real moves of a form that is not maximised are snapped. A move to (0,0) is left
            // alone, and SWP_NOSIZE falls back to the form's current size.
            if (pos && !(pos->flags & SWP_NOMOVE) && (pos->x != 0 || pos->y != 0))
                SnapToWorkArea(pos->x, pos->y, (pos->flags & SWP_NOSIZE) ? form_->Width() : pos->cx,
                               (pos->flags & SWP_NOSIZE) ? form_->Height() : pos->cy);
        }
        old(m);
        return;
    case WM_NCCREATE:
        if (CallOld(m, old)) PrepareForm();
        return;
    case WM_NCHITTEST:
        HitTestMessage(m, old);
        return;
    case msgNcUahDrawCaption:
    case WM_ENTERIDLE:
    case msgSkinQuery45132:
    case msgOwnRegionQuery:
        // These are answered with 0 and never reach the old procedure.
        m.Result = 0;
        return;
    case WM_CONTEXTMENU:
        if (TPopupMenu* popup = form_->PopupMenu()) SkinPopupMenu(popup, true);
        old(m);
        return;
    case WM_INITMENUPOPUP:
        InitSysMenuPopup(m);
        old(m);
        return;
    // WM_PRINTCLIENT is dropped without an answer.
    case WM_PRINTCLIENT:
        return;
    case CM_VISIBLECHANGED:
        if (!CallOld(m, old)) return;
        // A form that is hidden gives up its image by shrinking it to 0 by 0.
        if (m.WParam == 0 && FormImage()) FormImage()->SetSize(0, 0);
        if (borderForm_) borderForm_->UpdateExBorderPos(true, 255);
        return;
    case WM_WINDOWPOSCHANGED:
    case WM_STYLECHANGED:
    case WM_EXITSIZEMOVE:
        // A maximised form's title height is known before its border window follows it.
        if (m.Msg == WM_WINDOWPOSCHANGED) UpdateZoomedCaption();
        ExtBorderMessage(m, old);
        return;
    case CM_ENABLEDCHANGED:
        if (CallOld(m, old) && drawNonClientArea_) SendMessageA(wnd, WM_NCPAINT, 0, 0);
        return;
    case CM_MENUCHANGED:
        // While the form is created, hidden or animating, the change is passed on without
        // resetting the menu line.
        if ((form_->FormState() & fsCreating) || !IsWindowVisible(wnd) || animating_) {
            old(m);
            return;
        }
        // During an update the change is only recorded. cmdEndUpdate delivers it once the update
        // ends.
        if (skinData_->CtrlFlags & cfInUpdate) {
            skinData_->CtrlFlags |= cfMenuChanged;
            return;
        }
        menuLineHeight_ = -1;
        menuRows_ = -1;
        firstPaint_ = true;
        FlagImageChanged();
        old(m);
        return;
    case CM_SHOWINGCHANGED:
        // Controls are walked before the show when the background changed, so they are ready for
        // the animation's image.
        if (drawNonClientArea_ && form_->Showing() && skinData_->BGChanged) WalkControls(nullptr);
        // ShowWithAnimation returns false when the provider did not outlive the show.
        if (!ShowWithAnimation(m, old)) return;
        if (drawNonClientArea_ && IsWindowVisible(wnd)) UpdateScrollAdapter();
        return;
    case WM_SETTINGCHANGE:
        if (CallOld(m, old)) menuLineBmp_.reset();
        return;
    case WM_SHOWWINDOW:
        ShowWindowMessage(m, old);
        return;
    case WM_NCLBUTTONDOWN:
        NcLButtonDown(m, old);
        return;
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
        ButtonRelease(m, old);
        return;
    case WM_NCLBUTTONDBLCLK:
        NcLButtonDblClk(m);
        return;
    case WM_NCRBUTTONDOWN:
        // Right presses on the caption or the window-menu icon are kept from the system. Other hit
        // codes are passed on.
        if (m.WParam != HTCAPTION && m.WParam != HTSYSMENU) old(m);
        return;
    case WM_NCRBUTTONUP:
        NcRButtonUp(m, old);
        return;
    case WM_SYSCOMMAND:
        SysCommand(m, old);
        return;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        MouseCaptureLost(m, old);
        return;
    case msgPopupSystemMenu:
        ShowSystemMenu(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
        return;
    case CM_MOUSEENTER:
        if (CallOld(m, old)) LeaveOtherControls(form_, reinterpret_cast<TControl*>(m.LParam));
        return;
    case WM_MOUSEMOVE:
        if (!CallOld(m, old)) return;
        // The form's window becomes the manager's active control. During an outline drag, the
        // outline follows the cursor in screen coordinates.
        if (TsSkinManager* manager = SkinManager()) manager->SetActiveControl(wnd);
        if (OutlineDragging()) {
            POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
            ClientToScreen(wnd, &p);
            DrawOutline(p.x, p.y);
        }
        return;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
        if (!CallOld(m, old)) return;
        // The hot title button is cleared, and so is the manager's active control if it has one.
        SetHotButton(0, true);
        if (TsSkinManager* manager = SkinManager(); manager && manager->ActiveControl())
            manager->SetActiveControl(nullptr);
        return;
    case WM_PARENTNOTIFY:
        if (!CallOld(m, old)) return;
        // Only child creations and destructions outside loading count. A creation makes the
        // adapter scan every control, then all controls hear the container flags and the scroll
        // bars are updated.
        if (!InState(csLoading) && !form_->InState(csLoading) &&
            (LOWORD(m.WParam) == WM_CREATE || LOWORD(m.WParam) == WM_DESTROY)) {
            if (LOWORD(m.WParam) == WM_CREATE && ctrlAdapter_) ctrlAdapter_->AddAllItems(nullptr);
            TMessage changed{SM_VELOCONCMD, SkinCommandWParam(cmdContainerFlags), 1, 0};
            BroadcastToControls(form_, changed);
            if (drawNonClientArea_ && scrollAdapter_) UpdateScrolls(scrollAdapter_, true);
        }
        return;
    case CM_CONTROLLISTCHANGE:
        if (!CallOld(m, old)) return;
        // WParam is the control. A windowed control not being destroyed joins the adapter, unless
        // the message was sent from another thread.
        if (auto* control = reinterpret_cast<TControl*>(m.WParam); control && !InSendMessage() && ctrlAdapter_)
            if (auto* windowed = dynamic_cast<TWinControl*>(control); windowed && !windowed->InState(csDestroying))
                ctrlAdapter_->AddItem(windowed);
        // A control that joins the form (one that leaves it is not touched any more).
        if (auto* control = reinterpret_cast<TControl*>(m.WParam); control && m.LParam == 1 && !InSendMessage()) {
            if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
                TMessage changed{SM_VELOCONCMD, SkinCommandWParam(cmdContainerFlags), 1, 0};
                BroadcastToControls(windowed, changed);
            }
            SendSkinCommandToControl(control, cmdContainerFlags, 1);
        }
        return;
    case WM_NOTIFY:
        if (!CallOld(m, old)) return;
        // A tab page changed: its controls may be shown for the first time.
        if (m.LParam && !InSendMessage() && reinterpret_cast<const NMHDR*>(m.LParam)->code == TCN_SELCHANGE &&
            ctrlAdapter_)
            ctrlAdapter_->AddAllItems(nullptr);
        return;
    case CM_INVALIDATE:
        // The form's own invalidation, without erasing: WM_PAINT paints the background.
        InvalidateRect(wnd, nullptr, FALSE);
        m.Result = 0;
        return;
    default:
        // (The MDI rows are handled before and after this procedure: sSkinProviderMDI.cpp.)
        old(m);
        return;
    }
}
