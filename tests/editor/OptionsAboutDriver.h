// Drives the options dialog or the About box from a second thread, as a
// user would: it waits for the dialog that holds a control with the given
// ID, runs the user's steps on it, and presses a soft key.
#pragma once

#include "dialogs/AboutBox.h"
#include "dialogs/OptionsDialog.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace dialog_test {

inline std::wstring ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    const int length = static_cast<int>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

class DialogDriver {
  public:
    // `steps` runs on the driver's thread with the dialog; `key` is the
    // command the soft key sends (IDOK or IDCANCEL), or 0 to send none.
    DialogDriver(int controlId, std::function<void(HWND)> steps, int key)
        : controlId_(controlId), steps_(std::move(steps)), key_(key) {
        thread_ = std::thread([this] { Run(); });
    }
    ~DialogDriver() { Join(); }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    bool found() const { return found_; }

  private:
    struct Search {
        int id;
        HWND dialog = nullptr;
    };
    static BOOL CALLBACK Find(HWND window, LPARAM parameter) {
        auto* search = reinterpret_cast<Search*>(parameter);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t className[32] = {};
        GetClassNameW(window, className, 32);
        const bool dialog = lstrcmpW(className, kOptionsDialogClass) == 0 || lstrcmpW(className, kAboutBoxClass) == 0;
        if (process == GetCurrentProcessId() && IsWindowVisible(window) && dialog && GetDlgItem(window, search->id)) {
            search->dialog = window;
            return FALSE;
        }
        return TRUE;
    }
    void Run() {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 20000) {
            Search search{controlId_};
            EnumWindows(Find, reinterpret_cast<LPARAM>(&search));
            if (search.dialog) {
                found_ = true;
                steps_(search.dialog);
                if (key_) PostMessageW(search.dialog, WM_COMMAND, MAKEWPARAM(key_, 0), 0);
                return;
            }
            Sleep(10);
        }
    }

    int controlId_;
    std::function<void(HWND)> steps_;
    int key_;
    std::atomic<bool> found_{false};
    std::thread thread_;
};

}  // namespace dialog_test
