// The meter editor's preview drawing and its meter file exchange without a
// window: what a picture button shows, which pictures carry the text and
// the overlay, the ".mlm" name a save gets, and designs written and read
// back, damaged files and unwritable places included.
#include "SolidPictures.h"
#include "Density.h"
#include "Mutations.h"
#include "TempFolder.h"

#include "dialogs/MeterEditorDialog.h"
#include "dialogs/MeterPreview.h"

#include "Dib.h"
#include "Meter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using solid_pictures::SolidPicture;

// A pixel of a 24-bit work picture, 0x00RRGGBB, counted from the top.
uint32_t At(const DIB* work, int x, int y) {
    const uint8_t* p = ScanLine(work, y, ScanLineSize(work)) + x * 3;
    return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
}

uint32_t Rgb(COLORREF c) { return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); }

int Count(const DIB* work, uint32_t colour, const RECT& within) {
    int n = 0;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x) n += At(work, x, y) == colour;
    return n;
}

TEST(MeterPreview, WhichPicturesCarryTheTextAndTheOverlay) {
    struct Case {
        int kind, display, index;
        bool overlay, text, overlaid;
    };
    const Case cases[] = {
        {0, kMeterShowPercent, 0, true, false, false},  // the first battery picture is the overlay
        {0, kMeterShowPercent, 1, true, true, true},
        {1, kMeterShowValue, 2, false, true, false},
        {2, kMeterShowPercent, 0, true, true, false},   // memory uses its first picture as a level
        {3, kMeterShowPercent, 0, true, false, false},  // storage's first is the unknown picture
        {3, kMeterShowValue, 1, true, true, false},
        {2, kMeterShowNothing, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " display " << c.display << " index " << c.index);
        MeterSettings s;
        s.kind = c.kind;
        s.display = c.display;
        s.overlay = c.overlay;
        EXPECT_EQ(PreviewShowsText(s, c.index), c.text);
        EXPECT_EQ(PreviewShowsOverlay(s, c.index), c.overlaid);
    }
}

TEST(MeterPreview, TheMeasuredPathIsTheCardUnlessItIsTheDevicesOwn) {
    MeterSettings s;
    s.kind = 3;
    s.card = L"SD Card";
    ASSERT_NE(MeterMeasuredPath(s), nullptr);
    EXPECT_EQ(std::wstring(MeterMeasuredPath(s)), L"SD Card");
    s.card = kMeterInternalCard;
    EXPECT_EQ(MeterMeasuredPath(s), nullptr);
    s.kind = 2;
    s.card = L"SD Card";
    EXPECT_EQ(MeterMeasuredPath(s), nullptr);
}

TEST(MeterPreview, TheTextIsTheLiveValue) {
    MeterSettings s;
    s.kind = 2;
    s.display = kMeterShowPercent;
    s.remainder = false;
    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof(memory);
    GlobalMemoryStatus(&memory);
    const std::wstring before = std::to_wstring(memory.dwMemoryLoad) + L"%";
    const std::wstring text = MeterPreviewText(s);
    GlobalMemoryStatus(&memory);
    const std::wstring after = std::to_wstring(memory.dwMemoryLoad) + L"%";
    EXPECT_TRUE(text == before || text == after) << std::string(text.begin(), text.end());
    s.display = kMeterShowNothing;
    EXPECT_EQ(MeterPreviewText(s), L"");
    s.display = kMeterShowPercent;
    s.kind = -1;
    EXPECT_EQ(MeterPreviewText(s), L"");
}

