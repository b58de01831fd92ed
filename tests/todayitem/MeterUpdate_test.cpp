// The meter update of an item: which picture a reading shows, what is
// composed onto it, when it is rebuilt, and meters that are missing or
// damaged.
#include "EmulatorPower.h"
#include "Fonts.h"
#include "HostProcess.h"
#include "MeterUpdate.h"
#include "Records.h"
#include "Strings.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Items come from NewItem, so they must go back through FreeItem and not through plain delete.
// Holding them in ItemPtr also frees them when an ASSERT leaves a test early.
struct ItemDeleter {
    void operator()(Item* item) const { FreeItem(item); }
};
using ItemPtr = std::unique_ptr<Item, ItemDeleter>;

// WriteDesign stores both sizes as uint8_t, so neither may exceed 255. The probe points in
// ShownPicture and ShowsOverlay are derived from them as well.
const int32_t kWidth = 120;
const int32_t kHeight = 60;
// The text stays in the upper half; the lower half shows the picture as stored.
const int16_t kMargins[4] = {2, 1, 2, kHeight / 2}; // left, top, right, bottom
// FindText looks for this exact colour, so it must stay different from the stroke, the overlay and
// the pictures in use, or their pixels would count as text.
const COLORREF kTextColor = RGB(255, 255, 255);
const COLORREF kStrokeColor = RGB(0, 0, 0);
const COLORREF kOverlayColor = RGB(250, 10, 10);
// With 120 x 60 the block covers x 112 to 119 and y 52 to 59. ShowsOverlay probes (118, 58),
// inside it, and ShownPicture probes (2, 58), outside it, so the two answers do not disturb each
// other.
const int32_t kOverlaySide = 8; // the overlay's opaque block, bottom right

// Every picture of a test meter is filled with a colour of its own, so the
// picture an item shows tells its index. None is the text, stroke or
// overlay colour.
COLORREF IndexColor(int32_t index) {
    // RGB keeps the low byte of each part, so large indexes wrap round. Green alone still tells 0
    // to 255 apart, because its step of 15 shares no factor with 256. Index 3 gives (90, 175,
    // 106).
    return RGB(30 + index * 20, 220 - index * 15, 70 + index * 12);
}

int32_t BitCountOf(const DIB* dib) {
    // A missing picture or header counts as 0 bits, so a test comparing the depth fails cleanly
    // instead of reading through null.
    return dib && dib->info ? dib->info->bmiHeader.biBitCount : 0;
}

// Pixel (x, y) counted from the top of a bottom-up picture.
uint8_t* PixelAt(const DIB* dib, int32_t x, int32_t y) {
    const int32_t bytes = BitCountOf(dib) / 8;
    // Rows are padded to a multiple of four bytes. A 120 pixel row takes 480 bytes at 32 bits and
    // 360 at 24, while a 6 pixel row at 24 bits takes 20 bytes for 18 bytes of colour.
    const size_t rowSize = (size_t)(((BitCountOf(dib) * dib->width + 31) / 32) * 4);
    // The last stored row is the top one: in a picture 60 high, y = 0 lies 59 rows into the
    // buffer. There is no range check, so x and y must lie inside the picture.
    return dib->bits + (size_t)(dib->height - 1 - y) * rowSize + (size_t)x * (size_t)bytes;
}

COLORREF ColorAt(const DIB* dib, int32_t x, int32_t y) {
    const uint8_t* p = PixelAt(dib, x, y);
    // DIB pixels are stored blue, green, red, the reverse of the order in which RGB takes its
    // arguments.
    return RGB(p[2], p[1], p[0]);
}

// Writes three colour bytes per pixel, so it suits 24 and 32 bits only. The caller owns the result
// and frees it with FreeDIB, unless it hands the picture to an item.
DIB* SolidPicture(int32_t bitCount, COLORREF color) {
    DIB* picture = NewDIB(kWidth, kHeight, bitCount);
    for (int32_t y = 0; y < kHeight; y++) {
        for (int32_t x = 0; x < kWidth; x++) {
            uint8_t* p = PixelAt(picture, x, y);
            p[0] = GetBValue(color);
            p[1] = GetGValue(color);
            p[2] = GetRValue(color);
            // Only 32-bit pixels have a fourth byte. At 24 bits p[3] would be the blue of the next
            // pixel, or lie past the row.
            if (bitCount == 32) p[3] = 255;
        }
    }
    return picture;
}

// Transparent but for an opaque block in the bottom-right corner.
DIB* OverlayPicture() {
    DIB* picture = SolidPicture(32, kOverlayColor);
    for (int32_t y = 0; y < kHeight; y++) {
        for (int32_t x = 0; x < kWidth; x++) {
            const bool block = x >= kWidth - kOverlaySide && y >= kHeight - kOverlaySide;
            // Clears colour and alpha together, so that outside the block the overlay contributes
            // nothing to the picture below.
            if (!block) memset(PixelAt(picture, x, y), 0, 4);
        }
    }
    return picture;
}

