#include "WorkerWindow.h"

#include "TodayInterface.h"

// Nothing of its own happens in this window, so the default procedure is all
// it needs.
bool RegisterWorkerWindowClass(HINSTANCE instance) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = TODAY_WORKER_CLASS;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CreateWorkerWindow(HINSTANCE instance, HWND parent, const RECT& rect) {
    return CreateWindowExW(0, TODAY_WORKER_CLASS, L"", WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, nullptr, instance, nullptr);
}
