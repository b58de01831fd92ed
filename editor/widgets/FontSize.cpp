/*
 * Converts font sizes between points and screen pixels; only the pixel height is rounded, so 10
 * points at 96 dpi become 13 pixels and come back as 9.75 points.
 */
#include "FontSize.h"

#include "DialogScale.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

int ScreenDensity(int index) {
    HDC screen = GetDC(nullptr);
    const int density = screen ? GetDeviceCaps(screen, index) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return density > 0 ? density : 96;
}

double FontPixels(float points, int logPixelsX) { return static_cast<double>(points) * logPixelsX / 72.0; }

int FontPixelHeight(float points, int logPixelsX) {
    const double pixels = FontPixels(points, logPixelsX);
    // A damaged size gives no font rather than a number beyond any box.
    if (!std::isfinite(pixels) || pixels <= 0) return 0;
    // Capped before rounding, so the value fits an int however large the stored size.
    return RoundHalfEven(std::min(pixels, 10000.0));
}

float FontPointSize(int pixelHeight, int logPixelsY) {
    return static_cast<float>(static_cast<double>(pixelHeight) * 72.0 / (logPixelsY > 0 ? logPixelsY : 96));
}
