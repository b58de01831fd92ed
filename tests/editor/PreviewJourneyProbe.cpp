// What the preview journey needs to know of the launcher:
//
//   qop_preview_journey_probe places FILE.pld
//       prints where a launcher file places its shortcuts, one line a
//       shortcut, "TAB|CAPTION|x0 y0|x1 y1" (position [0] for landscape
//       screens, [1] for portrait);
//   qop_preview_journey_probe layout PROGRAM_FOLDER
//       prints where the editor's preview shows the tab strip, its tabs and
//       the active tab's shortcuts, in screen coordinates: "strip||RECT",
//       "tab|CAPTION|RECT", "item|CAPTION|RECT", each RECT "left top right
//       bottom";
//   qop_preview_journey_probe layout PROGRAM_FOLDER today ACTIVE_TAB
//       the same for the launcher on the Today screen with tab ACTIVE_TAB
//       (0 is the first) chosen.
//
// The layout is the launcher library's own: the program's name ends in
// qopLauncher.exe, so the library of PROGRAM_FOLDER, loaded here, lays the
// launcher out as it does in the editor, from the same launcher file, fonts
// and screen, for a preview of the size of the editor's; the editor's real
// preview gives the place on the screen, and its size must agree.
#include "LauncherFile.h"
#include "Records.h"

#include "Launcher.h"

#include <windows.h>

#include <stdio.h>

#include <string>

namespace {

int Places(const wchar_t* pld) {
    Params* params = ReadLauncherFile(pld);
    for (int t = 0; t < params->tabCount; ++t) {
        const Tab* tab = params->tabs[t];
        for (int i = 0; i < tab->itemCount; ++i) {
            const Item* item = tab->items[i];
            wprintf(L"%ls|%ls|%d %d|%d %d\n", tab->caption ? tab->caption : L"", item->caption ? item->caption : L"",
                    item->x[0], item->y[0], item->x[1], item->y[1]);
        }
    }
    FreeParams(&params);
    return 0;
}

// The visible child of `parent` of a class, searched among all descendants.
HWND FindChild(HWND parent, const wchar_t* className) {
    for (HWND child = FindWindowExW(parent, nullptr, className, nullptr); child;
         child = FindWindowExW(parent, child, className, nullptr)) {
        if (IsWindowVisible(child)) return child;
    }
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HWND found = FindChild(child, className)) return found;
    }
    return nullptr;
}

struct LauncherLibrary {
    HMODULE module = nullptr;
    void (*newLauncher)(const wchar_t*) = nullptr;
    void (*getLauncher)(Launcher**) = nullptr;
    void (*updateSize)(uint8_t, uint8_t, uint8_t) = nullptr;
    void (*destroyLauncher)(void) = nullptr;

