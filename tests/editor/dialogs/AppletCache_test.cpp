// The applet cache with the real helper program reading the test applets
// (platform/ctlpnl/testapplets) copied into folders of the test's own, and
// Wine's own applets in the real Windows and system folders; the record
// stream's decoder and the helper's command line on their own.
#include "AppletCache.h"
#include "AppletHelpers.h"
#include "AppletReader.h"
#include "AppletStream.h"
#include "Density.h"
#include "Mutations.h"
#include "ProgramFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <cpl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs AppletCache from end to end: test applets are copied into temporary folders, Configure
// names those folders and the helper program, Fill reads them, and the entries, pictures and fill
// counters are compared. The cache is static, so TearDown resets its configuration to keep one
// test's folders out of the next. The remaining tests start no helper. They pass bytes from the
// AppletStream writers, whole, split, cut or damaged, through the decoder, and they make and parse
// the helper's command line.
struct Pixel {
    // In the order the four bytes lie in memory, so PixelAt can fill the fields from p[0] to p[3].
    uint8_t blue, green, red, opacity;
};

// x from the left, y from the top; the pictures are bottom-up.
Pixel PixelAt(const DIB* picture, int x, int y) {
    // The top row is stored last: in a picture of 32 x 32, the pixel at 0, 0 is number 31 * 32 =
    // 992 and starts at byte 3968. Rows need no padding because each pixel takes four bytes.
    const uint8_t* p = picture->bits + ((size_t)(picture->height - 1 - y) * picture->width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Applet pictures are 32 pixels a side at 96 dpi, 64 at 192.
int PictureSide() { return AtDensity(32, 64); }

// A folder holding copies of test applets, under names of the test's choice.
class AppletFolder {
  public:
    // Without a second name the copy keeps the applet's own. Returning the folder lets calls be
    // chained.
    AppletFolder& Add(const std::wstring& applet, const std::wstring& as = L"") {
        const std::wstring target = folder_.File(as.empty() ? applet : as);
        // FALSE lets the copy replace a file of the same name. The check is EXPECT because the
        // fatal ASSERT form can only be used in a function that returns nothing.
        EXPECT_TRUE(CopyFileW(TestApplet(applet).c_str(), target.c_str(), FALSE)) << "copy " << applet.c_str();
        return *this;
    }
    AppletFolder& AddBytes(const std::wstring& name, const std::vector<uint8_t>& bytes) {
        WriteBytes(folder_.File(name), bytes);
        return *this;
    }
    const std::wstring& path() const { return folder_.path(); }
    std::wstring File(const std::wstring& name) const { return folder_.File(name); }

  private:
    TempFolder folder_;
};

class AppletCacheTest : public ::testing::Test {
  protected:
    void TearDown() override { AppletCache::ResetConfiguration(); }

    // The order of the folders is part of the test: the cache reads them in this order and lists
    // its entries in it. The limit is in milliseconds and applies to a file, not to the whole
    // fill.
    void FillFrom(const std::vector<const AppletFolder*>& folders, DWORD limit = 3000) {
        std::vector<std::wstring> paths;
        for (const AppletFolder* folder : folders) paths.push_back(folder->path());
        // Configure has to come before Fill, because a cache that is already filled ignores a
        // further Fill.
        AppletCache::Configure(paths, limit, ProgramFolder() + L"qopApplets.exe");
        AppletCache::Fill(nullptr);
    }

    // "file:number:name" of every entry, in order.
    static std::vector<std::wstring> Listed() {
        std::vector<std::wstring> listed;
        // One string holds file, number and name, so a single comparison covers count, order and
        // content, as in "qtwo.cpl:1:Blue Applet".
        for (const AppletEntry& entry : AppletCache::Entries())
            listed.push_back(entry.file + L":" + std::to_wstring(entry.number) + L":" + entry.name);
        return listed;
    }
};

void ExpectPicture(const AppletEntry& entry, uint8_t red, uint8_t green, uint8_t blue) {
    // Narrows the name character by character, which is enough for the ASCII names of the test
    // applets.
    SCOPED_TRACE(std::string(entry.name.begin(), entry.name.end()));
    // An ASSERT here leaves only this function; the calling test goes on with its next line.
    ASSERT_NE(entry.picture, nullptr);
    const int side = PictureSide();
    ASSERT_EQ(entry.picture->width, side);
    ASSERT_EQ(entry.picture->height, side);
    // The centre lies in the solid part of the icon, so it has the pure colour: 16, 16 at a side
    // of 32, and 32, 32 at 64.
    const Pixel centre = PixelAt(entry.picture, side / 2, side / 2);
    EXPECT_EQ(centre.red, red);
    EXPECT_EQ(centre.green, green);
    EXPECT_EQ(centre.blue, blue);
    EXPECT_EQ(centre.opacity, 255);
    // The icons' top-left eighth by eighth is transparent.
    EXPECT_EQ(PixelAt(entry.picture, side / 16, side / 16).opacity, 0);
    // Opposite corners differ in opacity, so a picture stored upside down or mirrored would be
    // noticed: 2, 2 is transparent and 31, 31 opaque at a side of 32.
    EXPECT_EQ(PixelAt(entry.picture, side - 1, side - 1).opacity, 255);
}

TEST_F(AppletCacheTest, TwoAppletsOfOneFileAreNumbersZeroAndOneWithTheirNamesAndPictures) {
    AppletFolder folder;
    folder.Add(L"qtwo.cpl");
    FillFrom({&folder});
    // Fatal on purpose: the lines below index the entries 0 and 1.
    ASSERT_EQ(Listed(), (std::vector<std::wstring>{L"qtwo.cpl:0:Red Applet", L"qtwo.cpl:1:Blue Applet"}));
    ExpectPicture(AppletCache::Entries()[0], 255, 0, 0);
    ExpectPicture(AppletCache::Entries()[1], 0, 0, 255);
    // Two applets in one file cost one start, since starts are counted per helper process and not
    // per applet.
    EXPECT_EQ(AppletCache::LastFill().helperStarts, 1);
    EXPECT_EQ(AppletCache::LastFill().filesLost, 0);
}

TEST_F(AppletCacheTest, AnAppletAnsweringOnlyTheOldInquiryIsReadFromItsFilesResources) {
    AppletFolder folder;
    folder.Add(L"qoldinquiry.cpl");
    FillFrom({&folder});
    ASSERT_EQ(Listed(), (std::vector<std::wstring>{L"qoldinquiry.cpl:0:Green Inquiry"}));
    ExpectPicture(AppletCache::Entries()[0], 0, 160, 0);
}

TEST_F(AppletCacheTest, ANameFillingItsWholeFieldKeepsItsThirtyTwoCharacters) {
    AppletFolder folder;
    folder.Add(L"qfullname.cpl");
    FillFrom({&folder});
    // 26 letters and 6 digits fill all 32 places of the name field and leave none for a
    // terminator, so the reader has to stop at the field's length and not search for a zero.
    ASSERT_EQ(Listed(), (std::vector<std::wstring>{L"qfullname.cpl:0:ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}));
}

// The record of the new inquiry is the build's own: the device's 468 bytes
// in the 32-bit build, which then takes an applet that reports them, and
// 476 in the 64-bit one, which then refuses it.
TEST_F(AppletCacheTest, ARecordOfTheDevicesSizeIsTakenWhereItIsTheBuildsSize) {
    AppletFolder folder;
    folder.Add(L"qdevicesize.cpl");
    FillFrom({&folder});
    // The structure is packed: 12 bytes of flags and sizes, 448 bytes of text and two
    // pointer-sized fields. That makes 12 + 448 + 8 = 468 with pointers of 4 bytes and 476 with
    // pointers of 8.
    if (sizeof(NEWCPLINFOW) == 468)
        EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"qdevicesize.cpl:0:Device Size"}));
    else
        EXPECT_EQ(Listed(), std::vector<std::wstring>{});
}

TEST_F(AppletCacheTest, EachFailingFileContributesNothing) {
    struct Case {
        const wchar_t* what;
        std::function<void(AppletFolder&)> add;
    };
    // Some of these load and then decline, some cannot be loaded at all, and the last two should
    // not be taken for applet files in the first place.
    const std::vector<Case> cases = {
        {L"no CPlApplet entry", [](AppletFolder& f) { f.Add(L"qnoentry.cpl"); }},
        {L"CPL_INIT fails", [](AppletFolder& f) { f.Add(L"qinitfails.cpl"); }},
        {L"no applets", [](AppletFolder& f) { f.Add(L"qnoapplets.cpl"); }},
        {L"a record of the other build's size", [](AppletFolder& f) { f.Add(L"qwrongsize.cpl"); }},
        {L"not a library", [](AppletFolder& f) { f.AddBytes(L"qjunk.cpl", std::vector<uint8_t>(3000, 0x4D)); }},
        {L"an empty file", [](AppletFolder& f) { f.AddBytes(L"qempty.cpl", {}); }},
        {L"a folder", [](AppletFolder& f) { CreateDirectoryW(f.File(L"qfolder.cpl").c_str(), nullptr); }},
        {L"another extension", [](AppletFolder& f) { f.Add(L"qtwo.cpl", L"qtwo.cplx"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what, c.what + wcslen(c.what)));
        AppletFolder bad, good;
        c.add(bad);
        good.Add(L"qtwo.cpl");
        // The bad folder comes first, so the good applets can only be listed if the helper gets
        // past the bad file.
        FillFrom({&bad, &good});
        EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"qtwo.cpl:0:Red Applet", L"qtwo.cpl:1:Blue Applet"}));
        // A file that is refused in an orderly way is not lost. The counter is for files that took
        // the helper down or ran out of time, as the crash and hang tests show.
        EXPECT_EQ(AppletCache::LastFill().filesLost, 0);
    }
}

