// The font dialog and the font button on real windows: what the user
// chooses comes back exactly, Cancel changes nothing, a face this system
// lacks survives, the family marks, the second colour list with its label,
// and every text from the tables after a language is loaded.
#include "ColourFontFixture.h"
#include "DialogDriver.h"
#include "FontButton.h"
#include "FontDialog.h"
#include "ProgramFolder.h"
#include "Localisation.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cwctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace colourfont_test;

namespace {

// Create gets this id and CountCommands is asked for it, so a change is counted only when the
// button reports under the id it was made with.
constexpr int kButtonId = 31;

// Nothing is put between the two parts, so ProgramFolder() has to end in a separator of its own.
std::wstring LangFolder() { return ProgramFolder() + L"Lang\\"; }

// Puts the English tables back whatever a test loaded.
class EnglishAfterwards {
  public:
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so a loaded
    // language cannot leak into the next test.
    ~EnglishAfterwards() { Locale() = EnglishLocale(); }
};

// A family of this system of the given kind other than `besides`.
std::wstring SomeFace(FontKind kind, const std::wstring& besides = L"") {
    for (const FontFamily& family : ScreenFontFamilies()) {
        // The comparison ignores case, like the order of the family list. With the default empty
        // `besides`, the first family of the kind is returned.
        if (family.kind == kind && lstrcmpiW(family.face.c_str(), besides.c_str()) != 0) return family.face;
    }
    // An empty string means there is no such family; a test that needs one has to check for it
    // before using the face.
    return L"";
}

// Colours are COLORREF values with blue in the high byte, so Navy is 0x800000 and Teal 0x808000.
// The value 0x1000000, one bit above the 24 colour bits, is what the entry "Sys" stands for.
FontChoice Font(const std::wstring& face, int pixelHeight, uint32_t style, uint32_t colour, uint32_t extraColour) {
    FontChoice font;
    font.face = face;
    font.pixelHeight = pixelHeight;
    font.style = style;
    font.colour = colour;
    font.extraColour = extraColour;
    return font;
}

// Gives null for a control the dialog did not create, which the test of the second colour list
// relies on.
HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// The message is sent, not posted, so the click has been handled when this returns. On a check box
// it toggles: the result depends on the style the dialog was opened with.
void Click(HWND dialog, int id) { SendMessageW(Item(dialog, id), BM_CLICK, 0, 0); }

// Picks `entry` in one of the dialog's colour lists through its open list.
void PickColour(HWND dialog, int id, const wchar_t* entry) {
    // `face` is the closed field of the colour list here, not a font face; the tap on it opens the
    // list.
    HWND face = Item(dialog, id);
    Tap(face, 10, 6);
    // Stays null when the enumeration finds no open list, and the assertion below then reports it.
    HWND open = nullptr;
    // The open list belongs to the list's window; find it by its row texts.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM parameter) WINAPI -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            // The class name and visibility decide, so a hidden window of the same class is passed
            // over.
            if (IsWindowVisible(window) && lstrcmpW(name, L"qopColourDropDown") == 0) {
                *reinterpret_cast<HWND*>(parameter) = window;
                // FALSE ends the enumeration, so `open` holds the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&open));
    // A failed ASSERT returns from this helper only. The caller goes on to its soft key, so the
    // dialog still closes and the test does not hang in it.
    ASSERT_NE(open, nullptr) << "open list of " << id;
    // The rows belong to the child window, not to the drop-down frame, so the row helpers need the
    // child.
    HWND view = GetWindow(open, GW_CHILD);
    const int row = FindRow(view, entry);
    ASSERT_GE(row, 0) << entry;
    TapRow(view, row);
}

// Returns void because ASSERT can only be used in such functions; a face that is not in the list
// fails here and leaves the selection as it was.
void SelectFace(HWND dialog, const std::wstring& face) {
    HWND list = Item(dialog, FontDialog::kListFace);
    const int row = FindRow(list, face);
    // The face is narrowed character by character for the failure message only; the search above
    // used the wide text.
    ASSERT_GE(row, 0) << std::string(face.begin(), face.end());
    SelectRow(list, row);
}

// Replaces the whole text in one step, so the size does not pass through partial values such as 2
// on the way to 27.
void TypeSize(HWND dialog, const wchar_t* text) { SetWindowTextW(Item(dialog, FontDialog::kEditSize), text); }

std::wstring SelectedFace(HWND dialog) {
    HWND list = Item(dialog, FontDialog::kListFace);
    // Starting from -1 includes row 0 in the search. The message also answers -1 when nothing is
    // selected, which becomes the empty string.
    const int row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return row < 0 ? L"" : RowText(list, row);
}

// Uses EXPECT throughout, so one run reports each field that differs and not just the first;
// `what` names the case in the output.
void ExpectSame(const FontChoice& got, const FontChoice& expected, const char* what) {
    EXPECT_EQ(got.face, expected.face) << what;
    EXPECT_EQ(got.pixelHeight, expected.pixelHeight) << what;
    EXPECT_EQ(got.style, expected.style) << what;
    EXPECT_EQ(got.colour, expected.colour) << what;
    EXPECT_EQ(got.extraColour, expected.extraColour) << what;
}

TEST(FontFamilies, SortedOncePerFaceWithMarks) {
    const std::vector<FontFamily> families = ScreenFontFamilies();
    ASSERT_FALSE(families.empty());
    for (size_t i = 1; i < families.size(); ++i) {
        // Strictly less proves two things at once: the order, and that no face appears twice. Two
        // neighbours that differ only in case compare as 0 and fail.
        EXPECT_LT(lstrcmpiW(families[i - 1].face.c_str(), families[i].face.c_str()), 0) << i;
    }
    // Windows puts @ before the names of the variants for vertical writing; these must not be
    // offered as families of their own.
    for (const FontFamily& family : families) EXPECT_NE(family.face[0], L'@');
    // The machines here have TrueType faces (raster faces only where Wine's
    // own fonts are installed).
    EXPECT_NE(SomeFace(FontKind::TrueType), L"");
}

// Each case opens the dialog with a start font, acts on it, confirms with the left soft key and
// compares all five fields, so a field the case did not touch must come back unchanged.
TEST(FontDialog, ReturnsExactlyWhatWasChosen) {
    const std::wstring trueType = SomeFace(FontKind::TrueType);
    const std::wstring second = SomeFace(FontKind::TrueType, trueType);  // a second face
    ASSERT_FALSE(trueType.empty());
    ASSERT_FALSE(second.empty());
    struct Case {
        const char* what;
        FontChoice start;
        // Runs while the dialog is open and only makes the changes; the closing tap is added by
        // the loop below.
        std::function<void(HWND)> act;
        FontChoice expected;
    };
    // The clicks toggle, so the expected styles follow from the start: with all four set, clicking
    // Bold and StrikeOut leaves Italic and Underline. In the last case 0x30 | kFontBold becomes
    // 0x30, which shows that the dialog changes single bits and does not rebuild the style from
    // its check boxes. Colours such as 0x123456 must return as they are although no list entry is
    // picked for them.
    const std::vector<Case> cases = {
        {"nothing changed", Font(trueType, 13, kFontBold, 0x0000FF, 0x00FF00), [](HWND) {},
         Font(trueType, 13, kFontBold, 0x0000FF, 0x00FF00)},
        {"face, size, every style",
         Font(trueType, 13, 0, 0x000000, 0x000000),
         [&](HWND d) {
             SelectFace(d, second);
             TypeSize(d, L"27");
             // The start style is 0, so one click on each box switches it on.
             for (int id : {FontDialog::kCheckBold, FontDialog::kCheckItalic, FontDialog::kCheckUnderline,
                            FontDialog::kCheckStrikeOut}) {
                 Click(d, id);
             }
         },
         Font(second, 27, kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut, 0x000000, 0x000000)},
        {"styles off, both colours",
         Font(second, 8, kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut, 0x1000000, 0x1000000),
         [](HWND d) {
             Click(d, FontDialog::kCheckBold);
             Click(d, FontDialog::kCheckStrikeOut);
             // Navy gives 0x800000 because blue is the high byte; Silver, 0xC0C0C0, reads the same
             // in either byte order.
             PickColour(d, FontDialog::kComboColour, L"Navy");
             PickColour(d, FontDialog::kComboExtraColour, L"Silver");
         },
         Font(second, 8, kFontItalic | kFontUnderline, 0x800000, 0xC0C0C0)},
        {"Sys in both lists",
         Font(trueType, 40, kFontUnderline, 0x123456, 0xFFFFFF),
         [](HWND d) {
             // The start colours are ordinary ones, so 0x1000000 in the result can only come from
             // these picks.
             PickColour(d, FontDialog::kComboColour, L"Sys");
             PickColour(d, FontDialog::kComboExtraColour, L"Sys");
         },
         Font(trueType, 40, kFontUnderline, 0x1000000, 0x1000000)},
        {"a custom colour comes back as it came",
         Font(trueType, 9, kFontItalic, 0x123456, 0xABCDEF), [](HWND d) { Click(d, FontDialog::kCheckItalic); },
         Font(trueType, 9, 0, 0x123456, 0xABCDEF)},
        {"style bits beyond the four stay", Font(trueType, 9, 0x30 | kFontBold, 0, 0),
         [](HWND d) { Click(d, FontDialog::kCheckBold); }, Font(trueType, 9, 0x30, 0, 0)},
    };
    Host host;
    // The first argument puts "Sys" into the colour lists, the second is the text number of the
    // second list's label. One object serves all cases, so state left over from one run would show
    // up in the next.
    FontDialog dialog(true, 35);
    for (const Case& c : cases) {
        // A copy, because RunFontDialog writes the choice into the font it is given.
        FontChoice font = c.start;
        bool driven = false;
        const bool ok = RunFontDialog(dialog, host.get(), L"Tabs font", font,
                                      [&](HWND d) {
                                          // Has to come before the soft key, which accepts the
                                          // controls as they stand and ends the dialog.
                                          c.act(d);
                                          TapSoftKey(d, SHMB_LEFT_KEY);
                                      },
                                      &driven);
        // Checked apart from `ok`, so a dialog that was not operated at all can be told from one
        // that returned the wrong answer.
        EXPECT_TRUE(driven) << c.what;
        EXPECT_TRUE(ok) << c.what;
        ExpectSame(font, c.expected, c.what);
    }
}

TEST(FontDialog, CancelChangesNothing) {
    const std::wstring trueType = SomeFace(FontKind::TrueType);
    const std::wstring other = SomeFace(FontKind::TrueType, trueType);
    // Fields in the order face, height, style, colour, second colour. Each of them is changed in
    // the dialog below before it is cancelled.
    const FontChoice start = {trueType, 15, kFontItalic, 0x008000, 0x1000000};
    struct Case {
        const char* what;
        std::function<void(HWND)> close;
    };
    // Three ways out that must all count as Cancel. Close and Escape are posted, so the dialog's
    // own message loop picks them up after the callback returns; Escape goes to the face list, as
    // a key reaches the control with the focus and not the dialog.
    const Case cases[] = {
        {"right soft key", [](HWND d) { TapSoftKey(d, SHMB_RIGHT_KEY); }},
        {"window closed", [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); }},
        {"escape", [](HWND d) { PostMessageW(Item(d, FontDialog::kListFace), WM_KEYDOWN, VK_ESCAPE, 1); }},
    };
    Host host;
    FontDialog dialog(true, 36);
    for (const Case& c : cases) {
        FontChoice font = start;
        const bool ok = RunFontDialog(dialog, host.get(), L"Font", font, [&](HWND d) {
            // These edits give Cancel something to discard. Without them an unchanged font would
            // prove nothing.
            SelectFace(d, other);
            TypeSize(d, L"99");
            Click(d, FontDialog::kCheckBold);
            // Italic is set in the start font, so this click clears it while the one on Bold sets
            // a style: both directions must be undone.
            Click(d, FontDialog::kCheckItalic);
            PickColour(d, FontDialog::kComboColour, L"Red");
            PickColour(d, FontDialog::kComboExtraColour, L"Blue");
            c.close(d);
        });
        EXPECT_FALSE(ok) << c.what;
        ExpectSame(font, start, c.what);
    }
    // The owner is usable again afterwards.
    EXPECT_TRUE(IsWindowEnabled(host.get()));
}

TEST(FontDialog, OpensWithTheGivenFontShown) {
    const std::wstring trueType = SomeFace(FontKind::TrueType);
    Host host;
    FontDialog dialog(true, 35);
    FontChoice font = {trueType, 21, kFontBold | kFontStrikeOut, 0x808000, 0x1000000};
    // The checks run inside the callback because the controls can only be read while the dialog is
    // open. The result is ignored, as the dialog is left by Cancel.
    RunFontDialog(dialog, host.get(), L"Shortcuts font", font, [&](HWND d) {
        EXPECT_EQ(Text(d), L"Shortcuts font");
        EXPECT_EQ(SelectedFace(d), trueType);
        EXPECT_EQ(Text(Item(d, FontDialog::kEditSize)), L"21");
        // Two styles are set and two are not, so boxes wired to the wrong bits would be noticed.
        EXPECT_EQ(IsDlgButtonChecked(d, FontDialog::kCheckBold), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, FontDialog::kCheckItalic), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, FontDialog::kCheckUnderline), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, FontDialog::kCheckStrikeOut), BST_CHECKED);
        EXPECT_TRUE(IsWindowEnabled(d));
        EXPECT_FALSE(IsWindowEnabled(host.get()));  // modal over its owner
        TapSoftKey(d, SHMB_RIGHT_KEY);
    });
}

