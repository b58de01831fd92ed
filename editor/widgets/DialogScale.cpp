/*
 * Turns lengths in 96-dpi units into whole device pixels and creates or moves controls with them.
 * A scale is read from a device context's density, held by DialogLayout and applied by ScaleX and
 * ScaleY, which pass their product through RoundHalfEven. Place and Create share Rect, so a
 * control moved later lands on the same pixels as one created with the same units.
 */
#include "DialogScale.h"

#include <cfenv>
#include <cmath>

int RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode; ask for the default one
    // (nearest, ties to even) whatever a caller left behind.
    const int previous = std::fegetround();
    if (previous != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    // The rounding mode is thread state, so the caller's is put back for its later arithmetic.
    if (previous != FE_TONEAREST) std::fesetround(previous);
    return static_cast<int>(rounded);
}

DisplayScale ScaleOfDC(HDC dc) {
    DisplayScale scale;
    if (!dc) return scale;
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // A density of 144 gives 1.5; an axis that reports nothing keeps 1.0.
    if (dpiX > 0) scale.x = dpiX / 96.0;
    if (dpiY > 0) scale.y = dpiY / 96.0;
    return scale;
}

DisplayScale ScreenScale() {
    HDC screen = GetDC(nullptr);
    const DisplayScale scale = ScaleOfDC(screen);
    if (screen) ReleaseDC(nullptr, screen);
    return scale;
}

int ScaleX(const DisplayScale& scale, int units) { return RoundHalfEven(units * scale.x); }
int ScaleY(const DisplayScale& scale, int units) { return RoundHalfEven(units * scale.y); }

RECT DialogLayout::Rect(int x, int y, int width, int height) const {
    const int left = ScaleX(scale_, x);
    const int top = ScaleY(scale_, y);
    // The width is rounded on its own: at 1.5, x 1 and width 1 give left 2 and right 2 + 2 = 4,
    // though 2 units alone scale to 3.
    return RECT{left, top, left + ScaleX(scale_, width), top + ScaleY(scale_, height)};
}

void DialogLayout::Place(HWND control, int x, int y, int width, int height) const {
    const RECT r = Rect(x, y, width, height);
    SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND DialogLayout::Create(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, int x,
                          int y, int width, int height, DWORD exStyle) const {
    const RECT r = Rect(x, y, width, height);
    return CreateWindowExW(exStyle, className, text, style | WS_CHILD, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}
