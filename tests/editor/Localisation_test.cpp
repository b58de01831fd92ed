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
    explicit LanguageFile(const std::wstring& text, bool mark = true) {
        // The file name has to match the language name that Load asks for.
        WriteUtf16(folder_.File(L"Test.lng"), text, mark);
    }
    // LoadLanguage is given the folder with its closing backslash here, as in the tests of the
    // shipped files.
    std::wstring langPath() const { return folder_.path() + L"\\"; }
    // Each call fills new tables, so nothing from an earlier load can hide a text that was not
    // set.
    LocaleTables Load() const {
        LocaleTables tables;
        LoadLanguage(tables, langPath(), L"Test");
        return tables;
    }

  private:
    TempFolder folder_;
};

// The numbers of the interface texts that differ between two tables.
std::set<int> ChangedTexts(const LocaleTables& a, const LocaleTables& b) {
    // A set lets a test compare all changes at once, so a text that changed without being expected
    // fails as well as one that did not change.
    std::set<int> changed;
    for (int i = 0; i < kInterfaceTextCount; i++)
        if (a.texts.text[i] != b.texts.text[i]) changed.insert(i);
    return changed;
}

// ChangedTexts covers the interface texts and this covers the two dialog tables, so a test needs
// both to show that nothing else was touched.
bool SameDialogTexts(const LocaleTables& a, const LocaleTables& b) {
    for (int i = 0; i < kFileDialogTextCount; i++)
        if (a.fileDialog.text[i] != b.fileDialog.text[i]) return false;
    for (int i = 0; i < kFontDialogTextCount; i++)
        if (a.fontDialog.text[i] != b.fontDialog.text[i]) return false;
    return true;
}

TEST(Localisation, EnglishDefaults) {
    const LocaleTables& en = EnglishLocale();
    // These are samples with their exact wording, odd grammar included, because the defaults are
    // compared letter by letter. Texts that are not listed are only checked for not being empty,
    // at the end.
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
    EXPECT_EQ(en.fileDialog.text[0], L"Folder:");
    EXPECT_EQ(en.fileDialog.text[3], L"Save");
    EXPECT_EQ(en.fileDialog.text[6], L"Name|Size|Type|Time");
    // This list differs from the one before it in its last part alone, Date instead of Time, so a
    // mix-up of the two would show here.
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
    EXPECT_EQ(ChangedTexts(tables, EnglishLocale()), std::set<int>{3});
    EXPECT_TRUE(SameDialogTexts(tables, EnglishLocale()));
}

struct OverlayCase {
    const char* name;
    const wchar_t* file;
    std::vector<std::pair<int, std::wstring>> texts; // every interface text that changes
};

TEST(Localisation, KeysSetTheirTargets) {
    // ActInt is split at its bars over texts 63 to 70. With A|B|C the texts 66 to 70 become empty
    // and do not keep their English names; with ten names the eighth text takes the whole rest,
    // 8|9|10. A file without ActInt leaves all eight in English. Some interface texts come from
    // dialog sections, such as F_All for text 54 and Color2 for text 35.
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
        // The temporary file object lives until the end of this statement, so its folder is still
        // there while Load reads from it.
        const LocaleTables tables = LanguageFile(c.file).Load();
        std::set<int> expectedChanged;
        for (const auto& t : c.texts) {
            EXPECT_EQ(tables.texts.text[t.first], t.second) << c.name << ", text " << t.first;
            // ChangedTexts compares with English, so a listed value that happens to equal the
            // default must not be expected among the changes.
            if (t.second != EnglishLocale().texts.text[t.first]) expectedChanged.insert(t.first);
        }
        // This finds side effects: a key that also sets a text its case does not list fails here,
        // although every listed value is right.
        EXPECT_EQ(ChangedTexts(tables, EnglishLocale()), expectedChanged) << c.name;
    }
}

