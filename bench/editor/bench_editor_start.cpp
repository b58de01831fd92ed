// The editor's start against the Today screen's start, each a whole process
// timed from outside: from CreateProcess to the moment the screen first
// shows the launcher as that program finally shows it (the editor's preview,
// the Today screen's launcher item). Both read the same launcher files.
// Nothing in the programs helps: the screen is read the way any program can
// read it, and "shown" is a screen region equal, pixel for pixel, to the
// settled picture of that program's launcher taken once before the timed
// runs. The programs run in turn, so that a drift of the machine's speed
// reaches both alike. Goal: the editor within 1.5x of the Today screen.
//
// Usage: bench_editor_start.exe [RUNS] [LAUNCHER.pld]
// (the .pii and .ppi files beside a given .pld go with it; without one a
// launcher of three tabs of twelve shortcuts with pictures is built).
#include "BenchClock.h"
#include "LauncherFile.h"
#include "SampleLauncher.h"
#include "TempFolder.h"
#include "TodayInterface.h"

#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const double kTimeout = 30.0;  // seconds a program gets to show its launcher

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Three tabs of twelve shortcuts with 32 x 32 pictures and captions, shown
// on the Today screen; no meters, whose values would change between runs.
Params* BuiltLauncher() {
    Params* p = NewParams();
    p->itemFlags = 0x02;
    for (int t = 0; t < 3; t++) {
        Tab* tab = NewTab();
        SetStr(&tab->caption, (L"Tab " + std::to_wstring(t + 1)).c_str());
        InsertTab(p, t, tab);
        for (int i = 0; i < 12; i++) {
            const int16_t x = (int16_t)(i % 4 * 56), y = (int16_t)(i / 4 * 50);
            Item* item = SampleItem(x, y, (L"App " + std::to_wstring(i)).c_str(),
                                    L"\x0001x.exe\x0001\x0001" L"0\x0001" L"0\x0002",
                                    PatternPicture(32, 32, (uint32_t)(t * 100 + i)));
            item->x[1] = item->fileX[1] = x;
            item->y[1] = y;
            item->width = 52;
            item->height = 46;
            AddItem(p, t, item);
        }
    }
    return p;
}

// The launcher's files and the editor's settings file in the data path;
// what was there before is put back afterwards.
class LauncherFiles {
  public:
    LauncherFiles() {
        wchar_t* path = LauncherBasePath();
        base_ = path;
        free(path);
        SHCreateDirectoryExW(nullptr, base_.substr(0, base_.rfind(L'\\')).c_str(), nullptr);
        for (const wchar_t* extension : kExtensions) MoveFileW((base_ + extension).c_str(), kept_.File(extension).c_str());
    }
    ~LauncherFiles() {
        for (const wchar_t* extension : kExtensions) {
            DeleteFileW((base_ + extension).c_str());
            MoveFileW(kept_.File(extension).c_str(), (base_ + extension).c_str());
        }
    }
    LauncherFiles(const LauncherFiles&) = delete;
    LauncherFiles& operator=(const LauncherFiles&) = delete;

    void Write(Params* params) const {
        WriteParams((base_ + L".pld").c_str(), params);
        FreeParams(&params);
    }
    // A given .pld and the picture files beside it.
    bool CopyFrom(const std::wstring& pld) const {
        const std::wstring stem = pld.size() > 4 ? pld.substr(0, pld.size() - 4) : pld;
        if (!CopyFileW(pld.c_str(), (base_ + L".pld").c_str(), FALSE)) return false;
        CopyFileW((stem + L".pii").c_str(), (base_ + L".pii").c_str(), FALSE);
        CopyFileW((stem + L".ppi").c_str(), (base_ + L".ppi").c_str(), FALSE);
        return true;
    }

  private:
    static constexpr const wchar_t* kExtensions[] = {L".pld", L".ppi", L".pii", L"._ii", L".ini"};
    std::wstring base_;
    TempFolder kept_;
};

// The plug-in registered under a key of the benchmark's own, for the Today
// screen's --items-key; removed at the end.
class Registration {
  public:
    Registration() : root_(L"Software\\qopBench\\EditorStart-" + std::to_wstring(GetCurrentProcessId())) {
        const std::wstring item = root_ + L"\\Items\\qopLauncher";
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, item.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            return;
        }
        const std::wstring dll = ProgramFolder() + L"qopLauncherTd.dll";
        RegSetValueExW(key, L"DLL", 0, REG_SZ, (const BYTE*)dll.c_str(), (DWORD)((dll.size() + 1) * sizeof(wchar_t)));
        const std::pair<const wchar_t*, DWORD> numbers[] = {
            {L"Enabled", 1}, {L"Selectability", 2}, {L"Options", 1}, {L"Order", 1}, {L"Type", 4}};
        for (const auto& number : numbers) {
            RegSetValueExW(key, number.first, 0, REG_DWORD, (const BYTE*)&number.second, sizeof(DWORD));
        }
        RegCloseKey(key);
    }
    ~Registration() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, root_.c_str()); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    std::wstring itemsKey() const { return root_ + L"\\Items"; }

  private:
    std::wstring root_;
};

