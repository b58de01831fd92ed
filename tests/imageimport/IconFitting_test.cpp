/*
 * Small GDI bitmaps and icons with known pixels go through the fitting functions, and the
 * resulting pictures are read back pixel by pixel. Colour and opacity travel as two bitmaps:
 * KeyColourMaskOf and AlphaFromIcon make a grey or black-and-white mask source, and FitPicture
 * stretches it with the colours and stores its red as the opacity. The group tests need no pixels
 * at all, just list records with a name and a width. GdiObject and DibPtr free what the calls
 * return, while icon handles are destroyed by hand.
 */
#include "IconFitting.h"

#include "ImportPictures.h"

#include <gtest/gtest.h>

using namespace importpics;

namespace {

// A record for the group tests: only width and name matter.
void AddEntry(IconList& list, const wchar_t* group, uint8_t width) {
    // Add hands back the record inside the list, so the fields below are set in place. No bitmap
    // is set, so the choice within a group has to work from the directory fields alone.
    TIconRec& record = list.Add();
    record.name = group;
    record.width = width;
    record.height = width;
}

// Reduces a list to its widths, so that one comparison shows both which records were kept and in
// what order.
std::vector<int> Widths(const IconList& list) {
    std::vector<int> widths;
    for (size_t i = 0; i < list.Count(); i++) widths.push_back(list[i].width);
    return widths;
}

// CreateIconIndirect copies both bitmaps: the caller still owns them and must also call
// DestroyIcon on the result. With fIcon set the result is an icon, not a cursor, and the hot spot
// fields do not matter.
HICON MakeIcon(HBITMAP colour, HBITMAP mask) {
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    return CreateIconIndirect(&info);
}

}  // namespace

TEST(IconFitting, StretchKeepsNoAspectAndWithoutMaskIsOpaque) {
    // 64 x 32: left half red, right half blue, fitted to 32 x 32 is squeezed
    // horizontally: 16 red columns and 16 blue ones, every row.
    std::vector<uint32_t> pixels(64 * 32);
    // Target column x covers source columns 2x and 2x + 1. The colour edge at 32 therefore falls
    // between target columns 15 and 16, and no target pixel has to mix red with blue.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 64; x++) pixels[y * 64 + x] = x < 32 ? kRed : kBlue;
    GdiObject<HBITMAP> source(MakeBitmap(64, 32, pixels, 24));
    DibPtr picture(FitPicture(source.get(), nullptr, 32, 32));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 32);
    EXPECT_EQ(picture->height, 32);
    // The source has 24 bits, but the result needs a fourth byte per pixel for the opacity.
    EXPECT_EQ(picture->info->bmiHeader.biBitCount, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            const uint32_t pixel = PixelOf(picture.get(), x, y);
            ASSERT_EQ(Colour(pixel), x < 16 ? kRed : kBlue) << x << "," << y;
            ASSERT_EQ(Alpha(pixel), 255u) << x << "," << y;
        }
}

TEST(IconFitting, EnlargingFillsTheWholeTargetWithTheSourceLaidOutTheSameWay) {
    // 2 x 2 quadrants to 5 x 3: every target pixel takes the colour of the
    // quadrant it lies in (the middle column and row may go either way).
    GdiObject<HBITMAP> source(MakeBitmap(2, 2, {kRed, kGreen, kBlue, kWhite}, 32));
    // Just the four corners are checked, since column 2 and row 1 of the target straddle two
    // quadrants.
    DibPtr picture(FitPicture(source.get(), nullptr, 5, 3));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Colour(PixelOf(picture.get(), 0, 0)), kRed);
    EXPECT_EQ(Colour(PixelOf(picture.get(), 4, 0)), kGreen);
    EXPECT_EQ(Colour(PixelOf(picture.get(), 0, 2)), kBlue);
    EXPECT_EQ(Colour(PixelOf(picture.get(), 4, 2)), kWhite);
}