// What a test wants in a meter file. The first three fields have no defaults and are given in
// braces, as in Design{2, flags, 10}; the others are changed by name where a test needs it.
struct Design {
    uint8_t kind;
    uint8_t flags;
    int32_t pictureCount;
    bool overlay = false;   // picture 0 is the external-power overlay
    int32_t bitCount = 32;
    // Borrowed, not copied: the string must live until WriteDesign has run. With null, WriteDesign
    // leaves the path as NewMeter made it.
    const wchar_t* path = nullptr;
    ColorValue textColor = kTextColor;
};

// Which picture an item shows, by the colour of a pixel the text never reaches.
int32_t ShownPicture(const DIB* icon) {
    // At y = 58 the probe is well below the text rectangle, which ends at row 30, and at x = 2 it
    // is far left of the overlay block.
    const COLORREF color = ColorAt(icon, 2, kHeight - 2);
    for (int32_t i = 0; i <= 255; i++) {
        if (IndexColor(i) == color) return i;
    }
    // No index has this colour, so the icon does not show one of the plain test pictures at this
    // point.
    return -1;
}

bool ShowsOverlay(const DIB* icon) {
    return ColorAt(icon, kWidth - 2, kHeight - 2) == kOverlayColor;
}

struct TextPixels {
    int32_t count = 0;
    // Start values that the first hit replaces. With no hit they stay as they are, so callers must
    // look at count before using the edges.
    int32_t left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
};

// Pixels painted opaque in the text colour.
TextPixels FindText(const DIB* icon, COLORREF color = kTextColor) {
    TextPixels t;
    for (int32_t y = 0; y < icon->height; y++) {
        for (int32_t x = 0; x < icon->width; x++) {
            const uint8_t* p = PixelAt(icon, x, y);
            // Reads the alpha byte, so the icon must be 32-bit. Only exact matches count: a pixel
            // blended with what lies behind it is skipped, and the edges describe the solid part
            // of the text.
            if (p[3] != 255 || RGB(p[2], p[1], p[0]) != color) continue;
            t.count++;
            t.left = std::min(t.left, x);
            t.right = std::max(t.right, x);
            t.top = std::min(t.top, y);
            t.bottom = std::max(t.bottom, y);
        }
    }
    return t;
}

std::vector<uint8_t> PixelBytes(const DIB* dib) {
    const size_t rowSize = (size_t)(((BitCountOf(dib) * dib->width + 31) / 32) * 4);
    // Takes a copy, row padding included, so the pixels can be compared after a later update has
    // run on the same item.
    return std::vector<uint8_t>(dib->bits, dib->bits + rowSize * (size_t)dib->height);
}

class MeterUpdateTest : public ::testing::Test {
  protected:
    // One test switches to the editor with SetInToday(false), a setting that lives outside the
    // fixture. GoogleTest runs TearDown after a failed ASSERT too, so the next test starts in the
    // Today view again.
    void TearDown() override { SetInToday(true); }

    // Builds a meter and its pictures in memory, writes them to the test's folder and returns the
    // path for MeterItem. Without a name of its own, a second call in the same test replaces the
    // first file.
    std::wstring WriteDesign(const Design& d, const wchar_t* name = L"meter.mlm") {
        Meter* meter = NewMeter();
        meter->kind = d.kind;
        meter->flags = d.flags;
        meter->width = (uint8_t)kWidth;
        meter->height = (uint8_t)kHeight;
        memcpy(meter->textMargins, kMargins, sizeof(kMargins));
        meter->fontSize = 9.0f;
        meter->fontStyle = 1;
        SetStr(&meter->fontName, L"Tahoma");
        meter->textColor = d.textColor;
        meter->strokeColor = kStrokeColor;
        if (d.path) SetStr(&meter->path, d.path);
        std::vector<DIB*> pictures;
        for (int32_t i = 0; i < d.pictureCount; i++) {
            // The overlay is 32-bit whatever bitCount says. A test that wants all its pictures in
            // another depth must switch the overlay off.
            pictures.push_back(i == 0 && d.overlay ? OverlayPicture() : SolidPicture(d.bitCount, IndexColor(i)));
        }
        const std::wstring path = folder_.File(name);
        WriteMeter(path.c_str(), meter);
        // Goes to the same path as the meter and comes after it. A pictureCount of 0 leaves the
        // vector empty and writes a meter without pictures.
        WriteMeterImages(path.c_str(), pictures.data(), (int32_t)pictures.size());
        for (DIB* p : pictures) FreeDIB(p);
        FreeMeter(meter);
        // An ASSERT would not compile here, because it returns without a value and this method
        // returns the path.
        EXPECT_TRUE(FileIsThere(path));
        return path;
    }

    // Sets just the meter flag and the file path. The item has neither meter nor picture yet, so
    // the first UpdateMeterItem has to read the file.
    static ItemPtr MeterItem(const std::wstring& path) {
        ItemPtr item(NewItem());
        item->flags = ITEM_FLAG_METER;
        SetStr(&item->caption, path.c_str());
        return item;
    }

    // A battery meter of eleven pictures: the overlay and ten levels.
    static Design Battery(uint8_t flags) {
        Design d{0, flags, 11};
        d.overlay = true;
        return d;
    }

