/*
 * Loads dwmapi's two entry points on first need and wraps them. Below platform version 6, or when
 * the library or an entry point is missing, callers get composition off or E_NOTIMPL. Each public
 * routine checks the version and binds before it calls through the stored pointer.
 */
#include "skin/windows/sComposition.h"

#include <windows.h>

#include "gui/base/Handles.h"

// The low byte of GetVersion's low word holds the major version.
bool WindowsSixOrLater() { return LOBYTE(LOWORD(GetVersion())) >= 6; }

namespace {

template <class T> T EntryPoint(HMODULE module, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

TDwmIsCompositionEnabledProc& DwmIsCompositionEnabledProc()
{
    // A static returned by reference, so that binding and tests can assign it.
    static TDwmIsCompositionEnabledProc proc = nullptr;
    return proc;
}

TDwmSetWindowAttributeProc& DwmSetWindowAttributeProc()
{
    static TDwmSetWindowAttributeProc proc = nullptr;
    return proc;
}

void BindDwmEntryPoints()
{
    static TLibraryHandle dwmapi;
    static bool bound = false;
    // The flag is set before loading, so a failed load is never tried again. The static handle
    // keeps the library, and so the bound pointers, valid.
    if (bound || !WindowsSixOrLater()) return;
    bound = true;
    dwmapi.reset(LoadLibraryA("DWMAPI.DLL"));
    if (!dwmapi) return;
    DwmIsCompositionEnabledProc() = EntryPoint<TDwmIsCompositionEnabledProc>(dwmapi.get(), "DwmIsCompositionEnabled");
    DwmSetWindowAttributeProc() = EntryPoint<TDwmSetWindowAttributeProc>(dwmapi.get(), "DwmSetWindowAttribute");
}

bool DwmCompositionEnabled()
{
    if (!WindowsSixOrLater()) return false;
    BindDwmEntryPoints();
    BOOL on = FALSE;
    // On only when the call answers S_OK and sets the flag; a missing entry point gives false.
    return DwmIsCompositionEnabledProc() && DwmIsCompositionEnabledProc()(&on) == S_OK && on;
}

HRESULT SetDwmAttribute(HWND wnd, DWORD attribute, const void* data, DWORD size)
{
    if (!WindowsSixOrLater()) return E_NOTIMPL;
    BindDwmEntryPoints();
    return DwmSetWindowAttributeProc() ? DwmSetWindowAttributeProc()(wnd, attribute, data, size) : E_NOTIMPL;
}

void DisableDwmTransitions(HWND wnd, bool disable)
{
    if (!DwmCompositionEnabled()) return;
    const DWORD value = disable ? 1 : 0;
    SetDwmAttribute(wnd, 3 /* DWMWA_TRANSITIONS_FORCEDISABLED */, &value, sizeof value);
}
