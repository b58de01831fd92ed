// The settings: defaults by density, lower bounds, the file written at exit,
// lines kept for the user, and the choice of the interface language.
#include "IniFixtures.h"
#include "Settings.h"

#include <gtest/gtest.h>

namespace {

// The value expected for each folder setting that the file does not name; it is compared as text,
// closing backslash included.
const wchar_t kApp[] = L"C:\\Program Files\\qopLauncher\\";

// Neither the settings file nor the Lang folder is created here. A test that writes neither
// therefore sees a first start, with no language file to choose. langPath ends in a backslash
// because file names are appended to it directly.
SettingsPlace PlaceIn(const TempFolder& folder, int scale, uint16_t langId = 1033) {
    SettingsPlace place;
    place.settingsFile = folder.File(L"qopLauncher.ini");
    place.appPath = kApp;
    place.langPath = folder.path() + L"\\Lang\\";
    place.scale = scale;
    place.userLangId = langId;
    return place;
}

// The text of a settings file: mark, then each line with CR LF.
std::wstring FileText(const std::vector<std::wstring>& lines) {
    // The mark is part of the comparison, as is the line end after the last line, so expected and
    // written text must agree in full and not only in their keys.
    std::wstring text = L"\xFEFF";
    for (const std::wstring& line : lines) text += line + L"\r\n";
    return text;
}

// The last argument of ExchangeSettings picks the direction: false reads into the status, true
// writes it out. At scale 2 the grid, picture and button sizes double, for example a button of 33
// by 34 becomes 66 by 68, while the tool panel's 1000 stays the same at both scales.
TEST(Settings, FirstStartDefaultsByDensity) {
    struct {
        int scale;
        int32_t grid, picture, btnW, btnH;
    } cases[] = {{1, 4, 32, 33, 34}, {2, 8, 64, 66, 68}};
    for (const auto& c : cases) {
        TempFolder folder;
        TStatus status;
        ExchangeSettings(status, PlaceIn(folder, c.scale), false);
        EXPECT_EQ(status.GridW, c.grid);
        EXPECT_EQ(status.GridH, c.grid);
        EXPECT_EQ(status.IcoW, c.picture);
        EXPECT_EQ(status.IcoH, c.picture);
        EXPECT_EQ(status.MeterW, c.picture);
        EXPECT_EQ(status.MeterH, c.picture);
        EXPECT_EQ(status.BtnW, c.btnW);
        EXPECT_EQ(status.BtnH, c.btnH);
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(status.ToolsX[i], 1000);
            EXPECT_EQ(status.ToolsY[i], 1000);
        }
        EXPECT_TRUE(status.ToolsVisible);
        // All five folders start as the program's own folder; the loop goes over pointers so that
        // a failure concerns the field itself and not a copy.
        for (const std::wstring* folderField :
             {&status.Image, &status.ImageSC, &status.Run, &status.Meter, &status.ImageM})
            EXPECT_EQ(*folderField, kApp);
        // No language file at all: the built-in texts, under the name the
        // options dialog also uses for them.
        EXPECT_EQ(status.Lang, L"Default");
        // Reading must leave the disk alone: a file appears only once settings are written.
        EXPECT_FALSE(FileIsThere(PlaceIn(folder, c.scale).settingsFile));
    }
}

