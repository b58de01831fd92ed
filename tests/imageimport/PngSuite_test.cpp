// The PNG reader against the Windows Imaging Component over the PngSuite
// pictures, read where they lie: every valid file decodes to the same
// colours (with our gamma table applied on top of the component's result
// where the file has gAMA, and one step of slack for 16-bit samples cut to
// 8 bits) and the same alpha; every damaged file is refused.

#include "PngReader.h"

#include "PngSuiteFolder.h"
#include "PngTestFiles.h"
#include "TempFolder.h"
#include "WicPng.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

using namespace pngtest;

namespace {

std::vector<std::wstring> SuiteFiles() {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((PngSuiteFolder() + L"\\*.png").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(entry.cFileName);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

std::wstring SuitePath(const std::wstring& name) {
    return PngSuiteFolder() + L"\\" + name;
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// The data of the first chunk of that type, walking the file on its own
// (not through the reader under test).
bool FindChunk(const Bytes& file, const char* type, Bytes* data) {
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const uint32_t length = (uint32_t)file[at] << 24 | (uint32_t)file[at + 1] << 16 |
                                (uint32_t)file[at + 2] << 8 | file[at + 3];
        if (length > file.size() - at - 12) return false;
        if (memcmp(&file[at + 4], type, 4) == 0) {
            if (data)
                data->assign(file.begin() + (ptrdiff_t)at + 8, file.begin() + (ptrdiff_t)(at + 8 + length));
            return true;
        }
        at += 12 + (size_t)length;
    }
    return false;
}

// The gamma correction the reader is to apply, written out again here:
// 255 * (i/255)^(1/(g/100000*2.2)), halves rounded to even.
std::vector<int> GammaTable(uint32_t g) {
    std::vector<int> table(256);
    const double exponent = 100000.0 / (2.2 * g);
    for (int i = 0; i < 256; i++) {
        const double exact = 255.0 * pow(i / 255.0, exponent);
        double whole = floor(exact);
        const double fraction = exact - whole;
        if (fraction > 0.5 || (fraction == 0.5 && fmod(whole, 2.0) != 0)) whole += 1;
        table[i] = (int)whole;
    }
    return table;
}

struct SuiteFile {
    Bytes bytes;
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colourType = 0;
    bool hasGamma = false;
    std::vector<int> gamma;
};

SuiteFile Describe(const std::wstring& name) {
    SuiteFile file;
    file.bytes = ReadBytes(SuitePath(name));
    Bytes header, gama;
    if (FindChunk(file.bytes, "IHDR", &header) && header.size() == 13) {
        file.width = (uint32_t)header[2] << 8 | header[3];
        file.height = (uint32_t)header[6] << 8 | header[7];
        file.depth = header[8];
        file.colourType = header[9];
    }
    if (FindChunk(file.bytes, "gAMA", &gama) && gama.size() == 4) {
        const uint32_t g =
            (uint32_t)gama[0] << 24 | (uint32_t)gama[1] << 16 | (uint32_t)gama[2] << 8 | gama[3];
        if (g) {
            file.hasGamma = true;
            file.gamma = GammaTable(g);
        }
    }
    return file;
}

class PngSuite : public ::testing::Test {
  protected:
    void SetUp() override {
        files_ = SuiteFiles();
        if (files_.empty()) GTEST_SKIP() << "PngSuite not found at " << Narrow(PngSuiteFolder());
    }
    std::vector<std::wstring> files_;
};

// Our sample c against the component's w: equal, or with gamma equal to the
// table applied to w; for 16-bit files w may be one off before the table.
bool ColourMatches(int ours, int theirs, const SuiteFile& file) {
    const int slack = file.depth == 16 ? 1 : 0;
    for (int d = -slack; d <= slack; d++) {
        const int w = theirs + d;
        if (w < 0 || w > 255) continue;
        if (ours == (file.hasGamma ? file.gamma[w] : w)) return true;
    }
    return false;
}

TEST_F(PngSuite, ValidFilesDecodeAsTheImagingComponentDoes) {
    ComScope com;
    WicPng wic;
    ASSERT_TRUE(wic.ok());
    int compared = 0;
    for (const std::wstring& name : files_) {
        if (name[0] == L'x') continue;
        SCOPED_TRACE(Narrow(name));
        const SuiteFile file = Describe(name);
        PngReader reader;
        ASSERT_TRUE(reader.LoadFromFile(SuitePath(name).c_str()))
            << Narrow(PngReader::ErrorText(reader.LastError()));
        ASSERT_EQ(reader.LastError(), PngReader::None);
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> bgra;
        WICPixelFormatGUID format = {};
        ASSERT_TRUE(wic.DecodeBgra(file.bytes, &width, &height, bgra, &format));
        ASSERT_EQ(reader.Width(), (int32_t)width);
        ASSERT_EQ(reader.Height(), (int32_t)height);
        const bool alpha = file.colourType == 4 || file.colourType == 6;
        EXPECT_EQ(reader.HasAlpha(), alpha);

        int colourMismatches = 0, alphaMismatches = 0;
        std::string first;
        for (uint32_t y = 0; y < height; y++) {
            for (uint32_t x = 0; x < width; x++) {
                const uint8_t* w = &bgra[((size_t)y * width + x) * 4];
                const uint32_t ours = DecodedColour(reader, (int32_t)x, (int32_t)y);
                const bool same = ColourMatches((ours >> 16) & 255, w[2], file) &&
                                  ColourMatches((ours >> 8) & 255, w[1], file) &&
                                  ColourMatches(ours & 255, w[0], file);
                if (!same && colourMismatches++ == 0) {
                    char text[160];
                    snprintf(text, sizeof text,
                             "first colour difference at (%u, %u): ours %06x, theirs %02x%02x%02x", x, y,
                             ours, w[2], w[1], w[0]);
                    first = text;
                }
                if (alpha) {
                    const int a = DecodedAlpha(reader, (int32_t)x, (int32_t)y);
                    if (abs(a - w[3]) > (file.depth == 16 ? 1 : 0)) alphaMismatches++;
                }
            }
        }
        EXPECT_EQ(colourMismatches, 0) << first;
        EXPECT_EQ(alphaMismatches, 0);
        compared++;
    }
    EXPECT_GT(compared, 100);
}

// What each damaged file of the suite is damaged by, and the error it gives.
struct DamagedCase {
    const wchar_t* name;
    PngReader::Error error;
};
const DamagedCase kDamaged[] = {
    {L"xc1n0g08.png", PngReader::BadHeader},    // colour type 1
    {L"xc9n2c08.png", PngReader::BadHeader},    // colour type 9
    {L"xcrn0g04.png", PngReader::BadSignature}, // line ends changed to CR LF
    {L"xcsn0g01.png", PngReader::BadCrc},       // wrong CRC of an IDAT
    {L"xd0n2c08.png", PngReader::BadHeader},    // bit depth 0
    {L"xd3n2c08.png", PngReader::BadHeader},    // bit depth 3
    {L"xd9n2c08.png", PngReader::BadHeader},    // bit depth 99
    {L"xdtn0g01.png", PngReader::MissingData},  // no IDAT
    {L"xhdn0g08.png", PngReader::BadCrc},       // wrong CRC of the IHDR
    {L"xlfn0g04.png", PngReader::BadSignature}, // line ends changed to LF
    {L"xs1n0g01.png", PngReader::BadSignature}, {L"xs2n0g01.png", PngReader::BadSignature},
    {L"xs4n0g01.png", PngReader::BadSignature}, {L"xs7n0g01.png", PngReader::BadSignature},
};

TEST_F(PngSuite, DamagedFilesAreRefusedWithTheirError) {
    int damaged = 0;
    for (const std::wstring& name : files_) {
        if (name[0] != L'x') continue;
        SCOPED_TRACE(Narrow(name));
        PngReader reader;
        EXPECT_FALSE(reader.LoadFromFile(SuitePath(name).c_str()));
        EXPECT_TRUE(reader.Empty());
        EXPECT_TRUE(reader.Chunks().empty());
        EXPECT_NE(reader.LastError(), PngReader::None);
        EXPECT_NE(reader.LastError(), PngReader::Missing);
        for (const DamagedCase& known : kDamaged)
            if (name == known.name) {
                EXPECT_EQ(reader.LastError(), known.error);
            }
        damaged++;
    }
    EXPECT_GE(damaged, (int)(sizeof kDamaged / sizeof kDamaged[0]));
}

} // namespace
