/*
 * Builds small Targa files in memory, loads them with TargaReader and checks the pixels, the alpha
 * picture, the size and the error it reports. A TargaSpec goes through MakeTarga, which writes
 * header, colour map and pixels, while Expected takes the wanted colour straight from the same
 * reference tables, so the two meet only in the comparison. TargaDecode runs that round over the
 * table of formats; other tests write packets or bare headers by hand where the reference picture
 * does not fit. The rest feed in cut, contradictory or damaged bytes and want either a refusal
 * that leaves the reader empty or a picture that matches its reported size.
 */
#include "TargaReader.h"

#include "Bytes.h"
#include "Mutations.h"
#include "ReaderFixtures.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace readertest;

namespace {

// The reference picture, 3 x 2, top row first, 0xAARRGGBB. Every channel is
// a multiple of 8 so that 5-bit forms hold it exactly.
const int kW = 3, kH = 2;
// The six colours differ even without their alpha, so a swapped, mirrored or shifted pixel shows
// up. It also means PutPackets turns this picture into one literal packet; a run needs
// hand-written bytes, as in RunsCrossRowEnds.
const std::vector<uint32_t> kPicture = {
    0xFFF80000, 0x8000F800, 0x400000F8, // red, green, blue with falling alpha
    0x00F8F8F8, 0xFF000000, 0xC0808080, // white, black, grey
};
// The same as grey levels for the grey types.
const std::vector<uint8_t> kGreys = {0, 64, 128, 192, 248, 8};

// The constructor's defaults let a case name just the leading fields: {2, 24} is raw true colour,
// top-down, with no map and no ID.
struct TargaSpec {
    TargaSpec(uint8_t type = 2, uint8_t depth = 24, uint8_t mapType = 0, uint8_t mapBits = 0,
              uint16_t mapFirst = 0, uint8_t descriptor = 0x20, std::vector<uint8_t> id = {})
        : type(type), depth(depth), mapType(mapType), mapBits(mapBits), mapFirst(mapFirst),
          descriptor(descriptor), id(std::move(id)) {}
    // The low three bits give the kind (1 mapped, 2 true colour, 3 grey) and adding 8 makes it
    // run-length packed, so 10 is packed true colour.
    uint8_t type;
    uint8_t depth;
    uint8_t mapType;
    uint8_t mapBits;
    // The index of the map's first entry. It goes into the header and is added to the stored
    // indices, so both sides must agree.
    uint16_t mapFirst;
    uint8_t descriptor; // top-down unless a case says otherwise
    // Written straight after the fixed header, with its length in the header's first byte, so it
    // can hold 255 bytes at most.
    std::vector<uint8_t> id;
};

// Drops alpha and the low three bits of each channel: 0xFFF80000 has red 248, 248 / 8 = 31, giving
// 0x7C00. Since Expected wants 248 back, the tests require the reader to widen 31 to 248, not to
// 255.
uint32_t Pack555(uint32_t argb) {
    return (((argb >> 16) & 255) / 8) << 10 | (((argb >> 8) & 255) / 8) << 5 | (argb & 255) / 8;
}

// Serves both pixels and map entries. Depths 15 and 16 share one two-byte form with the top bit
// clear; 24 bits go out blue first, so red is 00 00 F8.
void PutColour(Bytes& b, uint32_t argb, int bits) {
    if (bits == 15 || bits == 16)
        b.u16(Pack555(argb));
    else if (bits == 24)
        b.u8(argb).u8(argb >> 8).u8(argb >> 16);
    else
        b.u32(argb);
}

// The file's pixel values in file order: rows top-down or bottom-up as the
// descriptor says.
std::vector<std::vector<uint8_t>> FilePixels(const TargaSpec& spec, const std::vector<uint32_t>& palette) {
    // One byte string for each pixel lets PutPackets compare whole pixels without knowing their
    // depth.
    std::vector<std::vector<uint8_t>> pixels;
    // Either of bits 4 and 5 counts as top-down. Bit 4 does not mirror the rows: pixels still run
    // left to right.
    const bool topDown = (spec.descriptor & 0x30) != 0;
    const int base = spec.type & 7;
    for (int r = 0; r < kH; r++) {
        // In a bottom-up file the first stored row is the picture's last, y = 1 here.
        const int y = topDown ? r : kH - 1 - r;
        for (int x = 0; x < kW; x++) {
            const size_t i = (size_t)y * kW + x;
            Bytes p;
            if (base == 1) {
                // The search must succeed, which holds because MakeTarga collects the palette from
                // this same picture.
                const size_t index = std::find(palette.begin(), palette.end(), kPicture[i]) - palette.begin();
                // Stored indices count from mapFirst: with 5, red is palette entry 0 but is stored
                // as 5, and the reader has to subtract it again.
                p.u8((uint32_t)(index + spec.mapFirst));
            } else if (base == 3) {
                p.u8(kGreys[i]);
            } else {
                PutColour(p, kPicture[i], spec.depth);
            }
            pixels.push_back(p.data);
        }
    }
    return pixels;
}

// Run-length packets: runs of equal pixels, literals for the rest; packets
// run on across rows.
void PutPackets(Bytes& b, const std::vector<std::vector<uint8_t>>& pixels) {
    for (size_t i = 0; i < pixels.size();) {
        size_t run = 1;
        // A packet's count is kept as count - 1 in seven bits, hence the limit of 128 here and for
        // literals.
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i])
            run++;
        if (run > 1) {
            // The top bit marks a run, and the pixel is stored once: six equal pixels give 0x85
            // and one pixel.
            b.u8(0x80 | (uint32_t)(run - 1)).raw(pixels[i]);
            i += run;
            continue;
        }
        size_t literal = 1;
        // The literal grows until the next pixel would start a run. For A B C C it takes A and B,
        // stops because C equals its follower, and leaves C C to the next round. The last pixel
        // has no follower and is taken, and testing the bounds first keeps the comparison inside
        // the list.
        while (i + literal < pixels.size() && literal < 128 &&
               (i + literal + 1 >= pixels.size() || pixels[i + literal] != pixels[i + literal + 1]))
            literal++;
        b.u8((uint32_t)(literal - 1));
        for (size_t k = 0; k < literal; k++)
            b.raw(pixels[i + k]);
        i += literal;
    }
}

