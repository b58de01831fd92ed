// The built-in English texts of the three tables.
#include "Localisation.h"

namespace {

LocaleTables MakeEnglish() {
    LocaleTables english;
    static const wchar_t* const kTexts[kInterfaceTextCount] = {
        /*  0 */ L"Ok",
        /*  1 */ L"Cancel",
        /*  2 */ L"File",
        /*  3 */ L"Exit",
        /*  4 */ L"About...",
        /*  5 */ L"Options...",
        /*  6 */ L"Save",
        /*  7 */ L"Meters editor...",
        /*  8 */ L"Plugin",
        /*  9 */ L"Install",
        /* 10 */ L"Apply",
        /* 11 */ L"Menu|Close|Clear|Open...|Save...",
        /* 12 */ L"Inactive",
        /* 13 */ L"Active",
        /* 14 */ L"Stroke",
        /* 15 */ L"color",
        /* 16 */ L"angle",
        /* 17 */ L"Captions",
        /* 18 */ L"Font",
        /* 19 */ L"Size",
        /* 20 */ L"Shortcut size",
        /* 21 */ L"Tab size",
        /* 22 */ L"Icon size",
        /* 23 */ L"Draw border",
        /* 24 */ L"Show tabs",
        /* 25 */ L"Soft-keys",
        /* 26 */ L"Hide Soft-keys",
        /* 27 */ L"Indents|l|r|t|b",
        /* 28 */ L"Show tab",
        /* 29 */ L"Caption",
        /* 30 */ L"Take icon from list",
        /* 31 */ L"Shortcuts",
        /* 32 */ L"Tabs",
        /* 33 */ L"Add|Delete|Parameters|Edit",
        /* 34 */ L"Float panel",
        /* 35 */ L"Active:",
        /* 36 */ L"Shadow:",
        /* 37 */ L"Grid",
        /* 38 */ L"Language",
        /* 39 */ L"Meter",
        /* 40 */ L"Text",
        /* 41 */ L"Don't show|Value|Percent",
        /* 42 */ L"Display",
        /* 43 */ L"Remainder",
        /* 44 */ L"Left|Center|Right",
        /* 45 */ L"Shortcuts font",
        /* 46 */ L"Tabs font",
        /* 47 */ L"The size of icons is changed. Scaled existing icons?",
        /* 48 */ L"Install plugin error",
        /* 49 */ L"Uninstall plugin error",
        /* 50 */ L"Delete a current tab?",
        /* 51 */ L"A current tab are contain items? Continue to delete?",
        /* 52 */ L"Delete a current item?",
        /* 53 */ L"Save the changes before exit?",
        /* 54 */ L"All supported",
        /* 55 */ L"All files",
        /* 56 */ L"Action type",
        /* 57 */ L"Exec file|Exec action|Star menu|Control panel",
        /* 58 */ L"Parameters",
        /* 59 */ L"Wait the ending of execution",
        /* 60 */ L"Time delay after start (sec.)",
        /* 61 */ L"Action",
        /* 62 */ L"Load all icons into memory",
        /* 63 */ L"Power Off",
        /* 64 */ L"Screen On",
        /* 65 */ L"Screen Off",
        /* 66 */ L"Reset",
        /* 67 */ L"Rotate to right",
        /* 68 */ L"Rotate to left",
        /* 69 */ L"Rotate on 180\u00B0",
        /* 70 */ L"Message box",
        // Our own texts, for failures the editor reports.
        /* 71 */ L"The launcher could not be saved.",
        /* 72 */ L"The file holds no picture that can be used.",
        /* 73 */ L"The meter could not be saved.",
        /* 74 */ L"The meter file could not be read.",
        /* 75 */ L"%1 exists. Replace it?",
        /* 76 */ L"Choose what the meter shows before saving it.",
    };
    static const wchar_t* const kFileDialog[kFileDialogTextCount] = {
        L"Folder:",
        L"File name:",
        L"Open",
        L"Save",
        L"Cancel",
        L"Icons|Small icons|List|Detail",
        L"Name|Size|Type|Time",
        L"Name|Size|Type|Date",
        L"Up level|Menu \"View\"|Menu \"Sort\"|Menu \"Files type\"",
    };
    static const wchar_t* const kFontDialog[kFontDialogTextCount] = {
        L"Ok",   L"Cancel", L"Font:",   L"Size:",      L"Color:",    L"Style:",
        L"Bold", L"Italic", L"Underline", L"StrikeOut", L"Pattern",
    };
    for (int i = 0; i < kInterfaceTextCount; i++) english.texts.text[i] = kTexts[i];
    for (int i = 0; i < kFileDialogTextCount; i++) english.fileDialog.text[i] = kFileDialog[i];
    for (int i = 0; i < kFontDialogTextCount; i++) english.fontDialog.text[i] = kFontDialog[i];
    return english;
}

} // namespace

// The tables are built on the first call and handed out read-only. LoadLanguage copies them before
// it applies a file, so they have to keep the English texts for later changes of language.
const LocaleTables& EnglishLocale() {
    static const LocaleTables english = MakeEnglish();
    return english;
}
