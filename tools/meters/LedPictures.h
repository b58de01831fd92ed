// The pictures of the LED-bar meter sets, drawn in code. From the top: a
// band with the mark of what the meter measures (and, on the overlay, the
// lightning of external power), room for the meter's text, and a bar of ten
// segments.
#pragma once

#include "Dib.h"

#define LED_SEGMENTS 10

// Meter kinds as the meter files name them.
#define LED_MAIN_BATTERY 0
#define LED_BACKUP_BATTERY 1
#define LED_MEMORY 2
#define LED_STORAGE 3

// A picture `size` pixels high (32 or 64) and LedPictureWidth(size) wide
// with `lit` of the bar's segments lit (0..LED_SEGMENTS), the others dim,
// and the mark of meter `kind`; 32-bit with opacity, transparent elsewhere.
// Null when `size` is not a multiple of 32.
DIB* DrawLedBar(int32_t size, int32_t lit, int32_t kind);

// The external-power overlay: the lightning in the band of marks beside
// the kind's mark, transparent elsewhere, so that the level and the text
// stay as they are.
DIB* DrawPowerMark(int32_t size);

// Half as wide again as high: room for a text such as "512.0Mb" in a
// font large enough to read.
int32_t LedPictureWidth(int32_t size);

// The band of marks ends above row 7 of 32, the bar starts at LedBarTop;
// the text lies between them.
int32_t LedBarTop(int32_t size);