// Both dialog sections have an Ok key, and each must reach its own table: text 2 of the file
// dialog and text 0 of the font dialog. Text 0 of the interface keeps its English Ok.
TEST(Localisation, DialogTablesFromTheirSections) {
    const LanguageFile file(L"[FileDialog]\r\nFolder=Ordner:\r\nOk=Auf\r\nHintBtns=h1|h2\r\n"
                            L"[FontDialog]\r\nOk=Gut\r\nS_S=Durch\r\nPattern=\r\n");
    const LocaleTables tables = file.Load();
    EXPECT_EQ(tables.fileDialog.text[0], L"Ordner:");
    EXPECT_EQ(tables.fileDialog.text[2], L"Auf");
    EXPECT_EQ(tables.fileDialog.text[8], L"h1|h2");
    EXPECT_EQ(tables.fileDialog.text[1], L"File name:");
    EXPECT_EQ(tables.fontDialog.text[0], L"Gut");
    EXPECT_EQ(tables.fontDialog.text[9], L"Durch");
    // A key that is present without a value empties the text. Only a key that is absent, like
    // Cancel in the next check, leaves the default.
    EXPECT_EQ(tables.fontDialog.text[10], L"");
    EXPECT_EQ(tables.fontDialog.text[1], L"Cancel");
    EXPECT_EQ(tables.texts.text[0], L"Ok");
}

TEST(Localisation, MissingFileAndDefaultNamesGiveEnglish) {
    const LanguageFile file(L"[Interface]\r\nExt=Quit\r\n[FileDialog]\r\nFolder=Ordner:\r\n"
                            L"[FontDialog]\r\nBold=Fett\r\nS_B=Fett\r\n");
    LocaleTables tables;
    LoadLanguage(tables, file.langPath(), L"Test");
    // These two checks make sure that the file really changes an interface text and a dialog text.
    // Otherwise the resets below would prove nothing.
    ASSERT_EQ(tables.texts.text[3], L"Quit");
    ASSERT_EQ(tables.fontDialog.text[6], L"Fett");
    // Back to the built-in texts, the dialog tables included.
    for (const wchar_t* name : {L"Default", L"_Default", L"NoSuchLanguage", L""}) {
        // The test language is loaded again in each round, because the round before left English
        // in the tables and the reset would then have nothing to undo.
        LoadLanguage(tables, file.langPath(), L"Test");
        LoadLanguage(tables, file.langPath(), name);
        EXPECT_TRUE(ChangedTexts(tables, EnglishLocale()).empty()) << name;
        EXPECT_TRUE(SameDialogTexts(tables, EnglishLocale())) << name;
    }
}

TEST(Localisation, ProgramTablesAndLists) {
    EXPECT_EQ(LocaleText(3), Locale().texts.text[3]);
    // Numbers just outside the table at either end give an empty text, so callers need no range
    // check of their own.
    EXPECT_EQ(LocaleText(-1), L"");
    EXPECT_EQ(LocaleText(kInterfaceTextCount), L"");
    const LanguageFile file(L"[Interface]\r\nExt=Quit\r\n");
    // This changes the tables of the whole program, which LocaleText reads. Loading Default
    // afterwards also puts them back for the tests that follow in the same process.
    LoadLanguage(Locale(), file.langPath(), L"Test");
    EXPECT_EQ(LocaleText(3), L"Quit");
    LoadLanguage(Locale(), file.langPath(), L"Default");
    EXPECT_EQ(LocaleText(3), L"Exit");

    EXPECT_EQ(ListParts(L"Add|Delete|Parameters|Edit"),
              (std::vector<std::wstring>{L"Add", L"Delete", L"Parameters", L"Edit"}));
    // A text has one part more than it has bars. Three bars give four parts here, the last one
    // empty, and an empty text still gives one empty part.
    EXPECT_EQ(ListParts(L"a||b|"), (std::vector<std::wstring>{L"a", L"", L"b", L""}));
    EXPECT_EQ(ListParts(L""), (std::vector<std::wstring>{L""}));
}

