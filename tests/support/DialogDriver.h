// Drives the editor's dialogs from a second thread of the test, as a user
// would: it waits for a visible window of a given class in this process,
// runs the user's steps on it, and presses a soft key. Steps may open a
// nested dialog (the file dialog of a "..." button) and drive that too.
//
// The dialog runs its modal loop on the test's thread, so every call here
// either posts (a click, a key) or sends a message that the loop answers.
#pragma once

#include "FileDialog.h"

#include <windows.h>

#include <stdint.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dialog_drive {

// A visible top-level window of class `className` in this process that
// holds a control with ID `controlId` (any window of the class for 0).
inline HWND FindDialog(const wchar_t* className, int controlId = 0) {
    struct Search {
        const wchar_t* className;
        int controlId;
        HWND found;
    } search{className, controlId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) WINAPI -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (process == GetCurrentProcessId() && IsWindowVisible(window) && lstrcmpW(name, s->className) == 0 &&
                (s->controlId == 0 || GetDlgItem(window, s->controlId))) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits up to `milliseconds` for that window; null when it never shows.
inline HWND WaitForDialog(const wchar_t* className, int controlId = 0, DWORD milliseconds = 20000) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND found = FindDialog(className, controlId)) return found;
        if (GetTickCount() - start > milliseconds) return nullptr;
        Sleep(10);
    }
}

// Waits until `window` is gone or hidden; false when it stays.
inline bool WaitGone(HWND window, DWORD milliseconds = 20000) {
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start > milliseconds) return false;
        Sleep(10);
    }
    return true;
}

// A mark posted behind what was posted to a dialog, and seen when the
// dialog's thread takes it from its queue: posted messages are taken in
// order, so by then everything posted before it has been handled.
namespace settle_detail {
constexpr WPARAM kMark = 0x5E771E;
inline std::atomic<bool>& MarkTaken() {
    static std::atomic<bool> taken{false};
    return taken;
}
inline LRESULT CALLBACK WatchQueue(int code, WPARAM removal, LPARAM message) {
    const MSG* taken = reinterpret_cast<const MSG*>(message);
    if (code == HC_ACTION && removal == PM_REMOVE && taken->message == WM_NULL && taken->wParam == kMark)
        MarkTaken() = true;
    return CallNextHookEx(nullptr, code, removal, message);
}
}  // namespace settle_detail

// Returns once the dialog's thread has handled what was posted and sent to
// it before. A message sent from another thread is answered before the
// posted ones waiting in the queue, so a sent message alone can come back
// before a posted click has been handled: a posted mark is waited for too.
inline void Settle(HWND dialog) {
    static std::mutex one;
    std::lock_guard<std::mutex> settling(one);
    DWORD_PTR ignored = 0;
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    HHOOK hook = thread && thread != GetCurrentThreadId()
                     ? SetWindowsHookExW(WH_GETMESSAGE, settle_detail::WatchQueue, nullptr, thread)
                     : nullptr;
    if (hook) {
        settle_detail::MarkTaken() = false;
        if (PostMessageW(dialog, WM_NULL, settle_detail::kMark, 0)) {
            const DWORD start = GetTickCount();
            while (!settle_detail::MarkTaken() && IsWindow(dialog) && GetTickCount() - start < 5000) Sleep(1);
        }
        UnhookWindowsHookEx(hook);
    }
    SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
}

inline std::wstring ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return std::wstring();
    const int length = static_cast<int>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

inline std::wstring WindowTitle(HWND window) {
    wchar_t title[256] = {};
    // Not GetWindowTextW, which would wait on the dialog's thread for no gain.
    InternalGetWindowText(window, title, 256);
    return title;
}

