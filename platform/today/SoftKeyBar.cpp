/*
 * Draws a bar with a text key at each end and the input-panel button in the middle, and turns
 * stylus presses into commands for the parent. Window messages arrive in Handle and go to the
 * On... methods. InputPanelRect works out the middle area from the current client size, and
 * KeyRect gives the keys what is left on either side, so painting and hit testing share the same
 * geometry. The state of a press lives in pressed_ and lit_: button down sets them, moves update
 * lit_, and button up or lost capture clears them.
 */
#include "SoftKeyBar.h"

#include <windowsx.h>

bool SoftKeyBar::Register(HINSTANCE instance) {
    return RegisterBoundClass<SoftKeyBar>(instance, kClassName) &&
           InputPanelButton::Register(instance);
}

bool SoftKeyBar::Create(HINSTANCE instance, HWND parent, const RECT& rect, int dpi, const std::wstring& left,
                        const std::wstring& right) {
    // These are stored before the window is made because CreateWindowExW sends WM_CREATE before it
    // returns, and OnCreate already needs instance_ and dpi_.
    instance_ = instance;
    dpi_ = dpi;
    labels_[0] = left;
    labels_[1] = right;
    return CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, instance, this) != nullptr;
}

LRESULT SoftKeyBar::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ERASEBKGND:
        // Nothing is erased, since OnPaint covers the whole bar itself; erasing first would
        // flicker.
        return 1;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. If another one takes it during a press, no
        // button-up will follow here, so the press is dropped without a command.
        if (pressed_ && reinterpret_cast<HWND>(lParam) != hwnd_) {
            pressed_ = 0;
            lit_ = false;
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void SoftKeyBar::OnCreate() {
    // Nine points in pixels: at 96 dpi 9 * 96 / 72 = 12. The minus sign asks for character height
    // rather than cell height.
    font_.Reset(CreateFontW(-MulDiv(9, dpi_, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                            L"Tahoma"));
    inputPanel_.Create(instance_, hwnd_, InputPanelRect());
}

void SoftKeyBar::OnSize(int, int) {
    const RECT button = InputPanelRect();
    if (inputPanel_.hwnd()) {
        SetWindowPos(inputPanel_.hwnd(), nullptr, button.left, button.top, button.right - button.left,
                     button.bottom - button.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
}

RECT SoftKeyBar::InputPanelRect() const {
    RECT client;
    GetClientRect(hwnd_, &client);
    // The button is one and a half times as wide as the bar is high. In a bar of 240 by 26 it is
    // 39 wide and starts at (240 - 39) / 2 = 100, leaving 0 to 100 for the left key and 139 to 240
    // for the right.
    const int width = client.bottom * 3 / 2;
    const int left = (client.right - width) / 2;
    return RECT{left, 0, left + width, client.bottom};
}

RECT SoftKeyBar::KeyRect(UINT key) const {
    RECT client;
    GetClientRect(hwnd_, &client);
    const RECT middle = InputPanelRect();
    if (key == kLeftKey) return RECT{0, 0, middle.left, client.bottom};
    if (key == kRightKey) return RECT{middle.right, 0, client.right, client.bottom};
    return RECT{0, 0, 0, 0};
}

UINT SoftKeyBar::KeyAt(int x, int y) const {
    const POINT point = {x, y};
    for (UINT key : {kLeftKey, kRightKey}) {
        const RECT rect = KeyRect(key);
        if (PtInRect(&rect, point)) return key;
    }
    // The button's area and points outside the bar belong to no key.
    return 0;
}

void SoftKeyBar::PaintBackground(HDC dc, const RECT& rect, int height, bool lit) {
    // Darker towards the bottom, a light line along the top edge.
    const int top = lit ? 104 : 72;
    const int bottom = lit ? 56 : 20;
    for (int y = rect.top; y < rect.bottom; y++) {
        // Rows count from the top of the bar, not of the rectangle, so adjoining areas match.
        // Unlit and 26 high, row 0 is 132, row 1 is 72 - 52 / 25 = 70 and row 25 is 20. A height
        // of 1 or less divides by 1 instead of zero.
        const int level = y == 0 ? 132 : top + (bottom - top) * y / (height > 1 ? height - 1 : 1);
        SetBkColor(dc, lit ? RGB(level * 3 / 4, level * 7 / 8, level) : RGB(level, level, level));
        const RECT row = {rect.left, y, rect.right, y + 1};
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
    }
}

void SoftKeyBar::OnPaint() {
    PaintScope paint(hwnd_);
    RECT client;
    GetClientRect(hwnd_, &client);
    SelectedObject font(paint.dc(), font_.get());
    SetBkMode(paint.dc(), TRANSPARENT);
    SetTextColor(paint.dc(), RGB(255, 255, 255));
    const UINT keys[] = {kLeftKey, kRightKey};
    for (int i = 0; i < 2; i++) {
        RECT rect = KeyRect(keys[i]);
        PaintBackground(paint.dc(), rect, client.bottom, pressed_ == keys[i] && lit_);
        DrawTextW(paint.dc(), labels_[i].c_str(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // A hidden button leaves a gap that no child window covers, so the bar fills it.
    if (!IsWindowVisible(inputPanel_.hwnd())) PaintBackground(paint.dc(), InputPanelRect(), client.bottom, false);
}

void SoftKeyBar::OnLButtonDown(int x, int y) {
    pressed_ = KeyAt(x, y);
    lit_ = pressed_ != 0;
    if (pressed_) {
        // With the capture, moves and the release still arrive when the stylus leaves the bar.
        SetCapture(hwnd_);
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void SoftKeyBar::OnMouseMove(int x, int y) {
    if (!pressed_) return;
    const bool over = KeyAt(x, y) == pressed_;
    if (over != lit_) {
        lit_ = over;
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void SoftKeyBar::OnLButtonUp(int x, int y) {
    const UINT key = pressed_;
    const bool tapped = key && KeyAt(x, y) == key;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler then
    // finds no press to cancel.
    pressed_ = 0;
    lit_ = false;
    if (GetCapture() == hwnd_) ReleaseCapture();
    InvalidateRect(hwnd_, nullptr, FALSE);
    // Shows the key released before the parent acts, since SendMessageW returns only when the
    // parent has handled the command.
    UpdateWindow(hwnd_);
    if (tapped) {
        SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(key, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd_));
    }
}
