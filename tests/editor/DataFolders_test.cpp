// The "/i" arrangement of the data folders, on data roots and program
// folders of the test's own, at both densities.
#include "DataFolders.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Builds small launcher and meter folders on disk, runs the arrangement on them and checks which
// files and folders are left. Files are written with a short tag as content, so reading one back
// tells which copy survived. GoogleTest makes a new fixture for each test, so folders carry over
// only between the rounds of a loop inside one test. The three names below are what the tests
// treat as a complete launcher; qopLauncher.ini, the settings file, is deliberately outside the
// list and has its own checks.
const wchar_t* const kLauncherFiles[] = {L"qopLauncher.pii", L"qopLauncher.pld", L"qopLauncher.ppi"};

// A missing file reads as "", the same as an empty one. The tags written here are never empty, so
// "" can stand for "gone".
std::string Text(const std::wstring& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so without the first comparison
// a missing path would pass for a folder.
bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A data root and a program folder; each file holds a text that tells where
// it came from.
class DataFoldersTest : public ::testing::Test {
  protected:
    // Ends in a backslash, as App() does, so that names are appended directly; ArrangeDataFolders
    // is given both in this form.
    std::wstring Root() const { return root_->path() + L"\\"; }
    // Starts over with an empty data root.
    void NewRoot() { root_ = std::make_unique<TempFolder>(); }
    std::wstring App() const { return app_.path() + L"\\"; }
    // The folder must be a direct child of the root, as CreateDirectoryW makes one level at a
    // time. For a folder already there the call fails without harm, which lets several files be
    // put into it.
    void Put(const std::wstring& folder, const std::wstring& name, const std::string& text) {
        CreateDirectoryW((Root() + folder).c_str(), nullptr);
        WriteBytes(Root() + folder + L"\\" + name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void PutLauncher(const std::wstring& folder, const std::string& tag) {
        for (const wchar_t* name : kLauncherFiles) Put(folder, name, tag);
    }
    // What a launcher file of the folder holds, "" when missing.
    std::string Launcher(const std::wstring& folder, const wchar_t* name) const {
        return Text(Root() + folder + L"\\" + name);
    }
    // Parents are made before children. Calling this again puts back a set that an earlier
    // arrangement removed. The file without an extension and the subfolder are there to show that
    // removal is not limited to the .mtr files.
    void PutMeters() {
        for (const wchar_t* set : {L"Led-32", L"Led-64"}) {
            CreateDirectoryW((App() + L"Meters").c_str(), nullptr);
            const std::wstring folder = App() + L"Meters\\" + set;
            CreateDirectoryW(folder.c_str(), nullptr);
            for (const wchar_t* name : {L"Battery.mtr", L"Memory.mtr", L"levels"})
                WriteBytes(folder + L"\\" + name, {'m'});
            CreateDirectoryW((folder + L"\\Pictures").c_str(), nullptr);
            for (const wchar_t* name : {L"Battery-00.png", L"Battery-01.png", L"Memory-00.png"})
                WriteBytes(folder + L"\\Pictures\\" + name, {'p'});
        }
    }
    void Arrange(bool high) { ArrangeDataFolders({Root(), App(), high}); }

    // Held by pointer so that NewRoot can swap it in the middle of a test; the program folder
    // stays the same throughout.
    std::unique_ptr<TempFolder> root_ = std::make_unique<TempFolder>();
    TempFolder app_;
};

TEST_F(DataFoldersTest, OnAFreshDeviceTheFreshLauncherOfTheDensityBecomesLive) {
    const struct {
        bool high;
        const wchar_t* live;
        const char* tag;
    } cases[] = {{false, L"qopLData", "low"}, {true, L"qopHData", "high"}};
    for (const auto& c : cases) {
        // Without a new root the second round would still find qopLData, made live by the first,
        // and the last check of the loop would fail.
        NewRoot();
        PutLauncher(L"~qopLData", "low");
        PutLauncher(L"~qopHData", "high");
        Arrange(c.high);
        for (const wchar_t* name : kLauncherFiles) EXPECT_EQ(Launcher(c.live, name), c.tag) << name;
        EXPECT_FALSE(IsFolder(Root() + L"~qopLData")) << c.tag;
        EXPECT_FALSE(IsFolder(Root() + L"~qopHData")) << c.tag;
        // The arrangement must not make a live folder for the density not in use: with high true,
        // qopLData must be absent.
        EXPECT_FALSE(IsFolder(Root() + (c.high ? L"qopLData" : L"qopHData"))) << c.tag;
    }
}

TEST_F(DataFoldersTest, AnEmptyLiveFolderMadeAtStartTakesTheFreshLauncher) {
    // The folder's existence alone must not count as an earlier launcher; its files decide.
    CreateDirectoryW((Root() + L"qopLData").c_str(), nullptr);
    PutLauncher(L"~qopLData", "fresh");
    Arrange(false);
    for (const wchar_t* name : kLauncherFiles) EXPECT_EQ(Launcher(L"qopLData", name), "fresh") << name;
    EXPECT_FALSE(IsFolder(Root() + L"~qopLData"));
}

TEST_F(DataFoldersTest, ACompleteEarlierLauncherIsKeptAndTheFreshCopyDiscarded) {
    PutLauncher(L"qopHData", "mine");
    Put(L"qopHData", L"qopLauncher.ini", "settings");
    PutLauncher(L"~qopHData", "fresh");
    PutLauncher(L"~qopLData", "other");
    Arrange(true);
    for (const wchar_t* name : kLauncherFiles) EXPECT_EQ(Launcher(L"qopHData", name), "mine") << name;
    EXPECT_EQ(Launcher(L"qopHData", L"qopLauncher.ini"), "settings");
    EXPECT_FALSE(IsFolder(Root() + L"~qopHData"));
    EXPECT_FALSE(IsFolder(Root() + L"~qopLData"));
}

// One missing file is enough to replace all three. With qopLauncher.pld deleted, the other two
// still hold "old" before the run and must hold "fresh" after it, so that files of two launchers
// are never mixed.
TEST_F(DataFoldersTest, AnIncompleteEarlierLauncherIsReplacedAndTheSettingsFileStays) {
    // Each of the three files missing in turn.
    for (const wchar_t* missing : kLauncherFiles) {
        NewRoot();
        PutLauncher(L"qopLData", "old");
        DeleteFileW((Root() + L"qopLData\\" + missing).c_str());
        Put(L"qopLData", L"qopLauncher.ini", "settings");
        PutLauncher(L"~qopLData", "fresh");
        Arrange(false);
        for (const wchar_t* name : kLauncherFiles)
            EXPECT_EQ(Launcher(L"qopLData", name), "fresh") << name << " with " << missing << " missing";
        EXPECT_EQ(Launcher(L"qopLData", L"qopLauncher.ini"), "settings");
        EXPECT_FALSE(IsFolder(Root() + L"~qopLData"));
    }
}

// The two files still there go even though no fresh copy can take their place, while the settings
// stay.
TEST_F(DataFoldersTest, AMissingFreshLauncherLeavesAnIncompleteOneWithoutItsFiles) {
    PutLauncher(L"qopLData", "old");
    DeleteFileW((Root() + L"qopLData\\qopLauncher.ppi").c_str());
    Put(L"qopLData", L"qopLauncher.ini", "settings");
    Arrange(false);
    for (const wchar_t* name : kLauncherFiles) EXPECT_EQ(Launcher(L"qopLData", name), "") << name;
    EXPECT_EQ(Launcher(L"qopLData", L"qopLauncher.ini"), "settings");
}

TEST_F(DataFoldersTest, TheOtherDensitysFreshLauncherGoesButNotForeignFilesInIt) {
    PutLauncher(L"~qopLData", "low");
    PutLauncher(L"~qopHData", "high");
    Put(L"~qopHData", L"notes.txt", "mine");
    Arrange(false);
    for (const wchar_t* name : kLauncherFiles) EXPECT_EQ(Launcher(L"~qopHData", name), "") << name;
    EXPECT_EQ(Launcher(L"~qopHData", L"notes.txt"), "mine");
}

TEST_F(DataFoldersTest, TheMeterSetOfTheOtherDensityIsRemoved) {
    const struct {
        bool high;
        const wchar_t* kept;
        const wchar_t* removed;
    } cases[] = {{false, L"Led-32", L"Led-64"}, {true, L"Led-64", L"Led-32"}};
    for (const auto& c : cases) {
        // The first round removes Led-64, which the second expects to keep, so both sets are
        // written again.
        PutMeters();
        Arrange(c.high);
        EXPECT_TRUE(FileIsThere(App() + L"Meters\\" + c.kept + L"\\Battery.mtr")) << c.kept;
        EXPECT_TRUE(FileIsThere(App() + L"Meters\\" + c.kept + L"\\levels")) << c.kept;
        EXPECT_TRUE(FileIsThere(App() + L"Meters\\" + c.kept + L"\\Pictures\\Battery-00.png")) << c.kept;
        EXPECT_FALSE(IsFolder(App() + L"Meters\\" + c.removed)) << c.removed;
    }
}

TEST_F(DataFoldersTest, AMeterSetGoesWithItsSubfoldersButNotWhatALinkPointsTo) {
    PutMeters();
    const std::wstring set = App() + L"Meters\\Led-64";
    CreateDirectoryW((set + L"\\Pictures\\Drafts").c_str(), nullptr);
    WriteBytes(set + L"\\Pictures\\Drafts\\draft.png", {'d'});
    // A folder elsewhere that a link inside the set points to.
    TempFolder elsewhere;
    const std::wstring precious = elsewhere.File(L"precious.txt");
    // Asserted, since otherwise a failed write would later look like a file deleted through the
    // link.
    ASSERT_TRUE(WriteBytes(precious, {'k'}));
    // Wine 8 reports a link made and shows none: the link's case then
    // checks nothing, and says so.
    const bool linked = CreateSymbolicLinkW((set + L"\\Linked").c_str(), elsewhere.path().c_str(),
                                            SYMBOLIC_LINK_FLAG_DIRECTORY) != FALSE &&
                        IsFolder(set + L"\\Linked");
    // Making a link can also fail on Windows for want of the privilege, so this is a note and not
    // a failure.
    if (!linked) std::printf("[ NOTE     ] no link to a folder could be made here\n");
    RemoveMeterSet(App(), L"Led-64");
    // A folder must be empty before it can be removed, so this also shows that Drafts, two levels
    // down, and the link itself are gone.
    EXPECT_FALSE(IsFolder(set));
    EXPECT_TRUE(FileIsThere(precious)) << (linked ? "through a link" : "no link could be made");
    EXPECT_TRUE(FileIsThere(App() + L"Meters\\Led-32\\Battery.mtr"));
    EXPECT_TRUE(FileIsThere(App() + L"Meters\\Led-32\\Pictures\\Memory-00.png"));
}

// Neither launcher nor meter folders exist here. Both densities run on the same root, and no empty
// live folder may be left behind.
TEST_F(DataFoldersTest, NothingThereIsNoFailure) {
    Arrange(false);
    Arrange(true);
    EXPECT_FALSE(IsFolder(Root() + L"qopLData"));
    EXPECT_FALSE(IsFolder(Root() + L"qopHData"));
}

}  // namespace
