// What a window shows on the screen, as a picture.
#pragma once

#include "HostBitmap.h"

// Copies the screen area of `window` (which must be painted and on top) into
// `picture`.
bool CaptureWindow(HWND window, HostBitmap* picture);