    EmulatorPower power_;
    TempFolder folder_;
};

const uint8_t kPercentText = METER_FLAG_TEXT_PERCENT | METER_FLAG_REMAINDER | METER_FLAG_TEXT_CENTER;

// ---------------------------------------------------------------- picture choice

struct BatteryCase {
    uint8_t kind;
    // 1 sets METER_FLAG_REMAINDER and shows what is left; 0 shows what is used, so a reading of 80
    // becomes 20.
    uint8_t remainder;
    DWORD acLine;
    DWORD percent;
    // The expected index among the eleven pictures of Battery, where 0 is the overlay and 1 to 10
    // are the levels.
    int32_t picture;
    bool overlay;
    bool text;
};

// The level is percent x 10 / 100 in whole numbers, raised to 1 when it comes out as 0: 95 gives
// 9, 20 gives 2, and 5 gives 0 and so 1. Readings above 100 count as unknown.
const BatteryCase kBatteryCases[] = {
    {0, 1, 0, 95, 9, false, true}, // 95 x 10 / 100
    {0, 1, 0, 0, 1, false, true},  // the lowest level is picture 1
    {0, 1, 0, 5, 1, false, true},
    {0, 1, 0, 20, 2, false, true},
    {0, 1, 0, 100, 10, false, true},
    {0, 0, 0, 80, 2, false, true},  // the used 20 %
    {0, 1, 1, 80, 8, true, true},   // external power: overlay
    {0, 0, 1, 80, 2, true, true},
    {0, 1, 1, 0, 1, false, true},   // -0 is 0: no external power to show
    {0, 1, 0, 255, 1, false, false}, // unknown: picture 1, no text
    {0, 1, 1, 101, 1, false, false},
    {1, 1, 0, 30, 3, false, true},  // the backup battery's own level
    {1, 1, 1, 30, 3, true, true},
};

TEST_F(MeterUpdateTest, BatteryPictureFollowsTheLevel) {
    for (const BatteryCase& c : kBatteryCases) {
        SCOPED_TRACE(testing::Message() << "kind " << (int)c.kind << " remainder " << (int)c.remainder << " line "
                                        << c.acLine << " percent " << c.percent);
        // Removes the values of the case before. Without it a main battery percent would still be
        // there when the backup battery is tested, and a mix-up of the two could go unseen.
        power_.Clear();
        power_.Set(L"ACLineStatus", c.acLine);
        // Only the value belonging to the kind under test is set: kind 0 is the main battery, kind
        // 1 the backup one.
        power_.Set(c.kind == 0 ? L"BatteryLifePercent" : L"BackupBatteryLifePercent", c.percent);
        Design d = Battery(METER_FLAG_TEXT_PERCENT | METER_FLAG_TEXT_CENTER | (c.remainder ? METER_FLAG_REMAINDER : 0));
        d.kind = c.kind;
        ItemPtr item = MeterItem(WriteDesign(d));
        // The item is new in each round, so there is no earlier reading and the update must report
        // a change.
        ASSERT_EQ(UpdateMeterItem(item.get()), 1);
        ASSERT_NE(item->icon, nullptr);
        EXPECT_EQ(item->icon->width, kWidth);
        EXPECT_EQ(BitCountOf(item->icon), 32);
        EXPECT_EQ(ShownPicture(item->icon), c.picture);
        EXPECT_EQ(ShowsOverlay(item->icon), c.overlay);
        EXPECT_EQ(FindText(item->icon).count > 0, c.text);
        EXPECT_EQ(item->flags & ITEM_FLAG_METER, ITEM_FLAG_METER);
    }
}

TEST_F(MeterUpdateTest, BatteryWithValueTextShowsNoTextBecauseItsValueIsUnknown) {
    power_.SetBattery(60, false);
    ItemPtr item = MeterItem(WriteDesign(Battery(METER_FLAG_TEXT_VALUE | METER_FLAG_REMAINDER)));
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_NE(item->icon, nullptr);
    // The picture still follows the level, 60 x 10 / 100 = 6; only the text depends on the missing
    // value.
    EXPECT_EQ(ShownPicture(item->icon), 6);
    EXPECT_EQ(FindText(item->icon).count, 0);
}

TEST_F(MeterUpdateTest, TextIsLeftOutWhenItIsSwitchedOff) {
    power_.SetBattery(60, false);
    // Three ways to get no text: no text flag at all, the flag that switches it off, and both bits
    // of 0x30 set together.
    for (uint8_t flags : {0x00, METER_FLAG_NO_TEXT | METER_FLAG_REMAINDER, METER_FLAG_REMAINDER | 0x30}) {
        ItemPtr item = MeterItem(WriteDesign(Battery(flags)));
        ASSERT_EQ(UpdateMeterItem(item.get()), 1);
        ASSERT_NE(item->icon, nullptr);
        EXPECT_EQ(FindText(item->icon).count, 0) << "flags " << (int)flags;
    }
}

// The picture a level shows, from a percent range.
struct LevelPicture {
    int32_t lowest, highest; // percent, inclusive
    int32_t picture;
};

