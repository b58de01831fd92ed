// Screen density and fonts made from stored parameters.
#pragma once

#include "Types.h"

QOP_API int32_t GetLogPixels(void);

// Internal to the library. Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
HFONT MakeFont(float size, uint8_t style, const wchar_t* faceName);
