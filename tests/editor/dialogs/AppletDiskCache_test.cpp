// The applet list kept on disk between runs: the real helper program reads
// the test applets (platform/ctlpnl/testapplets) copied into a folder of the
// test's own, and each "run" of the editor is the cache configured anew with
// the same disk file. Then the file's own reader on bytes: round trip,
// refusals, and damaged copies.
#include "AppletCache.h"
#include "AppletHelpers.h"
#include "AppletDiskCache.h"
#include "Density.h"
#include "Mutations.h"
#include "ProgramFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Gives a file a write time of its own, an hour after `base`'s, so that a
// copy of another applet differs from the file it replaces whatever the two
// applets' sizes are.
void TouchLater(const std::wstring& path, const std::wstring& base) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(GetFileAttributesExW(base.c_str(), GetFileExInfoStandard, &data));
    ULARGE_INTEGER time;
    time.LowPart = data.ftLastWriteTime.dwLowDateTime;
    time.HighPart = data.ftLastWriteTime.dwHighDateTime;
    time.QuadPart += 36000000000ull;
    FILETIME later = {time.LowPart, time.HighPart};
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &later));
    CloseHandle(file);
}

class AppletDiskCacheTest : public ::testing::Test {
  public:  // the cases' changes reach the folder
    void SetUp() override {
        Put(L"qtwo.cpl", L"a.cpl");
        Put(L"qoldinquiry.cpl", L"b.cpl");
    }
    void TearDown() override { AppletCache::ResetConfiguration(); }

    void Put(const std::wstring& applet, const std::wstring& as) {
        ASSERT_TRUE(CopyFileW(TestApplet(applet).c_str(), applets_.File(as).c_str(), FALSE)) << "copy " << applet.c_str();
    }

    // One run of the editor as far as the applets go: a fresh cache over
    // the same folder and disk file, read at the action dialog's opening.
    void Run(int side = 0, uint16_t language = 0x0409, const std::wstring& reader = L"") {
        AppletCache::Configure({applets_.path()}, 3000, reader.empty() ? ProgramFolder() + L"qopApplets.exe" : reader);
        AppletCache::SetDiskFile(DiskFile());
        AppletCache::ConfigureKey(side, language);
        AppletCache::Fill(nullptr);
    }

    std::wstring DiskFile() const { return data_.File(L"qopLauncher.apc"); }

    // "file:number:name" of every entry, in order.
    static std::vector<std::wstring> Listed() {
        std::vector<std::wstring> listed;
        for (const AppletEntry& entry : AppletCache::Entries())
            listed.push_back(entry.file + L":" + std::to_wstring(entry.number) + L":" + entry.name);
        return listed;
    }

    // Every picture's side and bytes, in order; "none" for an entry without.
    static std::vector<std::vector<uint8_t>> Pictures() {
        std::vector<std::vector<uint8_t>> pictures;
        for (const AppletEntry& entry : AppletCache::Entries()) {
            if (!entry.picture || !entry.picture->bits) {
                pictures.push_back({});
                continue;
            }
            const size_t bytes = (size_t)entry.picture->width * entry.picture->height * 4;
            std::vector<uint8_t> picture = {(uint8_t)entry.picture->width, (uint8_t)entry.picture->height};
            picture.insert(picture.end(), entry.picture->bits, entry.picture->bits + bytes);
            pictures.push_back(picture);
        }
        return pictures;
    }

    const std::vector<std::wstring> firstList_ = {L"a.cpl:0:Red Applet", L"a.cpl:1:Blue Applet",
                                                  L"b.cpl:0:Green Inquiry"};
    TempFolder applets_;
    TempFolder data_;
};

