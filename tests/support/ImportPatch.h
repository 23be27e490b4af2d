// Replaces one entry of a module's import table while it lives: the module's calls of that
// system function go to the replacement, which a test uses to record what the module asked the
// system for (the arguments of ShellExecuteA, say) without the system doing it. The entry is put
// back when the object goes. Found() is false when the module does not import the function by
// that name from that library (the names are compared without case); nothing is replaced then.
//
//   testrig::TImportPatch open(GetModuleHandleA(nullptr), "shell32.dll", "ShellExecuteA",
//                              reinterpret_cast<void*>(&RecordShellExecute));
//   ASSERT_TRUE(open.Found());
//   scan.CompleteScan();           // RecordShellExecute sees the call
#pragma once

#include <windows.h>

namespace testrig {

class TImportPatch {
public:
    TImportPatch(HMODULE module, const char* library, const char* function, void* replacement)
    {
        auto* base = reinterpret_cast<BYTE*>(module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (dir.VirtualAddress == 0) return;
        for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
            if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), library) != 0) continue;
            auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
                base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (lstrcmpiA(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
                slot_ = reinterpret_cast<void**>(&slots->u1.Function);
                original_ = *slot_;
                Write(replacement);
                return;
            }
        }
    }
    ~TImportPatch()
    {
        if (slot_) Write(original_);
    }
    TImportPatch(const TImportPatch&) = delete;
    TImportPatch& operator=(const TImportPatch&) = delete;

    bool Found() const { return slot_ != nullptr; }
    // The function the entry held before.
    void* Original() const { return original_; }

private:
    void Write(void* target)
    {
        DWORD old = 0;
        VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &old);
        *slot_ = target;
        VirtualProtect(slot_, sizeof(void*), old, &old);
    }

    void** slot_ = nullptr;
    void* original_ = nullptr;
};

} // namespace testrig
