// The LED meter sets written by qopMakeMeters: run as a program, its files
// read back with the model's reader and shown through the meter update.
#include "Blend.h"
#include "DibPtr.h"
#include "EmulatorPower.h"
#include "Fonts.h"
#include "MeterUpdate.h"
#include "Records.h"
#include "Strings.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string.h>
#include <wchar.h>
#include <string>
#include <vector>
#include <utility>

namespace {

struct MeterDeleter {
    void operator()(Meter* m) const { FreeMeter(m); }
};
struct ItemDeleter {
    void operator()(Item* i) const { FreeItem(i); }
};
using MeterPtr = std::unique_ptr<Meter, MeterDeleter>;
using ItemPtr = std::unique_ptr<Item, ItemDeleter>;

ToolRun RunMakeMeters(const std::wstring& arguments) {
    return RunTool(L"qopMakeMeters.exe", arguments);
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end()); // our paths are ASCII
}

int32_t Alpha(const DIB* picture, int32_t x, int32_t y) {
    const int32_t rowSize = ScanLineSize(picture);
    return ScanLine(picture, y, rowSize)[(size_t)x * 4 + 3];
}

// Pixels of a level picture that are bright: lit segments.
int32_t BrightPixels(const DIB* picture) {
    int32_t bright = 0;
    const int32_t rowSize = ScanLineSize(picture);
    for (int32_t y = 0; y < picture->height; y++) {
        const uint8_t* row = ScanLine(picture, y, rowSize);
        for (int32_t x = 0; x < picture->width; x++) {
            const uint8_t* p = row + (size_t)x * 4;
            const int32_t top = std::max(p[0], std::max(p[1], p[2]));
            bright += p[3] > 128 && top > 160;
        }
    }
    return bright;
}

struct Expected {
    const wchar_t* file;
    uint8_t kind;
    uint8_t pictures;
    bool overlayFirst;   // picture 0 is the mostly transparent power mark
    bool darkFirst;      // picture 0 is the bar with nothing lit
};

const Expected kFiles[] = {
    {L"Battery.mlm", 0, 11, true, false},
    {L"BackupBattery.mlm", 1, 11, true, false},
    {L"Memory.mlm", 2, 10, false, false},
    {L"Storage.mlm", 3, 11, false, true},
};

// The two sets: pictures half as wide again as high. From the top, in rows
// of a 32-row picture (twice as many in a 64-row one): the band of marks,
// rows 0 to 7; the text, rows 8 to 17, over clear ground; the bar from row
// 18 to the bottom. The text rectangle runs from row 5 to 18 (10 to 36),
// and the text is drawn inside it less a pixel on each side: the rows of
// its cell above the letters may lie over the band.
struct SetCase {
    const wchar_t* name;
    int32_t height, width;
    int32_t textTop, barTop;
    int32_t rectTop, rectBottom;
};

const SetCase kSets[] = {
    {L"Led-32", 32, 48, 8, 18, 5, 18},
    {L"Led-64", 64, 96, 16, 36, 10, 36},
};

// The set drawn for the screen's density: 32 rows at 96 dpi, 64 at 192.
const SetCase& SetOfThisDensity() {
    return GetLogPixels() >= 192 ? kSets[1] : kSets[0];
}

class MeterSetsTest : public ::testing::Test {
  protected:
    // Both sets as the generator writes them into a folder of their own: one
    // run for all the tests, which only read what it wrote.
    struct WrittenSets {
        TempFolder folder;
        ToolRun run = RunMakeMeters(L"\"" + folder.path() + L"\"");
    };
    static void SetUpTestSuite() { written_ = new WrittenSets; }
    static void TearDownTestSuite() {
        delete written_;
        written_ = nullptr;
    }
    static const ToolRun& Written() { return written_->run; }

    std::wstring PathOf(const SetCase& set, const wchar_t* file) const {
        return written_->folder.path() + L"\\" + set.name + L"\\" + file;
    }
    // Every picture of a written meter file, in order.
    std::vector<DibPtr> Pictures(const std::wstring& path) const {
        std::vector<DibPtr> pictures;
        MeterPtr meter(ReadMeter(path.c_str()));
        if (!meter) return pictures;
        for (int32_t i = 0; i < meter->imageCount; i++) pictures.emplace_back(ReadMeterImage(path.c_str(), meter.get(), i));
        return pictures;
    }
    TempFolder folder_;
    static WrittenSets* written_;
};

MeterSetsTest::WrittenSets* MeterSetsTest::written_ = nullptr;

// The four bytes of pixel (x, y), counted from the top.
const uint8_t* At(const DIB* picture, int32_t x, int32_t y) {
    return ScanLine(picture, y, ScanLineSize(picture)) + (size_t)x * 4;
}

