/*
 * Reads SM_MIDEASTENABLED once, on first call, into a static record.
 */
#include "gui/SysLocale.h"

#include <windows.h>

TSysLocale& SysLocale()
{
    static TSysLocale locale{GetSystemMetrics(SM_MIDEASTENABLED) != 0};
    return locale;
}
