#include "ApplicationWindow.h"

#include "EditorStartup.h"
#include "MainWindow.h"
#include "TodayRegistration.h"

#include "BoundWindow.h"

#include "aygshell.h"

#include <memory>

namespace {

class ApplicationWindow {
  public:
    // The form object exists from here on, but it has no window until Create is called on it;
    // Handle therefore tests hwnd() before using it.
    ApplicationWindow(EditorSession& session, const PluginRegistration& registration)
        : session_(session), form_(new MainWindow(session, registration)) {}

    MainWindow* form() const { return form_.get(); }

    // Deleted with its window, after the last message.
    static constexpr bool kOwnedByWindow = true;

  private:
    // The procedure of the global namespace, not one of this file's.
    template <typename> friend LRESULT CALLBACK ::BoundWindowProc(HWND, UINT, WPARAM, LPARAM);

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT result = 0;
        if (form_ && form_->hwnd() && form_->OnApplicationMessage(message, wParam, lParam, result)) return result;
        switch (message) {
        case WM_EDITOR_EXIT:
            OnEditorExit();
            return 0;
        case WM_CLOSE:
            if (form_ && form_->hwnd() && !form_->CloseSequence()) return 0;
            DestroyWindow(hwnd_);
            return 0;
        case WM_DESTROY:
            // The form goes first: it frees the menus and the launcher while
            // its windows still exist.
            form_.reset();
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }

    // Another editor, started by the installer, needs this one gone: the
    // launcher is neither saved nor asked about, the settings are written,
    // and the process ends before the sender's call returns.
    void OnEditorExit() {
        // ExitProcess does not return, so the settings have to be written first; neither
        // CloseSequence nor the form's destructor runs on this path.
        session_.WriteSettings();
        ExitProcess(0);
    }

    HWND hwnd_ = nullptr;
    // Held by reference: the session must outlive the window.
    EditorSession& session_;
    std::unique_ptr<MainWindow> form_;
};

PluginRegistration RegistrationOf(const AppPaths& paths) {
    PluginRegistration registration;
    registration.pluginFile = paths.PluginLibrary();
    return registration;
}

}  // namespace

HWND CreateApplicationWindow(HINSTANCE instance, EditorSession& session, const PluginRegistration& registration) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = BoundWindowProc<ApplicationWindow>;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kApplicationWindowClass;
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (!GetClassInfoExW(instance, kApplicationWindowClass, &existing) && !RegisterClassExW(&windowClass))
        return nullptr;

    auto* application = new ApplicationWindow(session, registration);
    // The device's editor is a full-screen program: no frame, the whole screen.
    HWND window = CreateOwnedWindow(std::unique_ptr<ApplicationWindow>(application), 0, kApplicationWindowClass,
                                    kApplicationWindowTitle, WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                                    GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, instance);
    // Without a window the object is gone too.
    if (!window) return nullptr;
    // Also on the window itself, where task lists and other processes see it.
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowClass.hIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowClass.hIcon));
    SHFullScreen(window, SHFS_FULL_SCREEN_PROGRAM);
    if (!application->form()->Create(window)) {
        DestroyWindow(window);
        return nullptr;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

MainWindow* MainWindowOf(HWND application) {
    wchar_t name[16] = {};
    // The class is checked before the user data is read, because a window of another class may
    // keep anything there. A name too long for the buffer is cut off and still differs.
    if (!application || !GetClassNameW(application, name, 16) || lstrcmpW(name, kApplicationWindowClass) != 0)
        return nullptr;
    auto* self = reinterpret_cast<ApplicationWindow*>(GetWindowLongPtrW(application, GWLP_USERDATA));
    return self ? self->form() : nullptr;
}

int RunApplicationWindow(HINSTANCE instance, EditorSession& session) {
    HWND window = CreateApplicationWindow(instance, session, RegistrationOf(session.paths));
    if (!window) return 1;
    MSG message;
    // Stops on WM_QUIT, which gives 0, and also on an error, which gives -1.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