TEST(IconFitting, OpacityComesFromTheRedOfTheStretchedMaskSource) {
    // Both pixels have the same colour, so a difference in the result's opacity can come from the
    // mask alone.
    GdiObject<HBITMAP> colour(MakeBitmap(2, 1, {kGreen, kGreen}, 24));
    // Red channel decides: 0x80 on the left, 0 on the right, other channels ignored.
    GdiObject<HBITMAP> mask(MakeBitmap(2, 1, {0x00800000, 0x0000FFFF}, 24));
    // Doubling both sides puts the left source pixel in columns 0 and 1 and the right one in
    // columns 2 and 3. Had green or blue been read, the right half would be 255 instead of 0.
    DibPtr picture(FitPicture(colour.get(), mask.get(), 4, 2));
    ASSERT_NE(picture, nullptr);
    for (int y = 0; y < 2; y++) {
        EXPECT_EQ(Alpha(PixelOf(picture.get(), 0, y)), 0x80u);
        EXPECT_EQ(Alpha(PixelOf(picture.get(), 1, y)), 0x80u);
        EXPECT_EQ(Alpha(PixelOf(picture.get(), 2, y)), 0u);
        EXPECT_EQ(Alpha(PixelOf(picture.get(), 3, y)), 0u);
        // Colour bytes are stored as they are, not multiplied by the opacity.
        EXPECT_EQ(Colour(PixelOf(picture.get(), 3, y)), kGreen);
    }
}

TEST(IconFitting, NothingToFit) {
    GdiObject<HBITMAP> colour(MakeBitmap(2, 2, {kRed, kRed, kRed, kRed}, 24));
    // No source, a zero width and a negative height each give null, not an empty picture, so
    // callers have to test the result.
    EXPECT_EQ(FitPicture(nullptr, nullptr, 8, 8), nullptr);
    EXPECT_EQ(FitPicture(colour.get(), nullptr, 0, 8), nullptr);
    EXPECT_EQ(FitPicture(colour.get(), nullptr, 8, -1), nullptr);
    // A pen is a valid GDI handle of the wrong kind: it passes a null test, and is refused because
    // no bitmap can be read from it.
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, 0));
    EXPECT_EQ(FitPicture(reinterpret_cast<HBITMAP>(pen.get()), nullptr, 8, 8), nullptr);
}

TEST(IconFitting, ApplyMaskWritesOnlyTheOpacityAndRefusesOtherSizes) {
    DibPtr target(NewDIB(2, 1, 32));
    DibPtr mask(NewDIB(2, 1, 24));
    // Two pixels of four bytes. The 0x11 filling makes a stray write to a colour byte show up in
    // the comparison below.
    memset(target->bits, 0x11, 8);
    // The bytes of a pixel run blue, green, red, so the red values sit at offsets 2 and 5 and must
    // arrive at the opacity offsets 3 and 7.
    mask->bits[0] = 1, mask->bits[1] = 2, mask->bits[2] = 200;  // left pixel: red 200
    mask->bits[3] = 9, mask->bits[4] = 9, mask->bits[5] = 7;    // right pixel: red 7
    ApplyMask(target.get(), mask.get());
    const uint8_t expected[8] = {0x11, 0x11, 0x11, 200, 0x11, 0x11, 0x11, 7};
    EXPECT_EQ(memcmp(target->bits, expected, 8), 0);

    DibPtr wider(NewDIB(3, 1, 24));
    // Three 24-bit pixels take 9 bytes, padded to 12. An all-zero mask would turn the opacities
    // 200 and 7 into 0 if it were applied, so unchanged bytes prove the refusal.
    memset(wider->bits, 0, 12);
    ApplyMask(target.get(), wider.get());
    EXPECT_EQ(memcmp(target->bits, expected, 8), 0);
}

TEST(IconFitting, KeyColourMaskBlackensExactlyTheKeyColour) {
    // The second and third pixels miss the key by one in blue and in red, so the match must be
    // exact. The last one is black already and must still turn white.
    const std::vector<uint32_t> pixels = {0x00102030, 0x00102031, 0x00112030, 0x00102030, kWhite, kBlack};
    GdiObject<HBITMAP> bitmap(MakeBitmap(3, 2, pixels, 24));
    // The bitmap is changed in place. RGB puts red in the lowest byte while the pixel values above
    // have it highest, so this is the colour written there as 0x00102030.
    KeyColourMask(bitmap.get(), RGB(0x10, 0x20, 0x30));
    const std::vector<uint32_t> expected = {kBlack, kWhite, kWhite, kBlack, kWhite, kWhite};
    std::vector<uint32_t> got = PixelsOf(bitmap.get());
    for (uint32_t& pixel : got) pixel = Colour(pixel);
    EXPECT_EQ(got, expected);
}

