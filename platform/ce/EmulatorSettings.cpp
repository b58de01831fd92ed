/*
 * Reads and writes single DWORD values under the current user's registry hive, with the path built
 * by AreaKey for both. Each call opens and closes its own key.
 */
#include "EmulatorSettings.h"

#include <string>

namespace {

// A null or empty area gives EMULATOR_KEY itself, without a trailing backslash.
std::wstring AreaKey(const wchar_t* area) {
    std::wstring key = EMULATOR_KEY;
    if (area && *area) {
        key += L'\\';
        key += area;
    }
    return key;
}

} // namespace

bool ReadEmulatorDword(const wchar_t* area, const wchar_t* name, DWORD* value) {
    if (!name || !value) return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, AreaKey(area).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD type = REG_NONE, data = 0, size = sizeof(data);
    const LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(key);
    // On failure the caller's value is left untouched, so callers can set a default first and
    // ignore the result.
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(data)) return false;
    *value = data;
    return true;
}

bool WriteEmulatorDword(const wchar_t* area, const wchar_t* name, DWORD value) {
    if (!name) return false;
    HKEY key = nullptr;
    // Opens the key if it exists and otherwise creates it with any missing parents.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, AreaKey(area).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG result =
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