// The ranges include both ends: in kMemoryOfTen 29 gives picture 1 and 30 gives picture 2. A
// percent outside the table gives -1.
int32_t PictureOfLevel(const LevelPicture* table, size_t count, int32_t percent) {
    for (size_t i = 0; i < count; i++) {
        if (table[i].lowest <= percent && percent <= table[i].highest) return table[i].picture;
    }
    return -1;
}

// Memory with ten pictures: level j = load x 10 / 100, kept within 1..10,
// shows picture j - 1 (a memory meter has no unknown picture).
const LevelPicture kMemoryOfTen[] = {
    {0, 19, 0}, {20, 29, 1}, {30, 39, 2}, {40, 49, 3}, {50, 59, 4},
    {60, 69, 5}, {70, 79, 6}, {80, 89, 7}, {90, 99, 8}, {100, 100, 9},
};

// Storage with eleven pictures: level j = free percent x 10 / 100, kept
// within 1..10, shows picture j (picture 0 is the unknown one).
const LevelPicture kStorageOfEleven[] = {
    {0, 19, 1}, {20, 29, 2}, {30, 39, 3}, {40, 49, 4}, {50, 59, 5},
    {60, 69, 6}, {70, 79, 7}, {80, 89, 8}, {90, 99, 9}, {100, 100, 10},
};

// Memory readings move: the picture shown lies between those of the loads
// read just before and just after.
TEST_F(MeterUpdateTest, MemoryShowsThePictureOfItsLoad) {
    auto pictureOfLoad = [](DWORD load) {
        return PictureOfLevel(kMemoryOfTen, sizeof(kMemoryOfTen) / sizeof(kMemoryOfTen[0]), (int32_t)load);
    };
    ItemPtr item = MeterItem(WriteDesign(Design{2, METER_FLAG_TEXT_VALUE | METER_FLAG_TEXT_CENTER, 10}));
    MEMORYSTATUS before = {}, after = {};
    before.dwLength = after.dwLength = sizeof(MEMORYSTATUS);
    GlobalMemoryStatus(&before);
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    GlobalMemoryStatus(&after);
    ASSERT_NE(item->icon, nullptr);
    // The load may move while the test runs, in either direction, so the bounds are sorted with
    // min and max. Loads of 39 before and 41 after allow picture 2 or 3.
    const int32_t shown = ShownPicture(item->icon);
    // Makes sure the lower bound is a real picture. If it were -1, an icon showing no known
    // picture would pass the next check.
    ASSERT_GE(pictureOfLoad(std::min(before.dwMemoryLoad, after.dwMemoryLoad)), 0);
    EXPECT_GE(shown, pictureOfLoad(std::min(before.dwMemoryLoad, after.dwMemoryLoad)));
    EXPECT_LE(shown, pictureOfLoad(std::max(before.dwMemoryLoad, after.dwMemoryLoad)));
    EXPECT_GT(FindText(item->icon).count, 0); // used bytes
}

TEST_F(MeterUpdateTest, MemoryWithOnePictureAlwaysShowsIt) {
    // One picture leaves no choice, so used and free share must both end at picture 0, whatever
    // the load is.
    for (uint8_t flags : {0x00, METER_FLAG_REMAINDER}) {
        ItemPtr item = MeterItem(WriteDesign(Design{2, flags, 1}));
        ASSERT_EQ(UpdateMeterItem(item.get()), 1);
        ASSERT_NE(item->icon, nullptr);
        EXPECT_EQ(ShownPicture(item->icon), 0);
    }
}

TEST_F(MeterUpdateTest, StorageThatIsNoFolderShowsPictureZeroWithoutText) {
    Design d{3, METER_FLAG_TEXT_VALUE | METER_FLAG_REMAINDER, 11};
    // This path is only named, not created, so the storage has no folder to read.
    const std::wstring missing = folder_.File(L"Storage Card");
    d.path = missing.c_str();
    ItemPtr item = MeterItem(WriteDesign(d));
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_NE(item->icon, nullptr);
    EXPECT_EQ(ShownPicture(item->icon), 0);
    EXPECT_EQ(FindText(item->icon).count, 0);
}

