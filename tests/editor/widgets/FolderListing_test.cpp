/*
 * Checks folder listing, sorting, parent paths and size texts against a real temporary folder and
 * tables of cases. A filter string is parsed into a FileFilter, ListFolder gathers the matching
 * entries, SortEntries orders them in place, and the names are compared with the expected ones.
 * The fixture builds the folder anew for each of its tests and gives it a FileTypeCache that the
 * listings in that test share. ParentFolder and FileSizeText work on plain values, so their tests
 * need no fixture.
 */
#include "FileDialogText.h"
#include "FolderListing.h"
#include "WidgetsFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace widgets_test;

// Sets a folder's last write time to noon of `day` days after 1 January 2020.
void SetFolderDay(const std::wstring& path, int day) {
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS, and FILE_WRITE_ATTRIBUTES
    // is the access that SetFileTime needs.
    HANDLE folder = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    const FILETIME time = NoonOfDay(day);
    SetFileTime(folder, nullptr, nullptr, &time);
    CloseHandle(folder);
}

// Two folders and five files with known sizes and days; ".qa" and ".qb" are
// types no program registers, so the shell names them by their extension.
class FolderListingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeListingFolder(temp_);
        // The days run against the names: zeta (day 5) is newer than Alpha (day 1), so the Time
        // order has to swap the two folders while the other orders keep Alpha first.
        SetFolderDay(temp_.File(L"zeta"), 5);
        SetFolderDay(temp_.File(L"Alpha"), 1);
    }
    static std::vector<std::wstring> Names(const std::vector<FolderEntry>& entries) {
        std::vector<std::wstring> names;
        for (const FolderEntry& entry : entries) names.push_back(entry.name);
        return names;
    }
    TempFolder temp_;
    FileTypeCache types_;
};

TEST_F(FolderListingTest, EachOrderPutsFoldersFirstAndBreaksTiesByName) {
    // A named copy, because ListFolder takes the filter by pointer and the vector from
    // ParseFilters is gone after this line. The pattern leaves out e.txt, hence six names in the
    // cases instead of seven.
    const FileFilter filter = ParseFilters(L"Q|*.qa;*.qb").front();
    const struct {
        SortOrder order;
        std::vector<std::wstring> names;
    } cases[] = {
        {SortOrder::Name, {L"Alpha", L"zeta", L"A.qb", L"b.qa", L"c.qa", L"d.QB"}},
        // A.qb and c.qa both hold 10 bytes.
        {SortOrder::Size, {L"Alpha", L"zeta", L"A.qb", L"c.qa", L"d.QB", L"b.qa"}},
        // The "qa" type before the "qb" type, whatever the extension's case.
        {SortOrder::Type, {L"Alpha", L"zeta", L"b.qa", L"c.qa", L"A.qb", L"d.QB"}},
        // Newest first.
        {SortOrder::Time, {L"zeta", L"Alpha", L"c.qa", L"b.qa", L"A.qb", L"d.QB"}},
    };
    for (const auto& c : cases) {
        // Listed afresh for each order, so that a tie cannot come out right merely because the
        // previous sort left it so.
        std::vector<FolderEntry> entries = ListFolder(temp_.path(), &filter, types_);
        SortEntries(entries, c.order);
        EXPECT_EQ(Names(entries), c.names) << static_cast<int>(c.order);
    }
}