TEST(FontDialog, FaceMissingFromTheSystemIsListedAndKept) {
    Host host;
    // Opened without "Sys" and, through -1, without a second colour list.
    FontDialog dialog(false, -1);
    const std::wstring missing = L"No Such Face 4711";
    // The second colour is 0x42 although this dialog has no control for it; it must pass through
    // Ok untouched.
    FontChoice font = {missing, 12, 0, 0x000000, 0x42};
    const bool ok = RunFontDialog(dialog, host.get(), L"Font", font, [&](HWND d) {
        HWND list = Item(d, FontDialog::kListFace);
        // The missing face stands in the first row, ahead of the system's sorted families, and
        // carries the mark for an unknown kind.
        EXPECT_EQ(RowText(list, 0), missing);
        EXPECT_EQ(SelectedFace(d), missing);
        EXPECT_EQ(RowImage(list, 0), static_cast<int>(FontKind::Unknown));
        // Ok without any edit, so what returns is the dialog's own reading of the selected row and
        // its controls.
        TapSoftKey(d, SHMB_LEFT_KEY);
    });
    EXPECT_TRUE(ok);
    ExpectSame(font, {missing, 12, 0, 0x000000, 0x42}, "missing face");
}

// The kind of every family of the screen from the font type bits that the
// system's enumeration gives, gathered over all its character sets; faces
// in lower case.
std::map<std::wstring, FontKind> FamilyKindsOfTheSystem() {
    // Collects the type bits for each face. An entry starts at 0 when first touched, and every
    // further report of the same face adds its bits.
    std::map<std::wstring, DWORD> types;
    LOGFONTW query = {};
    // With this character set and an empty face name, GDI enumerates the families in all their
    // character sets, so one face may be reported several times.
    query.lfCharSet = DEFAULT_CHARSET;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &query,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM parameter) WINAPI -> int {
            std::wstring face = font->lfFaceName;
            // A non-zero result keeps the enumeration going; returning 0 here would end it at the
            // first skipped face.
            if (face.empty() || face[0] == L'@') return 1;
            // Lower case makes one key of spellings that differ only in case, as the dialog's list
            // treats them as one family.
            for (wchar_t& c : face) c = static_cast<wchar_t>(towlower(c));
            (*reinterpret_cast<std::map<std::wstring, DWORD>*>(parameter))[face] |= type;
            return 1;
        },
        reinterpret_cast<LPARAM>(&types), 0);
    ReleaseDC(nullptr, screen);
    std::map<std::wstring, FontKind> kinds;
    for (const auto& [face, type] : types) {
        // The order of the tests decides when several bits are set: a face reported as both raster
        // (1) and TrueType (4) has 5 and counts as TrueType. With no bit set it is Unknown.
        kinds[face] = (type & TRUETYPE_FONTTYPE) ? FontKind::TrueType
                      : (type & DEVICE_FONTTYPE) ? FontKind::Device
                      : (type & RASTER_FONTTYPE) ? FontKind::Raster
                                                 : FontKind::Unknown;
    }
    return kinds;
}