TEST_F(MeterUpdateTest, StorageOfInternalCardShowsTheOwnStoragesLevel) {
    // The battery does not matter to storage: unknown here.
    power_.Set(L"BatteryLifePercent", 255);
    // The reading is the free share in whole percent, truncated.
    auto pictureOf = [](uint64_t free, uint64_t total) {
        // Whole-number division drops the fraction: 599 free of 1000 gives 59 percent and so
        // picture 5, not 6.
        return PictureOfLevel(kStorageOfEleven, sizeof(kStorageOfEleven) / sizeof(kStorageOfEleven[0]),
                              (int32_t)(free * 100 / total));
    };
    Design d{3, METER_FLAG_TEXT_VALUE | METER_FLAG_REMAINDER | METER_FLAG_TEXT_RIGHT, 11};
    d.path = L"Internal Card";
    ItemPtr item = MeterItem(WriteDesign(d));
    ULARGE_INTEGER available, total, freeBefore, freeAfter;
    // A null folder asks for the disk of the current directory. The test uses the last value, the
    // total free bytes, and not the share available to the caller.
    ASSERT_TRUE(GetDiskFreeSpaceExW(nullptr, &available, &total, &freeBefore));
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_TRUE(GetDiskFreeSpaceExW(nullptr, &available, &total, &freeAfter));
    ASSERT_NE(item->icon, nullptr);
    const int32_t shown = ShownPicture(item->icon);
    // Other programs may write or delete files between the calls, so the picture has to lie
    // between those of the two readings, taken in order of size.
    EXPECT_GE(shown, pictureOf(std::min(freeBefore.QuadPart, freeAfter.QuadPart), total.QuadPart));
    EXPECT_LE(shown, pictureOf(std::max(freeBefore.QuadPart, freeAfter.QuadPart), total.QuadPart));
    EXPECT_GT(FindText(item->icon).count, 0);
}

// ---------------------------------------------------------------- text

struct AlignmentCase {
    uint8_t flags;
    const char* name;
};

TEST_F(MeterUpdateTest, TextIsPlacedInItsRectangleAsTheFlagsSay) {
    power_.SetBattery(80, false);
    // With the test margins the rectangle runs from x 2 to 118 and from y 1 to 30. The right and
    // bottom edges are exclusive.
    const int32_t rectLeft = kMargins[0], rectRight = kWidth - kMargins[2];
    const int32_t rectTop = kMargins[1], rectBottom = kHeight - kMargins[3];
    const AlignmentCase cases[] = {
        {0x00, "left"}, {METER_FLAG_TEXT_CENTER, "centre"}, {METER_FLAG_TEXT_RIGHT, "right"},
        {METER_FLAG_TEXT_CENTER | METER_FLAG_TEXT_RIGHT, "right wins"}};
    for (const AlignmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemPtr item = MeterItem(WriteDesign(Battery(METER_FLAG_TEXT_PERCENT | METER_FLAG_REMAINDER | c.flags)));
        ASSERT_EQ(UpdateMeterItem(item.get()), 1);
        ASSERT_NE(item->icon, nullptr);
        const TextPixels t = FindText(item->icon);
        ASSERT_GT(t.count, 0);
        // Inside the rectangle shrunk by one pixel.
        EXPECT_GE(t.left, rectLeft + 1);
        EXPECT_LT(t.right, rectRight - 1);
        EXPECT_GE(t.top, rectTop + 1);
        EXPECT_LT(t.bottom, rectBottom - 1);
        // Gives x = 60. A quarter of the width is 29, so right-aligned text has to end beyond 89
        // and left-aligned text has to start before 31.
        const int32_t middle = (rectLeft + rectRight) / 2;
        // Tested before the centre flag because the last case sets both, and right is expected to
        // win.
        if (c.flags & METER_FLAG_TEXT_RIGHT) {
            EXPECT_GT(t.left, middle);
            EXPECT_GT(t.right, rectRight - (rectRight - rectLeft) / 4);
        } else if (c.flags & METER_FLAG_TEXT_CENTER) {
            EXPECT_LT(t.left, middle);
            EXPECT_GT(t.right, middle);
            // Allows a few pixels, since the ink of the glyphs need not sit exactly in the middle
            // of the measured text.
            EXPECT_LE(abs((t.left + t.right) / 2 - middle), 3);
        } else {
            EXPECT_LT(t.right, middle);
            EXPECT_LT(t.left, rectLeft + (rectRight - rectLeft) / 4);
        }
        // The text casts its stroke.
        EXPECT_GT(FindText(item->icon, kStrokeColor).count, 0);
    }
}

// The span of the drawn text grows with the text as the font measures it.
TEST_F(MeterUpdateTest, TextIsThePercentInTheMetersFont) {
    // Returns the width of the solid text pixels, or -1 without a picture or text. The lambda
    // returns a value and so cannot use ASSERT; the checks on narrow and wide catch the -1.
    auto drawnWidth = [this](DWORD percent) {
        power_.SetBattery(percent, false);
        ItemPtr item = MeterItem(WriteDesign(Battery(kPercentText)));
        EXPECT_EQ(UpdateMeterItem(item.get()), 1);
        if (!item->icon) return -1;
        const TextPixels t = FindText(item->icon);
        return t.count ? t.right - t.left + 1 : -1;
    };
    auto measuredWidth = [](const wchar_t* text) {
        // Must be the size, style and name that WriteDesign puts into the meter, or the two widths
        // would belong to different fonts.
        HFONT font = MakeFont(9.0f, 1, L"Tahoma");
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size = {};
        GetTextExtentPoint32W(dc, text, (int)wcslen(text), &size);
        // The font must be out of the device context before it is deleted, as GDI objects may not
        // be deleted while selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(font);
        return (int32_t)size.cx;
    };
    const int32_t narrow = drawnWidth(7), wide = drawnWidth(100);
    ASSERT_GT(narrow, 0);
    ASSERT_GT(wide, 0);
    // Compares differences, not widths: ink is narrower than the advance, but most of that gap is
    // the same for both texts and cancels out. Two pixels are left for rounding.
    EXPECT_NEAR(wide - narrow, measuredWidth(L"100%") - measuredWidth(L"7%"), 2);
    // The ink lies within the text's advance.
    EXPECT_LE(wide, measuredWidth(L"100%") + 1);
}

