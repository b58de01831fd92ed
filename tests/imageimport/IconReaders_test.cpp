/*
 * Icon images and icon files are built in memory from specs, decoded, and compared with the
 * functions that supplied their pixels. Single images go from SampleSpec through IconImageBytes to
 * DecodeIconImage; files go from EntryOf through IconFileBytes to ReadIconStream, which fills a
 * list and calls its loaded callback between directory and decoding. Sample and SampleTransparent
 * serve as both input and expectation, so a change to them moves both sides. The damage tests
 * start from valid bytes and check that a refusal leaves nothing behind.
 */
#include "IconReaders.h"

#include "Mutations.h"
#include "ReaderFixtures.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace readertest;

namespace {

// A 5 x 3 image: left column red, middle green, right blue (by column
// groups), bottom row white; the top-right pixel transparent.
uint32_t Sample(int x, int y) {
    // The bottom row is tested first and overrides the columns. With it the picture differs top
    // from bottom and left from right, so a flipped image fails.
    if (y == 2) return kWhite;
    return x < 2 ? kRed : x < 4 ? kGreen : kBlue;
}
bool SampleTransparent(int x, int y) {
    return x == 4 && y == 0;
}

// The position is the index stored in the pixels. The colours of Sample all have an entry past 0.
const std::vector<uint32_t> kPalette = {kBlack, kRed, kGreen, kBlue, kWhite};
uint32_t IndexOf(uint32_t colour) {
    for (size_t i = 0; i < kPalette.size(); i++)
        if (kPalette[i] == colour) return (uint32_t)i;
    // An unknown colour becomes index 0, black, and shows up as a wrong pixel rather than as an
    // error.
    return 0;
}
// Fills the table to 2^bits entries: 16 for 4 bits, 256 for 8. Below 3 bits the resize would cut
// off some of the five colours, so the 1-bit test brings its own table.
std::vector<uint32_t> FullPalette(int bits) {
    std::vector<uint32_t> palette = kPalette;
    palette.resize((size_t)1 << bits, 0x123456); // unused entries
    return palette;
}

// What the pixel function returns depends on the depth: a table index up to 8 bits, a packed 5-6-5
// value for 16, and a colour with full opacity for 24 and 32.
IconImageSpec SampleSpec(uint16_t bits) {
    IconImageSpec spec;
    spec.width = 5;
    spec.height = 3;
    spec.bitCount = bits;
    spec.transparent = SampleTransparent;
    switch (bits) {
    case 4:
    case 8:
        spec.palette = FullPalette(bits);
        spec.pixel = [](int x, int y) { return IndexOf(Sample(x, y)); };
        break;
    case 16: // 5-6-5
        spec.pixel = [](int x, int y) {
            const uint32_t c = Sample(x, y);
            // Keeps the top 5, 6 and 5 bits of red, green and blue: 19 is 16 + 3, 10 is 8 + 2. A
            // channel of 255 gives 31 or 63, so white packs to 0xFFFF.
            return ((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31);
        };
        break;
    default:
        // The top byte makes 32-bit pixels opaque; 24-bit pixels have no place for it.
        spec.pixel = [](int x, int y) { return Sample(x, y) | 0xFF000000u; };
        break;
    }
    return spec;
}

// The colour a 16-bit 5-6-5 image can hold of a sample colour, as GDI reads it.
COLORREF Expected565(uint32_t c) {
    // Widens each channel by repeating its top bits at the bottom, so the ends of the range stay
    // exact: 31 becomes 248 | 7 = 255, 63 becomes 252 | 3 = 255, and 0 stays 0.
    const int r = (c >> 19) & 31, g = (c >> 10) & 63, b = (c >> 3) & 31;
    return RGB(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2);
}

// In the mask white is transparent and black opaque. A failed ASSERT here leaves this helper
// alone; the calling test goes on.
void ExpectSampleMask(HBITMAP mask) {
    ASSERT_EQ((Shape{5, 3, 1, true}), ShapeOf(mask));
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(SampleTransparent(x, y) ? Ref(kWhite) : Ref(kBlack), PixelOf(mask, x, y))
                << x << "," << y;
}

// The parameter is the bit count of the image.
class IconDepth : public ::testing::TestWithParam<uint16_t> {};

TEST_P(IconDepth, DecodesColourAndMask) {
    const uint16_t bits = GetParam();
    TIconRec record;
    const auto bytes = IconImageBytes(SampleSpec(bits));
    ASSERT_TRUE(DecodeIconImage(bytes.data(), bytes.size(), record));
    EXPECT_EQ(5, record.width);
    EXPECT_EQ(3, record.height);
    EXPECT_EQ(bits, record.bitCount);
    // The bitmap keeps the depth of the file; it is not converted to a common one.
    ASSERT_EQ((Shape{5, 3, bits, true}), ShapeOf(record.colour.get()));
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) {
            const COLORREF expected = bits == 16 ? Expected565(Sample(x, y)) : Ref(Sample(x, y));
            EXPECT_EQ(expected, PixelOf(record.colour.get(), x, y)) << x << "," << y;
        }
    ExpectSampleMask(record.mask.get());
}

// One bit is absent because two colours cannot hold the sample; the next test covers it.
INSTANTIATE_TEST_SUITE_P(Icons, IconDepth, ::testing::Values(4, 8, 16, 24, 32));

TEST(IconImage, OneBitImagesUseTheirTwoColours) {
    IconImageSpec spec;
    spec.width = 9; // more than one byte per row
    spec.height = 2;
    spec.bitCount = 1;
    spec.palette = {kBlue, kWhite};
    // A chequerboard of indices 0 and 1, so neighbours differ and a row that starts one bit off
    // fails. The transparent column 8 is the first bit of the second byte.
    spec.pixel = [](int x, int y) { return (uint32_t)((x + y) % 2); };
    spec.transparent = [](int x, int) { return x == 8; };
    const auto bytes = IconImageBytes(spec);
    TIconRec record;
    ASSERT_TRUE(DecodeIconImage(bytes.data(), bytes.size(), record));
    ASSERT_EQ((Shape{9, 2, 1, true}), ShapeOf(record.colour.get()));
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 9; x++) {
            EXPECT_EQ((x + y) % 2 ? Ref(kWhite) : Ref(kBlue), PixelOf(record.colour.get(), x, y));
            EXPECT_EQ(x == 8 ? Ref(kWhite) : Ref(kBlack), PixelOf(record.mask.get(), x, y));
        }
}

