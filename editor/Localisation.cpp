#include "Localisation.h"

#include "AppPaths.h"
#include "IniFile.h"

#include <windows.h>

namespace {

enum class Table { Interface, FileDialog, FontDialog };

// A key of a language file and the text it sets.
struct LanguageKey {
    const wchar_t* key;
    Table table;
    // Used as an array index without a check, so it must stay below the size of the table named
    // beside it.
    int index; // interface text number, or dialog text number - 1
};

// F_All and F_Any are read from the FileDialog section but set the interface texts 54 and 55.
const LanguageKey kFileDialogKeys[] = {
    {L"Folder", Table::FileDialog, 0}, {L"File", Table::FileDialog, 1},     {L"Ok", Table::FileDialog, 2},
    {L"OkS", Table::FileDialog, 3},    {L"Cancel", Table::FileDialog, 4},   {L"View", Table::FileDialog, 5},
    {L"Sort", Table::FileDialog, 6},   {L"Cols", Table::FileDialog, 7},     {L"HintBtns", Table::FileDialog, 8},
    {L"F_All", Table::Interface, 54},  {L"F_Any", Table::Interface, 55},
};

// Ok and Cancel are keys in the other sections as well; the section set before ReadKeys keeps them
// apart. Color2 and Color3 set the interface texts 35 and 36.
const LanguageKey kFontDialogKeys[] = {
    {L"Ok", Table::FontDialog, 0},     {L"Cancel", Table::FontDialog, 1}, {L"Font", Table::FontDialog, 2},
    {L"Size", Table::FontDialog, 3},   {L"Color", Table::FontDialog, 4},  {L"Color2", Table::Interface, 35},
    {L"Color3", Table::Interface, 36}, {L"Style", Table::FontDialog, 5},  {L"S_B", Table::FontDialog, 6},
    {L"S_I", Table::FontDialog, 7},    {L"S_U", Table::FontDialog, 8},    {L"S_S", Table::FontDialog, 9},
    {L"Pattern", Table::FontDialog, 10},
};

// "Act" comes twice: it names both the active fill (13) and the action (61).
const LanguageKey kInterfaceKeys[] = {
    {L"Ok", Table::Interface, 0},     {L"Cancel", Table::Interface, 1}, {L"Fl", Table::Interface, 2},
    {L"Ext", Table::Interface, 3},    {L"Abt", Table::Interface, 4},    {L"Opt", Table::Interface, 5},
    {L"Save", Table::Interface, 6},   {L"MEd", Table::Interface, 7},    {L"Plg", Table::Interface, 8},
    {L"Inst", Table::Interface, 9},   {L"Updt", Table::Interface, 10},  {L"MeterM", Table::Interface, 11},
    {L"sIco", Table::Interface, 30},  {L"Sc", Table::Interface, 31},    {L"Tb", Table::Interface, 32},
    {L"MSD", Table::Interface, 53},   {L"SCF", Table::Interface, 45},   {L"TBF", Table::Interface, 46},
    {L"MIS", Table::Interface, 47},   {L"IE", Table::Interface, 48},    {L"UE", Table::Interface, 49},
    {L"DCT", Table::Interface, 50},   {L"DCTI", Table::Interface, 51},  {L"DCI", Table::Interface, 52},
    {L"Inact", Table::Interface, 12}, {L"Act", Table::Interface, 13},   {L"Strk", Table::Interface, 14},
    {L"Clr", Table::Interface, 15},   {L"Crn", Table::Interface, 16},   {L"Capt", Table::Interface, 17},
    {L"Fnt", Table::Interface, 18},   {L"Sz", Table::Interface, 19},    {L"ShSz", Table::Interface, 20},
    {L"TabSz", Table::Interface, 21}, {L"IcoSz", Table::Interface, 22}, {L"Brdr", Table::Interface, 23},
    {L"ShTab", Table::Interface, 24}, {L"Ind", Table::Interface, 27},   {L"ShTb", Table::Interface, 28},
    {L"Cpt", Table::Interface, 29},   {L"Hsk", Table::Interface, 26},   {L"Sk", Table::Interface, 25},
    {L"Grd", Table::Interface, 37},   {L"Lng", Table::Interface, 38},   {L"Mtr", Table::Interface, 39},
    {L"Txt", Table::Interface, 40},   {L"mV", Table::Interface, 41},    {L"Shw", Table::Interface, 42},
    {L"Rmnd", Table::Interface, 43},  {L"Alg", Table::Interface, 44},   {L"ActT", Table::Interface, 56},
    {L"ActTs", Table::Interface, 57}, {L"Prm", Table::Interface, 58},   {L"WtE", Table::Interface, 59},
    {L"StPs", Table::Interface, 60},  {L"Act", Table::Interface, 61},   {L"EdAc", Table::Interface, 33},
    {L"FP", Table::Interface, 34},    {L"CshI", Table::Interface, 62},
};

// Our own texts, read after ActInt.
const LanguageKey kOwnInterfaceKeys[] = {
    {L"SaveErr", Table::Interface, kTextSaveFailed},
    {L"PicErr", Table::Interface, kTextPictureUnreadable},
    {L"MSaveErr", Table::Interface, kTextMeterSaveFailed},
    {L"MOpenErr", Table::Interface, kTextMeterUnreadable},
    {L"ReplQ", Table::Interface, kTextReplaceFile},
    {L"MKindErr", Table::Interface, kTextMeterNoKind},
};

// The internal actions' names, texts 63 to 70, come from one list value.
const int kFirstActionName = 63;
const int kActionNameCount = 8;

std::wstring& Target(LocaleTables& tables, const LanguageKey& key) {
    switch (key.table) {
    case Table::FileDialog: return tables.fileDialog.text[key.index];
    case Table::FontDialog: return tables.fontDialog.text[key.index];
    default: return tables.texts.text[key.index];
    }
}

template <size_t N> void ReadKeys(TUNI_IniFile& file, LocaleTables& tables, const LanguageKey (&keys)[N]) {
    for (const LanguageKey& key : keys) {
        std::wstring& target = Target(tables, key);
        // The present text is the default, so an absent key changes nothing, while a key with an
        // empty value clears the text. The two entries for Act both receive the same value.
        target = file.ValueString(key.key, target);
    }
}

// Seven parts come off the front, each up to its "|"; the eighth name keeps
// the rest, extra parts and their separators included.
void SplitActionNames(const std::wstring& list, LocaleTables& tables) {
    // With the list "a|b", text 63 becomes "a", text 64 becomes "b" and rest is then empty, so
    // texts 65 to 70 are cleared too instead of keeping their English.
    std::wstring rest = list;
    for (int i = 0; i < kActionNameCount - 1; i++) {
        const size_t bar = rest.find(L'|');
        if (bar == std::wstring::npos) {
            tables.texts.text[kFirstActionName + i] = rest;
            rest.clear();
        } else {
            tables.texts.text[kFirstActionName + i] = rest.substr(0, bar);
            rest.erase(0, bar + 1);
        }
    }
    tables.texts.text[kFirstActionName + kActionNameCount - 1] = rest;
}

} // namespace