TEST_F(MeterUpdateTest, SystemColourIndexGivesTheTextTheSystemColour) {
    power_.SetBattery(50, false);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // If the highlight colour were the stroke colour, the stroke alone would satisfy the search
    // below.
    ASSERT_NE(highlight, kStrokeColor);
    Design d = Battery(kPercentText);
    // With the system bit set the value holds an index for GetSysColor instead of a colour, so the
    // text must appear in what GetSysColor returned above.
    d.textColor = COLORVALUE_SYSTEM_BIT | COLOR_HIGHLIGHT;
    ItemPtr item = MeterItem(WriteDesign(d));
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_NE(item->icon, nullptr);
    EXPECT_GT(FindText(item->icon, highlight).count, 0);
}

TEST_F(MeterUpdateTest, PictureOfAnotherBitCountIsMadeOpaque32BitAndGetsTheText) {
    power_.SetBattery(80, false);
    Design d = Battery(kPercentText);
    // The overlay picture is 32-bit, so it is left out to have all eleven pictures at 24 bits.
    d.overlay = false;
    d.bitCount = 24;
    ItemPtr item = MeterItem(WriteDesign(d));
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_NE(item->icon, nullptr);
    // Has to hold before going on: FindText and the loop below read a fourth byte per pixel, which
    // a 24-bit picture does not have.
    ASSERT_EQ(BitCountOf(item->icon), 32);
    EXPECT_EQ(ShownPicture(item->icon), 8);
    EXPECT_GT(FindText(item->icon).count, 0);
    for (int32_t y = 0; y < kHeight; y++) {
        for (int32_t x = 0; x < kWidth; x++) ASSERT_EQ(PixelAt(item->icon, x, y)[3], 255) << x << "," << y;
    }
}

// ---------------------------------------------------------------- rebuilding

TEST_F(MeterUpdateTest, SameReadingRebuildsNothingAndANewOneRebuilds) {
    power_.SetBattery(60, false);
    ItemPtr item = MeterItem(WriteDesign(Battery(kPercentText)));
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_NE(item->icon, nullptr);
    // Kept only to compare addresses. The item still owns the picture and may free it at the next
    // rebuild, so it is not read after the reading changes.
    const DIB* built = item->icon;
    const std::vector<uint8_t> pixels = PixelBytes(built);

    EXPECT_EQ(UpdateMeterItem(item.get()), 0);
    EXPECT_EQ(UpdateMeterItem(item.get()), 0);
    // The same address shows that the picture was not replaced; the pixel comparison after it
    // shows that nothing was drawn onto it a second time.
    ASSERT_EQ(item->icon, built);
    EXPECT_EQ(PixelBytes(item->icon), pixels);

    power_.SetBattery(70, false);
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_NE(item->icon, nullptr);
    EXPECT_EQ(ShownPicture(item->icon), 7);
    EXPECT_EQ(UpdateMeterItem(item.get()), 0);

    // The same level on external power is another reading.
    power_.SetBattery(70, true);
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_NE(item->icon, nullptr);
    EXPECT_TRUE(ShowsOverlay(item->icon));
}

TEST_F(MeterUpdateTest, PictureOfAnotherWidthIsRebuiltOneOfTheSameWidthKept) {
    power_.SetBattery(40, false);
    ItemPtr item = MeterItem(WriteDesign(Battery(kPercentText)));
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);

    FreeDIB(item->icon);
    // One pixel too wide. The reading is still 40, so the width alone has to trigger the rebuild.
    item->icon = NewDIB(kWidth + 1, kHeight, 32);
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_NE(item->icon, nullptr);
    EXPECT_EQ(item->icon->width, kWidth);
    EXPECT_EQ(ShownPicture(item->icon), 4);

    // A colour that belongs to no index. The update keeps this picture although it is not the
    // meter's own, which shows that with an unchanged reading only the width is compared, not the
    // content.
    DIB* sameWidth = SolidPicture(32, RGB(1, 2, 3));
    FreeDIB(item->icon);
    item->icon = sameWidth;
    EXPECT_EQ(UpdateMeterItem(item.get()), 0);
    EXPECT_EQ(item->icon, sameWidth);
}

// A drawing may free the picture; the next update builds it again.
TEST_F(MeterUpdateTest, FreedPictureIsRebuiltForTheSameReading) {
    power_.SetBattery(30, false);
    ItemPtr item = MeterItem(WriteDesign(Battery(kPercentText)));
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    FreeDIB(item->icon);
    // The pointer must be cleared along with the picture; otherwise the update would look at freed
    // memory.
    item->icon = nullptr;
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_NE(item->icon, nullptr);
    EXPECT_EQ(ShownPicture(item->icon), 3);
}

