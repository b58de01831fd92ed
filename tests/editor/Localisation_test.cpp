// The text tables: English defaults, language files laid over them, the
// internal action names from one list, and the language files we ship.
#include "IniFile.h"
#include "IniFixtures.h"
#include "Localisation.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// A language folder with one file "Test.lng" of the given text.
class LanguageFile {
  public:
    // The mark flag goes straight on to WriteUtf16. The file has to be named Test.lng because Load
    // asks for the language "Test" in the same folder.
    explicit LanguageFile(const std::wstring& text, bool mark = true) {
        WriteUtf16(folder_.File(L"Test.lng"), text, mark);
    }
    // The trailing backslash belongs to the path, in the same form as the Lang folder that the
    // shipped language tests pass to LoadLanguage.
    std::wstring langPath() const { return folder_.path() + L"\\"; }
    // Starts from a fresh LocaleTables on each call, so one load cannot colour the next. The
    // tables are returned by value and stay valid after the LanguageFile is gone, which the tests
    // that call Load on a temporary rely on.
    LocaleTables Load() const {
        LocaleTables tables;
        LoadLanguage(tables, langPath(), L"Test");
        return tables;
    }

  private:
    // Owned here so that the folder object exists as long as the LanguageFile does. Tests that
    // load several times from langPath() therefore keep a named LanguageFile instead of a
    // temporary.
    TempFolder folder_;
};

// The numbers of the interface texts that differ between two tables.
std::set<int> ChangedTexts(const LocaleTables& a, const LocaleTables& b) {
    // Returning the set of numbers, not just a yes or no, lets a test compare it with the exact
    // set it expects. A text that changed by mistake then fails the test just as a missing change
    // does, and the message shows its number.
    std::set<int> changed;
    for (int i = 0; i < kInterfaceTextCount; i++)
        if (a.texts.text[i] != b.texts.text[i]) changed.insert(i);
    return changed;
}

// Completes ChangedTexts, which looks at the interface texts alone. A test that wants to show that
// nothing else moved needs both calls.
bool SameDialogTexts(const LocaleTables& a, const LocaleTables& b) {
    for (int i = 0; i < kFileDialogTextCount; i++)
        if (a.fileDialog.text[i] != b.fileDialog.text[i]) return false;
    for (int i = 0; i < kFontDialogTextCount; i++)
        if (a.fontDialog.text[i] != b.fontDialog.text[i]) return false;
    return true;
}

// Spot checks with literal strings, among them text 51 and "Star menu" with the wording exactly as
// the program has it. The full list of defaults is compared later, through kLanguageKeys.
TEST(Localisation, EnglishDefaults) {
    const LocaleTables& en = EnglishLocale();
    const struct {
        int number;
        const wchar_t* text;
    } texts[] = {
        {0, L"Ok"},
        {3, L"Exit"},
        {11, L"Menu|Close|Clear|Open...|Save..."},
        {13, L"Active"},
        {35, L"Active:"},
        {51, L"A current tab are contain items? Continue to delete?"},
        {54, L"All supported"},
        {57, L"Exec file|Exec action|Star menu|Control panel"},
        {61, L"Action"},
        {62, L"Load all icons into memory"},
        {63, L"Power Off"},
        {69, L"Rotate on 180\u00B0"},
        {70, L"Message box"},
        {kTextSaveFailed, L"The launcher could not be saved."},
    };
    for (const auto& t : texts) EXPECT_EQ(en.texts.text[t.number], t.text) << t.number;
    // The dialog arrays are indexed from 0 here, while kLanguageKeys counts the same texts from 1.
    // The folder label is text[0] here and number 1 there.
    EXPECT_EQ(en.fileDialog.text[0], L"Folder:");
    EXPECT_EQ(en.fileDialog.text[3], L"Save");
    // Texts 6 and 7 differ only in their last part, Time against Date, so checking both shows up a
    // swap of the two lists.
    EXPECT_EQ(en.fileDialog.text[6], L"Name|Size|Type|Time");
    EXPECT_EQ(en.fileDialog.text[7], L"Name|Size|Type|Date");
    EXPECT_EQ(en.fileDialog.text[8], L"Up level|Menu \"View\"|Menu \"Sort\"|Menu \"Files type\"");
    EXPECT_EQ(en.fontDialog.text[0], L"Ok");
    EXPECT_EQ(en.fontDialog.text[9], L"StrikeOut");
    EXPECT_EQ(en.fontDialog.text[10], L"Pattern");
    // Every text has an English default.
    for (int i = 0; i < kInterfaceTextCount; i++) EXPECT_FALSE(en.texts.text[i].empty()) << i;
}

