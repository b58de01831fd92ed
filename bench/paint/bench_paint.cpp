// Painting the launcher: one full paint of a large launcher's window (five
// tabs, 200 items with 64x64 icons and captions, 480 pixels wide) side by
// side with the floor the platform sets, a paint that only copies one kept
// picture of the window's size to the window, and with the stages a paint is
// made of, each timed alone. Then what the launcher costs in memory per
// shortcut, measured in fresh processes with two launchers that differ only
// in their number of shortcuts, and what an unchanged refresh query of the
// Today screen costs.
#include "BenchClock.h"
#include "Blend.h"
#include "LauncherFile.h"
#include "SampleLauncher.h"
#include "TempFolder.h"
#include "TodayInterface.h"
#include "View.h"

#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <map>
#include <string>

namespace {

const int kTabs = 5;
const int kItemsPerTab = 40;
const int kWidth = 480;
const int kIconSize = 64;

Params* LargeLauncher(bool iconsOnDemand, int tabs = kTabs) {
    Params* p = NewParams();
    p->itemFlags = 0x02 | (iconsOnDemand ? 0x10 : 0);
    for (int t = 0; t < tabs; t++) {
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

// Busy heap blocks by their size: how many there are of each.
std::map<size_t, long long> HeapBlocks() {
    std::map<size_t, long long> blocks;
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    for (DWORD h = 0; h < count && h < 64; h++) {
        PROCESS_HEAP_ENTRY entry = {};
        HeapLock(heaps[h]);
        while (HeapWalk(heaps[h], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) blocks[entry.cbData]++;
        }
        HeapUnlock(heaps[h]);
    }
    return blocks;
}

// A window that paints by copying one kept picture: the floor of a paint.
struct FloorWindow {
    static DIB*& Picture() {
        static DIB* picture = nullptr;
        return picture;
    }
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            DrawDIB(dc, 0, 0, Picture());
            EndPaint(window, &paint);
            return 0;
        }
        if (message == WM_ERASEBKGND) return 1;
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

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


// What one launcher costs a fresh process: the growth of its committed
// memory, heap and GDI objects from before it is loaded to after its first
// paint. Printed for the parent process to read.
int MeasureMemory(const std::wstring& pluginPath, int tabs, bool onDemand) {
    LauncherFiles files;
    files.Write(LargeLauncher(onDemand, tabs));
    const size_t before = PrivateBytes();
    const std::map<size_t, long long> blocksBefore = HeapBlocks();
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    RunningLauncher launcher(pluginPath);
    launcher.Paint();
    const size_t after = PrivateBytes();
    std::map<size_t, long long> blocks = HeapBlocks();
    const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    printf("committed %lld\ngdi %ld\n", (long long)after - (long long)before, (long)gdiAfter - (long)gdiBefore);
    for (const auto& [size, count] : blocksBefore) blocks[size] -= count;
    for (const auto& [size, count] : blocks) {
        if (count != 0) printf("block %zu %lld\n", size, count);
    }
    return 0;
}

struct MemoryFigures {
    long long committed = 0;
    long long gdi = 0;
    std::map<size_t, long long> blocks;
};

// Runs this program again with "--memory" and reads what it printed.
MemoryFigures MemoryOfFreshProcess(int tabs, bool onDemand) {
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(own) + L"\" --memory " + std::to_wstring(tabs) + (onDemand ? L" 1" : L" 0");
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    MemoryFigures figures;
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return figures;
    }
    CloseHandle(writeEnd);
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readEnd);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        long long a = 0, b = 0;
        if (sscanf(line.c_str(), "committed %lld", &a) == 1) figures.committed = a;
        if (sscanf(line.c_str(), "gdi %lld", &a) == 1) figures.gdi = a;
        if (sscanf(line.c_str(), "block %lld %lld", &a, &b) == 2) figures.blocks[(size_t)a] = b;
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    PlainLineEnds();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"BenchTodayHost";
    RegisterClassW(&windowClass);
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring pluginPath = own;
    pluginPath = pluginPath.substr(0, pluginPath.rfind(L'\\') + 1) + L"qopLauncherTd.dll";
    if (argc == 4 && strcmp(argv[1], "--memory") == 0) return MeasureMemory(pluginPath, atoi(argv[2]), atoi(argv[3]) != 0);

    // Memory per shortcut: two launchers of 40 shortcuts a tab that differ
    // only in their number of tabs, each in a fresh process. What they
    // share (the library, the window, its picture, fonts) cancels out; a
    // thousand shortcuts between them make the heap's growth in whole pages
    // small beside what they take.
    const int fewTabs = kTabs, manyTabs = 6 * kTabs;
    const double shortcuts = (double)(manyTabs - fewTabs) * kItemsPerTab;
    const MemoryFigures few = MemoryOfFreshProcess(fewTabs, true), many = MemoryOfFreshProcess(manyTabs, true);
    const MemoryFigures fewInMemory = MemoryOfFreshProcess(fewTabs, false);
    const MemoryFigures manyInMemory = MemoryOfFreshProcess(manyTabs, false);
    const double perShortcut = (double)(many.committed - few.committed) / shortcuts;
    const double perShortcutInMemory = (double)(manyInMemory.committed - fewInMemory.committed) / shortcuts;

    LauncherFiles files;
    files.Write(LargeLauncher(false));
    const int rounds = 30;

    // Paint, with all icons in memory.
    RunningLauncher launcher(pluginPath);
    if (!launcher.view) {
        fprintf(stderr, "bench_paint: the plug-in made no window\n");
        return 1;
    }
    RECT client;
    GetClientRect(launcher.view, &client);
    launcher.Paint();
    const double paint = FastestTime(rounds, [&] { launcher.Paint(); });
    // A paint that must compose afresh: an in-place redraw of a tab (not
    // timed) changes the kept picture in part before each.
    auto updateTab = reinterpret_cast<void (*)(int32_t)>(
        reinterpret_cast<void*>(GetProcAddress(launcher.library, "Launcher_UpdateTab")));
    double composedPaint = 1e30;
    for (int round = 0; updateTab && round < rounds; round++) {
        updateTab(0);
        const double start = Now();
        launcher.Paint();
        composedPaint = std::min(composedPaint, Now() - start);
    }

    // The floor: a window of the same kind, size and place (a child of the
    // host in the launcher's stead) that paints by copying one kept picture,
    // in each of the two formats a picture can have.
    WNDCLASSW floorClass = {};
    floorClass.lpfnWndProc = FloorWindow::Proc;
    floorClass.hInstance = GetModuleHandleW(nullptr);
    floorClass.lpszClassName = L"BenchFloor";
    if (!RegisterClassW(&floorClass)) FloorNotMeasured("the floor window's class could not be registered");
    ShowWindow(launcher.view, SW_HIDE);
    HWND floor = CreateWindowExW(0, L"BenchFloor", L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                 launcher.host, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!floor) FloorNotMeasured("the floor window could not be made");
    double floorTimes[2] = {0, 0};
    const int floorBits[2] = {24, 32};
    for (int f = 0; f < 2; f++) {
        FloorWindow::Picture() = NewDIB(client.right, client.bottom, floorBits[f]);
        memset(FloorWindow::Picture()->bits, 0x80, (size_t)ScanLineSize(FloorWindow::Picture()) * client.bottom);
        RedrawWindow(floor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        floorTimes[f] = FastestTime(rounds, [&] { RedrawWindow(floor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); });
        FreeDIB(FloorWindow::Picture());
    }
    DestroyWindow(floor);
    ShowWindow(launcher.view, SW_SHOWNA);
    const double floorTime = std::min(floorTimes[0], floorTimes[1]);

    // The stages of a paint, each alone, on a kept picture of the window's size.
    DIB* picture = NewDIB(client.right, client.bottom, 24);
    const double watermark = FastestTime(rounds, [&] {
        TODAYDRAWWATERMARKINFO info = {picture->dc, {0, 0, client.right, client.bottom}, launcher.view};
        SendMessageW(launcher.host, TODAYM_DRAWWATERMARK, 0, (LPARAM)&info);
        GdiFlush();
    });
    CornerShape corner = {};
    MakeCornerShape(&corner, 4, 1);
    const RECT page = {4, 40, client.right - 5, client.bottom - 5};
    const double pageFill = FastestTime(rounds, [&] {
        FillShaped(picture, FillColor{0, 0, 0, 0xCC}, &page, &page, &corner, 0, 0, nullptr);
    });
    Params* icons = LargeLauncher(false);
    const Tab* tab = icons->tabs[0];
    const double cells = FastestTime(rounds, [&] {
        for (int i = 0; i < tab->itemCount; i++) {
            const Item* item = tab->items[i];
            const RECT cell = {4 + item->x[0], 40 + item->y[0], 4 + item->x[0] + item->width, 40 + item->y[0] + item->height};
            FillShaped(picture, FillColor{0, 0, 0, 0xFF}, &cell, &cell, &corner, 4, 0, item->icon);
        }
    });
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    const double captions = FastestTime(rounds, [&] {
        HGDIOBJ old = SelectObject(picture->dc, font);
        SetBkMode(picture->dc, TRANSPARENT);
        for (int i = 0; i < tab->itemCount; i++) {
            const Item* item = tab->items[i];
            RECT rect = {6 + item->x[0], 100 + item->y[0], 4 + item->x[0] + item->width, 114 + item->y[0]};
            for (int pass = 0; pass < 2; pass++) {
                SetTextColor(picture->dc, pass ? RGB(255, 255, 255) : RGB(0, 0, 0));
                DrawTextW(picture->dc, item->caption, -1, &rect, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
                OffsetRect(&rect, -1, -1);
            }
        }
        SelectObject(picture->dc, old);
        GdiFlush();
    });
    FreeCornerShape(&corner);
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
    printf("floor, a paint that copies one kept picture: 24-bit %.3f ms, 32-bit %.3f ms\n", floorTimes[0] * 1000,
           floorTimes[1] * 1000);
    printf("stages alone: wallpaper %.3f ms, page fill %.3f ms, %d item cells with icons %.3f ms, %d captions drawn as text %.3f ms\n",
           watermark * 1000, pageFill * 1000, kItemsPerTab, cells * 1000, kItemsPerTab, captions * 1000);
    printf("full paint, nothing changed since the last: %.3f ms (paints and floors: the fastest of %d)\n",
           paint * 1000, rounds);
    printf("full paint composed afresh: %.3f ms, %.2fx the floor\n", composedPaint * 1000,
           composedPaint / floorTime);
    printf("memory per shortcut, all icons in memory: %.0f bytes (64x64 icons of 16384 bytes)\n", perShortcutInMemory);
    printf("memory per shortcut, icons on demand: %.0f bytes committed, %.2f GDI objects\n", perShortcut,
           (double)(many.gdi - few.gdi) / shortcuts);
    // Where it goes: the heap blocks each shortcut adds, by size.
    std::map<size_t, long long> added = many.blocks;
    for (const auto& [size, count] : few.blocks) added[size] -= count;
    double heapPerShortcut = 0;
    for (const auto& [size, count] : added) {
        const double each = (double)count / shortcuts;
        heapPerShortcut += each * (double)size;
        if (each >= 0.5) printf("  heap blocks of %zu bytes: %.2f per shortcut\n", size, each);
    }
    printf("  heap bytes in use per shortcut: %.0f (the item record is %zu bytes, a picture record %zu)\n",
           heapPerShortcut, sizeof(Item), sizeof(DIB));
    GoalLine(perShortcut < 1024, "memory per shortcut with icons on demand: %.0f bytes (goal < 1024)", perShortcut);
    printf("100 unchanged refresh queries: answered %d, heap growth %lld bytes, window repainted: %s\n",
           (int)answers, heapGrowth, repainted ? "yes" : "no");
    const double overFloor = Ratio(paint, floor ? floorTime : kNotMeasured);
    GoalLine(overFloor <= 1.5, "full paint / floor: %.2fx (goal <= 1.5)", overFloor);
    return BenchExitCode();
}
