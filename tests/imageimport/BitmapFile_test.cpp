// Bitmap files of every layout the platform's loader takes, through the
// picture loader: colour tables of 1, 4 and 8 bits, run-length coding,
// bit fields, rows stored top-down and the old core header. Each file holds
// the same small picture, so each must give the same pixels.
#include "PictureFile.h"

#include "Bytes.h"
#include "ImportPictures.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace importpics;

namespace {

// 4 x 2 pixels as colour-table indices, top row first. Every channel is 0
// or 255, so that a 16-bit file holds the colours exactly.
const uint32_t kPalette[8] = {
    0xFF00FF, // 0 magenta: the bottom-left colour, so the key
    0xFF0000, // 1 red
    0x00FF00, // 2 green
    0x0000FF, // 3 blue
    0xFFFFFF, // 4 white
    0x000000, // 5 black
    0xFFFF00, // 6 yellow
    0x00FFFF, // 7 cyan
};
const uint8_t kIndices[2][4] = {{4, 5, 6, 7}, {0, 1, 2, 3}};

// What the loader gives for that picture at its own size: the file has no
// opacity, so the bottom-left colour is transparent and the rest opaque.
const uint32_t kExpected[2][4] = {
    {0xFFFFFFFF, 0xFF000000, 0xFFFFFF00, 0xFF00FFFF},
    {0x00000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
};

// A 1-bit picture of two colours: magenta (0) and white (1).
const uint8_t kMonoIndices[2][4] = {{1, 0, 1, 1}, {0, 1, 1, 0}};
const uint32_t kMonoExpected[2][4] = {
    {0xFFFFFFFF, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF},
    {0x00000000, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000},
};

// The file header, then a 40-byte information header.
Bytes InfoHeader(int32_t height, uint16_t bitCount, uint32_t compression, uint32_t imageSize, uint32_t colours,
                 uint32_t extraBeforePixels) {
    const uint32_t pixelOffset = 14 + 40 + colours * 4 + extraBeforePixels;
    Bytes b;
    b.u8('B').u8('M').u32(pixelOffset + imageSize).u32(0).u32(pixelOffset);
    b.u32(40).u32(4).u32((uint32_t)height).u16(1).u16(bitCount).u32(compression).u32(imageSize);
    b.u32(2835).u32(2835).u32(colours).u32(0);
    return b;
}

Bytes& Table(Bytes& b, const uint32_t* colours, int count) {
    for (int i = 0; i < count; i++) b.u8(colours[i]).u8(colours[i] >> 8).u8(colours[i] >> 16).u8(0);
    return b;
}

// Rows from the bottom unless topDown; each row writes itself, padded to 4 bytes.
template <class WriteRow> void Rows(bool topDown, WriteRow writeRow) {
    for (int i = 0; i < 2; i++) writeRow(topDown ? i : 1 - i);
}

Bytes Palette1() {
    Bytes b = InfoHeader(2, 1, BI_RGB, 8, 2, 0);
    const uint32_t colours[2] = {0xFF00FF, 0xFFFFFF};
    Table(b, colours, 2);
    Rows(false, [&](int y) {
        uint8_t bits = 0;
        for (int x = 0; x < 4; x++) bits |= (uint8_t)(kMonoIndices[y][x] << (7 - x));
        b.u8(bits).u8(0).u16(0);
    });
    return b;
}

Bytes Palette4() {
    Bytes b = InfoHeader(2, 4, BI_RGB, 8, 8, 0);
    Table(b, kPalette, 8);
    Rows(false, [&](int y) { b.u8(kIndices[y][0] << 4 | kIndices[y][1]).u8(kIndices[y][2] << 4 | kIndices[y][3]).u16(0); });
    return b;
}

Bytes Palette8(bool topDown) {
    Bytes b = InfoHeader(topDown ? -2 : 2, 8, BI_RGB, 8, 8, 0);
    Table(b, kPalette, 8);
    Rows(topDown, [&](int y) {
        for (int x = 0; x < 4; x++) b.u8(kIndices[y][x]);
    });
    return b;
}

// Run-length coded, 8 bits: the bottom row as one literal run, the top row
// as runs of one; each row ends with 0 0, the picture with 0 1.
Bytes Rle8() {
    Bytes rle;
    rle.u8(0).u8(4).u8(0).u8(1).u8(2).u8(3).u8(0).u8(0);
    rle.u8(1).u8(4).u8(1).u8(5).u8(1).u8(6).u8(1).u8(7).u8(0).u8(0);
    rle.u8(0).u8(1);
    Bytes b = InfoHeader(2, 8, BI_RLE8, (uint32_t)rle.data.size(), 8, 0);
    Table(b, kPalette, 8);
    return b.raw(rle.data);
}

// Run-length coded, 4 bits: a literal run of four nibbles, then runs of two
// that alternate the two nibbles of their byte.
Bytes Rle4() {
    Bytes rle;
    rle.u8(0).u8(4).u8(0x01).u8(0x23).u8(0).u8(0);
    rle.u8(2).u8(0x45).u8(2).u8(0x67).u8(0).u8(0);
    rle.u8(0).u8(1);
    Bytes b = InfoHeader(2, 4, BI_RLE4, (uint32_t)rle.data.size(), 8, 0);
    Table(b, kPalette, 8);
    return b.raw(rle.data);
}

// 16 bits per pixel: 5-5-5 without masks, or 5-6-5 given as bit fields.
Bytes Bits16(bool fields) {
    Bytes b = InfoHeader(2, 16, fields ? BI_BITFIELDS : BI_RGB, 16, 0, fields ? 12 : 0);
    if (fields) b.u32(0xF800).u32(0x07E0).u32(0x001F);
    Rows(false, [&](int y) {
        for (int x = 0; x < 4; x++) {
            const uint32_t c = kPalette[kIndices[y][x]];
            const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, bl = c & 0xFF;
            b.u16(fields ? (r >> 3) << 11 | (g >> 2) << 5 | bl >> 3 : (r >> 3) << 10 | (g >> 3) << 5 | bl >> 3);
        }
    });
    return b;
}

// 32 bits per pixel with bit fields that put red lowest and blue above green.
Bytes Bits32Fields() {
    Bytes b = InfoHeader(2, 32, BI_BITFIELDS, 32, 0, 12);
    b.u32(0x000000FF).u32(0x0000FF00).u32(0x00FF0000);
    Rows(false, [&](int y) {
        for (int x = 0; x < 4; x++) {
            const uint32_t c = kPalette[kIndices[y][x]];
            b.u8(c >> 16).u8(c >> 8).u8(c).u8(0);
        }
    });
    return b;
}

// 24 bits per pixel, rows stored from the top (a negative height).
Bytes TopDown24() {
    Bytes b = InfoHeader(-2, 24, BI_RGB, 24, 0, 0);
    Rows(true, [&](int y) {
        for (int x = 0; x < 4; x++) {
            const uint32_t c = kPalette[kIndices[y][x]];
            b.u8(c).u8(c >> 8).u8(c >> 16);
        }
    });
    return b;
}

// The old 12-byte core header: 16-bit sizes and a table of three-byte
// entries, always all 2^8 of them.
Bytes Core8() {
    const uint32_t pixelOffset = 14 + 12 + 256 * 3;
    Bytes b;
    b.u8('B').u8('M').u32(pixelOffset + 8).u32(0).u32(pixelOffset);
    b.u32(12).u16(4).u16(2).u16(1).u16(8);
    for (int i = 0; i < 256; i++) {
        const uint32_t c = i < 8 ? kPalette[i] : 0x808080;
        b.u8(c).u8(c >> 8).u8(c >> 16);
    }
    Rows(false, [&](int y) {
        for (int x = 0; x < 4; x++) b.u8(kIndices[y][x]);
    });
    return b;
}

struct LayoutCase {
    const char* name;
    Bytes (*make)();
    const uint32_t (*expected)[4];
};

const LayoutCase kLayouts[] = {
    {"1-bit colour table", Palette1, kMonoExpected},
    {"4-bit colour table", Palette4, kExpected},
    {"8-bit colour table", [] { return Palette8(false); }, kExpected},
    {"8-bit run-length", Rle8, kExpected},
    {"4-bit run-length", Rle4, kExpected},
    {"16-bit 5-5-5", [] { return Bits16(false); }, kExpected},
    {"16-bit 5-6-5 bit fields", [] { return Bits16(true); }, kExpected},
    {"32-bit bit fields, red lowest", Bits32Fields, kExpected},
    {"8-bit colour table, top-down", [] { return Palette8(true); }, kExpected},
    {"24-bit top-down", TopDown24, kExpected},
    {"8-bit core header", Core8, kExpected},
};

void ExpectSamePixels(const LayoutCase* layouts, size_t count) {
    TempFolder folder;
    for (size_t i = 0; i < count; i++) {
        const LayoutCase& c = layouts[i];
        SCOPED_TRACE(c.name);
        const std::wstring path = folder.File(L"picture.bmp");
        ASSERT_TRUE(WriteBytes(path, c.make().data));
        PictureLoadResult result = PictureLoadResult::Missing;
        DibPtr picture(LoadPictureFile(path.c_str(), 4, 2, IconChooser(), &result));
        ASSERT_NE(picture, nullptr) << PictureLoadResultText(result);
        ASSERT_EQ(picture->width, 4);
        ASSERT_EQ(picture->height, 2);
        for (int y = 0; y < 2; y++) {
            for (int x = 0; x < 4; x++) {
                const uint32_t got = PixelOf(picture.get(), x, y), want = c.expected[y][x];
                EXPECT_EQ(Alpha(got), Alpha(want)) << "alpha at " << x << "," << y;
                // A transparent pixel's colour does not show.
                if (Alpha(want) != 0) {
                    EXPECT_EQ(Colour(got), Colour(want)) << std::hex << "colour at " << x << "," << y;
                }
            }
        }
    }
}

TEST(BitmapFiles, EveryLayoutGivesTheSamePixelsWithTheBottomLeftColourAsKey) {
    ExpectSamePixels(kLayouts, sizeof(kLayouts) / sizeof(kLayouts[0]));
}

} // namespace
