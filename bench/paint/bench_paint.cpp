// Painting the launcher: one full paint of a large launcher's window (five
// tabs, 200 items with 64x64 icons and captions, 480 pixels wide) side by
// side with one BitBlt of a picture of the window's size and with the icon
// blends alone. Then what the launcher costs in memory per item with icons
// on demand and with all icons in memory, and what an unchanged refresh
// query of the Today screen costs.
#include "BenchClock.h"
#include "Blend.h"
#include "LauncherFile.h"
#include "SampleLauncher.h"
#include "TempFolder.h"
#include "TodayInterface.h"
#include "View.h"

#include <shlobj.h>
#include <stdio.h>
#include <string>

namespace {

const int kTabs = 5;
const int kItemsPerTab = 40;
const int kWidth = 480;
const int kIconSize = 64;

Params* LargeLauncher(bool iconsOnDemand) {
    Params* p = NewParams();
    p->itemFlags = 0x02 | (iconsOnDemand ? 0x10 : 0);
    for (int t = 0; t < kTabs; t++) {
        Tab* tab = NewTab();
        SetStr(&tab->caption, (L"Tab " + std::to_wstring(t)).c_str());
        InsertTab(p, t, tab);
        for (int i = 0; i < kItemsPerTab; i++) {
            const int16_t x = (int16_t)(i % 6 * 76), y = (int16_t)(i / 6 * 84);
            Item* item = SampleItem(x, y, (L"Program " + std::to_wstring(i)).c_str(), L"\x0001x.exe\x0001\x0001" L"0\x0001" L"0\x0002",
                                    PatternPicture(kIconSize, kIconSize, (uint32_t)(t * 100 + i)));
            item->x[1] = item->fileX[1] = x;
            item->y[1] = y;
            item->width = 72;
            item->height = 80;
            AddItem(p, t, item);
        }
    }
    return p;
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TODAYM_DRAWWATERMARK) {
        const TODAYDRAWWATERMARKINFO* info = (const TODAYDRAWWATERMARKINFO*)lParam;
        RECT area = {0, 0, info->rc.right, info->rc.bottom};
        FillRect(info->hdc, &area, (HBRUSH)GetStockObject(GRAY_BRUSH));
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Committed memory of the process's own, pixel storage of DIB sections
// included: the address space walked region by region.
size_t PrivateBytes() {
    size_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (uint8_t* address = nullptr;
         VirtualQuery(address, &region, sizeof(region)) == sizeof(region);
         address = (uint8_t*)region.BaseAddress + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        if ((uint8_t*)region.BaseAddress + region.RegionSize < address) break;
    }
    return total;
}

// Bytes in use in every heap of the process.
size_t HeapBytesInUse() {
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    size_t total = 0;
    for (DWORD h = 0; h < count && h < 64; h++) {
        PROCESS_HEAP_ENTRY entry = {};
        HeapLock(heaps[h]);
        while (HeapWalk(heaps[h], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        }
        HeapUnlock(heaps[h]);
    }
    return total;
}

// The plug-in on a host window of its own, as the Today screen runs it.
struct RunningLauncher {
    HMODULE library = nullptr;
    HWND host = nullptr;
    HWND view = nullptr;
    TODAYLISTITEM item = {};

    explicit RunningLauncher(const std::wstring& pluginPath) {
        host = CreateWindowExW(WS_EX_NOACTIVATE, L"BenchTodayHost", L"", WS_POPUP, 0, 0, kWidth, 640, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(host, SW_SHOWNA);
        library = LoadLibraryW(pluginPath.c_str());
        auto entry = reinterpret_cast<InitializeCustomItemProc>(
            reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(TODAY_ORDINAL_INITIALIZE_ITEM))));
        item.fEnabled = TRUE;
        wcsncpy(item.szDLLPath, pluginPath.c_str(), MAX_PATH - 1);
        view = entry ? entry(&item, host) : nullptr;
        if (view) {
            SendMessageW(view, WM_TODAYCUSTOM_QUERYREFRESHCACHE, (WPARAM)&item, 0);
            SetWindowPos(view, nullptr, 0, 0, kWidth, (int)item.cyp, SWP_NOZORDER | SWP_NOMOVE);
        }
    }
    ~RunningLauncher() {
        if (library) FreeLibrary(library);
        DestroyWindow(host);
    }
    void Paint() const { RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
};

// The launcher's files in the plug-in's data path; what was there before
// is put back afterwards.
struct LauncherFiles {
    std::wstring base;
    TempFolder kept;
    LauncherFiles() {
        wchar_t* path = LauncherBasePath();
        base = path;
        free(path);
        SHCreateDirectoryExW(nullptr, base.substr(0, base.rfind(L'\\')).c_str(), nullptr);
        for (const wchar_t* extension : {L".pld", L".ppi", L".pii"}) {
            MoveFileW((base + extension).c_str(), kept.File(extension).c_str());
        }
    }
    ~LauncherFiles() {
        for (const wchar_t* extension : {L".pld", L".ppi", L".pii", L"._ii"}) {
            DeleteFileW((base + extension).c_str());
            MoveFileW(kept.File(extension).c_str(), (base + extension).c_str());
        }
    }
    void Write(Params* params) const {
        WriteParams((base + L".pld").c_str(), params);
        FreeParams(&params);
    }
};

} // namespace

int main() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"BenchTodayHost";
    RegisterClassW(&windowClass);
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring pluginPath = own;
    pluginPath = pluginPath.substr(0, pluginPath.rfind(L'\\') + 1) + L"qopLauncherTd.dll";

    LauncherFiles files;
    const int rounds = 30;

    // Memory per item: the launcher's growth from before it is loaded to
    // after its first paint, on demand and all in memory.
    double perItem[2] = {0, 0};
    for (int onDemand = 1; onDemand >= 0; onDemand--) {
        files.Write(LargeLauncher(onDemand != 0));
        const size_t before = PrivateBytes();
        RunningLauncher launcher(pluginPath);
        launcher.Paint();
        perItem[onDemand] = (double)(PrivateBytes() - before) / (kTabs * kItemsPerTab);
    }

    // Paint, with all icons in memory (the file written last).
    RunningLauncher launcher(pluginPath);
    if (!launcher.view) {
        fprintf(stderr, "bench_paint: the plug-in made no window\n");
        return 1;
    }
    const double paint = MedianTime(rounds, [&] { launcher.Paint(); });

    RECT client;
    GetClientRect(launcher.view, &client);
    DIB* picture = NewDIB(client.right, client.bottom, 24);
    const double blit = MedianTime(rounds, [&] {
        HDC dc = GetDC(launcher.view);
        DrawDIB(dc, 0, 0, picture);
        ReleaseDC(launcher.view, dc);
        GdiFlush();
    });

    Params* icons = LargeLauncher(false);
    const Tab* tab = icons->tabs[0];
    const double blends = MedianTime(rounds, [&] {
        for (int i = 0; i < tab->itemCount; i++) DrawMasked(picture, tab->items[i]->icon, tab->items[i]->x[0], tab->items[i]->y[0]);
    });
    FreeParams(&icons);
    FreeDIB(picture);

    // An unchanged refresh query: heap use before and after, and whether a
    // marker painted over the window survives it.
    HDC dc = GetDC(launcher.view);
    SetPixelV(dc, 5, 5, RGB(1, 2, 3));
    const size_t heapBefore = HeapBytesInUse();
    LRESULT answers = 0;
    for (int i = 0; i < 100; i++) answers |= SendMessageW(launcher.view, WM_TODAYCUSTOM_QUERYREFRESHCACHE, (WPARAM)&launcher.item, 0);
    const long long heapGrowth = (long long)HeapBytesInUse() - (long long)heapBefore;
    const bool repainted = GetPixel(dc, 5, 5) != RGB(1, 2, 3);
    ReleaseDC(launcher.view, dc);

    printf("window: %ldx%ld, %d items on the active tab, %d in all\n", client.right, client.bottom, kItemsPerTab,
           kTabs * kItemsPerTab);
    printf("full paint: %.3f ms\n", paint * 1000);
    printf("one BitBlt of the window: %.3f ms\n", blit * 1000);
    printf("icon blends alone: %.3f ms\n", blends * 1000);
    printf("memory per item, icons on demand: %.0f bytes\n", perItem[1]);
    printf("memory per item, all icons in memory: %.0f bytes\n", perItem[0]);
    printf("100 unchanged refresh queries: answered %d, heap growth %lld bytes, window repainted: %s\n",
           (int)answers, heapGrowth, repainted ? "yes" : "no");
    printf("paint / icon blends: %.2fx\n", paint / blends);
    printf("paint / BitBlt: %.2fx\n", paint / blit);
    return 0;
}
