// qopToday: the Today screen of the device, for running the launcher's
// plug-in on a desktop. See HostOptions.h for its command line.
#include "DesktopWindow.h"
#include "HostOptions.h"
#include "PictureFiles.h"
#include "ScreenCapture.h"

#include <objbase.h>
#include <shellapi.h>
#include <stdio.h>

namespace {

std::vector<std::wstring> Arguments() {
    std::vector<std::wstring> arguments;
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!list) return arguments;
    for (int i = 1; i < count; i++) arguments.push_back(list[i]);
    LocalFree(list);
    return arguments;
}

int ScreenDpi() {
    ScreenDC screen;
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    return dpi > 0 ? dpi : 96;
}

// Handles whatever is waiting, for at most `milliseconds`, so that messages
// the items posted while starting are seen before the picture is taken.
void HandleWaitingMessages(DesktopWindow& desktop, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    do {
        MSG message;
        bool any = false;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            if (message.message == WM_QUIT) return;
            if (desktop.PreTranslate(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        desktop.RunDeferredWork();
        if (!any) Sleep(10);
    } while (GetTickCount() - start < milliseconds);
}

int TakeScreenshot(DesktopWindow& desktop, const std::wstring& path) {
    HandleWaitingMessages(desktop, 200);
    RedrawWindow(desktop.hwnd(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HandleWaitingMessages(desktop, 100);
    HostBitmap picture;
    if (!CaptureWindow(desktop.hwnd(), &picture)) {
        fwprintf(stderr, L"qopToday: the screen could not be read\n");
        return 2;
    }
    if (!WritePngFile(path, picture)) {
        fwprintf(stderr, L"qopToday: %ls could not be written\n", path.c_str());
        return 2;
    }
    return 0;
}

int RunMessageLoop(DesktopWindow& desktop) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!desktop.PreTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        desktop.RunDeferredWork();
    }
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Drawn in device pixels at the screen's own density, as on the device.
    SetProcessDPIAware();
    // An item library that cannot be loaded is skipped, not asked about.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    const HostOptions options = ParseHostOptions(Arguments());
    for (const std::wstring& complaint : options.complaints) fwprintf(stderr, L"qopToday: %ls\n", complaint.c_str());

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        fwprintf(stderr, L"qopToday: COM could not be initialised\n");
        return 1;
    }
    int status = 1;
    {
        TodayScreen screen;
        screen.instance = instance;
        screen.dpi = ScreenDpi();
        if (!options.itemsKey.empty()) screen.itemsKey = options.itemsKey;
        screen.refreshInterval = options.refreshInterval;
        const std::wstring wallpaper = options.wallpaper.empty() ? WallpaperSetting() : options.wallpaper;
        if (!wallpaper.empty() && !screen.wallpaper.LoadPicture(wallpaper)) {
            fwprintf(stderr, L"qopToday: wallpaper %ls could not be read; the gradient is shown\n",
                     wallpaper.c_str());
        }

        DesktopWindow desktop(screen);
        if (!DesktopWindow::Register(instance) || !desktop.Create()) {
            fwprintf(stderr, L"qopToday: the desktop window could not be created\n");
        } else if (!options.screenshot.empty()) {
            status = TakeScreenshot(desktop, options.screenshot);
        } else {
            status = RunMessageLoop(desktop);
        }
        // The items are unloaded before the libraries of the process go.
        desktop.Close();
    }
    CoUninitialize();
    return status;
}
