// What the window benchmarks share: the floors Wine sets for any window (a
// top-level window of the screen's size made, shown, activated, painted and
// destroyed, or kept and shown and hidden again, and a dialog's own kept
// window shown and hidden with its controls left as they are), and a watch
// on a modal dialog's message loop that notes the end of a window's first
// paint, has the dialog painted whole and then cancels it, so that an
// opening can be timed to its return. A floor that cannot be measured fails
// the benchmark (see BenchClock.h).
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

// A window class with the dialogs' face colour as background; false, with
// the floor noted as not measured, when it cannot be registered.
inline bool RegisterFloorClass(const wchar_t* name, WNDPROC procedure = DefWindowProcW, bool arrowCursor = false) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    if (arrowCursor) windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    if (RegisterClassW(&windowClass)) return true;
    FloorNotMeasured("the floor window's class could not be registered");
    return false;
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
// been shown, activated and painted; not measured when no window was made.
template <typename Make> double MadePaintedDestroyed(Make make) {
    const double start = Now();
    HWND window = make();
    if (!window) return FloorNotMeasured("the floor window could not be made");
    ShowActivatePaint(window);
    DestroyAndDrain(window);
    return Now() - start;
}

// Seconds to show, activate, paint and hide again a window made before; not
// measured when there is no such window.
inline double ShownPaintedHidden(HWND window) {
    if (!IsWindow(window)) return FloorNotMeasured("the kept floor window is missing");
    const double start = Now();
    ShowActivatePaint(window);
    ShowWindow(window, SW_HIDE);
    Drain();
    return Now() - start;
}

// Every window inside `window`: EnumChildWindows walks the children's
// children too. What each showing of a dialog pays for.
inline int CountWindowsBelow(HWND window) {
    int count = 0;
    EnumChildWindows(
        window, [](HWND, LPARAM counter) WINAPI -> BOOL { return ++*reinterpret_cast<int*>(counter), TRUE; },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// What Wine adds to any window's first showing: a new bare window made
// hidden by `make`, then shown, activated, painted and hidden the first
// time, and the same again.
struct Showings {
    double first = 1e30, again = 1e30;
};
template <typename Make> Showings BareShowings(Make make) {
    Showings showings;
    HWND window = make();
    if (!window) {
        FloorNotMeasured("the floor window could not be made");
        return showings;
    }
    showings.first = ShownPaintedHidden(window);
    showings.again = ShownPaintedHidden(window);
    DestroyAndDrain(window);
    return showings;
}

// The dialog's own kept window (hidden between openings) with all its
// controls as the last opening left them, shown, activated, painted whole
// and hidden again: what showing and painting that dialog costs when
// nothing in it is filled anew.
inline double KeptDialogFloor(const wchar_t* className) {
    HWND dialog = FindWindowW(className, nullptr);
    if (!dialog) return FloorNotMeasured("the dialog's kept window is missing");
    return ShownPaintedHidden(dialog);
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
    double paintedAt = 0;     // 0 until the first paint is over
    double allPaintedAt = 0;  // 0 until the whole dialog is painted

    // Ready for the next opening.
    void Rearm() {
        sawPaint = false;
        paintedAt = allPaintedAt = 0;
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
                watch.allPaintedAt = Now();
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
