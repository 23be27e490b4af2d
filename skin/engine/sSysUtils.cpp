/*
 * Wraps the platform calls the skin engine needs, and keeps the kernel32 handle and the
 * IsWow64Process entry point between SkinUtilsStart and SkinUtilsEnd. SkinUtilsStart has to run
 * before IsWow64 can answer true and before Win64NoComposition is set.
 */
#include "skin/engine/sSysUtils.h"

#include <shellapi.h>

#include <cstddef>

#include "gui/Forms.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sHooks.h"

// Written only by SkinUtilsStart, so it reads false until the start step has run.
bool Win64NoComposition = false;

namespace {

using TIsWow64Process = BOOL(WINAPI*)(HANDLE, PBOOL);

// Holding the library keeps isWow64Process pointing into loaded code. The pointer stays null when
// kernel32 or the entry point is not found.
TLibraryHandle kernel32;
TIsWow64Process isWow64Process = nullptr;

// The metrics as Windows XP laid them out: without iPaddedBorderWidth, 340 bytes.
constexpr UINT NonClientMetricsSize = 340;
static_assert(offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA) == NonClientMetricsSize);

bool CaptionFont(LOGFONTA& font)
{
    NONCLIENTMETRICSA metrics{};
    // cbSize and the size argument both carry the shorter size, so the call fills the structure
    // only up to lfMessageFont, which holds lfCaptionFont.
    metrics.cbSize = NonClientMetricsSize;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, NonClientMetricsSize, &metrics, 0)) return false;
    font = metrics.lfCaptionFont;
    return true;
}

} // namespace

std::string AppPath()
{
    char name[MAX_PATH];
    // n is the number of characters copied, so the string ends at the path's real length and not
    // at the buffer's end.
    const DWORD n = GetModuleFileNameA(nullptr, name, MAX_PATH);
    return ExtractFilePath(std::string(name, n));
}

int GetCaptionFontHeight()
{
    LOGFONTA font{};
    return CaptionFont(font) ? font.lfHeight : 0;
}

TFontHandle CreateCaptionFont()
{
    LOGFONTA font{};
    return TFontHandle(CaptionFont(font) ? CreateFontIndirectA(&font) : nullptr);
}

std::unique_ptr<TIcon> GetFileIcon(const std::string& fileName, UINT flags)
{
    if (!FileExists(fileName)) return nullptr;
    SHFILEINFOA info{};
    SHGetFileInfoA(fileName.c_str(), 0, &info, sizeof info, flags | SHGFI_ICON);
    if (!info.hIcon) return nullptr;
    auto icon = std::make_unique<TIcon>();
    icon->SetHandle(info.hIcon);
    return icon;
}

void Delay(DWORD ms)
{
    const DWORD start = GetTickCount();
    // The unsigned subtraction keeps the elapsed time right even when the tick counter wraps.
    // Sleep(1) stops the loop from spinning at full speed between message passes.
    while (GetTickCount() - start < ms) {
        if (Application) {
            Application->ProcessMessages();
        } else {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        Sleep(1);
    }
}

bool IsWow64()
{
    BOOL wow64 = FALSE;
    // Short-circuits to false when the entry point is missing, without calling it; a failing call
    // also gives false.
    return isWow64Process && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

int FindFirstEntry(const std::string& path, int attr, TSearchRec& rec) { return FindFirst(path, attr, rec); }
int FindNextEntry(TSearchRec& rec) { return FindNext(rec); }
void FindCloseEntry(TSearchRec& rec) { FindClose(rec); }

void SkinUtilsStart()
{
    kernel32.reset(LoadLibraryA("kernel32.dll"));
    if (kernel32)
        isWow64Process = reinterpret_cast<TIsWow64Process>(
            reinterpret_cast<void*>(GetProcAddress(kernel32.get(), "IsWow64Process")));
    // Must follow the lookup above, since IsWow64 reads isWow64Process.
    Win64NoComposition = IsWow64() && !HookDwmCompositionEnabled();
}

void SkinUtilsEnd()
{
    // The pointer is cleared before the library is freed, so a later IsWow64 returns false instead
    // of calling into a freed module.
    isWow64Process = nullptr;
    kernel32.reset();
}
