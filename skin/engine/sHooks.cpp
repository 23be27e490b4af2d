/*
 * Owns the one table of window-skinning hooks and answers three of its Boolean hooks, giving false
 * whenever a hook is unset.
 */
#include "skin/engine/sHooks.h"

TsWindowSkinningHooks& WindowSkinningHooks()
{
    static TsWindowSkinningHooks hooks;
    return hooks;
}

bool HookDwmCompositionEnabled()
{
    auto f = WindowSkinningHooks().DwmCompositionEnabled;
    return f && f();
}

bool HookSkipGraphicChildren()
{
    auto f = WindowSkinningHooks().SkipGraphicChildren;
    return f && f();
}

bool HookSkinChangingFlagOn()
{
    auto f = WindowSkinningHooks().SkinChangingFlagOn;
    return f && f();
}