TEST(Localisation, OneKeyChangesOneText) {
    const LanguageFile file(L"[Interface]\r\nExt=Quit\r\n");
    const LocaleTables tables = file.Load();
    EXPECT_EQ(tables.texts.text[3], L"Quit");
    // Comparing the whole set proves two things at once: text 3 changed, and no other interface
    // text did.
    EXPECT_EQ(ChangedTexts(tables, EnglishLocale()), std::set<int>{3});
    EXPECT_TRUE(SameDialogTexts(tables, EnglishLocale()));
}

// A case lists the interface texts its file sets. The two dialog tables are not compared, which is
// why the case with Ok in both dialog sections has an empty list although dialog texts do change
// there.
struct OverlayCase {
    const char* name;
    const wchar_t* file;
    std::vector<std::pair<int, std::wstring>> texts; // every interface text that changes
};

TEST(Localisation, KeysSetTheirTargets) {
    // ActInt is the intricate key: its one value fills texts 63 to 70. Missing parts become empty
    // and do not fall back to English, so "A|B|C" sets 63 to 65 and empties 66 to 70. Surplus
    // parts stay together in the last text, so ten names leave "8|9|10" in text 70. Empty parts
    // keep their place: "||x" puts x in text 65. Elsewhere, blanks outside quotes are dropped and
    // blanks inside them are kept.
    const OverlayCase cases[] = {
        {"empty value gives an empty text", L"[Interface]\r\nExt=\r\n", {{3, L""}}},
        {"Act sets both texts", L"[Interface]\r\nAct=Aktiv\r\n", {{13, L"Aktiv"}, {61, L"Aktiv"}}},
        {"names in other case, blanks and quotes", L" [ INTERFACE ] \r\n  ext =  \"  Quit  \" \r\n",
         {{3, L"  Quit  "}}},
        {"file dialog keys of the interface", L"[FileDialog]\r\nF_All=Alle\r\nF_Any=Jede\r\n",
         {{54, L"Alle"}, {55, L"Jede"}}},
        {"font dialog keys of the interface", L"[FontDialog]\r\nColor2=Aktiv:\r\nColor3=Schatten:\r\n",
         {{35, L"Aktiv:"}, {36, L"Schatten:"}}},
        {"a key of another section sets nothing", L"[Options]\r\nExt=Quit\r\n[FontDialog]\r\nExt=Quit\r\n", {}},
        {"Ok of a dialog is not text 0", L"[FileDialog]\r\nOk=Auf\r\n[FontDialog]\r\nOk=Gut\r\n", {}},
        {"three action names", L"[Interface]\r\nActInt=A|B|C\r\n",
         {{63, L"A"}, {64, L"B"}, {65, L"C"}, {66, L""}, {67, L""}, {68, L""}, {69, L""}, {70, L""}}},
        {"ten action names", L"[Interface]\r\nActInt=1|2|3|4|5|6|7|8|9|10\r\n",
         {{63, L"1"}, {64, L"2"}, {65, L"3"}, {66, L"4"}, {67, L"5"}, {68, L"6"}, {69, L"7"}, {70, L"8|9|10"}}},
        {"empty action names", L"[Interface]\r\nActInt=\r\n",
         {{63, L""}, {64, L""}, {65, L""}, {66, L""}, {67, L""}, {68, L""}, {69, L""}, {70, L""}}},
        {"empty parts between bars", L"[Interface]\r\nActInt=||x\r\n",
         {{63, L""}, {64, L""}, {65, L"x"}, {66, L""}, {67, L""}, {68, L""}, {69, L""}, {70, L""}}},
        {"no ActInt, no F_All", L"[Interface]\r\nFl=Datei\r\n[FileDialog]\r\nFolder=Ordner:\r\n", {{2, L"Datei"}}},
        {"our own text", L"[Interface]\r\nSaveErr=Nicht gespeichert.\r\n",
         {{kTextSaveFailed, L"Nicht gespeichert."}}},
        {"comments only", L"; [Interface]\r\n; Ext=Quit\r\n", {}},
    };
    for (const OverlayCase& c : cases) {
        // The temporary LanguageFile lives until the end of this statement, so its folder is still
        // there while Load reads the file. Only the returned tables are kept.
        const LocaleTables tables = LanguageFile(c.file).Load();
        // Built from the case and compared as a whole below, so a text that changes without being
        // listed fails too.
        std::set<int> expectedChanged;
        for (const auto& t : c.texts) {
            EXPECT_EQ(tables.texts.text[t.first], t.second) << c.name << ", text " << t.first;
            // A listed text whose new value equals the English default is left out, because
            // ChangedTexts would not report it. Its value has still been checked on the line
            // before.
            if (t.second != EnglishLocale().texts.text[t.first]) expectedChanged.insert(t.first);
        }
        EXPECT_EQ(ChangedTexts(tables, EnglishLocale()), expectedChanged) << c.name;
    }
}

