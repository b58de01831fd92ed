// Item captions kept as pixels: drawing text is by far the dearest part of
// a paint, and a caption drawn again with the same text, font, colours and
// size over the same pixels gives the same pixels. Each item of the active
// tab has a slot holding what lay under its caption and what the caption
// made of it; a caption whose background is unchanged is copied from there.
// The slots are made once, for the largest caption of the launcher, so that
// switching tabs or pressing an item needs no memory of its own.
#pragma once

#include "View.h"

// Draws `text` into `rect` of the picture with its one-pixel shadow to the
// lower right (DrawTextW, centred, word-wrapped), as the caption of item
// `index` of the active tab; `draw` draws it when the slot cannot give it.
void DrawItemCaption(Launcher* launcher, DIB* picture, int32_t index, const wchar_t* text, const RECT& rect,
                     COLORREF shadow, COLORREF color, void (*draw)(HDC, const wchar_t*, RECT, COLORREF, COLORREF));

// Forgets every kept caption: fonts or layout have changed.
void ForgetCaptions();

// Frees the slots (on unload).
void FreeCaptions();