// Must fold exactly as FamilyKindsOfTheSystem does, since its result is looked up among those
// keys. It works on its own copy of the text.
std::wstring Lowered(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

// Compares the dialog's list with an enumeration made here independently of ScreenFontFamilies, so
// an error in that function cannot hide itself.
TEST(FontDialog, FamiliesCarryTheMarkOfTheirKind) {
    const std::map<std::wstring, FontKind> kinds = FamilyKindsOfTheSystem();
    ASSERT_FALSE(kinds.empty());
    Host host;
    FontDialog dialog(true, -1);
    FontChoice font = {L"", 12, 0, 0, 0};
    std::vector<std::pair<std::wstring, int>> rows;  // face and mark, top to bottom
    // Neither empty nor a real face, so a callback that did not run is not mistaken for an empty
    // selection.
    std::wstring selected = L"not read";
    RunFontDialog(dialog, host.get(), L"Font", font, [&](HWND d) {
        HWND list = Item(d, FontDialog::kListFace);
        selected = SelectedFace(d);
        const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        // Rows are copied out and judged after the dialog has closed. A fatal assertion inside the
        // callback would return before the closing tap.
        for (int row = 0; row < count; ++row) rows.emplace_back(RowText(list, row), RowImage(list, row));
        TapSoftKey(d, SHMB_RIGHT_KEY);
    });
    EXPECT_EQ(selected, L"");  // an empty face selects nothing
    // Every family of the system once, sorted without regard to case, with
    // the mark of its kind (the marks are in FontKind's order).
    ASSERT_EQ(rows.size(), kinds.size());
    std::map<FontKind, int> marked;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::wstring face = Lowered(rows[i].first);
        if (i > 0) {
            EXPECT_LT(Lowered(rows[i - 1].first), face) << i;
        }
        const auto kind = kinds.find(face);
        // Fatal, because the iterator is dereferenced next.
        ASSERT_NE(kind, kinds.end()) << std::string(face.begin(), face.end());
        // The image index is compared with the enum value directly, so a new or moved FontKind
        // needs its mark at the same place.
        EXPECT_EQ(rows[i].second, static_cast<int>(kind->second)) << std::string(face.begin(), face.end());
        ++marked[kind->second];
    }
    // The machines here have TrueType faces; raster ones where Wine's own
    // fonts are installed.
    EXPECT_GT(marked[FontKind::TrueType], 0);
}

