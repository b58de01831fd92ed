// Finding the Today screen's own windows, and collapsing or restoring its
// soft-key bar while the launcher is shown.
#include "PluginGlobals.h"
#include "View.h"
#include "aygshell.h"

#include <string.h>
#include <wchar.h>

namespace {


// The shell library's calls, bound by ordinal when it is there.
struct ShellCalls {
    SHFindMenuBarProc findMenuBar = nullptr;
    SHFullScreenProc fullScreen = nullptr;
};

// The library is loaded once, on the first call, and not freed, so the bound pointers stay valid.
// A missing library or ordinal leaves a null pointer, which callers test before calling.
const ShellCalls& Shell() {
    static ShellCalls calls = [] {
        ShellCalls bound;
        if (HMODULE library = LoadLibraryW(AYGSHELL_LIBRARY)) {
            bound.findMenuBar = reinterpret_cast<SHFindMenuBarProc>(
                reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(AYGSHELL_ORDINAL_FIND_MENU_BAR))));
            bound.fullScreen = reinterpret_cast<SHFullScreenProc>(
                reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(AYGSHELL_ORDINAL_FULL_SCREEN))));
        }
        return bound;
    }();
    return calls;
}

HWND FindMenuBar(HWND window) {
    return Shell().findMenuBar && window ? Shell().findMenuBar(window) : nullptr;
}

RECT ScreenRect(HWND window) {
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    return rect;
}

