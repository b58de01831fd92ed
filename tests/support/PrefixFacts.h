// What the Wine prefix tells new programs about the machine, read where the
// prefix keeps it rather than through the editor's own helpers, so that a
// test can hold the editor's answer against it.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

// The screen density new programs get: "LogPixels" of HKCU\Control
// Panel\Desktop when it is set there, else the one of the hardware profile's
// font key that Wine writes into every new prefix, else Wine's default, 96.
inline int PrefixLogPixels() {
    const struct {
        HKEY root;
        const wchar_t* key;
    } places[] = {
        {HKEY_CURRENT_USER, L"Control Panel\\Desktop"},
        {HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"},
    };
    for (const auto& place : places) {
        DWORD value = 0, size = sizeof(value);
        if (RegGetValueW(place.root, place.key, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &value, &size) ==
                ERROR_SUCCESS &&
            value > 0)
            return static_cast<int>(value);
    }
    return 96;
}

// The personal documents folder as the shell's folder service gives it,
// without a trailing separator; empty when there is none.
inline std::wstring PrefixDocumentsFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder))) return L"";
    std::wstring path = folder;
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

// Where the editor keeps its files in this prefix, worked out from the
// prefix's documents folder and density: "qopLData" at 96 dpi, "qopHData"
// at 192.
struct EditorDataPlace {
    EditorDataPlace() : high(PrefixLogPixels() == 192) {
        folder = PrefixDocumentsFolder() + L"\\qopLauncher\\" + (high ? L"qopHData" : L"qopLData") + L"\\";
    }
    std::wstring File(const wchar_t* extension) const { return folder + L"qopLauncher." + extension; }
    std::wstring SettingsFile() const { return File(L"ini"); }

    bool high;
    std::wstring folder;
};
