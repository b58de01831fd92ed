// The storage cards of the emulated device, set by a test as REG_SZ values
// under HKCU\Software\qopLauncher\Emulator\StorageCards, with their folders
// below the root of the system drive. The values found there when the object
// is made are put back when it goes, and the folders it made are removed.
#pragma once

#include "RegistrySnapshot.h"

#include <windows.h>

#include <string>
#include <vector>

class EmulatorStorageCards {
  public:
    static constexpr const wchar_t* kKey = L"Software\\qopLauncher\\Emulator\\StorageCards";

    EmulatorStorageCards() { Clear(); }
    ~EmulatorStorageCards() {
        Clear();
        saved_.Restore();
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) RemoveFolder(*it);
    }
    EmulatorStorageCards(const EmulatorStorageCards&) = delete;
    EmulatorStorageCards& operator=(const EmulatorStorageCards&) = delete;

    // Removes every card from the list (their folders stay).
    void Clear() { RegDeleteKeyW(HKEY_CURRENT_USER, kKey); }

    // A name no other process of the machine uses, for a card of this test.
    static std::wstring UniqueName(const wchar_t* stem) {
        static unsigned counter = 0;
        return std::wstring(stem) + L" " + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++counter);
    }

    // "C:\" for the system drive.
    static std::wstring Root() {
        wchar_t windows[MAX_PATH];
        const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
        if (length >= 2 && windows[1] == L':') return std::wstring(windows, 2) + L"\\";
        return L"C:\\";
    }

    // Lists `name` under the value `valueName` without making its folder.
    bool List(const wchar_t* valueName, const std::wstring& name) {
        return SetRaw(valueName, REG_SZ, name.c_str(), (DWORD)((name.size() + 1) * sizeof(wchar_t)));
    }

    // Makes the card's folder below the root (removed when the object goes).
    bool MakeFolder(const std::wstring& name) {
        const std::wstring path = Root() + name;
        if (!CreateDirectoryW(path.c_str(), nullptr)) return false;
        folders_.push_back(path);
        return true;
    }

    // A card as the device has it: listed, with its folder.
    bool Insert(const wchar_t* valueName, const std::wstring& name) {
        return MakeFolder(name) && List(valueName, name);
    }

    // A value of any type and size, for lists the stand-in must read safely.
    bool SetRaw(const wchar_t* valueName, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            return false;
        }
        const LONG result = RegSetValueExW(key, valueName, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

    // The size of the value's data as the registry keeps it; ~0 when missing.
    DWORD StoredSize(const wchar_t* valueName) const {
        DWORD size = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, kKey, valueName, RRF_RT_ANY | RRF_NOEXPAND, nullptr, nullptr, &size) !=
            ERROR_SUCCESS) {
            return ~0u;
        }
        return size;
    }

    static void RemoveFolder(const std::wstring& path) { RemoveDirectoryW(path.c_str()); }

  private:
    RegistrySnapshot saved_{HKEY_CURRENT_USER, kKey};
    std::vector<std::wstring> folders_;
};
