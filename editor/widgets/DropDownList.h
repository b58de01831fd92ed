// A drop-down list: a combo box of fixed choices, filled from a list of
// texts (for example the parts of a "|" list text).
#pragma once

#include "DialogScale.h"

#include <windows.h>

#include <string>
#include <vector>

namespace DropDownList {

// `height` is the closed box's height in 96-dpi units; the open list shows
// up to `visibleRows` choices below it.
HWND Create(HWND parent, int id, const DialogLayout& layout, int x, int y, int width, int height, int visibleRows = 8);
// Replaces the choices and selects `selected` (none when out of range).
void SetChoices(HWND list, const std::vector<std::wstring>& choices, int selected);
// The selected choice's index, -1 for none.
int Selected(HWND list);
void Select(HWND list, int index);

}  // namespace DropDownList