// Gives 18 bytes followed by the ID. Tests rely on this layout: byte 7 is the map's entry size,
// and the cut positions count from 18. Width and height can be set apart from the reference
// picture for tests that supply their own pixels or none.
std::vector<uint8_t> Header(const TargaSpec& spec, uint16_t mapLength, int width = kW, int height = kH) {
    Bytes b;
    b.u8((uint32_t)spec.id.size()).u8(spec.mapType).u8(spec.type);
    b.u16(spec.mapFirst).u16(mapLength).u8(spec.mapBits);
    b.u16(0).u16(0).u16(width).u16(height).u8(spec.depth).u8(spec.descriptor);
    b.raw(spec.id);
    return b.data;
}

// Writes the parts in the order the format wants: header with ID, colour map, pixels. The palette
// holds the colours in order of first use and is filled for mapped types only, so a true-colour
// spec with mapType 1 announces a map of zero entries.
std::vector<uint8_t> MakeTarga(const TargaSpec& spec) {
    std::vector<uint32_t> palette;
    if ((spec.type & 7) == 1)
        for (uint32_t c : kPicture)
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    Bytes b;
    b.raw(Header(spec, spec.mapType ? (uint16_t)palette.size() : 0));
    if (spec.mapType)
        for (uint32_t c : palette)
            PutColour(b, c, spec.mapBits);
    const auto pixels = FilePixels(spec, palette);
    if (spec.type >= 9) {
        PutPackets(b, pixels);
    } else {
        for (const auto& p : pixels)
            b.raw(p);
    }
    return b.data;
}

// What the reader should show at (x, y): colour and, for 32-bit true colour,
// alpha.
uint32_t Expected(const TargaSpec& spec, int x, int y) {
    const size_t i = (size_t)y * kW + x;
    // Repeats the level in all three channels: 64 becomes 0x404040.
    if ((spec.type & 7) == 3) return kGreys[i] * 0x010101u;
    // Alpha is masked off, and TargaDecode compares it separately. White has alpha 0 and is still
    // expected as F8F8F8, so colours must not be multiplied by alpha.
    return kPicture[i] & 0xFFFFFF;
}

// Names must stay distinct once their punctuation has become underscores, because googletest
// refuses duplicate test names.
struct TargaCase {
    const char* name;
    TargaSpec spec;
};

