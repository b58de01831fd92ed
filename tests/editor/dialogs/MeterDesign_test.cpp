// The meter design's fields and the Meter record of a meter file, both
// ways and without a window or a file: what the text shows, its alignment
// and the remainder as the record's flag bits, the margins, the colours,
// the font at each density, the picture size, and the kind with its card
// as the kind list's entries. The densities are given to the mapping, so
// each case holds whatever the screen's density is.
#include "dialogs/MeterDesign.h"

#include "ColourList.h"
#include "Meter.h"
#include "MeterValues.h"
#include "Records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct MeterFree {
    void operator()(Meter* meter) const { FreeMeter(meter); }
};
using MeterPtr = std::unique_ptr<Meter, MeterFree>;

const MeterDensity kAt96 = {96, 96};
const MeterDensity kAt192 = {192, 192};

MeterDesign Design(int kind, int display, int alignment, bool remainder) {
    MeterDesign design;
    design.settings.kind = kind;
    design.settings.display = display;
    design.settings.alignment = alignment;
    design.settings.remainder = remainder;
    design.settings.font.face = L"Tahoma";
    design.settings.font.pixelHeight = 12;
    return design;
}

TEST(MeterDesign, TheTextChoicesAreTheRecordsFlagBits) {
    // Bits: 1 no text, 2 value, 4 percent, 8 remainder, 16 centred, 32 right.
    const struct {
        int display, alignment;
        bool remainder;
        uint8_t flags;
    } cases[] = {
        {kMeterShowNothing, kMeterAlignLeft, false, 0x01},
        {kMeterShowValue, kMeterAlignLeft, false, 0x02},
        {kMeterShowPercent, kMeterAlignLeft, false, 0x04},
        {kMeterShowNothing, kMeterAlignLeft, true, 0x09},
        {kMeterShowValue, kMeterAlignCenter, true, 0x1A},
        {kMeterShowPercent, kMeterAlignRight, false, 0x24},
        {kMeterShowPercent, kMeterAlignCenter, true, 0x1C},
        {kMeterShowNothing, kMeterAlignRight, true, 0x29},
    };
    for (const auto& c : cases) {
        MeterPtr meter(NewMeter());
        ASSERT_TRUE(MeterFromDesign(Design(METER_MEMORY, c.display, c.alignment, c.remainder), kAt96, *meter));
        EXPECT_EQ(meter->flags, c.flags) << c.display << " " << c.alignment << " " << c.remainder;

        MeterDesign back;
        DesignFromMeter(*meter, kAt96, back);
        EXPECT_EQ(back.settings.display, c.display) << int(c.flags);
        EXPECT_EQ(back.settings.alignment, c.alignment) << int(c.flags);
        EXPECT_EQ(back.settings.remainder, c.remainder) << int(c.flags);
    }
}

TEST(MeterDesign, FlagsOfAnotherWriterReadByTheirStrongestBit) {
    // Value before percent, right before centred, as the view prints them.
    const struct {
        uint8_t flags;
        int display, alignment;
        bool remainder;
    } cases[] = {
        {0x00, kMeterShowNothing, kMeterAlignLeft, false},
        {0x06, kMeterShowValue, kMeterAlignLeft, false},
        {0x07, kMeterShowValue, kMeterAlignLeft, false},
        {0x05, kMeterShowPercent, kMeterAlignLeft, false},
        {0x30, kMeterShowNothing, kMeterAlignRight, false},
        {0x18, kMeterShowNothing, kMeterAlignCenter, true},
        {0xFF, kMeterShowValue, kMeterAlignRight, true},
        {0xC0, kMeterShowNothing, kMeterAlignLeft, false},
    };
    for (const auto& c : cases) {
        MeterPtr meter(NewMeter());
        meter->flags = c.flags;
        MeterDesign design;
        DesignFromMeter(*meter, kAt96, design);
        EXPECT_EQ(design.settings.display, c.display) << int(c.flags);
        EXPECT_EQ(design.settings.alignment, c.alignment) << int(c.flags);
        EXPECT_EQ(design.settings.remainder, c.remainder) << int(c.flags);
    }
}