TEST(Localisation, DialogTablesFromTheirSections) {
    // Ok stands in both sections with different values, so a loader that ignored the section would
    // give the two dialogs the same text or overwrite interface text 0.
    const LanguageFile file(L"[FileDialog]\r\nFolder=Ordner:\r\nOk=Auf\r\nHintBtns=h1|h2\r\n"
                            L"[FontDialog]\r\nOk=Gut\r\nS_S=Durch\r\nPattern=\r\n");
    const LocaleTables tables = file.Load();
    EXPECT_EQ(tables.fileDialog.text[0], L"Ordner:");
    EXPECT_EQ(tables.fileDialog.text[2], L"Auf");
    EXPECT_EQ(tables.fileDialog.text[8], L"h1|h2");
    // A key the file leaves out keeps its English default, even though other keys of the same
    // section are set.
    EXPECT_EQ(tables.fileDialog.text[1], L"File name:");
    EXPECT_EQ(tables.fontDialog.text[0], L"Gut");
    EXPECT_EQ(tables.fontDialog.text[9], L"Durch");
    // A key that is present with nothing after the equals sign sets an empty text. That differs
    // from a missing key, which leaves the default.
    EXPECT_EQ(tables.fontDialog.text[10], L"");
    EXPECT_EQ(tables.fontDialog.text[1], L"Cancel");
    // The interface has its own Ok, and neither of the dialog keys of that name may reach it.
    EXPECT_EQ(tables.texts.text[0], L"Ok");
}

TEST(Localisation, MissingFileAndDefaultNamesGiveEnglish) {
    const LanguageFile file(L"[Interface]\r\nExt=Quit\r\n[FileDialog]\r\nFolder=Ordner:\r\n"
                            L"[FontDialog]\r\nBold=Fett\r\nS_B=Fett\r\n");
    // One set of tables is reused throughout, since the point is that a later load clears what an
    // earlier one left behind.
    LocaleTables tables;
    LoadLanguage(tables, file.langPath(), L"Test");
    // ASSERT, not EXPECT: if the file had not taken effect, the tables would still be English and
    // the checks below would pass without proving anything.
    ASSERT_EQ(tables.texts.text[3], L"Quit");
    ASSERT_EQ(tables.fontDialog.text[6], L"Fett");
    // Back to the built-in texts, the dialog tables included.
    for (const wchar_t* name : {L"Default", L"_Default", L"NoSuchLanguage", L""}) {
        // Loaded again in each round so that each name has foreign texts to undo. Without this,
        // the first name would restore English and the remaining ones would pass even if they did
        // nothing.
        LoadLanguage(tables, file.langPath(), L"Test");
        // The folder holds Test.lng alone, so "NoSuchLanguage" stands for a file that is not
        // there. All four names must lead to the built-in texts.
        LoadLanguage(tables, file.langPath(), name);
        EXPECT_TRUE(ChangedTexts(tables, EnglishLocale()).empty()) << name;
        EXPECT_TRUE(SameDialogTexts(tables, EnglishLocale())) << name;
    }
}

TEST(Localisation, ProgramTablesAndLists) {
    // Compared with Locale() itself and not with a literal, so this line holds whichever language
    // is loaded at the time.
    EXPECT_EQ(LocaleText(3), Locale().texts.text[3]);
    // Numbers just outside both ends of the table give an empty string. The valid range is 0 to
    // kInterfaceTextCount - 1.
    EXPECT_EQ(LocaleText(-1), L"");
    EXPECT_EQ(LocaleText(kInterfaceTextCount), L"");
    const LanguageFile file(L"[Interface]\r\nExt=Quit\r\n");
    // Unlike the other tests, this one writes to the tables the whole program shares, because
    // LocaleText reads from those.
    LoadLanguage(Locale(), file.langPath(), L"Test");
    EXPECT_EQ(LocaleText(3), L"Quit");
    // Also puts the shared tables back to English for tests that run later in the same process.
    // The checks in between are EXPECTs, which do not end the test, so a failure there does not
    // skip this step.
    LoadLanguage(Locale(), file.langPath(), L"Default");
    EXPECT_EQ(LocaleText(3), L"Exit");

    EXPECT_EQ(ListParts(L"Add|Delete|Parameters|Edit"),
              (std::vector<std::wstring>{L"Add", L"Delete", L"Parameters", L"Edit"}));
    // Empty parts count, the one after a final bar included: three bars give four parts.
    EXPECT_EQ(ListParts(L"a||b|"), (std::vector<std::wstring>{L"a", L"", L"b", L""}));
    // The same rule with no bar at all: an empty text is one empty part, not an empty list.
    EXPECT_EQ(ListParts(L""), (std::vector<std::wstring>{L""}));
}

