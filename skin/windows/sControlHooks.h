// The services of the skinned controls (skin/controls) that window skinning calls. Window
// skinning does not include skin/controls: it declares them here, and the skinned controls fill
// them in at their start (SkinControlsStart). A service left empty does nothing.
//
//   SkinControlsHooks().PaintSkinPanel = &PaintSkinPanel;   // skin/controls/sStart.cpp
#pragma once

#include <windows.h>

#include "gui/base/Geometry.h"

class TsCommonData;

struct TsSkinControlsHooks {
    // The skin panel painting (skin/controls/sPanel.h): the link's border image around r into its
    // cache bitmap (the frame under it from the parent's background or the fill colour), a band
    // of panelBorderWidth inside it filled; clientRect: what the border leaves inside.
    void (*PaintSkinPanel)(HDC dc, const TRect& r, int panelBorderWidth, TRect& clientRect, int state,
                           TsCommonData& link) = nullptr;
};

TsSkinControlsHooks& SkinControlsHooks();
