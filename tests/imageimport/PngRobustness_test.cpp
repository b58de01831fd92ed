// Damaged PNG files: the hand-made crashers in tests/data/crashers/png, and
// thousands of deterministic mutants of valid files. Each load must return
// a picture or none, consistently, without crashing or hanging.

#include "PngReader.h"

#include "Mutations.h"
#include "PngSuiteFolder.h"
#include "PngTestFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pngtest;

namespace {

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// What each crasher holds, and the error it must give.
struct Crasher {
    const wchar_t* name;
    PngReader::Error error;
};
const Crasher kCrashers[] = {
    {L"absurd-length.png", PngReader::UnplaceableChunk},  // a chunk length near 4 GiB
    {L"huge-dimensions.png", PngReader::BadImageData},    // 16384 x 1024 x 8 bytes from 20 bytes of data
    {L"truncated-zlib.png", PngReader::BadImageData},     // half a stream in a whole file
    {L"bad-filter.png", PngReader::BadImageData},         // filter type 7
    {L"cut-in-data.png", PngReader::UnexpectedEnd},       // file ends inside IDAT
    {L"short-stored-block.png", PngReader::BadImageData}, // stored block longer than its bytes
    {L"extra-rows.png", PngReader::BadImageData},         // 50 rows for a 1-row picture
    {L"late-palette.png", PngReader::UnplaceableChunk},   // PLTE after IDAT
};

TEST(PngCrashers, EveryCrasherFailsWithItsError) {
    const std::wstring folder = std::wstring(QOP_TEST_DATA_DIR) + L"\\crashers\\png";
    int found = 0;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*.png").c_str(), &entry);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        const std::wstring name = entry.cFileName;
        SCOPED_TRACE(Narrow(name));
        PngReader reader;
        EXPECT_FALSE(reader.LoadFromFile((folder + L"\\" + name).c_str()));
        EXPECT_TRUE(reader.Empty());
        EXPECT_NE(reader.LastError(), PngReader::None);
        EXPECT_NE(reader.LastError(), PngReader::Missing); // read, then refused
        for (const Crasher& crasher : kCrashers) {
            if (name == crasher.name) {
                EXPECT_EQ(reader.LastError(), crasher.error);
                found++;
            }
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    EXPECT_EQ(found, (int)(sizeof kCrashers / sizeof kCrashers[0]));
}

// Recomputes every chunk's CRC that lies within the bytes, so that damage
// inside chunks reaches the header checks and the image data instead of
// stopping at the CRC.
void RepairCrcs(Bytes& file) {
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const uint32_t length = (uint32_t)file[at] << 24 | (uint32_t)file[at + 1] << 16 |
                                (uint32_t)file[at + 2] << 8 | file[at + 3];
        if (length > file.size() - at - 12) return;
        const uint32_t crc = (uint32_t)crc32(0, &file[at + 4], length + 4);
        const size_t crcAt = at + 8 + length;
        file[crcAt] = (uint8_t)(crc >> 24);
        file[crcAt + 1] = (uint8_t)(crc >> 16);
        file[crcAt + 2] = (uint8_t)(crc >> 8);
        file[crcAt + 3] = (uint8_t)crc;
        at = crcAt + 4;
    }
}

// Files built here, with gamma, text and data over several chunks: always there.
std::vector<Bytes> BuiltFiles() {
    std::vector<Bytes> files;
    Options rich;
    rich.interlaced = true;
    rich.extraChunks = {Chunk("gAMA", {0, 1, 0x86, 0xA0}), Chunk("tEXt", {'k', 0, 'v'})};
    rich.idatSplit = 64;
    files.push_back(MakePng(Pattern(9, 7, 8, 6, 1), rich));
    Options indexed;
    indexed.palette = Bytes(12, 0x55);
    files.push_back(MakePng(Pattern(10, 6, 2, 3, 2), indexed));
    files.push_back(MakePng(Pattern(12, 12, 16, 2, 3)));
    files.push_back(MakePng(Pattern(17, 5, 1, 0, 4)));
    return files;
}

// From the suite: one of each kind of layout.
const wchar_t* const kSuiteFiles[] = {L"basn6a08.png", L"basi3p02.png", L"basn0g16.png",
                                      L"s07i3p02.png", L"f99n0g04.png", L"basi4a16.png"};

// The suite files; each one that cannot be read is a failure.
std::vector<Bytes> SuiteFiles() {
    std::vector<Bytes> files;
    for (const wchar_t* name : kSuiteFiles) {
        Bytes bytes = ReadBytes(PngSuiteFolder() + L"\\" + name);
        if (bytes.empty()) {
            ADD_FAILURE() << "suite file " << Narrow(name) << " is missing";
            continue;
        }
        files.push_back(std::move(bytes));
    }
    return files;
}

std::vector<Bytes> ValidFiles() {
    std::vector<Bytes> files = BuiltFiles();
    if (PngSuiteIsThere()) {
        for (Bytes& file : SuiteFiles()) files.push_back(std::move(file));
    }
    return files;
}

// Mutants of each file load or fail, consistently; both outcomes occur.
void CheckMutants(const std::vector<Bytes>& files, uint32_t seed) {
    const int kMutantsPerFile = 700;
    int loaded = 0, refused = 0, inconsistent = 0;
    Mutator mutator(seed);
    for (size_t f = 0; f < files.size(); f++) {
        for (int m = 0; m < kMutantsPerFile; m++) {
            Bytes mutant = mutator.Mutant(files[f]);
            if (m % 2) RepairCrcs(mutant);
            PngReader reader;
            const bool ok = reader.LoadFromMemory(mutant.data(), mutant.size());
            bool consistent = ok == !reader.Empty() && ok == (reader.LastError() == PngReader::None);
            if (ok) {
                const BITMAPINFOHEADER& h = reader.Info()->bmiHeader;
                const size_t stride = ((size_t)h.biWidth * h.biBitCount + 31) / 32 * 4;
                consistent =
                    consistent && reader.Width() > 0 && reader.Height() > 0 &&
                    (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24) &&
                    h.biSizeImage == stride * (size_t)h.biHeight;
                // The last byte of the rows and of the alpha plane are there.
                volatile uint8_t last = reader.Rows()[h.biSizeImage - 1];
                if (reader.HasAlpha()) last = reader.AlphaPlane()[(size_t)h.biWidth * h.biHeight - 1];
                (void)last;
                loaded++;
            } else {
                consistent = consistent && reader.Chunks().empty() && reader.Info() == nullptr;
                refused++;
            }
            if (!consistent && inconsistent++ < 5) ADD_FAILURE() << "file " << f << ", mutant " << m;
        }
    }
    EXPECT_EQ(inconsistent, 0);
    // Both outcomes occur, so the mutants reach past the first checks.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(refused, 100);
}

TEST(PngMutations, EveryMutantOfABuiltFileGivesAPictureOrNoneConsistently) {
    const std::vector<Bytes> files = BuiltFiles();
    ASSERT_EQ(files.size(), 4u);
    CheckMutants(files, 20240611);
}

TEST(PngMutations, EveryMutantOfASuiteFileGivesAPictureOrNoneConsistently) {
    if (!PngSuiteIsThere()) GTEST_SKIP() << "PngSuite not found at " << Narrow(PngSuiteFolder());
    const std::vector<Bytes> files = SuiteFiles();
    ASSERT_EQ(files.size(), sizeof(kSuiteFiles) / sizeof(kSuiteFiles[0]));
    CheckMutants(files, 20240612);
}

TEST(PngMutations, EveryTruncationOfAValidFileIsRefused) {
    for (const Bytes& file : ValidFiles()) {
        for (size_t size = 0; size < file.size(); size++) {
            const Bytes cut = Truncated(file, size);
            PngReader reader;
            ASSERT_FALSE(reader.LoadFromMemory(cut.data(), cut.size())) << size;
            ASSERT_TRUE(reader.Empty());
        }
    }
}

} // namespace
