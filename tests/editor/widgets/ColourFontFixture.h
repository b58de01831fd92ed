// Helpers for the tests of the colour list, the fill row, the font button
// and the font dialog: a visible host window that records the commands its
// children send, message pumping, soft-key taps, and the modal font dialog
// driven from a timer of the test's own thread.
#pragma once

#include "FontDialog.h"
#include "MessagePump.h"
#include "WidgetsFixture.h"
#include "aygshell.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace colourfont_test {

struct Command {
    int id;
    int code;
};

inline std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

inline LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) Commands().push_back({LOWORD(wParam), HIWORD(wParam)});
    return DefWindowProcW(window, message, wParam, lParam);
}

// A visible top-level window standing in for a dialog that places the
// widgets; it forgets the commands of earlier tests.
class Host {
  public:
    Host() {
        WNDCLASSW hostClass = {};
        hostClass.lpfnWndProc = HostProc;
        hostClass.hInstance = GetModuleHandleW(nullptr);
        hostClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        hostClass.lpszClassName = L"ColourFontTestHost";
        RegisterClassW(&hostClass);
        window_ = CreateWindowExW(0, L"ColourFontTestHost", L"Host", WS_POPUP | WS_VISIBLE, 0, 0, 240, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        Commands().clear();
    }
    ~Host() {
        if (window_) DestroyWindow(window_);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    HWND get() const { return window_; }

  private:
    HWND window_ = nullptr;
};

inline int CountCommands(int id, int code) {
    int count = 0;
    for (const Command& command : Commands()) count += command.id == id && command.code == code;
    return count;
}

using test_pump::Pump;

// A tap on a window at a point of its client area, as the stylus gives it.
inline void Tap(HWND window, int x, int y) {
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// A tap on the left (Ok) or right (Cancel) soft key of a window.
inline void TapSoftKey(HWND window, int key) {
    HWND bar = SHFindMenuBar(window);
    ASSERT_NE(bar, nullptr);
    RECT client = {};
    GetClientRect(bar, &client);
    Tap(bar, key == SHMB_LEFT_KEY ? 8 : client.right - 8, client.bottom / 2);
}

inline void Key(HWND window, UINT key) {
    SendMessageW(window, WM_KEYDOWN, key, 1);
    SendMessageW(window, WM_KEYUP, key, 0xC0000001);
}

inline std::wstring Text(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

inline std::wstring SoftKeyText(HWND window, int key) {
    wchar_t text[64] = {};
    SHGetSoftKeyText(SHFindMenuBar(window), key, text, 64);
    return text;
}

// Row `index` of a list view selected and focused, as the stylus or the
// arrow keys leave it.
inline void SelectRow(HWND list, int index) {
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
}

inline std::wstring RowText(HWND list, int index) {
    wchar_t text[128] = {};
    LVITEMW item = {};
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(list, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
    return text;
}

inline int RowImage(HWND list, int index) {
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

inline int FindRow(HWND list, const std::wstring& text) {
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (RowText(list, i) == text) return i;
    }
    return -1;
}

// A tap in the middle of row `index` of a list view.
inline void TapRow(HWND list, int index) {
    RECT row = {};
    row.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_ENSUREVISIBLE, index, FALSE);
    SendMessageW(list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row));
    const LPARAM point = MAKELPARAM((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    // The list view waits for the release inside its press handling.
    PostMessageW(list, WM_LBUTTONUP, 0, point);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    Pump(10);
}

// Runs the font dialog over `owner`; `drive` gets its window once it shows
// and must close it. Should it not, the dialog is closed after a long wait
// so that a broken test fails instead of hanging.
inline bool RunFontDialog(FontDialog& dialog, HWND owner, const std::wstring& title, FontChoice& font,
                          std::function<void(HWND)> drive, bool* driven = nullptr) {
    widgets_test::WhenShown driver(FontDialog::kClassName, std::move(drive));
    struct Guard {
        static void CALLBACK Close(HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            if (HWND window = widgets_test::ThreadWindow(FontDialog::kClassName)) PostMessageW(window, WM_CLOSE, 0, 0);
        }
    };
    const UINT_PTR guard = SetTimer(nullptr, 0, 20000, Guard::Close);
    const bool ok = dialog.Show(owner, title, font);
    KillTimer(nullptr, guard);
    if (driven) *driven = driver.acted();
    return ok;
}

}  // namespace colourfont_test
