/*
 * Paints a child window that shows a keyboard symbol on the soft-key background. Register has to
 * come before Create, which names the class registered there. Handle answers painting itself and
 * leaves other messages to the default handling.
 */
#include "InputPanelButton.h"

#include "Handles.h"
#include "SoftKeyLook.h"

bool InputPanelButton::Register(HINSTANCE instance) {
    return RegisterBoundClass<InputPanelButton>(instance, kClassName);
}

bool InputPanelButton::Create(HINSTANCE instance, HWND bar, const RECT& rect) {
    return CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, bar, nullptr, instance, this) != nullptr;
}

LRESULT InputPanelButton::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Reports the background as erased because OnPaint covers the whole client area; erasing first
    // would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void InputPanelButton::OnPaint() {
    PaintScope paint(hwnd_);
    RECT client;
    GetClientRect(hwnd_, &client);
    // The button spans the bar's height, so its rows are the bar's rows.
    PaintSoftKeyBackground(paint.dc(), client, client.bottom, false);
    PaintKeyboardSymbol(paint.dc(), client);
}
