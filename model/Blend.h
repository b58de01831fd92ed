// Composing pictures by their opacity onto drawing surfaces: 24-bit ones,
// and 32-bit ones whose fourth byte is left as it is.
#pragma once

#include "CornerShape.h"
#include "Dib.h"

QOP_API void DrawMaskedRect(DIB* target, const DIB* source, int32_t sourceX, int32_t sourceY, int32_t targetX,
                            int32_t targetY, int32_t width, int32_t height);
QOP_API void DrawMasked(DIB* target, const DIB* source, int32_t x, int32_t y);

// Internal to the library. Rectangles are inclusive.

// x / 255, truncated, for 0 <= x <= 255 * 255: the division every blend uses.
uint32_t BlendDiv255(uint32_t x);
void FillShaped(DIB* target, FillColor fill, const RECT* shapeRect, const RECT* placeRect, const CornerShape* shape,
                int32_t imageX, int32_t imageY, const DIB* image);
void DrawTintedMask(DIB* target, ColorValue color, const uint8_t* mask, int32_t maskWidth, int32_t maskHeight,
                    int32_t angle, int32_t x, int32_t y, int32_t invert);
void DrawTextImage(DIB* target, const DIB* overlay, const wchar_t* text, const RECT* rect, HFONT font,
                   COLORREF textColor, COLORREF shadowColor, UINT format);