TEST(IconImage, ThirtyTwoBitImagesKeepTheirAlpha) {
    IconImageSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bitCount = 32;
    // The opacities are 0, 100, 200 in the top row and 20, 120, 220 below: all different, and all
    // within one byte.
    spec.pixel = [](int x, int y) { return (uint32_t)(x * 100 + y * 20) << 24 | kGreen; };
    const auto bytes = IconImageBytes(spec);
    TIconRec record;
    ASSERT_TRUE(DecodeIconImage(bytes.data(), bytes.size(), record));
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ((uint32_t)(x * 100 + y * 20) << 24 | kGreen, Raw32(record.colour.get(), x, y));
}

TEST(IconImage, SixteenBitImagesWithStoredMasks) {
    IconImageSpec spec = SampleSpec(16);
    spec.compression = BI_BITFIELDS;
    // Green has five bits here, so the pixel function shifts it by 11, not by 10 as for 5-6-5.
    // Taking the value for 5-6-5 would move red into the wrong bits.
    spec.masks = {0x7C00, 0x03E0, 0x001F}; // 5-5-5
    spec.pixel = [](int x, int y) {
        const uint32_t c = Sample(x, y);
        return ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31);
    };
    const auto bytes = IconImageBytes(spec);
    TIconRec record;
    ASSERT_TRUE(DecodeIconImage(bytes.data(), bytes.size(), record));
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(Ref(Sample(x, y)), PixelOf(record.colour.get(), x, y));
    ExpectSampleMask(record.mask.get());
}

