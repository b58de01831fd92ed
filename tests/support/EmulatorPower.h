// The power readings of the emulated device, set by a test under
// HKCU\Software\qopLauncher\Emulator\Power. The values found there when the
// object is made are put back when it goes, so tests and demos do not see
// each other's readings.
#pragma once

#include "RegistrySnapshot.h"

#include <windows.h>

#include <string>
#include <vector>

class EmulatorPower {
  public:
    static constexpr const wchar_t* kKey = L"Software\\qopLauncher\\Emulator\\Power";

    EmulatorPower() { Clear(); }
    ~EmulatorPower() {
        Clear();
        saved_.Restore();
    }
    EmulatorPower(const EmulatorPower&) = delete;
    EmulatorPower& operator=(const EmulatorPower&) = delete;

    // Removes every reading: the host's own readings show through.
    void Clear() { RegDeleteKeyW(HKEY_CURRENT_USER, kKey); }

    bool Set(const wchar_t* name, DWORD value) {
        return SetRaw(name, REG_DWORD, &value, sizeof(value));
    }

    // A value of any type and size, for readings the stand-in must ignore.
    bool SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            return false;
        }
        const LONG result = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

    // A main battery at `percent`, on external power or not.
    void SetBattery(DWORD percent, bool externalPower) {
        Set(L"ACLineStatus", externalPower ? 1 : 0);
        Set(L"BatteryLifePercent", percent);
    }

  private:
    RegistrySnapshot saved_{HKEY_CURRENT_USER, kKey};
};