// The crashing and the hanging applet lie in a folder between two others,
// so that one good file is read before it and one after.
TEST_F(AppletCacheTest, AnAppletCrashingInItsInitCostsOnlyItsOwnFile) {
    AppletFolder before, bad, after;
    // Renamed so that the listing shows which side of the bad file an entry came from.
    before.Add(L"qtwo.cpl", L"before.cpl");
    bad.Add(L"qcrash.cpl");
    after.Add(L"qoldinquiry.cpl", L"after.cpl");
    FillFrom({&before, &bad, &after});
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"before.cpl:0:Red Applet", L"before.cpl:1:Blue Applet",
                                                   L"after.cpl:0:Green Inquiry"}));
    // The first start reads before.cpl and dies in qcrash.cpl, and the second goes on with
    // after.cpl. Three starts would mean the crashing file was tried again.
    EXPECT_EQ(AppletCache::LastFill().helperStarts, 2);
    EXPECT_EQ(AppletCache::LastFill().filesLost, 1);
}

TEST_F(AppletCacheTest, AFolderOfCrashingAppletsIsGivenUpAfterABoundedNumberOfStarts) {
    AppletFolder before, bad;
    before.Add(L"qtwo.cpl");
    // Four files more than the restarts allow, so the limit and not the end of the folder has to
    // stop the fill. Each copy has its own name, or it would replace the one before.
    for (int i = 0; i < AppletCache::kMaxRestarts + 4; i++) bad.Add(L"qcrash.cpl", L"crash" + std::to_wstring(i) + L".cpl");
    FillFrom({&before, &bad});
    // The first start is not a restart, hence the 1. Each start loses one file, so starts and
    // losses are equal: with a limit of 3 there would be 4 of each, and 3 of the 7 crashing files
    // would never be tried.
    EXPECT_EQ(AppletCache::LastFill().helperStarts, 1 + AppletCache::kMaxRestarts);
    EXPECT_EQ(AppletCache::LastFill().filesLost, 1 + AppletCache::kMaxRestarts);
    // Giving up keeps what was read earlier. The good folder has to come first here, because files
    // after the last allowed crash are not reached.
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"qtwo.cpl:0:Red Applet", L"qtwo.cpl:1:Blue Applet"}));
}