// A table shorter than the depth allows, as biClrUsed says: the rows follow
// the stored entries.
TEST(IconImage, ShortColourTables) {
    IconImageSpec spec = SampleSpec(8);
    // Five entries instead of 256. A reader that assumed a full table would look for the rows 251
    // * 4 = 1004 bytes too late.
    spec.palette = kPalette;
    spec.coloursUsed = (uint32_t)kPalette.size();
    const auto bytes = IconImageBytes(spec);
    TIconRec record;
    ASSERT_TRUE(DecodeIconImage(bytes.data(), bytes.size(), record));
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(Ref(Sample(x, y)), PixelOf(record.colour.get(), x, y));
    ExpectSampleMask(record.mask.get());
}

// Rows the data do not hold stay zero: here the colour rows are complete but
// the mask is cut after its first stored (bottom) row.
TEST(IconImage, ShortDataLeaveRowsZero) {
    IconImageSpec spec = SampleSpec(24);
    spec.transparent = [](int, int) { return true; };
    auto bytes = IconImageBytes(spec);
    // A mask row of five bits is padded to 4 bytes, so this takes away two of the three mask rows.
    // Rows are stored from the bottom, so the one for y = 2 remains.
    bytes.resize(bytes.size() - 2 * 4);
    TIconRec record;
    ASSERT_TRUE(DecodeIconImage(bytes.data(), bytes.size(), record));
    EXPECT_EQ(Ref(kWhite), PixelOf(record.colour.get(), 0, 2));
    EXPECT_EQ(Ref(kWhite), PixelOf(record.mask.get(), 0, 2)); // the stored row
    // A zero mask row reads as black, so these pixels count as opaque although the spec made every
    // pixel transparent.
    EXPECT_EQ(Ref(kBlack), PixelOf(record.mask.get(), 0, 1));
    EXPECT_EQ(Ref(kBlack), PixelOf(record.mask.get(), 0, 0));

    // Colour rows cut in their middle: the top row is missing, the mask empty.
    bytes = IconImageBytes(spec);
    // The header and two colour rows of 15 bytes padded to 16, which is 72 bytes in all. They hold
    // y = 2 and y = 1; the top row and the whole mask are missing.
    bytes.resize(40 + 2 * StrideOf(5, 24));
    TIconRec cut;
    ASSERT_TRUE(DecodeIconImage(bytes.data(), bytes.size(), cut));
    EXPECT_EQ(Ref(kWhite), PixelOf(cut.colour.get(), 0, 2));
    EXPECT_EQ(Ref(kRed), PixelOf(cut.colour.get(), 0, 1));
    EXPECT_EQ(Ref(kBlack), PixelOf(cut.colour.get(), 0, 0));
    EXPECT_EQ(Ref(kBlack), PixelOf(cut.mask.get(), 4, 0));
}

// A directory entry of one colour: only the mask is kept.
TEST(IconImage, MonochromeEntriesGetOnlyTheMask) {
    IconImageSpec spec = SampleSpec(24);
    const auto bytes = IconImageBytes(spec);
    TIconRec record;
    // The colour count comes from the directory, so the record is input as well as output: it must
    // be filled in before decoding.
    record.colourCount = 1;
    ASSERT_TRUE(DecodeIconImage(bytes.data(), bytes.size(), record));
    EXPECT_FALSE(record.colour);
    ExpectSampleMask(record.mask.get());
    EXPECT_EQ(5, record.width);
    EXPECT_EQ(3, record.height);
}

