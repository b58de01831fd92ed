// The PNG reader on small files built by the tests: every colour type and
// bit depth with every filter, plain and interlaced; gamma; the chunks kept;
// every error the reader reports; progress; bottom-up storage; the bitmaps
// and drawing it gives; files and resources.

#include "PngReader.h"

#include "Mutations.h"
#include "PngTestFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

using namespace pngtest;

namespace {

// The resource compiled into the test program from ImageImportTests.rc.
const wchar_t kResourceName[] = L"PNG_RESOURCE";

// The expected colour of a pixel, from the samples as the format defines
// them: grey levels scaled to 0..255, 16-bit samples cut to their high byte,
// palette entries looked up.
uint32_t ExpectedColour(const Samples& s, const Bytes& palette, uint32_t x, uint32_t y) {
    // The division is exact for each depth below 16, because 255 is a multiple of 1, 3, 15 and
    // 255. A 2-bit 2 becomes 2 * 255 / 3 = 170, a 4-bit 7 becomes 119, and an 8-bit sample stays
    // as it is.
    auto level = [&s](uint16_t v) -> unsigned {
        if (s.depth == 16) return v >> 8;
        return v * 255u / ((1u << s.depth) - 1);
    };
    switch (s.colourType) {
    case 0:
    case 4: {
        const unsigned g = level(s.at(x, y, 0));
        return Rgb(g, g, g);
    }
    // The palette is a flat list of red, green and blue bytes, so entry i starts at 3 * i. There
    // is no range check: a caller must pass a palette that covers each index in the samples.
    case 3: {
        const uint16_t i = s.at(x, y, 0);
        return Rgb(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    }
    default:
        return Rgb(level(s.at(x, y, 0)), level(s.at(x, y, 1)), level(s.at(x, y, 2)));
    }
}

// Alpha is the second sample of a grey pixel with alpha and the fourth of a true-colour one. Call
// this for colour types 4 and 6 alone, since the others have no such sample. Those two types come
// in 8 or 16 bits, so no scaling is needed.
uint8_t ExpectedAlpha(const Samples& s, uint32_t x, uint32_t y) {
    const uint16_t a = s.at(x, y, s.colourType == 4 ? 1 : 3);
    return (uint8_t)(s.depth == 16 ? a >> 8 : a);
}

// Builds a palette that gives a wrong index away. The casts wrap modulo 256, and because 37 and 11
// are odd, the reds of up to 256 entries all differ, and so do the greens. PaletteOf(4, 1) starts
// (1, 255, 3), (38, 244, 4), (75, 233, 7).
Bytes PaletteOf(size_t entries, uint32_t seed) {
    Bytes palette;
    for (size_t i = 0; i < entries; i++) {
        palette.push_back((uint8_t)(i * 37 + seed));
        palette.push_back((uint8_t)(255 - i * 11));
        palette.push_back((uint8_t)(i * i + 3 * seed));
    }
    return palette;
}

// Compares every pixel (and alpha) of the decoded picture with the samples.
void ExpectPixels(const PngReader& reader, const Samples& s, const Bytes& palette) {
    // A failing ASSERT leaves this helper and not the test that called it. It is needed here
    // because the loops below read pixels by the size of the samples, which must match the size of
    // the decoded picture.
    ASSERT_FALSE(reader.Empty());
    ASSERT_EQ(reader.Width(), (int32_t)s.width);
    ASSERT_EQ(reader.Height(), (int32_t)s.height);
    const bool alpha = s.colourType == 4 || s.colourType == 6;
    ASSERT_EQ(reader.HasAlpha(), alpha);
    // Counts colour and alpha mismatches together, so a pixel with both wrong adds two. The first
    // three are reported one by one, which keeps the log short when a whole picture is off; the
    // check after the loops gives the total.
    int wrong = 0;
    for (uint32_t y = 0; y < s.height; y++) {
        for (uint32_t x = 0; x < s.width; x++) {
            const uint32_t expected = ExpectedColour(s, palette, x, y);
            const uint32_t got = DecodedColour(reader, (int32_t)x, (int32_t)y);
            // The increment sits behind the comparison, so matching pixels do not count, and
            // mismatches after the third still count without a message.
            if (got != expected && wrong++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": " << got << " instead of "
                              << expected;
            if (alpha && DecodedAlpha(reader, (int32_t)x, (int32_t)y) != ExpectedAlpha(s, x, y) &&
                wrong++ < 3)
                ADD_FAILURE() << "alpha of " << x << "," << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

struct Format {
    uint8_t colourType;
    uint8_t depth;
    // The bit count expected in the bitmap header. It differs from the file's depth where the
    // reader converts: 2-bit pixels become 4-bit ones, and 16-bit grey and the types with alpha
    // become 24-bit colour.
    int bitmapBits;
};
const Format kFormats[] = {
    {0, 1, 1}, {0, 2, 4}, {0, 4, 4}, {0, 8, 8},  {0, 16, 24}, {2, 8, 24}, {2, 16, 24}, {3, 1, 1},
    {3, 2, 4}, {3, 4, 4}, {3, 8, 8}, {4, 8, 24}, {4, 16, 24}, {6, 8, 24}, {6, 16, 24},
};

TEST(PngReaderPixels, EveryFormatFilterAndInterlaceDecodesToItsSamples) {
    // Odd sizes leave partial bytes at row ends and passes of every shape.
    for (const Format& format : kFormats) {
        // Filters 0 to 4 are the types the format defines; -1 is passed to MakePng as a further
        // setting. With 15 formats, 6 filter settings and 2 layouts the loops decode 180 files.
        for (int filter = -1; filter <= 4; filter++) {
            for (bool interlaced : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "type " << (int)format.colourType << " depth " << (int)format.depth
                             << " filter " << filter << " interlaced " << interlaced);
                // A row of 13 pixels takes 2 bytes at 1 bit, 4 bytes at 2 bits and 7 bytes at 4
                // bits, with 3, 6 and 4 unused bits at its end. The seed 7 + filter stays positive
                // for filter -1.
                const Samples s = Pattern(13, 11, format.depth, format.colourType, 7 + filter);
                Options options;
                options.filter = filter;
                options.interlaced = interlaced;
                // One entry for each value the depth can hold, 4 for a depth of 2, so that
                // ExpectedColour never looks past the end of the palette.
                if (format.colourType == 3)
                    options.palette = PaletteOf(size_t(1) << format.depth, format.depth);
                const Bytes file = MakePng(s, options);
                PngReader reader;
                ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size())) << (int)reader.LastError();
                EXPECT_EQ(reader.Info()->bmiHeader.biBitCount, format.bitmapBits);
                ExpectPixels(reader, s, options.palette);
            }
        }
    }
}

// Pass 2 starts at column 4 and pass 3 at row 4, so a picture of 1 x 1 has data in pass 1 alone,
// while a width or height of 9 reaches into a second 8 x 8 tile.
TEST(PngReaderPixels, InterlacedPicturesOfEverySmallSizeMatchTheirPlainTwins) {
    // Sizes below 8 leave some of the seven passes empty (no rows at all).
    for (uint32_t width = 1; width <= 9; width++) {
        for (uint32_t height = 1; height <= 9; height++) {
            SCOPED_TRACE(::testing::Message() << width << "x" << height);
            // Heights stay below 16, so width * 16 + height is a different seed for each size: 2 x
            // 3 gives 35 and 3 x 2 gives 50.
            const Samples s = Pattern(width, height, 8, 2, width * 16 + height);
            Options interlaced;
            interlaced.interlaced = true;
            PngReader reader;
            const Bytes file = MakePng(s, interlaced);
            ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
            ExpectPixels(reader, s, {});
        }
    }
}

TEST(PngReaderPixels, AdamSevenPlacesEachPassAtItsPixels) {
    // An 8 x 8 grey picture whose level is the number of the pass that
    // carries the pixel (1 to 7) times 30, written pass by pass.
    static const int kPassOf[8][8] = {
        {1, 6, 4, 6, 2, 6, 4, 6}, {7, 7, 7, 7, 7, 7, 7, 7}, {5, 6, 5, 6, 5, 6, 5, 6},
        {7, 7, 7, 7, 7, 7, 7, 7}, {3, 6, 4, 6, 3, 6, 4, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
        {5, 6, 5, 6, 5, 6, 5, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
    };
    // The seven passes carry 1 + 1 + 2 + 4 + 8 + 16 + 32 = 64 pixels in 15 rows, so with one
    // filter byte per row this ends up 79 bytes long. It is written by hand so that the pass
    // layout does not rest on the interlacing in MakePng.
    Bytes passes;
    // Pass p holds, row by row, the pixels whose pass number is p: all of
    // level 30 * p, each row with filter byte 0.
    const int rowsOf[7] = {1, 1, 1, 2, 2, 4, 4}, widthOf[7] = {1, 1, 2, 2, 4, 4, 8};
    // Here p counts from 0 while kPassOf counts from 1, hence the level 30 * (p + 1). The last
    // pass gets 210, which still fits a byte.
    for (int p = 0; p < 7; p++)
        for (int r = 0; r < rowsOf[p]; r++) {
            passes.push_back(0);
            for (int i = 0; i < widthOf[p]; i++)
                passes.push_back((uint8_t)(30 * (p + 1)));
        }
    const Bytes file = Png({Ihdr(8, 8, 8, 0, 1), Chunk("IDAT", Deflate(passes)), Iend()});
    PngReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size())) << (int)reader.LastError();
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            const unsigned level = 30u * kPassOf[y][x];
            EXPECT_EQ(DecodedColour(reader, x, y), Rgb(level, level, level)) << x << "," << y;
        }
}

TEST(PngReaderPixels, RowsAreStoredBottomUpAndPaddedToFourBytes) {
    // 3 pixels of 3 bytes: 9 bytes of colour and 3 of padding per row.
    Samples s;
    s.width = 3;
    s.height = 2;
    s.colourType = 2;
    s.values = {10, 20, 30, 40, 50, 60, 70, 80, 90, // top row
                1,  2,  3,  4,  5,  6,  7,  8,  9}; // bottom row
    const Bytes file = MakePng(s);
    PngReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
    // Each pixel is stored blue, green, red, so the bottom row's 1, 2, 3 comes first as 3, 2, 1.
    // The padding bytes are compared too and must be zero.
    const Bytes expected = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0};
    EXPECT_EQ(Bytes(reader.Rows(), reader.Rows() + expected.size()), expected);
    const BITMAPINFOHEADER& h = reader.Info()->bmiHeader;
    EXPECT_EQ(h.biHeight, 2); // positive: bottom-up
    // Two rows of 12 bytes each, padding included.
    EXPECT_EQ(h.biSizeImage, 24u);
    EXPECT_EQ(h.biCompression, (DWORD)BI_RGB);
}

// Bitmap headers offer 1, 4 and 8 bits but no 2, so each 2-bit index is widened to half a byte.
// The indices keep their values and the palette still applies.
TEST(PngReaderPixels, TwoBitPixelsBecomeFourBitPixels) {
    Samples s;
    s.width = 5;
    s.height = 1;
    s.depth = 2;
    s.colourType = 3;
    s.values = {3, 2, 1, 0, 3};
    Options options;
    options.palette = PaletteOf(4, 1);
    const Bytes file = MakePng(s, options);
    PngReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(reader.Info()->bmiHeader.biBitCount, 4);
    // The left pixel goes into the high half of each byte: 3, 2 gives 0x32, 1, 0 gives 0x10, and
    // the last 3 gives 0x30. The five half bytes fill 3 bytes, and one zero byte pads the row to
    // 4.
    EXPECT_EQ(Bytes(reader.Rows(), reader.Rows() + 4), (Bytes{0x32, 0x10, 0x30, 0x00}));
}

TEST(PngReaderPixels, GreyPicturesUpToEightBitsGetTheGreyRampAsPalette) {
    // The levels are 255 / (2^depth - 1) apart: 255 for 1 bit, 85 for 2 bits and 17 for 4 bits.
    // The 2-bit ramp has four entries although its pixels are stored in 4 bits.
    const struct {
        uint8_t depth;
        std::vector<uint8_t> levels;
    } cases[] = {
        {1, {0, 255}},
        {2, {0, 85, 170, 255}},
        {4, {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
    };
    for (const auto& c : cases) {
        // The picture is needed just to get a file of the right depth. The checks look at the
        // colour table and not at the pixels.
        const Samples s = Pattern(4, 1, c.depth, 0);
        const Bytes file = MakePng(s);
        PngReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
        for (size_t i = 0; i < c.levels.size(); i++) {
            const RGBQUAD& q = reader.Info()->bmiColors[i];
            EXPECT_EQ(q.rgbRed, c.levels[i]);
            EXPECT_EQ(q.rgbGreen, c.levels[i]);
            EXPECT_EQ(q.rgbBlue, c.levels[i]);
        }
    }
}

// A bad index is not an error: the load succeeds and the pixel comes out black. ExpectPixels
// cannot be used here, because ExpectedColour would read beyond the two entries for index 200.
TEST(PngReaderPixels, IndicesBeyondAShortPaletteShowBlack) {
    Samples s;
    s.width = 3;
    s.height = 1;
    s.colourType = 3;
    s.values = {0, 1, 200};
    Options options;
    options.palette = {255, 255, 255, 10, 20, 30}; // two entries
    const Bytes file = MakePng(s, options);
    PngReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(DecodedColour(reader, 0, 0), Rgb(255, 255, 255));
    EXPECT_EQ(DecodedColour(reader, 1, 0), Rgb(10, 20, 30));
    EXPECT_EQ(DecodedColour(reader, 2, 0), 0u);
}

TEST(PngReaderPixels, ImageDataSplitOverManyChunksIsOneStream) {
    const Samples s = Pattern(20, 20, 8, 6, 3);
    // A row holds 81 bytes before compression, the filter byte and 20 pixels of 4 bytes. Small
    // splits cut the compressed stream at points that have nothing to do with rows or with its own
    // header and checksum, so the reader must carry its state from chunk to chunk.
    for (size_t split : {1u, 2u, 7u, 100u}) {
        Options options;
        options.idatSplit = split;
        const Bytes file = MakePng(s, options);
        PngReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size())) << split;
        ExpectPixels(reader, s, {});
    }
}

// The table the gAMA chunk names, written out independently of the reader.
int GammaCorrected(uint32_t g, int sample) {
    // The chunk holds the gamma times 100000, so 100000 gives the exponent 1 / 2.2 and lifts
    // sample 128 to 186. 45455 gives an exponent just below 1 and changes next to nothing. Samples
    // 0 and 255 map to themselves for each g above 0; a g of 0 must not come here, as it would
    // divide by zero.
    const double exact = 255.0 * pow(sample / 255.0, 100000.0 / (2.2 * g));
    // Rounds to the nearest integer and takes the even one on a tie: 2.5 becomes 2 and 3.5 becomes
    // 4. Plain truncation would turn 186.4 and 186.9 into the same 186.
    double whole = floor(exact);
    const double fraction = exact - whole;
    if (fraction > 0.5 || (fraction == 0.5 && fmod(whole, 2.0) != 0)) whole += 1;
    return (int)whole;
}

// The chunk's data is a single 32-bit number in big-endian order, so the result is well formed for
// any g, including 0.
Bytes GammaChunk(uint32_t g) {
    Bytes data;
    PutBigEndian32(data, g);
    return Chunk("gAMA", data);
}

TEST(PngReaderGamma, ColourSamplesAndPaletteEntriesPassThroughTheTable) {
    // 45455 is nearly neutral, 100000 brightens and 22727 darkens, with an exponent of about 2.
    // The ends are extreme: with 1 each sample below 255 drops to 0, and with 4000000000 each
    // sample above 0 rises to 255.
    for (uint32_t g : {45455u, 100000u, 22727u, 1u, 4000000000u}) {
        SCOPED_TRACE(g);
        // True colour with alpha: every colour sample corrected, alpha as is.
        Samples rgba = Pattern(16, 16, 8, 6, g);
        Options options;
        options.extraChunks = {GammaChunk(g)};
        Bytes file = MakePng(rgba, options);
        PngReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
        for (uint32_t y = 0; y < 16; y++)
            for (uint32_t x = 0; x < 16; x++) {
                // The colour comes as 0x00RRGGBB. The red test shifts without a mask, so it would
                // also notice anything left in the top byte.
                const uint32_t c = DecodedColour(reader, (int32_t)x, (int32_t)y);
                ASSERT_EQ((int)(c >> 16), GammaCorrected(g, rgba.at(x, y, 0)));
                ASSERT_EQ((int)((c >> 8) & 255), GammaCorrected(g, rgba.at(x, y, 1)));
                ASSERT_EQ((int)(c & 255), GammaCorrected(g, rgba.at(x, y, 2)));
                ASSERT_EQ(DecodedAlpha(reader, (int32_t)x, (int32_t)y), rgba.at(x, y, 3));
            }
        // Palette: the entries are corrected, the indices stay.
        const Samples indexed = Pattern(4, 4, 8, 3, 5);
        // The options are used again, so the gamma chunk is still in them and applies to this
        // second file as well. The same reader loads it in place of the first picture.
        options.palette = PaletteOf(256, 9);
        file = MakePng(indexed, options);
        ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
        // Checks the whole colour table of 256 entries, and not just those that the 16 pixels
        // happen to use.
        for (int i = 0; i < 256; i++) {
            const RGBQUAD& q = reader.Info()->bmiColors[i];
            ASSERT_EQ(q.rgbRed, GammaCorrected(g, options.palette[3 * i]));
            ASSERT_EQ(q.rgbGreen, GammaCorrected(g, options.palette[3 * i + 1]));
            ASSERT_EQ(q.rgbBlue, GammaCorrected(g, options.palette[3 * i + 2]));
        }
    }
}

TEST(PngReaderGamma, ZeroMisplacedOrMalformedGammaChangesNothing) {
    const Samples s = Pattern(8, 8, 8, 2, 4);
    // The three files share this image data, so they differ in the gamma chunk and its place
    // alone.
    const Bytes data = Deflate(FilteredData(s, 0, false));
    // The first three of the four bytes of 100000, which is 0x000186A0. A reader that took the
    // short chunk at its word would alter the picture.
    Bytes shortGamma = {0, 1, 0x86};
    const std::vector<std::vector<Bytes>> files = {
        {Ihdr(8, 8, 8, 2), GammaChunk(0), Chunk("IDAT", data), Iend()},
        {Ihdr(8, 8, 8, 2), Chunk("gAMA", shortGamma), Chunk("IDAT", data), Iend()},
        // After the image data, where the format does not allow it.
        {Ihdr(8, 8, 8, 2), Chunk("IDAT", data), GammaChunk(100000), Iend()},
    };
    for (const auto& chunks : files) {
        const Bytes file = Png(chunks);
        PngReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
        // The expected colours are the samples without correction, so any table that slipped in
        // would show. The load itself must also succeed, as a useless gamma chunk is no error.
        ExpectPixels(reader, s, {});
    }
}

TEST(PngReaderGamma, OnlyTheFirstGammaCounts) {
    const Samples s = Pattern(4, 4, 8, 0, 4);
    Options options;
    options.extraChunks = {GammaChunk(100000), GammaChunk(50000)};
    const Bytes file = MakePng(s, options);
    PngReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
    // In an 8-bit grey picture entry i of the ramp stands for sample i, so the colour table shows
    // the correction directly. The two gammas are easy to tell apart: sample 128 becomes 186 with
    // 100000 and 136 with 50000.
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(reader.Info()->bmiColors[i].rgbRed, GammaCorrected(100000, i));
}

// Chunks, in the order of the file, with their types and data.
TEST(PngReaderChunks, EveryChunkIsKeptInOrderAndTextChunksAreParsed) {
    const Samples s = Pattern(2, 2, 8, 0);
    // The zero byte between keyword and text is added as a character, because a string literal
    // would end there. The byte E9 is Latin-1 and must come out as the wide character U+00E9.
    const std::string text = std::string("Author") + '\0' + "Zo\xE9 M.";
    const Bytes tEXt(text.begin(), text.end());
    const Bytes time = {0x07, 0xE8, 1, 2, 3, 4, 5};
    const Bytes secret = {1, 2, 3};
    Options options;
    options.extraChunks = {Chunk("tEXt", tEXt), Chunk("tIME", time), Chunk("prVt", secret),
                           Chunk("tRNS", {0, 7})};
    const Bytes file = MakePng(s, options);
    PngReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));

    const auto& chunks = reader.Chunks();
    std::vector<std::string> types;
    // The length 4 is given explicitly, so the test does not depend on a zero byte after the type.
    for (const auto& chunk : chunks)
        types.emplace_back(chunk->Type(), 4);
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "tEXt", "tIME", "prVt", "tRNS", "IDAT", "IEND"}));

    const auto* textChunk = dynamic_cast<const TChunktEXt*>(chunks[1].get());
    // An ASSERT, because the next lines dereference the pointer, which is null if the reader made
    // a plain chunk.
    ASSERT_NE(textChunk, nullptr);
    EXPECT_EQ(textChunk->Keyword(), L"Author");
    EXPECT_EQ(textChunk->Text(), L"Zo\u00E9 M.");
    EXPECT_EQ(textChunk->Data(), tEXt);
    EXPECT_EQ(chunks[2]->Data(), time);
    EXPECT_EQ(dynamic_cast<const TChunktEXt*>(chunks[3].get()), nullptr);
    EXPECT_EQ(chunks[3]->Data(), secret);
    // tRNS values stay with their chunk: no alpha plane, colours unchanged.
    EXPECT_FALSE(reader.HasAlpha());
    ExpectPixels(reader, s, {});
}