// Reads the defaults, changes some, writes, and compares the whole text, so the order of sections
// and keys is fixed by this test, as is the number format. A new key has to be added to the
// expected lines at its place.
TEST(Settings, FirstExitWritesEverySectionAndKeyInOrder) {
    TempFolder folder;
    const SettingsPlace place = PlaceIn(folder, 2);
    TStatus status;
    ExchangeSettings(status, place, false);
    // Four different numbers, so that a mix-up of X and Y or of the two indexes shows. Index 0
    // belongs to the keys with a trailing underscore and index 1 to those without: ToolsX_=11 but
    // ToolsX=13.
    status.ToolsX[0] = 11;
    status.ToolsY[0] = -12;
    status.ToolsX[1] = 13;
    status.ToolsY[1] = 14;
    status.ToolsVisible = false;
    status.ImageSC = L"D:\\Pictures\\";
    ExchangeSettings(status, place, true);
    EXPECT_EQ(ReadUtf16(place.settingsFile), FileText({
                                                 L"[Paths]",
                                                 L"Image=C:\\Program Files\\qopLauncher\\",
                                                 L"ImageSC=D:\\Pictures\\",
                                                 L"Run=C:\\Program Files\\qopLauncher\\",
                                                 L"Meter=C:\\Program Files\\qopLauncher\\",
                                                 L"ImageM=C:\\Program Files\\qopLauncher\\",
                                                 L"[Editor]",
                                                 L"GridW=8",
                                                 L"GridH=8",
                                                 L"IcoW=64",
                                                 L"IcoH=64",
                                                 L"BtnW=66",
                                                 L"BtnH=68",
                                                 L"ToolsX=13",
                                                 L"ToolsY=14",
                                                 L"ToolsX_=11",
                                                 L"ToolsY_=-12",
                                                 L"ToolsVisible=0",
                                                 L"MeterW=64",
                                                 L"MeterH=64",
                                                 L"[Options]",
                                                 L"Lang=Default",
                                             }));
    // And it reads back as it was.
    TStatus again;
    // Read into a fresh status, so the values can only have come from the file.
    ExchangeSettings(again, place, false);
    EXPECT_EQ(again.ToolsX[0], 11);
    EXPECT_EQ(again.ToolsY[0], -12);
    EXPECT_EQ(again.ToolsX[1], 13);
    EXPECT_EQ(again.ToolsY[1], 14);
    EXPECT_FALSE(again.ToolsVisible);
    EXPECT_EQ(again.ImageSC, L"D:\\Pictures\\");
}

struct ReadCase {
    const char* name;
    const wchar_t* file;
    // A pointer to a member, so that one table can check a different number field in each row.
    int32_t TStatus::*field;
    int32_t expected;
};

// Sizes of pictures, buttons and meters are raised to at least 4; the grid steps are not bounded,
// so -5 stays. Letters read as 0, which gives 4 for BtnH but 0 for GridW. The last row gets 4 for
// another reason: its key stands in the wrong section, so GridW keeps its default for scale 1.
TEST(Settings, ReadAppliesLowerBoundsOnlyToSizes) {
    const ReadCase cases[] = {
        {"IcoW 2 rises to 4", L"[Editor]\r\nIcoW=2\r\n", &TStatus::IcoW, 4},
        {"IcoH 4 stays", L"[Editor]\r\nIcoH=4\r\n", &TStatus::IcoH, 4},
        {"BtnW negative rises", L"[Editor]\r\nBtnW=-30\r\n", &TStatus::BtnW, 4},
        {"BtnH letters rise", L"[Editor]\r\nBtnH=abc\r\n", &TStatus::BtnH, 4},
        {"MeterW 3 rises", L"[Editor]\r\nMeterW=3\r\n", &TStatus::MeterW, 4},
        {"MeterH 200 stays", L"[Editor]\r\nMeterH=200\r\n", &TStatus::MeterH, 200},
        {"GridW letters give 0", L"[Editor]\r\nGridW=abc\r\n", &TStatus::GridW, 0},
        {"GridH has no bound", L"[Editor]\r\nGridH=-5\r\n", &TStatus::GridH, -5},
        {"GridW digits then letters", L"[Editor]\r\nGridW=12px\r\n", &TStatus::GridW, 12},
        {"GridW empty gives 0", L"[Editor]\r\nGridW=\r\n", &TStatus::GridW, 0},
        {"key in other case, blanks around", L" [  editor ] \r\n   gRIDw   =   16   \r\n", &TStatus::GridW, 16},
        {"quoted number", L"[Editor]\r\nGridH=\"6\"\r\n", &TStatus::GridH, 6},
        {"key in another section is not read", L"[Paths]\r\nGridW=16\r\n", &TStatus::GridW, 4},
    };
    TempFolder folder;
    const SettingsPlace place = PlaceIn(folder, 1);
    for (const ReadCase& c : cases) {
        // Every row replaces the same file and starts with a new status, so no value is carried
        // over from the row before.
        WriteUtf16(place.settingsFile, c.file);
        TStatus status;
        ExchangeSettings(status, place, false);
        EXPECT_EQ(status.*c.field, c.expected) << c.name;
    }
}