// The text in the text colour one pixel up and left of its shadow, inside
// the margins; the picture beneath it; the frame by selection.
TEST(MeterPreview, DrawsPictureTextShadowAndFrame) {
    const int w = 60, h = 30;
    // Grey: the focus rectangle's inverted dots never take the text colour.
    DIB* picture = SolidPicture(w, h, 0xFF808080);
    DIB* work = NewDIB(w, h, 24);
    MeterSettings s;
    s.kind = 2;
    s.display = kMeterShowValue;
    s.margins[0] = 20;  // left
    s.margins[1] = 4;   // top
    s.font.face = L"Tahoma";
    s.font.pixelHeight = 16;
    s.font.style = 1;
    s.font.colour = RGB(255, 255, 0);
    s.font.extraColour = RGB(0, 0, 0);
    HFONT font = MakeMeterPreviewFont(s.font);

    DrawMeterPreview(work, picture, nullptr, L"", font, s, false, 1);
    EXPECT_EQ(At(work, w / 2, h / 2), 0x808080u);
    EXPECT_EQ(At(work, 0, 0), Rgb(GetSysColor(COLOR_BTNSHADOW)));
    DrawMeterPreview(work, picture, nullptr, L"", font, s, true, 2);
    EXPECT_EQ(At(work, 1, 1), Rgb(GetSysColor(COLOR_HIGHLIGHT)));

    DrawMeterPreview(work, picture, nullptr, L"88", font, s, false, 1);
    const RECT left = {1, 1, 19, h - 1}, inside = {19, 3, w - 1, h - 1};
    EXPECT_EQ(Count(work, 0xFFFF00u, left), 0) << "text left of the margin";
    EXPECT_GT(Count(work, 0xFFFF00u, inside), 10);
    EXPECT_GT(Count(work, 0x000000u, inside), 0) << "no shadow";
    // Every text pixel whose neighbour down and right is not text shows the
    // shadow there.
    int shadowed = 0, lit = 0;
    for (int y = 3; y < h - 2; ++y)
        for (int x = 19; x < w - 2; ++x)
            if (At(work, x, y) == 0xFFFF00u && At(work, x + 1, y + 1) != 0xFFFF00u) {
                ++lit;
                shadowed += At(work, x + 1, y + 1) == 0x000000u;
            }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(shadowed, lit);
    DeleteObject(font);
    FreeDIB(work);
    FreeDIB(picture);
}

TEST(MeterPreview, TheOverlayGoesOverThePicture) {
    DIB* picture = SolidPicture(10, 10, 0xFF0000FF);
    DIB* overlay = NewDIB(10, 10, 32);  // transparent but for one opaque green pixel
    ScanLine(overlay, 4, ScanLineSize(overlay))[5 * 4 + 1] = 255;
    ScanLine(overlay, 4, ScanLineSize(overlay))[5 * 4 + 3] = 255;
    DIB* work = NewDIB(10, 10, 24);
    MeterSettings s;
    DrawMeterPreview(work, picture, overlay, L"", nullptr, s, false, 1);
    EXPECT_EQ(At(work, 5, 4), 0x00FF00u);
    EXPECT_EQ(At(work, 3, 3), 0x0000FFu);
    FreeDIB(work);
    FreeDIB(overlay);
    FreeDIB(picture);
}

TEST(MeterFiles, SavingReplacesTheExtensionByMlm) {
    struct Case {
        const wchar_t* path;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"C:\\m\\battery", L"C:\\m\\battery.mlm"},
        {L"C:\\m\\battery.txt", L"C:\\m\\battery.mlm"},
        {L"C:\\m.d\\battery", L"C:\\m.d\\battery.mlm"},
        {L"C:\\m\\battery.MLM", L"C:\\m\\battery.mlm"},
        {L"C:\\m\\a.b.c", L"C:\\m\\a.b.mlm"},
    };
    for (const Case& c : cases) EXPECT_EQ(MeterFilePath(c.path), c.expected) << std::wstring(c.path).size();
}

MeterDesign SampleDesign() {
    MeterDesign design;
    design.settings.kind = 3;
    design.settings.card = L"Storage Card";
    design.settings.display = kMeterShowPercent;
    design.settings.remainder = true;
    design.settings.alignment = kMeterAlignCenter;
    design.settings.margins[0] = 1;
    design.settings.margins[1] = 2;
    design.settings.margins[2] = 3;
    design.settings.margins[3] = 120;
    design.settings.font.face = L"Tahoma";
    design.settings.font.pixelHeight = 13;
    design.settings.font.style = 4 | 8;
    design.settings.font.colour = RGB(1, 2, 3);
    design.settings.font.extraColour = 0x1000000;
    design.width = 24;
    design.height = 8;
    design.pictures = {SolidPicture(24, 8, 0xFFFF0000), SolidPicture(24, 8, 0x8000FF00)};
    return design;
}

