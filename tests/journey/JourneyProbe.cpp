// What the journeys need to see from inside Wine, where the X side sees
// only top-level windows:
//
//   qop_journey_probe find TOP_TITLE CLASS [TEXT]
//       waits for visible windows of CLASS (with the window text TEXT when
//       given) inside a visible top-level window titled TOP_TITLE ("*": any)
//       and prints each one's screen rectangle "left top right bottom";
//   qop_journey_probe foreground TITLE
//       waits until the foreground window is titled TITLE and is the window
//       at its own middle, in front of every other;
//   qop_journey_probe menu GROUPS [SCREEN.png]
//       waits for an open pop-up menu of GROUPS groups of items (the runs
//       between separator lines) that has stopped changing, and prints each
//       group, one "left top right bottom" a line; saves that picture of the
//       screen when asked;
//   qop_journey_probe launcher FILE.pld
//       prints the launcher file's tabs, "tab CAPTION|shown|N" with N items,
//       and under each its items, "item CAPTION" or "meter PATH|found";
//   qop_journey_probe differ A.png B.png LEFT TOP RIGHT BOTTOM
//       prints how many pixels of the rectangle differ between two pictures;
//   qop_journey_probe question TOP_TITLE TEXT BUTTON
//       waits for a visible top-level window titled TOP_TITLE that shows the
//       static text TEXT and prints the rectangle of its button BUTTON, or
//       with BUTTON "left" or "right" of that half of its soft-key bar (the
//       device's boxes of one or two answers have them on the soft keys,
//       the first on the left);
//   qop_journey_probe registered KEY VALUE TEXT
//       waits until the string VALUE of the registry key KEY ("HKLM\..." or
//       "HKCU\...") holds TEXT;
//   qop_journey_probe close TITLE...
//       asks the visible top-level window of each title to close, in turn,
//       and waits until its process has ended;
//   qop_journey_probe shot FILE.png LEFT TOP RIGHT BOTTOM [CHANGE_LEFT CHANGE_TOP CHANGE_RIGHT CHANGE_BOTTOM EARLIER.png...]
//       waits until the change rectangle differs from each earlier picture,
//       then takes a picture of the screen every 100 ms until two in a row
//       agree on the rectangle, and saves the last as FILE.png;
//   qop_journey_probe control TOP_CLASS ID | text TOP_CLASS ID
//       the rectangle (or the text) of the visible control ID inside a
//       visible top-level window of class TOP_CLASS;
//   qop_journey_probe row TOP_CLASS ID TEXT | button TOP_CLASS COMMAND
//       the rectangle of the row showing TEXT ("#N": the row of index N) in
//       the list view ID of such a window, or of its tool-bar button of
//       COMMAND;
//   qop_journey_probe double-tap
//       prints the system's double-tap time in milliseconds and the width
//       and height of its double-tap rectangle, "TIME WIDTH HEIGHT";
//   qop_journey_probe gone TOP_CLASS
//       waits until no top-level window of class TOP_CLASS is shown.
//
// Each of these runs in one process, because every Wine start costs a
// tenth of a second or more of the machine's time. Waiting ends after 30 s
// at most with exit code 1.
#include "JourneyControls.h"
#include "JourneyPictures.h"

#include "LauncherFile.h"
#include "Records.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

const DWORD kWaitLimitMs = 30000;

struct Search {
    const wchar_t* topTitle;
    const wchar_t* className;
    const wchar_t* text;
    std::vector<RECT> found;
};

bool Matches(HWND window, const Search& search) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    if (lstrcmpW(name, search.className) != 0 || !IsWindowVisible(window)) return false;
    if (!search.text) return true;
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return lstrcmpW(text, search.text) == 0;
}

BOOL CALLBACK VisitChild(HWND window, LPARAM data) {
    Search& search = *reinterpret_cast<Search*>(data);
    if (Matches(window, search)) {
        RECT rect;
        GetWindowRect(window, &rect);
        search.found.push_back(rect);
    }
    return TRUE;
}

BOOL CALLBACK VisitTop(HWND window, LPARAM data) {
    Search& search = *reinterpret_cast<Search*>(data);
    if (!SeenOnTheScreen(window)) return TRUE;
    wchar_t title[256] = L"";
    GetWindowTextW(window, title, 256);
    if (lstrcmpW(search.topTitle, L"*") != 0 && lstrcmpW(title, search.topTitle) != 0) return TRUE;
    VisitChild(window, data);
    EnumChildWindows(window, VisitChild, data);
    return TRUE;
}

