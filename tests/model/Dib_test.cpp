/*
 * Checks how a DIB record lays out its rows, gains and gives up its GDI storage, and is copied,
 * drawn or made from an existing bitmap. A record can hold a header alone, a header with a bitmap,
 * context and pixel memory, or neither, and the tests take it through these states and free it
 * from each. Ownership is followed by asking GDI whether a handle is still alive, so handles are
 * saved before the record lets them go. Contents are mostly compared as whole snapshots, which
 * also shows stray writes. Where GDI has drawn, GdiFlush comes before the memory is read.
 */
#include "Dib.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

using testpics::MakePicture;
using testpics::Snapshot;

namespace {

// --- Rows and their sizes -------------------------------------------------

struct RowSizeCase {
    int32_t width;
    int32_t bitCount;
    int32_t expected;
};

// Checks the row size from a header alone; the height of 3 has no part in the expected values.
class ScanLineSizeTest : public ::testing::TestWithParam<RowSizeCase> {};

TEST_P(ScanLineSizeTest, RowsArePaddedToFourBytes) {
    const RowSizeCase c = GetParam();
    DibPtr dib(NewDIBHeader(c.width, 3, c.bitCount));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(ScanLineSize(dib.get()), c.expected);
}

// A row takes width * bitCount bits, rounded up to a multiple of 32. Width 5 at 24 bits is 120
// bits, so 128 bits or 16 bytes; width 33 at 1 bit just spills into a second group and takes 8
// bytes. At 480 by 24 the 1440 bytes need no padding.
INSTANTIATE_TEST_SUITE_P(Widths, ScanLineSizeTest,
                         ::testing::Values(RowSizeCase{5, 24, 16}, RowSizeCase{5, 32, 20},
                                           RowSizeCase{1, 24, 4}, RowSizeCase{4, 24, 12},
                                           RowSizeCase{3, 24, 12}, RowSizeCase{1, 32, 4},
                                           RowSizeCase{3, 8, 4}, RowSizeCase{5, 8, 8}, RowSizeCase{32, 1, 4},
                                           RowSizeCase{33, 1, 8}, RowSizeCase{480, 24, 1440},
                                           RowSizeCase{7, 4, 4}, RowSizeCase{9, 4, 8}));

TEST(ScanLine, RowZeroIsTheLastStorageRowOfABottomUpPicture) {
    DibPtr dib(NewDIB(7, 10, 24));
    ASSERT_NE(dib->bits, nullptr);
    const int32_t size = ScanLineSize(dib.get());
    // Storage runs from the bottom row up, so a row is found at height - 1 - row: 10 - 1 - 0 = 9
    // here, and row 4 lands at 5.
    EXPECT_EQ(ScanLine(dib.get(), 0, size), dib->bits + 9 * size);
    EXPECT_EQ(ScanLine(dib.get(), 9, size), dib->bits);
    EXPECT_EQ(ScanLine(dib.get(), 4, size), dib->bits + 5 * size);
    // The row size is the caller's: a different one moves the row accordingly.
    EXPECT_EQ(ScanLine(dib.get(), 0, 100), dib->bits + 9 * 100);
}

TEST(ScanLine, AgreesWithWhereGdiDrawsTheRow) {
    DibPtr dib(NewDIB(6, 5, 24));
    ASSERT_NE(dib->bits, nullptr);
    memset(dib->bits, 0, testpics::StorageBytes(dib.get()));
    const int32_t size = ScanLineSize(dib.get());
    for (int32_t row = 0; row < dib->height; row++) {
        // The red part changes with the row, so a line taken from the wrong row would not match.
        SetPixelV(dib->dc, 2, row, RGB(10 + row, 20, 30));
        GdiFlush();
        const uint8_t* line = ScanLine(dib.get(), row, size);
        // Pixel 2 starts at byte 2 * 3 = 6, and the bytes of a 24-bit pixel lie in the order blue,
        // green, red.
        EXPECT_EQ(line[2 * 3 + 0], 30) << "row " << row;
        EXPECT_EQ(line[2 * 3 + 1], 20) << "row " << row;
        EXPECT_EQ(line[2 * 3 + 2], 10 + row) << "row " << row;
    }
}

// --- Making and freeing pictures -------------------------------------------

class NewDIBTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(NewDIBTest, HeaderAndStorage) {
    const int32_t bitCount = GetParam();
    DibPtr dib(NewDIB(9, 4, bitCount));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->width, 9);
    EXPECT_EQ(dib->height, 4);
    ASSERT_NE(dib->info, nullptr);
    const BITMAPINFOHEADER& h = dib->info->bmiHeader;
    // The size of a plain BITMAPINFOHEADER, which tells GDI which version of the header this is.
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 9);
    EXPECT_EQ(h.biHeight, 4); // positive: bottom-up
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, bitCount);
    EXPECT_EQ(h.biCompression, (DWORD)BI_RGB);
    // Zero is allowed here for BI_RGB, where GDI can work the image size out from the other
    // fields.
    EXPECT_EQ(h.biSizeImage, 0u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(h.biClrImportant, 0u);
    // Only palette pictures have room for colour entries, all zero.
    for (int i = 0; bitCount <= 8 && i < 256; i++) {
        // The OR is 0 only if all four bytes are. The loop's condition on bitCount ends it at once
        // for 24 and 32 bits, where there are no colour entries to read.
        const RGBQUAD& q = dib->info->bmiColors[i];
        ASSERT_EQ(q.rgbBlue | q.rgbGreen | q.rgbRed | q.rgbReserved, 0) << "colour entry " << i;
    }

    ASSERT_NE(dib->bits, nullptr);
    ASSERT_NE(dib->bitmap, nullptr);
    ASSERT_NE(dib->dc, nullptr);
    EXPECT_NE(dib->oldBitmap, nullptr);
    EXPECT_EQ(GetCurrentObject(dib->dc, OBJ_BITMAP), (HGDIOBJ)dib->bitmap);

    DIBSECTION section;
    // GetObjectW fills a whole DIBSECTION only for a DIB section. For a device bitmap it returns
    // the smaller size of a BITMAP, so the returned size proves the kind of bitmap.
    ASSERT_EQ(GetObjectW(dib->bitmap, sizeof(section), &section), (int)sizeof(section));
    EXPECT_EQ(section.dsBm.bmBits, dib->bits);
    EXPECT_EQ(section.dsBm.bmWidth, 9);
    EXPECT_EQ(section.dsBm.bmHeight, 4);
    EXPECT_EQ(section.dsBm.bmBitsPixel, bitCount);
    EXPECT_GT(section.dsBmih.biHeight, 0);

    // The whole storage is writable, padding included.
    memset(dib->bits, 0x5A, testpics::StorageBytes(dib.get()));
}