// Every key a language file may hold, the text it sets and that text's
// English default. File and font dialog texts count from 1.
enum class TextTable { Interface, FileDialog, FontDialog };

// One row stands for one text, not for one key. Act has two rows (13 and 61) and ActInt has eight
// (63 to 70). The section says where the key is written and the table says where its text ends up;
// these differ for F_All, F_Any, Color2 and Color3, which sit in dialog sections but set interface
// texts.
struct LanguageKey {
    const wchar_t* section;
    const wchar_t* key;
    TextTable table;
    // Counts from 0 for interface texts and from 1 for both dialogs. TextOf makes up the
    // difference, so go through it and do not index the arrays with this number.
    int number;
    const wchar_t* english;
};

// The rows cover interface texts 0 to 70 and both dialog tables in full. Texts from 71 up have no
// row here and are checked by number. A new row needs a table and number not used yet, and the
// total in the first LanguageKeys test has to match.
const LanguageKey kLanguageKeys[] = {
    {L"FileDialog", L"Folder", TextTable::FileDialog, 1, L"Folder:"},
    {L"FileDialog", L"File", TextTable::FileDialog, 2, L"File name:"},
    {L"FileDialog", L"Ok", TextTable::FileDialog, 3, L"Open"},
    {L"FileDialog", L"OkS", TextTable::FileDialog, 4, L"Save"},
    {L"FileDialog", L"Cancel", TextTable::FileDialog, 5, L"Cancel"},
    {L"FileDialog", L"View", TextTable::FileDialog, 6, L"Icons|Small icons|List|Detail"},
    {L"FileDialog", L"Sort", TextTable::FileDialog, 7, L"Name|Size|Type|Time"},
    {L"FileDialog", L"Cols", TextTable::FileDialog, 8, L"Name|Size|Type|Date"},
    {L"FileDialog", L"HintBtns", TextTable::FileDialog, 9, L"Up level|Menu \"View\"|Menu \"Sort\"|Menu \"Files type\""},
    {L"FileDialog", L"F_All", TextTable::Interface, 54, L"All supported"},
    {L"FileDialog", L"F_Any", TextTable::Interface, 55, L"All files"},
    {L"FontDialog", L"Ok", TextTable::FontDialog, 1, L"Ok"},
    {L"FontDialog", L"Cancel", TextTable::FontDialog, 2, L"Cancel"},
    {L"FontDialog", L"Font", TextTable::FontDialog, 3, L"Font:"},
    {L"FontDialog", L"Size", TextTable::FontDialog, 4, L"Size:"},
    {L"FontDialog", L"Color", TextTable::FontDialog, 5, L"Color:"},
    {L"FontDialog", L"Color2", TextTable::Interface, 35, L"Active:"},
    {L"FontDialog", L"Color3", TextTable::Interface, 36, L"Shadow:"},
    {L"FontDialog", L"Style", TextTable::FontDialog, 6, L"Style:"},
    {L"FontDialog", L"S_B", TextTable::FontDialog, 7, L"Bold"},
    {L"FontDialog", L"S_I", TextTable::FontDialog, 8, L"Italic"},
    {L"FontDialog", L"S_U", TextTable::FontDialog, 9, L"Underline"},
    {L"FontDialog", L"S_S", TextTable::FontDialog, 10, L"StrikeOut"},
    {L"FontDialog", L"Pattern", TextTable::FontDialog, 11, L"Pattern"},
    {L"Interface", L"Ok", TextTable::Interface, 0, L"Ok"},
    {L"Interface", L"Cancel", TextTable::Interface, 1, L"Cancel"},
    {L"Interface", L"Fl", TextTable::Interface, 2, L"File"},
    {L"Interface", L"Ext", TextTable::Interface, 3, L"Exit"},
    {L"Interface", L"Abt", TextTable::Interface, 4, L"About..."},
    {L"Interface", L"Opt", TextTable::Interface, 5, L"Options..."},
    {L"Interface", L"Save", TextTable::Interface, 6, L"Save"},
    {L"Interface", L"MEd", TextTable::Interface, 7, L"Meters editor..."},
    {L"Interface", L"Plg", TextTable::Interface, 8, L"Plugin"},
    {L"Interface", L"Inst", TextTable::Interface, 9, L"Install"},
    {L"Interface", L"Updt", TextTable::Interface, 10, L"Apply"},
    {L"Interface", L"MeterM", TextTable::Interface, 11, L"Menu|Close|Clear|Open...|Save..."},
    {L"Interface", L"Inact", TextTable::Interface, 12, L"Inactive"},
    {L"Interface", L"Act", TextTable::Interface, 13, L"Active"},
    {L"Interface", L"Strk", TextTable::Interface, 14, L"Stroke"},
    {L"Interface", L"Clr", TextTable::Interface, 15, L"color"},
    {L"Interface", L"Crn", TextTable::Interface, 16, L"angle"},
    {L"Interface", L"Capt", TextTable::Interface, 17, L"Captions"},
    {L"Interface", L"Fnt", TextTable::Interface, 18, L"Font"},
    {L"Interface", L"Sz", TextTable::Interface, 19, L"Size"},
    {L"Interface", L"ShSz", TextTable::Interface, 20, L"Shortcut size"},
    {L"Interface", L"TabSz", TextTable::Interface, 21, L"Tab size"},
    {L"Interface", L"IcoSz", TextTable::Interface, 22, L"Icon size"},
    {L"Interface", L"Brdr", TextTable::Interface, 23, L"Draw border"},
    {L"Interface", L"ShTab", TextTable::Interface, 24, L"Show tabs"},
    {L"Interface", L"Sk", TextTable::Interface, 25, L"Soft-keys"},
    {L"Interface", L"Hsk", TextTable::Interface, 26, L"Hide Soft-keys"},
    {L"Interface", L"Ind", TextTable::Interface, 27, L"Indents|l|r|t|b"},
    {L"Interface", L"ShTb", TextTable::Interface, 28, L"Show tab"},
    {L"Interface", L"Cpt", TextTable::Interface, 29, L"Caption"},
    {L"Interface", L"sIco", TextTable::Interface, 30, L"Take icon from list"},
    {L"Interface", L"Sc", TextTable::Interface, 31, L"Shortcuts"},
    {L"Interface", L"Tb", TextTable::Interface, 32, L"Tabs"},
    {L"Interface", L"EdAc", TextTable::Interface, 33, L"Add|Delete|Parameters|Edit"},
    {L"Interface", L"FP", TextTable::Interface, 34, L"Float panel"},
    {L"Interface", L"Grd", TextTable::Interface, 37, L"Grid"},
    {L"Interface", L"Lng", TextTable::Interface, 38, L"Language"},
    {L"Interface", L"Mtr", TextTable::Interface, 39, L"Meter"},
    {L"Interface", L"Txt", TextTable::Interface, 40, L"Text"},
    {L"Interface", L"mV", TextTable::Interface, 41, L"Don't show|Value|Percent"},
    {L"Interface", L"Shw", TextTable::Interface, 42, L"Display"},
    {L"Interface", L"Rmnd", TextTable::Interface, 43, L"Remainder"},
    {L"Interface", L"Alg", TextTable::Interface, 44, L"Left|Center|Right"},
    {L"Interface", L"SCF", TextTable::Interface, 45, L"Shortcuts font"},
    {L"Interface", L"TBF", TextTable::Interface, 46, L"Tabs font"},
    {L"Interface", L"MIS", TextTable::Interface, 47, L"The size of icons is changed. Scaled existing icons?"},
    {L"Interface", L"IE", TextTable::Interface, 48, L"Install plugin error"},
    {L"Interface", L"UE", TextTable::Interface, 49, L"Uninstall plugin error"},
    {L"Interface", L"DCT", TextTable::Interface, 50, L"Delete a current tab?"},
    {L"Interface", L"DCTI", TextTable::Interface, 51, L"A current tab are contain items? Continue to delete?"},
    {L"Interface", L"DCI", TextTable::Interface, 52, L"Delete a current item?"},
    {L"Interface", L"MSD", TextTable::Interface, 53, L"Save the changes before exit?"},
    {L"Interface", L"ActT", TextTable::Interface, 56, L"Action type"},
    {L"Interface", L"ActTs", TextTable::Interface, 57, L"Exec file|Exec action|Star menu|Control panel"},
    {L"Interface", L"Prm", TextTable::Interface, 58, L"Parameters"},
    {L"Interface", L"WtE", TextTable::Interface, 59, L"Wait the ending of execution"},
    {L"Interface", L"StPs", TextTable::Interface, 60, L"Time delay after start (sec.)"},
    {L"Interface", L"Act", TextTable::Interface, 61, L"Action"},
    {L"Interface", L"CshI", TextTable::Interface, 62, L"Load all icons into memory"},
    // One value, the eight names joined by "|".
    {L"Interface", L"ActInt", TextTable::Interface, 63, L"Power Off"},
    {L"Interface", L"ActInt", TextTable::Interface, 64, L"Screen On"},
    {L"Interface", L"ActInt", TextTable::Interface, 65, L"Screen Off"},
    {L"Interface", L"ActInt", TextTable::Interface, 66, L"Reset"},
    {L"Interface", L"ActInt", TextTable::Interface, 67, L"Rotate to right"},
    {L"Interface", L"ActInt", TextTable::Interface, 68, L"Rotate to left"},
    {L"Interface", L"ActInt", TextTable::Interface, 69, L"Rotate on 180\u00B0"},
    {L"Interface", L"ActInt", TextTable::Interface, 70, L"Message box"},
};

