/*
 * Writes small picture and program files into a temporary folder, loads them through
 * LoadPictureFile and checks the size, opacity, colours and result code that come back. The
 * hand-built files share the kQuad pixels, so one set of expected values serves several formats;
 * the WIC helper writes PNG, GIF and JPEG. Load wraps the loader, takes ownership of the picture
 * and stops an unexpected icon choice from passing unnoticed. The fixture sets up COM before a
 * test body runs, because WIC needs it. Program files come from PeImageBuilder, whose pattern
 * carries an image's size in its colours, so a test can tell which image was chosen.
 */
#include "PictureFile.h"

#include "BitmapFile.h"
#include "Bytes.h"
#include "ImportPictures.h"
#include "Mutations.h"
#include "PeImageBuilder.h"
#include "TempFolder.h"
#include "WicFiles.h"

#include <gtest/gtest.h>

using namespace importpics;

namespace {

// 2 x 2, top row: red (opaque), green (alpha 0x80); bottom row: blue
// (transparent), white (opaque).
const std::vector<uint32_t> kQuad = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF};

// A 32-bit true-colour Targa of kQuad, stored bottom-up.
Bytes TargaQuad() {
    Bytes b;
    // An 18-byte header: image type 2 is uncompressed true colour, and the last byte, 8, declares
    // eight alpha bits while leaving the top-down flag clear. Rows must therefore follow from the
    // bottom up.
    b.u8(0).u8(0).u8(2).u16(0).u16(0).u8(0).u16(0).u16(0).u16(2).u16(2).u8(32).u8(8);
    // The integers are written low byte first, so 0xAARRGGBB lands in the file as blue, green,
    // red, alpha, the order Targa expects.
    for (int y = 1; y >= 0; y--)
        for (int x = 0; x < 2; x++) b.u32(kQuad[y * 2 + x]);
    return b;
}

// A one-image icon file: 2 x 2, 24-bit, its mask making the top-left pixel
// transparent.
Bytes IconQuad() {
    Bytes b;
    b.u16(0).u16(1).u16(1);
    // The image takes 64 bytes: 40 for its header, 16 for two padded colour rows and 8 for two
    // mask rows. It starts at 22, after the 6-byte directory and this 16-byte entry. Changing the
    // picture's size or depth means recalculating these.
    b.u8(2).u8(2).u8(0).u8(0).u16(1).u16(24).u32(40 + 16 + 8).u32(22);
    // The height is 4 for a 2-row icon because an icon's header counts the colour rows and the
    // mask rows together.
    b.u32(40).u32(2).u32(4).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    for (int y = 1; y >= 0; y--) {
        for (int x = 0; x < 2; x++) b.u8(kQuad[y * 2 + x]).u8(kQuad[y * 2 + x] >> 8).u8(kQuad[y * 2 + x] >> 16);
        // Two 24-bit pixels take 6 bytes and a row must end on a multiple of 4, so 2 more bytes
        // make 8.
        b.u16(0);  // row padding
    }
    b.u32(0x00000000);        // bottom mask row: both opaque
    // The low byte is stored first and its highest bit is the leftmost pixel, so 0x80 marks x = 0.
    // A 1-bit row still fills 4 bytes.
    b.u32(0x00000080);        // top mask row: the left pixel transparent
    return b;
}

// A bitmap file of kQuad at 24 or 32 bits, rows bottom-up.
Bytes BitmapQuad(int bitCount, bool keepAlpha) {
    // Both depths come to 8: 2 x 4 bytes at 32 bits, and 2 x 3 = 6 rounded up to 8 at 24 bits.
    const uint32_t rowBytes = bitCount == 32 ? 8 : 8;  // 2 pixels, padded to 4 bytes
    Bytes b;
    // File size 14 + 40 + 16 = 70, with the pixels starting at 54. The header test below relies on
    // these positions.
    b.u8('B').u8('M').u32(14 + 40 + rowBytes * 2).u32(0).u32(14 + 40);
    b.u32(40).u32(2).u32(2).u16(1).u16(bitCount).u32(0).u32(rowBytes * 2).u32(0).u32(0).u32(0).u32(0);
    for (int y = 1; y >= 0; y--) {
        for (int x = 0; x < 2; x++) {
            const uint32_t pixel = kQuad[y * 2 + x];
            b.u8(pixel).u8(pixel >> 8).u8(pixel >> 16);
            // Without keepAlpha the fourth byte is 0 in all four pixels, which is how a 32-bit
            // bitmap that doesn't use its alpha looks.
            if (bitCount == 32) b.u8(keepAlpha ? pixel >> 24 : 0);
        }
        if (bitCount == 24) b.u16(0);
    }
    return b;
}