// Sorts the shell into modes that decide how the soft-key bar is hidden: 0 lets
// ApplySoftKeySetting collapse it, 1 lets HideSoftKeysOnNewerShells push it below the desktop, and
// 2 and 3 make both leave it alone. A failed version or registry query gives 3. Needs
// desktopWindow and todayWindow set, because version 5.2 compares their bottoms.
int32_t ShellModeFromVersion(const Launcher* l) {
    OSVERSIONINFOW version;
    memset(&version, 0, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(version); // 276 bytes
    if (!GetVersionExW(&version)) return 3;
    if (version.dwMajorVersion < 5) return 0;
    if (version.dwMajorVersion == 5 && version.dwMinorVersion < 2) return 0;
    if (version.dwMajorVersion != 5 || version.dwMinorVersion != 2) return 3;
    if (version.dwBuildNumber <= 21042 || ScreenRect(l->desktopWindow).bottom == ScreenRect(l->todayWindow).bottom) {
        return 0;
    }
    // The newer Today screens tell their generation by the "Aku" version.
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\Versions", 0, KEY_READ, &key) != ERROR_SUCCESS) return 3;
    wchar_t text[64] = L"";
    // One character is held back from the size offered, so the terminator written below fits even
    // after 63 characters; registry strings need not end in a null.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG found = RegQueryValueExW(key, L"Aku", nullptr, &type, (BYTE*)text, &size);
    RegCloseKey(key);
    if (found != ERROR_SUCCESS || type != REG_SZ || size < sizeof(wchar_t)) return 3;
    text[size / sizeof(wchar_t)] = 0;
    if (!text[0]) return 3;
    // Only its digits count, padded to three and cut after three.
    wchar_t digits[4] = L"000";
    // Up to three digits overwrite the zeros from the left: "5.2" gives 520 and mode 1, "5.3.1"
    // gives 531 and mode 2.
    int count = 0;
    for (const wchar_t* c = text; *c && count < 3; c++) {
        if (*c >= L'0' && *c <= L'9') digits[count++] = *c;
    }
    return wcstol(digits, nullptr, 10) > 529 ? 2 : 1;
}

HWND FindWorker(const Launcher* l) {
    for (HWND child = GetWindow(l->todayWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == l->itemHostWindow) continue;
        wchar_t name[20] = L"";
        GetClassNameW(child, name, 20);
        if (wcscmp(name, L"Worker") == 0) return child;
    }
    return nullptr;
}

// Puts the worker's bottom on the desktop's bottom, or on the soft-key bar.
void PlaceWorker(const Launcher* l, bool hidden, const RECT* desktop) {
    if (!l->workerWindow || !l->todayWindow) return;
    const RECT d = desktop ? *desktop : ScreenRect(l->desktopWindow);
    const RECT w = ScreenRect(l->workerWindow);
    // With a worker from 200 to 240, a desktop bottom of 320 and a bar 26 high, the new top is 200
    // - 240 + 320 - 26 = 254, or 280 when the bar is hidden.
    POINT corner = {w.left, w.top - w.bottom + d.bottom - (hidden ? 0 : l->menuBarHeight)};
    // SetWindowPos places a child in its parent's client coordinates, so the screen position is
    // converted first.
    ScreenToClient(l->todayWindow, &corner);
    SetWindowPos(l->workerWindow, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    BringWindowToTop(l->workerWindow);
}

} // namespace

// A found desktop window ends later calls early, while a failed search leaves the handles null and
// is tried again next time. The order matters, as the mode test and FindWorker read the handles
// stored before them.
void ProbeShell(Launcher* l, HWND parent) {
    if (l->desktopWindow) return;
    l->menuBar = l->todayWindow = l->workerWindow = l->itemHostWindow = nullptr;
    l->menuBarHeight = l->menuBarLeft = 0;
    l->desktopWindow = FindWindowW(L"DesktopExplorerWindow", nullptr);
    if (!l->desktopWindow) return;
    l->itemHostWindow = parent;
    l->todayWindow = GetParent(parent);
    l->shellMode = ShellModeFromVersion(l);
    l->menuBar = FindMenuBar(l->desktopWindow);
    if (l->menuBar) {
        const RECT bar = ScreenRect(l->menuBar);
        // Height and left edge are kept from this moment, because a collapsed bar measures 0 and
        // could not tell ApplySoftKeySetting how to restore it.
        l->menuBarHeight = bar.bottom - bar.top;
        l->menuBarLeft = bar.left;
        l->workerWindow = FindWorker(l);
    }
}

void ApplySoftKeySetting(Launcher* l, bool hide) {
    if (l->shellMode != 0 || !l->desktopWindow || !l->menuBar) return;
    const RECT bar = ScreenRect(l->menuBar);
    const int32_t height = bar.bottom - bar.top;
    if ((hide && height == 0) || (!hide && height > 0)) return;
    if (hide) {
        SetWindowPos(l->menuBar, nullptr, 0, 0, bar.right - bar.left, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // The bar returns to the screen's bottom with its left margin repeated on the right: on
        // 240 by 320, with left 2 and height 26, it lands at y 294 and is 236 wide.
        const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
        SetWindowPos(l->menuBar, nullptr, l->menuBarLeft, screenHeight - l->menuBarHeight,
                     screenWidth - 2 * l->menuBarLeft, l->menuBarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceWorker(l, hide, nullptr);
}

// Mode 0 gets the full-screen call and, with the phone patch flag, the hiding of a second window's
// bar; mode 1 also has its own menu bar moved and the Today window stretched into the space.
void HideSoftKeysOnNewerShells(Launcher* l) {
    const Params* p = l->params;
    if (!(p->tabFlags & TAB_FLAG_HIDE_SOFT_KEYS) || !l->desktopWindow || l->shellMode >= 2) return;
    if (Shell().fullScreen) Shell().fullScreen(l->desktopWindow, SHFS_HIDESIPBUTTON);
    if (p->tabFlags & TAB_FLAG_PHONE_PATCH) {
        if (HWND list = FindWindowW(L"SysListView32_Container", nullptr)) {
            if (HWND bar = FindMenuBar(list)) ShowWindow(bar, SW_HIDE);
        }
    }
    if (l->shellMode == 1 && l->menuBar && l->todayWindow) {
        const RECT d = ScreenRect(l->desktopWindow);
        const RECT t = ScreenRect(l->todayWindow);
        SetWindowPos(l->menuBar, nullptr, l->menuBarLeft, d.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (t.bottom != d.bottom) {
            SetWindowPos(l->todayWindow, nullptr, 0, 0, t.right - t.left, d.bottom - t.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        PlaceWorker(l, true, &d);
    }
}