inline void SetControlText(HWND dialog, int id, const std::wstring& text) {
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

inline bool Checked(HWND dialog, int id) {
    return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

inline void SetChecked(HWND dialog, int id, bool checked) {
    SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A press of button `id`, as its click reports it. Posted: a button that
// opens a nested dialog does not return before that dialog ends.
inline void Click(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The left (IDOK) or right (IDCANCEL) soft key.
inline void PressKey(HWND dialog, int key) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(key, 0), 0); }

// A control's rectangle in its dialog's client coordinates.
inline RECT ControlRect(HWND dialog, int id) {
    RECT rect = {};
    HWND control = GetDlgItem(dialog, id);
    if (!control) return rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// What a window draws of itself, 0x00RRGGBB per pixel, top row first;
// empty when it cannot be drawn.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

// The client of `window` as `draw(memory, client)` puts it into a 32-bit
// picture of the client's size; empty when it cannot be made or `draw`
// fails.
template <typename Draw> WindowPicture PictureDrawnBy(HWND window, Draw draw) {
    WindowPicture picture;
    RECT client = {};
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return picture;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;  // top row first, for reading only
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) {
        if (section) DeleteObject(section);
        return picture;
    }
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, section);
    const BOOL drawn = draw(memory, client);
    GdiFlush();
    if (drawn) {
        picture.width = client.right;
        picture.height = client.bottom;
        const uint32_t* p = static_cast<const uint32_t*>(bits);
        picture.pixels.assign(p, p + static_cast<size_t>(client.right) * client.bottom);
        for (uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(section);
    return picture;
}

// The client of `window` as the screen shows it now, its children included:
// copied from the window's surface, not painted anew (what a window paints
// outside its WM_PAINT, or a print of it would not show, is there).
inline WindowPicture ScreenPictureOf(HWND window) {
    return PictureDrawnBy(window, [window](HDC memory, const RECT& client) {
        HDC dc = GetDC(window);
        const BOOL copied = BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
        return copied;
    });
}

// Whether `window` or a visible child of it still waits to be painted.
inline bool WaitingToBePainted(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return true;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && WaitingToBePainted(child)) return true;
    return false;
}

// The dialog's thread paints what waits: once no window has anything left
// to paint, every paint has begun, and the mark its top-level window takes
// after the one it is in says it has ended.
inline void WaitForPaints(HWND window) {
    const DWORD start = GetTickCount();
    while (WaitingToBePainted(window) && GetTickCount() - start < 5000) Sleep(1);
    Settle(GetAncestor(window, GA_ROOT));
}

// How many pixels of two pictures differ; more than either holds when their
// sizes differ.
inline int Differing(const WindowPicture& a, const WindowPicture& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
    return count;
}

inline WindowPicture PictureOf(HWND window) {
    return PictureDrawnBy(window, [window](HDC memory, const RECT& client) {
        // Filled with a colour no test draws, so that a window that drew
        // nothing does not pass for white or black.
        HBRUSH probe = CreateSolidBrush(RGB(1, 2, 3));
        FillRect(memory, &client, probe);
        DeleteObject(probe);
        return PrintWindow(window, memory, PW_CLIENTONLY);
    });
}

// Each type filter of the file dialog, as its filter line shows it once
// chosen ("name (patterns)"), first to last. The dialog ignores the command
// of a filter past its last, so the walk ends where a command changes
// nothing.
inline std::vector<std::wstring> OfferedFilters(HWND files) {
    std::vector<std::wstring> lines;
    for (UINT i = 0; i < FileDialogIds::kMaxFilters; ++i) {
        SendMessageW(files, WM_COMMAND, MAKEWPARAM(FileDialogIds::kCmdType + i, 0), 0);
        const std::wstring line = ControlText(files, FileDialogIds::kTextFilter);
        if (!lines.empty() && line == lines.back()) break;
        lines.push_back(line);
    }
    return lines;
}

// What the file dialog showed when it opened.
struct FileDialogSeen {
    bool opened = false;
    std::wstring folder;  // its folder line
    std::wstring filter;  // its type filter line
};

// Waits for the editor's file dialog, types `path` into its name box and
// presses Ok (or Cancel for an empty path), then waits until it is gone
// and its owner `dialog` has handled the choice.
inline FileDialogSeen PickInFileDialog(HWND dialog, const std::wstring& path) {
    FileDialogSeen seen;
    HWND files = WaitForDialog(FileDialogIds::kClassName, FileDialogIds::kEditFileName);
    if (!files) return seen;
    seen.opened = true;
    Settle(files);
    seen.folder = ControlText(files, FileDialogIds::kTextFolder);
    seen.filter = ControlText(files, FileDialogIds::kTextFilter);
    if (path.empty()) {
        PressKey(files, IDCANCEL);
    } else {
        SetControlText(files, FileDialogIds::kEditFileName, path);
        PressKey(files, IDOK);
    }
    WaitGone(files);
    if (dialog) Settle(dialog);
    return seen;
}

// Runs `steps` on a second thread on the first visible window of class
// `className` (holding control `controlId`, when not 0), then presses
// `key` (IDOK, IDCANCEL, or 0 for none). It waits `milliseconds` for the
// window to show; a test that expects none waits briefly.
class DialogDriver {
  public:
    DialogDriver(const wchar_t* className, std::function<void(HWND)> steps, int key, int controlId = 0,
                 DWORD milliseconds = 20000)
        : className_(className), controlId_(controlId), steps_(std::move(steps)), key_(key),
          milliseconds_(milliseconds) {
        thread_ = std::thread([this] { Run(); });
    }
    ~DialogDriver() { Join(); }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    bool found() const { return found_; }

  private:
    void Run() {
        HWND dialog = WaitForDialog(className_.c_str(), controlId_, milliseconds_);
        if (!dialog) return;
        found_ = true;
        Settle(dialog);
        if (steps_) steps_(dialog);
        if (key_) PressKey(dialog, key_);
    }

    std::wstring className_;
    int controlId_;
    std::function<void(HWND)> steps_;
    int key_;
    DWORD milliseconds_;
    std::atomic<bool> found_{false};
    std::thread thread_;
};

}  // namespace dialog_drive