TEST_F(FolderListingTest, ListsEveryFolderButOnlyMatchingFiles) {
    const struct {
        const wchar_t* filters;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"T|*.txt", {L"Alpha", L"zeta", L"e.txt"}},
        {L"N|*.none", {L"Alpha", L"zeta"}},
        {L"B|b.*;?.QA", {L"Alpha", L"zeta", L"b.qa", L"c.qa"}},
        {L"All|*.*", {L"Alpha", L"zeta", L"A.qb", L"b.qa", L"c.qa", L"d.QB", L"e.txt"}},
    };
    // In the "b.*;?.QA" case b.qa matches both patterns and must still appear once, while c.qa
    // matches only the second, in spite of the different case.
    for (const auto& c : cases) {
        const FileFilter filter = ParseFilters(c.filters).front();
        std::vector<FolderEntry> entries = ListFolder(temp_.path(), &filter, types_);
        SortEntries(entries, SortOrder::Name);
        EXPECT_EQ(Names(entries), c.names) << c.filters;
    }
    // A null filter lets every file through, and a trailing backslash on the folder is accepted:
    // two folders and five files make 7.
    std::vector<FolderEntry> all = ListFolder(temp_.path() + L"\\", nullptr, types_);
    EXPECT_EQ(all.size(), 7u);
}

TEST_F(FolderListingTest, EntriesCarrySizeTimeAndShellType) {
    std::vector<FolderEntry> entries = ListFolder(temp_.path(), nullptr, types_);
    SortEntries(entries, SortOrder::Name);
    ASSERT_EQ(entries.size(), 7u);
    // In name order with folders first the indices are 0 Alpha, 1 zeta, 2 A.qb, 3 b.qa, 4 c.qa, 5
    // d.QB and 6 e.txt.
    const FolderEntry& alpha = entries[0];
    EXPECT_TRUE(alpha.isFolder);
    EXPECT_EQ(alpha.size, 0u);
    const FolderEntry& b = entries[3];
    ASSERT_EQ(b.name, L"b.qa");
    EXPECT_FALSE(b.isFolder);
    EXPECT_EQ(b.size, 3000u);
    // Days 3 and 2 after the same noon are one day of 100 ns ticks apart.
    EXPECT_EQ(b.modified - entries[2].modified, 864000000000ull);
    // The same type for the same extension in either case, another for the
    // folders.
    EXPECT_FALSE(b.typeName.empty());
    EXPECT_EQ(entries[2].typeName, entries[5].typeName);  // A.qb, d.QB
    EXPECT_NE(b.typeName, entries[2].typeName);
    EXPECT_NE(alpha.typeName, b.typeName);
}

TEST_F(FolderListingTest, FoldersThatCannotBeListedGiveNothing) {
    // A missing folder, a file in place of a folder, a path below a folder that is not there and
    // an empty path all yield an empty list, not an error.
    for (const std::wstring& folder : {temp_.File(L"missing"), temp_.File(L"e.txt"), std::wstring(L"Q:\\nowhere\\"),
                                       std::wstring(L"")}) {
        EXPECT_TRUE(ListFolder(folder, nullptr, types_).empty()) << folder;
    }
}

// The final backslash of the input is optional, but a parent is returned with one. A drive root
// and a network share have no parent and give an empty text, so going up stops there.
TEST(FolderListing, ParentFolders) {
    const struct {
        const wchar_t* folder;
        const wchar_t* parent;
    } cases[] = {
        {L"C:\\a\\b\\", L"C:\\a\\"},
        {L"C:\\a\\b", L"C:\\a\\"},
        {L"C:\\a\\", L"C:\\"},
        {L"C:\\", L""},
        {L"C:", L""},
        {L"\\\\server\\share\\x\\", L"\\\\server\\share\\"},
        {L"\\\\server\\share\\", L""},
        {L"\\Windows\\", L"\\"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(ParentFolder(c.folder), c.parent) << c.folder;
}

// A started kilobyte counts in full: 1025 bytes are one more than 1024 and give 2 KB, while 512000
// is exactly 500 times 1024 and stays 500 KB.
TEST(FileDialogText, SizesInKilobytesRoundedUp) {
    const struct {
        uint64_t bytes;
        const wchar_t* text;
    } cases[] = {{0, L"0 KB"}, {1, L"1 KB"}, {1024, L"1 KB"}, {1025, L"2 KB"}, {10240, L"10 KB"}, {512000, L"500 KB"}};
    for (const auto& c : cases) EXPECT_EQ(FileSizeText(c.bytes), c.text) << c.bytes;
}

}  // namespace