    template <typename Function> void Bind(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    bool Load(const std::wstring& folder) {
        module = LoadLibraryW((folder + L"qopLauncherTd.dll").c_str());
        if (!module) return false;
        Bind(newLauncher, "NewLauncher");
        Bind(getLauncher, "GetLauncher");
        Bind(updateSize, "Launcher_UpdateSize");
        Bind(destroyLauncher, "DestroyLauncher");
        return newLauncher && getLauncher && updateSize && destroyLauncher;
    }
};

void PrintRect(const wchar_t* kind, const wchar_t* caption, const RECT& rect, POINT origin) {
    wprintf(L"%ls|%ls|%ld %ld %ld %ld\n", kind, caption ? caption : L"", rect.left + origin.x, rect.top + origin.y,
            rect.right + origin.x, rect.bottom + origin.y);
}

// Where the launcher is shown: the window that holds its view and the
// view itself.
struct ShownView {
    HWND parent = nullptr;
    HWND view = nullptr;
};

ShownView EditorPreview() {
    HWND editor = FindWindowW(L"App", L"qopLauncher");
    HWND form = editor ? FindChild(editor, L"qopMainForm") : nullptr;
    return {form, form ? FindChild(form, L"qopPreview") : nullptr};
}

// The Today screen's launcher: its view is the plug-in's window, whose
// parent gives it its width.
ShownView TodayView() {
    HWND today = FindWindowW(nullptr, L"Desktop");
    HWND view = today ? FindChild(today, L"qopLauncherTd") : nullptr;
    return {view ? GetParent(view) : nullptr, view};
}

int Layout(std::wstring folder, bool today, int activeTab) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    const ShownView shownView = today ? TodayView() : EditorPreview();
    HWND form = shownView.parent;
    HWND preview = shownView.view;
    RECT formClient = {}, shown = {};
    if (!preview || !GetClientRect(form, &formClient) || !GetWindowRect(preview, &shown)) {
        fwprintf(stderr, today ? L"the Today screen shows no launcher\n" : L"the editor shows no preview\n");
        return 1;
    }
    if (today) formClient = {0, 0, shown.right - shown.left, shown.bottom - shown.top};
    LauncherLibrary library;
    if (!library.Load(folder)) {
        fwprintf(stderr, L"no launcher library in %ls\n", folder.c_str());
        return 1;
    }
    // A form and a preview of the editor's size; hidden, they measure text
    // as the shown ones do.
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, formClient.right, formClient.bottom, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND view = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, formClient.right, formClient.bottom, parent,
                                nullptr, nullptr, nullptr);
    library.newLauncher(folder.c_str());
    Launcher* l = nullptr;
    library.getLauncher(&l);
    if (!view || !l || !l->params) {
        fwprintf(stderr, L"the launcher could not be made\n");
        return 1;
    }
    l->window = view;
    if (activeTab >= 0 && activeTab < l->params->tabCount) l->activeTab = static_cast<int16_t>(activeTab);
    library.updateSize(1, 1, 0);
    RECT laidOut = {};
    GetWindowRect(view, &laidOut);
    const int status = laidOut.right - laidOut.left == shown.right - shown.left &&
                               laidOut.bottom - laidOut.top == shown.bottom - shown.top
                           ? 0
                           : 1;
    if (status != 0) {
        fwprintf(stderr, L"the layout is %ldx%ld, the editor's preview %ldx%ld\n", laidOut.right - laidOut.left,
                 laidOut.bottom - laidOut.top, shown.right - shown.left, shown.bottom - shown.top);
    } else {
        const POINT origin = {shown.left, shown.top};
        const Params* p = l->params;
        const bool strip = (p->tabFlags & TAB_FLAG_STRIP) != 0;
        if (strip && l->tabEdges && l->visibleTabs > 0) {
            const LONG top = l->gridRect.top, bottom = l->gridRect.top + l->tabStripHeight;
            PrintRect(L"strip", nullptr, {l->tabEdges[0], top, l->tabEdges[l->visibleTabs], bottom}, origin);
            for (int i = 0; i < l->visibleTabs && l->firstTab + i < p->tabCount; i++)
                PrintRect(L"tab", p->tabs[l->firstTab + i]->caption, {l->tabEdges[i], top, l->tabEdges[i + 1], bottom},
                          origin);
        }
        // The items lie from the grid's corner, below the strip and its line.
        const LONG left = l->gridRect.left, top = strip ? l->gridRect.top + l->tabStripHeight + 1 : l->gridRect.top;
        const int o = l->portrait ? 1 : 0;
        if (l->activeTab >= 0 && l->activeTab < p->tabCount) {
            const Tab* tab = p->tabs[l->activeTab];
            for (int i = 0; i < tab->itemCount; i++) {
                const Item* item = tab->items[i];
                const RECT cell = {left + item->x[o], top + item->y[o], left + item->x[o] + item->width,
                                   top + item->y[o] + item->cellHeight};
                PrintRect(L"item", item->caption, cell, origin);
            }
        }
    }
    l->window = nullptr;
    library.destroyLauncher();
    DestroyWindow(parent);
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"places" && argc == 3) return Places(argv[2]);
    if (command == L"layout" && argc == 3) return Layout(argv[2], false, -1);
    if (command == L"layout" && argc == 5 && std::wstring(argv[3]) == L"today") return Layout(argv[2], true, _wtoi(argv[4]));
    fwprintf(stderr, L"usage: qop_preview_journey_probe places FILE.pld | layout PROGRAM_FOLDER [today ACTIVE_TAB]\n");
    return 2;
}
