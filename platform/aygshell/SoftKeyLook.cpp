/*
 * Draws the soft-key background and the keyboard symbol with GDI calls and makes the label font.
 * Sizes follow from the rectangle, height or density passed in, and nothing is kept between calls.
 * The symbol goes on top of a background painted earlier, as it does not fill its own.
 */
#include "SoftKeyLook.h"

#include "Handles.h"

#include <algorithm>

void PaintSoftKeyBackground(HDC dc, const RECT& rect, int height, bool lit) {
    // Darker towards the bottom, a light line along the top edge.
    const int top = lit ? 104 : 72;
    const int bottom = lit ? 56 : 20;
    const COLORREF oldColour = GetBkColor(dc);
    for (int y = rect.top; y < rect.bottom; y++) {
        // Unlit and 26 high, row 0 gets 132, row 1 gets 72 - 52 * 1 / 25 = 70 and row 25 gets 20.
        // The inner condition avoids a division by zero at height 1.
        const int level = y == 0 ? 132 : top + (bottom - top) * y / (height > 1 ? height - 1 : 1);
        SetBkColor(dc, lit ? RGB(level * 3 / 4, level * 7 / 8, level) : RGB(level, level, level));
        const RECT row = {rect.left, y, rect.right, y + 1};
        // With no text, ETO_OPAQUE just fills the row with the background colour, so no brush is
        // needed per row.
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
    }
    SetBkColor(dc, oldColour);
}

// A rounded outline with two rows of keys and a space bar.
void PaintKeyboardSymbol(HDC dc, const RECT& rect) {
    const int height = rect.bottom - rect.top;
    const int boardHeight = height / 2;
    const int boardWidth = boardHeight * 8 / 5;
    const int left = rect.left + (rect.right - rect.left - boardWidth) / 2;
    const int top = rect.top + (height - boardHeight) / 2;
    const int unit = boardHeight >= 16 ? 2 : 1;  // thicker strokes on dense screens
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, unit, RGB(230, 230, 230)));
    GdiObject<HBRUSH> key(CreateSolidBrush(RGB(230, 230, 230)));
    {
        SelectedObject selectedPen(dc, pen.get());
        // RoundRect would otherwise fill the board with the current brush.
        SelectedObject noFill(dc, GetStockObject(NULL_BRUSH));
        RoundRect(dc, left, top, left + boardWidth, top + boardHeight, unit * 3, unit * 3);
    }
    const int pad = unit * 2;
    // A height of 52 gives a board 41 by 26, unit 2, pad 4 and keySide 33 / 5 = 6; less a gap of
    // 2, each cap is 4 wide.
    const int keySide = (boardWidth - 2 * pad) / 5;
    const int keyGap = keySide >= 4 ? unit : 0;
    for (int row = 0; row < 2; row++) {
        for (int column = 0; column < 5; column++) {
            const int x = left + pad + column * keySide;
            const int y = top + pad + row * (keySide + keyGap);
            const RECT cap = {x, y, x + keySide - keyGap, y + keySide - keyGap};
            FillRect(dc, &cap, key.get());
        }
    }
    const int spaceTop = top + pad + 2 * (keySide + keyGap);
    // Spans the middle three columns. The minimum keeps it inside the padding: at height 52 it
    // ends at top + 22, not top + 24.
    const RECT space = {left + pad + keySide, spaceTop, left + pad + 4 * keySide - keyGap,
                        std::min<int>(spaceTop + keySide - keyGap, top + boardHeight - pad)};
    FillRect(dc, &space, key.get());
}

HFONT CreateSoftKeyFont(int dpi) {
    // A negative height asks for character height without internal leading; 9 points at 96 dpi
    // give 12 pixels.
    return CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}
