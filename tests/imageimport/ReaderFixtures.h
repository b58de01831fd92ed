// Hand-built icon images and icon files for the reader tests, and the
// pixels of decoded bitmaps read back through GDI.
#pragma once

#include "Bytes.h"
#include "IconList.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <stdint.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace readertest {

// 0x00RRGGBB colours, and the same as GDI reports them (0x00BBGGRR).
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;
inline COLORREF Ref(uint32_t rgb) {
    return RGB((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}

// The colour GDI reads at (x, y from the top) of any bitmap.
inline COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

struct Shape {
    int width = 0, height = 0, bitCount = 0;
    bool section = false; // a DIB section with pixels
    bool operator==(const Shape& o) const {
        return width == o.width && height == o.height && bitCount == o.bitCount && section == o.section;
    }
};
inline Shape ShapeOf(HBITMAP bitmap) {
    DIBSECTION info = {};
    Shape shape;
    if (!bitmap || GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return shape;
    shape.width = info.dsBm.bmWidth;
    shape.height = info.dsBm.bmHeight;
    shape.bitCount = info.dsBm.bmBitsPixel;
    shape.section = info.dsBm.bmBits != nullptr && info.dsBmih.biHeight > 0;
    return shape;
}

// Every record a reader leaves in a list holds a decoded image whose size is
// what the record says.
inline void ExpectWellFormed(const IconList& list, int mutant) {
    for (size_t i = 0; i < list.Count(); i++) {
        const TIconRec& record = list[i];
        const Shape mask = ShapeOf(record.mask.get());
        ASSERT_TRUE(mask.section) << mutant;
        ASSERT_EQ(1, mask.bitCount) << mutant;
        ASSERT_EQ(record.width, (uint8_t)mask.width) << mutant;
        ASSERT_EQ(record.height, (uint8_t)mask.height) << mutant;
        if (!record.colour) continue;
        const Shape colour = ShapeOf(record.colour.get());
        ASSERT_TRUE(colour.section) << mutant;
        ASSERT_EQ(mask.width, colour.width) << mutant;
        ASSERT_EQ(mask.height, colour.height) << mutant;
        ASSERT_EQ(record.bitCount, colour.bitCount) << mutant;
    }
}

// The stored bytes of pixel (x, y from the top) of a bottom-up 32-bit DIB
// section as 0xAARRGGBB.
inline uint32_t Raw32(HBITMAP bitmap, int x, int y) {
    DIBSECTION info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    const uint8_t* p = (const uint8_t*)info.dsBm.bmBits +
                       (size_t)(info.dsBm.bmHeight - 1 - y) * info.dsBm.bmWidthBytes + (size_t)x * 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

// One icon image as a file stores it: header, masks or colour table, colour
// rows bottom-up, mask rows bottom-up.
struct IconImageSpec {
    int32_t width = 4;
    int32_t height = 4;
    uint16_t bitCount = 24;
    uint32_t compression = BI_RGB;
    std::vector<uint32_t> masks;   // written after the header with BI_BITFIELDS
    std::vector<uint32_t> palette; // 0x00RRGGBB, exactly the entries written
    uint32_t coloursUsed = 0;
    uint32_t headerSize = 40;
    int32_t storedHeight = 0; // 0: twice the height
    // The stored value of pixel (x, y from the top): a palette index, a
    // 16-bit word, or 0xAARRGGBB.
    std::function<uint32_t(int, int)> pixel = [](int, int) { return 0u; };
    std::function<bool(int, int)> transparent = [](int, int) { return false; };
};

inline size_t StrideOf(int32_t width, int bits) {
    return ((size_t)width * bits + 31) / 32 * 4;
}

inline std::vector<uint8_t> IconImageBytes(const IconImageSpec& spec) {
    Bytes b;
    b.u32(spec.headerSize)
        .u32((uint32_t)spec.width)
        .u32((uint32_t)(spec.storedHeight ? spec.storedHeight : 2 * spec.height));
    b.u16(1).u16(spec.bitCount).u32(spec.compression).u32(0).u32(0).u32(0).u32(spec.coloursUsed).u32(0);
    for (uint32_t i = 40; i < spec.headerSize; i++)
        b.u8(0);
    for (uint32_t mask : spec.masks)
        b.u32(mask);
    for (uint32_t colour : spec.palette)
        b.u32(colour); // blue, green, red, 0
    const size_t stride = StrideOf(spec.width, spec.bitCount);
    for (int32_t row = 0; row < spec.height; row++) {
        const int y = spec.height - 1 - row;
        std::vector<uint8_t> line(stride);
        for (int x = 0; x < spec.width; x++) {
            const uint32_t v = spec.pixel(x, y);
            switch (spec.bitCount) {
            case 1:
                line[x / 8] |= (uint8_t)((v & 1) << (7 - x % 8));
                break;
            case 4:
                line[x / 2] |= (uint8_t)((v & 15) << (x % 2 ? 0 : 4));
                break;
            case 8:
                line[x] = (uint8_t)v;
                break;
            case 16:
                line[x * 2] = (uint8_t)v, line[x * 2 + 1] = (uint8_t)(v >> 8);
                break;
            case 24:
                memcpy(&line[x * 3], &v, 3);
                break;
            case 32:
                memcpy(&line[x * 4], &v, 4);
                break;
            }
        }
        b.raw(line);
    }
    const size_t maskStride = StrideOf(spec.width, 1);
    for (int32_t row = 0; row < spec.height; row++) {
        const int y = spec.height - 1 - row;
        std::vector<uint8_t> line(maskStride);
        for (int x = 0; x < spec.width; x++)
            if (spec.transparent(x, y)) line[x / 8] |= (uint8_t)(0x80 >> (x % 8));
        b.raw(line);
    }
    return b.data;
}

struct IconEntry {
    std::vector<uint8_t> image;
    uint8_t width = 0, height = 0, colours = 0;
    uint16_t planes = 1, bitCount = 0;
    // Overrides of what the directory says about the image's bytes.
    bool setOffset = false;
    uint32_t offset = 0;
    bool setSize = false;
    uint32_t size = 0;
};

// A directory (reserved 0, the type, the count) with its entries, then the
// images in order.
inline std::vector<uint8_t> IconFileBytes(const std::vector<IconEntry>& entries, uint16_t type = 1) {
    Bytes b;
    b.u16(0).u16(type).u16((uint32_t)entries.size());
    uint32_t offset = 6 + 16 * (uint32_t)entries.size();
    for (const IconEntry& e : entries) {
        b.u8(e.width).u8(e.height).u8(e.colours).u8(0).u16(e.planes).u16(e.bitCount);
        b.u32(e.setSize ? e.size : (uint32_t)e.image.size()).u32(e.setOffset ? e.offset : offset);
        offset += (uint32_t)e.image.size();
    }
    for (const IconEntry& e : entries)
        b.raw(e.image);
    return b.data;
}

// The pattern of the icon fixtures: quarters red, green, blue and grey S
// (top-left, top-right, bottom-left, bottom-right) with pixel (0, 0) black
// and transparent.
inline uint32_t PatternColour(int size, int x, int y) {
    if (x == 0 && y == 0) return kBlack;
    const int half = size / 2;
    if (y < half) return x < half ? kRed : kGreen;
    return x < half ? kBlue : (uint32_t)(size * 0x010101);
}

} // namespace readertest
