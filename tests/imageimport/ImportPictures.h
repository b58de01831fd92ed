// Pictures for the import tests: bitmaps made from pixel lists, pixels of
// results read back from the top, owned results.
#pragma once

#include "BitmapPixels.h"
#include "Dib.h"
#include "DibPtr.h"
#include "Handles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace importpics {


constexpr uint32_t kRed = 0x00FF0000, kGreen = 0x0000FF00, kBlue = 0x000000FF, kWhite = 0x00FFFFFF,
                   kBlack = 0x00000000;

// A 24- or 32-bit bitmap from 0xAARRGGBB values, top row first.
inline HBITMAP MakeBitmap(int32_t width, int32_t height, const std::vector<uint32_t>& pixels, int32_t bitCount) {
    Pixels32 source;
    source.width = width;
    source.height = height;
    source.pixels = pixels;
    return DibSectionFromPixels(source, bitCount);
}

// A 1-bit mask: bits set where `set` is true, top row first.
inline HBITMAP MakeMask(int32_t width, int32_t height, const std::vector<bool>& set) {
    uint8_t* bits = nullptr;
    HBITMAP mask = NewDibSection(width, height, 1, &bits);
    const size_t rowBytes = DibStride(width, 1);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            if (set[(size_t)y * width + x]) bits[(size_t)(height - 1 - y) * rowBytes + x / 8] |= (uint8_t)(0x80 >> (x % 8));
    return mask;
}

// Pixel (x, y) from the top of a 32-bit picture as 0xAARRGGBB.
inline uint32_t PixelOf(const DIB* dib, int32_t x, int32_t y) {
    const int32_t rowBytes = ((dib->info->bmiHeader.biBitCount * dib->width + 31) / 32) * 4;
    const uint8_t* p = dib->bits + (size_t)(dib->height - 1 - y) * rowBytes + (size_t)x * 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Every pixel of a bitmap, top row first, as 0xAARRGGBB (fourth byte as stored for 32-bit).
inline std::vector<uint32_t> PixelsOf(HBITMAP bitmap) {
    Pixels32 pixels;
    if (!ReadPixels32(bitmap, &pixels)) return {};
    return pixels.pixels;
}

inline uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }
inline uint32_t Colour(uint32_t pixel) { return pixel & 0xFFFFFF; }

}  // namespace importpics