// True when rows [top, bottom) of two pictures of one size hold the same bytes.
bool SameRows(const DIB* a, const DIB* b, int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; y++) {
        if (memcmp(At(a, 0, y), At(b, 0, y), (size_t)a->width * 4) != 0) return false;
    }
    return true;
}

TEST_F(MeterSetsTest, WritesEveryMeterOfBothSetsReadableWithRisingLevels) {
    const ToolRun& run = Written();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const SetCase& set : kSets) {
        for (const Expected& e : kFiles) {
            const std::wstring path = PathOf(set, e.file);
            SCOPED_TRACE(testing::Message() << Narrow(path));
            // It says what it wrote.
            EXPECT_NE(run.output.find("wrote " + Narrow(path) + ":"), std::string::npos) << run.output;
            MeterPtr meter(ReadMeter(path.c_str()));
            ASSERT_NE(meter, nullptr);
            EXPECT_EQ(meter->kind, e.kind);
            EXPECT_EQ(meter->width, set.width);
            EXPECT_EQ(meter->height, set.height);
            ASSERT_EQ(meter->imageCount, e.pictures);
            // Some text is shown, between the marks and the bar.
            EXPECT_NE(meter->flags & (METER_FLAG_TEXT_VALUE | METER_FLAG_TEXT_PERCENT), 0);
            EXPECT_GT(meter->fontSize, 0.0f);
            EXPECT_EQ(meter->textMargins[0], 0);
            EXPECT_EQ(meter->textMargins[2], 0);
            EXPECT_EQ(meter->textMargins[1], set.rectTop);
            EXPECT_EQ(set.height - meter->textMargins[3], set.rectBottom);
            if (e.kind == 3) {
                ASSERT_NE(meter->path, nullptr);
                EXPECT_STREQ(meter->path, L"Internal Card");
            }

            std::vector<DibPtr> pictures = Pictures(path);
            ASSERT_EQ(pictures.size(), e.pictures);
            for (size_t i = 0; i < pictures.size(); i++) {
                ASSERT_NE(pictures[i], nullptr) << "picture " << i;
                EXPECT_EQ(pictures[i]->width, set.width);
                EXPECT_EQ(pictures[i]->height, set.height);
                EXPECT_EQ(DIBBitCount(pictures[i].get()), 32);
            }
            // The level pictures light more and more of the bar.
            const size_t firstLevel = e.kind == 2 ? 0 : 1;
            for (size_t i = firstLevel + 1; i < pictures.size(); i++) {
                EXPECT_GT(BrightPixels(pictures[i].get()), BrightPixels(pictures[i - 1].get())) << "picture " << i;
            }
            // The text's rows are clear in every picture.
            for (size_t i = 0; i < pictures.size(); i++) {
                int32_t drawn = 0;
                for (int32_t y = set.textTop; y < set.barTop; y++) {
                    for (int32_t x = 0; x < set.width; x++) drawn += Alpha(pictures[i].get(), x, y) != 0;
                }
                EXPECT_EQ(drawn, 0) << "picture " << i;
            }
            if (e.overlayFirst) {
                int32_t opaque = 0, clear = 0;
                for (int32_t y = 0; y < set.height; y++) {
                    for (int32_t x = 0; x < set.width; x++) {
                        const int32_t a = Alpha(pictures[0].get(), x, y);
                        opaque += a == 255;
                        clear += a == 0;
                        // The overlay keeps to the band of marks.
                        if (y >= set.textTop) {
                            EXPECT_EQ(a, 0) << x << "," << y;
                        }
                    }
                }
                EXPECT_GT(opaque, 0);
                EXPECT_GT(clear, set.width * set.height / 2);
            }
            if (e.darkFirst) {
                EXPECT_LT(BrightPixels(pictures[0].get()), BrightPixels(pictures[1].get()));
            }
        }
    }
}