// The keys of the three sections as a language file gives them.
const wchar_t* const kFileDialogKeys[] = {L"Folder", L"File", L"Ok",       L"OkS",   L"Cancel", L"View",
                                          L"Sort",   L"Cols", L"HintBtns", L"F_All", L"F_Any"};
// Positions in this list are not text numbers. Color2 and Color3 belong to the interface texts 35
// and 36, so S_S, at position 11 counted from 0, is text 9 of the font dialog.
const wchar_t* const kFontDialogKeys[] = {L"Ok",    L"Cancel", L"Font", L"Size", L"Color", L"Color2",  L"Color3",
                                          L"Style", L"S_B",    L"S_I",  L"S_U",  L"S_S",   L"Pattern"};
// Some keys fill several texts, Act the texts 13 and 61 and ActInt the texts 63 to 70. A new key
// that the shipped files must contain has to be added here to be checked.
const wchar_t* const kInterfaceKeys[] = {
    L"Ok",    L"Cancel", L"Fl",    L"Ext",   L"Abt",   L"Opt",   L"Save",    L"MEd",    L"Plg",      L"Inst",
    L"Updt",  L"MeterM", L"sIco",  L"Sc",    L"Tb",    L"MSD",   L"SCF",     L"TBF",    L"MIS",      L"IE",
    L"UE",    L"DCT",    L"DCTI",  L"DCI",   L"Inact", L"Act",   L"Strk",    L"Clr",    L"Crn",      L"Capt",
    L"Fnt",   L"Sz",     L"ShSz",  L"TabSz", L"IcoSz", L"Brdr",  L"ShTab",   L"Ind",    L"ShTb",     L"Cpt",
    L"Hsk",   L"Sk",     L"Grd",   L"Lng",   L"Mtr",   L"Txt",   L"mV",      L"Shw",    L"Rmnd",     L"Alg",
    L"ActT",  L"ActTs",  L"Prm",   L"WtE",   L"StPs",  L"EdAc",  L"FP",      L"CshI",   L"ActInt",   L"SaveErr",
    L"PicErr", L"MSaveErr", L"MOpenErr", L"ReplQ"};

struct ShippedLanguage {
    // The name is that of the file without .lng, and its number repeats langId.
    const wchar_t* name;
    uint16_t langId;
    std::set<int> sameAsEnglish; // texts whose translation is the English word
    const wchar_t* exitText;     // text 3, as a spot check
};

// All tests of the shipped files loop over this list, so a new language is covered once it has a
// line here.
const ShippedLanguage kShipped[] = {
    {L"Deutsch.1031", 1031, {40 /* Text */}, L"Beenden"},
    {L"Russkiy.1049", 1049, {}, L"\x0412\x044B\x0445\x043E\x0434"},
};

TEST(ShippedLanguages, FilesAreUtf16WithCrLf) {
    for (const ShippedLanguage& language : kShipped) {
        const std::vector<uint8_t> bytes = ReadBytes(ProgramFolder() + L"Lang\\" + language.name + L".lng");
        // The mark is read by index below, so a missing or very short file has to stop the test
        // here.
        ASSERT_GE(bytes.size(), 4u) << language.name;
        // FF FE is the byte order mark of little-endian UTF-16. Each unit after it takes two
        // bytes, so an odd size would mean a cut character.
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xFE);
        EXPECT_EQ(bytes.size() % 2, 0u);
        // Every CR is followed by LF and every LF follows a CR; the last line ends.
        const std::wstring text = ReadUtf16(ProgramFolder() + L"Lang\\" + language.name + L".lng");
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] == L'\r') {
                // The bound is tested first, so a CR as the very last character is reported as a
                // failure and not read past.
                EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == L'\n') << language.name << i;
            } else if (text[i] == L'\n') {
                EXPECT_TRUE(i > 0 && text[i - 1] == L'\r') << language.name << i;
            }
        }
        EXPECT_EQ(text.substr(text.size() - 2), L"\r\n") << language.name;
    }
}