// Returns a reference into the given tables, so they must outlive the result. The number is not
// checked against the size of the table.
const std::wstring& TextOf(const LocaleTables& tables, const LanguageKey& row) {
    switch (row.table) {
    // Dialog rows count from 1 and the arrays from 0, so the row for Folder, number 1, reads
    // text[0]. A dialog row numbered 0 would read before the array.
    case TextTable::FileDialog: return tables.fileDialog.text[row.number - 1];
    case TextTable::FontDialog: return tables.fontDialog.text[row.number - 1];
    default: return tables.texts.text[row.number];
    }
}

// The section has to match as well, since Ok and Cancel occur in all three sections. The
// comparison is by content and minds the case, which suffices because both sides come from
// kLanguageKeys.
bool SameKey(const LanguageKey& a, const LanguageKey& b) {
    return wcscmp(a.section, b.section) == 0 && wcscmp(a.key, b.key) == 0;
}

TEST(LanguageKeys, EveryTextHasOneKeyAndStartsEnglish) {
    // Holds table and number together, because the same number can occur in several tables: number
    // 1 is Cancel, Folder or Ok depending on the table.
    std::set<std::pair<int, int>> seen;
    for (const LanguageKey& row : kLanguageKeys) {
        EXPECT_EQ(TextOf(EnglishLocale(), row), row.english) << row.section << " " << row.key;
        // insert reports false in second when the pair is already there, so two rows for one text
        // fail here. Together with the count below, this shows that no text is left without a row.
        EXPECT_TRUE(seen.insert({static_cast<int>(row.table), row.number}).second) << row.key << " " << row.number;
    }
    // Interface texts 0 to 70, file dialog texts 1 to 9, font dialog texts 1 to 11.
    EXPECT_EQ(seen.size(), 71u + kFileDialogTextCount + kFontDialogTextCount);
}