void PrintRect(const RECT& rect) {
    wprintf(L"%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
}

int Find(const wchar_t* topTitle, const wchar_t* className, const wchar_t* text) {
    const DWORD start = GetTickCount();
    for (;;) {
        Search search = {topTitle, className, text, {}};
        EnumWindows(VisitTop, reinterpret_cast<LPARAM>(&search));
        if (!search.found.empty()) {
            for (const RECT& rect : search.found) PrintRect(rect);
            return 0;
        }
        if (GetTickCount() - start > kWaitLimitMs) return 1;
        Sleep(50);
    }
}

// The foreground window alone is not yet in front: Wine hands the
// foreground over at once, and the window comes to the top of the others
// once its own thread has taken the activation.
bool InFront(HWND window, const wchar_t* title) {
    if (!window) return false;
    HWND root = GetAncestor(window, GA_ROOT);
    wchar_t text[256] = L"";
    GetWindowTextW(root, text, 256);
    RECT rect;
    if (lstrcmpW(text, title) != 0 || !GetWindowRect(root, &rect)) return false;
    const POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    const HWND there = WindowFromPoint(middle);
    return there && GetAncestor(there, GA_ROOT) == root;
}

int Foreground(const wchar_t* title) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (InFront(GetForegroundWindow(), title)) return 0;
        if (GetTickCount() - start > kWaitLimitMs) return 1;
        Sleep(50);
    }
}

int Launcher(const wchar_t* pld) {
    if (GetFileAttributesW(pld) == INVALID_FILE_ATTRIBUTES) {
        fwprintf(stderr, L"no launcher file %ls\n", pld);
        return 1;
    }
    Params* params = ReadLauncherFile(pld);
    for (int32_t t = 0; t < params->tabCount; t++) {
        const Tab* tab = params->tabs[t];
        wprintf(L"tab %ls|%ls|%d\n", tab->caption ? tab->caption : L"", (tab->flags & 1) ? L"shown" : L"hidden",
                tab->itemCount);
        for (int32_t i = 0; i < tab->itemCount; i++) {
            const Item* item = tab->items[i];
            const wchar_t* caption = item->caption ? item->caption : L"";
            if (item->flags & ITEM_FLAG_METER) {
                const bool found = GetFileAttributesW(caption) != INVALID_FILE_ATTRIBUTES;
                wprintf(L"meter %ls|%ls\n", caption, found ? L"found" : L"missing");
            } else {
                wprintf(L"item %ls\n", caption);
            }
        }
    }
    FreeParams(&params);
    return 0;
}