TEST_F(AppletDiskCacheTest, ASecondRunWithUnchangedFilesStartsNoHelperAndShowsTheSameRowsAndPictures) {
    Run();
    ASSERT_EQ(Listed(), firstList_);
    EXPECT_EQ(AppletCache::LastFill().helperStarts, 1);
    EXPECT_TRUE(AppletCache::LastFill().diskWritten);
    ASSERT_NE(GetFileAttributesW(DiskFile().c_str()), INVALID_FILE_ATTRIBUTES) << "no cache file was written";
    const std::vector<std::vector<uint8_t>> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 3u);
    // Applet pictures are 32 pixels a side at 96 dpi, 64 at 192.
    for (const std::vector<uint8_t>& picture : pictures) {
        ASSERT_FALSE(picture.empty());
        EXPECT_EQ(picture[0], AtDensity(32, 64));
    }

    Run();
    EXPECT_EQ(AppletCache::LastFill().helperStarts, 0);
    EXPECT_TRUE(AppletCache::LastFill().diskRead);
    EXPECT_EQ(AppletCache::LastFill().filesKept, 2);
    EXPECT_EQ(Listed(), firstList_);
    EXPECT_EQ(Pictures(), pictures);

    // Nothing of the list needs the helper: without it the same list shows.
    Run(0, 0x0409, applets_.File(L"no-such-helper.exe"));
    EXPECT_EQ(Listed(), firstList_);
    EXPECT_EQ(Pictures(), pictures);
}

