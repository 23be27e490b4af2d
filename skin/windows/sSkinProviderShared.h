// What the form provider's files share: the style of a window and the messages the provider
// answers itself.
#pragma once

#include <windows.h>

namespace skinprovider {

inline LONG_PTR Style(HWND wnd) { return wnd ? GetWindowLongPtrA(wnd, GWL_STYLE) : 0; }

// The work area of the monitor that holds most of the window.
inline RECT WorkAreaOf(HWND wnd)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// Messages that the skinned form answers 0 without its own procedure.
constexpr UINT msgNcUahDrawCaption = 147;
constexpr UINT msgSkinQuery45132 = 0xB04C;
constexpr UINT msgOwnRegionQuery = 0xBC4D;
constexpr UINT msgPopupSystemMenu = 0x313; // the taskbar asks for the window menu at a point
constexpr WPARAM ownRegionAnswer = 16802;

} // namespace skinprovider
