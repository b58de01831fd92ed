// How the soft-key bar looks: a dark strip, darker towards the bottom, with
// white bold labels; a pressed key is lit in blue. The bar and its
// input-panel button paint with the same strokes so that they read as one.
#pragma once

#include <windows.h>

// The bar's background over `rect` of `dc` (rows counted from the bar's top)
// for a bar `height` high; `lit` for a key under the stylus.
void PaintSoftKeyBackground(HDC dc, const RECT& rect, int height, bool lit);

// A small keyboard centred in `rect`: the input-panel button's face.
void PaintKeyboardSymbol(HDC dc, const RECT& rect);

// The labels' font for a screen of `dpi` dots per inch; the caller deletes it.
HFONT CreateSoftKeyFont(int dpi);

// The labels' colour.
constexpr COLORREF kSoftKeyTextColour = RGB(255, 255, 255);
