#include "ScreenCapture.h"

bool CaptureWindow(HWND window, HostBitmap* picture) {
    RECT rect;
    if (!GetWindowRect(window, &rect) || !picture->Create(rect.right - rect.left, rect.bottom - rect.top)) {
        return false;
    }
    // Read from the screen rather than asking the windows to print
    // themselves: items draw in WM_PAINT only, and printing a window is not
    // dependable under Wine.
    ScreenDC screen;
    if (!screen.get()) return false;
    GdiFlush();
    return BitBlt(picture->dc(), 0, 0, picture->width(), picture->height(), screen.get(), rect.left, rect.top,
                  SRCCOPY) != FALSE;
}
