/*
 * Checks the wide string helpers and the tests for files and folders. Functions that return a
 * string hand over a malloc'ed one, which Take copies and frees. SetStr instead replaces a string
 * the caller owns, so those tests free it themselves.
 */
#include "Strings.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>

namespace {

// Takes over a malloc'ed string.
std::wstring Take(wchar_t* text) {
    // Makes a null result distinguishable from an empty string.
    std::wstring result = text ? text : L"<null>";
    free(text);
    return result;
}

TEST(Strings, SetStrReplacesTheTarget) {
    wchar_t* text = nullptr;
    SetStr(&text, L"first");
    EXPECT_STREQ(text, L"first");
    SetStr(&text, L"");
    EXPECT_STREQ(text, L"");
    SetStr(&text, L"second, longer");
    EXPECT_STREQ(text, L"second, longer");
    // A target set from a part of itself.
    SetStr(&text, text + 8);
    EXPECT_STREQ(text, L"longer");
    free(text);
}

TEST(Strings, SetStrWithNullArgumentsChangesNothing) {
    wchar_t* text = nullptr;
    SetStr(&text, L"kept");
    // Null does not clear the target; an empty string does.
    SetStr(&text, nullptr);
    EXPECT_STREQ(text, L"kept");
    SetStr(nullptr, L"ignored");
    free(text);
}

TEST(Strings, ConcatStrings) {
    // No separator is added between the parts.
    EXPECT_EQ(Take(ConcatStrings(L"\\My Documents", L"\\qopLauncher")), L"\\My Documents\\qopLauncher");
    EXPECT_EQ(Take(ConcatStrings(L"", L"b")), L"b");
    EXPECT_EQ(Take(ConcatStrings(L"a", L"")), L"a");
}

TEST(Strings, ReplaceExtensionOverwritesTheLastThreeCharacters) {
    const wchar_t* path = L"\\Docs\\qopLauncher.pld";
    EXPECT_EQ(Take(ReplaceExtension(path, L"ppi")), L"\\Docs\\qopLauncher.ppi");
    EXPECT_EQ(Take(ReplaceExtension(path, L"pii")), L"\\Docs\\qopLauncher.pii");
    EXPECT_EQ(Take(ReplaceExtension(path, L"_ii")), L"\\Docs\\qopLauncher._ii");
    // No extension: still the last three characters.
    EXPECT_EQ(Take(ReplaceExtension(L"abcdef", L"xyz")), L"abcxyz");
    // The result keeps the length of the path, so two characters take just the first two of the
    // extension.
    EXPECT_EQ(Take(ReplaceExtension(L"ab", L"xyz")), L"xy");
    EXPECT_EQ(Take(ReplaceExtension(nullptr, L"xyz")), L"<null>");
}

TEST(Strings, PathFolderCutsAfterTheLastSeparator) {
    // Backslash, slash and colon all count as separators, and the rightmost one decides, whichever
    // kind it is.
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
    } cases[] = {
        {L"\\Windows\\qopLauncherTd.dll", L"\\Windows\\"},
        {L"C:\\a\\b/c.dll", L"C:\\a\\b/"},
        {L"C:file.dll", L"C:"},
        {L"a/b\\c:d", L"a/b\\c:"},
        {L"file.dll", L""},
        {L"", L""},
        {L"\\", L"\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(Take(PathFolder(c.path)), c.folder) << c.path;
    // Null gives an empty string here, whereas ReplaceExtension returns null.
    EXPECT_EQ(Take(PathFolder(nullptr)), L"");
}

TEST(Strings, FileAndFolderTests) {
    wchar_t folder[MAX_PATH], file[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    ASSERT_NE(GetTempFileNameW(folder, L"qop", 0, file), 0u);
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FolderExists(file));
    // This path ends with a backslash, which must not hide the folder.
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_FALSE(FileExists(folder));
    DeleteFileW(file);
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_FALSE(FolderExists(nullptr));
}

} // namespace