TEST(FontDialog, SecondColourListOnlyWhenAskedWithItsLabel) {
    struct Case {
        int extraLabelText;
        bool shown;
        const wchar_t* label;
    };
    // Text numbers 35 and 36 give labels that begin with a space; -1 means no second list, and
    // then the label is not looked at.
    const Case cases[] = {{35, true, L" Active:"}, {36, true, L" Shadow:"}, {-1, false, L""}};
    Host host;
    for (const Case& c : cases) {
        // Made anew for each case, as the label's text number is fixed by the constructor.
        FontDialog dialog(true, c.extraLabelText);
        FontChoice font = {L"", 12, 0, 0, 0};
        RunFontDialog(dialog, host.get(), L"Font", font, [&](HWND d) {
            EXPECT_EQ(Item(d, FontDialog::kComboExtraColour) != nullptr, c.shown) << c.extraLabelText;
            if (c.shown) {
                EXPECT_EQ(Text(Item(d, FontDialog::kTextExtraColour)), c.label);
            }
            TapSoftKey(d, SHMB_RIGHT_KEY);
        });
    }
}

TEST(FontDialog, ColourListsHaveSysOnlyWhenAsked) {
    Host host;
    for (bool withSys : {true, false}) {
        FontDialog dialog(withSys, 35);
        FontChoice font = {L"", 12, 0, 0x0000FF, 0x0000FF};
        RunFontDialog(dialog, host.get(), L"Font", font, [&](HWND d) {
            Tap(Item(d, FontDialog::kComboColour), 10, 6);
            HWND open = widgets_test::ThreadWindow(L"qopColourDropDown");
            ASSERT_NE(open, nullptr);
            // The first row tells the two modes apart: "Sys" precedes the colours when asked for,
            // otherwise the list begins with "Black".
            EXPECT_EQ(RowText(GetWindow(open, GW_CHILD), 0), withSys ? L"Sys" : L"Black");
            // Closes just the open colour list; the dialog stays and is ended by the soft key
            // after it.
            Key(GetWindow(open, GW_CHILD), VK_ESCAPE);
            TapSoftKey(d, SHMB_RIGHT_KEY);
        });
    }
}