// Owns the loaded picture, which is freed through FreeDIB when this goes out of scope. The pointer
// is null when the load gave no picture, and the result then says why.
struct Loaded {
    DibPtr picture;
    PictureLoadResult result;
};

Loaded Load(const std::wstring& path, int32_t width, int32_t height, const IconChooser& chooser = nullptr) {
    // Starts as Loaded, so a failure that the loader doesn't report shows up in the tests that
    // expect another value.
    PictureLoadResult result = PictureLoadResult::Loaded;
    // No test may bring up the dialog: an empty chooser is replaced by one that fails the test.
    IconChooser guarded = chooser ? chooser : [](const std::vector<DIB*>&, int32_t, int32_t) {
        // ADD_FAILURE records the failure and carries on; the FAIL and ASSERT macros return
        // without a value and would not compile in a lambda that returns int. The -1 that follows
        // counts as cancelling.
        ADD_FAILURE() << "icon choice asked for";
        return -1;
    };
    DIB* picture = LoadPictureFile(path.c_str(), width, height, guarded, &result);
    return {DibPtr(picture), result};
}

class PictureFileTest : public ::testing::Test {
  protected:
    // SUCCEEDED also accepts S_FALSE, meaning COM was already initialised on this thread, and that
    // call needs its own CoUninitialize too. After a failed call there must be none, hence the
    // flag.
    void SetUp() override { comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    void TearDown() override {
        if (comInitialised_) CoUninitialize();
    }
    bool comInitialised_ = false;
    std::wstring Write(const wchar_t* name, const Bytes& bytes) {
        const std::wstring path = folder_.File(name);
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. The path is returned even if writing failed, and the test is then already marked
        // as failed.
        EXPECT_TRUE(WriteBytes(path, bytes.data));
        return path;
    }
    TempFolder folder_;
};

}  // namespace

// Text files are included: a type that is no picture still has to yield one. The mixed-case
// extensions check that the type is recognised whatever the case.
TEST_F(PictureFileTest, EachFileTypeGivesAPictureOfExactlyTheSizeAsked) {
    const std::wstring png = folder_.File(L"quad.png");
    ASSERT_TRUE(WriteWicFile(png.c_str(), GUID_ContainerFormatPng, 2, 2, kQuad, WicPixels::Bgra32));
    const std::wstring gif = folder_.File(L"quad.gif");
    ASSERT_TRUE(WriteWicFile(gif.c_str(), GUID_ContainerFormatGif, 2, 2, kQuad, WicPixels::Indexed8));
    const std::wstring jpeg = folder_.File(L"quad.JPG");
    ASSERT_TRUE(WriteWicFile(jpeg.c_str(), GUID_ContainerFormatJpeg, 2, 2, kQuad, WicPixels::Bgr24));
    const std::wstring paths[] = {Write(L"quad.tga", TargaQuad()), Write(L"quad.ICO", IconQuad()),
                                  Write(L"quad.bmp", BitmapQuad(24, false)), png, gif, jpeg,
                                  Write(L"notes.txt", Bytes().u8('h').u8('i'))};
    for (const std::wstring& path : paths) {
        // The source's own size, an enlargement, and a shape with other proportions than the
        // square source, which must still come out as exactly 48 x 16.
        for (const SIZE size : {SIZE{2, 2}, SIZE{32, 32}, SIZE{48, 16}}) {
            Loaded loaded = Load(path, size.cx, size.cy);
            // ASSERT ends the test here, since the lines below dereference the picture.
            ASSERT_NE(loaded.picture, nullptr) << std::string(path.begin(), path.end());
            EXPECT_EQ(loaded.result, PictureLoadResult::Loaded);
            EXPECT_EQ(loaded.picture->width, size.cx);
            EXPECT_EQ(loaded.picture->height, size.cy);
            EXPECT_EQ(loaded.picture->info->bmiHeader.biBitCount, 32);
        }
    }
}