TEST(LanguageKeys, EachKeySetsItsOwnTextsAndNoOther) {
    for (const LanguageKey& key : kLanguageKeys) {
        // The eight names come in one value, so the key is tried once.
        if (key.number > 63 && wcscmp(key.key, L"ActInt") == 0) continue;
        // The section is part of the value, so that keys of the same name stay apart:
        // "FileDialog.Ok" turning up in a font dialog text would show where it came from.
        const std::wstring value = std::wstring(key.section) + L"." + key.key;
        std::wstring written = value;
        if (wcscmp(key.key, L"ActInt") == 0) {
            // Gives each of the eight names its own ending: "Interface.ActInt|Interface.ActInt1"
            // and so on up to "Interface.ActInt7". Parts stored in the wrong order would then be
            // noticed.
            for (int part = 1; part < 8; part++) written += L"|" + value + std::to_wstring(part);
        }
        const LocaleTables tables =
            LanguageFile(L"[" + std::wstring(key.section) + L"]\r\n" + key.key + L"=" + written + L"\r\n").Load();
        // Goes through all the rows for each key, so that the texts the key must leave alone are
        // checked along with those it sets.
        for (const LanguageKey& row : kLanguageKeys) {
            std::wstring expected = row.english;
            // Matches by key and not by row, so a key with several texts is expected in all of
            // them: Act must show up in both 13 and 61.
            if (SameKey(row, key)) {
                expected = value;
                // The suffix follows from the position: text 66 is part 3, so "Interface.ActInt3"
                // is expected. Text 63 is the first part and has no suffix.
                if (row.number > 63 && wcscmp(row.key, L"ActInt") == 0) expected += std::to_wstring(row.number - 63);
            }
            EXPECT_EQ(TextOf(tables, row), expected) << key.section << " " << key.key << " -> text " << row.number;
        }
        // The texts of our own stay as they were.
        for (int i = 71; i < kInterfaceTextCount; i++)
            EXPECT_EQ(tables.texts.text[i], EnglishLocale().texts.text[i]) << key.key << " -> text " << i;
    }
}

