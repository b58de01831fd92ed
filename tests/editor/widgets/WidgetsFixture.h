// Helpers for the widget tests: folders of files with chosen sizes and
// times, and the file dialog run modally while a timer of the test's own
// thread acts on it as a user would.
#pragma once

#include "DialogDriver.h"
#include "FileDialog.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace widgets_test {

// Noon UTC, `day` days after 1 January 2020.
inline FILETIME NoonOfDay(int day) {
    SYSTEMTIME noon = {2020, 1, 3, 1, 12, 0, 0, 0};
    FILETIME time;
    SystemTimeToFileTime(&noon, &time);
    ULARGE_INTEGER value = {{time.dwLowDateTime, time.dwHighDateTime}};
    value.QuadPart += static_cast<uint64_t>(day) * 24 * 3600 * 10000000ull;
    return {value.LowPart, value.HighPart};
}

// A file of `size` bytes whose last write time is `day` days after
// 1 January 2020, noon UTC.
inline void MakeFile(const std::wstring& path, uint32_t size, int day = 0) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::vector<char> bytes(size, 'x');
    DWORD written = 0;
    if (size) WriteFile(file, bytes.data(), size, &written, nullptr);
    const FILETIME time = NoonOfDay(day);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

inline void MakeFolder(const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }

// The listing tests' folder: five files of known sizes and days (".qa" and
// ".qb" are types no program registers, so the shell names them by their
// extension), and the folders "zeta" and "Alpha".
inline void MakeListingFolder(const TempFolder& temp) {
    MakeFile(temp.File(L"b.qa"), 3000, 3);
    MakeFile(temp.File(L"A.qb"), 10, 2);
    MakeFile(temp.File(L"c.qa"), 10, 4);
    MakeFile(temp.File(L"d.QB"), 2048, 1);
    MakeFile(temp.File(L"e.txt"), 1, 6);
    MakeFolder(temp.File(L"zeta"));
    MakeFolder(temp.File(L"Alpha"));
}

// The names the dialog's list shows, top to bottom.
inline std::vector<std::wstring> ListedNames(HWND dialog) {
    HWND list = GetDlgItem(dialog, FileDialogIds::kListFiles);
    std::vector<std::wstring> names;
    const int count = ListView_GetItemCount(list);
    for (int i = 0; i < count; ++i) {
        wchar_t text[MAX_PATH] = {};
        ListView_GetItemText(list, i, 0, text, MAX_PATH);
        names.push_back(text);
    }
    return names;
}

using dialog_drive::ControlText;

inline void Command(HWND dialog, UINT command) { SendMessageW(dialog, WM_COMMAND, command, 0); }

// The first visible top-level window of this thread with the class.
inline HWND ThreadWindow(const wchar_t* className, const wchar_t* title = nullptr) {
    struct Search {
        const wchar_t* className;
        const wchar_t* title;
        HWND found;
    } search = {className, title, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM parameter) WINAPI -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            wchar_t name[64] = {}, title[64] = {};
            GetClassNameW(window, name, 64);
            InternalGetWindowText(window, title, 64);
            if (IsWindowVisible(window) && lstrcmpW(name, s->className) == 0 &&
                (!s->title || lstrcmpW(title, s->title) == 0)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Calls `act` once from a timer of this thread when a window of the class
// shows, inside whatever modal loop runs then.
class WhenShown {
  public:
    WhenShown(const wchar_t* className, std::function<void(HWND)> act, const wchar_t* title = nullptr)
        : className_(className), title_(title), act_(std::move(act)) {
        Current() = this;
        timer_ = SetTimer(nullptr, 0, 20, Tick);
    }
    ~WhenShown() {
        if (timer_) KillTimer(nullptr, timer_);
        if (Current() == this) Current() = nullptr;
    }
    bool acted() const { return acted_; }

  private:
    static WhenShown*& Current() {
        static WhenShown* current = nullptr;
        return current;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD) {
        WhenShown* self = Current();
        if (!self || self->timer_ != timer) return;
        HWND window = ThreadWindow(self->className_, self->title_);
        if (!window) return;
        KillTimer(nullptr, timer);
        self->timer_ = 0;
        self->acted_ = true;
        self->act_(window);
    }
    const wchar_t* className_;
    const wchar_t* title_;
    std::function<void(HWND)> act_;
    UINT_PTR timer_ = 0;
    bool acted_ = false;
};

// Runs the file dialog; `drive` gets its window once it shows and must end
// with a command that closes it. Should it not, the dialog is closed after
// a long wait so that a broken test fails instead of hanging.
inline std::wstring RunDialog(FileDialogMode mode, const std::wstring& folder, const std::wstring& filters,
                              const std::wstring& proposed, std::function<void(HWND)> drive, bool* driven = nullptr) {
    WhenShown driver(FileDialogIds::kClassName, std::move(drive));
    struct Guard {
        static void CALLBACK Close(HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            if (HWND dialog = ThreadWindow(FileDialogIds::kClassName)) {
                ADD_FAILURE() << "the file dialog was still open after 20 s";
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            }
        }
    };
    const UINT_PTR guard = SetTimer(nullptr, 0, 20000, Guard::Close);
    const std::wstring result = PickFile(nullptr, mode, folder, filters, proposed);
    KillTimer(nullptr, guard);
    if (driven) *driven = driver.acted();
    return result;
}

}  // namespace widgets_test
