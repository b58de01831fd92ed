#include "Fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

int32_t ScreenDensity() {
    HDC screen = GetDC(nullptr);
    const int32_t density = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return density;
}

// The structure is filled with 0xCC first, so a field GetObjectW did not write would show up as
// nonzero instead of passing for a zero. EXPECT is used because ASSERT cannot return from a
// function that has a result.
LOGFONTW ReadBack(HFONT font) {
    LOGFONTW logFont;
    memset(&logFont, 0xCC, sizeof(logFont));
    EXPECT_EQ(GetObjectW(font, sizeof(logFont), &logFont), (int)sizeof(logFont));
    return logFont;
}

TEST(GetLogPixels, IsTheScreensVerticalDensityAndStaysTheSame) {
    const int32_t density = ScreenDensity();
    EXPECT_GT(density, 0);
    EXPECT_EQ(GetLogPixels(), density);
    // The second call checks that asking again gives the same answer.
    EXPECT_EQ(GetLogPixels(), density);
}

// Heights for sizes in half points: ceil(density * size / 72), worked out in
// whole numbers. Sizes such as 9 pt at 96 dpi land exactly on a whole pixel
// count (12); single-precision arithmetic keeps them there, where a wider
// product of the same constant would round up one pixel too far.
TEST(MakeFont, HeightIsTheSizeInPixelsRoundedUp) {
    const int64_t density = ScreenDensity();
    // Half points from 2 to 144 are sizes from 1 to 72 points.
    for (int halfPoints = 2; halfPoints <= 144; halfPoints++) {
        const float size = halfPoints / 2.0f;
        HFONT font = MakeFont(size, 0, L"Tahoma");
        ASSERT_NE(font, nullptr);
        // Adding 143 before dividing by 144 rounds up. At 96 dpi, 9 pt is 18 half points: (1728 +
        // 143) / 144 = 12, the exact height. For 8.5 pt it is (1632 + 143) / 144 = 12, up from
        // 11.33.
        const int64_t expected = (density * halfPoints + 143) / 144;
        // The height is positive, which GDI takes as the height of the character cell; a negative
        // one would mean the character height without internal leading.
        EXPECT_EQ(ReadBack(font).lfHeight, expected) << size << " pt at " << density << " dpi";
        DeleteObject(font);
    }
}

struct StyleCase {
    uint8_t style;
    LONG weight;
    BYTE italic, underline, strikeOut;
};

class MakeFontStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(MakeFontStyleTest, StyleBitsAndOtherFields) {
    const StyleCase c = GetParam();
    HFONT font = MakeFont(10.0f, c.style, L"Courier New");
    ASSERT_NE(font, nullptr);
    const LOGFONTW f = ReadBack(font);
    EXPECT_EQ(f.lfWeight, c.weight);
    EXPECT_EQ(f.lfItalic, c.italic);
    EXPECT_EQ(f.lfUnderline, c.underline);
    EXPECT_EQ(f.lfStrikeOut, c.strikeOut);
    // 1 is DEFAULT_CHARSET.
    EXPECT_EQ(f.lfCharSet, 1);
    EXPECT_EQ(std::wstring(f.lfFaceName), L"Courier New");
    // Everything else is zero.
    EXPECT_EQ(f.lfWidth, 0);
    EXPECT_EQ(f.lfEscapement, 0);
    EXPECT_EQ(f.lfOrientation, 0);
    EXPECT_EQ(f.lfOutPrecision, 0);
    EXPECT_EQ(f.lfClipPrecision, 0);
    EXPECT_EQ(f.lfQuality, 0);
    EXPECT_EQ(f.lfPitchAndFamily, 0);
    DeleteObject(font);
}