TEST(Settings, ReadToolPanelAndFolders) {
    TempFolder folder;
    const SettingsPlace place = PlaceIn(folder, 1);
    // Mixes forms the reader must accept: the underscore keys come first, the section name is in
    // capitals, and the Image key is in lower case with blanks around the sign and quotes around
    // its value, which are not part of the result.
    WriteUtf16(place.settingsFile, L"[Editor]\r\nToolsX_=5\r\nToolsY_=6\r\nToolsX=7\r\nToolsY=8\r\n"
                                   L"ToolsVisible=0\r\n[PATHS]\r\nimage = \"C:\\My Pictures\\\"\r\nRun=\r\n");
    TStatus status;
    ExchangeSettings(status, place, false);
    EXPECT_EQ(status.ToolsX[0], 5);
    EXPECT_EQ(status.ToolsY[0], 6);
    EXPECT_EQ(status.ToolsX[1], 7);
    EXPECT_EQ(status.ToolsY[1], 8);
    EXPECT_FALSE(status.ToolsVisible);
    EXPECT_EQ(status.Image, L"C:\\My Pictures\\");
    EXPECT_EQ(status.Run, L"");
    // Meter has no line in this file, so it falls back to the program's folder.
    EXPECT_EQ(status.Meter, kApp);

    // Any number but 0 is true; letters read as 0.
    const struct {
        const wchar_t* value;
        bool visible;
    } flags[] = {{L"1", true}, {L"-3", true}, {L"0", false}, {L"yes", false}, {L"", false}};
    for (const auto& f : flags) {
        WriteUtf16(place.settingsFile, std::wstring(L"[Editor]\r\nToolsVisible=") + f.value + L"\r\n");
        // The status is reused, so each read has to set the flag again. The default is true, so a
        // false for "yes" shows that the text was read as the number 0 and not passed over in
        // favour of the default.
        ExchangeSettings(status, place, false);
        EXPECT_EQ(status.ToolsVisible, f.visible) << f.value;
    }
}

// The write edits the existing text instead of replacing it. A known key is rewritten where it
// stands, in the program's spelling, so "  gridw = 10  " becomes "GridW=10". Known keys without a
// line are added at the end of their section, after Custom in [Paths] and after the blank line in
// [Editor]. Comments, unknown keys and the foreign section stay where they are.
TEST(Settings, WriteKeepsTheUsersLines) {
    TempFolder folder;
    const SettingsPlace place = PlaceIn(folder, 1);
    WriteUtf16(place.settingsFile, L"; edited by hand\r\n"
                                   L"[Paths]\r\n"
                                   L"Image=C:\\pics\\\r\n"
                                   L"Custom=keep me\r\n"
                                   L"[Editor]\r\n"
                                   L"# grid\r\n"
                                   L"  gridw = 10  \r\n"
                                   L"\r\n"
                                   L"[Foreign]\r\n"
                                   L"a=b\r\n"
                                   L"[Options]\r\n"
                                   L"Lang=_Default\r\n");
    TStatus status;
    // The read has to come before the write: a status not filled from the file would put other
    // values over the user's Image and GridW.
    ExchangeSettings(status, place, false);
    EXPECT_EQ(status.GridW, 10);
    // A key with no line in the file, changed after reading, so its new value must turn up among
    // the added lines.
    status.GridH = 7;
    ExchangeSettings(status, place, true);
    EXPECT_EQ(ReadUtf16(place.settingsFile), FileText({
                                                 L"; edited by hand",
                                                 L"[Paths]",
                                                 L"Image=C:\\pics\\",
                                                 L"Custom=keep me",
                                                 L"ImageSC=C:\\Program Files\\qopLauncher\\",
                                                 L"Run=C:\\Program Files\\qopLauncher\\",
                                                 L"Meter=C:\\Program Files\\qopLauncher\\",
                                                 L"ImageM=C:\\Program Files\\qopLauncher\\",
                                                 L"[Editor]",
                                                 L"# grid",
                                                 L"GridW=10",
                                                 L"",
                                                 L"GridH=7",
                                                 L"IcoW=32",
                                                 L"IcoH=32",
                                                 L"BtnW=33",
                                                 L"BtnH=34",
                                                 L"ToolsX=1000",
                                                 L"ToolsY=1000",
                                                 L"ToolsX_=1000",
                                                 L"ToolsY_=1000",
                                                 L"ToolsVisible=1",
                                                 L"MeterW=32",
                                                 L"MeterH=32",
                                                 L"[Foreign]",
                                                 L"a=b",
                                                 L"[Options]",
                                                 L"Lang=_Default",
                                             }));
}

TEST(Settings, WriteStartsFromTheFilesCurrentText) {
    // Lines another program added while the editor ran are kept.
    TempFolder folder;
    const SettingsPlace place = PlaceIn(folder, 1);
    TStatus status;
    ExchangeSettings(status, place, false);
    // Created between the read and the write. The write must therefore look at the file again
    // rather than use text remembered from the read, when there was no file.
    WriteUtf16(place.settingsFile, L"[Later]\r\nx=1\r\n");
    ExchangeSettings(status, place, true);
    const std::wstring text = ReadUtf16(place.settingsFile);
    // rfind with position 0 can match only at the very start, so this is a "begins with" test. It
    // also shows that sections the file lacks are added after those it has.
    EXPECT_EQ(text.rfind(L"\xFEFF[Later]\r\nx=1\r\n[Paths]\r\n", 0), 0u);
}

