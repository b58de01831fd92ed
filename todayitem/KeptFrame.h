// Showing the kept composition again. A paint of the Today view composes
// the same picture as the last one when the launcher's view state, its
// meters and the wallpaper beneath are unchanged; the wallpaper is asked
// of the shell anyway (only the shell knows whether it changed) and
// compared, pixel for pixel, with a copy kept from the last full
// composition. In the editor the editor changes the records directly, so
// every paint there composes afresh.
#pragma once

#include "View.h"

// True when `picture`, the composition picture, still holds what a full
// paint would compose now. Brings the meters of the active tab up to date.
bool KeptFrameStillShows(Launcher* launcher, const DIB* picture);

// Called for a full composition once the wallpaper fills the whole picture
// and before anything is drawn over it: keeps a copy of the wallpaper and
// the view state. Nothing is kept when memory for the copy is missing.
void KeepFrame(Launcher* launcher, const DIB* picture);

// The composition picture changed in part (an in-place redraw) or the
// graphics objects were made again: the next paint composes afresh.
void ForgetKeptFrame();

// Frees the copy (on unload and when the window's size changes).
void FreeKeptFrame();