const TargaCase kDecodeCases[] = {
    {"mapped 8-bit, 24-bit map", {1, 8, 1, 24}},
    {"mapped 8-bit, 32-bit map", {1, 8, 1, 32}},
    {"mapped 8-bit, 16-bit map", {1, 8, 1, 16}},
    {"mapped 8-bit, 15-bit map", {1, 8, 1, 15}},
    {"mapped with a first index", {1, 8, 1, 24, 5}},
    {"true colour 16", {2, 16}},
    {"true colour 24", {2, 24}},
    {"true colour 32", {2, 32}},
    {"grey 8", {3, 8}},
    {"packed mapped 8-bit", {9, 8, 1, 24}},
    {"packed true colour 16", {10, 16}},
    {"packed true colour 24", {10, 24}},
    {"packed true colour 32", {10, 32}},
    {"packed grey 8", {11, 8}},
    {"with an ID field", {2, 24, 0, 0, 0, 0x20, {1, 2, 3, 4, 5}}},
    {"bottom-up rows", {2, 24, 0, 0, 0, 0x00}},
    {"bottom-up packed rows", {10, 32, 0, 0, 0, 0x00}},
    {"descriptor bit 4 as top-down", {2, 24, 0, 0, 0, 0x10}},
    {"attribute bits set", {2, 32, 0, 0, 0, 0x28}},
    {"true colour with an unused map", {2, 24, 1, 24}},
};

// googletest finds this by argument-dependent lookup, so it must stay in TargaCase's namespace;
// otherwise a failure would show the struct's raw bytes.
void PrintTo(const TargaCase& c, std::ostream* out) {
    *out << c.name;
}

class TargaDecode : public ::testing::TestWithParam<TargaCase> {};

TEST_P(TargaDecode, GivesTheKnownPixelsTheRightWayUp) {
    const TargaSpec& spec = GetParam().spec;
    TargaReader reader;
    // The two MakeTarga calls give equal bytes, so pointer and size fit together. Both temporaries
    // are gone after this statement, so the checks below need pixels the reader holds itself.
    ASSERT_TRUE(reader.LoadFromMemory(MakeTarga(spec).data(), MakeTarga(spec).size()))
        << TargaReader::ErrorText(reader.LastError());
    ASSERT_FALSE(reader.Empty());
    EXPECT_EQ(kW, reader.Width());
    EXPECT_EQ(kH, reader.Height());
    // The picture is 32 bits deep whatever the file's depth. The extra parentheses keep the macro
    // from splitting the braces at their commas.
    EXPECT_EQ((Shape{kW, kH, 32, true}), ShapeOf(reader.Colour()));
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
            EXPECT_EQ(Expected(spec, x, y), Raw32(reader.Colour(), x, y) & 0xFFFFFF)
                << "pixel " << x << "," << y;

    // Only 32-bit true colour has alpha: its grey is the alpha byte.
    const bool alpha = (spec.type == 2 || spec.type == 10) && spec.depth == 32;
    // Alpha follows from type and depth alone: descriptor 0x20 declares no attribute bits, yet a
    // 32-bit file must report alpha just as with 0x28.
    EXPECT_EQ(alpha, reader.HasAlpha());
    EXPECT_EQ(alpha, reader.Alpha() != nullptr);
    if (alpha) {
        EXPECT_EQ((Shape{kW, kH, 32, true}), ShapeOf(reader.Alpha()));
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++)
                EXPECT_EQ((kPicture[(size_t)y * kW + x] >> 24) * 0x010101u,
                          Raw32(reader.Alpha(), x, y) & 0xFFFFFF);
    }
}

// googletest accepts only letters, digits and underscores here, so "grey 8" becomes "grey_8". The
// cast matters because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Targa, TargaDecode, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<TargaCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; c++)
                                 name += isalnum((unsigned char)*c) ? *c : '_';
                             return name;
                         });

TEST(Targa, BottomUpAndTopDownFilesLoadTheSameWayUp) {
    TargaSpec top{2, 24};
    TargaSpec bottom = top;
    bottom.descriptor = 0;
    const auto topBytes = MakeTarga(top), bottomBytes = MakeTarga(bottom);
    ASSERT_NE(topBytes, bottomBytes); // the rows are stored in opposite orders
    TargaReader a, b;
    ASSERT_TRUE(a.LoadFromMemory(topBytes.data(), topBytes.size()));
    ASSERT_TRUE(b.LoadFromMemory(bottomBytes.data(), bottomBytes.size()));
    // Compares all 32 bits. Agreement alone would also hold if both pictures were upside down, so
    // the top left pixel is checked afterwards.
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
            EXPECT_EQ(Raw32(a.Colour(), x, y), Raw32(b.Colour(), x, y));
    // Red is at the top left, as GDI sees it.
    EXPECT_EQ(Ref(0xF80000), PixelOf(b.Colour(), 0, 0));
}

