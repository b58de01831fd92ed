// DIB sections for the pictures the readers decode. Every bitmap a reader
// hands out is made here, so that the handle and the pixel pointer are
// checked in one place.
#pragma once

#include "Handles.h"

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// Bytes per row of a DIB of the given width and depth, padded to 4 bytes;
// 0 for a width that is not positive or a row that would not fit a size_t.
size_t DibStride(int32_t width, int32_t bitCount);

// A DIB section described by `info` (the header, then its masks or colour
// table). Its pixels start zeroed. Empty unless both the bitmap and its
// pixels were made; `bits` then points at the first stored row.
GdiObject<HBITMAP> MakeDibSection(const BITMAPINFO* info, uint8_t** bits);

// A plain bottom-up DIB section of 1 (black and white table), 24 or 32
// bits, zero-filled, within the picture limits; the caller owns it. None on
// failure.
HBITMAP NewDibSection(int32_t width, int32_t height, int32_t bitCount, uint8_t** bits);
