/*
 * Draws a square 32-bit picture in two passes: GDI writes the label into a scratch picture, then a
 * loop over the pixels mixes the gradient with white by the label's brightness and sets the alpha
 * from the tile's shape. The scratch picture is freed here; the returned one goes to the caller,
 * with null bits if they could not be made. Without scratch bits the tile has no label.
 */
#include "GlyphIcon.h"

#include <algorithm>
#include <math.h>
#include <string.h>

namespace {

uint8_t Lerp(int a, int b, double t) {
    return (uint8_t)std::lround(a + (b - a) * t);
}

// Coverage of the pixel centre by a rounded square, anti-aliased over one pixel.
double TileCoverage(int32_t size, int32_t x, int32_t y) {
    // The distance to the rounded edge is signed, negative inside. For size 32 and a middle row, x
    // = 0 gives 0.5 and coverage 0, x = 1 gives -0.5 and coverage 1, so a one-pixel margin stays
    // clear.
    const double half = size / 2.0 - 1.0, radius = size / 5.0;
    const double px = fabs(x + 0.5 - size / 2.0) - (half - radius);
    const double py = fabs(y + 0.5 - size / 2.0) - (half - radius);
    const double outside = hypot(std::max(px, 0.0), std::max(py, 0.0)) + std::min(std::max(px, py), 0.0) - radius;
    return std::clamp(0.5 - outside, 0.0, 1.0);
}

} // namespace

DIB* GlyphIcon(int32_t size, COLORREF top, COLORREF bottom, const wchar_t* label) {
    DIB* icon = NewDIB(size, size, 32);
    if (!icon->bits) return icon;
    // The label in white on black: its brightness is its coverage.
    DIB* text = NewDIB(size, size, 24);
    if (text->bits) {
        memset(text->bits, 0, (size_t)ScanLineSize(text) * size);
        LOGFONTW font = {};
        font.lfHeight = -size * 9 / 20;
        font.lfWeight = FW_BOLD;
        font.lfQuality = ANTIALIASED_QUALITY;
        wcscpy(font.lfFaceName, L"Tahoma");
        HFONT handle = CreateFontIndirectW(&font);
        HGDIOBJ old = SelectObject(text->dc, handle);
        SetBkMode(text->dc, TRANSPARENT);
        SetTextColor(text->dc, RGB(255, 255, 255));
        RECT area = {0, 0, size, size};
        DrawTextW(text->dc, label, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(text->dc, old);
        DeleteObject(handle);
        // GDI may batch its drawing, so it is flushed before the loop reads the pixels directly.
        GdiFlush();
    }
    const int32_t rowSize = ScanLineSize(icon), textRowSize = ScanLineSize(text);
    for (int32_t y = 0; y < size; y++) {
        uint8_t* row = ScanLine(icon, y, rowSize);
        const uint8_t* textRow = text->bits ? ScanLine(text, y, textRowSize) : nullptr;
        const double t = (double)y / (size - 1);
        for (int32_t x = 0; x < size; x++) {
            const double ink = textRow ? textRow[x * 3 + 1] / 255.0 : 0.0;
            uint8_t* p = row + x * 4;
            p[0] = Lerp(Lerp(GetBValue(top), GetBValue(bottom), t), 255, ink);
            p[1] = Lerp(Lerp(GetGValue(top), GetGValue(bottom), t), 255, ink);
            p[2] = Lerp(Lerp(GetRValue(top), GetRValue(bottom), t), 255, ink);
            p[3] = (uint8_t)std::lround(255 * TileCoverage(size, x, y));
        }
    }
    FreeDIB(text);
    return icon;
}
