// The one window procedure of our window classes: it binds the C++
// object passed at creation to its window and hands every message to the
// object's Handle. No exception crosses into the window manager.
//
// A class T using it declares
//     template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
// and has `HWND hwnd_` and `LRESULT Handle(UINT, WPARAM, LPARAM)`.
//
// A class whose object belongs to its window also declares
//     static constexpr bool kOwnedByWindow = true;
// is made with CreateOwnedWindow, and is deleted after its window's last
// message.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace bound_window {

template <typename T, typename = void> struct OwnedByWindow : std::false_type {};
template <typename T> struct OwnedByWindow<T, std::void_t<decltype(T::kOwnedByWindow)>>
    : std::integral_constant<bool, T::kOwnedByWindow> {};

// Whether the last window made by CreateOwnedWindow<T> took its object.
template <typename T> bool& Taken() {
    static bool taken = false;
    return taken;
}

}  // namespace bound_window

template <typename T> LRESULT CALLBACK BoundWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (!self) return FALSE;
        self->hwnd_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if constexpr (bound_window::OwnedByWindow<T>::value) bound_window::Taken<T>() = true;
    }
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    try {
        result = self->Handle(message, wParam, lParam);
    } catch (...) {
        result = DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        if constexpr (bound_window::OwnedByWindow<T>::value) delete self;
    }
    return result;
}

// Leaves a window without its object, for a window that outlives it: its
// later messages get the default handling.
inline void UnbindWindow(HWND window) {
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

// Makes a window that takes `object` along: deleted with the window, or
// here when the window could not be made before it took the object.
template <typename T>
HWND CreateOwnedWindow(std::unique_ptr<T> object, DWORD exStyle, const wchar_t* className, const wchar_t* title,
                       DWORD style, int x, int y, int width, int height, HWND parent, HINSTANCE instance) {
    static_assert(bound_window::OwnedByWindow<T>::value, "the window must own its object");
    bool& taken = bound_window::Taken<T>();
    const bool outer = taken;  // a window of T made while another is being made
    taken = false;
    T* raw = object.release();
    HWND window = CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, nullptr, instance, raw);
    if (!taken) delete raw;
    taken = outer;
    return window;
}

// Registers T's window class with the bound procedure; a class that is
// already registered counts as done.
template <typename T> bool RegisterBoundClass(HINSTANCE instance, const wchar_t* className) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = BoundWindowProc<T>;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