// A 4 x 2 picture whose first packet runs from the first row into the second.
TEST(Targa, RunsCrossRowEnds) {
    TargaSpec spec{10, 24};
    Bytes b;
    b.raw(Header(spec, 0, 4, 2));
    // 0x85 stands for six pixels: four fill the first row and two begin the second. The literal
    // byte 1 then brings two more, making the 4 x 2 = 8 pixels.
    b.u8(0x80 | 5).u8(0).u8(0).u8(255);              // six red
    b.u8(1).u8(0).u8(255).u8(0).u8(255).u8(0).u8(0); // green, blue
    TargaReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(b.data.data(), b.data.size()));
    const uint32_t expected[2][4] = {{kRed, kRed, kRed, kRed}, {kRed, kRed, kGreen, kBlue}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(expected[y][x], Raw32(reader.Colour(), x, y) & 0xFFFFFF);
}

TEST(Targa, IndicesOutsideTheMapAreBlack) {
    TargaSpec spec{1, 8, 1, 24, 1}; // the map covers indices 1 and 2
    Bytes b;
    b.raw(Header(spec, 2, 4, 1));
    b.u8(255).u8(0).u8(0).u8(0).u8(255).u8(0); // blue, green
    // Index 0 lies before the first entry and 3 past the last, so the reader must check both ends;
    // 1 and 2 give the first and second entry. Such pixels turn black without failing the load.
    b.u8(0).u8(1).u8(2).u8(3);
    TargaReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(b.data.data(), b.data.size()));
    EXPECT_EQ(kBlack, Raw32(reader.Colour(), 0, 0) & 0xFFFFFF);
    EXPECT_EQ(kBlue, Raw32(reader.Colour(), 1, 0) & 0xFFFFFF);
    EXPECT_EQ(kGreen, Raw32(reader.Colour(), 2, 0) & 0xFFFFFF);
    EXPECT_EQ(kBlack, Raw32(reader.Colour(), 3, 0) & 0xFFFFFF);
}

// Pictures that load without pixels: blank ones have their size, empty ones
// none.
TEST(Targa, BlankAndEmptyPictures) {
    // The last row fixes an order of checks: a zero size must be accepted as empty before the
    // unknown type 7 is refused.
    struct Case {
        const char* name;
        TargaSpec spec;
        int width, height;
        bool empty;
    } cases[] = {
        {"type 0", {0, 0}, 5, 3, false},
        {"16-bit indices", {1, 16, 1, 24}, 5, 3, false},
        {"24-bit indices", {1, 24}, 5, 3, false},
        {"32-bit indices, packed", {9, 32}, 5, 3, false},
        {"width 0", {2, 24}, 0, 3, true},
        {"height 0", {2, 24}, 4, 0, true},
        {"width 0 of an unknown type", {7, 24}, 0, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map length is 0 too, so a blank result cannot depend on map entries or pixels being
        // present.
        const auto bytes = Header(c.spec, 0, c.width, c.height); // no pixel bytes at all
        TargaReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(bytes.data(), bytes.size()));
        EXPECT_EQ(TargaReader::Error::None, reader.LastError());
        EXPECT_EQ(c.empty, reader.Empty());
        if (c.empty) continue;
        EXPECT_EQ(c.width, reader.Width());
        EXPECT_FALSE(reader.HasAlpha());
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
                EXPECT_EQ(0u, Raw32(reader.Colour(), x, y));
    }
}