// The keys of the three sections as a language file gives them.
const wchar_t* const kFileDialogKeys[] = {L"Folder", L"File", L"Ok",       L"OkS",   L"Cancel", L"View",
                                          L"Sort",   L"Cols", L"HintBtns", L"F_All", L"F_Any"};
const wchar_t* const kFontDialogKeys[] = {L"Ok",    L"Cancel", L"Font", L"Size", L"Color", L"Color2",  L"Color3",
                                          L"Style", L"S_B",    L"S_I",  L"S_U",  L"S_S",   L"Pattern"};
// Each key is listed once, even where it sets several texts, and the order does not matter to the
// test. The last five, from SaveErr on, have no row in kLanguageKeys.
const wchar_t* const kInterfaceKeys[] = {
    L"Ok",    L"Cancel", L"Fl",    L"Ext",   L"Abt",   L"Opt",   L"Save",    L"MEd",    L"Plg",      L"Inst",
    L"Updt",  L"MeterM", L"sIco",  L"Sc",    L"Tb",    L"MSD",   L"SCF",     L"TBF",    L"MIS",      L"IE",
    L"UE",    L"DCT",    L"DCTI",  L"DCI",   L"Inact", L"Act",   L"Strk",    L"Clr",    L"Crn",      L"Capt",
    L"Fnt",   L"Sz",     L"ShSz",  L"TabSz", L"IcoSz", L"Brdr",  L"ShTab",   L"Ind",    L"ShTb",     L"Cpt",
    L"Hsk",   L"Sk",     L"Grd",   L"Lng",   L"Mtr",   L"Txt",   L"mV",      L"Shw",    L"Rmnd",     L"Alg",
    L"ActT",  L"ActTs",  L"Prm",   L"WtE",   L"StPs",  L"EdAc",  L"FP",      L"CshI",   L"ActInt",   L"SaveErr",
    L"PicErr", L"MSaveErr", L"MOpenErr", L"ReplQ"};

// What the tests need to know about one language file. The name is the file name without .lng, and
// it is also the string that ChooseLanguage must return for langId.
struct ShippedLanguage {
    const wchar_t* name;
    uint16_t langId;
    // Must be exact in both directions: a text missing here that equals the English one fails, and
    // so does a text listed here that differs from it.
    std::set<int> sameAsEnglish; // texts whose translation is the English word
    const wchar_t* exitText;     // text 3, as a spot check
};

// A row added here is picked up by all the ShippedLanguages tests, which loop over this array.
const ShippedLanguage kShipped[] = {
    {L"Deutsch.1031", 1031, {40 /* Text */}, L"Beenden"},
    {L"Russkiy.1049", 1049, {}, L"\x0412\x044B\x0445\x043E\x0434"},
};

TEST(ShippedLanguages, FilesAreUtf16WithCrLf) {
    for (const ShippedLanguage& language : kShipped) {
        const std::vector<uint8_t> bytes = ReadBytes(ProgramFolder() + L"Lang\\" + language.name + L".lng");
        // ASSERT because the next lines index the first bytes, which a missing or empty file would
        // not have.
        ASSERT_GE(bytes.size(), 4u) << language.name;
        EXPECT_EQ(bytes[0], 0xFF);
        // FF FE is the byte order mark of little-endian UTF-16. The even size checked next follows
        // from its two-byte units.
        EXPECT_EQ(bytes[1], 0xFE);
        EXPECT_EQ(bytes.size() % 2, 0u);
        // Every CR is followed by LF and every LF follows a CR; the last line ends.
        const std::wstring text = ReadUtf16(ProgramFolder() + L"Lang\\" + language.name + L".lng");
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] == L'\r') {
                // The bounds are tested first, so a CR as the very last character fails the check
                // instead of reading past the text.
                EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == L'\n') << language.name << i;
            } else if (text[i] == L'\n') {
                EXPECT_TRUE(i > 0 && text[i - 1] == L'\r') << language.name << i;
            }
        }
        EXPECT_EQ(text.substr(text.size() - 2), L"\r\n") << language.name;
    }
}