TEST_F(MeterUpdateTest, ItemThatIsNoMeterIsLeftAlone) {
    power_.SetBattery(30, false);
    ItemPtr item = MeterItem(WriteDesign(Battery(kPercentText)));
    // The caption still names a good meter file, so only the missing flag keeps the update from
    // reading it. That is why meter must still be null afterwards.
    item->flags = 0;
    DIB* icon = SolidPicture(32, IndexColor(5));
    item->icon = icon;
    EXPECT_EQ(UpdateMeterItem(item.get()), 0);
    EXPECT_EQ(item->icon, icon);
    EXPECT_EQ(item->meter, nullptr);
    EXPECT_EQ(UpdateMeterItem(nullptr), 0);
}

// ---------------------------------------------------------------- missing and damaged meters

TEST_F(MeterUpdateTest, UnreadableMeterFileDropsTheMeterInTheTodayView) {
    const std::wstring damaged = folder_.File(L"damaged.mlm");
    // Six bytes, too short to hold a whole meter, so the file exists and can be opened but not
    // read to the end.
    ASSERT_TRUE(WriteBytes(damaged, {0x72, 0x19, 0x12, 0x19, 0, 201}));
    for (const std::wstring& path : {folder_.File(L"missing.mlm"), damaged}) {
        SCOPED_TRACE(testing::Message() << "path " << path);
        ItemPtr item = MeterItem(path);
        ASSERT_TRUE(InToday());
        // Losing the meter is itself a change to show, hence 1 here. With the flag gone the second
        // update finds nothing to do and returns 0.
        EXPECT_EQ(UpdateMeterItem(item.get()), 1);
        EXPECT_EQ(item->flags & ITEM_FLAG_METER, 0);
        EXPECT_EQ(item->meter, nullptr);
        EXPECT_EQ(item->icon, nullptr);
        // Now an empty item.
        EXPECT_EQ(UpdateMeterItem(item.get()), 0);
    }
}

TEST_F(MeterUpdateTest, UnreadableMeterFileKeepsTheMeterInTheEditorUntilItCanBeRead) {
    power_.SetBattery(90, false);
    SetInToday(false);
    const std::wstring path = folder_.File(L"later.mlm");
    ItemPtr item = MeterItem(path);
    // In the editor the flag stays and no change is reported, so a later update tries the file
    // again. In the Today view the same failure clears the flag.
    EXPECT_EQ(UpdateMeterItem(item.get()), 0);
    EXPECT_EQ(item->flags & ITEM_FLAG_METER, ITEM_FLAG_METER);
    EXPECT_EQ(item->meter, nullptr);
    EXPECT_EQ(item->icon, nullptr);

    WriteDesign(Battery(kPercentText), L"later.mlm");
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_NE(item->icon, nullptr);
    EXPECT_EQ(ShownPicture(item->icon), 9);
}

// Meters with too few pictures for their kind: nothing is indexed past them.
struct ShortMeterCase {
    uint8_t kind;
    int32_t pictureCount;
    bool overlay;
    const wchar_t* path;  // for storage
    int32_t picture;      // -1: no picture
};

TEST_F(MeterUpdateTest, MeterWithTooFewPicturesShowsWhatItHas) {
    // On external power, so the cases with an overlay also cover composing it when the level
    // picture may not exist.
    power_.SetBattery(50, true);
    power_.Set(L"BackupBatteryLifePercent", 255);
    const std::wstring missing = folder_.File(L"gone");
    // A picture is shown only if its index exists. Levels start at picture 1, so a battery or
    // readable storage with one picture shows none, while unknown storage needs just picture 0.
    // With two pictures the level can only be 1.
    const ShortMeterCase cases[] = {
        {0, 0, false, nullptr, -1},
        {0, 1, true, nullptr, -1},      // only the overlay: no level picture
        {1, 1, true, nullptr, -1},      // unknown backup battery needs picture 1
        {1, 2, true, nullptr, 1},
        {2, 0, false, nullptr, -1},
        {3, 0, false, nullptr, -1},
        {3, 1, false, missing.c_str(), 0}, // unknown storage: picture 0
        {3, 1, false, L"Internal Card", -1},
        {3, 2, false, L"Internal Card", 1},
        {9, 5, false, nullptr, -1},    // no such kind
    };
    int n = 0;
    for (const ShortMeterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << (int)c.kind << " pictures " << c.pictureCount);
        Design d{c.kind, kPercentText, c.pictureCount};
        d.overlay = c.overlay;
        d.path = c.path;
        // A separate name for each case, short0.mlm, short1.mlm and so on, so that no case can
        // pick up the file of another.
        ItemPtr item = MeterItem(WriteDesign(d, (L"short" + std::to_wstring(n++) + L".mlm").c_str()));
        // The first reading counts as a change even when no picture comes of it.
        EXPECT_EQ(UpdateMeterItem(item.get()), 1);
        if (c.picture < 0) {
            EXPECT_EQ(item->icon, nullptr);
        } else {
            ASSERT_NE(item->icon, nullptr);
            EXPECT_EQ(ShownPicture(item->icon), c.picture);
        }
        // Too few pictures is not the same as an unreadable file: the item stays a meter, although
        // this runs in the Today view.
        EXPECT_EQ(item->flags & ITEM_FLAG_METER, ITEM_FLAG_METER);
    }
}

