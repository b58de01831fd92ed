// Hand-made damaged files kept in tests/data/crashers: each must fail
// cleanly in its reader.
#include "IconReaders.h"
#include "TargaReader.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring CrasherFolder(const wchar_t* kind) {
    return std::wstring(QOP_TEST_DATA_DIR) + L"\\crashers\\" + kind;
}

// Gives the full paths of the plain files directly in the folder, in whatever order the file
// system lists them. A folder that can't be opened yields an empty vector, which the callers'
// count checks turn into a failure.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        // The wildcard also matches "." and "..", which this test drops along with real
        // subfolders.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(folder + L"\\" + entry.cFileName);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return files;
}

// Cuts each wide character down to one char, so only ASCII paths survive intact; the result serves
// only as trace text.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

TEST(Crashers, TargaFilesFail) {
    const auto files = FilesIn(CrasherFolder(L"tga"));
    // Without a minimum, an empty folder would let the loop pass having tested nothing.
    ASSERT_GE(files.size(), 4u);
    for (const std::wstring& file : files) {
        SCOPED_TRACE(Narrow(file));
        TargaReader reader;
        EXPECT_FALSE(reader.LoadFromFile(file.c_str()));
        EXPECT_NE(TargaReader::Error::Missing, reader.LastError()); // read, then refused
        EXPECT_TRUE(reader.Empty());
    }
}

TEST(Crashers, IconFilesFail) {
    const auto files = FilesIn(CrasherFolder(L"ico"));
    ASSERT_GE(files.size(), 4u);
    for (const std::wstring& file : files) {
        SCOPED_TRACE(Narrow(file));
        // With no bytes to read, the refusal below would prove nothing about the damage.
        ASSERT_FALSE(ReadBytes(file).empty());
        IconList list;
        EXPECT_FALSE(ReadIconFile(file.c_str(), list));
        EXPECT_TRUE(list.Empty());
    }
}

TEST(Crashers, ProgramFilesFail) {
    const auto files = FilesIn(CrasherFolder(L"pe"));
    ASSERT_GE(files.size(), 4u);
    for (const std::wstring& file : files) {
        SCOPED_TRACE(Narrow(file));
        ASSERT_FALSE(ReadBytes(file).empty());
        IconList list;
        EXPECT_FALSE(ReadProgramIcons(file.c_str(), list));
        EXPECT_FALSE(ReadDataFileIcons(file.c_str(), list));
        // Both readers were given the same list, so this one check covers leftovers from either.
        EXPECT_TRUE(list.Empty());
    }
}

} // namespace
