// Where the public PNG test suite lies, when it is there at all: the folder
// QOP_PNGSUITE names (a folder of this machine, as a unix or a Windows
// path), else ../shared/testdata/pngsuite beside the checkout. The tests that
// read it skip, naming the folder, when it is missing.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring PngSuiteFolder() {
    wchar_t named[MAX_PATH] = L"";
    const DWORD length = GetEnvironmentVariableW(L"QOP_PNGSUITE", named, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return QOP_PNGSUITE_DIR;
    std::wstring folder = named;
    // A unix path is seen by Wine through drive Z:.
    if (folder[0] == L'/') folder = L"Z:" + folder;
    return folder;
}

inline bool PngSuiteIsThere() {
    const DWORD attributes = GetFileAttributesW(PngSuiteFolder().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