TEST(FontDialog, TextsComeFromTheTablesOfTheLoadedLanguage) {
    // Declared first and so destroyed last: English returns after the dialog and its host are
    // gone.
    EnglishAfterwards restore;
    struct Case {
        const wchar_t* language;
        const wchar_t* texts[13];  // Ok, Cancel, Font, Size, Color, extra, Style, B, I, U, S, Pattern, button
    };
    const Case cases[] = {
        {L"Default",
         {L"Ok", L"Cancel", L"Font:", L"Size:", L"Color:", L" Active:", L"Style:", L"Bold", L"Italic", L"Underline",
          L"StrikeOut", L"Pattern", L"Font"}},
        {L"Deutsch.1031",
         {L"OK", L"Abbrechen", L"Schriftart:", L"Größe:", L"Farbe:", L" Aktiv:", L"Stil:", L"Fett", L"Kursiv",
          L"Unterstrichen", L"Durchgestrichen", L"Muster", L"Schrift"}},
    };
    // The order must match the texts of a case: entry i here is texts[i + 2], so these ten
    // controls use texts 2 to 11. Texts 0 and 1 are the soft keys, text 12 is the button.
    const int ids[] = {FontDialog::kTextFont,        FontDialog::kTextSize,    FontDialog::kTextColour,
                       FontDialog::kTextExtraColour, FontDialog::kTextStyle,   FontDialog::kCheckBold,
                       FontDialog::kCheckItalic,     FontDialog::kCheckUnderline, FontDialog::kCheckStrikeOut,
                       FontDialog::kTextPattern};
    Host host;
    // One dialog across the languages: the texts are set as it opens.
    FontDialog dialog(true, 35);
    for (const Case& c : cases) {
        // Has to come before the dialog opens and the button is created, as both are expected to
        // show the new language.
        LoadLanguage(Locale(), LangFolder(), c.language);
        FontChoice font = {L"", 12, 0, 0, 0};
        RunFontDialog(dialog, host.get(), L"Font", font, [&](HWND d) {
            EXPECT_EQ(SoftKeyText(d, SHMB_LEFT_KEY), c.texts[0]);
            EXPECT_EQ(SoftKeyText(d, SHMB_RIGHT_KEY), c.texts[1]);
            for (size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(Text(Item(d, ids[i])), c.texts[i + 2]) << i;
            TapSoftKey(d, SHMB_RIGHT_KEY);
        });
        FontButton button;
        const RECT rect = {10, 10, 80, 30};
        ASSERT_TRUE(button.Create(host.get(), kButtonId, rect, 46, 35));
        EXPECT_EQ(Text(button.button()), c.texts[12]);
    }
}

// Where the dialog's controls lie: inside the client area above the
// soft-key bar, apart from one another, each wide enough for its text.
TEST(FontDialog, ControlsFitTheScreenApartAndShowTheirWholeTexts) {
    EnglishAfterwards restore;
    struct Case {
        const wchar_t* language;
        int extraLabelText;
    };
    // Covers both layouts, with and without the second list, and translations whose texts differ
    // in length from the English ones.
    const Case cases[] = {{L"Default", 35}, {L"Default", -1}, {L"Deutsch.1031", 36}, {L"Russkiy.1049", 35}};
    const int ids[] = {FontDialog::kTextFont,        FontDialog::kListFace,      FontDialog::kTextSize,
                       FontDialog::kEditSize,        FontDialog::kTextColour,
                       FontDialog::kComboColour,     FontDialog::kTextExtraColour, FontDialog::kComboExtraColour,
                       FontDialog::kTextStyle,       FontDialog::kCheckBold,     FontDialog::kCheckItalic,
                       FontDialog::kCheckUnderline,  FontDialog::kCheckStrikeOut, FontDialog::kTextPattern,
                       FontDialog::kPaintSample};
    const int checks[] = {FontDialog::kCheckBold, FontDialog::kCheckItalic, FontDialog::kCheckUnderline,
                          FontDialog::kCheckStrikeOut};
    Host host;
    for (const Case& c : cases) {
        LoadLanguage(Locale(), LangFolder(), c.language);
        FontDialog dialog(true, c.extraLabelText);
        FontChoice font = Font(L"", 12, 0, 0, 0);
        bool driven = false;
        RunFontDialog(dialog, host.get(), L"Font", font, [&](HWND d) {
            RECT client = {};
            GetClientRect(d, &client);
            // The soft-key bar covers the bottom of the client area, so a control reaching under
            // it would be hidden.
            client.bottom -= SHMenuBarHeight();
            std::vector<std::pair<int, RECT>> placed;
            for (int id : ids) {
                HWND control = Item(d, id);
                // With -1 the second list and its label do not exist.
                if (!control) continue;
                RECT rect = {};
                GetWindowRect(control, &rect);
                // Turns screen into dialog coordinates; the 2 makes the call treat the rectangle
                // as its two corner points.
                MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&rect), 2);
                EXPECT_GE(rect.left, client.left) << id;
                EXPECT_GE(rect.top, client.top) << id;
                EXPECT_LE(rect.right, client.right) << id;
                EXPECT_LE(rect.bottom, client.bottom) << id;
                EXPECT_GT(rect.right - rect.left, 0) << id;
                EXPECT_GT(rect.bottom - rect.top, 0) << id;
                for (const auto& other : placed) {
                    RECT overlap = {};
                    // Each control is tested against those placed before it, so every pair is met
                    // once. Shared edges are no overlap: one ending at 40 and one starting at 40
                    // pass.
                    EXPECT_FALSE(IntersectRect(&overlap, &rect, &other.second)) << id << " over " << other.first;
                }
                placed.push_back({id, rect});
            }
            HDC dc = GetDC(d);
            for (int id : checks) {
                HWND check = Item(d, id);
                const std::wstring text = Text(check);
                // Extents are measured in the font selected into the device context, so the
                // control's own font must go in first.
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(check, WM_GETFONT, 0, 0)));
                SIZE size = {};
                GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
                RECT rect = {};
                GetClientRect(check, &rect);
                // Beside its text the box needs room for the check mark. A client rectangle starts
                // at 0, so its right edge is its width.
                EXPECT_LE(size.cx + GetSystemMetrics(SM_CXMENUCHECK), rect.right) << id;
            }
            ReleaseDC(d, dc);
            TapSoftKey(d, SHMB_RIGHT_KEY);
        }, &driven);
        // The layout checks are all in the callback; if it did not run, they would pass unnoticed.
        EXPECT_TRUE(driven);
    }
}