INSTANTIATE_TEST_SUITE_P(BitCounts, NewDIBTest, ::testing::Values(8, 24, 32));

TEST(NewDIB, ZeroSizeGivesARecordWithoutHeaderOrStorage) {
    // One side being zero is enough to give an empty record. The result is still a record and not
    // null, so callers have to look at bits to learn whether there are pixels.
    const int32_t sizes[][2] = {{0, 5}, {5, 0}, {0, 0}};
    for (const auto& size : sizes) {
        DIB* dib = NewDIB(size[0], size[1], 24);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->info, nullptr);
        EXPECT_EQ(dib->bits, nullptr);
        EXPECT_EQ(dib->bitmap, nullptr);
        EXPECT_EQ(dib->dc, nullptr);
        FreeDIB(dib);
    }
}

TEST(FreeDIB, AcceptsNoneAndRecordsWithoutStorage) {
    // Nothing is asserted in this test: it passes if the three calls return.
    FreeDIB(nullptr);
    FreeDIB(NewDIBHeader(4, 4, 32));
    FreeDIB(NewDIBHeader(0, 4, 32));
}

TEST(FreeDIB, ReleasesTheSectionAndContext) {
    DIB* dib = NewDIB(4, 4, 24);
    ASSERT_NE(dib->bits, nullptr);
    // Both handles are copied out first, because the record cannot be read after FreeDIB.
    // GetObjectType returns 0 for a handle that no longer names an object.
    HBITMAP bitmap = dib->bitmap;
    HDC dc = dib->dc;
    FreeDIB(dib);
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(GetObjectType(dc), 0u);
}