TEST(IconImage, RefusesWhatItCannotDecode) {
    // Changes one thing in a valid 24-bit spec, so each case has a single reason to be refused.
    auto spec = [](auto change) {
        IconImageSpec s = SampleSpec(24);
        change(s);
        return IconImageBytes(s);
    };
    // Overwrites four bytes of a valid image. Offset 0 is the header's own size field.
    auto patched = [](size_t at, uint32_t value) {
        auto bytes = IconImageBytes(SampleSpec(24));
        memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    // The stored height counts colour and mask rows together: 1 halves to a height of 0, and -6
    // would be three rows stored top-down. The cut colour table has 100 of its 1024 bytes.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"39 header bytes", Truncated(IconImageBytes(SampleSpec(24)), 39)},
        {"header size 12", spec([](IconImageSpec& s) { s.headerSize = 12; })},
        {"header size past the data", patched(0, 4000)},
        {"width 0", spec([](IconImageSpec& s) { s.width = 0; })},
        {"width 257", spec([](IconImageSpec& s) { s.width = 257; })},
        {"height 0", spec([](IconImageSpec& s) { s.storedHeight = 1; })},
        {"top-down", spec([](IconImageSpec& s) { s.storedHeight = -6; })},
        {"7 bits", spec([](IconImageSpec& s) { s.bitCount = 7; })},
        {"run-length compression", spec([](IconImageSpec& s) { s.compression = BI_RLE8; })},
        {"PNG compression", spec([](IconImageSpec& s) { s.compression = 5; })},
        {"masks for 24 bits", spec([](IconImageSpec& s) { s.compression = BI_BITFIELDS; })},
        {"colour table cut", Truncated(IconImageBytes(SampleSpec(8)), 40 + 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIconRec record;
        // A marker value: a failed decode must leave the record as it was, not half filled in.
        record.width = 77;
        EXPECT_FALSE(DecodeIconImage(c.bytes.data(), c.bytes.size(), record));
        EXPECT_FALSE(record.colour);
        EXPECT_FALSE(record.mask);
        EXPECT_EQ(77, record.width); // untouched
    }
}

// Directory fields are taken from the same spec as the image, so the two agree unless a test
// changes one afterwards. They are single bytes, so a size of 256 would be stored as 0.
IconEntry EntryOf(const IconImageSpec& spec, uint8_t colours = 0) {
    IconEntry entry;
    entry.image = IconImageBytes(spec);
    entry.width = (uint8_t)spec.width;
    entry.height = (uint8_t)spec.height;
    entry.colours = colours;
    entry.bitCount = spec.bitCount;
    return entry;
}

// A square of one colour. Up to 8 bits the colour must be in kPalette, since IndexOf turns others
// into black.
IconImageSpec Solid(int size, uint16_t bits, uint32_t colour) {
    IconImageSpec spec;
    spec.width = spec.height = size;
    spec.bitCount = bits;
    if (bits <= 8) {
        spec.palette = FullPalette(bits);
        spec.pixel = [colour](int, int) { return IndexOf(colour); };
    } else {
        spec.pixel = [colour](int, int) { return colour | 0xFF000000u; };
    }
    return spec;
}

// Size, depth and colour all differ between the images, so a swapped or misplaced one is noticed.
std::vector<uint8_t> ThreeImages() {
    return IconFileBytes(
        {EntryOf(Solid(16, 4, kRed), 16), EntryOf(Solid(32, 8, kGreen)), EntryOf(Solid(48, 32, kBlue))});
}

TEST(IconFile, ReadsEveryImageAfterCallingBackOnce) {
    IconList list;
    int calls = 0;
    // The widths and the colour count seen here can come from the directory alone, as the images
    // are decoded after this returns. A failed ASSERT ends the callback, not the test.
    list.SetLoaded([&](IconList& loaded) {
        calls++;
        // The whole directory, nothing decoded yet.
        ASSERT_EQ(3u, loaded.Count());
        EXPECT_EQ(16, loaded[0].width);
        EXPECT_EQ(16, loaded[0].colourCount);
        EXPECT_EQ(32, loaded[1].width);
        EXPECT_EQ(48, loaded[2].width);
        for (size_t i = 0; i < 3; i++)
            EXPECT_FALSE(loaded[i].colour);
    });
    const auto bytes = ThreeImages();
    ASSERT_TRUE(ReadIconStream(bytes.data(), bytes.size(), list));
    EXPECT_EQ(1, calls);
    ASSERT_EQ(3u, list.Count());
    const int sizes[] = {16, 32, 48};
    const uint32_t colours[] = {kRed, kGreen, kBlue};
    const uint16_t bits[] = {4, 8, 32};
    for (size_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sizes[i], list[i].width);
        EXPECT_EQ(bits[i], list[i].bitCount);
        EXPECT_EQ((Shape{sizes[i], sizes[i], bits[i], true}), ShapeOf(list[i].colour.get()));
        EXPECT_EQ((Shape{sizes[i], sizes[i], 1, true}), ShapeOf(list[i].mask.get()));
        EXPECT_EQ(Ref(colours[i]), PixelOf(list[i].colour.get(), sizes[i] - 1, 0));
        EXPECT_TRUE(list[i].name.empty());
    }
}

// The callback may keep fewer images; only those are decoded.
TEST(IconFile, DecodesWhatTheCallbackKeeps) {
    IconList list;
    list.SetLoaded([](IconList& loaded) {
        // The higher index goes first: deleting 0 first would move the last image to index 1 and
        // leave no index 2.
        loaded.Delete(2);
        loaded.Delete(0);
    });
    const auto bytes = ThreeImages();
    ASSERT_TRUE(ReadIconStream(bytes.data(), bytes.size(), list));
    ASSERT_EQ(1u, list.Count());
    EXPECT_EQ(32, list[0].width);
    // The kept record still finds its own image data although its index changed from 1 to 0.
    EXPECT_EQ(Ref(kGreen), PixelOf(list[0].colour.get(), 0, 0));
}

TEST(IconFile, ReadsCursorsAndBareImages) {
    // The 2 is the file type for cursors.
    auto cursor = IconFileBytes({EntryOf(SampleSpec(24))}, 2);
    // Byte 10 is offset 4 in the first entry, after the 6-byte file header. The value is kept in
    // planes and does not stop the image from being decoded.
    cursor[10] = 3; // hot spot x, where icons keep their planes
    IconList cursors;
    ASSERT_TRUE(ReadIconStream(cursor.data(), cursor.size(), cursors));
    ASSERT_EQ(1u, cursors.Count());
    EXPECT_EQ(3, cursors[0].planes);
    EXPECT_EQ(Ref(kGreen), PixelOf(cursors[0].colour.get(), 2, 0));

    // With no directory in front, size and depth have to come from the image's own header.
    const auto bare = IconImageBytes(SampleSpec(8));
    IconList images;
    int calls = 0;
    images.SetLoaded([&](IconList&) { calls++; });
    ASSERT_TRUE(ReadIconStream(bare.data(), bare.size(), images));
    ASSERT_EQ(1u, images.Count());
    EXPECT_EQ(5, images[0].width);
    EXPECT_EQ(8, images[0].bitCount);
    EXPECT_EQ(Ref(kBlue), PixelOf(images[0].colour.get(), 4, 1));
    ExpectSampleMask(images[0].mask.get());
    EXPECT_EQ(0, calls); // no directory, no callback
}

TEST(IconFile, ReadsFromAFileAndAppends) {
    TempFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File(L"three.ico"), ThreeImages()));
    IconList list;
    // A record already present must survive, with the three images added after it, so the 48-pixel
    // one lands at index 3.
    list.Add().name = L"kept";
    ASSERT_TRUE(ReadIconFile(folder.File(L"three.ico").c_str(), list));
    ASSERT_EQ(4u, list.Count());
    EXPECT_EQ(L"kept", list[0].name);
    EXPECT_EQ(48, list[3].width);
    // A file that cannot be opened adds nothing and removes nothing.
    EXPECT_FALSE(ReadIconFile(folder.File(L"missing.ico").c_str(), list));
    EXPECT_EQ(4u, list.Count());
}

