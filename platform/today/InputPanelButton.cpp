/*
 * Draws a keyboard picture in a child window, over the same background the soft-key bar uses. All
 * the measures derive from the height of the client area, so the picture scales with the bar. The
 * window keeps no state beyond its handle and leaves everything but erasing and painting to the
 * default procedure.
 */
#include "InputPanelButton.h"

#include "Handles.h"
#include "SoftKeyBar.h"

#include <algorithm>

bool InputPanelButton::Register(HINSTANCE instance) {
    return RegisterBoundClass<InputPanelButton>(instance, kClassName);
}

bool InputPanelButton::Create(HINSTANCE instance, HWND parent, const RECT& rect) {
    return CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, nullptr, instance, this) != nullptr;
}

LRESULT InputPanelButton::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Nonzero reports the background as erased; OnPaint draws it, so there is no separate
        // erase to flicker.
        return 1;
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// A small keyboard: a rounded outline with two rows of keys and a space bar.
void InputPanelButton::OnPaint() {
    PaintScope paint(hwnd_);
    RECT client;
    GetClientRect(hwnd_, &client);
    SoftKeyBar::PaintBackground(paint.dc(), client, client.bottom, false);

    const int height = client.bottom;
    const int boardHeight = height / 2;
    const int boardWidth = boardHeight * 8 / 5;
    const int left = (client.right - boardWidth) / 2;
    const int top = (height - boardHeight) / 2;
    const int unit = boardHeight >= 16 ? 2 : 1;  // thicker strokes on dense screens
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, unit, RGB(230, 230, 230)));
    GdiObject<HBRUSH> key(CreateSolidBrush(RGB(230, 230, 230)));
    {
        SelectedObject selectedPen(paint.dc(), pen.get());
        // RoundRect also fills its inside with the current brush; the null brush leaves the
        // background visible there.
        SelectedObject noFill(paint.dc(), GetStockObject(NULL_BRUSH));
        RoundRect(paint.dc(), left, top, left + boardWidth, top + boardHeight, unit * 3, unit * 3);
    }
    const int pad = unit * 2;
    // Five key columns share the width inside the padding. At a height of 80 the board is 64 by
    // 40, the padding 4 and the key pitch (64 - 8) / 5 = 11, with caps 9 wide after a gap of 2.
    const int keySide = (boardWidth - 2 * pad) / 5;
    const int keyGap = keySide >= 4 ? unit : 0;
    for (int row = 0; row < 2; row++) {
        for (int column = 0; column < 5; column++) {
            const int x = left + pad + column * keySide;
            const int y = top + pad + row * (keySide + keyGap);
            const RECT cap = {x, y, x + keySide - keyGap, y + keySide - keyGap};
            FillRect(paint.dc(), &cap, key.get());
        }
    }
    const int spaceTop = top + pad + 2 * (keySide + keyGap);
    // The space bar spans the middle three columns and is cut off at the lower padding. At a
    // height of 80 it is 31 wide and runs from 50 to 56 instead of 59.
    const RECT space = {left + pad + keySide, spaceTop, left + pad + 4 * keySide - keyGap,
                        std::min<int>(spaceTop + keySide - keyGap, top + boardHeight - pad)};
    FillRect(paint.dc(), &space, key.get());
}
