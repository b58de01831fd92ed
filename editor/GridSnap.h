// Grid snapping of a dragged item: its place relative to the content origin
// is moved onto the nearest grid line, a remainder of exactly half a step
// rounding down.
#pragma once

#include <windows.h>

struct Launcher;

// `offset` snapped to multiples of `step`; a step of 1 or less leaves it.
int SnapOffset(int offset, int step);

// The content origin of the preview: below the tab strip, at the grid's left.
POINT ContentOrigin(const Launcher& launcher);

// `rect` moved so that its top-left corner lies on the grid of
// `stepX` x `stepY` counted from the content origin.
RECT SnapToGrid(const RECT& rect, const Launcher& launcher, int stepX, int stepY);