TEST(Targa, RefusesWhatItCannotRead) {
    // Changes only the map's entry size, at byte 7, in an otherwise valid file, so the refusal can
    // come from nothing else.
    auto withMapBits = [](uint8_t bits) {
        TargaSpec spec{1, 8, 1, 24};
        auto bytes = MakeTarga(spec);
        bytes[7] = bits;
        return bytes;
    };
    // No pixels follow, so the type and depth must be refused before the lack of data is noticed;
    // otherwise the error would be Truncated.
    auto withHeader = [](uint8_t type, uint8_t depth) { return Header(TargaSpec{type, depth}, 0); };
    auto cutPackets = MakeTarga(TargaSpec{10, 24});
    cutPackets.pop_back();
    // Six pixels, but the first packet claims eight.
    auto overrun = Header(TargaSpec{10, 24}, 0);
    Bytes packets;
    packets.u8(0x80 | 7).u8(1).u8(2).u8(3);
    overrun.insert(overrun.end(), packets.data.begin(), packets.data.end());
    // At 4 bytes a pixel this needs about 17 GB, more than 32 bits can count, so the size must be
    // worked out in a wider type. TooLarge has to win over Truncated here.
    auto huge = Header(TargaSpec{2, 32}, 0, 65535, 65535);
    huge.push_back(0);
    // These 64,000,000 bytes of pixels are within the accepted size, so the error is the missing
    // data. The single 0 byte announces one literal pixel that never comes.
    auto largeButShort = Header(TargaSpec{10, 32}, 0, 4000, 4000);
    largeButShort.push_back(0);

    // Cut positions follow from the 18-byte header: a 40-byte ID would end at 58 but the file
    // stops at 30; the map of six 3-byte entries would end at 36 but stops at 20; 18 + 17 lacks
    // the last byte of six 3-byte pixels.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        TargaReader::Error error;
    } cases[] = {
        {"nothing", {}, TargaReader::Error::Truncated},
        {"half a header", Truncated(MakeTarga(TargaSpec{}), 9), TargaReader::Error::Truncated},
        {"ID past the end",
         Truncated(MakeTarga(TargaSpec{2, 24, 0, 0, 0, 0x20, std::vector<uint8_t>(40)}), 30),
         TargaReader::Error::Truncated},
        {"8-bit map entries", withMapBits(8), TargaReader::Error::BadColourMap},
        {"12-bit map entries", withMapBits(12), TargaReader::Error::BadColourMap},
        {"map cut short", Truncated(MakeTarga(TargaSpec{1, 8, 1, 24}), 20), TargaReader::Error::Truncated},
        {"image type 4", withHeader(4, 8), TargaReader::Error::UnsupportedType},
        {"image type 32", withHeader(32, 8), TargaReader::Error::UnsupportedType},
        {"true colour of 8 bits", withHeader(2, 8), TargaReader::Error::UnsupportedType},
        {"true colour of 15 bits", withHeader(2, 15), TargaReader::Error::UnsupportedType},
        {"grey of 16 bits", withHeader(3, 16), TargaReader::Error::UnsupportedType},
        {"mapped of 4 bits", withHeader(1, 4), TargaReader::Error::UnsupportedType},
        {"pixels cut short", Truncated(MakeTarga(TargaSpec{2, 24}), 18 + 17), TargaReader::Error::Truncated},
        {"packets cut short", cutPackets, TargaReader::Error::Truncated},
        {"a run past the picture", overrun, TargaReader::Error::Truncated},
        {"65535 x 65535 in 19 bytes", huge, TargaReader::Error::TooLarge},
        {"4000 x 4000 in 19 bytes", largeButShort, TargaReader::Error::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TargaReader reader;
        // For the "nothing" case data() may be null, so a null pointer with size 0 must be refused
        // like other short input.
        EXPECT_FALSE(reader.LoadFromMemory(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(c.error, reader.LastError());
        EXPECT_TRUE(reader.Empty());
        EXPECT_EQ(nullptr, reader.Alpha());
    }
}

TEST(Targa, EveryShorterCopyFails) {
    // One literal packet makes this 18 + 1 + 24 = 43 bytes with nothing after the last pixel, so
    // the loader needs the final byte too.
    const auto valid = MakeTarga(TargaSpec{10, 32, 0, 0, 0, 0});
    for (size_t size = 0; size < valid.size(); size++) {
        TargaReader reader;
        EXPECT_FALSE(reader.LoadFromMemory(valid.data(), size)) << size;
        EXPECT_TRUE(reader.Empty());
    }
}

TEST(Targa, AFailedLoadForgetsTheLastPicture) {
    const auto valid = MakeTarga(TargaSpec{2, 32});
    TargaReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(valid.data(), valid.size()));
    ASSERT_TRUE(reader.HasAlpha());
    // Ten bytes end inside the header, so even the earliest refusal must already have dropped the
    // old picture and its alpha.
    EXPECT_FALSE(reader.LoadFromMemory(valid.data(), 10));
    EXPECT_TRUE(reader.Empty());
    EXPECT_FALSE(reader.HasAlpha());
    EXPECT_EQ(0, reader.Width());
}

TEST(Targa, LoadsFromAFile) {
    TempFolder folder;
    const auto valid = MakeTarga(TargaSpec{10, 24, 0, 0, 0, 0});
    ASSERT_TRUE(WriteBytes(folder.File(L"picture.tga"), valid));
    TargaReader reader;
    ASSERT_TRUE(reader.LoadFromFile(folder.File(L"picture.tga").c_str()));
    EXPECT_EQ(kW, reader.Width());
    EXPECT_EQ(0xF80000u, Raw32(reader.Colour(), 0, 0) & 0xFFFFFF);

    // The same reader still holds the picture from above, so this also shows that a file that
    // cannot be found clears it.
    EXPECT_FALSE(reader.LoadFromFile(folder.File(L"missing.tga").c_str()));
    EXPECT_EQ(TargaReader::Error::Missing, reader.LastError());
    EXPECT_TRUE(reader.Empty());
}

// Drawn at twice the size, each pixel becomes a 2 x 2 block.
TEST(Targa, DrawsStretched) {
    const auto valid = MakeTarga(TargaSpec{2, 24});
    TargaReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(valid.data(), valid.size()));
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2 * kW, 2 * kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, target);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    const RECT whole = {0, 0, 2 * kW, 2 * kH};
    reader.Draw(dc, whole);
    // The bitmap has to leave the device context before its pixels are read and before it is
    // deleted, since GDI does not delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    // Halving the position finds the source pixel: (4,2) and (5,3) both show (2,1), the grey one.
    // The match is exact, so stretching must not blend neighbouring colours.
    for (int y = 0; y < 2 * kH; y++)
        for (int x = 0; x < 2 * kW; x++)
            EXPECT_EQ(Expected(TargaSpec{2, 24}, x / 2, y / 2), Raw32(target, x, y) & 0xFFFFFF)
                << x << "," << y;
    DeleteObject(target);
}

