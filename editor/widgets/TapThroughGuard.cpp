#include "TapThroughGuard.h"

#include "DialogScale.h"

#include <windowsx.h>

#include <cstdlib>

namespace {

struct Guard {
    HHOOK hook = nullptr;
    DWORD time = 0;      // the closing tap's message time
    POINT place = {};    // and its place on the screen
    int reachX = 0, reachY = 0;
};

// The editor's windows live on one thread; the guard is that thread's.
thread_local Guard g_guard;

// How long after the closing tap a message came, in milliseconds; below 0
// for one that was made before it and handled only now (a posted message,
// a timer). The difference is taken as signed so that the tick count may
// wrap between the two.
LONG SinceTap(DWORD time) { return static_cast<LONG>(time - g_guard.time); }

bool WithinTime(DWORD time) { return SinceTap(time) <= static_cast<LONG>(GetDoubleClickTime()); }

bool Near(POINT place) {
    return std::abs(place.x - g_guard.place.x) <= g_guard.reachX && std::abs(place.y - g_guard.place.y) <= g_guard.reachY;
}

void Stop() {
    if (g_guard.hook) UnhookWindowsHookEx(g_guard.hook);
    g_guard.hook = nullptr;
}

LRESULT CALLBACK Filter(int code, WPARAM removal, LPARAM lParam) {
    const HHOOK hook = g_guard.hook;
    if (code == HC_ACTION && removal == PM_REMOVE) {
        MSG& message = *reinterpret_cast<MSG*>(lParam);
        // Only a message from after the double-click time ends the guard; one
        // from before the tap says nothing of the time now.
        if (!WithinTime(message.time)) {
            const LRESULT result = CallNextHookEx(hook, code, removal, lParam);
            Stop();
            return result;
        }
        // The message is left in the queue's order, emptied of its meaning.
        if (IsStylusButton(message.message) && IsStylusTap(message) && Near(message.pt)) message.message = WM_NULL;
    }
    return CallNextHookEx(hook, code, removal, lParam);
}

}  // namespace

bool IsStylusButton(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONUP:
        return true;
    }
    return false;
}

bool IsStylusTap(const MSG& message) {
    if (!IsStylusButton(message.message)) return false;
    POINT at = {GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    const bool client = message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST;
    if (client && !ClientToScreen(message.hwnd, &at)) return false;
    return at.x == message.pt.x && at.y == message.pt.y;
}

void GuardAgainstTapThrough(const MSG& tap) {
    if (!IsStylusTap(tap)) return;
    g_guard.time = tap.time;
    g_guard.place = tap.pt;
    // The system's rectangle is the stylus's at 96 dpi; a finger on a denser
    // screen wanders as many pixels further.
    const DisplayScale scale = ScreenScale();
    g_guard.reachX = ScaleX(scale, GetSystemMetrics(SM_CXDOUBLECLK));
    g_guard.reachY = ScaleY(scale, GetSystemMetrics(SM_CYDOUBLECLK));
    if (!g_guard.hook) g_guard.hook = SetWindowsHookExW(WH_GETMESSAGE, Filter, nullptr, GetCurrentThreadId());
}