TEST(DIBStorage, HeaderOnlyRecordCanGainAndLoseStorageRepeatedly) {
    DibPtr dib(NewDIBHeader(5, 3, 32));
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(dib->info, nullptr);
    EXPECT_EQ(dib->bits, nullptr);
    EXPECT_EQ(dib->bitmap, nullptr);
    EXPECT_EQ(dib->dc, nullptr);

    // More than one round shows that a release leaves the record in a state from which
    // CreateDIBStorage can start again, with the header it kept.
    for (int round = 0; round < 3; round++) {
        CreateDIBStorage(dib.get());
        ASSERT_NE(dib->bits, nullptr) << "round " << round;
        ASSERT_NE(dib->dc, nullptr);
        EXPECT_EQ(GetCurrentObject(dib->dc, OBJ_BITMAP), (HGDIOBJ)dib->bitmap);
        // Kept aside so that the section can be looked up after the release, whatever the record's
        // own field holds by then.
        HBITMAP bitmap = dib->bitmap;
        ReleaseDIBStorage(dib.get());
        EXPECT_EQ(dib->bits, nullptr);
        EXPECT_EQ(GetObjectType(bitmap), 0u) << "the section is deleted";
        // The header and size stay.
        EXPECT_EQ(dib->width, 5);
        EXPECT_EQ(dib->height, 3);
        ASSERT_NE(dib->info, nullptr);
        EXPECT_EQ(dib->info->bmiHeader.biBitCount, 32);
    }
    ReleaseDIBStorage(dib.get()); // twice in a row is harmless
}

// --- Copies ------------------------------------------------------------------

TEST(DupDIB, IntoNoTargetMakesAnExactCopy) {
    DibPtr source = MakePicture(7, 5, 24, 1);
    DIB* target = nullptr;
    DupDIB(source.get(), &target);
    // Ownership is taken after DupDIB, since the call may put another record into target. A DibPtr
    // made earlier would hold the old pointer.
    DibPtr owned(target);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->bits, nullptr);
    // The copy needs pixel memory of its own, or a change to one picture would show in the other.
    EXPECT_NE(target->bits, source->bits);
    EXPECT_EQ(target->width, 7);
    EXPECT_EQ(target->height, 5);
    EXPECT_EQ(testpics::BitCount(target), 24);
    EXPECT_EQ(Snapshot(target), Snapshot(source.get())); // padding bytes too
}

TEST(DupDIB, ReusesATargetOfTheSameFormat) {
    DibPtr source = MakePicture(6, 4, 32, 2);
    DIB* target = NewDIB(6, 4, 32);
    // The target gets contents of its own first, so that the match at the end must come from the
    // copy.
    testpics::FillRandom(target, 3);
    DIB* const before = target;
    uint8_t* const bitsBefore = target->bits;
    // A freed and remade record could come back at the same addresses; the
    // state of its context cannot, so it marks the record as the same one.
    const COLORREF marker = RGB(12, 34, 56);
    SetTextColor(target->dc, marker);
    DupDIB(source.get(), &target);
    DibPtr owned(target);
    EXPECT_EQ(target, before);
    EXPECT_EQ(target->bits, bitsBefore);
    EXPECT_EQ(GetTextColor(target->dc), marker);
    EXPECT_EQ(Snapshot(target), Snapshot(source.get()));
}

struct ReplaceCase {
    const char* name;
    int32_t width, height, bitCount;
};

class DupDIBReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

// The test does not free the record it passed in; after the call it owns just what target points
// to.
TEST_P(DupDIBReplaceTest, ReplacesATargetOfAnotherFormat) {
    const ReplaceCase c = GetParam();
    DibPtr source = MakePicture(6, 4, 24, 4);
    DIB* target = NewDIB(c.width, c.height, c.bitCount);
    DupDIB(source.get(), &target);
    DibPtr owned(target);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->bits, nullptr);
    EXPECT_EQ(target->width, 6);
    EXPECT_EQ(target->height, 4);
    EXPECT_EQ(testpics::BitCount(target), 24);
    EXPECT_EQ(Snapshot(target), Snapshot(source.get()));
}

// The source is 6 by 4 at 24 bits, and the first four cases differ from it in one property each,
// so a comparison that skipped one of them would be caught. "empty" is a record without a header,
// so the bit count cannot be read from it.
INSTANTIATE_TEST_SUITE_P(Formats, DupDIBReplaceTest,
                         ::testing::Values(ReplaceCase{"wider", 7, 4, 24}, ReplaceCase{"narrower", 5, 4, 24},
                                           ReplaceCase{"taller", 6, 5, 24}, ReplaceCase{"bitcount", 6, 4, 32},
                                           ReplaceCase{"empty", 0, 0, 24}),
                         [](const ::testing::TestParamInfo<ReplaceCase>& info) { return info.param.name; });

TEST(DupDIB, OntoItselfChangesNothing) {
    DibPtr source = MakePicture(5, 5, 32, 5);
    const std::vector<uint8_t> before = Snapshot(source.get());
    // Target is a second pointer to the source's own record, so it gets no DibPtr of its own: two
    // owners would free the record twice.
    DIB* target = source.get();
    uint8_t* bits = source->bits;
    DupDIB(source.get(), &target);
    EXPECT_EQ(target, source.get());
    EXPECT_EQ(source->bits, bits);
    EXPECT_EQ(Snapshot(source.get()), before);
}

// --- Drawing and wrapping GDI bitmaps ---------------------------------------

TEST(DrawDIB, CopiesTheWholePictureAtThePosition) {
    DibPtr source = MakePicture(4, 3, 24, 6);
    DibPtr target = MakePicture(10, 8, 24, 7);
    // Expected: the target as it was, with the source's pixels at (5, 2).
    DibPtr expected = MakePicture(10, 8, 24, 7);
    for (int32_t y = 0; y < source->height; y++) {
        // Copies row by row, because the two pictures have rows of different length. The 4 * 3
        // bytes are four pixels of three bytes, without the source's padding.
        memcpy(testpics::PixelAt(expected.get(), 5, 2 + y), testpics::PixelAt(source.get(), 0, y), 4 * 3);
    }
    DrawDIB(target->dc, 5, 2, source.get());
    GdiFlush();
    // Comparing the whole target shows that the pixels around the drawn area are untouched too.
    EXPECT_EQ(Snapshot(target.get()), Snapshot(expected.get()));
}

TEST(DIBFromBitmap, NoneOrUnreadableHandleGivesNone) {
    // Starts as neither 0 nor 1, so that reading 0 afterwards shows that the call wrote the flag
    // even though it returned no record.
    uint8_t wrapped = 7;
    EXPECT_EQ(DIBFromBitmap(nullptr, &wrapped), nullptr);
    EXPECT_EQ(wrapped, 0);

    HDC screen = GetDC(nullptr);
    // Made and deleted at once to get a handle that used to name a bitmap.
    HBITMAP deleted = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    DeleteObject(deleted);
    wrapped = 7;
    EXPECT_EQ(DIBFromBitmap(deleted, &wrapped), nullptr);
    EXPECT_EQ(wrapped, 0);

    // A handle of another kind of object is no bitmap.
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(DIBFromBitmap((HBITMAP)pen, &wrapped), nullptr);
    DeleteObject(pen);
}

