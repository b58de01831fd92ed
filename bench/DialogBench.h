// What the window benchmarks share: the floor Wine sets for any window (a
// top-level window of the screen's size made, shown, activated, painted and
// destroyed, or kept and shown and hidden again), and a watch on a modal
// dialog's message loop that notes the end of a window's first paint and
// then cancels the dialog, so that an opening can be timed to its return.
#pragma once

#include "BenchClock.h"

#include <windows.h>
#include <commctrl.h>

namespace dialog_bench {

// What every window benchmark does first: plain line ends on its output and
// the common controls of the kinds `commonControls` names registered.
inline void StartBench(DWORD commonControls) {
    PlainLineEnds();
    INITCOMMONCONTROLSEX controls = {sizeof(controls), commonControls};
    InitCommonControlsEx(&controls);
}

// Takes every message waiting for this thread and hands it to its window.
inline void Drain() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// A window class with the dialogs' face colour as background.
inline void RegisterFloorClass(const wchar_t* name, WNDPROC procedure = DefWindowProcW, bool arrowCursor = false) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    if (arrowCursor) windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

// A top-level window of the screen's size at its top-left corner.
inline HWND MakeScreenWindow(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* title) {
    return CreateWindowExW(exStyle, className, title, style, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A bare window of the style and size of the editor's dialogs.
inline HWND MakeDialogFloorWindow(const wchar_t* className) {
    return MakeScreenWindow(className, WS_EX_CONTROLPARENT, WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, L"qopLauncher");
}

// Shows and activates the window and paints it whole, children included.
inline void ShowActivatePaint(HWND window) {
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Destroys the window and takes the messages its going leaves.
inline void DestroyAndDrain(HWND window) {
    DestroyWindow(window);
    Drain();
}

// Seconds from `make()` creating a window to its destruction after it has
// been shown, activated and painted; 1e30 when no window was made.
template <typename Make> double MadePaintedDestroyed(Make make) {
    const double start = Now();
    HWND window = make();
    if (!window) return 1e30;
    ShowActivatePaint(window);
    DestroyAndDrain(window);
    return Now() - start;
}

// Seconds to show, activate, paint and hide again a window made before.
inline double ShownPaintedHidden(HWND window) {
    const double start = Now();
    ShowActivatePaint(window);
    ShowWindow(window, SW_HIDE);
    Drain();
    return Now() - start;
}

// The watch on a dialog's loop. The first paint taken from the queue of a
// window of `paintedClass` (or, when that is null, of the control
// `paintedId`) posts a message to this thread; when that one is taken the
// paint is over: the moment is noted, the dialog of `dialogClass` is (when
// `paintAll`) painted whole with every control still waiting, and cancelled.
struct PaintWatch {
    const wchar_t* paintedClass = nullptr;
    int paintedId = 0;
    const wchar_t* dialogClass = nullptr;
    bool paintAll = false;
    bool sawPaint = false;
    double paintedAt = 0;  // 0 until the first paint is over

    // Ready for the next opening.
    void Rearm() {
        sawPaint = false;
        paintedAt = 0;
    }
};

constexpr UINT kPainted = WM_APP + 23;

inline PaintWatch& Watch() {
    static PaintWatch watch;
    return watch;
}

inline HHOOK& WatchHook() {
    static HHOOK hook = nullptr;
    return hook;
}

inline bool IsWatchedPaint(HWND window) {
    const PaintWatch& watch = Watch();
    if (!watch.paintedClass) return GetDlgCtrlID(window) == watch.paintedId;
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return lstrcmpW(name, watch.paintedClass) == 0;
}

inline LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        PaintWatch& watch = Watch();
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (message->message == WM_PAINT && !watch.sawPaint && IsWatchedPaint(message->hwnd)) {
            watch.sawPaint = true;
            PostThreadMessageW(GetCurrentThreadId(), kPainted, 0, 0);
        } else if (message->message == kPainted && !message->hwnd) {
            watch.paintedAt = Now();
            if (HWND dialog = FindWindowW(watch.dialogClass, nullptr)) {
                if (watch.paintAll) RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        }
    }
    return CallNextHookEx(WatchHook(), code, wParam, lParam);
}

// Sets the watch on this thread's messages; false when it could not be set.
inline bool StartWatching() {
    WatchHook() = SetWindowsHookExW(WH_GETMESSAGE, WatchMessages, nullptr, GetCurrentThreadId());
    return WatchHook() != nullptr;
}

inline void StopWatching() {
    if (WatchHook()) UnhookWindowsHookEx(WatchHook());
    WatchHook() = nullptr;
}

}  // namespace dialog_bench