// Damaged copies of valid files: each load returns, and what it gives is a
// picture of the size it reports.
TEST(Targa, DamagedCopiesFailCleanly) {
    // Together these cover mapped, true-colour and grey files, raw and packed data, and both row
    // orders, so damage can reach different decoding paths.
    std::vector<std::vector<uint8_t>> valid = {
        MakeTarga(TargaSpec{2, 32, 0, 0, 0, 0}),
        MakeTarga(TargaSpec{10, 32}),
        MakeTarga(TargaSpec{9, 8, 1, 16}),
        MakeTarga(TargaSpec{1, 8, 1, 32, 3}),
        MakeTarga(TargaSpec{11, 8}),
        MakeTarga(TargaSpec{10, 16, 0, 0, 0, 0}),
    };
    // The seed is fixed so that the index i printed by a failure can be used to find the same copy
    // again.
    Mutator mutator(20240611);
    int loaded = 0, failed = 0;
    for (int i = 0; i < 3000; i++) {
        // Going round the six files gives each 500 turns; 18 is the length of their headers, as
        // none has an ID.
        const auto bytes = mutator.Mutant(valid[i % valid.size()], 18);
        TargaReader reader;
        const bool ok = reader.LoadFromMemory(bytes.data(), bytes.size());
        ok ? loaded++ : failed++;
        if (!ok) {
            ASSERT_TRUE(reader.Empty()) << i;
            ASSERT_NE(TargaReader::Error::None, reader.LastError()) << i;
            continue;
        }
        // Damage can turn the width or height into 0, which loads as an empty picture. It counts
        // as loaded but has no bitmap whose shape could be compared.
        if (reader.Empty()) {
            ASSERT_EQ(nullptr, reader.Alpha());
            continue;
        }
        const Shape expected{reader.Width(), reader.Height(), 32, true};
        ASSERT_EQ(expected, ShapeOf(reader.Colour())) << i;
        if (reader.HasAlpha())
            ASSERT_EQ(expected, ShapeOf(reader.Alpha())) << i;
        else
            ASSERT_EQ(nullptr, reader.Alpha()) << i;
    }
    // Both outcomes occur, so the damage reaches the decoder.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(failed, 100);
}

} // namespace
