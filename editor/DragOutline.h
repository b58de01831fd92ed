// The outline of a dragged item, drawn by inversion on the preview so that
// drawing the same outline a second time takes it away again.
#pragma once

#include <windows.h>

struct Launcher;

// Draws the item frame's rounded outline of `outline` on `dc` with the
// launcher's item pen in the mode R2_NOTXORPEN, clipped to `outline`. A
// frame of width 0 is outlined one pixel wide.
void DrawDragOutline(HDC dc, Launcher& launcher, const RECT& outline);

// One step of a drag: the outline at `from` taken away and drawn at `to`,
// with the drawing mode and pen set once for both.
void MoveDragOutline(HDC dc, Launcher& launcher, const RECT& from, const RECT& to);