// Settings are saved at exit, where a failure must not stop the program: both calls have to return
// normally.
TEST(Settings, UnwritableFileIsNotReported) {
    TempFolder folder;
    SettingsPlace place = PlaceIn(folder, 1);
    // The folders in this path do not exist, and a file cannot be created in a missing folder, so
    // the write is bound to fail.
    place.settingsFile = folder.File(L"missing\\folder\\qopLauncher.ini");
    TStatus status;
    ExchangeSettings(status, place, false);
    ExchangeSettings(status, place, true);
    EXPECT_FALSE(FileIsThere(place.settingsFile));
}

// A language folder with the given files (and folders, ending in "\").
void MakeLanguageFolder(const std::wstring& langPath, std::initializer_list<const wchar_t*> entries) {
    // Has to come first, since the entries are created inside this folder.
    CreateDirectoryW(langPath.c_str(), nullptr);
    for (const wchar_t* entry : entries) {
        const std::wstring name = entry;
        // An entry must not be empty, because back() needs a last character. A closing backslash
        // asks for a folder, which lets a test offer a folder under a language file's name.
        if (name.back() == L'\\')
            CreateDirectoryW((langPath + name).c_str(), nullptr);
        else
            WriteUtf16(langPath + name, L"[Interface]\r\n");
    }
}

// A stored name is kept if its file exists, even when the user's language has a file too.
// Otherwise the file whose name ends in the user's language number and ".lng" is taken, and
// without one the result is "Default". "Default" itself is looked up anew each time, while
// "_Default" holds even next to a matching file. The number must be the whole part between the
// dots: 11049 ends in 1049 but does not match.
TEST(Settings, LanguageChoice) {
    struct {
        const char* name;
        std::initializer_list<const wchar_t*> files;
        const wchar_t* stored;
        uint16_t langId;
        const wchar_t* chosen;
    } cases[] = {
        {"user's language found for an empty name", {L"Russkiy.1049.lng"}, L"", 1049, L"Russkiy.1049"},
        {"Default is replaced", {L"Russkiy.1049.lng"}, L"Default", 1049, L"Russkiy.1049"},
        {"_Default stays", {L"Russkiy.1049.lng"}, L"_Default", 1049, L"_Default"},
        {"a name with a file stays", {L"Deutsch.1031.lng", L"Russkiy.1049.lng"}, L"Deutsch.1031", 1049,
         L"Deutsch.1031"},
        {"a name without a file is replaced", {L"Russkiy.1049.lng"}, L"Klingon", 1049, L"Russkiy.1049"},
        {"no file of the user's language", {L"Deutsch.1031.lng"}, L"", 1049, L"Default"},
        {"no file and a lost name", {L"Deutsch.1031.lng"}, L"Klingon", 1049, L"Default"},
        {"only the last extension goes", {L"My.Own.1031.lng"}, L"", 1031, L"My.Own.1031"},
        {"a longer number is another language", {L"Other.11049.lng"}, L"", 1049, L"Default"},
        {"a longer extension is no language file", {L"Other.1049.lngx"}, L"", 1049, L"Default"},
        {"a folder is no language file", {L"Folder.1049.lng\\"}, L"", 1049, L"Default"},
        {"no language folder", {}, L"Default", 1049, L"Default"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const SettingsPlace place = PlaceIn(folder, 1, c.langId);
        // An empty list leaves the folder out altogether, which is the case of a missing language
        // folder and not of an empty one.
        if (c.files.size()) MakeLanguageFolder(place.langPath, c.files);
        // Asked directly first, then through ExchangeSettings below, so a failure in only the
        // second points at reading the Lang key or passing on the path and language number.
        EXPECT_EQ(ChooseLanguage(c.stored, place.langPath, c.langId), c.chosen) << c.name;

        // The same through the settings file.
        WriteUtf16(place.settingsFile, std::wstring(L"[Options]\r\nLang=") + c.stored + L"\r\n");
        TStatus status;
        ExchangeSettings(status, place, false);
        EXPECT_EQ(status.Lang, c.chosen) << c.name;
    }
}

} // namespace
