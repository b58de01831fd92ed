/*
 * Runs the plug-in DLL inside a test host window, so that tests can send it messages and read back
 * its pixels. SetUp clears the settings files out of the way and gives the DLL a folder of its
 * own; a test then fills a Params, passes it to Start, drives the view and captures it. Params
 * reach the plug-in through the settings file, not by pointer. Start needs the host from SetUp,
 * and whatever talks to the view needs a Start that succeeded. TearDown undoes it in reverse.
 */
#include "ViewFixture.h"

#include "HostProcess.h"
#include "SampleLauncher.h"
#include "Strings.h"

#include <shlobj.h>
#include <stdlib.h>

TestTodayHost::TestTodayHost(int width, int height) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TestTodayHost";
    RegisterClassW(&windowClass);
    // Shown without being activated: under Wine, destroying a window that
    // was activated waits two seconds for the X server.
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"TestTodayHost", L"", WS_POPUP, 0, 0, width, height,
                              nullptr, nullptr, GetModuleHandleW(nullptr), this);
    ShowWindow(window_, SW_SHOWNA);
}

TestTodayHost::~TestTodayHost() {
    DestroyWindow(window_);
}

// The object arrives as the creation parameter and is kept in the window's user data, so self is
// null for messages sent before WM_NCCREATE. That message still goes on to DefWindowProcW, whose
// result lets the creation continue.
LRESULT CALLBACK TestTodayHost::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTW*)lParam)->lpCreateParams);
    }
    TestTodayHost* self = (TestTodayHost*)GetWindowLongPtrW(window, GWLP_USERDATA);
    switch (message) {
    case TODAYM_DRAWWATERMARK: {
        const TODAYDRAWWATERMARKINFO* info = (const TODAYDRAWWATERMARKINFO*)lParam;
        // rc holds the area's offset and its size.
        RECT area = {0, 0, info->rc.right, info->rc.bottom};
        // One plain colour looks the same at every offset, so the offset in rc can be ignored.
        HBRUSH brush = CreateSolidBrush(kWallpaper);
        FillRect(info->hdc, &area, brush);
        DeleteObject(brush);
        return 1;
    }
    case TODAYM_TOOKSELECTION:
        if (self) {
            self->tookSelection++;
            self->tookSelectionFrom = (HWND)wParam;
        }
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(kWallpaper);
        FillRect((HDC)wParam, &client, brush);
        DeleteObject(brush);
        return 1;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The caller owns the result until it passes it to Start, which frees it. Tabs are captioned T0,
// T1 and so on, items I0, I1; items stand 50 apart, so item 2 is placed at x 100, y 10.
Params* PlainLauncher(int tabs, int itemsPerTab) {
    Params* p = NewParams();
    p->tabThemeColors = 0x08; // own colours, system font
    p->itemThemeColors = 0x08;
    p->tabTextColor = RGB(255, 255, 255);
    p->tabTextColorActive = RGB(255, 255, 0);
    p->itemTextColor = RGB(255, 255, 255);
    p->tabFrameColor = RGB(0, 0, 255);
    p->tabFlags = 0x03; // strip with captions, not framed
    p->itemFlags = 0x02;
    for (int t = 0; t < tabs; t++) {
        Tab* tab = NewTab();
        SetStr(&tab->caption, (L"T" + std::to_wstring(t)).c_str());
        InsertTab(p, t, tab);
        for (int i = 0; i < itemsPerTab; i++) {
            // The literals are split after \x0001 because a hex escape takes in every hex digit
            // that follows: joined to "app", it would swallow the a.
            Item* item = SampleItem((int16_t)(i * 50), 10, (L"I" + std::to_wstring(i)).c_str(),
                                    (L"\x0001" L"app" + std::to_wstring(t) + L"_" + std::to_wstring(i) +
                                     L".exe\x0001-x\x0001" L"0\x0001" L"0\x0002")
                                        .c_str(),
                                    nullptr);
            // Both entries of a position are made equal, so an item has the same place whichever
            // is used.
            item->x[1] = item->fileX[1] = item->x[0];
            item->y[1] = item->y[0];
            AddItem(p, t, item);
        }
    }
    return p;
}

void ViewTest::SetUp() {
    SetInToday(true);
    wchar_t* base = LauncherBasePath();
    basePath_ = base;
    free(base);
    // Keep what a user of this prefix had, and bring it back afterwards.
    for (const wchar_t* extension : {L".pld", L".ppi", L".pii", L"._ii"}) {
        const std::wstring path = basePath_ + extension, kept = folder.File(std::wstring(L"kept") + extension);
        // A move fails when the file does not exist, so only files that were really there are
        // listed for TearDown.
        if (MoveFileW(path.c_str(), kept.c_str())) saved_.push_back({kept, path});
    }
    SHCreateDirectoryExW(nullptr, basePath_.substr(0, basePath_.rfind(L'\\')).c_str(), nullptr);

    // The plug-in runs from a folder of its own, beside the probe runner.
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    wchar_t* bin = PathFolder(own);
    pluginPath = folder.File(L"qopLauncherTd.dll");
    // FALSE lets the copy overwrite a file already there.
    CopyFileW((std::wstring(bin) + L"qopLauncherTd.dll").c_str(), pluginPath.c_str(), FALSE);
    CopyFileW((std::wstring(bin) + L"aygshell.dll").c_str(), folder.File(L"aygshell.dll").c_str(), FALSE);
    CopyFileW((std::wstring(bin) + L"qop_probe_exec.exe").c_str(), folder.File(L"qopExec.exe").c_str(), FALSE);
    free(bin);
    // Processes started from here inherit the variable, which is how the probe learns where to
    // log.
    SetEnvironmentVariableW(L"QOP_PROBE_LOG", folder.File(L"probe.log").c_str());
    host = new TestTodayHost(240, 300);
}

void ViewTest::TearDown() {
    Stop();
    delete host;
    host = nullptr;
    // The test's own files must go first: MoveFileW does not replace an existing file, so the kept
    // ones could not return.
    for (const wchar_t* extension : {L".pld", L".ppi", L".pii", L"._ii"}) DeleteFileW((basePath_ + extension).c_str());
    for (const auto& [kept, path] : saved_) MoveFileW(kept.c_str(), path.c_str());
}

// Takes over params and frees them once written, so the caller must not touch them afterwards; the
// live ones are reached through launcher(). Returns null when the library does not load or its
// entry makes no window.
HWND ViewTest::Start(Params* params, bool enabled) {
    WriteParams((basePath_ + L".pld").c_str(), params);
    FreeParams(&params);
    library = LoadLibraryW(pluginPath.c_str());
    EXPECT_NE(library, nullptr);
    if (!library) return nullptr;
    // The entry is exported by number, hence MAKEINTRESOURCEA in place of a name.
    auto entry = reinterpret_cast<InitializeCustomItemProc>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(TODAY_ORDINAL_INITIALIZE_ITEM))));
    EXPECT_NE(entry, nullptr);
    item = TODAYLISTITEM{};
    item.fEnabled = enabled;
    // The item was zeroed above, so the last character stays a terminator even for a path that is
    // cut short.
    wcsncpy(item.szDLLPath, pluginPath.c_str(), MAX_PATH - 1);
    view = entry(&item, host->window());
    if (view) {
        // Must come before the sizing below, which reads the height from item.cyp.
        QueryRefresh();
        // The shell sizes the item: the host's width, the height it reported.
        RECT client;
        GetClientRect(host->window(), &client);
        SetWindowPos(view, nullptr, 0, 0, client.right, (int)item.cyp, SWP_NOZORDER | SWP_NOMOVE);
        UpdateWindow(view);
    }
    return view;
}

