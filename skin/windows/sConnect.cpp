/*
 * Fills the engine's window-skinning hook table with this layer's routines, so the engine reaches
 * window skinning only through those pointers. ConnectWindowSkinning must run before the engine
 * calls any hook.
 */
#include "skin/windows/sConnect.h"

#include "skin/engine/sHooks.h"
#include "skin/windows/sControlHooks.h"
#include "skin/windows/sComposition.h"
#include "skin/windows/sSkinMenus.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxDials.h"
#include "skin/windows/vxGlow.h"

TsSkinControlsHooks& SkinControlsHooks()
{
    // A single table per process, made on first use and empty until the skinned controls fill it.
    static TsSkinControlsHooks hooks;
    return hooks;
}

void ConnectWindowSkinning()
{
    TsWindowSkinningHooks& h = WindowSkinningHooks();
    h.DwmCompositionEnabled = &DwmCompositionEnabled;
    // These lambdas read the globals at each call, so later changes to the flags and the animation
    // window reach the engine.
    h.SkipGraphicChildren = [] { return SkipGraphicChildren; };
    h.BroadcastToControls = &BroadcastToControls;
    h.SendSkinCommand = &SendSkinCommand;
    h.BroadcastToHookedWindows = &BroadcastToHookedWindows;
    h.ClearGlows = &ClearGlows;
    h.InstallSkinHook = &InstallSkinHook;
    h.RemoveSkinHook = &RemoveSkinHook;
    h.RedrawPopupWindows = &RedrawPopupWindows;
    h.AnimationWindow = [] { return AnimationWindow; };
    h.SetSkinChangingFlag = [](bool on) { SkinChangingFlag = on; };
    h.SkinChangingFlagOn = [] { return SkinChangingFlag; };
    // Gives the form's skin provider to the engine as its provider state type, or none when the
    // form has no provider.
    h.FormProvider = [](TForm* form) -> TsFormProviderState* { return TsSkinProvider::Of(form); };
    h.AnimShowForm = &AnimShowForm;
    h.CreateSkinMenus = [](TsSkinManager* manager) -> TsSkinMenus* { return new TsSkinableMenus(manager); };
    h.SkinPopupMenu = &SkinPopupMenu;
    h.SendSkinCommandToControl = &SendSkinCommandToControl;
    h.ControlIsReady = &ControlIsReady;
    h.NotifyParentForm = &NotifyParentForm;
    h.ControlColor = &AskControlColor;
    h.ShowGlow = &ShowGlow;
    h.HideGlow = &HideGlow;
    h.SetWindowTheme = &CallSetWindowTheme;
    h.ThemesEnabled = &ThemesEnabled;
}