TEST(MeterDesign, MarginsColoursStyleAndSize) {
    MeterDesign design = Design(METER_MAIN_BATTERY, kMeterShowPercent, kMeterAlignLeft, false);
    const int margins[4] = {1, 2, 3, 4};  // left, top, right, bottom
    for (int i = 0; i < 4; ++i) design.settings.margins[i] = margins[i];
    design.settings.font.colour = 0x00123456;
    design.settings.font.extraColour = kSysColour;
    design.settings.font.style = 0x1F;  // a bit beyond strike-out
    design.width = 2;
    design.height = 300;
    MeterPtr meter(NewMeter());
    ASSERT_TRUE(MeterFromDesign(design, kAt96, *meter));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(meter->textMargins[i], margins[i]) << i;
    EXPECT_EQ(meter->textColor, 0x00123456u);
    EXPECT_EQ(meter->strokeColor, 0x1000000u) << "\"Sys\" is kept as its mark";
    EXPECT_EQ(meter->fontStyle, 0x0F);
    EXPECT_EQ(meter->width, 4) << "the smallest size";
    EXPECT_EQ(meter->height, 255) << "the largest size";
    EXPECT_STREQ(meter->fontName, L"Tahoma");

    // A system colour is written as the colour it is now.
    design.settings.font.colour = COLORVALUE_SYSTEM_BIT | COLOR_HIGHLIGHT;
    ASSERT_TRUE(MeterFromDesign(design, kAt96, *meter));
    EXPECT_EQ(meter->textColor, GetSysColor(COLOR_HIGHLIGHT));

    // Back: margins outside the boxes' range come to their nearest end,
    // sizes below 4 to 4.
    const int16_t stored[4] = {-5, 200, 7, 120};
    for (int i = 0; i < 4; ++i) meter->textMargins[i] = stored[i];
    meter->width = 0;
    meter->height = 200;
    meter->textColor = 0x00ABCDEF;
    meter->strokeColor = 0x00010203;
    MeterDesign back;
    DesignFromMeter(*meter, kAt96, back);
    const int expected[4] = {0, 120, 7, 120};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back.settings.margins[i], expected[i]) << i;
    EXPECT_EQ(back.width, 4);
    EXPECT_EQ(back.height, 200);
    EXPECT_EQ(back.settings.font.colour, 0x00ABCDEFu);
    EXPECT_EQ(back.settings.font.extraColour, 0x00010203u);
    EXPECT_EQ(back.settings.font.face, L"Tahoma");
}

TEST(MeterDesign, TheFontSizeAtEachDensity) {
    // Points to pixels: points x dpi / 72, halves to even; pixels to
    // points: pixels x 72 / dpi.
    const struct {
        MeterDensity density;
        float points;
        int pixels;
    } reading[] = {
        {kAt96, 9.0f, 12}, {kAt192, 9.0f, 24}, {kAt96, 10.0f, 13}, {kAt192, 10.0f, 27}, {kAt96, 7.875f, 10},
    };
    for (const auto& c : reading) {
        MeterPtr meter(NewMeter());
        meter->fontSize = c.points;
        MeterDesign design;
        DesignFromMeter(*meter, c.density, design);
        EXPECT_EQ(design.settings.font.pixelHeight, c.pixels) << c.points << " at " << c.density.x;
        EXPECT_EQ(design.pointSize, c.points);
    }
    const struct {
        MeterDensity density;
        float pointsRead;  // 0: none read
        int pixels;
        float written;
    } writing[] = {
        {kAt96, 0, 13, 9.75f},
        {kAt192, 0, 13, 4.875f},
        {kAt96, 10.0f, 13, 10.0f},    // the height the size gives: the size kept
        {kAt192, 10.0f, 27, 10.0f},
        {kAt96, 10.0f, 14, 10.5f},    // another height: the size it gives
        {kAt192, 10.0f, 26, 9.75f},
    };
    for (const auto& c : writing) {
        MeterDesign design = Design(METER_MEMORY, kMeterShowValue, kMeterAlignLeft, false);
        design.pointSize = c.pointsRead;
        design.settings.font.pixelHeight = c.pixels;
        MeterPtr meter(NewMeter());
        ASSERT_TRUE(MeterFromDesign(design, c.density, *meter));
        EXPECT_FLOAT_EQ(meter->fontSize, c.written) << c.pixels << " at " << c.density.y;
    }
}