// Formats that carry opacity must keep it; the others take the bottom-left pixel's colour as
// transparent. In kQuad that pixel is blue, so only it becomes 0, while green turns fully opaque
// because its 0x80 was never stored or can't be expressed. A 32-bit bitmap whose alpha is zero
// throughout counts as having none; otherwise the whole picture would vanish.
TEST_F(PictureFileTest, OpacityBySourceOfTheFile) {
    const std::wstring png = folder_.File(L"quad.png");
    ASSERT_TRUE(WriteWicFile(png.c_str(), GUID_ContainerFormatPng, 2, 2, kQuad, WicPixels::Bgra32));
    const std::wstring gif = folder_.File(L"quad.gif");
    ASSERT_TRUE(WriteWicFile(gif.c_str(), GUID_ContainerFormatGif, 2, 2, kQuad, WicPixels::Indexed8));
    struct Case {
        std::wstring path;
        std::vector<uint32_t> alpha;  // top-left, top-right, bottom-left, bottom-right
    } cases[] = {
        {Write(L"alpha.tga", TargaQuad()), {0xFF, 0x80, 0x00, 0xFF}},
        {png, {0xFF, 0x80, 0x00, 0xFF}},
        {Write(L"masked.ico", IconQuad()), {0x00, 0xFF, 0xFF, 0xFF}},
        {Write(L"alpha.bmp", BitmapQuad(32, true)), {0xFF, 0x80, 0x00, 0xFF}},
        // No opacity in the file: the bottom-left (blue) colour is the key.
        {Write(L"plain.bmp", BitmapQuad(24, false)), {0xFF, 0xFF, 0x00, 0xFF}},
        {Write(L"unused-alpha.bmp", BitmapQuad(32, false)), {0xFF, 0xFF, 0x00, 0xFF}},
        {gif, {0xFF, 0xFF, 0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        // Loaded at the source's 2 x 2, so scaling can't blend neighbouring pixels and exact
        // values can be compared.
        Loaded loaded = Load(c.path, 2, 2);
        ASSERT_NE(loaded.picture, nullptr) << std::string(c.path.begin(), c.path.end());
        const std::vector<uint32_t> alpha = {Alpha(PixelOf(loaded.picture.get(), 0, 0)),
                                             Alpha(PixelOf(loaded.picture.get(), 1, 0)),
                                             Alpha(PixelOf(loaded.picture.get(), 0, 1)),
                                             Alpha(PixelOf(loaded.picture.get(), 1, 1))};
        EXPECT_EQ(alpha, c.alpha) << std::string(c.path.begin(), c.path.end());
        // The colours come through unchanged (lossless formats).
        EXPECT_EQ(Colour(PixelOf(loaded.picture.get(), 1, 1)), kWhite);
        // In the files with alpha, green has opacity 0x80. Reading back 0x00FF00 shows the colours
        // are not premultiplied, which would have given about 0x008000.
        EXPECT_EQ(Colour(PixelOf(loaded.picture.get(), 1, 0)), kGreen);
    }
}

// The two white pixels touch only at a corner, and both must go: the key colour applies wherever
// it occurs, not just to an area connected to the bottom-left.
TEST_F(PictureFileTest, WhiteBottomLeftMakesEveryWhitePixelTransparent) {
    // A 3 x 3 picture with a white frame corner and a white pixel in the middle.
    const std::vector<uint32_t> pixels = {kRed, kRed,   kRed,  //
                                          kRed, kWhite, kRed,  //
                                          kWhite, kRed, kRed};
    for (const GUID& container : {GUID_ContainerFormatGif, GUID_ContainerFormatJpeg}) {
        const bool gif = IsEqualGUID(container, GUID_ContainerFormatGif);
        const std::wstring path = folder_.File(gif ? L"white.gif" : L"white.jpeg");
        ASSERT_TRUE(WriteWicFile(path.c_str(), container, 3, 3, pixels, gif ? WicPixels::Indexed8 : WicPixels::Bgr24));
        Loaded loaded = Load(path, 3, 3);
        ASSERT_NE(loaded.picture, nullptr);
        if (!gif) continue;  // JPEG's colours are not exact: only that it loads
        // Rows count from the top, so (0, 2) is the bottom-left pixel that sets the key, and (1,
        // 1) is the middle one. The two red corners below must stay opaque.
        EXPECT_EQ(Alpha(PixelOf(loaded.picture.get(), 0, 2)), 0u);
        EXPECT_EQ(Alpha(PixelOf(loaded.picture.get(), 1, 1)), 0u);
        EXPECT_EQ(Alpha(PixelOf(loaded.picture.get(), 0, 0)), 255u);
        EXPECT_EQ(Alpha(PixelOf(loaded.picture.get(), 2, 2)), 255u);
    }
}

// The same text fails as Damaged under each picture extension, though as notes.txt it loads above,
// so the extension decides how the content is read. The last case has a valid file but a width of
// 0, which is refused as Unsupported.
TEST_F(PictureFileTest, NoPictureAndWhy) {
    Bytes text;
    for (char c : std::string("not a picture at all")) text.u8(c);
    struct Case {
        std::wstring path;
        int32_t width, height;
        PictureLoadResult result;
    } cases[] = {
        {folder_.File(L"missing.png"), 32, 32, PictureLoadResult::Missing},
        {L"", 32, 32, PictureLoadResult::Missing},
        {Write(L"text.png", text), 32, 32, PictureLoadResult::Damaged},
        {Write(L"text.tga", text), 32, 32, PictureLoadResult::Damaged},
        {Write(L"text.ico", text), 32, 32, PictureLoadResult::Damaged},
        {Write(L"text.bmp", text), 32, 32, PictureLoadResult::Damaged},
        {Write(L"text.gif", text), 32, 32, PictureLoadResult::Damaged},
        {Write(L"quad.tga", TargaQuad()), 0, 32, PictureLoadResult::Unsupported},
    };
    for (const Case& c : cases) {
        Loaded loaded = Load(c.path, c.width, c.height);
        EXPECT_EQ(loaded.picture, nullptr) << std::string(c.path.begin(), c.path.end());
        EXPECT_EQ(loaded.result, c.result) << std::string(c.path.begin(), c.path.end());
    }
    // Leaves out the chooser and the result pointer, so a failing load must also cope without a
    // place to report why.
    EXPECT_EQ(LoadPictureFile(folder_.File(L"missing.tga").c_str(), 32, 32), nullptr);
}

TEST_F(PictureFileTest, BitmapHeadersAreCheckedAgainstTheBytesBeforeLoading) {
    const std::vector<uint8_t> valid = BitmapQuad(24, false).data;
    EXPECT_TRUE(BitmapFileIsSound(valid.data(), valid.size()));
    // Cuts the 70-byte file to each length from 0 to 69. Even losing the final padding byte must
    // be noticed.
    for (size_t size = 0; size < valid.size(); size++)
        EXPECT_FALSE(BitmapFileIsSound(valid.data(), size)) << "cut to " << size;
    // Changes four bytes in a fresh copy, so each case below has a single fault and the rest stays
    // valid. Offsets count from the start of the file: the info header begins at 14, which puts
    // the width at 18 and the height at 22. The most negative height matters because negating it
    // overflows 32 bits.
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = valid;
        memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    const std::vector<uint8_t> damaged[] = {
        with(18, 100000),      // width beyond the limits
        with(22, 0x80000000),  // height of the most negative value
        with(10, 1000),        // pixels beyond the end
        with(30, 4),           // JPEG inside
        with(14, 200),         // an unknown header size
        with(46, 300),         // more colours than a palette holds
    };
    for (const std::vector<uint8_t>& bytes : damaged) EXPECT_FALSE(BitmapFileIsSound(bytes.data(), bytes.size()));
}

TEST_F(PictureFileTest, DamagedBitmapFilesLoadOrFailCleanly) {
    const std::vector<uint8_t> sources[] = {BitmapQuad(24, false).data, BitmapQuad(32, true).data};
    const std::wstring path = folder_.File(L"mutant.bmp");
    // A fixed seed repeats the same mutants on each run, so a failure can be reproduced.
    Mutator mutator(20261215);
    int loaded = 0;
    for (int n = 0; n < 1500; n++) {
        // Alternates between the 24-bit and 32-bit sources, 750 mutants each. 54 is the length of
        // the two headers, 14 + 40.
        const std::vector<uint8_t> bytes = mutator.Mutant(sources[n % 2], 54);
        ASSERT_TRUE(RewriteBytes(path, bytes));
        Loaded result = Load(path, 8, 8);
        if (result.picture) {
            loaded++;
            ASSERT_EQ(result.picture->width, 8);
            ASSERT_EQ(result.picture->height, 8);
        } else {
            // Pointer and result must agree: no picture may never be reported as Loaded.
            ASSERT_NE(result.result, PictureLoadResult::Loaded);
        }
    }
    // Damage in the pixels leaves a picture: the cases reached the loader.
    EXPECT_GT(loaded, 300);
}

namespace {

using readertest::IconProgram;
using readertest::PatternImage;
using readertest::ResourceTreeBuilder;

// The grey of the fixture pattern's bottom-right quarter is its image's size.
uint32_t SizeShown(const DIB* picture) {
    // The grey has the size in all three channels, so the lowest byte is enough: an image of 48
    // shows 0x303030 and gives 48. It still holds after scaling, because the corner pixel lies
    // within that quarter.
    return Colour(PixelOf(picture, picture->width - 1, picture->height - 1)) & 0xFF;
}

}  // namespace

TEST_F(PictureFileTest, ProgramFilesOfferOnePicturePerIconGroup) {
    IconProgram program({
        {ResourceTreeBuilder::Name(L"MAIN"), {PatternImage(16, 8), PatternImage(32, 24), PatternImage(48, 4)}},
        {ResourceTreeBuilder::Id(2), {PatternImage(48, 8), PatternImage(64, 8)}},
        {ResourceTreeBuilder::Id(3), {PatternImage(16, 24), PatternImage(24, 8)}},
    });
    const std::vector<uint8_t> image = program.Image(true);
    for (const wchar_t* name : {L"several.exe", L"several.DLL", L"several.cpl"}) {
        const std::wstring path = folder_.File(name);
        ASSERT_TRUE(WriteBytes(path, image));
        std::vector<uint32_t> offered;
        // Picks each of the three groups in turn, then cancels.
        for (int choice : {0, 1, 2, -1}) {
            // The chooser appends, so the list must start empty for each load. A second call
            // during one load would make it longer than three and fail the comparison.
            offered.clear();
            Loaded loaded = Load(path, 32, 32, [&](const std::vector<DIB*>& candidates, int32_t w, int32_t h) {
                EXPECT_EQ(w, 32);
                EXPECT_EQ(h, 32);
                for (const DIB* candidate : candidates) {
                    // Candidates arrive already scaled to the size asked for, so their dimensions
                    // no longer tell which image was used; only the grey does.
                    EXPECT_EQ(candidate->width, 32);
                    EXPECT_EQ(candidate->height, 32);
                    offered.push_back(SizeShown(candidate));
                }
                return choice;
            });
            // For 32 pixels: the exact 32, the narrowest wider 48, the widest 24.
            EXPECT_EQ(offered, (std::vector<uint32_t>{32, 48, 24}));
            if (choice < 0) {
                EXPECT_EQ(loaded.picture, nullptr);
                EXPECT_EQ(loaded.result, PictureLoadResult::Cancelled);
                continue;
            }
            ASSERT_NE(loaded.picture, nullptr);
            // The picture returned must be the candidate at the chosen index, for example 48 for
            // choice 1.
            EXPECT_EQ(SizeShown(loaded.picture.get()), offered[(size_t)choice]);
            // The icon's transparent top-left pixel stays transparent.
            EXPECT_EQ(Alpha(PixelOf(loaded.picture.get(), 0, 0)), 0u);
            EXPECT_EQ(Alpha(PixelOf(loaded.picture.get(), 31, 31)), 255u);
        }
    }
    // A choice outside the candidates is no choice.
    Loaded outside = Load(folder_.File(L"several.exe"), 32, 32,
                          [](const std::vector<DIB*>& candidates, int32_t, int32_t) { return (int)candidates.size(); });
    // Valid indexes are 0 to 2 here, so the returned 3 is just past the end and must act like -1.
    EXPECT_EQ(outside.result, PictureLoadResult::Cancelled);
}

TEST_F(PictureFileTest, AProgramWithOneIconGroupAsksNothing) {
    IconProgram program({{ResourceTreeBuilder::Id(1), {PatternImage(16, 8), PatternImage(32, 24)}}});
    const std::wstring path = folder_.File(L"single.exe");
    // Builds the 32-bit form of the image, where the test above uses the 64-bit one.
    ASSERT_TRUE(WriteBytes(path, program.Image(false)));
    Loaded loaded = Load(path, 16, 16);  // the guarded chooser fails the test if asked
    ASSERT_NE(loaded.picture, nullptr);
    // Both images belong to one group, so the exact 16 is taken without asking, rather than the 32
    // scaled down.
    EXPECT_EQ(SizeShown(loaded.picture.get()), 16u);
}

TEST_F(PictureFileTest, AProgramWithoutIconsGivesTheShellsIcon) {
    Bytes text;
    // Begins with a program's two-letter signature but has no headers after it, so no icon can be
    // read from the file itself.
    for (char c : std::string("MZ but nothing else")) text.u8(c);
    const std::wstring path = Write(L"noicons.exe", text);
    Loaded loaded = Load(path, 24, 24);
    ASSERT_NE(loaded.picture, nullptr);
    // What the shell's icon looks like depends on the system, so only its presence and size are
    // checked.
    EXPECT_EQ(loaded.picture->width, 24);
}

// A path may be written with forward slashes, as Wine shows a file of this
// machine (Z:/home/...): each kind of file gives the same picture either way,
// the shell's icon for a program without icons and for an unknown type too.
TEST_F(PictureFileTest, ForwardSlashesLoadAsBackslashes) {
    const std::wstring png = folder_.File(L"quad.png");
    ASSERT_TRUE(WriteWicFile(png.c_str(), GUID_ContainerFormatPng, 2, 2, kQuad, WicPixels::Bgra32));
    const std::wstring gif = folder_.File(L"quad.gif");
    ASSERT_TRUE(WriteWicFile(gif.c_str(), GUID_ContainerFormatGif, 2, 2, kQuad, WicPixels::Indexed8));
    Bytes text, program;
    for (char c : std::string("hi")) text.u8(c);
    for (char c : std::string("MZ but nothing else")) program.u8(c);
    const std::wstring paths[] = {Write(L"quad.tga", TargaQuad()), Write(L"quad.ico", IconQuad()), png, gif,
                                  Write(L"notes.txt", text), Write(L"noicons.exe", program)};
    for (const std::wstring& backslashed : paths) {
        std::wstring slashed = backslashed;
        for (wchar_t& c : slashed)
            if (c == L'\\') c = L'/';
        const std::string shown(slashed.begin(), slashed.end());
        // The backslashed load serves as the reference, because the shell's icons have no fixed
        // pixels to list here.
        Loaded expected = Load(backslashed, 24, 24);
        Loaded loaded = Load(slashed, 24, 24);
        ASSERT_NE(expected.picture, nullptr) << shown;
        ASSERT_NE(loaded.picture, nullptr) << shown;
        EXPECT_EQ(loaded.result, PictureLoadResult::Loaded) << shown;
        // Compares all 576 pixels with their alpha. ASSERT stops at the first difference instead
        // of reporting hundreds.
        for (int32_t y = 0; y < 24; y++)
            for (int32_t x = 0; x < 24; x++)
                ASSERT_EQ(PixelOf(loaded.picture.get(), x, y), PixelOf(expected.picture.get(), x, y))
                    << shown << " at " << x << "," << y;
    }
}
