// 32-bit pictures the editor tests hand to dialogs and meter files: made
// from a colour per pixel or of one colour, read back a pixel at a time or
// as the whole storage. Colours are 0xAARRGGBB, y counted from the top.
#pragma once

#include "Dib.h"

#include <stddef.h>
#include <stdint.h>
#include <vector>

namespace solid_pictures {

// A picture of `width` x `height` whose pixels `colour(x, y)` gives.
template <typename Colour> DIB* MakePicture(int width, int height, Colour colour) {
    DIB* dib = NewDIB(width, height, 32);
    if (!dib || !dib->bits) return dib;
    const int32_t rowSize = ScanLineSize(dib);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = ScanLine(dib, y, rowSize);
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            row[4 * x + 0] = static_cast<uint8_t>(c);
            row[4 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[4 * x + 2] = static_cast<uint8_t>(c >> 16);
            row[4 * x + 3] = static_cast<uint8_t>(c >> 24);
        }
    }
    return dib;
}

// A picture of one colour.
inline DIB* SolidPicture(int width, int height, uint32_t argb) {
    return MakePicture(width, height, [argb](int, int) { return argb; });
}

// One pixel of a 32-bit picture.
inline uint32_t PixelOf(const DIB* dib, int x, int y) {
    const uint8_t* row = ScanLine(dib, y, ScanLineSize(dib));
    return static_cast<uint32_t>(row[4 * x]) | static_cast<uint32_t>(row[4 * x + 1]) << 8 |
           static_cast<uint32_t>(row[4 * x + 2]) << 16 | static_cast<uint32_t>(row[4 * x + 3]) << 24;
}

// The whole storage of a picture, row padding included; empty for none.
inline std::vector<uint8_t> PixelBytes(const DIB* dib) {
    if (!dib || !dib->bits) return {};
    return std::vector<uint8_t>(dib->bits, dib->bits + static_cast<size_t>(ScanLineSize(dib)) * dib->height);
}

}  // namespace solid_pictures