TEST(FontButton, PressOpensTheDialogAndTakesItsChoiceOnOk) {
    const std::wstring trueType = SomeFace(FontKind::TrueType);
    const std::wstring second = SomeFace(FontKind::TrueType, trueType);  // a second face
    struct Case {
        int titleText;
        int extraText;
        const wchar_t* title;
        const wchar_t* extraLabel;
    };
    const Case cases[] = {{46, 35, L"Tabs font", L" Active:"}, {45, 35, L"Shortcuts font", L" Active:"},
                          {18, 36, L"Font", L" Shadow:"}};
    for (const Case& c : cases) {
        Host host;
        FontButton button;
        const RECT rect = {10, 10, 80, 30};
        ASSERT_TRUE(button.Create(host.get(), kButtonId, rect, c.titleText, c.extraText));
        const FontChoice start = {trueType, 16, kFontBold, 0x1000000, 0x0000FF};
        button.SetFont(start);

        // Cancel: the font stays, the parent hears nothing.
        widgets_test::WhenShown cancel(FontDialog::kClassName, [&](HWND d) {
            EXPECT_EQ(Text(d), c.title);
            EXPECT_EQ(Text(Item(d, FontDialog::kTextExtraColour)), c.extraLabel);
            SelectFace(d, second);
            TapSoftKey(d, SHMB_RIGHT_KEY);
        });
        // The click does not return until the modal dialog has closed, so the handler that
        // operates it must be set up beforehand.
        SendMessageW(button.button(), BM_CLICK, 0, 0);
        Pump();
        EXPECT_TRUE(cancel.acted());
        ExpectSame(button.font(), start, "cancel");
        // Also guards the later count: as Cancel sent nothing, the single command expected after
        // Ok must come from Ok.
        EXPECT_EQ(CountCommands(kButtonId, FontButton::kChanged), 0);

        // Ok: the dialog's font and second colour are the button's now.
        widgets_test::WhenShown ok(FontDialog::kClassName, [&](HWND d) {
            SelectFace(d, second);
            TypeSize(d, L"11");
            Click(d, FontDialog::kCheckBold);
            Click(d, FontDialog::kCheckUnderline);
            PickColour(d, FontDialog::kComboColour, L"Teal");
            PickColour(d, FontDialog::kComboExtraColour, L"Sys");
            TapSoftKey(d, SHMB_LEFT_KEY);
        });
        SendMessageW(button.button(), BM_CLICK, 0, 0);
        Pump();
        EXPECT_TRUE(ok.acted());
        // From the start style Bold, one click clears Bold and another sets Underline, which
        // leaves Underline alone.
        ExpectSame(button.font(), {second, 11, kFontUnderline, 0x808000, 0x1000000}, "ok");
        EXPECT_EQ(CountCommands(kButtonId, FontButton::kChanged), 1);
    }
}

