// The editor's paths from its program path, the documents folder and the
// screen density; the data folder made with its parents.
#include "AppPaths.h"
#include "IniFixtures.h"
#include "PrefixFacts.h"

#include <gtest/gtest.h>

namespace {

// The paths are made up, in device form without a drive as well as in desktop form; the expected
// results follow from the three arguments alone.
TEST(AppPaths, ComputedFromProgramDocumentsAndDensity) {
    struct {
        const char* name;
        const wchar_t* program;
        const wchar_t* documents;
        int dpi;
        // Keeps its closing separator, and is empty for a bare file name; the language folder is
        // then the relative "Lang\".
        const wchar_t* appPath;
        // The file name less its last extension: my.editor.exe gives my.editor. A dot in a folder
        // name does not count, so C:\a.b\editor gives editor.
        const wchar_t* appName;
        // The folder under the documents is called qopLauncher whatever the program's name is:
        // b.exe uses it too. A separator is added after the documents folder only where it is
        // missing.
        const wchar_t* dataPath;
        // Turns true above 128 dpi and picks qopHData over qopLData.
        bool high;
        // The whole part of dpi / 96, but at least 1: 288 gives 3, 129 gives 1 and 48 gives 1
        // instead of 0. High density therefore does not imply a scale above 1.
        int scale;
    } cases[] = {
        {"96 dpi", L"\\Program Files\\qopLauncher\\qopLauncher.exe", L"\\My Documents", 96,
         L"\\Program Files\\qopLauncher\\", L"qopLauncher", L"\\My Documents\\qopLauncher\\qopLData\\", false, 1},
        {"192 dpi", L"C:\\Apps\\qopLauncher.exe", L"C:\\Users\\me\\Documents", 192, L"C:\\Apps\\", L"qopLauncher",
         L"C:\\Users\\me\\Documents\\qopLauncher\\qopHData\\", true, 2},
        {"128 dpi is low density", L"C:\\a\\b.exe", L"D:\\Docs", 128, L"C:\\a\\", L"b", L"D:\\Docs\\qopLauncher\\qopLData\\",
         false, 1},
        {"129 dpi is high density, scale 1", L"C:\\a\\b.exe", L"D:\\Docs", 129, L"C:\\a\\", L"b",
         L"D:\\Docs\\qopLauncher\\qopHData\\", true, 1},
        {"low dpi keeps scale 1", L"C:\\a\\b.exe", L"D:\\Docs", 48, L"C:\\a\\", L"b",
         L"D:\\Docs\\qopLauncher\\qopLData\\", false, 1},
        {"288 dpi", L"C:\\a\\b.exe", L"D:\\Docs", 288, L"C:\\a\\", L"b", L"D:\\Docs\\qopLauncher\\qopHData\\", true, 3},
        {"documents with a separator", L"C:\\a\\b.exe", L"D:\\Docs\\", 96, L"C:\\a\\", L"b",
         L"D:\\Docs\\qopLauncher\\qopLData\\", false, 1},
        {"only the last extension goes", L"C:\\a.b\\my.editor.exe", L"D:", 96, L"C:\\a.b\\", L"my.editor",
         L"D:\\qopLauncher\\qopLData\\", false, 1},
        {"no extension", L"C:\\a.b\\editor", L"D:", 96, L"C:\\a.b\\", L"editor", L"D:\\qopLauncher\\qopLData\\",
         false, 1},
        {"no folder", L"qopLauncher.exe", L"D:", 96, L"", L"qopLauncher", L"D:\\qopLauncher\\qopLData\\", false, 1},
    };
    for (const auto& c : cases) {
        const AppPaths paths = ComputeAppPaths(c.program, c.documents, c.dpi);
        EXPECT_EQ(paths.appPath, c.appPath) << c.name;
        EXPECT_EQ(paths.appName, c.appName) << c.name;
        EXPECT_EQ(paths.langPath, std::wstring(c.appPath) + L"Lang\\") << c.name;
        EXPECT_EQ(paths.dataPath, c.dataPath) << c.name;
        EXPECT_EQ(paths.highDensity, c.high) << c.name;
        EXPECT_EQ(paths.scale, c.scale) << c.name;
    }
}

TEST(AppPaths, FilesOfTheDataAndProgramFolders) {
    const AppPaths paths = ComputeAppPaths(L"C:\\App\\qopLauncher.exe", L"C:\\Docs", 192);
    // The root lies above the density's own folder, so it is the same at every density.
    EXPECT_EQ(paths.dataRoot, L"C:\\Docs\\qopLauncher\\");
    EXPECT_EQ(paths.SettingsFile(), L"C:\\Docs\\qopLauncher\\qopHData\\qopLauncher.ini");
    EXPECT_EQ(paths.LauncherFile(), L"C:\\Docs\\qopLauncher\\qopHData\\qopLauncher.pld");
    EXPECT_EQ(paths.ItemPictureFile(), L"C:\\Docs\\qopLauncher\\qopHData\\qopLauncher.pii");
    EXPECT_EQ(paths.TabPictureFile(), L"C:\\Docs\\qopLauncher\\qopHData\\qopLauncher.ppi");
    // The plug-in is looked for beside the program, unlike the files above, which lie in the data
    // folder.
    EXPECT_EQ(paths.PluginLibrary(), L"C:\\App\\qopLauncherTd.dll");
}

TEST(AppPaths, SystemPathsOfThisProcess) {
    const AppPaths paths = SystemAppPaths();
    EXPECT_EQ(paths.appPath, ProgramFolder());
    // The test program's own name; renaming that program means changing this too.
    EXPECT_EQ(paths.appName, L"editor_tests");
    const std::wstring documents = PrefixDocumentsFolder();
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(DocumentsFolder(), documents);
    EXPECT_EQ(paths.dataRoot, documents + L"\\qopLauncher\\");
    // The densities our prefixes are made with, and what each gives.
    const struct {
        int dpi;
        const wchar_t* dataFolder;
        bool high;
        int scale;
    } densities[] = {
        {96, L"qopLData", false, 1},
        {192, L"qopHData", true, 2},
    };
    // The expected density comes from the test helper, so ScreenLogPixels is not checked against
    // itself.
    const int dpi = PrefixLogPixels();
    EXPECT_EQ(ScreenLogPixels(), dpi);
    EXPECT_EQ(paths.dpi, dpi);
    // Stays false when no row fits the density. The loop then compares nothing, and the check
    // after it keeps the test from passing unnoticed.
    bool known = false;
    for (const auto& d : densities) {
        if (d.dpi != dpi) continue;
        known = true;
        EXPECT_EQ(paths.dataPath, documents + L"\\qopLauncher\\" + d.dataFolder + L"\\");
        EXPECT_EQ(paths.highDensity, d.high);
        EXPECT_EQ(paths.scale, d.scale);
    }
    EXPECT_TRUE(known) << "the prefix's density is " << dpi << " dpi";
}

TEST(AppPaths, DataFolderMadeWithItsParents) {
    TempFolder folder;
    const std::wstring deep = folder.path() + L"\\a\\b\\c\\";
    EXPECT_TRUE(CreateFolderWithParents(deep));
    const DWORD attributes = GetFileAttributesW(deep.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so the directory check below would also pass for a
    // missing folder; this one rules that out.
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // Again: it is there already.
    EXPECT_TRUE(CreateFolderWithParents(deep));
    // A file in the way of a parent.
    WriteUtf16(folder.File(L"file"), L"x");
    // "file" is a plain file, so no folder can be made beneath it.
    EXPECT_FALSE(CreateFolderWithParents(folder.File(L"file\\sub")));
    EXPECT_FALSE(CreateFolderWithParents(L""));
    // Forward separators work as well.
    EXPECT_TRUE(CreateFolderWithParents(folder.path() + L"/d/e"));
    // Looked up with a backslash, which shows that "/d/e" made two nested folders. The last part
    // is made even without a closing separator.
    EXPECT_NE(GetFileAttributesW(folder.File(L"d\\e").c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