// The hanging helper is ended once its file's time is up, and one more
// start reads on after that file: a second start, one file lost, the files
// on both sides listed, no helper left behind. The time of the whole fill
// is the limit at least (it is never cut short); how much more a loaded
// machine adds is no business of a test.
TEST_F(AppletCacheTest, AnAppletHangingInItsInquiryCostsOnlyItsFileOnceItsTimeIsUp) {
    // Long enough for the two good files, and also the least time the fill can take, because the
    // hanging file uses it up in full.
    const DWORD limit = 2500;
    AppletFolder before, bad, after;
    before.Add(L"qtwo.cpl", L"before.cpl");
    bad.Add(L"qhang.cpl");
    after.Add(L"qoldinquiry.cpl", L"after.cpl");
    FillFrom({&before, &bad, &after}, limit);
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"before.cpl:0:Red Applet", L"before.cpl:1:Blue Applet",
                                                   L"after.cpl:0:Green Inquiry"}));
    EXPECT_EQ(AppletCache::LastFill().helperStarts, 2) << "the hanging file was read again, or the rest not at all";
    EXPECT_EQ(AppletCache::LastFill().filesLost, 1);
    // Ending the wait is not enough: the helper process itself has to be gone by the time Fill
    // returns.
    EXPECT_EQ(HelpersRunning(), 0) << "the hanging helper was left running";
    // Less a tick of the clock: the wait and the tick count round apart.
    EXPECT_GE(AppletCache::LastFill().milliseconds, limit - 50) << "the hanging file was given up before its time";
}

