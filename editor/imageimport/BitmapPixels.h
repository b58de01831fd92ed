// Reading any bitmap's pixels in one known layout, and making the plain
// bottom-up DIB sections the import works with.
#pragma once

#include "DecodedBitmap.h"

#include <windows.h>
#include <stdint.h>

#include <vector>

// A bitmap's pixels as 32-bit blue, green, red, fourth byte; top row first.
struct Pixels32 {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitCount = 0;  // of the bitmap they came from
    std::vector<uint32_t> pixels;

    uint32_t At(int32_t x, int32_t y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};

// False for no bitmap or one beyond the picture limits.
bool ReadPixels32(HBITMAP bitmap, Pixels32* out);

// Width, height and bits per pixel of a bitmap; false for no bitmap.
bool BitmapSize(HBITMAP bitmap, int32_t* width, int32_t* height, int32_t* bitCount);

// Stores the blue, green and red bytes of a 0xAARRGGBB pixel.
inline void StoreBgr(uint8_t* target, uint32_t pixel) {
    target[0] = (uint8_t)pixel;
    target[1] = (uint8_t)(pixel >> 8);
    target[2] = (uint8_t)(pixel >> 16);
}

// The pixels written into a new 24- or 32-bit DIB section (fourth bytes kept
// for 32). The caller owns it.
HBITMAP DibSectionFromPixels(const Pixels32& source, int32_t bitCount);
