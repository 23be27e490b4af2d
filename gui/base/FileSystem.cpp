// The file checks of SysUtils and the file search over the file system of Windows, and whether
// that system is Wine.
#include "gui/base/SysUtils.h"

#include <windows.h>

#include "gui/base/FileSearch.h"

bool FileExists(const std::string& fileName)
{
    DWORD a = GetFileAttributesA(fileName.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool RunsUnderWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

namespace {

// The next entry from the search's current one on that the search takes; 0 or the error.
int MatchFrom(TSearchRec& rec, WIN32_FIND_DATAA& data)
{
    for (;;) {
        const int attr = static_cast<int>(data.dwFileAttributes & faAnyFile);
        if ((attr & rec.ExcludeAttr) == 0) {
            rec.Name = data.cFileName;
            rec.Attr = attr;
            rec.Size = static_cast<int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
            return 0;
        }
        if (!FindNextFileA(rec.FindHandle.get(), &data)) return static_cast<int>(GetLastError());
    }
}

} // namespace

int FindFirst(const std::string& path, int attr, TSearchRec& rec)
{
    rec.ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    WIN32_FIND_DATAA data;
    rec.FindHandle.reset(FindFirstFileA(path.c_str(), &data));
    if (!rec.FindHandle) return static_cast<int>(GetLastError());
    const int rc = MatchFrom(rec, data);
    if (rc != 0) rec.FindHandle.reset();
    return rc;
}

int FindNext(TSearchRec& rec)
{
    WIN32_FIND_DATAA data;
    if (!rec.FindHandle) return ERROR_NO_MORE_FILES;
    if (!FindNextFileA(rec.FindHandle.get(), &data)) return static_cast<int>(GetLastError());
    return MatchFrom(rec, data);
}

void FindClose(TSearchRec& rec) { rec.FindHandle.reset(); }