// The rectangles of the visible children of `top` of a class (and text).
std::vector<RECT> ChildRects(HWND top, const wchar_t* className, const wchar_t* text) {
    Search search = {L"*", className, text, {}};
    EnumChildWindows(top, VisitChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct TitleSearch {
    const wchar_t* title;
    std::vector<HWND> found;
};

BOOL CALLBACK VisitTitled(HWND window, LPARAM data) {
    TitleSearch& search = *reinterpret_cast<TitleSearch*>(data);
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    if (IsWindowVisible(window) && lstrcmpW(text, search.title) == 0) search.found.push_back(window);
    return TRUE;
}

// The visible top-level windows titled `title`.
std::vector<HWND> TopWindows(const wchar_t* title) {
    TitleSearch search = {title, {}};
    EnumWindows(VisitTitled, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The left or right half of the soft-key bar of `top`, where its key lies;
// none when it has no bar.
std::vector<RECT> SoftKeyRects(HWND top, const wchar_t* side) {
    std::vector<RECT> keys = ChildRects(top, L"qopMenuBar", nullptr);
    if (keys.empty()) return keys;
    RECT& key = keys.front();
    const LONG middle = (key.left + key.right) / 2;
    if (lstrcmpW(side, L"left") == 0) key.right = middle;
    else key.left = middle;
    return keys;
}

// The button must belong to the window that asks the question, not to
// another one of the same title.
int Question(const wchar_t* topTitle, const wchar_t* text, const wchar_t* button) {
    const bool softKey = lstrcmpW(button, L"left") == 0 || lstrcmpW(button, L"right") == 0;
    const DWORD start = GetTickCount();
    for (;;) {
        for (HWND top : TopWindows(topTitle)) {
            if (ChildRects(top, L"Static", text).empty()) continue;
            const std::vector<RECT> buttons =
                softKey ? SoftKeyRects(top, button) : ChildRects(top, L"Button", button);
            if (buttons.empty()) continue;
            PrintRect(buttons.front());
            return 0;
        }
        if (GetTickCount() - start > kWaitLimitMs) return 1;
        Sleep(50);
    }
}

// "HKLM\\path" or "HKCU\\path": the root key and the path below it; no
// root for anything else.
HKEY SplitKey(const wchar_t* key, const wchar_t** path) {
    HKEY root = nullptr;
    if (wcsncmp(key, L"HKLM\\", 5) == 0) root = HKEY_LOCAL_MACHINE;
    if (wcsncmp(key, L"HKCU\\", 5) == 0) root = HKEY_CURRENT_USER;
    if (root) *path = key + 5;
    return root;
}

int Registered(const wchar_t* key, const wchar_t* value, const wchar_t* expected) {
    const wchar_t* path = nullptr;
    const HKEY root = SplitKey(key, &path);
    if (!root) {
        fwprintf(stderr, L"the key must start with HKLM\\ or HKCU\\\n");
        return 2;
    }
    const DWORD start = GetTickCount();
    for (;;) {
        wchar_t data[1024] = L"";
        DWORD size = sizeof(data);
        if (RegGetValueW(root, path, value, RRF_RT_REG_SZ, nullptr, data, &size) ==
                ERROR_SUCCESS &&
            wcsstr(data, expected))
            return 0;
        if (GetTickCount() - start > kWaitLimitMs) return 1;
        Sleep(50);
    }
}

// WM_CLOSE, as a person's tap on the close box sends it; the process must
// then end by itself.
int Close(wchar_t** titles, int count) {
    for (int i = 0; i < count; i++) {
        const DWORD start = GetTickCount();
        std::vector<HWND> windows;
        while ((windows = TopWindows(titles[i])).empty()) {
            if (GetTickCount() - start > kWaitLimitMs) {
                fwprintf(stderr, L"no window \"%ls\" to close\n", titles[i]);
                return 1;
            }
            Sleep(50);
        }
        DWORD processId = 0;
        GetWindowThreadProcessId(windows.front(), &processId);
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
        if (!process) {
            fwprintf(stderr, L"the process of \"%ls\" could not be opened\n", titles[i]);
            return 1;
        }
        PostMessageW(windows.front(), WM_CLOSE, 0, 0);
        const DWORD waited = WaitForSingleObject(process, kWaitLimitMs);
        CloseHandle(process);
        if (waited != WAIT_OBJECT_0) {
            fwprintf(stderr, L"the process of \"%ls\" did not end\n", titles[i]);
            return 1;
        }
    }
    return 0;
}

RECT RectFrom(wchar_t** numbers) {
    return {_wtol(numbers[0]), _wtol(numbers[1]), _wtol(numbers[2]), _wtol(numbers[3])};
}

int Usage() {
    fwprintf(stderr, L"usage: qop_journey_probe find TOP_TITLE CLASS [TEXT] | foreground TITLE | menu GROUPS [SCREEN.png] |"
                     L" launcher FILE.pld | differ A.png B.png LEFT TOP RIGHT BOTTOM | colour FILE.png LEFT TOP RIGHT BOTTOM RRGGBB | question TOP_TITLE TEXT BUTTON |"
                     L" registered KEY VALUE TEXT | close TITLE... | control TOP_CLASS ID | text TOP_CLASS ID |"
                     L" part TOP_CLASS ID PART_ID | row TOP_CLASS ID TEXT | button TOP_CLASS COMMAND | double-tap | gone TOP_CLASS |"
                     L" shot FILE.png LEFT TOP RIGHT BOTTOM [CHANGE_LEFT CHANGE_TOP CHANGE_RIGHT CHANGE_BOTTOM EARLIER.png...]\n");
    return 2;
}

int ShotCommand(int argc, wchar_t** argv) {
    const RECT area = RectFrom(argv + 3);
    if (argc == 7) return Shot(argv[2], area, area, {});
    if (argc < 12) return Usage();
    return Shot(argv[2], area, RectFrom(argv + 7), std::vector<const wchar_t*>(argv + 11, argv + argc));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"find" && (argc == 4 || argc == 5)) return Find(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (command == L"foreground" && argc == 3) return Foreground(argv[2]);
    if (command == L"double-tap" && argc == 2) {
        wprintf(L"%u %d %d\n", GetDoubleClickTime(), GetSystemMetrics(SM_CXDOUBLECLK), GetSystemMetrics(SM_CYDOUBLECLK));
        return 0;
    }
    if (command == L"menu" && (argc == 3 || argc == 4)) return Menu(_wtoi(argv[2]), argc == 4 ? argv[3] : nullptr);
    if (command == L"launcher" && argc == 3) return Launcher(argv[2]);
    if (command == L"differ" && argc == 8) return Differ(argv[2], argv[3], RectFrom(argv + 4));
    if (command == L"colour" && argc == 8)
        return CountColour(argv[2], RectFrom(argv + 3), static_cast<uint32_t>(wcstoul(argv[7], nullptr, 16)));
    if (command == L"question" && argc == 5) return Question(argv[2], argv[3], argv[4]);
    if (command == L"registered" && argc == 5) return Registered(argv[2], argv[3], argv[4]);
    if (command == L"close" && argc >= 3) return Close(argv + 2, argc - 2);
    if (command == L"shot" && argc >= 7) return ShotCommand(argc, argv);
    if (command == L"control" && argc == 4) return ControlRect(argv[2], _wtoi(argv[3]));
    if (command == L"part" && argc == 5) return ControlPartRect(argv[2], _wtoi(argv[3]), _wtoi(argv[4]));
    if (command == L"text" && argc == 4) return ControlText(argv[2], _wtoi(argv[3]));
    if (command == L"row" && argc == 5) return ListRowRect(argv[2], _wtoi(argv[3]), argv[4]);
    if (command == L"gone" && argc == 3) return WaitGone(argv[2]);
    if (command == L"button" && argc == 4) return ToolButtonRect(argv[2], _wtoi(argv[3]));
    return Usage();
}