// Entries whose bytes are not wholly in the file, or that do not decode, are
// dropped; the others stay.
TEST(IconFile, DropsImagesOutsideTheData) {
    struct Case {
        const char* name;
        IconEntry damaged;
    };
    std::vector<Case> cases;
    IconEntry entry = EntryOf(Solid(16, 24, kWhite));
    // Setting the flag puts the given offset in the directory in place of the real one; setSize
    // below does the same for the size.
    entry.setOffset = true, entry.offset = 1000000;
    cases.push_back({"offset past the end", entry});
    entry = EntryOf(Solid(16, 24, kWhite));
    // The image has 40 + 768 + 64 = 872 bytes. Added to this offset in 32 bits, the end wraps
    // round to 856, which lies inside the file, so the range check must not overflow.
    entry.setOffset = true, entry.offset = 0xFFFFFFF0;
    cases.push_back({"offset near 4 GiB", entry});
    entry = EntryOf(Solid(16, 24, kWhite));
    entry.setSize = true, entry.size = 0xFFFFFFFF;
    cases.push_back({"size past the end", entry});
    entry = EntryOf(Solid(16, 24, kWhite));
    // Low byte of the bit count in the image header. The directory entry stays valid, so this one
    // fails during decoding.
    entry.image[14] = 3; // 3 bits per pixel
    cases.push_back({"undecodable", entry});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The damaged entry stands in the middle, so the reader has to go on past it and close the
        // gap.
        const auto bytes =
            IconFileBytes({EntryOf(Solid(16, 4, kRed)), c.damaged, EntryOf(Solid(32, 8, kBlue))});
        IconList list;
        ASSERT_TRUE(ReadIconStream(bytes.data(), bytes.size(), list));
        ASSERT_EQ(2u, list.Count());
        EXPECT_EQ(Ref(kRed), PixelOf(list[0].colour.get(), 0, 0));
        EXPECT_EQ(Ref(kBlue), PixelOf(list[1].colour.get(), 0, 0));
    }
}