TEST(DIBFromBitmap, WrapsADibSection) {
    BITMAPINFO info;
    memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 6;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 6 * 4 * 4; i++)
        ((uint8_t*)bits)[i] = (uint8_t)(i * 7);

    uint8_t wrapped = 0;
    DIB* dib = DIBFromBitmap(section, &wrapped);
    ASSERT_NE(dib, nullptr);
    // The flag 1 means that the record uses the given section itself, as the equal handle and
    // pixel pointer below confirm.
    EXPECT_EQ(wrapped, 1);
    EXPECT_EQ(dib->width, 6);
    EXPECT_EQ(dib->height, 4);
    EXPECT_EQ(dib->bitmap, section);
    EXPECT_EQ(dib->bits, bits);
    ASSERT_NE(dib->info, nullptr);
    EXPECT_EQ(dib->info->bmiHeader.biSize, 40u);
    EXPECT_EQ(dib->info->bmiHeader.biBitCount, 32);
    EXPECT_EQ(dib->info->bmiHeader.biWidth, 6);
    EXPECT_EQ(dib->info->bmiHeader.biHeight, 4);
    ASSERT_NE(dib->dc, nullptr);
    EXPECT_EQ(GetCurrentObject(dib->dc, OBJ_BITMAP), (HGDIOBJ)section);
    // Drawing through the record's context lands in the section's pixels.
    SetPixelV(dib->dc, 0, 0, RGB(1, 2, 3));
    GdiFlush();
    // The section is bottom-up, so the top row follows three rows of 6 pixels at 4 bytes, at
    // offset 72. RGB(1, 2, 3) is stored there as 3, 2, 1.
    const uint8_t* topLeft = (const uint8_t*)bits + 3 * 6 * 4; // last storage row
    EXPECT_EQ(topLeft[0], 3);
    EXPECT_EQ(topLeft[1], 2);
    EXPECT_EQ(topLeft[2], 1);

    // The section now belongs to the record.
    FreeDIB(dib);
    EXPECT_EQ(GetObjectType(section), 0u);
}

TEST(DIBFromBitmap, CopiesADeviceBitmapInto24Bits) {
    HDC screen = GetDC(nullptr);
    // The screen's context is used because a fresh memory context has a monochrome bitmap
    // selected, and a bitmap compatible with that would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 5, 3);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The colours stay within 0 to 255, with 4 * 40 = 160 as the largest red, and no two pixels
    // are alike, so a flipped or shifted copy would fail.
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 5; x++)
            SetPixelV(dc, x, y, RGB(x * 40, y * 80, 200 - x * 10));
    }
    // The bitmap has to leave this context before DIBFromBitmap gets it, since a bitmap can be
    // selected into only one memory context at a time.
    SelectObject(dc, old);
    DeleteDC(dc);

    uint8_t wrapped = 7;
    DIB* dib = DIBFromBitmap(bitmap, &wrapped);
    ASSERT_NE(dib, nullptr);
    DibPtr owned(dib);
    EXPECT_EQ(wrapped, 0);
    EXPECT_EQ(dib->width, 5);
    EXPECT_EQ(dib->height, 3);
    EXPECT_EQ(testpics::BitCount(dib), 24);
    ASSERT_NE(dib->bits, nullptr);
    // With the flag at 0 the record has a bitmap of its own, so freeing the record and deleting
    // the original are separate duties.
    EXPECT_NE(dib->bitmap, bitmap);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(testpics::ColorAt(dib, x, y), RGB(x * 40, y * 80, 200 - x * 10)) << x << "," << y;
        }
    }
    // The caller still owns its bitmap.
    BITMAP info;
    // GetObjectW still succeeds on the original handle, so the conversion has not deleted it, and
    // the test deletes it itself.
    EXPECT_EQ(GetObjectW(bitmap, sizeof(info), &info), (int)sizeof(info));
    DeleteObject(bitmap);
}

} // namespace