TEST_F(AppletDiskCacheTest, AChangedANewAndARemovedFileEachRefreshOnlyTheirEntries) {
    struct Case {
        const char* what;
        std::function<void(AppletDiskCacheTest&)> change;
        std::vector<std::wstring> listed;
        std::vector<std::wstring> withoutHelper;  // what the disk alone gives
        int asked;  // files the helper is asked for; 0: no helper at all
        int kept;   // files whose entries come from the disk
    };
    const std::vector<std::wstring> a = {L"a.cpl:0:Red Applet", L"a.cpl:1:Blue Applet"};
    const std::vector<Case> cases = {
        {"b.cpl changed",
         [](AppletDiskCacheTest& t) {
             t.Put(L"qfullname.cpl", L"b.cpl");
             TouchLater(t.applets_.File(L"b.cpl"), t.applets_.File(L"a.cpl"));
         },
         {L"a.cpl:0:Red Applet", L"a.cpl:1:Blue Applet", L"b.cpl:0:ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}, a, 1, 1},
        {"c.cpl added", [](AppletDiskCacheTest& t) { t.Put(L"qfullname.cpl", L"c.cpl"); },
         {L"a.cpl:0:Red Applet", L"a.cpl:1:Blue Applet", L"b.cpl:0:Green Inquiry",
          L"c.cpl:0:ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
         {L"a.cpl:0:Red Applet", L"a.cpl:1:Blue Applet", L"b.cpl:0:Green Inquiry"}, 1, 2},
        {"b.cpl removed", [](AppletDiskCacheTest& t) { DeleteFileW(t.applets_.File(L"b.cpl").c_str()); },
         a, a, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppletDiskCacheTest::TearDown();
        DeleteFileW(DiskFile().c_str());
        DeleteFileW(applets_.File(L"c.cpl").c_str());
        SetUp();
        Run();
        ASSERT_EQ(Listed(), firstList_);
        c.change(*this);

        // The unchanged file's entries need no helper: with a helper that
        // cannot start, only the changed file's own entries are missing.
        Run(0, 0x0409, applets_.File(L"no-such-helper.exe"));
        EXPECT_EQ(Listed(), c.withoutHelper);

        Run();
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(AppletCache::LastFill().helperStarts, c.asked ? 1 : 0);
        EXPECT_EQ(AppletCache::LastFill().filesAsked, c.asked);
        EXPECT_EQ(AppletCache::LastFill().filesKept, c.kept);

        // And what the refresh wrote serves the next run whole.
        Run();
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(AppletCache::LastFill().helperStarts, 0);
    }
}

TEST_F(AppletDiskCacheTest, ADamagedOrForeignCacheFileGivesARefill) {
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> damage;
    };
    const std::vector<Case> cases = {
        {"empty", [](const std::vector<uint8_t>&) { return std::vector<uint8_t>(); }},
        {"cut in half", [](const std::vector<uint8_t>& v) { return Truncated(v, v.size() / 2); }},
        {"one byte short", [](const std::vector<uint8_t>& v) { return Truncated(v, v.size() - 1); }},
        {"a byte more", [](const std::vector<uint8_t>& v) {
             std::vector<uint8_t> more = v;
             more.push_back(0);
             return more;
         }},
        {"another magic", [](const std::vector<uint8_t>& v) {
             std::vector<uint8_t> other = v;
             other[3] ^= 0x40;
             return other;
         }},
        {"a count beyond its bytes", [](const std::vector<uint8_t>& v) {
             std::vector<uint8_t> other = v;
             other[8] = 0xFF;
             other[9] = 0xFF;
             return other;
         }},
        {"a program file", [](const std::vector<uint8_t>&) { return ReadBytes(TestApplet(L"qtwo.cpl")); }},
    };
    Run();
    ASSERT_EQ(Listed(), firstList_);
    const std::vector<uint8_t> valid = ReadBytes(DiskFile());
    ASSERT_GT(valid.size(), 16u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(DiskFile(), c.damage(valid)));
        Run();
        EXPECT_EQ(Listed(), firstList_);
        EXPECT_FALSE(AppletCache::LastFill().diskRead);
        EXPECT_EQ(AppletCache::LastFill().helperStarts, 1);
        EXPECT_EQ(AppletCache::LastFill().filesAsked, 2);
        // The refill was written back whole.
        Run();
        EXPECT_EQ(AppletCache::LastFill().helperStarts, 0);
        EXPECT_EQ(Listed(), firstList_);
    }
}

TEST_F(AppletDiskCacheTest, AnotherLanguageOrPictureSizeGivesARefill) {
    const int side = AtDensity(32, 64);
    Run(0, 0x0409);
    ASSERT_EQ(Listed(), firstList_);
    Run(0, 0x0407);  // German
    EXPECT_FALSE(AppletCache::LastFill().diskRead);
    EXPECT_EQ(AppletCache::LastFill().helperStarts, 1);
    EXPECT_EQ(AppletCache::LastFill().filesAsked, 2);
    EXPECT_EQ(Listed(), firstList_);

    Run(48, 0x0407);
    EXPECT_FALSE(AppletCache::LastFill().diskRead);
    EXPECT_EQ(AppletCache::LastFill().filesAsked, 2);
    ASSERT_EQ(Listed(), firstList_);
    for (const AppletEntry& entry : AppletCache::Entries()) {
        ASSERT_NE(entry.picture, nullptr);
        EXPECT_EQ(entry.picture->width, 48);
    }
    // Back to the screen's own side: read again, at that side.
    Run(0, 0x0407);
    EXPECT_EQ(AppletCache::LastFill().helperStarts, 1);
    ASSERT_FALSE(AppletCache::Entries().empty());
    EXPECT_EQ(AppletCache::Entries()[0].picture->width, side);
}

TEST_F(AppletDiskCacheTest, AFailedSaveLeavesTheLastCacheAsItWas) {
    Run();
    const std::vector<uint8_t> before = ReadBytes(DiskFile());
    ASSERT_FALSE(before.empty());
    // A folder where the new file is written first: the write fails.
    ASSERT_TRUE(CreateDirectoryW((DiskFile() + L".new").c_str(), nullptr));
    Put(L"qfullname.cpl", L"c.cpl");
    Run();
    EXPECT_EQ(Listed().size(), 4u);
    EXPECT_FALSE(AppletCache::LastFill().diskWritten);
    EXPECT_EQ(ReadBytes(DiskFile()), before);
    RemoveDirectoryW((DiskFile() + L".new").c_str());
}

TEST_F(AppletDiskCacheTest, TheBackgroundReadShowsTheDiskListAtOnceAndTheFreshOneAtTheNextOpening) {
    Run();
    ASSERT_EQ(Listed(), firstList_);
    // A hanging applet keeps the background read busy until it is ended.
    Put(L"qhang.cpl", L"h.cpl");
    Put(L"qfullname.cpl", L"c.cpl");
    AppletCache::Configure({applets_.path()}, 120000, ProgramFolder() + L"qopApplets.exe");
    AppletCache::SetDiskFile(DiskFile());
    AppletCache::ConfigureKey(0, 0x0409);
    AppletCache::StartRefresh(nullptr);
    AppletCache::Fill(nullptr);
    // The list from disk, while the helper still reads.
    EXPECT_EQ(Listed(), firstList_);
    EXPECT_TRUE(AppletCache::RefreshPending());
    // The helper is started by the background read in its own time: waited
    // for as a state, with a bound only so that a helper never started fails.
    for (int i = 0; i < 6000 && HelpersRunning() < 1; i++) Sleep(10);
    EXPECT_EQ(HelpersRunning(), 1);
    const unsigned shown = AppletCache::Generation();
    // Ending the run ends the helper, whatever its applet does.
    AppletCache::Free();
    EXPECT_FALSE(AppletCache::RefreshPending());
    EXPECT_EQ(HelpersRunning(), 0);
    EXPECT_NE(AppletCache::Generation(), shown);

    // Without the hanging file the read ends, and the next Fill takes it.
    DeleteFileW(applets_.File(L"h.cpl").c_str());
    AppletCache::Configure({applets_.path()}, 3000, ProgramFolder() + L"qopApplets.exe");
    AppletCache::SetDiskFile(DiskFile());
    AppletCache::ConfigureKey(0, 0x0409);
    AppletCache::StartRefresh(nullptr);
    AppletCache::FinishRefresh();
    EXPECT_FALSE(AppletCache::RefreshPending());
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"a.cpl:0:Red Applet", L"a.cpl:1:Blue Applet",
                                                   L"b.cpl:0:Green Inquiry", L"c.cpl:0:ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}));
    EXPECT_EQ(AppletCache::LastFill().filesAsked, 1);
}

// The file's reader on bytes ------------------------------------------------

AppletDiskCache::Contents SampleContents() {
    AppletDiskCache::Contents contents;
    contents.key.side = 4;
    contents.key.language = 0x0419;
    AppletDiskCache::File first;
    first.path = L"C:\\windows\\one.cpl";
    first.stamp = {0x0123456789ABCDEFull, 4096};
    AppletDiskCache::Applet red;
    red.number = 0;
    red.name = L"Red \u0436";
    red.side = 4;
    for (int i = 0; i < 16; i++) red.pixels.insert(red.pixels.end(), {0, 0, 255, (uint8_t)(i * 16)});
    AppletDiskCache::Applet bare;
    bare.number = 3;
    bare.name = L"";
    first.applets = {red, bare};
    AppletDiskCache::File empty;
    empty.path = L"C:\\windows\\system32\\none.cpl";
    empty.stamp = {1, 2};
    contents.files = {first, empty};
    return contents;
}

bool Same(const AppletDiskCache::Contents& a, const AppletDiskCache::Contents& b) {
    if (!(a.key == b.key) || a.files.size() != b.files.size()) return false;
    for (size_t i = 0; i < a.files.size(); i++) {
        const auto& x = a.files[i];
        const auto& y = b.files[i];
        if (x.path != y.path || !(x.stamp == y.stamp) || x.applets.size() != y.applets.size()) return false;
        for (size_t j = 0; j < x.applets.size(); j++)
            if (x.applets[j].number != y.applets[j].number || x.applets[j].name != y.applets[j].name ||
                x.applets[j].side != y.applets[j].side || x.applets[j].pixels != y.applets[j].pixels)
                return false;
    }
    return true;
}

TEST(AppletDiskCacheBytesTest, ContentsReadBackAsWritten) {
    const AppletDiskCache::Contents contents = SampleContents();
    const std::vector<uint8_t> bytes = AppletDiskCache::Encode(contents);
    // magic, side, language, count; then the first file's path length.
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14),
              (std::vector<uint8_t>{'Q', 'A', 'C', '1', 4, 0, 0x19, 0x04, 2, 0, 0, 0, 18, 0}));
    AppletDiskCache::Contents read;
    ASSERT_EQ(AppletDiskCache::Decode(bytes.data(), bytes.size(), &read), AppletDiskCache::Error::None);
    EXPECT_TRUE(Same(read, contents));
}