// A program to time: its command line, the class of its top-level window
// and the class of the window that shows the launcher.
struct Program {
    const char* name;
    std::wstring commandLine;
    const wchar_t* topClass;
    const wchar_t* viewClass;
};

struct WindowSearch {
    DWORD process;
    const wchar_t* className;
    HWND found;
};

bool HasClass(HWND window, const wchar_t* className) {
    wchar_t name[64] = {};
    return GetClassNameW(window, name, 64) && wcscmp(name, className) == 0;
}

HWND TopWindowOf(DWORD process, const wchar_t* className) {
    WindowSearch search = {process, className, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) WINAPI -> BOOL {
            auto* s = (WindowSearch*)parameter;
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s->process || !HasClass(window, s->className)) return TRUE;
            s->found = window;
            return FALSE;
        },
        (LPARAM)&search);
    return search.found;
}

HWND DescendantOf(HWND top, const wchar_t* className) {
    WindowSearch search = {0, className, nullptr};
    EnumChildWindows(
        top,
        [](HWND window, LPARAM parameter) WINAPI -> BOOL {
            auto* s = (WindowSearch*)parameter;
            if (!HasClass(window, s->className)) return TRUE;
            s->found = window;
            return FALSE;
        },
        (LPARAM)&search);
    return search.found;
}