// What an applet writes to the standard output must not reach the records.
TEST_F(AppletCacheTest, AnAppletWritingToTheStandardOutputIsReadLikeAnyOther) {
    // The noisy applet is read first, so anything it managed to put into the record stream would
    // spoil its own record or that of the file behind it.
    AppletFolder noisy, after;
    noisy.Add(L"qnoisy.cpl");
    after.Add(L"qoldinquiry.cpl", L"after.cpl");
    FillFrom({&noisy, &after});
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"qnoisy.cpl:0:Noisy Applet", L"after.cpl:0:Green Inquiry"}));
    // A second start would mean that the stream was taken as damaged and the reading begun again.
    EXPECT_EQ(AppletCache::LastFill().helperStarts, 1);
    EXPECT_EQ(AppletCache::LastFill().filesLost, 0);
}

// The applets get the owner given to Fill as their parent, and a message an
// applet sends it is answered while the cache waits for the helper.
TEST_F(AppletCacheTest, AnAppletAskingItsOwnerWindowGetsItsAnswer) {
    // The window belongs to the thread that calls Fill, and is never shown. A message sent to it
    // from another process is handled only when this thread takes messages.
    HWND owner = CreateWindowW(L"STATIC", L"Owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    AppletFolder folder;
    folder.Add(L"qasksowner.cpl");
    AppletCache::Configure({folder.path()}, 3000, ProgramFolder() + L"qopApplets.exe");
    // Called directly because FillFrom passes no owner. If the wait inside did not serve messages,
    // the applet would block in its send until its time was up and be counted as lost.
    AppletCache::Fill(owner);
    DestroyWindow(owner);
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"qasksowner.cpl:0:Owner Said 5"}));
    EXPECT_EQ(AppletCache::LastFill().filesLost, 0);
}

TEST_F(AppletCacheTest, FindMatchesFileAndNumberExactlyAndCaseSensitively) {
    // Holds only while no fill has happened in the current configuration, so it has to stay ahead
    // of FillFrom.
    EXPECT_FALSE(AppletCache::Filled());
    EXPECT_EQ(AppletCache::Find(L"qtwo.cpl", 0), nullptr);  // never filled
    AppletFolder folder;
    folder.Add(L"qtwo.cpl");
    FillFrom({&folder});
    ASSERT_TRUE(AppletCache::Filled());
    // Points at an entry owned by the cache, so it is used only before Free is called below.
    const AppletEntry* blue = AppletCache::Find(L"qtwo.cpl", 1);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->name, L"Blue Applet");
    ASSERT_NE(AppletCache::Find(L"qtwo.cpl", 0), nullptr);
    EXPECT_EQ(AppletCache::Find(L"qtwo.cpl", 0)->name, L"Red Applet");
    // Nothing is normalised in a lookup: neither case, nor a missing extension, nor a trailing
    // space, nor a leading backslash may still match.
    for (const wchar_t* other : {L"QTWO.cpl", L"qtwo.CPL", L"qtwo", L"qtwo.cpl ", L"", L"\\qtwo.cpl"})
        EXPECT_EQ(AppletCache::Find(other, 0), nullptr) << "\"" << std::wstring(other).c_str() << "\"";
    // The file holds the numbers 0 and 1, so 2 is the first one past the end; -1 covers the other
    // side.
    EXPECT_EQ(AppletCache::Find(L"qtwo.cpl", 2), nullptr);
    EXPECT_EQ(AppletCache::Find(L"qtwo.cpl", -1), nullptr);
    AppletCache::Free();
    EXPECT_EQ(AppletCache::Find(L"qtwo.cpl", 1), nullptr);
    EXPECT_TRUE(AppletCache::Entries().empty());
}

TEST_F(AppletCacheTest, TheCacheIsFilledOncePerRun) {
    AppletFolder folder;
    folder.Add(L"qtwo.cpl");
    FillFrom({&folder});
    // Added after the first fill. If the second Fill read the folder again there would be three
    // entries and a new helper start.
    folder.Add(L"qoldinquiry.cpl");
    AppletCache::Fill(nullptr);
    EXPECT_EQ(AppletCache::Entries().size(), 2u);
    EXPECT_EQ(AppletCache::LastFill().helperStarts, 1);
}