TEST(ShippedLanguages, EveryKeyIsPresent) {
    // The arrays become plain pointers in this table and lose their length, so the count is stored
    // beside each.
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
            // The section chosen here applies to the values read after it, so it must be set
            // before the loop over the keys.
            file.SetSection(section.section);
            for (size_t k = 0; k < section.count; k++) {
                // The default comes back only when the key is missing. As it can never be a real
                // value, a missing key and one with an empty value are told apart, and each has
                // its own check.
                const std::wstring value = file.ValueString(section.keys[k], absent);
                EXPECT_NE(value, absent) << language.name << " [" << section.section << "] " << section.keys[k];
                EXPECT_FALSE(value.empty()) << language.name << " " << section.keys[k];
            }
        }
    }
}

TEST(ShippedLanguages, EveryTextIsTranslated) {
    const LocaleTables& en = EnglishLocale();
    for (const ShippedLanguage& language : kShipped) {
        LocaleTables tables;
        LoadLanguage(tables, ProgramFolder() + L"Lang\\", language.name);
        EXPECT_EQ(tables.texts.text[3], language.exitText) << language.name;
        for (int i = 0; i < kInterfaceTextCount; i++) {
            const bool same = tables.texts.text[i] == en.texts.text[i];
            // This works in both directions: a text equal to English must be listed, and a listed
            // text must still be equal. When a translation changes to or from the English word,
            // the list in kShipped has to change too.
            EXPECT_EQ(same, language.sameAsEnglish.count(i) == 1) << language.name << " text " << i;
            // For the internal actions this also finds an ActInt with fewer than eight names,
            // since the rest would be empty. One with too many leaves a bar in text 70, which the
            // last loop finds.
            EXPECT_FALSE(tables.texts.text[i].empty()) << language.name << " text " << i;
        }
        // The dialog tables have no list of exceptions, so each of their texts must differ from
        // English, if only in case. The numbers in the messages count from 1: file dialog 9 is
        // text 8 of the table.
        for (int i = 0; i < kFileDialogTextCount; i++)
            EXPECT_NE(tables.fileDialog.text[i], en.fileDialog.text[i]) << language.name << " file dialog " << i + 1;
        for (int i = 0; i < kFontDialogTextCount; i++)
            EXPECT_NE(tables.fontDialog.text[i], en.fontDialog.text[i]) << language.name << " font dialog " << i + 1;

        // Lists keep their number of parts.
        for (int list : {11, 27, 33, 41, 44, 57})
            EXPECT_EQ(ListParts(tables.texts.text[list]).size(), ListParts(en.texts.text[list]).size())
                << language.name << " text " << list;
        // These four dialog lists have a fixed length of four, while the interface lists above are
        // measured against their English counterparts.
        for (int list : {5, 6, 7, 8})
            EXPECT_EQ(ListParts(tables.fileDialog.text[list]).size(), 4u) << language.name << " file dialog " << list + 1;
        // The three menu hints keep their quoted words.
        const std::vector<std::wstring> hints = ListParts(tables.fileDialog.text[8]);
        // The first hint, Up level in English, quotes nothing, so the loop starts at the second. A
        // hint like Menu "View" must have exactly two quotation marks and end with one of them.
        for (size_t h = 1; h < hints.size(); h++) {
            const std::wstring& hint = hints[h];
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
        EXPECT_EQ(ChooseLanguage(L"", ProgramFolder() + L"Lang\\", language.langId), language.name);
        // Default as the first argument is treated like an empty one: both let the user's language
        // id pick the file.
        EXPECT_EQ(ChooseLanguage(L"Default", ProgramFolder() + L"Lang\\", language.langId), language.name);
    }
    // 1033 is US English, for which the folder has no file of its own, so the built-in texts are
    // chosen by the name Default.
    EXPECT_EQ(ChooseLanguage(L"", ProgramFolder() + L"Lang\\", 1033), L"Default");
}

} // namespace