// A region of the screen as 32-bit pixels.
class ScreenRegion {
  public:
    explicit ScreenRegion(const RECT& rect) : rect_(rect) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = rect.right - rect.left;
        info.bmiHeader.biHeight = rect.bottom - rect.top;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (dc_ && bitmap_ && bits) {
            old_ = SelectObject(dc_, bitmap_);
            bits_ = (const uint8_t*)bits;
            size_ = (size_t)info.bmiHeader.biWidth * info.bmiHeader.biHeight * 4;
        }
    }
    ~ScreenRegion() {
        if (old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    ScreenRegion(const ScreenRegion&) = delete;
    ScreenRegion& operator=(const ScreenRegion&) = delete;

    bool Capture() {
        if (!bits_) return false;
        HDC screen = GetDC(nullptr);
        const bool done = BitBlt(dc_, 0, 0, rect_.right - rect_.left, rect_.bottom - rect_.top, screen, rect_.left,
                                 rect_.top, SRCCOPY) != FALSE;
        ReleaseDC(nullptr, screen);
        GdiFlush();
        return done;
    }
    std::vector<uint8_t> Pixels() const { return bits_ ? std::vector<uint8_t>(bits_, bits_ + size_) : std::vector<uint8_t>(); }
    bool Equals(const std::vector<uint8_t>& pixels) const {
        return bits_ && pixels.size() == size_ && memcmp(bits_, pixels.data(), size_) == 0;
    }

  private:
    RECT rect_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    const uint8_t* bits_ = nullptr;
    size_t size_ = 0;
};

class Started {
  public:
    explicit Started(const std::wstring& commandLine) {
        std::wstring line = commandLine;
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
            process_ = PROCESS_INFORMATION{};
        }
        if (process_.hThread) CloseHandle(process_.hThread);
    }
    // Closed as a user closes it; ended when it does not go.
    ~Started() {
        if (!process_.hProcess) return;
        if (top_) PostMessageW(top_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, 5000);
        }
        CloseHandle(process_.hProcess);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    bool running() const { return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    DWORD id() const { return process_.dwProcessId; }
    void SetTop(HWND top) { top_ = top; }

  private:
    PROCESS_INFORMATION process_ = {};
    HWND top_ = nullptr;
};

// What a program finally shows: where its launcher lies and how it looks
// once nothing changes any more for half a second.
struct Settled {
    RECT rect = {};
    std::vector<uint8_t> pixels;
};

bool Settle(const Program& program, Settled* settled) {
    Started started(program.commandLine);
    const double start = Now();
    HWND top = nullptr, view = nullptr;
    while (Now() - start < kTimeout && started.running()) {
        if (!top && (top = TopWindowOf(started.id(), program.topClass)) != nullptr) started.SetTop(top);
        if (top && !view) view = DescendantOf(top, program.viewClass);
        RECT rect;
        if (view && GetWindowRect(view, &rect) && rect.bottom > rect.top && rect.right > rect.left) break;
        Sleep(20);
    }
    if (!view) return false;
    int same = 0;
    std::vector<uint8_t> last;
    while (Now() - start < kTimeout && same < 5) {
        Sleep(100);
        RECT rect;
        GetWindowRect(view, &rect);
        const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        IntersectRect(&rect, &rect, &screen);
        if (IsRectEmpty(&rect)) return false;
        ScreenRegion region(rect);
        if (!region.Capture()) return false;
        const bool unchanged = EqualRect(&rect, &settled->rect) && region.Equals(last);
        same = unchanged ? same + 1 : 0;
        settled->rect = rect;
        last = region.Pixels();
    }
    settled->pixels = last;
    return same >= 5;
}

struct Timing {
    double window = -1;  // the top-level window exists
    double shown = -1;   // the screen shows the settled launcher
};

Timing TimeStart(const Program& program, const Settled& settled) {
    Timing timing;
    ScreenRegion region(settled.rect);
    const double start = Now();
    Started started(program.commandLine);
    while (Now() - start < kTimeout && started.running()) {
        if (timing.window < 0) {
            if (HWND top = TopWindowOf(started.id(), program.topClass)) {
                timing.window = Now() - start;
                started.SetTop(top);
            }
        }
        // Until the program has a window, the screen shows what another left.
        if (timing.window >= 0 && region.Capture() && region.Equals(settled.pixels)) {
            timing.shown = Now() - start;
            break;
        }
        Sleep(2);
    }
    return timing;
}

// The start of a process that ends at once: the platform's floor.
double TimeBareStart(const std::wstring& commandLine) {
    const double start = Now();
    std::wstring line = commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return -1;
    WaitForSingleObject(process.hProcess, 30000);
    const double took = Now() - start;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return took;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Fastest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    PlainLineEnds();
    const int runs = argc > 1 ? std::max(1, std::min(50, _wtoi(argv[1]))) : 7;
    LauncherFiles files;
    if (argc > 2) {
        if (!files.CopyFrom(argv[2])) {
            printf("no launcher file %ls\n", argv[2]);
            return 1;
        }
    } else {
        files.Write(BuiltLauncher());
    }
    Registration registration;
    const std::wstring bin = ProgramFolder();
    const Program programs[] = {
        {"Today screen", L"\"" + bin + L"qopToday.exe\" --items-key \"" + registration.itemsKey() + L"\"",
         TODAY_DESKTOP_CLASS, L"qopLauncherTd"},
        {"editor", L"\"" + bin + L"qopLauncher.exe\"", L"App", L"qopPreview"},
    };
    const int count = 2;

    Settled settled[count];
    for (int p = 0; p < count; p++) {
        if (!Settle(programs[p], &settled[p])) {
            printf("MISSED: the %s never settled on a picture of the launcher\n", programs[p].name);
            return 1;
        }
        const RECT& r = settled[p].rect;
        printf("%s: launcher at %ld,%ld %ldx%ld on the screen\n", programs[p].name, r.left, r.top, r.right - r.left,
               r.bottom - r.top);
    }

    std::vector<double> window[count], shown[count], bare;
    const std::wstring bareCommand = L"\"" + bin + L"qop_probe_exec.exe\"";
    for (int run = 0; run < runs; run++) {
        for (int p = 0; p < count; p++) {
            const Timing timing = TimeStart(programs[p], settled[p]);
            if (timing.shown < 0) {
                printf("MISSED: run %d: the %s did not show its launcher within %.0f s\n", run + 1, programs[p].name,
                       kTimeout);
                return 1;
            }
            window[p].push_back(timing.window);
            shown[p].push_back(timing.shown);
        }
        bare.push_back(TimeBareStart(bareCommand));
    }

    printf("runs: %d of each, in turn\n", runs);
    printf("a process that ends at once (the platform's floor): fastest %.0f ms, median %.0f ms\n",
           Fastest(bare) * 1000, Median(bare) * 1000);
    for (int p = 0; p < count; p++) {
        printf("%s: window after fastest %.0f ms, median %.0f ms; launcher shown after fastest %.0f ms, median %.0f ms\n",
               programs[p].name, Fastest(window[p]) * 1000, Median(window[p]) * 1000, Fastest(shown[p]) * 1000,
               Median(shown[p]) * 1000);
    }
    printf("editor / Today screen, medians: %.2fx\n", Median(shown[1]) / Median(shown[0]));
    // The fastest runs are the goal's figure: the shared machine's slower
    // spells reach the medians unevenly.
    const double ratio = Fastest(shown[1]) / Fastest(shown[0]);
    GoalLine(ratio <= 1.5, "editor / Today screen, launcher shown, fastest runs: %.2fx (goal within 1.5x)", ratio);
    return BenchExitCode();
}
