#include "ApplicationWindow.h"

#include "EditorStartup.h"

namespace {

class ApplicationWindow {
  public:
    explicit ApplicationWindow(EditorSession& session) : session_(session) {}

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<ApplicationWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // No exception may cross into the system's message dispatch.
        try {
            if (self) return self->Handle(window, message, wParam, lParam);
        } catch (...) {
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

  private:
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_EDITOR_EXIT:
            OnEditorExit();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Another editor, started by the installer, needs this one gone: the
    // launcher is neither saved nor asked about, the settings are written,
    // and the process ends before the sender's call returns.
    void OnEditorExit() {
        session_.WriteSettings();
        ExitProcess(0);
    }

    EditorSession& session_;
};

}  // namespace

int RunApplicationWindow(HINSTANCE instance, EditorSession& session) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ApplicationWindow::Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kApplicationWindowClass;
    if (!RegisterClassExW(&windowClass)) return 1;

    ApplicationWindow application(session);
    // The device's editor fills the screen.
    HWND window = CreateWindowExW(0, kApplicationWindowClass, kApplicationWindowTitle,
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                  GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, &application);
    if (!window) return 1;
    // Also on the window itself, where task lists and other processes see it.
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowClass.hIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowClass.hIcon));
    // The main form is created here, inside the application window.

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
