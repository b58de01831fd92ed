// The editor's three text tables: the interface texts (text 0 to 70, then
// texts of our own), the texts of its file dialog and those of its font
// dialog. They start English; LoadLanguage overlays a language file, in which
// any text the file does not give stays English.
#pragma once

#include <string>
#include <vector>

// The interface texts 0 to 70 are shared with every editor dialog by number.
// The texts after 70 are ours, for messages the editor shows on failures.
enum OwnText {
    kTextSaveFailed = 71,        // "SaveErr": the launcher file could not be written
    kTextPictureUnreadable = 72, // "PicErr": an image file gave no picture
    kTextMeterSaveFailed = 73,   // "MSaveErr": a meter file could not be written
    kTextMeterUnreadable = 74,   // "MOpenErr": a meter file could not be read
    kTextReplaceFile = 75,       // "ReplQ": the file dialog's question before a save replaces a file;
                                 // "%1" in it stands for the file's name
    kTextMeterNoKind = 76,       // "MKindErr": a meter cannot be saved without a kind chosen
};

constexpr int kInterfaceTextCount = 77;
constexpr int kFileDialogTextCount = 9;  // file dialog 1 to 9
constexpr int kFontDialogTextCount = 11; // font dialog 1 to 11

struct TLocaleRec {
    std::wstring text[kInterfaceTextCount];
};
// Element 0 is file dialog text 1.
struct TLocaleOpenDialog {
    std::wstring text[kFileDialogTextCount];
};
// Element 0 is font dialog text 1.
struct TLocaleFontDialog {
    std::wstring text[kFontDialogTextCount];
};

struct LocaleTables {
    TLocaleRec texts;
    TLocaleOpenDialog fileDialog;
    TLocaleFontDialog fontDialog;
};

// The built-in English tables.
const LocaleTables& EnglishLocale();

// `tables` = English overlaid with the file langPath + name + ".lng"; all
// English when there is no such file.
void LoadLanguage(LocaleTables& tables, const std::wstring& langPath, const std::wstring& name);

// The program's one set of tables, English until a language is loaded.
LocaleTables& Locale();
// Interface text `number` of the program's tables; empty outside 0..75.
const std::wstring& LocaleText(int number);

// The parts of a list text, left to right ("a|b|" gives "a", "b", "").
std::vector<std::wstring> ListParts(const std::wstring& list);
