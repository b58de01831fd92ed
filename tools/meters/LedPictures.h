// The pictures of the LED-bar meter sets, drawn in code: a bar of ten
// segments under room for the meter's text, and a lightning mark that is
// laid over the bar while the device runs on external power.
#pragma once

#include "Dib.h"

#define LED_SEGMENTS 10

// A bar `size` pixels square (32 or 64) with `lit` of its segments lit
// (0..LED_SEGMENTS), the others dim; 32-bit with opacity, transparent
// around the bar. Null when `size` is not a multiple of 32.
DIB* DrawLedBar(int32_t size, int32_t lit);

// The external-power mark, transparent elsewhere, for the same size.
DIB* DrawPowerMark(int32_t size);

// Rows above this one are left free for the text.
int32_t LedTextAreaBottom(int32_t size);