TEST(IconFile, RefusesDamagedDirectories) {
    const auto valid = ThreeImages();
    // Writes a 16-bit value, low byte first. In the file header offset 0 is the reserved field, 2
    // the type and 4 the image count.
    auto with = [&](size_t at, uint16_t value) {
        auto bytes = valid;
        bytes[at] = (uint8_t)value;
        bytes[at + 1] = (uint8_t)(value >> 8);
        return bytes;
    };
    IconEntry outside = EntryOf(Solid(16, 24, kWhite));
    outside.setOffset = true, outside.offset = 5000;
    // Three entries need 6 + 48 = 54 bytes, and the cut leaves 53. A count of 1023 would need
    // 16374 bytes, more than the file has. If the last remaining image is dropped, the read as a
    // whole fails.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"five bytes", Truncated(valid, 5)},
        {"reserved 1", with(0, 1)},
        {"type 0", with(2, 0)},
        {"type 3", with(2, 3)},
        {"no images", with(4, 0)},
        {"1024 images", with(4, 1024)},
        {"65535 images", with(4, 65535)},
        {"entries cut short", Truncated(valid, 6 + 16 * 3 - 1)},
        {"more entries than bytes", with(4, 1023)},
        {"only image outside", IconFileBytes({outside})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconList list;
        EXPECT_FALSE(ReadIconStream(c.bytes.data(), c.bytes.size(), list));
        EXPECT_EQ(0u, list.Count());
    }
}

TEST(IconFile, DamagedCopiesFailCleanly) {
    IconImageSpec bitfields = SampleSpec(16);
    bitfields.compression = BI_BITFIELDS;
    bitfields.masks = {0xF800, 0x07E0, 0x001F};
    // Starting points for different paths: colour tables and 32 bits, a cursor file with stored
    // masks, an entry of one colour, and a bare image. The loop takes them in turn, 750 mutants
    // each.
    const std::vector<std::vector<uint8_t>> valid = {
        ThreeImages(),
        IconFileBytes({EntryOf(SampleSpec(4), 16), EntryOf(SampleSpec(24)), EntryOf(bitfields)}, 2),
        IconFileBytes({EntryOf(SampleSpec(8), 1)}),
        IconImageBytes(SampleSpec(32)),
    };
    Mutator mutator(77);
    int read = 0, failed = 0;
    for (int i = 0; i < 3000; i++) {
        const auto bytes = mutator.Mutant(valid[i % valid.size()], 64);
        IconList list;
        const bool ok = ReadIconStream(bytes.data(), bytes.size(), list);
        ok ? read++ : failed++;
        // Success and a non-empty list must go together: no success without an image, and no
        // images left after a failure.
        ASSERT_EQ(ok, !list.Empty()) << i;
        // Whatever was accepted must also be consistent, not merely free of a crash.
        ExpectWellFormed(list, i);
    }
    // Both outcomes must occur often. Otherwise the mutants would be too mild or too broken, and
    // one of the two paths would go almost untested.
    EXPECT_GT(read, 100);
    EXPECT_GT(failed, 100);
}

} // namespace
