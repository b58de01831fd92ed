// Turning one row of unfiltered PNG samples into one row of the decoded
// bitmap: palette indices copied (2-bit ones widened to 4 bits), grey and
// colour samples to blue-green-red, 16-bit samples cut to their high byte,
// alpha samples to the alpha plane, colour through the gamma table.
#pragma once

#include <stddef.h>
#include <stdint.h>

// samples: the row as in the file; target: the bitmap row; alpha: the row of
// the alpha plane (only for the types with alpha); width in pixels; rowBytes:
// the length of the sample row; gamma: the table, or none.
using RowConverter = void (*)(const uint8_t* samples, uint8_t* target, uint8_t* alpha, size_t width,
                              size_t rowBytes, const uint8_t* gamma);

// The bitmap's bits per pixel: the bit depth for palette and grey images up
// to 8 bits (2 becomes 4, which bitmaps have), otherwise 24.
uint8_t DibBitCount(uint8_t colourType, uint8_t bitDepth);

// The converter of a supported colour type and bit depth.
RowConverter RowConverterFor(uint8_t colourType, uint8_t bitDepth, bool gamma);
