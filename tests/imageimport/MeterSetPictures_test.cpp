// The level pictures shipped beside the LED meter sets: qopMakeMeters writes
// each meter's pictures as PNG files into the set's Pictures folder, and our
// own PNG reader gives back exactly the pixels of the meter file.
#include "Dib.h"
#include "Meter.h"
#include "PngReader.h"
#include "TempFolder.h"
#include "../todayitem/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MeterFile {
    const wchar_t* stem; // Battery.mlm: Pictures\Battery-00.png ...
    int32_t pictures;
};

const MeterFile kMeterFiles[] = {
    {L"Battery", 11},
    {L"BackupBattery", 11},
    {L"Memory", 10},
    {L"Storage", 11},
};

const wchar_t* const kSets[] = {L"Led-32", L"Led-64"};

std::wstring PictureName(const wchar_t* stem, int32_t index) {
    wchar_t number[8];
    swprintf(number, 8, L"-%02d.png", index);
    return std::wstring(stem) + number;
}

// The number of differing pixels between a decoded PNG and a 32-bit picture
// of the same size; -1 when the PNG is not 24-bit colour with alpha.
int32_t DifferingPixels(const PngReader& png, const DIB* picture) {
    const BITMAPINFO* info = png.Info();
    if (!info || info->bmiHeader.biBitCount != 24 || !png.HasAlpha()) return -1;
    const int32_t width = png.Width(), height = png.Height();
    const size_t pngRow = ((size_t)width * 3 + 3) & ~(size_t)3;
    const int32_t rowSize = ScanLineSize(picture);
    int32_t differing = 0;
    for (int32_t y = 0; y < height; y++) {
        // Both are stored bottom-up; the alpha plane runs from the top.
        const uint8_t* colour = png.Rows() + (size_t)(height - 1 - y) * pngRow;
        const uint8_t* alpha = png.AlphaPlane() + (size_t)y * width;
        const uint8_t* expected = ScanLine(picture, y, rowSize);
        for (int32_t x = 0; x < width; x++) {
            const uint8_t* e = expected + (size_t)x * 4;
            const uint8_t* c = colour + (size_t)x * 3;
            differing += c[0] != e[0] || c[1] != e[1] || c[2] != e[2] || alpha[x] != e[3];
        }
    }
    return differing;
}

TEST(MeterSetPicturesTest, EveryMeterPictureIsAPngWithTheMeterFilesPixels) {
    TempFolder folder;
    const ToolRun run = RunTool(L"qopMakeMeters.exe", L"\"" + folder.path() + L"\"");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const wchar_t* set : kSets) {
        const std::wstring setFolder = folder.path() + L"\\" + set;
        for (const MeterFile& m : kMeterFiles) {
            const std::wstring meterPath = setFolder + L"\\" + m.stem + L".mlm";
            Meter* meter = ReadMeter(meterPath.c_str());
            ASSERT_NE(meter, nullptr) << std::string(meterPath.begin(), meterPath.end());
            ASSERT_EQ(meter->imageCount, m.pictures);
            for (int32_t i = 0; i < m.pictures; i++) {
                const std::wstring pngPath = setFolder + L"\\Pictures\\" + PictureName(m.stem, i);
                SCOPED_TRACE(std::string(pngPath.begin(), pngPath.end()));
                DIB* picture = ReadMeterImage(meterPath.c_str(), meter, i);
                ASSERT_NE(picture, nullptr);
                PngReader png;
                EXPECT_TRUE(png.LoadFromFile(pngPath.c_str())) << PngReader::ErrorText(png.LastError());
                EXPECT_EQ(png.Width(), picture->width);
                EXPECT_EQ(png.Height(), picture->height);
                if (png.Width() == picture->width && png.Height() == picture->height) {
                    EXPECT_EQ(DifferingPixels(png, picture), 0);
                }
                FreeDIB(picture);
            }
            // No picture beyond the meter's own.
            const std::wstring beyond = setFolder + L"\\Pictures\\" + PictureName(m.stem, m.pictures);
            EXPECT_FALSE(FileIsThere(beyond));
            FreeMeter(meter);
        }
    }
}

} // namespace