TEST(IconFitting, PlainPictureLosesEveryPixelOfItsBottomLeftColour) {
    // A white background at the bottom left: the white dot at the top right
    // goes too, not only the background.
    const std::vector<uint32_t> pixels = {kRed, kWhite,  //
                                          kWhite, kGreen};
    GdiObject<HBITMAP> colour(MakeBitmap(2, 2, pixels, 24));
    // The bottom-left pixel is white, so both white pixels become black in the mask and the red
    // and green ones white. FitPicture then reads these as opacity 0 and 255.
    GdiObject<HBITMAP> mask(KeyColourMaskOf(colour.get()));
    ASSERT_TRUE(mask);
    DibPtr picture(FitPicture(colour.get(), mask.get(), 2, 2));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Alpha(PixelOf(picture.get(), 0, 0)), 255u);
    EXPECT_EQ(Alpha(PixelOf(picture.get(), 1, 0)), 0u);
    EXPECT_EQ(Alpha(PixelOf(picture.get(), 0, 1)), 0u);
    EXPECT_EQ(Alpha(PixelOf(picture.get(), 1, 1)), 255u);
    // The source keeps its colours: the mask was made from a copy.
    EXPECT_EQ(Colour(PixelsOf(colour.get())[0]), kRed);
}

TEST(IconFitting, AlphaFromIconCases) {
    // A set bit means transparent. The bits run along the rows from the top, so the right column
    // is the transparent one.
    const std::vector<bool> maskBits = {false, true, false, true};
    GdiObject<HBITMAP> mask(MakeMask(2, 2, maskBits));
    GdiObject<HBITMAP> emptyMask(MakeMask(2, 2, {false, false, false, false}));
    // Every bit is set, so using this mask in spite of its size would give 0 everywhere and be
    // noticed.
    GdiObject<HBITMAP> otherSize(MakeMask(4, 2, std::vector<bool>(8, true)));
    // It has the size and the pattern of the good mask, which leaves its depth as the reason for
    // the refusal.
    GdiObject<HBITMAP> greyMask(MakeBitmap(2, 2, {kBlack, kWhite, kBlack, kWhite}, 24));
    GdiObject<HBITMAP> colour24(MakeBitmap(2, 2, {kRed, kRed, kRed, kRed}, 24));
    GdiObject<HBITMAP> colour32(MakeBitmap(2, 2, {0x40FF0000, 0x80FF0000, 0xC0FF0000, 0xFFFF0000}, 32));
    // The top byte of these pixels is 0 throughout, which counts as having no opacity bytes rather
    // than as a fully transparent picture.
    GdiObject<HBITMAP> colour32Zero(MakeBitmap(2, 2, {kRed, kRed, kRed, kRed}, 32));

    struct Case {
        const char* what;
        HBITMAP colour;
        HBITMAP mask;
        std::vector<uint32_t> grey;  // empty: no result
    } cases[] = {
        {"24-bit with its mask", colour24.get(), mask.get(), {255, 0, 255, 0}},
        {"24-bit without mask", colour24.get(), nullptr, {}},
        {"24-bit, mask of another size", colour24.get(), otherSize.get(), {}},
        {"24-bit, mask not 1-bit", colour24.get(), greyMask.get(), {}},
        {"32-bit, all-zero mask keeps alpha", colour32.get(), emptyMask.get(), {0x40, 0x80, 0xC0, 0xFF}},
        {"32-bit, mask clears its pixels", colour32.get(), mask.get(), {0x40, 0, 0xC0, 0}},
        {"32-bit, mask of another size ignored", colour32.get(), otherSize.get(), {0x40, 0x80, 0xC0, 0xFF}},
        {"32-bit, no alpha bytes: the mask decides", colour32Zero.get(), mask.get(), {255, 0, 255, 0}},
        {"32-bit, no alpha bytes, no mask: opaque", colour32Zero.get(), nullptr, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        GdiObject<HBITMAP> result(AlphaFromIcon(c.colour, c.mask));
        if (c.grey.empty()) {
            EXPECT_FALSE(result) << c.what;
            continue;
        }
        ASSERT_TRUE(result) << c.what;
        int32_t width, height, bitCount;
        ASSERT_TRUE(BitmapSize(result.get(), &width, &height, &bitCount));
        EXPECT_EQ(bitCount, 24) << c.what;
        std::vector<uint32_t> got = PixelsOf(result.get());
        std::vector<uint32_t> expected;
        // The opacity is repeated in all three channels, for example 0x40 becomes 0x404040, so its
        // red is what FitPicture needs.
        for (uint32_t g : c.grey) expected.push_back(g | g << 8 | g << 16);
        for (uint32_t& pixel : got) pixel = Colour(pixel);
        EXPECT_EQ(got, expected) << c.what;
    }
    // A good mask does not make up for a missing colour bitmap.
    EXPECT_FALSE(GdiObject<HBITMAP>(AlphaFromIcon(nullptr, mask.get())));
}

TEST(IconFitting, BestIconInGroupByTargetWidth) {
    struct Case {
        std::vector<uint8_t> widths;
        int32_t target;
        size_t chosen;
    } cases[] = {
        {{16, 32, 48}, 32, 1},      // exact
        {{48, 64}, 32, 0},          // narrowest wider
        {{64, 48}, 32, 1},          // narrowest wider, wherever it stands
        {{16, 24}, 32, 1},          // all narrower: the widest
        {{24, 16, 24}, 32, 0},      // the first of the widest
        {{32, 16, 32}, 32, 0},      // the first exact one
        {{16, 64, 48, 48}, 32, 2},  // the first of the narrowest wider
    };
    for (const Case& c : cases) {
        IconList list;
        for (uint8_t w : c.widths) AddEntry(list, L"g", w);
        // Both ends of the range are inclusive, hence Count() - 1. The result is an index into the
        // whole list, not an offset from the start of the range.
        EXPECT_EQ(BestIconInGroup(list, 0, list.Count() - 1, c.target), c.chosen) << c.target;
    }
    IconList list;
    AddEntry(list, L"g", 16);
    AddEntry(list, L"g", 32);
    AddEntry(list, L"g", 48);
    // The exact width 16 stands at index 0, outside the range, so the narrowest wider one inside
    // it wins: 32 at index 1.
    EXPECT_EQ(BestIconInGroup(list, 1, 2, 16), 1u) << "only the range counts";
    EXPECT_EQ(BestIconInGroup(list, 2, 1, 16), 2u) << "an empty range gives its first index";
}

TEST(IconFitting, OneImagePerRunOfTheSameGroupInListOrder) {
    IconList list;
    for (uint8_t w : {16, 32, 48}) AddEntry(list, L"1", w);
    for (uint8_t w : {48, 64}) AddEntry(list, L"MAIN", w);
    for (uint8_t w : {16, 24}) AddEntry(list, L"7", w);
    AddEntry(list, L"1", 16);  // the same name again later is a run of its own
    int calls = 0;
    // The selection runs as the list's loaded callback, the way a reader calls it between reading
    // the directory and decoding.
    list.SetLoaded([&calls](IconList& loaded) {
        calls++;
        KeepOneIconPerGroup(loaded, 32);
    });
    list.Loaded();
    EXPECT_EQ(calls, 1);
    // With target 32 the runs give 32 (exact), 48 (narrowest wider), 24 (widest of the narrower)
    // and 16 (the lone record).
    EXPECT_EQ(Widths(list), (std::vector<int>{32, 48, 24, 16}));
    EXPECT_EQ(list[1].name, L"MAIN");

    // An empty list has no first run and no last index, and has to come back empty.
    IconList empty;
    KeepOneIconPerGroup(empty, 32);
    EXPECT_TRUE(empty.Empty());
}

TEST(IconFitting, IconHandlesGiveTheirMaskOrTheirAlpha) {
    // A 24-bit icon: the mask decides.
    GdiObject<HBITMAP> colour(MakeBitmap(2, 2, {kRed, kGreen, kBlue, kWhite}, 24));
    GdiObject<HBITMAP> mask(MakeMask(2, 2, {true, false, false, false}));
    HICON icon = MakeIcon(colour.get(), mask.get());
    ASSERT_NE(icon, nullptr);
    TIconRec record;
    // The handle stays usable: IconToPicture below takes the same icon, and the test itself
    // destroys it.
    ASSERT_TRUE(IconHandleToRecord(icon, record));
    EXPECT_EQ(record.width, 2);
    EXPECT_EQ(record.height, 2);
    // Each source pixel becomes a 2 x 2 block, so the transparent top-left pixel covers (0,0) to
    // (1,1) and green starts at column 2.
    DibPtr picture(IconToPicture(icon, 4, 4));
    // The icon goes before the pixels are read, so the picture must hold its own copy.
    DestroyIcon(icon);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Alpha(PixelOf(picture.get(), 0, 0)), 0u);
    EXPECT_EQ(Alpha(PixelOf(picture.get(), 1, 1)), 0u);
    EXPECT_EQ(Alpha(PixelOf(picture.get(), 2, 0)), 255u);
    EXPECT_EQ(Colour(PixelOf(picture.get(), 2, 0)), kGreen);
    EXPECT_EQ(Colour(PixelOf(picture.get(), 3, 3)), kWhite);

    // A 32-bit icon with an empty mask keeps its alpha.
    GdiObject<HBITMAP> colour32(MakeBitmap(2, 2, {0x20FF0000, 0x60FF0000, 0xA0FF0000, 0xFFFF0000}, 32));
    GdiObject<HBITMAP> emptyMask(MakeMask(2, 2, {false, false, false, false}));
    HICON icon32 = MakeIcon(colour32.get(), emptyMask.get());
    // At the icon's own size the values must come through unchanged, with red still 0xFF beside an
    // opacity of 0x20: no multiplication by the opacity.
    DibPtr picture32(IconToPicture(icon32, 2, 2));
    DestroyIcon(icon32);
    ASSERT_NE(picture32, nullptr);
    EXPECT_EQ(PixelOf(picture32.get(), 0, 0), 0x20FF0000u);
    EXPECT_EQ(PixelOf(picture32.get(), 1, 0), 0x60FF0000u);
    EXPECT_EQ(PixelOf(picture32.get(), 0, 1), 0xA0FF0000u);
    EXPECT_EQ(PixelOf(picture32.get(), 1, 1), 0xFFFF0000u);

    EXPECT_EQ(IconToPicture(nullptr, 32, 32), nullptr);
}