void LoadLanguage(LocaleTables& tables, const std::wstring& langPath, const std::wstring& name) {
    // The reset comes before the file test: without it a missing file would leave the former
    // language in place, and a partial file would mix it with the new one.
    tables = EnglishLocale();
    const std::wstring path = langPath + name + L".lng";
    if (!IsFile(path)) return;
    // The object stays in read mode, so its destructor writes nothing to the language file.
    TUNI_IniFile file(path);
    file.SetSection(L"FileDialog");
    ReadKeys(file, tables, kFileDialogKeys);
    file.SetSection(L"FontDialog");
    ReadKeys(file, tables, kFontDialogKeys);
    file.SetSection(L"Interface");
    ReadKeys(file, tables, kInterfaceKeys);
    // A marker that no key can equal tells an absent ActInt from an empty one.
    const std::wstring absent(1, L'\n');
    // Values come from lines that were split at each line feed, so none can contain the marker. An
    // ActInt that is present but empty is therefore split, and clears all eight names.
    const std::wstring actionNames = file.ValueString(L"ActInt", absent);
    if (actionNames != absent) SplitActionNames(actionNames, tables);
    ReadKeys(file, tables, kOwnInterfaceKeys);
}

LocaleTables& Locale() {
    // One copy for the whole program, starting in English; a change made through the reference is
    // what LocaleText returns from then on.
    static LocaleTables tables = EnglishLocale();
    return tables;
}

const std::wstring& LocaleText(int number) {
    // Static because the result is a reference; a number out of range gets this empty text. A
    // reference into the tables shows the new text after they are reloaded, so a caller that needs
    // the old one has to copy it.
    static const std::wstring none;
    return number >= 0 && number < kInterfaceTextCount ? Locale().texts.text[number] : none;
}

// There is one part more than there are bars: an empty list gives one empty part, and "a||b" gives
// "a", an empty part and "b". Later parts thus keep their positions when one is left blank.
std::vector<std::wstring> ListParts(const std::wstring& list) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = list.find(L'|', start);
        parts.push_back(list.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos) break;
        start = bar + 1;
    }
    return parts;
}
