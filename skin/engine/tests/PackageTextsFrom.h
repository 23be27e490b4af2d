// The package texts of another module's string table while the object lives; the program's own
// table is loaded again when it ends. By default the module is skin_partial_texts.dll
// (PartialTexts.rc, built beside the test programs), a partial German table: the window menu's
// texts read "Wiederherstellen", "Verschieben", "Groesse aendern", "Minimieren", "Maximieren",
// "Schliessen", the skin list's "Skins zur Auswahl" and "(eingebaut)", and most other ids are
// missing. A module without the package's table (kernel32.dll) leaves every text empty.
//   {
//       TPackageTextsFrom german;
//       ASSERT_TRUE(german.Loaded());
//       PackageText(sidClose);              -> "Schliessen"
//   }
//   PackageText(sidClose);                  -> "Close"
#pragma once

#include <windows.h>

#include <string>

#include "gui/base/Handles.h"
#include "skin/engine/sConst.h"
#include "skin/engine/sSysUtils.h"

class TPackageTextsFrom {
public:
    explicit TPackageTextsFrom(const std::string& module = AppPath() + "skin_partial_texts.dll")
        : library_(LoadLibraryExA(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE))
    {
        if (library_) LoadPackageTexts(library_.get());
    }
    ~TPackageTextsFrom() { LoadPackageTexts(GetModuleHandleA(nullptr)); }
    TPackageTextsFrom(const TPackageTextsFrom&) = delete;
    TPackageTextsFrom& operator=(const TPackageTextsFrom&) = delete;

    bool Loaded() const { return static_cast<bool>(library_); }

private:
    TLibraryHandle library_;
};