// Does nothing when no library is loaded, so a test may call it between cases and TearDown again.
void ViewTest::Stop() {
    if (library) FreeLibrary(library);
    library = nullptr;
    view = nullptr;
}

Launcher* ViewTest::launcher() const {
    auto get = reinterpret_cast<void (*)(Launcher**)>(reinterpret_cast<void*>(GetProcAddress(library, "GetLauncher")));
    Launcher* l = nullptr;
    if (get) get(&l);
    return l;
}

LRESULT ViewTest::QueryRefresh() {
    return SendMessageW(view, WM_TODAYCUSTOM_QUERYREFRESHCACHE, (WPARAM)&item, 0);
}

LRESULT ViewTest::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(view, message, wParam, lParam);
}

// Mouse messages are sent straight to the view in its client coordinates; they skip the queue and
// the real cursor does not move.
void ViewTest::Press(int x, int y) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void ViewTest::Move(int x, int y) {
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
}

void ViewTest::Release(int x, int y) {
    Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void ViewTest::Tap(int x, int y) {
    Press(x, y);
    Release(x, y);
}

void ViewTest::PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// Repaints the whole view first. To see what the view itself has redrawn after an action, use
// CaptureShown, which leaves stale pixels as they are.
std::vector<uint32_t> ViewTest::Capture() {
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return CaptureShown();
}

// Draws over the view without its knowledge: where the marker is still there in a later
// CaptureShown, the view has not repainted.
void ViewTest::PaintMarker(const RECT& rect, COLORREF color) {
    HDC dc = GetDC(view);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    ReleaseDC(view, dc);
    GdiFlush();
}

void ViewTest::ResizeHost(int width, int height) {
    SetWindowPos(host->window(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

std::vector<uint32_t> ViewTest::CaptureShown() {
    RECT client;
    GetClientRect(view, &client);
    const int width = client.right, height = client.bottom;
    // The returned vector does not carry its width, so the latest one is kept here.
    captureWidth_ = width;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height stores the top row first, so pixel (x, y) is at y * width + x; rows of
    // 32-bit pixels have no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC windowDC = GetDC(view);
    BitBlt(memory, 0, 0, width, height, windowDC, 0, 0, SRCCOPY);
    ReleaseDC(view, windowDC);
    // GDI may batch its drawing; the bits must not be read before it is done.
    GdiFlush();
    std::vector<uint32_t> pixels((size_t)width * height);
    memcpy(pixels.data(), bits, pixels.size() * 4);
    // GDI leaves the top byte undefined; without it, pixels compare as 0xRRGGBB.
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return pixels;
}

// Reads the log every 10 ms and returns at the first complete line, without waiting for further
// runs. With waitMs 50 it reads at most six times, and a log that stays empty costs the full wait
// and gives an empty list.
std::vector<std::wstring> ViewTest::ProbeRuns(int waitMs) const {
    // The probe is started, not waited for: give it a moment to write.
    std::vector<std::wstring> runs;
    for (int waited = 0; waited <= waitMs; waited += 10) {
        const std::vector<uint8_t> bytes = ReadBytes(folder.File(L"probe.log"));
        std::wstring text((const wchar_t*)bytes.data(), bytes.size() / sizeof(wchar_t));
        runs.clear();
        size_t start = 0;
        // Text after the last line break is left out, as the probe may still be writing it.
        for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
            runs.push_back(text.substr(start, end - start));
        }
        if (!runs.empty()) break;
        Sleep(10);
    }
    return runs;
}
