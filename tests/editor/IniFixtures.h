// UTF-16 LE fixtures for the INI tests: text to bytes, bytes to text, files.
#pragma once

#include "TempFolder.h"

#include <stdint.h>

#include <string>
#include <vector>

// The text as UTF-16 LE code units, behind FF FE when `mark` is set. No line
// ends are added: the caller writes them.
inline std::vector<uint8_t> Utf16Bytes(const std::wstring& text, bool mark = true) {
    std::vector<uint8_t> bytes;
    if (mark) bytes = {0xFF, 0xFE};
    for (wchar_t unit : text) {
        bytes.push_back((uint8_t)(unit & 0xFF));
        bytes.push_back((uint8_t)(unit >> 8));
    }
    return bytes;
}

inline void WriteUtf16(const std::wstring& path, const std::wstring& text, bool mark = true) {
    WriteBytes(path, Utf16Bytes(text, mark));
}

// The file's code units as text, the mark included when there is one.
inline std::wstring ReadUtf16(const std::wstring& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    std::wstring text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back((wchar_t)(bytes[i] | bytes[i + 1] << 8));
    return text;
}

// The folder of the test program, with its trailing separator; the build
// puts the language files in its "Lang" folder.
inline std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}
