// A fresh folder under the temporary folder for one test, removed with all
// its files when the test ends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class TempFolder {
  public:
    TempFolder() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        // The process id keeps programs running side by side apart, the tick count separates runs
        // that reuse an id, and the counter separates objects made within one tick. GetTempPathW
        // ends its result with a backslash, so none is added before the name.
        static unsigned counter = 0;
        path_ = std::wstring(base) + L"qoptest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++counter);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    // Files in the folder should be closed by now: one still open without delete sharing can't be
    // deleted, and its folder then stays too.
    ~TempFolder() { RemoveTree(path_); }
    // A copy would hold the same path, and the first of the two to go would delete the folder
    // under the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& path() const { return path_; }
    // Only joins the path; nothing is created on disk.
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

  private:
    // Works from the deepest level up, because RemoveDirectoryW removes only empty folders.
    static void RemoveTree(const std::wstring& folder) {
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = entry.cFileName;
                // Following these two entries would recurse into the same folder again or climb
                // out to its parent.
                if (name == L"." || name == L"..") continue;
                const std::wstring full = folder + L"\\" + name;
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(full);
                } else {
                    // DeleteFileW refuses read-only files, so the attributes are cleared first.
                    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(full.c_str());
                }
            } while (FindNextFileW(find, &entry));
            // The open search holds the folder, so it must be closed before the folder can be
            // removed.
            FindClose(find);
        }
        RemoveDirectoryW(folder.c_str());
    }
    std::wstring path_;
};

// Whole-file reads and writes for fixtures.
inline std::vector<uint8_t> ReadBytes(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    // Sharing everything lets a test read a file that another handle still has open for writing. A
    // file that can't be opened gives an empty result, the same as an empty file.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0) {
        bytes.resize((size_t)size.QuadPart);
        DWORD got = 0;
        ReadFile(file, bytes.data(), (DWORD)bytes.size(), &got, nullptr);
        // Keeps only the bytes that arrived; a failed read leaves none.
        bytes.resize(got);
    }
    CloseHandle(file);
    return bytes;
}

inline bool WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // Empty input needs no write, since CREATE_ALWAYS has already cut the file to zero. A short
    // write counts as failure.
    const bool ok = bytes.empty() || (WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
                                      written == bytes.size());
    CloseHandle(file);
    return ok;
}

// Replaces the file's bytes in place. For the thousands of damaged files of
// the robustness tests: Wine took about 3.4 ms to create a file over an
// existing one here, and 0.5 ms to rewrite it and cut it to size.
inline bool RewriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // OPEN_ALWAYS keeps the old contents, so the file must be cut where writing stopped: 60 bytes
    // over a 100-byte file leave the pointer at 60, and SetEndOfFile drops the last 40. With empty
    // input the pointer is still at 0 and the whole file goes.
    const bool ok = (bytes.empty() || (WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
                                       written == bytes.size())) &&
                    SetEndOfFile(file);
    CloseHandle(file);
    return ok;
}

// True for folders as well as files.
inline bool FileIsThere(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
