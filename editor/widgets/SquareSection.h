// A square 32-bit picture whose pixels the caller writes, for the small
// pictures the widgets draw into their image lists (swatches, font marks).
#pragma once

#include <windows.h>

inline HBITMAP NewSquareSection(HDC dc, int side, void** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = side;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}
