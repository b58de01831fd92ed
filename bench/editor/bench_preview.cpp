// Dragging an item in the editor's preview: one pointer move of the drag
// (the outline taken away and drawn again by inversion, nothing repainted,
// nothing allocated) side by side with one full paint of the preview, on
// the real main window with a page of 30 captioned shortcuts. The program's
// name ends in qopLauncher.exe so that the plug-in library takes it for the
// editor.
#include "BenchClock.h"

#include "ApplicationWindow.h"
#include "DragOutline.h"
#include "EditorStartup.h"
#include "MainWindow.h"
#include "SampleLauncher.h"
#include "TodayRegistration.h"
#include "View.h"

#include <windows.h>

#include <stdio.h>
#include <string>
#include <utility>

namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

long long HeapBlocksInUse() {
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    long long blocks = 0;
    for (DWORD h = 0; h < count && h < 64; h++) {
        PROCESS_HEAP_ENTRY entry = {};
        HeapLock(heaps[h]);
        while (HeapWalk(heaps[h], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) blocks++;
        HeapUnlock(heaps[h]);
    }
    return blocks;
}

LPARAM Point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

}  // namespace

int wmain() {
    PlainLineEnds();
    EditorSession session;
    session.paths = ComputeAppPaths(ProgramFolder() + L"qopLauncher.exe", DocumentsFolder(), ScreenLogPixels());
    session.status = DefaultStatus(session.paths.scale, session.paths.appPath);
    session.settingsPlace.settingsFile = ProgramFolder() + L"bench-preview.ini";
    PluginRegistration registration;
    registration.pluginFile = session.paths.PluginLibrary();
    registration.root = HKEY_CURRENT_USER;
    registration.itemKey = L"Software\\qopLauncherBench\\Preview";

    HWND application = CreateApplicationWindow(GetModuleHandleW(nullptr), session, registration);
    MainWindow* form = application ? MainWindowOf(application) : nullptr;
    Launcher* launcher = form ? form->launcher() : nullptr;
    if (!launcher || !launcher->params) {
        printf("MISSED: the editor's window could not be made\n");
        return 1;
    }
    // A full page: 30 captioned shortcuts on the active tab.
    const int o = launcher->portrait ? 1 : 0;
    for (int i = 0; i < 30; i++) {
        Item* item = SampleItem(0, 0, (L"Program " + std::to_wstring(i)).c_str(), nullptr,
                                PatternPicture(32, 32, static_cast<uint32_t>(i)));
        item->x[o] = static_cast<int16_t>(i % 5 * 44);
        item->y[o] = static_cast<int16_t>(i / 5 * 52);
        AddItem(launcher->params, launcher->activeTab, item);
    }
    form->preview().Relayout(true, true);
    HWND preview = form->preview().hwnd();
    UpdateWindow(preview);
    Pump();

    const double paint = FastestTime(30, [&] {
        RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        GdiFlush();
    });

    // Press on the first item and drag it to and fro between two places.
    const Item* first = launcher->params->tabs[launcher->activeTab]->items[0];
    RECT cell = {};
    const int x = launcher->gridRect.left + first->x[o] + 10;
    const int y = launcher->gridRect.top + launcher->tabStripHeight + 1 + first->y[o] + 10;
    if (Launcher_ItemFind(x, y, &cell) < 0) {
        printf("MISSED: no item under the press\n");
        return 1;
    }
    SendMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
    int step = 0;
    auto move = [&] {
        step = 1 - step;
        SendMessageW(preview, WM_MOUSEMOVE, MK_LBUTTON, Point(x + 37 + step * 23, y + 29 + step * 17));
        GdiFlush();
    };
    move();
    const long long blocksBefore = HeapBlocksInUse();
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 1000; i++) move();
    const long long blocksAfter = HeapBlocksInUse();
    const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const BOOL repaintPending = GetUpdateRect(preview, nullptr, FALSE);
    const double oneMove = FastestTime(30, [&] {
        for (int i = 0; i < 20; i++) move();
    }) / 20;
    SendMessageW(preview, WM_LBUTTONUP, 0, Point(x, y));

    // The stages of a drag: the window's device context, taken once at the
    // first move and given back at the release, and the outline taken away
    // and drawn again, which is all a move does.
    const double dcPair = FastestTime(30, [&] {
        for (int i = 0; i < 20; i++) ReleaseDC(preview, GetDC(preview));
    }) / 20;
    HDC windowDC = GetDC(preview);
    RECT from = cell, to = cell;
    OffsetRect(&to, 40, 30);
    const double outlineMove = FastestTime(30, [&] {
        for (int i = 0; i < 20; i++) {
            MoveDragOutline(windowDC, *launcher, from, to);
            std::swap(from, to);
        }
        GdiFlush();
    }) / 20;
    ReleaseDC(preview, windowDC);

    const double ratio = oneMove / paint;
    printf("full paint of the preview: %.3f ms\n", paint * 1000);
    printf("one pointer move of an item drag: %.4f ms\n", oneMove * 1000);
    printf("  the two outlines drawn on the window: %.4f ms\n", outlineMove * 1000);
    printf("getting and releasing the window's DC, once a drag: %.4f ms\n", dcPair * 1000);
    printf("heap blocks added by 1000 moves: %lld\n", blocksAfter - blocksBefore);
    printf("GDI objects added by 1000 moves: %ld\n", static_cast<long>(gdiAfter) - static_cast<long>(gdiBefore));
    printf("repaint pending after the moves: %s\n", repaintPending ? "yes" : "no");
    GoalLine(ratio < 1.0 / 20 && !repaintPending && blocksAfter == blocksBefore,
             "drag move / full paint: %.4f (goal under 0.05)", ratio);

    DestroyWindow(application);
    Pump();
    DeleteFileW(session.settingsPlace.settingsFile.c_str());
    return 0;
}