// The sample over the fills its captions are seen on: white captions on a
// navy fill and silver ones on a maroon fill both show, each half on its
// own fill. Without fills the sample is on the window's colour.
TEST(FontButton, TheSampleIsDrawnOverTheFillsTheCaptionsAreSeenOn) {
    // Wine's own face, whose letters fill their height.
    const std::wstring face = L"Tahoma";
    // These are COLORREF values, whereas the picture gives 0x00RRGGBB: navy is 0x800000 here but
    // is read back as 0x000080.
    const COLORREF navy = RGB(0, 0, 128), maroon = RGB(128, 0, 0);
    struct Half {
        uint32_t background = 0;  // 0x00RRGGBB, beside the frame
        int bright = 0;           // pixels of every channel above 0xB0
    };
    // Examines the columns from `from` up to but not including `to`, so the two halves do not
    // share a column.
    const auto look = [](const dialog_drive::WindowPicture& picture, int from, int to) {
        Half half;
        half.background = picture.At(from + 2, picture.height / 2);
        // The outermost rows and columns are left out, so a bright frame is not counted as
        // lettering.
        for (int y = 1; y + 1 < picture.height; ++y)
            for (int x = from + 1; x + 1 < to; ++x) {
                const uint32_t p = picture.At(x, y);
                // The threshold lies between captions and fills: white (0xFF) and silver (0xC0)
                // pass in all three channels, while navy and maroon reach 0x80 in one channel at
                // most.
                if (((p >> 16) & 0xFF) > 0xB0 && ((p >> 8) & 0xFF) > 0xB0 && (p & 0xFF) > 0xB0) ++half.bright;
            }
        return half;
    };
    for (const bool withFills : {true, false}) {
        SCOPED_TRACE(withFills ? "with fills" : "without fills");
        Host host;
        FontButton button;
        const RECT rect = {10, 10, 80, 30};
        ASSERT_TRUE(button.Create(host.get(), kButtonId, rect, 46, 35));
        button.SetFont({face, 20, kFontBold, 0xFFFFFF, 0xC0C0C0});
        if (withFills) button.SetSampleFills(navy, maroon);
        Half left, right;
        widgets_test::WhenShown shown(FontDialog::kClassName, [&](HWND d) {
            const dialog_drive::WindowPicture picture = dialog_drive::PictureOf(Item(d, FontDialog::kPaintSample));
            ASSERT_GT(picture.width, 0);
            left = look(picture, 0, picture.width / 2);
            right = look(picture, picture.width / 2, picture.width);
            TapSoftKey(d, SHMB_RIGHT_KEY);
        });
        SendMessageW(button.button(), BM_CLICK, 0, 0);
        Pump();
        // Fatal, because without the callback both halves would still hold their zero defaults.
        ASSERT_TRUE(shown.acted());
        if (withFills) {
            EXPECT_EQ(left.background, 0x000080u);
            EXPECT_EQ(right.background, 0x800000u);
            EXPECT_GT(left.bright, 20) << "the white caption does not show on its fill";
            EXPECT_GT(right.bright, 20) << "the silver caption does not show on its fill";
        } else {
            const COLORREF window = GetSysColor(COLOR_WINDOW);
            // Rebuilds the system colour in the picture's channel order. Bright pixels are not
            // counted in this branch, since the window colour may itself be bright.
            const uint32_t expected = (GetRValue(window) << 16) | (GetGValue(window) << 8) | GetBValue(window);
            EXPECT_EQ(left.background, expected);
            EXPECT_EQ(right.background, expected);
        }
    }
}

TEST(FontButton, DisabledWithItsWindowAndLabelledFont) {
    Host host;
    FontButton button;
    const RECT rect = {10, 10, 80, 30};
    ASSERT_TRUE(button.Create(host.get(), kButtonId, rect, 46, 35));
    EXPECT_EQ(Text(button.button()), L"Font");
    EnableWindow(button.hwnd(), FALSE);
    // Windows does not pass the disabled state on to child windows, so the outer window has to
    // forward it to the inner button for this to hold.
    EXPECT_FALSE(IsWindowEnabled(button.button()));
    EnableWindow(button.hwnd(), TRUE);
    EXPECT_TRUE(IsWindowEnabled(button.button()));
}

}  // namespace
