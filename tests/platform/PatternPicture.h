// A wallpaper picture for tests: every pixel of one period has its own
// colour, none of them grey, so that a wrong offset or a missing tile shows.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <vector>

// 37 is odd, so the red channel differs for every x below 256.
inline COLORREF PatternColour(int x, int y) {
    return RGB((30 + 37 * x) & 0xFF, (240 - 40 * y) & 0xFF, (128 + 9 * (x + y)) & 0xFF);
}

// The colour at (x, y) of the picture tiled without end in every direction.
inline COLORREF PatternAt(int width, int height, int x, int y) {
    return PatternColour(((x % width) + width) % width, ((y % height) + height) % height);
}

// The picture as a 24-bit bottom-up BMP file.
inline std::vector<uint8_t> PatternBmp(int width, int height) {
    const int rowSize = (width * 3 + 3) & ~3;
    const uint32_t pixelBytes = static_cast<uint32_t>(rowSize * height);
    std::vector<uint8_t> file;
    auto u8 = [&](uint32_t v) { file.push_back(static_cast<uint8_t>(v)); };
    auto u16 = [&](uint32_t v) { u8(v), u8(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    u8('B'), u8('M'), u32(14 + 40 + pixelBytes), u32(0), u32(14 + 40);
    u32(40), u32(width), u32(height), u16(1), u16(24), u32(BI_RGB), u32(pixelBytes), u32(2835), u32(2835), u32(0),
        u32(0);
    for (int row = height - 1; row >= 0; row--) {
        for (int x = 0; x < width; x++) {
            const COLORREF c = PatternColour(x, row);
            u8(GetBValue(c)), u8(GetGValue(c)), u8(GetRValue(c));
        }
        for (int pad = width * 3; pad < rowSize; pad++) u8(0);
    }
    return file;
}
