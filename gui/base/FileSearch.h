// The class library's file search over the file system of Windows: the entries of a folder
// that match a name with wildcards, one after the other.
//
//   TSearchRec r;
//   for (int rc = FindFirst("C:\\Skins\\*.*", faDirectory, r); rc == 0; rc = FindNext(r))
//       use(r.Name, (r.Attr & faDirectory) != 0);   // files and sub-folders ("." and ".." too)
//   FindClose(r);
//
// Normal files always match; entries with the attributes faHidden, faSysFile or faDirectory
// match only when attr asks for them (faAnyFile: every entry). FindFirst and FindNext answer 0
// for an entry found, else the platform's error (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_NO_MORE_FILES, ...). FindClose ends the search, also one that found nothing.
#pragma once

#include <cstdint>
#include <string>

#include "gui/base/Handles.h"

enum : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

struct TSearchRec {
    std::string Name; // the entry's name, without its folder
    int Attr = 0;     // its attributes (fa...)
    int64_t Size = 0; // bytes of a file
    int ExcludeAttr = 0;
    TFindHandle FindHandle;
};

int FindFirst(const std::string& path, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);