void Free(MeterDesign& design) {
    for (DIB* picture : design.pictures) FreeDIB(picture);
    design.pictures.clear();
}

TEST(MeterFiles, ADesignReadsBackAsWritten) {
    TempFolder folder;
    MeterDesign design = SampleDesign();
    const std::wstring path = folder.File(L"design.mlm");
    ASSERT_TRUE(WriteMeterDesign(path, design));
    Meter* meter = ReadMeter(path.c_str());
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->flags, 4 | 8 | 16);
    EXPECT_EQ(meter->strokeColor, 0x1000000u);
    FreeMeter(meter);
    MeterDesign read;
    ASSERT_TRUE(ReadMeterDesign(path, read));
    const MeterSettings &a = design.settings, &b = read.settings;
    EXPECT_EQ(b.kind, a.kind);
    EXPECT_EQ(b.card, a.card);
    EXPECT_EQ(b.display, a.display);
    EXPECT_EQ(b.remainder, a.remainder);
    EXPECT_EQ(b.alignment, a.alignment);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.margins[i], a.margins[i]) << i;
    EXPECT_EQ(b.font.face, a.font.face);
    EXPECT_EQ(b.font.pixelHeight, a.font.pixelHeight);
    EXPECT_EQ(b.font.style, a.font.style);
    EXPECT_EQ(b.font.colour, a.font.colour);
    EXPECT_EQ(b.font.extraColour, a.font.extraColour);
    EXPECT_EQ(read.width, 24);
    EXPECT_EQ(read.height, 8);
    ASSERT_EQ(read.pictures.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const size_t bytes = static_cast<size_t>(ScanLineSize(design.pictures[i])) * 8;
        EXPECT_EQ(memcmp(read.pictures[i]->bits, design.pictures[i]->bits, bytes), 0) << i;
    }
    Free(read);
    Free(design);
}

// A meter file's font size in points is read as its pixel height at the
// screen's density, Round(points x dpi / 72) with halves to even, and
// written back exactly while that height is unchanged; a new height, or a
// design that was never read, is written as height x 72 / dpi points.
TEST(MeterFiles, AFontSizeReadIsWrittenBackExactlyWhileItsHeightIsUnchanged) {
    struct Case {
        float points;
        int read96, read192;    // the pixel height read
        int written96, written192;  // the height written; 0: as read
        float stored96, stored192;
    };
    const Case cases[] = {
        {9.5f, 13, 25, 0, 0, 9.5f, 9.5f},               // 12.67 and 25.33 pixels
        {10.875f, 14, 29, 0, 0, 10.875f, 10.875f},      // 14.5 at 96 dpi: to the even 14
        {10.6875f, 14, 28, 0, 0, 10.6875f, 10.6875f},   // 28.5 at 192 dpi: to the even 28
        {9.5f, 13, 25, 20, 20, 15.0f, 7.5f},
        {9.5f, 13, 25, 12, 26, 9.0f, 9.75f},            // one pixel less, one more
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points at " << ScreenDpi() << " dpi");
        const std::wstring path = folder.File(L"font.mlm"), saved = folder.File(L"saved.mlm");
        MeterDesign first = SampleDesign();
        ASSERT_TRUE(WriteMeterDesign(path, first));
        Free(first);
        // The size in points put in the file as another program would.
        Meter* meter = ReadMeter(path.c_str());
        ASSERT_NE(meter, nullptr);
        meter->fontSize = c.points;
        DIB* pictures[1] = {SolidPicture(24, 8, 0xFFFF0000)};
        ASSERT_TRUE(WriteMeter(path.c_str(), meter));
        ASSERT_TRUE(WriteMeterImages(path.c_str(), pictures, 1));
        FreeDIB(pictures[0]);
        FreeMeter(meter);

        MeterDesign read;
        ASSERT_TRUE(ReadMeterDesign(path, read));
        EXPECT_EQ(read.settings.font.pixelHeight, AtDensity(c.read96, c.read192));
        const int written = AtDensity(c.written96, c.written192);
        if (written) read.settings.font.pixelHeight = written;
        ASSERT_TRUE(WriteMeterDesign(saved, read));
        Free(read);
        meter = ReadMeter(saved.c_str());
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->fontSize, AtDensity(c.stored96, c.stored192));
        FreeMeter(meter);
    }
    // Never read: 13 pixels are 13 x 72 / 96 and 13 x 72 / 192 points.
    MeterDesign made = SampleDesign();
    const std::wstring path = folder.File(L"made.mlm");
    ASSERT_TRUE(WriteMeterDesign(path, made));
    Free(made);
    Meter* meter = ReadMeter(path.c_str());
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->fontSize, AtDensity(9.75f, 4.875f));
    FreeMeter(meter);
}

