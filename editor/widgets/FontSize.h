// A font's size as the launcher stores it, in points, and as the font
// dialog shows it, in pixels on the screen.
#pragma once

// The screen's logical pixels per inch across (LOGPIXELSX) or down
// (LOGPIXELSY); 96 when the screen reports none.
int ScreenDensity(int index);

// points x dpi / 72, unrounded, for callers that bound a damaged size.
double FontPixels(float points, int logPixelsX);
// Round(points x dpi / 72) pixels, halves to even; a damaged size (no
// number, or not above 0) gives 0, an absurd one at most 10000.
int FontPixelHeight(float points, int logPixelsX);
// pixels x 72 / dpi points (96 dpi for a density of none).
float FontPointSize(int pixelHeight, int logPixelsY);
