// What the system's locale says about the reading order of texts, as the class library reads it
// once at start: MiddleEast is set on a system with right-to-left languages enabled
// (SM_MIDEASTENABLED). Right-to-left drawing of menus (TMenu::IsRightToLeft) needs it. Tests may
// set the field to draw as such a system would.
//
//   if (SysLocale().MiddleEast && menu->BiDiMode() != bdLeftToRight) ...   // menu->IsRightToLeft()
#pragma once

struct TSysLocale {
    bool MiddleEast = false;
};

// The one record of the program, read from the system when first asked for.
TSysLocale& SysLocale();
