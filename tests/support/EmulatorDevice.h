// The recorded state of the emulated device (power, video power, reboots,
// orientation) under HKCU\Software\qopLauncher\Emulator\Device. The values
// found there when the object is made are put back when it goes.
#pragma once

#include <windows.h>

#include <map>
#include <string>

class EmulatorDevice {
  public:
    static constexpr const wchar_t* kKey = L"Software\\qopLauncher\\Emulator\\Device";

    EmulatorDevice() {
        for (const wchar_t* name : kNames) {
            DWORD value = 0;
            if (Get(name, &value)) saved_[name] = value;
        }
        Clear();
    }
    ~EmulatorDevice() {
        Clear();
        for (const auto& entry : saved_) Set(entry.first.c_str(), entry.second);
    }
    EmulatorDevice(const EmulatorDevice&) = delete;
    EmulatorDevice& operator=(const EmulatorDevice&) = delete;

    void Clear() { RegDeleteKeyW(HKEY_CURRENT_USER, kKey); }

    bool Get(const wchar_t* name, DWORD* value) const {
        DWORD size = sizeof(*value);
        DWORD type = 0;
        return RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_DWORD, &type, value, &size) == ERROR_SUCCESS;
    }
    // The value, or `missing` when there is none.
    DWORD Value(const wchar_t* name, DWORD missing = 0xFFFFFFFF) const {
        DWORD value = 0;
        return Get(name, &value) ? value : missing;
    }
    bool Set(const wchar_t* name, DWORD value) {
        return RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, REG_DWORD, &value, sizeof(value)) == ERROR_SUCCESS;
    }

  private:
    static constexpr const wchar_t* kNames[] = {L"PowerState", L"PowerOffCount", L"VideoPower", L"RebootCount",
                                                L"Orientation"};
    std::map<std::wstring, DWORD> saved_;
};
