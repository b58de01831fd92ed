// Simple pictures drawn in code for the demo launcher: a rounded tile in a
// colour gradient with a short white label, opaque inside, clear outside.
#pragma once

#include "Dib.h"

DIB* GlyphIcon(int32_t size, COLORREF top, COLORREF bottom, const wchar_t* label);
