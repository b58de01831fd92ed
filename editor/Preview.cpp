#include "Preview.h"

#include "Settings.h"

#include "View.h"

namespace {

constexpr WPARAM kOrientationChanged = 0x3002;

}  // namespace

void PaintEditorBackground(DIB* background) {
    if (background && background->dc)
        PatBlt(background->dc, 0, 0, background->width, background->height, WHITENESS);
}

Preview::~Preview() {
    if (launcher_ && launcher_->window == hwnd_) launcher_->window = nullptr;
    if (launcher_) launcher_->sizeChanged = nullptr;
    if (hwnd_) DestroyWindow(hwnd_);
}

bool Preview::Create(HWND parent, const TStatus& status, const wchar_t* appPath, void (*sizeChanged)(void)) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (!GetClassInfoExW(instance, kClassName, &existing)) {
        WNDCLASSEXW previewClass = {};
        previewClass.cbSize = sizeof(previewClass);
        previewClass.style = CS_DBLCLKS;
        previewClass.lpfnWndProc = BoundWindowProc<Preview>;
        previewClass.hInstance = instance;
        previewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        previewClass.lpszClassName = kClassName;
        if (!RegisterClassExW(&previewClass)) return false;
    }
    RECT client;
    GetClientRect(parent, &client);
    hwnd_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, client.right,
                            client.bottom, parent, nullptr, instance, this);
    if (!hwnd_) return false;

    SetGridStep(status.GridH, status.GridW, PaintEditorBackground);
    GetLauncher(&launcher_);
    if (!launcher_) {
        NewLauncher(appPath);
        GetLauncher(&launcher_);
    }
    if (!launcher_) return false;
    launcher_->sizeChanged = sizeChanged;
    launcher_->window = hwnd_;
    Launcher_UpdateSize(1, 1, 0);
    return true;
}

void Preview::FreeBackground() {
    if (launcher_ && launcher_->editorBackground) {
        FreeDIB(launcher_->editorBackground);
        launcher_->editorBackground = nullptr;
    }
}

void Preview::Relayout(bool tabsChanged, bool itemsChanged) {
    // The partial repaints of direct editing come with the gestures; after a
    // command the whole preview is drawn again.
    Launcher_UpdateSize(tabsChanged ? 1 : 0, itemsChanged ? 1 : 0, 0);
    FreeBackground();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT Preview::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) {
        // The launcher outlives the window only to be destroyed: untie it,
        // so that nothing here reaches it again.
        if (launcher_ && launcher_->window == hwnd_) launcher_->window = nullptr;
        if (launcher_) launcher_->sizeChanged = nullptr;
        launcher_ = nullptr;
        return 0;
    }
    if (message == WM_SETTINGCHANGE && wParam == kOrientationChanged && launcher_) {
        launcher_->portrait = GetSystemMetrics(SM_CXSCREEN) < GetSystemMetrics(SM_CYSCREEN) ? 1 : 0;
        Launcher_UpdateSize(1, 0, 0);
    }
    // The view draws, lays out and follows the pointer; until the launcher
    // is tied to this window the default handling serves.
    if (launcher_ && launcher_->window == hwnd_) {
        const LauncherMessage routed = {hwnd_, message, wParam, lParam};
        LRESULT result = 0;
        if (Launcher_WndProc(&routed, &result)) return result;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}
