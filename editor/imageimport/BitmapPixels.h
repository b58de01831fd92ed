// Reading any bitmap's pixels in one known layout, and making the plain
// bottom-up DIB sections the import works with.
#pragma once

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

// A new bottom-up DIB section of 1 (black and white table), 24 or 32 bits,
// zero-filled; its pixel storage through bits. None on failure.
HBITMAP NewDibSection(int32_t width, int32_t height, int32_t bitCount, uint8_t** bits);

// The pixels written into a new 24- or 32-bit DIB section (fourth bytes kept
// for 32). The caller owns it.
HBITMAP DibSectionFromPixels(const Pixels32& source, int32_t bitCount);

// Bytes in one stored row of width pixels at bitCount bits.
inline size_t RowBytes(int32_t width, int32_t bitCount) {
    return (((size_t)width * (size_t)bitCount + 31) / 32) * 4;
}