TEST(MeterDesign, TheKindAndItsCard) {
    const struct {
        int kind;
        const wchar_t* card;
        const wchar_t* path;
    } cases[] = {
        {METER_MAIN_BATTERY, L"SD", L""},  // only a storage meter names a card
        {METER_BACKUP_BATTERY, L"", L""},
        {METER_MEMORY, L"", L""},
        {METER_STORAGE, L"SD Card", L"SD Card"},
        {METER_STORAGE, L"Internal Card", L"Internal Card"},
    };
    for (const auto& c : cases) {
        MeterDesign design = Design(c.kind, kMeterShowValue, kMeterAlignLeft, false);
        design.settings.card = c.card;
        MeterPtr meter(NewMeter());
        ASSERT_TRUE(MeterFromDesign(design, kAt96, *meter)) << c.kind;
        EXPECT_EQ(meter->kind, c.kind);
        EXPECT_STREQ(meter->path, c.path) << c.kind;
        MeterDesign back;
        DesignFromMeter(*meter, kAt96, back);
        EXPECT_EQ(back.settings.kind, c.kind);
        EXPECT_EQ(back.settings.card, c.kind == METER_STORAGE ? std::wstring(c.card) : L"");
    }

    // No kind chosen: nothing is made, the record stays as it was.
    MeterPtr meter(NewMeter());
    meter->kind = 2;
    meter->flags = 0x44;
    EXPECT_FALSE(MeterFromDesign(Design(-1, kMeterShowValue, kMeterAlignLeft, false), kAt96, *meter));
    EXPECT_EQ(meter->kind, 2);
    EXPECT_EQ(meter->flags, 0x44);
    EXPECT_EQ(meter->path, nullptr);
    // A kind beyond storage reads as none.
    meter->kind = 4;
    MeterDesign back;
    DesignFromMeter(*meter, kAt96, back);
    EXPECT_EQ(back.settings.kind, -1);
}

TEST(MeterDesign, TheKindListsEntries) {
    // A card may carry a fixed kind's name; it still is a card.
    const std::vector<std::wstring> entries = {L"Battery", L"Backup battery", L"Memory", L"SD", L"Memory"};
    const struct {
        int entry;
        int kind;
        const wchar_t* card;
    } cases[] = {
        {0, METER_MAIN_BATTERY, L""}, {1, METER_BACKUP_BATTERY, L""}, {2, METER_MEMORY, L""},
        {3, METER_STORAGE, L"SD"},    {4, METER_STORAGE, L"Memory"},  {-1, -1, L""},
        {5, -1, L""},
    };
    for (const auto& c : cases) {
        MeterSettings settings;
        settings.card = L"left over";
        SetKindFromEntry(entries, c.entry, settings);
        EXPECT_EQ(settings.kind, c.kind) << c.entry;
        EXPECT_EQ(settings.card, c.card) << c.entry;
        if (c.kind >= 0) {
            EXPECT_EQ(KindEntryOf(entries, settings), c.entry) << c.entry;
        }
    }
    MeterSettings missing;
    missing.kind = METER_STORAGE;
    missing.card = L"CF";
    EXPECT_EQ(KindEntryOf(entries, missing), -1) << "a card not present";
    missing.kind = -1;
    EXPECT_EQ(KindEntryOf(entries, missing), -1);
    missing.kind = METER_STORAGE;
    missing.card = L"";
    EXPECT_EQ(KindEntryOf(entries, missing), -1);
}

}  // namespace