TEST_F(MeterUpdateTest, MeterWithoutPicturesReportsAChangeOnlyWhenTheReadingChanges) {
    power_.SetBattery(50, false);
    ItemPtr item = MeterItem(WriteDesign(Design{0, kPercentText, 0}));
    EXPECT_EQ(UpdateMeterItem(item.get()), 1);
    EXPECT_EQ(item->icon, nullptr);
    // The missing icon must not be taken for a freed one. Otherwise a meter without pictures would
    // report a change at each update and be redrawn without end.
    EXPECT_EQ(UpdateMeterItem(item.get()), 0);
    EXPECT_EQ(UpdateMeterItem(item.get()), 0);
    power_.SetBattery(51, false);
    // One percent more is a new reading, though there is no picture that could show the
    // difference.
    EXPECT_EQ(UpdateMeterItem(item.get()), 1);
    EXPECT_EQ(UpdateMeterItem(item.get()), 0);
    EXPECT_EQ(item->icon, nullptr);

    // A stray picture of another width is dropped, and that is a change.
    item->icon = NewDIB(3, 3, 32);
    EXPECT_EQ(UpdateMeterItem(item.get()), 1);
    EXPECT_EQ(item->icon, nullptr);
    EXPECT_EQ(UpdateMeterItem(item.get()), 0);
}

} // namespace

namespace {

// Damaged meter files: truncated and mutated copies of a small valid one
// (fixed seed). The update must return, index no picture it does not have,
// and leave an icon, when it makes one, with its pixels.
TEST_F(MeterUpdateTest, DamagedMeterFilesNeverBreakTheUpdate) {
    power_.SetBattery(50, true);
    const std::wstring valid = folder_.File(L"small.mlm");
    {
        Meter* meter = NewMeter();
        meter->kind = 0;
        // No text: fonts make each case slow; mutations turn it on now and then.
        meter->flags = METER_FLAG_REMAINDER;
        meter->width = 6;
        meter->height = 5;
        meter->fontSize = 6.0f;
        SetStr(&meter->fontName, L"Tahoma");
        std::vector<DIB*> pictures;
        for (int32_t i = 0; i < 6; i++) {
            // One picture has another depth, so the file holds both row sizes: 24 bytes for six
            // pixels at 32 bits and 20 at 24 bits.
            DIB* p = NewDIB(6, 5, i == 3 ? 24 : 32);
            memset(p->bits, 40 * i, (size_t)ScanLineSize(p) * 5);
            pictures.push_back(p);
        }
        WriteMeter(valid.c_str(), meter);
        WriteMeterImages(valid.c_str(), pictures.data(), (int32_t)pictures.size());
        for (DIB* p : pictures) FreeDIB(p);
        FreeMeter(meter);
    }
    const std::vector<uint8_t> original = ReadBytes(valid);
    // Shows that the file was really written. An empty one would also make the remainders by its
    // size below divide by zero.
    ASSERT_GT(original.size(), 40u);

    uint32_t state = 20240611u;
    auto next = [&state]() {
        // A linear congruential generator; unsigned overflow wraps by definition. The low bits of
        // such a generator repeat after a few steps, so the lowest eight are dropped.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const std::wstring path = folder_.File(L"damaged.mlm");
    for (int n = 0; n < 400; n++) {
        std::vector<uint8_t> bytes = original;
        // The four kinds of damage take turns, 100 files each: cut short, one bit flipped, one
        // byte set to an extreme value, and four bytes overwritten at random places.
        switch (n % 4) {
        // The remainder is below the full size, so at least one byte is lost, and the file may
        // become empty.
        case 0: bytes.resize(next() % bytes.size()); break;
        case 1: bytes[next() % bytes.size()] ^= (uint8_t)(1u << (next() % 8)); break;
        case 2: bytes[next() % bytes.size()] = (next() & 1) ? 0xFF : 0x00; break;
        default:
            for (int k = 0; k < 4; k++) bytes[next() % bytes.size()] = (uint8_t)next();
            break;
        }
        ASSERT_TRUE(RewriteBytes(path, bytes));
        // A new item for each file, so nothing read from the one before can hide a failure.
        ItemPtr item = MeterItem(path);
        // The second pass runs on whatever the first left behind: a loaded meter with or without a
        // picture, or an item that has lost its meter flag.
        for (int update = 0; update < 2; update++) {
            const int32_t changed = UpdateMeterItem(item.get());
            ASSERT_TRUE(changed == 0 || changed == 1) << "case " << n;
            // No icon is a valid result for a damaged file. If there is one, it must have pixels
            // and a width above 0.
            if (item->icon) {
                ASSERT_NE(item->icon->bits, nullptr) << "case " << n;
                ASSERT_GT(item->icon->width, 0) << "case " << n;
            }
        }
    }
}

} // namespace
