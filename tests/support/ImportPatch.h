// Puts a function of the test's own in the place of one that a loaded module
// imports by name, by rewriting the module's import address table, and puts
// the original back when it goes. The module's code stays as it is: it calls
// through its table as always, so the test sees every call and its
// arguments, and decides what the call does.
#pragma once

#include <windows.h>

#include <string.h>

class ImportPatch {
  public:
    ImportPatch(HMODULE module, const char* library, const char* function, void* replacement)
        : slot_(FindSlot(module, library, function)) {
        if (!slot_) return;
        original_ = *slot_;
        if (!Write(replacement)) slot_ = nullptr;
    }
    ~ImportPatch() {
        if (slot_) Write(original_);
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    bool applied() const { return slot_ != nullptr; }

  private:
    // The table entry through which `module` calls `function` of `library`.
    static void** FindSlot(HMODULE module, const char* library, const char* function) {
        if (!module) return nullptr;
        auto* base = reinterpret_cast<BYTE*>(module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (!imports.VirtualAddress) return nullptr;
        for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
             ++entry) {
            if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), library) != 0) continue;
            const DWORD namesAt = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + namesAt);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* named = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (strcmp(reinterpret_cast<const char*>(named->Name), function) == 0)
                    return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
        return nullptr;
    }

    bool Write(void* value) {
        DWORD protection = 0;
        if (!VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &protection)) return false;
        *slot_ = value;
        VirtualProtect(slot_, sizeof(void*), protection, &protection);
        return true;
    }

    void** slot_;
    void* original_ = nullptr;
};
