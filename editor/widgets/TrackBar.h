// A horizontal track bar with a range, as the fill rows use for a
// transparency from 0 to 255. Moving it sends WM_HSCROLL to the parent.
#pragma once

#include "DialogScale.h"

#include <windows.h>

namespace TrackBar {

HWND Create(HWND parent, int id, const DialogLayout& layout, int x, int y, int width, int height, int minimum,
            int maximum);
int Position(HWND bar);
// Sets the position, kept within the range.
void SetPosition(HWND bar, int position);

}  // namespace TrackBar
