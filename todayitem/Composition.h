// The picture the launcher is composed in before it goes to the window: one
// 32-bit picture of the window's size, kept from paint to paint. Every paint and
// every in-place redraw (a tab, an item, a meter, the strip, the page)
// draws into it in window coordinates and copies the area it drew to the
// window, so none of them makes a picture of its own.
#pragma once

#include "View.h"

// The kept picture, of the window's client size: made on first use and made
// again when the window's size has changed. Null when no picture can be made.
DIB* CompositionPicture(Launcher* launcher);

// Frees the kept picture and the kept icon pixels (on unload; the next
// paint makes them again).
void FreeComposition();

// The pixels of an icon read on demand, read from the private icon copy
// into one buffer kept for all of them (made once, for the launcher's
// largest icon) rather than into a picture of the icon's own. Fills `view`
// to describe them and returns it; an icon whose pixels cannot be read back
// is freed and cleared, and null is returned.
const DIB* ReadDeferredIcon(Launcher* launcher, Item* item, DIB* view);

// Paints what lies beneath the launcher into `area` of the picture (window
// coordinates, right and bottom inclusive): the Today wallpaper, or the
// editor's background.
void PaintBackground(Launcher* launcher, DIB* picture, const RECT& area);

// The Today wallpaper under rows `top` to `top` + `rows` - 1 of the window,
// painted into the top rows of `band`, a picture of the window's width.
void PaintWallpaperBand(Launcher* launcher, DIB* band, int32_t top, int32_t rows);

// Copies `area` of the picture to the same place on the window. The kept
// composition no longer matches a full paint afterwards.
void ShowArea(Launcher* launcher, const DIB* picture, const RECT& area);

// The editor's picture behind its preview (Launcher.editorBackground),
// built once and kept.
DIB* EditorBackground(Launcher* launcher);
