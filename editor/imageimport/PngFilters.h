// Undoing the row filters of PNG image data in place: each row starts with a
// filter byte (none, sub, up, average, Paeth) and predicts its bytes from the
// pixel to the left and the row above.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Turns the filtered bytes of one row back into samples, in place. `prior` is
// the previous row of the same image or pass, already unfiltered (zeros for
// the first row); `pixelBytes` is the distance to the pixel on the left (at
// least 1). False for a filter byte other than 0 to 4.
bool UnfilterRow(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t rowBytes, size_t pixelBytes);