TEST(AppletDiskCacheBytesTest, WhatTheReaderWouldRefuseIsNotWritten) {
    AppletDiskCache::Contents contents = SampleContents();
    AppletDiskCache::Applet wrongSide;
    wrongSide.number = 5;
    wrongSide.side = 3;
    wrongSide.pixels.assign(36, 1);
    AppletDiskCache::Applet outOfOrder;
    outOfOrder.number = 4;  // after 5 would be out of order
    contents.files[0].applets.push_back(wrongSide);
    contents.files[0].applets.push_back(outOfOrder);
    const std::vector<uint8_t> bytes = AppletDiskCache::Encode(contents);
    AppletDiskCache::Contents read;
    ASSERT_EQ(AppletDiskCache::Decode(bytes.data(), bytes.size(), &read), AppletDiskCache::Error::None);
    ASSERT_EQ(read.files.size(), 2u);
    ASSERT_EQ(read.files[0].applets.size(), 3u);
    EXPECT_EQ(read.files[0].applets[2].number, 4u);
}

TEST(AppletDiskCacheBytesTest, BytesOutOfBoundsAreRefused) {
    const std::vector<uint8_t> valid = AppletDiskCache::Encode(SampleContents());
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        AppletDiskCache::Error error;
    };
    // Offsets: 0 magic, 4 side, 6 language, 8 file count, 12 path length,
    // 14 path (18 units), 50 time, 58 size, 66 applet count, 68 number,
    // 70 name length, 72 name (5 units), 82 picture side.
    const std::vector<Case> cases = {
        {"side 0", 4, 0, AppletDiskCache::Error::OutOfBounds},
        {"file count beyond the bound", 10, 1, AppletDiskCache::Error::OutOfBounds},
        {"file count beyond the bytes", 8, 3, AppletDiskCache::Error::Truncated},
        {"empty path", 12, 0, AppletDiskCache::Error::OutOfBounds},
        {"a zero in the path", 14, 0, AppletDiskCache::Error::OutOfBounds},
        {"applet number beyond 4095", 69, 0x10, AppletDiskCache::Error::OutOfBounds},
        {"picture side not the key's", 82, 5, AppletDiskCache::Error::OutOfBounds},
        {"magic", 0, 'X', AppletDiskCache::Error::Foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = valid;
        ASSERT_LT(c.at, bytes.size());
        bytes[c.at] = c.value;
        AppletDiskCache::Contents read = SampleContents();
        EXPECT_EQ(AppletDiskCache::Decode(bytes.data(), bytes.size(), &read), c.error);
        EXPECT_TRUE(read.files.empty()) << "a refused file left part of a list";
    }
}