// At the same level every meter's bar looks the same, and the band above
// the text tells which meter it is.
TEST_F(MeterSetsTest, EachMeterOfASetSaysWhatItMeasures) {
    ASSERT_EQ(Written().exitCode, 0) << Written().output;
    for (const SetCase& set : kSets) {
        SCOPED_TRACE(Narrow(set.name));
        std::vector<std::vector<DibPtr>> meters;
        for (const Expected& e : kFiles) {
            meters.push_back(Pictures(PathOf(set, e.file)));
            ASSERT_EQ(meters.back().size(), e.pictures);
            for (const DibPtr& picture : meters.back()) {
                ASSERT_NE(picture, nullptr);
                ASSERT_EQ(picture->width, set.width);
                ASSERT_EQ(picture->height, set.height);
            }
        }
        // Level L (1..10) is picture L, but picture L - 1 of the memory meter.
        auto level = [&](size_t meter, size_t l) { return meters[meter][kFiles[meter].kind == 2 ? l - 1 : l].get(); };
        for (size_t l = 1; l <= 10; l++) {
            SCOPED_TRACE(testing::Message() << "level " << l);
            for (size_t a = 0; a < meters.size(); a++) {
                // A meter's mark is the same at every level, and it shows.
                EXPECT_TRUE(SameRows(level(a, l), level(a, 1), 0, set.textTop)) << Narrow(kFiles[a].file);
                int32_t opaque = 0;
                for (int32_t y = 0; y < set.textTop; y++) {
                    for (int32_t x = 0; x < set.width; x++) opaque += Alpha(level(a, l), x, y) == 255;
                }
                EXPECT_GT(opaque, 0) << Narrow(kFiles[a].file);
                for (size_t b = a + 1; b < meters.size(); b++) {
                    SCOPED_TRACE(Narrow(std::wstring(kFiles[a].file) + L" and " + kFiles[b].file));
                    EXPECT_FALSE(SameRows(level(a, l), level(b, l), 0, set.textTop)) << "the marks differ";
                    EXPECT_TRUE(SameRows(level(a, l), level(b, l), set.textTop, set.height)) << "the bars agree";
                }
            }
        }
    }
}

// A pixel of a picture where an overlay is clear keeps its opacity, and an
// opaque one its colour too. (A partly clear one is combined with the
// overlay's clear pixel, which weighs its colour by its opacity.)
bool Kept(const uint8_t* shown, const uint8_t* picture) {
    return shown[3] == picture[3] && (picture[3] != 255 || memcmp(shown, picture, 3) == 0);
}

