// The outline of a dragged item, drawn by inversion on the preview so that
// drawing the same outline a second time takes it away again.
#pragma once

#include <windows.h>

struct Launcher;

// Draws the item frame's rounded outline of `outline` on `dc` with the
// launcher's item pen in the mode R2_NOTXORPEN, clipped to `outline`. A
// frame of width 0 is outlined one pixel wide.
void DrawDragOutline(HDC dc, Launcher& launcher, const RECT& outline);
