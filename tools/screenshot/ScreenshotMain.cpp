// qopScreenshot: waits, then saves what the screen shows as a PNG file; for
// looking at the editor and its dialogs from outside while they run.
//
//     qopScreenshot.exe DELAY_MS FILE.png
#include "PictureFiles.h"
#include "ScreenCapture.h"

#include <objbase.h>

#include <cstdio>
#include <cwchar>
#include <cstdlib>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        fwprintf(stderr, L"usage: qopScreenshot DELAY_MS FILE.png\n");
        return 2;
    }
    wchar_t* end = nullptr;
    const long delay = wcstol(argv[1], &end, 10);
    // At most a minute, so a mistyped delay cannot hang a script.
    if (!end || *end || delay < 0 || delay > 60000) {
        fwprintf(stderr, L"qopScreenshot: the delay must be 0 to 60000 milliseconds\n");
        return 2;
    }
    // The PNG encoder is a COM object.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        fwprintf(stderr, L"qopScreenshot: COM could not be started\n");
        return 1;
    }
    Sleep(static_cast<DWORD>(delay));
    HostBitmap picture;
    if (!CaptureWindow(GetDesktopWindow(), &picture)) {
        fwprintf(stderr, L"qopScreenshot: the screen could not be read\n");
        return 1;
    }
    if (!WritePngFile(argv[2], picture)) {
        fwprintf(stderr, L"qopScreenshot: %ls could not be written\n", argv[2]);
        return 1;
    }
    return 0;
}
