// Pictures with opacity shown in a list view: each composed over the list's
// own background into an image list of 24-bit images, one image per
// picture so that row and image indices agree.
#pragma once

#include "Dib.h"

#include <windows.h>
#include <commctrl.h>

#include <vector>

// The list view's background colour, the system's window colour when the
// list draws none of its own.
COLORREF ListBackground(HWND list);

// Adds each picture, centred in width x height and drawn with its opacity
// over `background`; a missing picture adds background only. Stops at the
// first image that cannot be made or added; the number added.
size_t AddPictures(HIMAGELIST images, const std::vector<const DIB*>& pictures, int32_t width, int32_t height,
                   COLORREF background);