TEST(ShippedLanguages, EveryKeyIsPresent) {
    const struct {
        const wchar_t* section;
        const wchar_t* const* keys;
        size_t count;
    } sections[] = {
        {L"FileDialog", kFileDialogKeys, sizeof kFileDialogKeys / sizeof *kFileDialogKeys},
        {L"FontDialog", kFontDialogKeys, sizeof kFontDialogKeys / sizeof *kFontDialogKeys},
        {L"Interface", kInterfaceKeys, sizeof kInterfaceKeys / sizeof *kInterfaceKeys},
    };
    const std::wstring absent = L"\n"; // no value can hold a line end
    for (const ShippedLanguage& language : kShipped) {
        TUNI_IniFile file(ProgramFolder() + L"Lang\\" + language.name + L".lng");
        for (const auto& section : sections) {
            // Selects the section for the ValueString calls that follow, so it has to come before
            // the loop over the keys. Keys such as Ok would otherwise be looked up in the wrong
            // section.
            file.SetSection(section.section);
            for (size_t k = 0; k < section.count; k++) {
                const std::wstring value = file.ValueString(section.keys[k], absent);
                EXPECT_NE(value, absent) << language.name << " [" << section.section << "] " << section.keys[k];
                // Separate from the check above, since a key written with nothing after the equals
                // sign is present and yet would load as an empty text.
                EXPECT_FALSE(value.empty()) << language.name << " " << section.keys[k];
            }
        }
    }
}

// Compares loaded tables, not raw keys. Too few action names leave empty texts, which the check
// for empty texts catches; a ninth name would stay in text 70 behind a bar, which the last loop
// looks for.
TEST(ShippedLanguages, EveryTextIsTranslated) {
    const LocaleTables& en = EnglishLocale();
    for (const ShippedLanguage& language : kShipped) {
        LocaleTables tables;
        LoadLanguage(tables, ProgramFolder() + L"Lang\\", language.name);
        EXPECT_EQ(tables.texts.text[3], language.exitText) << language.name;
        for (int i = 0; i < kInterfaceTextCount; i++) {
            const bool same = tables.texts.text[i] == en.texts.text[i];
            // Compares two truth values, so it fails on an untranslated text and on an outdated
            // exception alike. For German, text 40 must equal "Text" and the others must differ
            // from English.
            EXPECT_EQ(same, language.sameAsEnglish.count(i) == 1) << language.name << " text " << i;
            // An empty text differs from the English one and would pass the comparison above, so
            // it needs a check of its own.
            EXPECT_FALSE(tables.texts.text[i].empty()) << language.name << " text " << i;
        }
        // The dialog texts have no list of exceptions: each one must differ from English. The
        // message adds 1 to match the numbering in kLanguageKeys.
        for (int i = 0; i < kFileDialogTextCount; i++)
            EXPECT_NE(tables.fileDialog.text[i], en.fileDialog.text[i]) << language.name << " file dialog " << i + 1;
        for (int i = 0; i < kFontDialogTextCount; i++)
            EXPECT_NE(tables.fontDialog.text[i], en.fontDialog.text[i]) << language.name << " font dialog " << i + 1;

        // Lists keep their number of parts.
        for (int list : {11, 27, 33, 41, 44, 57})
            EXPECT_EQ(ListParts(tables.texts.text[list]).size(), ListParts(en.texts.text[list]).size())
                << language.name << " text " << list;
        // Array positions 5 to 8 are the keys View, Sort, Cols and HintBtns, each with four parts
        // in English.
        for (int list : {5, 6, 7, 8})
            EXPECT_EQ(ListParts(tables.fileDialog.text[list]).size(), 4u) << language.name << " file dialog " << list + 1;
        // The three menu hints keep their quoted words.
        const std::vector<std::wstring> hints = ListParts(tables.fileDialog.text[8]);
        // Starts at 1 because the first hint, "Up level" in English, has no quoted word.
        for (size_t h = 1; h < hints.size(); h++) {
            const std::wstring& hint = hints[h];
            // Two quotes, with one of them at the very end, pin down the form of a hint like Menu
            // "View", whatever the words are in the translation.
            EXPECT_EQ(std::count(hint.begin(), hint.end(), L'"'), 2) << language.name << " hint " << h;
            EXPECT_EQ(hint.back(), L'"') << language.name << " hint " << h;
        }
        // The internal actions: eight names, none with a bar.
        for (int i = 63; i <= 70; i++)
            EXPECT_EQ(tables.texts.text[i].find(L'|'), std::wstring::npos) << language.name << " text " << i;
    }
}

TEST(ShippedLanguages, ChosenByTheUsersLanguage) {
    for (const ShippedLanguage& language : kShipped) {
        // With no language set, the choice falls to the language id. The setting "Default" on the
        // next line must behave the same and not force English.
        EXPECT_EQ(ChooseLanguage(L"", ProgramFolder() + L"Lang\\", language.langId), language.name);
        EXPECT_EQ(ChooseLanguage(L"Default", ProgramFolder() + L"Lang\\", language.langId), language.name);
    }
    // Neither shipped file carries this id, so the answer is "Default", a name for which
    // LoadLanguage gives the built-in English texts.
    EXPECT_EQ(ChooseLanguage(L"", ProgramFolder() + L"Lang\\", 1033), L"Default");
}

} // namespace