// The case of each letter is part of a chunk type. The three files below each change the case of a
// type, and the reader must then treat the chunk as an unknown one and not as its well-known
// namesake.
TEST(PngReaderChunks, TypesAreComparedByteForByte) {
    const Samples s = Pattern(2, 2, 8, 0);
    const Bytes data = Deflate(FilteredData(s, 0, false));
    const std::string text = std::string("k") + '\0' + "v";
    // "text" is not tEXt: a plain chunk.
    Bytes file =
        Png({Ihdr(2, 2, 8, 0), Chunk("text", Bytes(text.begin(), text.end())), Chunk("IDAT", data), Iend()});
    PngReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(dynamic_cast<const TChunktEXt*>(reader.Chunks()[1].get()), nullptr);
    // Image data in an "IDAt" chunk is no image data.
    file = Png({Ihdr(2, 2, 8, 0), Chunk("IDAt", data), Iend()});
    EXPECT_FALSE(reader.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(reader.LastError(), PngReader::MissingData);
    // Nor is an "ihdr" a header.
    file = Png({Chunk("ihdr", HeaderData(2, 2, 8, 0)), Chunk("IDAT", data), Iend()});
    EXPECT_FALSE(reader.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(reader.LastError(), PngReader::FirstNotHeader);
}

TEST(PngReaderChunks, AtMost4096ChunksBesidesTheImageData) {
    const Samples s = Pattern(2, 2, 8, 0);
    const Bytes data = Deflate(FilteredData(s, 0, false));
    // With the header and the end these give 4095 and 4096 chunks, the second exactly at the
    // limit.
    for (size_t privates : {4093u, 4094u}) {
        // IHDR, the private chunks, IEND: 4095 or 4096 kept chunks, and the
        // image data split into 3 chunks that do not count.
        std::vector<Bytes> chunks = {Ihdr(2, 2, 8, 0)};
        for (size_t i = 0; i < privates; i++)
            chunks.push_back(Chunk("prVt", {(uint8_t)i}));
        // The stream is cut after its second and fourth byte. The three pieces stay next to each
        // other, since image data interrupted by another chunk is an error.
        chunks.push_back(Chunk("IDAT", Bytes(data.begin(), data.begin() + 2)));
        chunks.push_back(Chunk("IDAT", Bytes(data.begin() + 2, data.begin() + 4)));
        chunks.push_back(Chunk("IDAT", Bytes(data.begin() + 4, data.end())));
        chunks.push_back(Iend());
        const Bytes file = Png(chunks);
        PngReader reader;
        EXPECT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
        // The header, the end and the 3 image data chunks make the 5. The image data is left out
        // of the limit but is still in the list.
        EXPECT_EQ(reader.Chunks().size(), privates + 5);
    }
    std::vector<Bytes> chunks = {Ihdr(2, 2, 8, 0)};
    // One private chunk more than above: with the header and the end it makes 4097, one beyond the
    // limit.
    for (size_t i = 0; i < 4095; i++)
        chunks.push_back(Chunk("prVt", {}));
    chunks.push_back(Chunk("IDAT", data));
    chunks.push_back(Iend());
    const Bytes file = Png(chunks);
    PngReader reader;
    EXPECT_FALSE(reader.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(reader.LastError(), PngReader::UnplaceableChunk);
}

TEST(PngReaderChunks, ChunksAfterTheEndAreNotRead) {
    const Samples s = Pattern(2, 2, 8, 0);
    Bytes file = MakePng(s);
    // Read as a chunk, these bytes would announce a length of 0x01020304 with far less behind it,
    // so a reader that went on after IEND would fail the load.
    const Bytes rubbish = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    file.insert(file.end(), rubbish.begin(), rubbish.end());
    PngReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(std::string(reader.Chunks().back()->Type(), 4), "IEND");
}

// A valid 4 x 4 grey file and its parts, for the error cases.
struct Parts {
    // Members are initialised in the order they are declared, and data is built from raw and idat
    // from data, so this order must stay. raw holds 20 bytes: 4 rows of a filter byte and 4
    // samples.
    Bytes header = Ihdr(4, 4, 8, 0);
    Bytes raw = FilteredData(Pattern(4, 4, 8, 0), 0, false);
    Bytes data = Deflate(raw);
    Bytes idat = Chunk("IDAT", data);
    Bytes end = Iend();
};

// The file is taken by value, so the change goes into a copy and one valid file can serve many
// cases. The position must lie inside the file.
Bytes WithByte(Bytes file, size_t at, uint8_t value) {
    file[at] = value;
    return file;
}

// One damaged file and the error it must give. The text names the case in the test's trace.
struct ErrorCase {
    const char* what;
    Bytes file;
    PngReader::Error error;
};

std::vector<ErrorCase> ErrorCases() {
    Parts p;
    const Bytes valid = Png({p.header, p.idat, p.end});
    // The signature takes 8 bytes, the chunk's length and type another 8 and the header data 13,
    // so the CRC starts at byte 29.
    const size_t headerCrcAt = 8 + 8 + 13;
    // The first byte of the raw data is the filter byte of the top row, and the format defines the
    // types 0 to 4 alone.
    Bytes filterSeven = p.raw;
    filterSeven[0] = 7;
    // A zlib stream ends with its Adler-32, so this leaves the compressed data intact and spoils
    // just the checksum. The chunk is built around it afterwards, which keeps the chunk's CRC
    // right.
    Bytes badAdler = p.data;
    badAdler.back() ^= 1;
    // 10 of the 20 bytes are exactly two full rows, so the stream itself is sound but ends early.
    // The next one has 25 bytes, one row more than the picture.
    const Bytes fewerRows(p.raw.begin(), p.raw.begin() + 10);
    Bytes moreRows = p.raw;
    moreRows.insert(moreRows.end(), p.raw.begin(), p.raw.begin() + 5);
    const std::string noZero = "keyword";
    // Offsets count 8 bytes of signature and 25 for the header chunk, so 8 + 25 + 9 is the second
    // data byte of IDAT and 8 + 25 + 12 cuts after its fourth. A third argument to Chunk replaces
    // the length written in the file. The 4096 x 4096 picture must get past the size limits to
    // reach its data: it needs 4096 * 16385 = 67112960 bytes and the stream gives 100. 5000 x 5000
    // has 25000000 pixels and is refused for its size.
    return {
        {"flipped CRC of the header", WithByte(valid, headerCrcAt, valid[headerCrcAt] ^ 0x40),
         PngReader::BadCrc},
        {"flipped data byte of IDAT", WithByte(valid, 8 + 25 + 9, valid[8 + 25 + 9] ^ 1), PngReader::BadCrc},
        {"bit depth 3", Png({Ihdr(4, 4, 3, 0), p.idat, p.end}), PngReader::BadHeader},
        {"colour type 5", Png({Ihdr(4, 4, 8, 5), p.idat, p.end}), PngReader::BadHeader},
        {"true colour of 4 bits", Png({Ihdr(4, 4, 4, 2), p.idat, p.end}), PngReader::BadHeader},
        {"palette of 16 bits", Png({Ihdr(4, 4, 16, 3), p.idat, p.end}), PngReader::BadHeader},
        {"width 0", Png({Ihdr(0, 4, 8, 0), p.idat, p.end}), PngReader::BadHeader},
        {"height beyond 2^31-1", Png({Ihdr(4, 0x80000000u, 8, 0), p.idat, p.end}), PngReader::BadHeader},
        {"interlace method 2", Png({Ihdr(4, 4, 8, 0, 2), p.idat, p.end}), PngReader::BadHeader},
        {"header of 12 bytes", Png({Chunk("IHDR", Bytes(12, 1)), p.idat, p.end}), PngReader::BadHeader},
        {"compression method 1", Png({Chunk("IHDR", WithByte(HeaderData(4, 4, 8, 0), 10, 1)), p.idat, p.end}),
         PngReader::BadHeader},
        {"filter method 1", Png({Chunk("IHDR", WithByte(HeaderData(4, 4, 8, 0), 11, 1)), p.idat, p.end}),
         PngReader::BadHeader},
        {"stream cut in half",
         Png({p.header, Chunk("IDAT", Bytes(p.data.begin(), p.data.begin() + 9)), p.end}),
         PngReader::BadImageData},
        {"filter type 7", Png({p.header, Chunk("IDAT", Deflate(filterSeven)), p.end}),
         PngReader::BadImageData},
        {"wrong Adler-32", Png({p.header, Chunk("IDAT", badAdler), p.end}), PngReader::BadImageData},
        {"not a zlib stream", Png({p.header, Chunk("IDAT", Bytes(20, 0xAB)), p.end}),
         PngReader::BadImageData},
        {"stream with too few rows", Png({p.header, Chunk("IDAT", Deflate(fewerRows)), p.end}),
         PngReader::BadImageData},
        {"stream with more than the picture", Png({p.header, Chunk("IDAT", Deflate(moreRows)), p.end}),
         PngReader::BadImageData},
        {"far too little data for the size",
         Png({Ihdr(4096, 4096, 8, 6), Chunk("IDAT", Deflate(Bytes(100, 0))), p.end}),
         PngReader::BadImageData},
        {"no image data", Png({p.header, p.end}), PngReader::MissingData},
        {"empty image data chunk only", Png({p.header, Chunk("IDAT", {}), p.end}), PngReader::MissingData},
        {"palette image without palette", Png({Ihdr(4, 4, 8, 3), p.idat, p.end}), PngReader::MissingData},
        {"palette of 4 bytes", Png({Ihdr(4, 4, 8, 3), Chunk("PLTE", Bytes(4, 1)), p.idat, p.end}),
         PngReader::BadPalette},
        {"empty palette", Png({Ihdr(4, 4, 8, 3), Chunk("PLTE", {}), p.idat, p.end}), PngReader::BadPalette},
        {"palette of 257 entries", Png({Ihdr(4, 4, 8, 3), Chunk("PLTE", Bytes(771, 1)), p.idat, p.end}),
         PngReader::BadPalette},
        {"transparency of 257 bytes", Png({p.header, Chunk("tRNS", Bytes(257, 0)), p.idat, p.end}),
         PngReader::TransparencyTooLong},
        {"wider than the limit", Png({Ihdr(16385, 1, 8, 0), p.idat, p.end}), PngReader::TooLarge},
        {"more pixels than the limit", Png({Ihdr(5000, 5000, 8, 0), p.idat, p.end}), PngReader::TooLarge},
        {"signature with LF for CR LF", WithByte(valid, 4, '\n'), PngReader::BadSignature},
        {"text file", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
         PngReader::BadSignature},
        {"signature of another format", WithByte(valid, 1, 'M'), PngReader::BadSignature},
        {"empty", Bytes{}, PngReader::UnexpectedEnd},
        {"half the signature", Truncated(valid, 4), PngReader::UnexpectedEnd},
        {"signature only", Truncated(valid, 8), PngReader::UnexpectedEnd},
        {"no IEND", Png({p.header, p.idat}), PngReader::UnexpectedEnd},
        {"cut inside the image data", Truncated(valid, 8 + 25 + 12), PngReader::UnexpectedEnd},
        {"cut inside a CRC", Truncated(valid, valid.size() - 2), PngReader::UnexpectedEnd},
        {"data first", Png({p.idat, p.header, p.end}), PngReader::FirstNotHeader},
        {"text first", Png({Chunk("tEXt", Bytes(noZero.begin(), noZero.end())), p.header, p.idat, p.end}),
         PngReader::FirstNotHeader},
        {"length beyond 2^31-1", Png({p.header, Chunk("prVt", {}, 0x80000000u), p.idat, p.end}),
         PngReader::UnplaceableChunk},
        {"length of 4 GiB - 1", Png({p.header, Chunk("IDAT", p.data, 0xFFFFFFFFu), p.end}),
         PngReader::UnplaceableChunk},
        {"two headers", Png({p.header, p.header, p.idat, p.end}), PngReader::UnplaceableChunk},
        {"image data interrupted", Png({p.header, p.idat, Chunk("prVt", {}), p.idat, p.end}),
         PngReader::UnplaceableChunk},
        {"palette after the data", Png({Ihdr(4, 4, 8, 3), p.idat, Chunk("PLTE", Bytes(768, 1)), p.end}),
         PngReader::UnplaceableChunk},
        {"two palettes",
         Png({Ihdr(4, 4, 8, 3), Chunk("PLTE", Bytes(3, 1)), Chunk("PLTE", Bytes(3, 1)), p.idat, p.end}),
         PngReader::UnplaceableChunk},
    };
}

TEST(PngReaderErrors, EachDamageGivesItsErrorAndAnEmptyReader) {
    for (const ErrorCase& c : ErrorCases()) {
        SCOPED_TRACE(c.what);
        PngReader reader;
        // In the case named "empty" the size is 0 and the pointer may be null. The checks are
        // EXPECTs, so one wrong case does not hide those after it.
        EXPECT_FALSE(reader.LoadFromMemory(c.file.data(), c.file.size()));
        EXPECT_EQ(reader.LastError(), c.error);
        EXPECT_TRUE(reader.Empty());
        EXPECT_FALSE(reader.HasAlpha());
        EXPECT_EQ(reader.Width(), 0);
        EXPECT_EQ(reader.Height(), 0);
        EXPECT_EQ(reader.Info(), nullptr);
        EXPECT_TRUE(reader.Chunks().empty());
        EXPECT_EQ(reader.MakeBitmap(), nullptr);
    }
}

TEST(PngReaderErrors, EveryErrorHasItsOwnText) {
    std::vector<std::wstring> texts;
    // Walks the enumeration by number, so None must stay its first value and UnplaceableChunk its
    // last; an error added after that would go unchecked. None needs a text too.
    for (int e = PngReader::None; e <= PngReader::UnplaceableChunk; e++) {
        const wchar_t* text = PngReader::ErrorText((PngReader::Error)e);
        ASSERT_NE(text, nullptr);
        EXPECT_GT(wcslen(text), 5u);
        // Compares with the texts found so far, which covers each pair once.
        for (const std::wstring& other : texts)
            EXPECT_NE(other, text) << e;
        texts.push_back(text);
    }
}

// One reader goes through success, failure and success again. The first picture has alpha, so a
// failed load that forgot to drop the old alpha plane would show.
TEST(PngReaderErrors, ALoadAfterAFailureStartsClean) {
    Parts p;
    const Bytes good =
        Png({Ihdr(4, 4, 8, 6), Chunk("IDAT", Deflate(FilteredData(Pattern(4, 4, 8, 6), 0, false))), p.end});
    const Bytes bad = Png({p.header, p.end});
    PngReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(good.data(), good.size()));
    ASSERT_TRUE(reader.HasAlpha());
    EXPECT_FALSE(reader.LoadFromMemory(bad.data(), bad.size()));
    EXPECT_TRUE(reader.Empty());
    EXPECT_FALSE(reader.HasAlpha());
    EXPECT_TRUE(reader.LoadFromMemory(good.data(), good.size()));
    EXPECT_EQ(reader.LastError(), PngReader::None);
    // Header, image data and end. Chunks left from either of the earlier loads would make the list
    // longer.
    EXPECT_EQ(reader.Chunks().size(), 3u);
}

TEST(PngReaderProgress, ClimbsThroughTheImageDataToOneHundred) {
    const Samples s = Pattern(64, 64, 8, 2, 11);
    Options options;
    options.idatSplit = 512;
    const Bytes file = MakePng(s, options);
    std::vector<int> seen;
    PngReader reader;
    // The callback keeps a reference to the list, which is declared before the reader and so
    // outlives it. It stays set for the second load further down.
    reader.SetProgress([&seen](int percent) { seen.push_back(percent); });
    ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
    ASSERT_GE(seen.size(), 5u); // the data runs over many chunks
    EXPECT_EQ(seen.back(), 100);
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_GE(seen[i], 0);
        EXPECT_LE(seen[i], 100);
        if (i) {
            // Strictly greater: a percentage is reported once, even when several chunks fall
            // within the same one.
            EXPECT_GT(seen[i], seen[i - 1]);
        }
    }
    // A failed load never reports completion.
    seen.clear();
    // The first image data starts at byte 41: 8 of signature, 25 of header chunk and 8 of length
    // and type. The 400 bytes taken lie inside the first piece of 512, so the result is the start
    // of a valid stream that breaks off.
    const Bytes cut =
        Png({Ihdr(64, 64, 8, 2), Chunk("IDAT", Bytes(file.begin() + 41, file.begin() + 41 + 400)), Iend()});
    EXPECT_FALSE(reader.LoadFromMemory(cut.data(), cut.size()));
    for (int percent : seen)
        EXPECT_LT(percent, 100);
}

TEST(PngReaderSources, FileAndResourceLoadLikeMemory) {
    const Bytes bytes = ReadBytes(std::wstring(QOP_TEST_DATA_DIR) + L"\\png\\Resource.png");
    ASSERT_FALSE(bytes.empty());
    TempFolder folder;
    const std::wstring path = folder.File(L"copy.png");
    ASSERT_TRUE(WriteBytes(path, bytes));

    PngReader fromFile, fromResource;
    ASSERT_TRUE(fromFile.LoadFromFile(path.c_str()));
    // A null name gives the module of the running test program, which holds the resource.
    ASSERT_TRUE(fromResource.LoadFromResource(GetModuleHandleW(nullptr), kResourceName))
        << (int)fromResource.LastError();
    for (const PngReader* reader : {&fromFile, &fromResource}) {
        ASSERT_EQ(reader->Width(), 2);
        ASSERT_EQ(reader->Height(), 2);
        // Red opaque, green half, blue clear, white opaque.
        EXPECT_EQ(DecodedColour(*reader, 0, 0), Rgb(255, 0, 0));
        EXPECT_EQ(DecodedColour(*reader, 1, 0), Rgb(0, 255, 0));
        EXPECT_EQ(DecodedColour(*reader, 0, 1), Rgb(0, 0, 255));
        EXPECT_EQ(DecodedColour(*reader, 1, 1), Rgb(255, 255, 255));
        // The alpha plane runs from the top row down, one byte per pixel, unlike the colour rows,
        // which are stored bottom-up: 255 and 128 belong to red and green at the top.
        EXPECT_EQ(Bytes(reader->AlphaPlane(), reader->AlphaPlane() + 4), (Bytes{255, 128, 0, 255}));
    }
}

TEST(PngReaderSources, MissingFilesAndResourcesAreError8) {
    TempFolder folder;
    PngReader reader;
    EXPECT_FALSE(reader.LoadFromFile(folder.File(L"none.png").c_str()));
    EXPECT_EQ(reader.LastError(), PngReader::Missing);
    // The reader is used again after the failed file, so this error must come from the resource
    // load itself or be the same one left standing; the return value is therefore checked as well.
    EXPECT_FALSE(reader.LoadFromResource(GetModuleHandleW(nullptr), L"NO_SUCH_PNG"));
    EXPECT_EQ(reader.LastError(), PngReader::Missing);
    EXPECT_TRUE(reader.Empty());
    // A folder in the file's place cannot be read either.
    EXPECT_FALSE(reader.LoadFromFile(folder.path().c_str()));
    EXPECT_EQ(reader.LastError(), PngReader::Missing);
}

// The bitmaps and drawing the reader gives.
class PngReaderBitmaps : public ::testing::Test {
  protected:
    void SetUp() override {
        // 2 x 2 RGBA: top row red (alpha 10), green (alpha 20); bottom row
        // blue (alpha 30), white (alpha 40).
        Samples s;
        s.width = 2;
        s.height = 2;
        s.colourType = 6;
        s.values = {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30, 255, 255, 255, 40};
        const Bytes file = MakePng(s);
        // If this fails, the framework skips the test body, so the tests can use reader_ without
        // checking that it holds a picture. Each test gets a fixture and a reader of its own.
        ASSERT_TRUE(reader_.LoadFromMemory(file.data(), file.size()));
    }

    // GetObjectW fills a whole DIBSECTION just for bitmaps made as DIB sections; for others it
    // returns a smaller size. The size check thus also proves the kind of bitmap. The bmBits
    // pointer in the result is valid as long as the bitmap exists.
    static DIBSECTION SectionOf(HBITMAP bitmap) {
        DIBSECTION section = {};
        EXPECT_EQ(GetObjectW(bitmap, sizeof section, &section), (int)sizeof section);
        return section;
    }

    PngReader reader_;
};

TEST_F(PngReaderBitmaps, MakeBitmapHoldsThePictureBottomUp) {
    GdiObject<HBITMAP> bitmap(reader_.MakeBitmap());
    ASSERT_TRUE(bitmap);
    const DIBSECTION section = SectionOf(bitmap.get());
    EXPECT_EQ(section.dsBmih.biWidth, 2);
    EXPECT_EQ(section.dsBmih.biHeight, 2);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
    const uint8_t* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
    // Bottom row first: blue, white; then red, green.
    const Bytes expected = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    // Two rows of 8 bytes: 6 of colour in the order blue, green, red, and 2 of padding.
    EXPECT_EQ(Bytes(bits, bits + 16), expected);
}

// Uses a reader of its own, because the fixture's picture is true colour and has no palette.
TEST_F(PngReaderBitmaps, MakeBitmapKeepsThePaletteOfIndexedPictures) {
    Samples s;
    s.width = 2;
    s.height = 1;
    s.depth = 4;
    s.colourType = 3;
    s.values = {1, 2};
    Options options;
    options.palette = {1, 2, 3, 40, 50, 60, 70, 80, 90};
    const Bytes file = MakePng(s, options);
    PngReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(file.data(), file.size()));
    GdiObject<HBITMAP> bitmap(reader.MakeBitmap());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(SectionOf(bitmap.get()).dsBm.bmBitsPixel, 4);
    MemoryDC dc;
    // GetDIBColorTable reads from the bitmap selected into the device context, so this must come
    // first. Locals are destroyed in reverse order, which ends the selection before the context
    // and the bitmap go.
    SelectedObject selected(dc.get(), bitmap.get());
    RGBQUAD colours[16] = {};
    // The file has three entries, but a 4-bit bitmap has a table of 16, and the call reports that
    // number.
    ASSERT_EQ(GetDIBColorTable(dc.get(), 0, 16, colours), 16u);
    EXPECT_EQ(colours[1].rgbRed, 40);
    EXPECT_EQ(colours[2].rgbBlue, 90);
    // RGB is the Windows macro with red in the low byte, as GetPixel returns it. The helper Rgb
    // used for DecodedColour has red in the high place, so the two must not be mixed.
    EXPECT_EQ(GetPixel(dc.get(), 0, 0), RGB(40, 50, 60));
    EXPECT_EQ(GetPixel(dc.get(), 1, 0), RGB(70, 80, 90));
}