// Bit 1 gives weight 700 instead of 400, bit 2 italic, bit 4 underline and bit 8 strike-out. The
// upper four bits have no effect: 0xF5 gives the same as 5, bold and underlined.
INSTANTIATE_TEST_SUITE_P(Styles, MakeFontStyleTest,
                         ::testing::Values(StyleCase{0, 400, 0, 0, 0}, StyleCase{1, 700, 0, 0, 0},
                                           StyleCase{2, 400, 1, 0, 0}, StyleCase{4, 400, 0, 1, 0},
                                           StyleCase{8, 400, 0, 0, 1}, StyleCase{15, 700, 1, 1, 1},
                                           StyleCase{10, 400, 1, 0, 1}, StyleCase{0xF0, 400, 0, 0, 0},
                                           StyleCase{0xF5, 700, 0, 1, 0}));

struct FaceCase {
    const char* name;
    std::wstring face;
    std::wstring expected;
};

class MakeFontFaceTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(MakeFontFaceTest, FaceNameIsKeptUpTo31Characters) {
    const FaceCase c = GetParam();
    HFONT font = MakeFont(8.0f, 0, c.face.c_str());
    ASSERT_NE(font, nullptr);
    const LOGFONTW f = ReadBack(font);
    EXPECT_EQ(std::wstring(f.lfFaceName), c.expected);
    // lfFaceName holds 32 characters, so the last is left for the terminator and a 32nd letter is
    // dropped.
    EXPECT_EQ(f.lfFaceName[31], 0);
    DeleteObject(font);
}

// The closing lambda names each case after its name field, so those names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Faces, MakeFontFaceTest,
    ::testing::Values(FaceCase{"Empty", L"", L""}, FaceCase{"Short", L"Tahoma", L"Tahoma"},
                      FaceCase{"Exactly31", std::wstring(31, L'a'), std::wstring(31, L'a')},
                      FaceCase{"Exactly32", std::wstring(31, L'a') + L"b", std::wstring(31, L'a')},
                      FaceCase{"Forty", L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd",
                               L"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return info.param.name; });

// The name of the face GDI gives for a font made from stored parameters.
std::wstring FaceDrawn(const wchar_t* faceName) {
    HFONT font = MakeFont(9.0f, 0, faceName);
    EXPECT_NE(font, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return face;
}

// The device draws its texts in its own faces: launcher files and meter sets
// ask for "Tahoma", and the font dialog lists raster families beside the
// TrueType ones. Whatever fonts the host machine has, the prefix the tests
// run in must give the same faces a device gives.
TEST(DeviceFaces, TheFacesTheLauncherAsksForAreTheDevicesOwn) {
    for (const wchar_t* face : {L"Tahoma", L"MS Sans Serif", L"Courier", L"Small Fonts", L"System"}) {
        EXPECT_EQ(FaceDrawn(face), face);
    }
}

int CALLBACK CountRasterFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM counts) {
    auto* found = reinterpret_cast<std::vector<std::wstring>*>(counts);
    if (!(type & TRUETYPE_FONTTYPE) && !(type & DEVICE_FONTTYPE)) found->push_back(font->lfFaceName);
    return 1;
}

TEST(DeviceFaces, TheFontListHoldsRasterFamilies) {
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW all = {};
    all.lfCharSet = DEFAULT_CHARSET;
    std::vector<std::wstring> raster;
    EnumFontFamiliesExW(dc, &all, CountRasterFamily, reinterpret_cast<LPARAM>(&raster), 0);
    DeleteDC(dc);
    auto listed = [&](const wchar_t* face) { return std::find(raster.begin(), raster.end(), face) != raster.end(); };
    EXPECT_TRUE(listed(L"MS Sans Serif"));
    EXPECT_TRUE(listed(L"Small Fonts"));
    EXPECT_TRUE(listed(L"Courier"));
}

TEST(MakeFont, NoFaceNameGivesAnEmptyFace) {
    HFONT font = MakeFont(8.0f, 1, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(ReadBack(font).lfFaceName[0], 0);
    DeleteObject(font);
}

} // namespace