TEST_F(AppletCacheTest, AFileNameOfAnEarlierFolderHidesTheSameNameInALaterOne) {
    AppletFolder windows, system;
    windows.Add(L"qoldinquiry.cpl", L"shared.cpl");
    // SHARED.CPL differs from shared.cpl only in case and still counts as the same name here,
    // unlike in Find. The second copy of qtwo.cpl shows that only the hidden name is dropped, not
    // the rest of its folder.
    system.Add(L"qtwo.cpl", L"SHARED.CPL").Add(L"qtwo.cpl");
    FillFrom({&windows, &system});
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"shared.cpl:0:Green Inquiry", L"qtwo.cpl:0:Red Applet",
                                                   L"qtwo.cpl:1:Blue Applet"}));
}

TEST_F(AppletCacheTest, WithoutTheHelperProgramTheCacheStaysEmpty) {
    AppletFolder folder;
    folder.Add(L"qtwo.cpl");
    // The path is inside the test's own folder, where no such file was put, so starting the helper
    // fails.
    AppletCache::Configure({folder.path()}, 1000, folder.File(L"missing.exe"));
    AppletCache::Fill(nullptr);
    // Filled says that a fill was made, not that it found anything. A missing helper is therefore
    // not tried again at the next Fill.
    EXPECT_TRUE(AppletCache::Filled());
    EXPECT_TRUE(AppletCache::Entries().empty());
    // The failed attempt counts as a start, and it is not repeated.
    EXPECT_EQ(AppletCache::LastFill().helperStarts, 1);
}

TEST_F(AppletCacheTest, WinesOwnAppletsAreFoundInTheWindowsAndSystemFolders) {
    // Goes back to the default folders, as this test is about the real ones and not about a list
    // of its own.
    AppletCache::ResetConfiguration();
    AppletCache::Fill(nullptr);
    for (const AppletEntry& entry : AppletCache::Entries())
        EXPECT_EQ(entry.file.find_first_of(L"\\/:"), std::wstring::npos) << "no folder in the file name";
    // Wine's applets answer the old inquiry only, some of them with a result
    // that says they did not; each that is there must be listed.
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    int there = 0;
    for (const wchar_t* file : {L"appwiz.cpl", L"joy.cpl"}) {
        // An applet that this installation does not have is passed over; the count below keeps the
        // test from succeeding when both are absent.
        if (GetFileAttributesW((std::wstring(system) + L"\\" + file).c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        there++;
        // Find is case-sensitive, so the cache has to list these files with exactly this spelling.
        const AppletEntry* entry = AppletCache::Find(file, 0);
        ASSERT_NE(entry, nullptr) << std::wstring(file).c_str();
        EXPECT_FALSE(entry->name.empty());
        EXPECT_NE(entry->picture, nullptr);
    }
    EXPECT_GE(there, 1) << "neither appwiz.cpl nor joy.cpl in " << system;
    EXPECT_EQ(AppletCache::LastFill().filesLost, 0);
}

// The record stream ------------------------------------------------------

std::vector<uint8_t> ValidStream() {
    std::vector<uint8_t> bytes;
    AppletStream::PutHeader(bytes);
    // A file record comes before the applets that belong to it. The index 3 differs from the
    // record's position, so mixing up the two would be seen.
    AppletStream::PutFile(bytes, 3, L"one.cpl");
    std::vector<uint8_t> pixels(4 * 4 * 4);
    // Each byte is its index times 7, cut to 8 bits, so a shifted or shortened picture does not
    // compare equal: byte 63 is 441 - 256 = 185.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (uint8_t)(i * 7);
    AppletStream::PutApplet(bytes, 0, L"First", 4, pixels.data(), pixels.size());
    // The smallest applet record: no name, no picture, and a number that leaves out 1, so numbers
    // cannot be made up by counting.
    AppletStream::PutApplet(bytes, 2, L"", 0, nullptr, 0);
    // A file without applets stands between others as a record of its own, and the stream stays
    // valid.
    AppletStream::PutFile(bytes, 4, L"two.cpl");
    AppletStream::PutEnd(bytes);
    return bytes;
}

TEST(AppletStreamTest, RecordsReadBackAsWrittenWholeOrByteByByte) {
    const std::vector<uint8_t> bytes = ValidStream();
    bool complete = false;
    const auto records = AppletStream::DecodeAll(bytes.data(), bytes.size(), &complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].kind, AppletStream::Kind::Header);
    EXPECT_EQ(records[1].kind, AppletStream::Kind::File);
    EXPECT_EQ(records[1].index, 3u);
    EXPECT_EQ(records[1].text, L"one.cpl");
    EXPECT_EQ(records[2].kind, AppletStream::Kind::Applet);
    EXPECT_EQ(records[2].text, L"First");
    EXPECT_EQ(records[2].side, 4);
    ASSERT_EQ(records[2].pixels.size(), 64u);
    EXPECT_EQ(records[2].pixels[63], (uint8_t)(63 * 7));
    EXPECT_EQ(records[3].number, 2u);
    EXPECT_EQ(records[3].side, 0);
    EXPECT_TRUE(records[3].pixels.empty());
    EXPECT_EQ(records[4].text, L"two.cpl");
    EXPECT_EQ(records[5].kind, AppletStream::Kind::End);

    AppletStream::Decoder decoder;
    size_t count = 0;
    for (uint8_t byte : bytes) {
        // One byte at a time puts a break at every place inside a record. The decoder has to keep
        // the unfinished part and give out the record once its last byte is in.
        decoder.Feed(&byte, 1);
        AppletStream::Record record;
        // Next is asked until it has no whole record left, because one Feed may complete a record
        // and the decoder hands out one per call.
        while (decoder.Next(&record) == AppletStream::Status::Record) {
            ASSERT_LT(count, records.size());
            EXPECT_EQ(record.kind, records[count].kind);
            EXPECT_EQ(record.text, records[count].text);
            EXPECT_EQ(record.pixels, records[count].pixels);
            count++;
        }
    }
    EXPECT_EQ(count, records.size());
}

TEST(AppletStreamTest, NamesAreCutToTheirBoundsWhenWritten) {
    std::vector<uint8_t> bytes;
    AppletStream::PutFile(bytes, 0, std::wstring(1000, L'f'));
    // The side of 300 does not fit the format, so it comes back as 0 and the name is still kept.
    AppletStream::PutApplet(bytes, 0, std::wstring(1000, L'a'), 300, nullptr, 0);
    // The length of 8 is given so that the zero and "here" are really part of the string. From the
    // literal alone the string would end at "cut" and the writer would have nothing to cut.
    AppletStream::PutApplet(bytes, 1, std::wstring(L"cut\0here", 8), 0, nullptr, 0);
    bool complete = false;
    const auto records = AppletStream::DecodeAll(bytes.data(), bytes.size(), &complete);
    // These bytes have neither a header nor an end record, so complete means that the bytes divide
    // into whole records, not that the stream was finished.
    EXPECT_TRUE(complete);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text.size(), AppletStream::kMaxFileName);
    EXPECT_EQ(records[1].text.size(), AppletStream::kMaxAppletName);
    EXPECT_EQ(records[1].side, 0);  // a side over 255 is no picture
    EXPECT_EQ(records[2].text, L"cut");
}

