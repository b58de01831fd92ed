/*
 * Creates the parent windows for the Today items and ties the lifetime of each object to its
 * window. The object travels through the creation parameter, is stored in the window's user data
 * at WM_NCCREATE and is deleted at WM_NCDESTROY. In between, requests for the wallpaper are passed
 * to the screen and requests for the selection to the list, so both must outlive the window.
 */
#include "ItemHostWindow.h"

#include "Handles.h"
#include "TodayListWindow.h"

bool ItemHostWindow::Register(HINSTANCE instance) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    // A class that is already registered counts as success, so registering again does no harm.
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

namespace {

// What creation hands to the window: the object, and whether the window took
// it over (from then on the window deletes it, even if creation fails later).
struct Creation {
    ItemHostWindow* host;
    bool taken;
};

}  // namespace

HWND ItemHostWindow::Create(TodayListWindow& list, const TodayScreen& screen, int width) {
    Creation creation = {new ItemHostWindow(list, screen), false};
    // WS_CLIPCHILDREN keeps the wallpaper painted here from being drawn over the item's own
    // window.
    HWND window = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, 0,
                                  list.hwnd(), nullptr, screen.instance, &creation);
    // If the window took the object, WM_NCDESTROY has already deleted it when creation fails, and
    // deleting it here would be a second time. Only an object that never reached WM_NCCREATE is
    // still ours.
    if (!window && !creation.taken) delete creation.host;
    return window;
}

LRESULT CALLBACK ItemHostWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ItemHostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        auto* creation = static_cast<Creation*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        creation->taken = true;
        self = creation->host;
        self->hwnd_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // Without an object, before WM_NCCREATE or after WM_NCDESTROY, there is nothing to handle the
    // message with.
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    // Exceptions must not travel through the system code that called this procedure. Catching them
    // here also lets WM_NCDESTROY reach the deletion below.
    try {
        result = self->Handle(message, wParam, lParam);
    } catch (...) {
        result = DefWindowProcW(window, message, wParam, lParam);
    }
    // This is the last message a window gets. The result is already in a local variable, so
    // nothing touches the object after the deletion.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete self;
    }
    return result;
}

LRESULT ItemHostWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TODAYM_DRAWWATERMARK:
        return OnDrawWatermark(reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam)) ? TRUE : FALSE;
    case TODAYM_TOOKSELECTION:
        OnTookSelection(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_ERASEBKGND:
        return 1;  // painted with the rest in WM_PAINT
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

bool ItemHostWindow::OnDrawWatermark(const TODAYDRAWWATERMARKINFO* info) {
    return screen_.DrawWatermark(hwnd_, info);
}

void ItemHostWindow::OnTookSelection(HWND itemWindow) {
    // An item that does not say which window it is means its own.
    if (!itemWindow) itemWindow = GetWindow(hwnd_, GW_CHILD);
    list_.TakeSelection(itemWindow);
}

void ItemHostWindow::OnPaint() {
    PaintScope paint(hwnd_);
    screen_.PaintWallpaper(paint.dc(), paint.area(), hwnd_, POINT{0, 0});
}
