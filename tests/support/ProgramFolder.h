// The folder of the running test program, with its trailing separator. The
// build puts beside it what the tests load: the libraries, the helper
// programs and the language files in its "Lang" folder.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}
