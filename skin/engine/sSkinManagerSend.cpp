// TsSkinManager: telling the forms and controls of a new, removed or repainted skin, the hot
// control, and the reaction to the application window's messages.
#include <windows.h>

#include <utility>

#include "gui/Forms.h"
#include "gui/Menus.h"
#include "gui/Messages.h"
#include "skin/engine/sHooks.h"
#include "skin/engine/sMessages.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sStyleSimply.h"

namespace {

TMessage SkinCommand(WORD command, TsSkinManager* manager)
{
    // Every skin command carries the manager as lParam, so receivers know whose skin it is.
    return TMessage{SM_VELOCONCMD, SkinCommandWParam(command), reinterpret_cast<LPARAM>(manager), 0};
}

void ClearGlows()
{
    // Optional hook; nothing happens when it is not set.
    if (auto f = WindowSkinningHooks().ClearGlows) f();
}

// The menu messages of skinned menus to the application window.
constexpr UINT MenuItemPopup = 0xBCB3;   // 48307: wParam 0, lParam the menu item (TMenuItem)
constexpr UINT MenuWindowPopup = 0xBCB4; // 48308: lParam the popup window

} // namespace

bool RepaintLocked = false;
HDC PrintDC = nullptr;
bool SkinUpdating = false;
bool SkinChanging = false;

void TsSkinManager::SendNewSkin(bool repaint)
{
    // While a description is read there is no broadcast.
    if (Reading()) return;
    ClearGlows();
    if (repaint) LockForms(this);
    if (menus_) menus_->ResetCachedItem();
    SkinData.SkinLoaded = false;
    SkinManagerFlags().Changing = true;
    const bool changing = std::exchange(SkinChanging, true);
    SkinUpdating = true;
    // The fixed indexes are recomputed before forms hear of the change, so controls look up the
    // new tables.
    UpdateCommonIndexes();
    TMessage m = SkinCommand(cmdSkinChanged, this);
    BroadcastToForms(m);
    SkinUpdating = false;
    // Restores the outer value, so a caller's change stays marked.
    SkinChanging = changing;
    SkinManagerFlags().Changing = false;
    SkinData.SkinLoaded = true;
    if (menus_) menus_->SyncActive(true);
    // Only the default manager installs the hook, and only after every window has the new skin.
    InstallHook();
    if (repaint) RepaintForms();
}

void TsSkinManager::InstallHook()
{
    // Installs the hook at most once, and only for the default manager.
    if (!IsDefault() || hookInstalled_) return;
    hookInstalled_ = true;
    if (auto install = WindowSkinningHooks().InstallSkinHook) install();
}

void TsSkinManager::UninstallHook()
{
    if (!IsDefault() || !hookInstalled_) return;
    if (auto remove = WindowSkinningHooks().RemoveSkinHook) remove();
    hookInstalled_ = false;
}

void TsSkinManager::SendRemoveSkin()
{
    // The hook goes first so that no new window is skinned during removal. The tables are cleared
    // only after the broadcast, so controls can still read them while removing their skin.
    SkinManagerFlags().Removing = true;
    ClearGlows();
    UninstallHook();
    SkinData.SkinLoaded = false;
    if (menus_) menus_->SyncActive(false);
    TMessage m = SkinCommand(cmdRemoveSkin, this);
    BroadcastToForms(m);
    ClearSkinTables();
    UpdateCommonIndexes(); // no index may point into the emptied tables
    SkinManagerFlags().Removing = false;
}

void TsSkinManager::RepaintForms()
{
    TMessage done = SkinCommand(cmdSkinChangeDone, this);
    BroadcastToForms(done);
    // While the component loads, forms are neither locked nor marked RepaintLocked.
    const bool loading = (ComponentState() & csLoading) != 0;
    if (!loading) LockForms(this);
    RepaintLocked = !loading;
    TMessage refresh = SkinCommand(cmdRefresh, this);
    BroadcastToForms(refresh);
    RepaintLocked = false;
    if (!loading) UnlockForms(this, true);
    if (auto f = WindowSkinningHooks().AnimationWindow)
        if (HWND wnd = f()) SendMessageA(wnd, refresh.Msg, refresh.WParam, refresh.LParam);
    if (auto f = WindowSkinningHooks().RedrawPopupWindows)
        f(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TsSkinManager::SetActiveControl(HWND wnd)
{
    // The new handle is stored even when no send function is set.
    if (wnd == activeControl_) return;
    const HWND previous = activeControl_;
    activeControl_ = wnd;
    auto send = WindowSkinningHooks().SendSkinCommand;
    if (!send) return;
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    if (previous) send(previous, cmdMouseLeave, self);
    if (wnd) send(wnd, cmdMouseEnter, self);
}

bool TsSkinManager::MainWindowHook(TMessage& message)
{
    if (!skinnedPopups_) return false;
    switch (message.Msg) {
    case MenuItemPopup: {
        // lParam: the menu item painted before its popup window was known (one freed meanwhile,
        // or not shown, does nothing); the window is found at the item's place.
        const TMenuItem* shown = TMenuItem::FromData(static_cast<ULONG_PTR>(message.LParam));
        // The message counts as handled even when nothing is done.
        if (!shown || !shown->MenuHandle() || shown->MenuIndex() < 0) return true;
        const HMENU menu = shown->MenuHandle();
        RECT r;
        const UINT item = static_cast<UINT>(shown->MenuIndex());
        // Retried with the application window as the menu's owner.
        if (!GetMenuItemRect(nullptr, menu, item, &r)) {
            const HWND owner = Application ? Application->AppWindow() : nullptr;
            if (!GetMenuItemRect(owner, menu, item, &r)) return true;
        }
        // For example, r = {100, 50, 180, 70} gives the point (140, 60).
        const POINT centre{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
        if (menus_) menus_->HookPopupWindow(menu, item, WindowFromPoint(centre));
        return true;
    }
    case MenuWindowPopup:
        if (message.LParam != 0 && menus_) menus_->HookPopupWindow(nullptr, 0, reinterpret_cast<HWND>(message.LParam));
        return true;
    case CM_ACTIVATE:
        // Every form of the screen, whoever owns it, from the last to the first.
        if (Screen && WindowSkinningHooks().SendSkinCommand)
            for (int i = Screen->FormCount() - 1; i >= 0; --i)
                if (i < Screen->FormCount())
                    if (TForm* form = Screen->Forms(i); form->HandleAllocated())
                        WindowSkinningHooks().SendSkinCommand(form->Handle(), 18, 0);
        // Left unhandled, so default processing still runs.
        return false;
    case WM_SYSCOMMAND:
        // The low four bits of wParam are masked off before the compare; any other command sets 0.
        minimiseState_ = (message.WParam & 0xFFF0) == SC_MINIMIZE ? 2 : (message.WParam & 0xFFF0) == SC_RESTORE ? 1 : 0;
        return false;
    case WM_THEMECHANGED:
        // Handled, so it goes no further.
        return true;
    default:
        return false;
    }
}