TEST(MeterFiles, NothingIsWrittenWithoutAKindOrWhereAFolderStands) {
    TempFolder folder;
    MeterDesign design = SampleDesign();
    design.settings.kind = -1;
    const std::wstring path = folder.File(L"nokind.mlm");
    EXPECT_FALSE(WriteMeterDesign(path, design));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    design.settings.kind = 0;
    const std::wstring taken = folder.File(L"taken.mlm");
    ASSERT_TRUE(CreateDirectoryW(taken.c_str(), nullptr));
    EXPECT_FALSE(WriteMeterDesign(taken, design));
    EXPECT_TRUE(GetFileAttributesW(taken.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    Free(design);
}

// Damaged copies of a meter file give no design or one within the editor's
// ranges, and never more pictures than a byte counts.
TEST(MeterFiles, DamagedFilesReadWithinBounds) {
    TempFolder folder;
    MeterDesign design = SampleDesign();
    const std::wstring good = folder.File(L"good.mlm");
    ASSERT_TRUE(WriteMeterDesign(good, design));
    Free(design);
    std::vector<uint8_t> bytes;
    {
        HANDLE file = CreateFileW(good.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        bytes.resize(GetFileSize(file, nullptr));
        DWORD read = 0;
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(file);
    }
    Mutator mutator(1905);
    const std::wstring path = folder.File(L"mutant.mlm");
    int read = 0;
    for (int i = 0; i < 400; ++i) {
        const std::vector<uint8_t> copy = mutator.Mutant(bytes, 96);
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        if (!copy.empty()) WriteFile(file, copy.data(), static_cast<DWORD>(copy.size()), &written, nullptr);
        CloseHandle(file);
        MeterDesign loaded;
        if (!ReadMeterDesign(path, loaded)) continue;
        ++read;
        SCOPED_TRACE(i);
        EXPECT_LE(loaded.pictures.size(), 255u);
        EXPECT_GE(loaded.width, 4);
        EXPECT_LE(loaded.width, 255);
        EXPECT_GE(loaded.height, 4);
        EXPECT_LE(loaded.height, 255);
        EXPECT_GE(loaded.settings.kind, -1);
        EXPECT_LE(loaded.settings.kind, 3);
        for (int m : loaded.settings.margins) {
            EXPECT_GE(m, 0);
            EXPECT_LE(m, 120);
        }
        EXPECT_GE(loaded.settings.font.pixelHeight, 0);
        EXPECT_LE(loaded.settings.font.pixelHeight, 1000);
        EXPECT_LT(loaded.settings.font.face.size(), 32u);
        for (DIB* picture : loaded.pictures) EXPECT_NE(picture, nullptr);
        Free(loaded);
    }
    EXPECT_GT(read, 0);
}

}  // namespace
