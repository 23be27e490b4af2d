// Puts a text on the clipboard, as another program copies it (false when the clipboard cannot be
// opened).
//
//   ASSERT_TRUE(testrig::CopyText("0800"));
//   SendMessageA(edit, WM_PASTE, 0, 0);
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

namespace testrig {

inline bool CopyText(const std::string& text)
{
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
    GlobalUnlock(data);
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
    return true;
}

} // namespace testrig
