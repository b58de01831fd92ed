// Fitting any picture source to a launcher picture: a 32-bit DIB of the
// requested size whose fourth byte is the opacity, taken from an alpha
// bitmap, from an icon's mask and alpha, or from a key colour.
#pragma once

#include "Dib.h"
#include "IconList.h"

#include <windows.h>
#include <stdint.h>

// Stretches the colour bitmap over a new width x height picture (aspect not
// kept) and takes the opacity from the red channel of the mask source
// stretched the same way; without a mask source every pixel is opaque.
// None when either size is not positive or the colour bitmap is no bitmap.
DIB* FitPicture(HBITMAP colour, HBITMAP maskSource, int32_t width, int32_t height);

// Opacity byte of every target pixel = red byte of the mask's pixel. The mask
// is a 24-bit picture of the target's size; other masks leave the target as
// it was.
void ApplyMask(DIB* target, const DIB* mask);

// The opacity of an icon image as a 24-bit bitmap of the colour bitmap's
// size (grey = opacity), from its 1-bit mask (used only when it is 1-bit and
// of the colour bitmap's size) and the fourth byte of a 32-bit colour image.
// None without a usable mask when the colour image is not 32-bit.
HBITMAP AlphaFromIcon(HBITMAP colour, HBITMAP mask);

// The fourth bytes of a 32-bit bitmap as a 24-bit grey bitmap; none for
// another depth or when every fourth byte is 0 (the byte is then unused).
HBITMAP AlphaChannelOf(HBITMAP bitmap);

// Every pixel of the 24-bit bitmap that has the key's colour turns black, all
// others white.
void KeyColourMask(HBITMAP bitmap, COLORREF key);
// A key-colour mask made from a copy of the picture, keyed on its
// bottom-left pixel. The caller owns the result.
HBITMAP KeyColourMaskOf(HBITMAP colour);

// Index of the image of the group first..last (inclusive) to keep for the
// target width: the first exactly as wide, else the narrowest wider one,
// else the first of the widest.
size_t BestIconInGroup(const IconList& list, size_t first, size_t last, int32_t width);
// Keeps one image of each run of same-named images, in list order.
void KeepOneIconPerGroup(IconList& list, int32_t width);

// The colour and 1-bit mask bitmaps of an icon handle; false when it gives
// no colour image.
bool IconHandleToRecord(HICON icon, TIconRec& record);
// An icon handle fitted to width x height with its opacity; none for a null
// handle.
DIB* IconToPicture(HICON icon, int32_t width, int32_t height);
// A record's colour image fitted with the opacity of its mask and alpha.
DIB* IconRecordToPicture(const TIconRec& record, int32_t width, int32_t height);

// A new 32-bit picture of width x height with the picture stretched into it,
// opacity bytes included; none for no picture.
DIB* StretchPicture(const DIB* picture, int32_t width, int32_t height);