// Hand-made records with lengths out of bounds or fields that cannot be.
TEST(AppletStreamTest, RecordsOutOfBoundsAreDamage) {
    // Low byte first, as the stream has it: 3 becomes 03 00. The u32 below writes its low half
    // first in the same way, so 0x12345678 goes out as 78 56 34 12.
    auto u16 = [](std::vector<uint8_t>& b, uint16_t v) { b.push_back((uint8_t)v), b.push_back((uint8_t)(v >> 8)); };
    auto u32 = [&](std::vector<uint8_t>& b, uint32_t v) { u16(b, (uint16_t)v), u16(b, (uint16_t)(v >> 16)); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> b = {'F'};
        // A file record is its kind, a four-byte index, a two-byte length and the characters. None
        // follow here: the length alone has to be refused, or the decoder would wait for 131070
        // bytes that may never come.
        u32(b, 0), u16(b, 65535);
        cases.push_back({"a file name of 65535 characters", b});
    }
    {
        std::vector<uint8_t> b = {'A'};
        u32(b, 0), u16(b, 65535);
        cases.push_back({"an applet name of 65535 characters", b});
    }
    {
        std::vector<uint8_t> b = {'A'};
        // Number, empty name and a side of 0 make a whole applet record, so only the number can be
        // what is refused.
        u32(b, 0xFFFFFFFF), u16(b, 0), b.push_back(0);
        cases.push_back({"an applet number of 2^32 - 1", b});
    }
    {
        std::vector<uint8_t> b = {'F'};
        // One valid character follows the index, again so that nothing but the index is wrong.
        u32(b, 0x7FFFFFFF), u16(b, 1), u16(b, 'a');
        cases.push_back({"a file index past every listing", b});
    }
    {
        std::vector<uint8_t> b = {'F'};
        u32(b, 0), u16(b, 0);
        cases.push_back({"an empty file name", b});
    }
    {
        std::vector<uint8_t> b = {'F'};
        // Names of files carry no folder, so the backslash is damage even though the length of 3
        // is right.
        u32(b, 0), u16(b, 3), u16(b, 'a'), u16(b, '\\'), u16(b, 'b');
        cases.push_back({"a file name with a folder", b});
    }
    {
        std::vector<uint8_t> b = {'A'};
        u32(b, 0), u16(b, 2), u16(b, 'a'), u16(b, 0), b.push_back(0);
        cases.push_back({"a zero inside a name", b});
    }
    {
        std::vector<uint8_t> b = {'H'};
        u32(b, 0x12345678);
        cases.push_back({"another magic", b});
    }
    cases.push_back({"an unknown kind", {'X', 0, 0, 0, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppletStream::Decoder decoder;
        decoder.Feed(c.bytes.data(), c.bytes.size());
        AppletStream::Record record;
        // The first call already has to answer Damaged. NeedMore would leave a reader waiting on
        // bytes that cannot repair the record.
        EXPECT_EQ(decoder.Next(&record), AppletStream::Status::Damaged);
        EXPECT_TRUE(decoder.damaged());
        // Damage also empties the buffer, so what was fed before it is not held any longer.
        EXPECT_EQ(decoder.buffered(), 0u);
    }
}

TEST(AppletStreamTest, ABigPictureStillOnItsWayIsWaitedForWithinOneRecordsBytes) {
    std::vector<uint8_t> bytes;
    // The largest picture the format allows: a side of 255 takes 260100 bytes.
    std::vector<uint8_t> pixels((size_t)255 * 255 * 4, 9);
    AppletStream::PutApplet(bytes, 0, L"Big", 255, pixels.data(), pixels.size());
    AppletStream::Decoder decoder;
    AppletStream::Record record;
    // All but the last byte: the record is valid so far, and the decoder has to say NeedMore
    // however much it already holds.
    decoder.Feed(bytes.data(), bytes.size() - 1);
    EXPECT_EQ(decoder.Next(&record), AppletStream::Status::NeedMore);
    decoder.Feed(&bytes.back(), 1);
    ASSERT_EQ(decoder.Next(&record), AppletStream::Status::Record);
    EXPECT_EQ(record.pixels.size(), pixels.size());
    // Bytes that never make a record stop being buffered.
    std::vector<uint8_t> endless((size_t)255 * 255 * 4 + 4096, 0);
    endless[0] = 'A';
    // Byte 0 is the kind, 1 to 4 are the number, and 5 and 6 the length with its low byte first,
    // so this makes a length of 10.
    endless[5] = 10;  // name of 10 characters, all zero: damage, found at once
    decoder.Feed(endless.data(), endless.size());
    EXPECT_EQ(decoder.Next(&record), AppletStream::Status::Damaged);
}

TEST(AppletStreamTest, TruncatedAndMutatedStreamsDecodeToBoundedRecords) {
    const std::vector<uint8_t> valid = ValidStream();
    for (size_t size = 0; size < valid.size(); size++) {
        // Starts as true so that the result has to come from DecodeAll and not from the initial
        // value.
        bool complete = true;
        const auto records = AppletStream::DecodeAll(valid.data(), size, &complete);
        // A cut between two records may well count as complete, with fewer records. What no cut
        // may give is all six, as the end record comes last.
        EXPECT_FALSE(complete && size > 0 && records.size() == 6) << size;
    }
    Mutator mutator(20261231);
    for (int i = 0; i < 3000; i++) {
        const std::vector<uint8_t> bytes = mutator.Mutant(valid, 32);
        bool complete = false;
        const auto records = AppletStream::DecodeAll(bytes.data(), bytes.size(), &complete);
        ASSERT_LE(records.size(), 6u) << "case " << i;
        for (const AppletStream::Record& record : records) {
            ASSERT_LE(record.text.size(), AppletStream::kMaxFileName);
            ASSERT_LE(record.side, AppletStream::kMaxSide);
            // Whoever uses a record takes the size of its pixels from the side, so the two have to
            // agree for damaged input too, down to side 0 with no pixels.
            ASSERT_EQ(record.pixels.size(), (size_t)record.side * record.side * 4);
        }
    }
}

// The helper's command line ----------------------------------------------

TEST(AppletReaderCommandLineTest, AJobReadsBackAsMade) {
    AppletReaderJob job;
    // Only a number that has to survive the trip through text; no window stands behind it and none
    // is looked up.
    job.owner = (HWND)(uintptr_t)0x1234ABCD;
    job.side = 64;
    job.start = 7;
    // Spaces need quotes, and a backslash at the end would then escape the closing quote under the
    // usual Windows argument rules. The third folder has both, and "C:\" is the shortest path that
    // ends in one.
    job.folders = {L"C:\\windows", L"C:\\", L"Z:\\a folder with spaces\\", L"D:\\x"};
    AppletReaderJob back;
    // The program's path has a space as well, so the parser also has to find the end of the first
    // argument correctly.
    ASSERT_TRUE(ParseAppletReaderCommandLine(AppletReaderCommandLine(L"C:\\p q\\qopApplets.exe", job).c_str(), &back));
    EXPECT_EQ(back.owner, job.owner);
    EXPECT_EQ(back.side, 64);
    EXPECT_EQ(back.start, 7u);
    EXPECT_EQ(back.folders, job.folders);
    EXPECT_TRUE(back.only.empty());

    // The files that changed, by name.
    job.only = {L"one.cpl", L"a name with spaces.cpl"};
    // Parsed into the same job as before, so the fields have to be replaced: folders appended to
    // the old ones would make eight.
    ASSERT_TRUE(ParseAppletReaderCommandLine(AppletReaderCommandLine(L"C:\\p q\\qopApplets.exe", job).c_str(), &back));
    EXPECT_EQ(back.folders, job.folders);
    EXPECT_EQ(back.only, job.only);
}

TEST(AppletReaderCommandLineTest, OnlyTheNamedFilesAreListedInTheirOrder) {
    const std::vector<AppletFile> files = {{L"C:\\w", L"a.cpl"}, {L"C:\\w", L"B.cpl"}, {L"C:\\s", L"c.cpl"}};
    const auto names = [](const std::vector<AppletFile>& listed) {
        std::vector<std::wstring> out;
        for (const AppletFile& file : listed) out.push_back(file.folder + L"|" + file.name);
        return out;
    };
    // An empty list of names means no restriction, not no files.
    EXPECT_EQ(names(OnlyNamed(files, {})), (std::vector<std::wstring>{L"C:\\w|a.cpl", L"C:\\w|B.cpl", L"C:\\s|c.cpl"}));
    // Compared as the file system compares names; the listing's order holds.
    EXPECT_EQ(names(OnlyNamed(files, {L"c.cpl", L"b.CPL"})), (std::vector<std::wstring>{L"C:\\w|B.cpl", L"C:\\s|c.cpl"}));
    EXPECT_TRUE(OnlyNamed(files, {L"d.cpl"}).empty());
}

TEST(AppletReaderCommandLineTest, BadCommandLinesAreRefused) {
    // The line is program, owner, side and start, followed by folders. 17 folders, and below 65
    // names after /only, are more than the parser takes.
    std::wstring many = L"x 0 32 0";
    for (int i = 0; i < 17; i++) many += L" C:\\f";
    std::wstring manyNames = L"x 0 32 0 C:\\f /only";
    for (int i = 0; i < 65; i++) manyNames += L" a" + std::to_wstring(i) + L".cpl";
    // Besides missing fields these try a side outside 1 to 255, a negative start, letters within a
    // number, and numbers too large for their type. Overflow has to be refused and not wrap around
    // to a value that looks valid.
    for (const std::wstring& line : std::vector<std::wstring>{
             L"", L"x", L"x 0 32", L"x 0 0 0", L"x 0 256 0", L"x 0 32 -1", L"x 0 3a2 0", L"x h 32 0",
             L"x 0 32 99999999999", L"x 99999999999999999999999 32 0", L"x 0 32 0 \"\"", many,
             // names that are paths, or no names after the mark
             L"x 0 32 0 C:\\f /only C:\\f\\a.cpl", L"x 0 32 0 C:\\f /only ..", L"x 0 32 0 C:\\f /only", manyNames}) {
        AppletReaderJob job;
        EXPECT_FALSE(ParseAppletReaderCommandLine(line.c_str(), &job)) << std::string(line.begin(), line.end());
    }
    AppletReaderJob job;
    // The bare four arguments are valid even without a folder. This also shows that the longer
    // lines above are refused for what follows this beginning and not for the beginning itself.
    EXPECT_TRUE(ParseAppletReaderCommandLine(L"x 0 32 0", &job));
    EXPECT_TRUE(job.folders.empty());
}

}  // namespace