TEST(IconFitting, StretchPictureCopiesOpacityBytesToo) {
    DibPtr source(NewDIB(2, 1, 32));
    // Blue, green, red, opacity. Read as one little-endian number, 1, 2, 3, 40 is 0x28030201 and
    // 5, 6, 7, 200 is 0xC8070605.
    const uint8_t pixels[8] = {1, 2, 3, 40, 5, 6, 7, 200};
    memcpy(source->bits, pixels, 8);
    // Source pixels are repeated without blending, so columns 0 and 1 equal the left one in all
    // four bytes.
    DibPtr twice(StretchPicture(source.get(), 4, 2));
    ASSERT_NE(twice, nullptr);
    for (int y = 0; y < 2; y++) {
        EXPECT_EQ(PixelOf(twice.get(), 0, y), 0x28030201u);
        EXPECT_EQ(PixelOf(twice.get(), 1, y), 0x28030201u);
        EXPECT_EQ(PixelOf(twice.get(), 2, y), 0xC8070605u);
        EXPECT_EQ(PixelOf(twice.get(), 3, y), 0xC8070605u);
    }
    // Even at the same size the result must be a picture of its own, since source and same each
    // free what they hold.
    DibPtr same(StretchPicture(source.get(), 2, 1));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(memcmp(same->bits, pixels, 8), 0);
    EXPECT_EQ(StretchPicture(nullptr, 4, 4), nullptr);
    EXPECT_EQ(StretchPicture(source.get(), 0, 4), nullptr);
}