TEST_F(PngReaderBitmaps, MakeAlphaBitmapShowsTheAlphaAsGrey) {
    GdiObject<HBITMAP> alpha(reader_.MakeAlphaBitmap());
    ASSERT_TRUE(alpha);
    const DIBSECTION section = SectionOf(alpha.get());
    EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
    const uint8_t* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
    // Each alpha value is written three times, as blue, green and red. The bottom row with 30 and
    // 40 comes first, and each row ends in 2 bytes of padding.
    const Bytes expected = {30, 30, 30, 40, 40, 40, 0, 0, 10, 10, 10, 20, 20, 20, 0, 0};
    EXPECT_EQ(Bytes(bits, bits + 16), expected);

    // Colour type 2 has no alpha channel, and the reader then gives no bitmap rather than a white
    // one.
    const Bytes opaque = MakePng(Pattern(2, 2, 8, 2));
    PngReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(opaque.data(), opaque.size()));
    EXPECT_EQ(reader.MakeAlphaBitmap(), nullptr);
}

TEST_F(PngReaderBitmaps, DrawStretchesThePictureIntoTheRectangle) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 6;
    info.bmiHeader.biHeight = 6;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    GdiObject<HBITMAP> target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(target);
    MemoryDC dc;
    SelectedObject selected(dc.get(), target.get());
    // The right and bottom edges of a RECT are exclusive, so this covers pixels 1 to 4 each way: 4
    // x 4 pixels for a 2 x 2 picture, inside a border one pixel wide.
    const RECT rect = {1, 1, 5, 5};
    reader_.Draw(dc.get(), rect);
    // GDI may hold drawing calls back in a batch; this completes them before the results are read.
    GdiFlush();
    // Each picture pixel covers 2 x 2 target pixels; the border is untouched.
    EXPECT_EQ(GetPixel(dc.get(), 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc.get(), 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc.get(), 4, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc.get(), 1, 4), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc.get(), 4, 4), RGB(255, 255, 255));
    // The border counts on the new section starting out black. The pixels 0,0 and 5,5 lie just
    // outside opposite corners of the rectangle, so drawing one pixel too far there would colour
    // them.
    EXPECT_EQ(GetPixel(dc.get(), 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc.get(), 5, 5), RGB(0, 0, 0));
}

} // namespace