TEST(AppletDiskCacheBytesTest, TruncatedAndMutatedFilesAreRefusedOrReadWithinTheirBounds) {
    const std::vector<uint8_t> valid = AppletDiskCache::Encode(SampleContents());
    for (size_t size = 0; size < valid.size(); size++) {
        AppletDiskCache::Contents read;
        EXPECT_NE(AppletDiskCache::Decode(valid.data(), size, &read), AppletDiskCache::Error::None) << size;
        EXPECT_TRUE(read.files.empty());
    }
    Mutator mutator(20270105);
    int readWhole = 0;
    for (int i = 0; i < 4000; i++) {
        const std::vector<uint8_t> bytes = mutator.Mutant(valid, 24);
        AppletDiskCache::Contents read;
        const AppletDiskCache::Error error = AppletDiskCache::Decode(bytes.data(), bytes.size(), &read);
        if (error != AppletDiskCache::Error::None) {
            ASSERT_TRUE(read.files.empty()) << "case " << i;
            continue;
        }
        readWhole++;
        ASSERT_GE(read.key.side, 1) << "case " << i;
        ASSERT_LE(read.key.side, AppletDiskCache::kMaxSide);
        ASSERT_LE(read.files.size(), 2u);
        for (const AppletDiskCache::File& file : read.files) {
            ASSERT_FALSE(file.path.empty());
            for (const AppletDiskCache::Applet& applet : file.applets) {
                ASSERT_TRUE(applet.side == 0 || applet.side == read.key.side);
                ASSERT_EQ(applet.pixels.size(), (size_t)applet.side * applet.side * 4);
                ASSERT_LE(applet.name.size(), AppletDiskCache::kMaxName);
            }
        }
    }
    // Flips inside names, stamps and pixels still read: the test reached them.
    EXPECT_GT(readWhole, 0);
}

}  // namespace
