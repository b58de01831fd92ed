// UTF-16 LE fixtures for the INI tests: text to bytes, bytes to text, files.
#pragma once

#include "ProgramFolder.h"
#include "TempFolder.h"

#include <stdint.h>

#include <string>
#include <utility>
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

// A file the test keeps open while the code under test reads it, for the
// loops over thousands of damaged files: each round replaces the bytes
// through the one handle, where an open and a close would each cost Wine
// several server requests. Readers that allow writers open it meanwhile.
class HeldFile {
  public:
    explicit HeldFile(std::wstring path) : path_(std::move(path)) { Open(); }
    ~HeldFile() { Close(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // The file holds exactly these bytes.
    bool Put(const std::vector<uint8_t>& bytes) {
        if (file_ == INVALID_HANDLE_VALUE) return false;
        LARGE_INTEGER start = {};
        DWORD written = 0;
        return SetFilePointerEx(file_, start, nullptr, FILE_BEGIN) &&
               (bytes.empty() || (WriteFile(file_, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
                                  written == bytes.size())) &&
               SetEndOfFile(file_);
    }
    // Let go of the file, for code that replaces it by another; Open takes
    // hold of whatever file has the name then.
    void Close() {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
    void Open() {
        Close();
        file_ = CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, 0, nullptr);
    }

  private:
    std::wstring path_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
};