// The written battery meter, as the view shows it on external power at
// 80 %: level picture 8, the lightning in the band of marks, the percentage
// in white over its black shadow; the bar exactly as the level picture has
// it, so that the level reads as well as without external power. Where the
// text falls depends on the font's size in pixels: it lies between the band
// and the bar in the set made for the screen's density (32 rows at 96 dpi,
// 64 at 192), and never over the bar in either.
TEST_F(MeterSetsTest, OnExternalPowerTheLightningLeavesTheLevelAndTheTextReadable) {
    ASSERT_EQ(Written().exitCode, 0) << Written().output;
    EmulatorPower power;
    power.SetBattery(80, true);
    for (const SetCase& set : kSets) {
        SCOPED_TRACE(Narrow(set.name));
        const std::wstring path = PathOf(set, L"Battery.mlm");
        ItemPtr item(NewItem());
        item->flags = ITEM_FLAG_METER;
        SetStr(&item->caption, path.c_str());
        ASSERT_EQ(UpdateMeterItem(item.get()), 1);
        ASSERT_NE(item->icon, nullptr);
        ASSERT_EQ(item->icon->width, set.width);

        std::vector<DibPtr> pictures = Pictures(path);
        ASSERT_EQ(pictures.size(), 11u);
        for (const DibPtr& picture : pictures) ASSERT_EQ(picture->width, set.width);
        const DIB* level = pictures[8].get();
        const DIB* mark = pictures[0].get();
        const DIB* shown = item->icon;
        int32_t fromMark = 0, white = 0, wrong = 0;
        for (int32_t y = set.barTop; y < set.height; y++) {
            for (int32_t x = 0; x < set.width; x++) {
                if (!Kept(At(shown, x, y), At(level, x, y)) && wrong++ < 3) ADD_FAILURE() << "bar pixel " << x << "," << y;
            }
        }
        if (&set != &SetOfThisDensity()) {
            EXPECT_EQ(wrong, 0);
            continue;
        }
        for (int32_t y = 0; y < set.barTop; y++) {
            for (int32_t x = 0; x < set.width; x++) {
                const uint8_t* p = At(shown, x, y);
                bool expected;
                if (y < set.textTop) {
                    // The band: the mark where it is opaque, the level picture where it is clear.
                    const uint8_t markAlpha = At(mark, x, y)[3];
                    if (markAlpha == 255) {
                        expected = memcmp(p, At(mark, x, y), 4) == 0;
                        fromMark += expected;
                    } else {
                        expected = markAlpha != 0 || Kept(p, At(level, x, y));
                    }
                } else {
                    // The text: white, its black shadow, or the level picture's clear ground.
                    const bool isWhite = p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
                    const bool isShadow = p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255;
                    white += isWhite;
                    expected = isWhite || isShadow || Kept(p, At(level, x, y));
                }
                if (!expected && wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(fromMark, 0);
        EXPECT_GT(white, 0);
    }
}

// Columns of a picture that hold a white (text) pixel.
std::vector<bool> InkColumns(const DIB* picture) {
    std::vector<bool> columns((size_t)picture->width, false);
    for (int32_t y = 0; y < picture->height; y++) {
        for (int32_t x = 0; x < picture->width; x++) {
            const uint8_t* p = At(picture, x, y);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255) columns[(size_t)x] = true;
        }
    }
    return columns;
}

// The value text as the meter update draws it with the meter's own font,
// left-aligned, on a clear picture of the meter's size.
DibPtr ValueText(const Meter* meter, const wchar_t* text) {
    DibPtr picture(NewDIB(meter->width, meter->height, 32));
    memset(picture->bits, 0, (size_t)ScanLineSize(picture.get()) * (size_t)meter->height);
    const RECT rect = {meter->textMargins[0], meter->textMargins[1], meter->width - meter->textMargins[2],
                       meter->height - meter->textMargins[3]};
    HFONT font = MakeFont(meter->fontSize, meter->fontStyle, meter->fontName);
    DrawTextImage(picture.get(), nullptr, text, &rect, font, RGB(255, 255, 255), RGB(0, 0, 0), DT_SINGLELINE | DT_LEFT);
    DeleteObject(font);
    return picture;
}

// The first and last rows of a picture that hold an opaque (text or
// shadow) pixel.
std::pair<int32_t, int32_t> InkRows(const DIB* picture) {
    int32_t first = picture->height, last = -1;
    for (int32_t y = 0; y < picture->height; y++) {
        for (int32_t x = 0; x < picture->width; x++) {
            if (At(picture, x, y)[3] == 255) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
    }
    return {first, last};
}

int32_t LastInk(const std::vector<bool>& columns) {
    for (int32_t x = (int32_t)columns.size() - 1; x >= 0; x--) {
        if (columns[(size_t)x]) return x;
    }
    return -1;
}

// In the set drawn for the screen's density a decimal point must stand
// apart: with only its shadow's pixel between the point and the next
// figure, "22.9Gb" reads as "22 9Gb". And the longest texts the value gives
// ("102.3Mb": up to 0.1 of the next unit) fit the text's width, and with
// their shadow the rows between the band of marks and the bar.
TEST_F(MeterSetsTest, TheValueTextKeepsItsDecimalPointApartAndFits) {
    ASSERT_EQ(Written().exitCode, 0) << Written().output;
    const SetCase& set = SetOfThisDensity();
    for (const wchar_t* file : {L"Memory.mlm", L"Storage.mlm"}) {
        SCOPED_TRACE(Narrow(file));
        MeterPtr meter(ReadMeter(PathOf(set, file).c_str()));
        ASSERT_NE(meter, nullptr);
        const int32_t beforePoint = LastInk(InkColumns(ValueText(meter.get(), L"22").get()));
        const int32_t point = LastInk(InkColumns(ValueText(meter.get(), L"22.").get()));
        const std::vector<bool> withNine = InkColumns(ValueText(meter.get(), L"22.9").get());
        ASSERT_GT(point, beforePoint) << "the point is drawn";
        int32_t nine = point + 1;
        while (nine < (int32_t)withNine.size() && !withNine[(size_t)nine]) nine++;
        ASSERT_LT(nine, (int32_t)withNine.size());
        EXPECT_GE(nine - point - 1, 2) << "columns between the point and the 9";

        for (const wchar_t* text : {L"102.3Mb", L"22.9Gb", L"1023Kb"}) {
            const std::pair<int32_t, int32_t> rows = InkRows(ValueText(meter.get(), text).get());
            EXPECT_GE(rows.first, set.textTop) << Narrow(text);
            EXPECT_LT(rows.second, set.barTop) << Narrow(text);
        }

        HFONT font = MakeFont(meter->fontSize, meter->fontStyle, meter->fontName);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        for (const wchar_t* text : {L"102.3Mb", L"100.0Gb", L"22.9Gb"}) {
            SIZE extent = {};
            GetTextExtentPoint32W(dc, text, (int)wcslen(text), &extent);
            // Inside the text rectangle less a pixel on each side, with the shadow.
            EXPECT_LE(extent.cx + 1, meter->width - meter->textMargins[0] - meter->textMargins[2] - 2) << Narrow(text);
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(font);
    }
}

TEST_F(MeterSetsTest, PreviewIsAPngFile) {
    const std::wstring png = folder_.File(L"preview.png");
    ASSERT_EQ(RunMakeMeters(L"--preview \"" + png + L"\"").exitCode, 0);
    const std::vector<uint8_t> bytes = ReadBytes(png);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(bytes.size(), sizeof(signature));
    EXPECT_EQ(memcmp(bytes.data(), signature, sizeof(signature)), 0);
}

TEST_F(MeterSetsTest, WrongArgumentsAreRefused) {
    for (const wchar_t* arguments : {L"", L"--preview", L"a b", L"--size 3"}) {
        const ToolRun run = RunMakeMeters(arguments);
        EXPECT_EQ(run.exitCode, 2) << Narrow(arguments);
        EXPECT_NE(run.output.find("usage:"), std::string::npos) << Narrow(arguments);
    }
}

} // namespace
