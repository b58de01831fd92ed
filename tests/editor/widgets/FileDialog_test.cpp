/*
 * Drives the real file dialog and checks what it lists, shows and returns. RunDialog opens the
 * dialog and hands its window to a callback, which sends the commands a user would cause, copies
 * what it sees into locals and must leave the dialog ended; the checks follow once the result is
 * back. Rows are addressed by index, so the tests depend on the listing order that the first test
 * fixes. The texts tests change the shared Locale() and load "Default" again before they end.
 * Column fitting, the replace question and name shortening are also tested as plain functions,
 * without a window.
 */
#include "FileDialog.h"
#include "FileDialogColumns.h"
#include "FileDialogText.h"
#include "NameInRoom.h"
#include "Localisation.h"
#include "ProgramFolder.h"
#include "WidgetsFixture.h"
#include "aygshell.h"

#include <gtest/gtest.h>

namespace {

using namespace widgets_test;
using namespace FileDialogIds;

// Tabs separate the filters, a bar separates a label from its patterns, and semicolons separate
// the patterns. kCmdType plus the index chooses one: 0 the Q files, 1 the text files, 2 a pattern
// that matches no file here. The very first pattern also supplies the extension ".qa" in the save
// test.
const wchar_t kFilters[] = L"Q files|*.qa;*.qb\tText|*.txt\tNothing|*.none";

// The folder of the listing tests: two folders, four ".qa"/".qb" files and
// a text file.
class FileDialogTest : public ::testing::Test {
  protected:
    // The file inside Alpha gives the tests a folder one level down with exactly one row, for
    // going up and for entering a typed folder.
    void SetUp() override {
        MakeListingFolder(temp_);
        MakeFile(temp_.File(L"Alpha\\inner.qa"), 5, 0);
    }
    // Ends in a backslash, so an expected path is this plus a name. The dialog's folder text is
    // compared with the same form.
    std::wstring Folder() const { return temp_.path() + L"\\"; }

    TempFolder temp_;
};

// Under the first filter and the starting order the rows are 0 Alpha, 1 zeta, 2 A.qb, 3 b.qa, 4
// c.qa, 5 d.QB. A change of filter, order or folder gives an index another meaning.
void SelectRow(HWND dialog, int row) {
    HWND list = GetDlgItem(dialog, kListFiles);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The search starts before the first row, and the result is -1 when no row is selected.
int SelectedRow(HWND dialog) { return ListView_GetNextItem(GetDlgItem(dialog, kListFiles), -1, LVNI_SELECTED); }

TEST_F(FileDialogTest, ListsFoldersAndTheFilesOfTheChosenFilter) {
    std::vector<std::vector<std::wstring>> seen;
    bool driven = false;
    const std::wstring result = RunDialog(
        FileDialogMode::Open, Folder(), kFilters, L"",
        [&](HWND dialog) {
            seen.push_back(ListedNames(dialog));  // the first filter at the start
            Command(dialog, kCmdType + 1);
            seen.push_back(ListedNames(dialog));
            Command(dialog, kCmdType + 2);
            seen.push_back(ListedNames(dialog));
            Command(dialog, IDCANCEL);
        },
        &driven);
    // A cancelled dialog returns an empty path, so the result alone could not tell a cancel from a
    // callback that never ran.
    ASSERT_TRUE(driven);
    EXPECT_EQ(result, L"");
    ASSERT_EQ(seen.size(), 3u);
    // Folders come before files, and letter case counts neither in the order (A.qb before b.qa)
    // nor in the filter (d.QB matches *.qb).
    EXPECT_EQ(seen[0], (std::vector<std::wstring>{L"Alpha", L"zeta", L"A.qb", L"b.qa", L"c.qa", L"d.QB"}));
    EXPECT_EQ(seen[1], (std::vector<std::wstring>{L"Alpha", L"zeta", L"e.txt"}));
    // Filters apply to files alone: with no file matching, both folders are still listed.
    EXPECT_EQ(seen[2], (std::vector<std::wstring>{L"Alpha", L"zeta"}));
}

TEST_F(FileDialogTest, SortsByEachOrderFromItsMenuCommand) {
    // Indexed by the offset from kCmdSort. The folders lead in each order; order 2, for example,
    // puts the .qa files before the .qb files and keeps each group sorted by name.
    const std::vector<std::wstring> expected[4] = {
        {L"Alpha", L"zeta", L"A.qb", L"b.qa", L"c.qa", L"d.QB"},
        {L"Alpha", L"zeta", L"A.qb", L"c.qa", L"d.QB", L"b.qa"},
        {L"Alpha", L"zeta", L"b.qa", L"c.qa", L"A.qb", L"d.QB"},
        // The folders were made in the test, so both are newer than the
        // files' days.
        {L"Alpha", L"zeta", L"c.qa", L"b.qa", L"A.qb", L"d.QB"},
    };
    std::vector<std::vector<std::wstring>> seen;
    RunDialog(FileDialogMode::Open, Folder(), kFilters, L"", [&](HWND dialog) {
        // Order 0 is what the dialog starts with, so it comes last, where it has to undo another
        // order. The results therefore lie shifted: seen[0] belongs to order 1 and seen[3] to
        // order 0.
        for (UINT order : {1u, 2u, 3u, 0u}) {
            Command(dialog, kCmdSort + order);
            seen.push_back(ListedNames(dialog));
        }
        Command(dialog, IDCANCEL);
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], expected[1]);
    EXPECT_EQ(seen[1], expected[2]);
    EXPECT_EQ(seen[3], expected[0]);
    // Folders made a moment apart: only the files' order is fixed here.
    ASSERT_EQ(seen[2].size(), 6u);
    // Skips the two folders at the front and compares the four files alone.
    EXPECT_EQ(std::vector<std::wstring>(seen[2].begin() + 2, seen[2].end()),
              std::vector<std::wstring>(expected[3].begin() + 2, expected[3].end()));
}

TEST_F(FileDialogTest, ViewCommandsSwitchTheListsView) {
    // Indexed by the offset from kCmdView, which is not the style's own value: view 1 is
    // LVS_SMALLICON, whose value is 2, and view 3 is LVS_REPORT, whose value is 1.
    const DWORD styles[4] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    std::vector<DWORD> seen;
    RunDialog(FileDialogMode::Open, Folder(), kFilters, L"", [&](HWND dialog) {
        // The view is a small number within the style bits, not a flag of its own, so it has to be
        // masked out before it is compared.
        seen.push_back(GetWindowLongW(GetDlgItem(dialog, kListFiles), GWL_STYLE) & LVS_TYPEMASK);
        for (UINT view = 0; view < 4; ++view) {
            Command(dialog, kCmdView + view);
            seen.push_back(GetWindowLongW(GetDlgItem(dialog, kListFiles), GWL_STYLE) & LVS_TYPEMASK);
        }
        Command(dialog, IDCANCEL);
    });
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], static_cast<DWORD>(LVS_REPORT));  // detail view at the start
    // Entry 0 was read before any command, hence the shift by one.
    for (int view = 0; view < 4; ++view) EXPECT_EQ(seen[view + 1], styles[view]) << view;
}

TEST_F(FileDialogTest, UpLevelWalksToTheParentAndStopsAtTheDriveRoot) {
    std::wstring above, rootAfter;
    std::vector<std::wstring> listed;
    int selected = -1;
    // Both start as the opposite of what is expected, so a callback that did not run fails the
    // test.
    bool rootButtonEnabled = true, innerButtonEnabled = false;
    // Starts inside Alpha without a trailing backslash; after going up, the folder text is
    // expected to carry one.
    RunDialog(FileDialogMode::Open, Folder() + L"Alpha", kFilters, L"", [&](HWND dialog) {
        HWND tools = GetDlgItem(dialog, kToolBar);
        innerButtonEnabled = SendMessageW(tools, TB_ISBUTTONENABLED, kCmdUpLevel, 0) != 0;
        listed = ListedNames(dialog);
        Command(dialog, kCmdUpLevel);
        above = ControlText(dialog, kTextFolder);
        selected = SelectedRow(dialog);
        Command(dialog, IDCANCEL);
    });
    EXPECT_TRUE(innerButtonEnabled);
    EXPECT_EQ(listed, std::vector<std::wstring>{L"inner.qa"});
    EXPECT_EQ(above, Folder());
    // The folder just left is selected: Alpha, the first row.
    EXPECT_EQ(selected, 0);

    RunDialog(FileDialogMode::Open, L"C:\\", kFilters, L"", [&](HWND dialog) {
        rootButtonEnabled = SendMessageW(GetDlgItem(dialog, kToolBar), TB_ISBUTTONENABLED, kCmdUpLevel, 0) != 0;
        // Sent to the dialog directly, past the disabled button, so the dialog itself has to stay
        // at the root when the command arrives.
        Command(dialog, kCmdUpLevel);
        rootAfter = ControlText(dialog, kTextFolder);
        Command(dialog, IDCANCEL);
    });
    EXPECT_FALSE(rootButtonEnabled);
    EXPECT_EQ(rootAfter, L"C:\\");
}

TEST_F(FileDialogTest, GivesTheChosenPathWholeAndNothingOnCancel) {
    // Each act must end the dialog itself, because nothing is sent after it. An empty expected
    // path stands for leaving without a choice.
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {"a selected row", [](HWND d) { SelectRow(d, 3); Command(d, IDOK); }, Folder() + L"b.qa"},
        {"a typed name", [](HWND d) { SetDlgItemTextW(d, kEditFileName, L"c.qa"); Command(d, IDOK); },
         Folder() + L"c.qa"},
        {"a typed folder, then a row in it",
         [](HWND d) {
             // The first OK enters the folder and keeps the dialog open. The list then holds
             // inner.qa alone, so row 0 means that file and the second OK returns it.
             SetDlgItemTextW(d, kEditFileName, L"Alpha");
             Command(d, IDOK);
             SelectRow(d, 0);
             Command(d, IDOK);
         },
         Folder() + L"Alpha\\inner.qa"},
        {"a typed full path", [this](HWND d) {
             // The full path is taken as it stands. The chosen filter lists only .qa and .qb
             // files, so this also shows that a typed name is not bound by the filter.
             SetDlgItemTextW(d, kEditFileName, temp_.File(L"e.txt").c_str());
             Command(d, IDOK);
         },
         Folder() + L"e.txt"},
        // Keys go through the dialog's own loop, as a user's do.
        {"a typed name and the Enter key",
         [](HWND d) {
             SetDlgItemTextW(d, kEditFileName, L"d.QB");
             HWND edit = GetDlgItem(d, kEditFileName);
             SetFocus(edit);
             // Posted, not sent: a sent message would go straight to the edit box's window
             // procedure and pass by the message loop, where Enter becomes the default action.
             PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
         },
         Folder() + L"d.QB"},
        {"the Escape key",
         [](HWND d) {
             // A valid name is in the box first, so an empty result shows that Escape discarded it
             // and not that there was nothing to return.
             SetDlgItemTextW(d, kEditFileName, L"d.QB");
             HWND edit = GetDlgItem(d, kEditFileName);
             SetFocus(edit);
             PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
         },
         L""},
        {"cancel after a selection", [](HWND d) { SelectRow(d, 3); Command(d, IDCANCEL); }, L""},
        {"the window closed", [](HWND d) { SendMessageW(d, WM_CLOSE, 0, 0); }, L""},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that one case's run cannot vouch for the next. The four cases
        // that expect an empty path need this check most.
        bool driven = false;
        EXPECT_EQ(RunDialog(FileDialogMode::Open, Folder(), kFilters, L"", c.act, &driven), c.expected) << c.what;
        EXPECT_TRUE(driven) << c.what;
    }
}

TEST_F(FileDialogTest, SelectingAFileNamesItInTheNameBox) {
    std::wstring named, afterFolder;
    // Opens with a name already in the box, so the first check shows it being replaced and not
    // just an empty box being filled.
    RunDialog(FileDialogMode::Open, Folder(), kFilters, L"old.qa", [&](HWND dialog) {
        SelectRow(dialog, 4);
        named = ControlText(dialog, kEditFileName);
        SelectRow(dialog, 1);  // a folder leaves the name alone
        afterFolder = ControlText(dialog, kEditFileName);
        Command(dialog, IDCANCEL);
    });
    EXPECT_EQ(named, L"c.qa");
    EXPECT_EQ(afterFolder, L"c.qa");
}

TEST_F(FileDialogTest, OpenRefusesANameThatDoesNotExist) {
    bool stillOpen = false;
    const std::wstring result = RunDialog(FileDialogMode::Open, Folder(), kFilters, L"", [&](HWND dialog) {
        SetDlgItemTextW(dialog, kEditFileName, L"missing.qa");
        Command(dialog, IDOK);
        // Read before the cancel below: a refused name and a cancelled dialog both end in an empty
        // result, and only this tells them apart.
        stillOpen = IsWindowVisible(dialog) != FALSE;
        Command(dialog, IDCANCEL);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, L"");
}

// Answers the next "qopLauncher" question box with `answer` and keeps its text.
class BoxAnswer {
  public:
    // Must exist before the command that raises the question, because the message box runs its own
    // loop and the command returns only after it is answered. The handler holds this object's
    // address, so the object has to stay in place while the watch lives.
    explicit BoxAnswer(int answer)
        : watch_(L"#32770",
                 [this, answer](HWND box) {
                     wchar_t text[512] = {};
                     GetDlgItemTextW(box, 0xFFFF, text, 512);
                     text_ = text;
                     SendMessageW(box, WM_COMMAND, answer, 0);
                 },
                 L"qopLauncher") {}
    bool asked() const { return watch_.acted(); }
    const std::wstring& text() const { return text_; }

  private:
    // Declared before watch_, so it is built earlier and destroyed later: the handler that writes
    // to it never outlives it.
    std::wstring text_;
    WhenShown watch_;
};

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAFile) {
    // `asks` tells whether the question must come up, `staysOpen` whether the dialog is still
    // there after the answer. "c" becomes "c.qa", which exists, so it is asked about; answering No
    // returns to the dialog, and the cancel that follows makes the result empty.
    const struct {
        const wchar_t* proposed;
        int answer;
        bool asks;
        bool staysOpen;
        std::wstring expected;
    } cases[] = {
        {L"new.qa", IDYES, false, false, Folder() + L"new.qa"},
        {L"b.qa", IDYES, true, false, Folder() + L"b.qa"},
        {L"b.qa", IDNO, true, true, L""},
        // The first pattern of the filter gives a name without one its
        // extension, and the question is asked for the name with it.
        {L"report", IDYES, false, false, Folder() + L"report.qa"},
        {L"c", IDNO, true, true, L""},
    };
    for (const auto& c : cases) {
        bool asked = false, staysOpen = false;
        const std::wstring result = RunDialog(FileDialogMode::Save, Folder(), kFilters, c.proposed, [&](HWND dialog) {
            BoxAnswer box(c.answer);
            Command(dialog, IDOK);
            asked = box.asked();
            staysOpen = IsWindowVisible(dialog) != FALSE;
            // After a No the dialog is still running, and RunDialog would not come back without
            // this. After a Yes, or with no question, it has already ended with a path.
            if (staysOpen) Command(dialog, IDCANCEL);
        });
        EXPECT_EQ(asked, c.asks) << c.proposed;
        EXPECT_EQ(staysOpen, c.staysOpen) << c.proposed;
        EXPECT_EQ(result, c.expected) << c.proposed;
    }
}

TEST_F(FileDialogTest, SaveProposesTheLastPartOfAPath) {
    std::wstring proposed;
    // The folder of the proposed path is dropped: only "name.qa" reaches the name box.
    RunDialog(FileDialogMode::Save, Folder(), kFilters, L"C:\\elsewhere\\name.qa", [&](HWND dialog) {
        proposed = ControlText(dialog, kEditFileName);
        Command(dialog, IDCANCEL);
    });
    EXPECT_EQ(proposed, L"name.qa");
}

TEST_F(FileDialogTest, AFolderThatCannotBeListedShowsAnEmptyList) {
    // One path that does not exist and one that names a file, not a folder.
    for (const std::wstring& folder : {Folder() + L"missing\\", Folder() + L"e.txt"}) {
        // Holds an entry at first, so an empty list later can only come from reading the dialog.
        std::vector<std::wstring> listed = {L"not read"};
        HWND box = nullptr;
        bool driven = false;
        const std::wstring result = RunDialog(
            FileDialogMode::Open, folder, kFilters, L"",
            [&](HWND dialog) {
                listed = ListedNames(dialog);
                // Looks for a message box while the dialog is open: the failure has to show as an
                // empty list, without an error box.
                box = ThreadWindow(L"#32770");
                Command(dialog, IDCANCEL);
            },
            &driven);
        EXPECT_TRUE(driven) << folder;
        EXPECT_TRUE(listed.empty()) << folder;
        EXPECT_EQ(box, nullptr) << folder;
        EXPECT_EQ(result, L"") << folder;
    }
}

TEST_F(FileDialogTest, WithoutFiltersEveryFileIsListed) {
    std::vector<std::wstring> listed;
    RunDialog(FileDialogMode::Open, Folder(), L"", L"", [&](HWND dialog) {
        listed = ListedNames(dialog);
        Command(dialog, kCmdType);  // no filter to choose: nothing changes
        Command(dialog, IDCANCEL);
    });
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Alpha", L"zeta", L"A.qb", L"b.qa", L"c.qa", L"d.QB", L"e.txt"}));
}

TEST_F(FileDialogTest, TypedPatternFiltersTheList) {
    std::vector<std::wstring> listed;
    RunDialog(FileDialogMode::Open, Folder(), kFilters, L"", [&](HWND dialog) {
        // OK on a name with wildcards filters the list and leaves the dialog open. The "?" stands
        // for one letter and case is ignored, so b.qa and c.qa match, A.qb does not, and the
        // folders stay.
        SetDlgItemTextW(dialog, kEditFileName, L"?.QA");
        Command(dialog, IDOK);
        listed = ListedNames(dialog);
        Command(dialog, IDCANCEL);
    });
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Alpha", L"zeta", L"b.qa", L"c.qa"}));
}

// What the dialog shows as its texts, in table order where it has them.
struct ShownTexts {
    std::wstring folderLabel, fileLabel, leftKey, rightKey, columns[4], hints[4];
};

// Reads from the live windows, so it has to be called inside the callback, before the dialog is
// ended.
ShownTexts ReadTexts(HWND dialog) {
    ShownTexts shown;
    shown.folderLabel = ControlText(dialog, kTextFolderLabel);
    shown.fileLabel = ControlText(dialog, kTextFileLabel);
    HWND bar = SHFindMenuBar(dialog);
    wchar_t key[64] = {};
    SHGetSoftKeyText(bar, SHMB_LEFT_KEY, key, 64);
    shown.leftKey = key;
    SHGetSoftKeyText(bar, SHMB_RIGHT_KEY, key, 64);
    shown.rightKey = key;
    HWND list = GetDlgItem(dialog, kListFiles);
    for (int column = 0; column < 4; ++column) {
        wchar_t title[64] = {};
        LVCOLUMNW info = {};
        info.mask = LVCF_TEXT;
        info.pszText = title;
        info.cchTextMax = 64;
        ListView_GetColumn(list, column, &info);
        shown.columns[column] = title;
    }
    // The hint the tool bar's tip asks its parent for, button by button.
    for (UINT button = 0; button < 4; ++button) {
        // Plays the part of the tip control. The structure starts zeroed for each button, so a
        // request without an answer leaves that hint empty instead of repeating the one before.
        NMTTDISPINFOW tip = {};
        tip.hdr.hwndFrom = nullptr;
        tip.hdr.idFrom = kCmdUpLevel + button;
        tip.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(dialog, WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
        // Copied at once, since the text belongs to whoever answered and the pointer need not hold
        // after the next request.
        if (tip.lpszText) shown.hints[button] = tip.lpszText;
    }
    return shown;
}

TEST(FileDialogTexts, ComeFromTheTablesAfterLoadLanguage) {
    const std::wstring langPath = ProgramFolder() + L"Lang\\";
    TempFolder temp;
    const struct {
        const wchar_t* language;
        FileDialogMode mode;
    } cases[] = {
        {L"Deutsch.1031", FileDialogMode::Open},
        {L"Deutsch.1031", FileDialogMode::Save},
        {L"Default", FileDialogMode::Open},
    };
    for (const auto& c : cases) {
        // The language is loaded before the dialog opens. The expected texts are then taken from
        // the same table, so this loop checks which entry goes to which control, not the wording.
        LoadLanguage(Locale(), langPath, c.language);
        const TLocaleOpenDialog& table = Locale().fileDialog;
        ShownTexts shown;
        RunDialog(c.mode, temp.path(), L"", L"", [&](HWND dialog) {
            shown = ReadTexts(dialog);
            Command(dialog, IDCANCEL);
        });
        EXPECT_EQ(shown.folderLabel, table.text[0]) << c.language;
        EXPECT_EQ(shown.fileLabel, table.text[1]) << c.language;
        // The left key is the one text here that depends on the mode: entry 3 for saving, entry 2
        // for opening.
        EXPECT_EQ(shown.leftKey, table.text[c.mode == FileDialogMode::Save ? 3 : 2]) << c.language;
        EXPECT_EQ(shown.rightKey, table.text[4]) << c.language;
        // Entries 7 and 8 each hold four texts in one string. The sizes are asserted before the
        // loop indexes them.
        const std::vector<std::wstring> columns = ListParts(table.text[7]);
        const std::vector<std::wstring> hints = ListParts(table.text[8]);
        ASSERT_EQ(columns.size(), 4u);
        ASSERT_EQ(hints.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shown.columns[i], columns[i]) << c.language << " column " << i;
            EXPECT_EQ(shown.hints[i], hints[i]) << c.language << " hint " << i;
        }
    }
    // The German file was really read: its texts are not the English ones.
    LoadLanguage(Locale(), langPath, L"Deutsch.1031");
    // Without this the loop above would also pass if loading had failed and left the English texts
    // in place, as the dialog and the table would still agree.
    EXPECT_NE(Locale().fileDialog.text[0], EnglishLocale().fileDialog.text[0]);
    EXPECT_NE(Locale().fileDialog.text[7], EnglishLocale().fileDialog.text[7]);
    // The locale is shared by the whole program, so the default goes back for the tests that run
    // later.
    LoadLanguage(Locale(), langPath, L"Default");
}

// Name gets what the others leave, and while that is under two fifths of the width, first the time
// and then the type is given up. With 381: 381 - 230 = 151 is below 152.4, so the date stands
// alone and Name gets 381 - 180 = 201. With 290: 290 - 180 = 110 is below 116, so Type goes and
// Name gets 290 - 120 = 170. Size and Date are kept even where they do not fit: at 100 they need
// 115, and Name is 0, not negative.
TEST(FileDialogColumns, NameTakesWhatSizeTypeAndDateLeave) {
    // Size 50, type 60, date with time 120, date alone 70.
    const ColumnNeeds usual = {50, 60, 120, 70};
    // A screen of 240 pixels: size 51, type 66, date 130 or 64.
    const ColumnNeeds narrow = {51, 66, 130, 64};
    const struct {
        const char* what;
        int available;
        ColumnNeeds needs;
        // In the order name, size, type, date, and whether the date shows its time.
        ColumnWidths expected;
    } cases[] = {
        {"room for all, date with time", 400, usual, {170, 50, 60, 120, true}},
        {"name keeps exactly two fifths", 390, usual, {160, 50, 60, 120, true}},
        {"name under two fifths: date alone", 381, usual, {201, 50, 60, 70, false}},
        {"date alone, type whole, name exactly two fifths", 300, usual, {120, 50, 60, 70, false}},
        {"name under two fifths with the date alone: type left out", 290, usual, {170, 50, 0, 70, false}},
        {"a 240-pixel screen: type left out", 219, narrow, {104, 51, 0, 64, false}},
        {"too narrow for anything: name empty", 100, narrow, {0, 51, 0, 64, false}},
        {"no width at all", -5, narrow, {0, 51, 0, 64, false}},
    };
    for (const auto& c : cases) {
        const ColumnWidths got = FitDetailColumns(c.available, c.needs);
        EXPECT_EQ(got.name, c.expected.name) << c.what;
        EXPECT_EQ(got.size, c.expected.size) << c.what;
        EXPECT_EQ(got.type, c.expected.type) << c.what;
        EXPECT_EQ(got.date, c.expected.date) << c.what;
        EXPECT_EQ(got.dateWithTime, c.expected.dateWithTime) << c.what;
    }
}

TEST_F(FileDialogTest, DetailViewFitsTheListWithSizesTypesAndDatesWhole) {
    // These start at values that fail the checks below, so they cannot pass unless the callback
    // has filled them in.
    bool sideways = true;
    int total = 0, inside = -1, rows = 0;
    int widths[4] = {};
    std::vector<std::string> cut;
    RunDialog(FileDialogMode::Open, Folder(), kFilters, L"", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, kListFiles);
        sideways = (GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL) != 0;
        RECT client = {};
        GetClientRect(list, &client);
        // The client area leaves out scroll bars and borders and starts at 0, so its right edge is
        // the width the columns have to share.
        inside = client.right;
        for (int column = 0; column < 4; ++column) total += ListView_GetColumnWidth(list, column);
        rows = ListView_GetItemCount(list);
        // Starts at 1 because Name is allowed to be shortened; the other columns must show their
        // texts whole.
        for (int column = 1; column < 4; ++column) {
            widths[column] = ListView_GetColumnWidth(list, column);
        }
        for (int row = 0; row < rows; ++row) {
            for (int column = 1; column < 4; ++column) {
                // Type alone may be left out on a narrow list; it then shows
                // nothing to cut.
                if (column == 2 && widths[column] == 0) continue;
                wchar_t text[128] = {};
                ListView_GetItemText(list, row, column, text, 128);
                // The list leaves some pixels on either side of a cell's text.
                if (ListView_GetStringWidth(list, text) + 10 > ListView_GetColumnWidth(list, column))
                    cut.push_back("row " + std::to_string(row) + " column " + std::to_string(column));
            }
        }
        Command(dialog, IDCANCEL);
    });
    EXPECT_FALSE(sideways);
    // Six rows leave the vertical scroll bar away: Name takes all the rest.
    EXPECT_EQ(rows, 6);
    // Equal, not merely within: a larger sum would bring the horizontal scroll bar, a smaller one
    // would leave a gap at the right.
    EXPECT_EQ(total, inside);
    EXPECT_GT(widths[1], 0) << "the Size column was left out";
    EXPECT_GT(widths[3], 0) << "the Date column was left out";
    for (const std::string& where : cut) ADD_FAILURE() << "text cut in " << where;
}

// Only the complete "%1" counts as a marker, so a lone "%" is treated as having none. The text put
// in is not searched again, which keeps a file called "%1.qa" intact.
TEST(FileDialogTexts, ReplaceQuestionPutsTheNameWhereTheMarkerIs) {
    const struct {
        const wchar_t* question;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"%1 exists. Replace it?", L"b.qa", L"b.qa exists. Replace it?"},
        {L"Replace %1?", L"a b.txt", L"Replace a b.txt?"},
        // Only the first marker is the name; a name holding a marker stays as it is.
        {L"%1 or %1?", L"x", L"x or %1?"},
        {L"%1 exists.", L"%1.qa", L"%1.qa exists."},
        // Without a marker the name goes on a line of its own above the text.
        {L"Replace it?", L"b.qa", L"b.qa\n\nReplace it?"},
        {L"", L"b.qa", L"b.qa\n\n"},
        {L"%", L"b.qa", L"b.qa\n\n%"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplaceQuestion(c.question, c.name), c.expected) << c.question;
}

TEST(FileDialogTexts, ReplaceQuestionIsInTheLoadedLanguage) {
    const std::wstring langPath = ProgramFolder() + L"Lang\\";
    TempFolder temp;
    // The proposed name has to exist already, or OK would return the path without asking.
    MakeFile(temp.File(L"b.qa"), 10, 1);
    const struct {
        const wchar_t* language;
        // The whole expected question, with the name filled in. The Russian one is written in
        // escapes, so it does not depend on the encoding in which the compiler reads the source.
        const wchar_t* question;
    } cases[] = {
        {L"Deutsch.1031", L"b.qa ist schon vorhanden. Ersetzen?"},
        {L"Russkiy.1049", L"b.qa \x0443\x0436\x0435 \x0441\x0443\x0449\x0435\x0441\x0442\x0432\x0443\x0435\x0442. "
                          L"\x0417\x0430\x043C\x0435\x043D\x0438\x0442\x044C?"},
        {L"Default", L"b.qa exists. Replace it?"},
    };
    for (const auto& c : cases) {
        LoadLanguage(Locale(), langPath, c.language);
        std::wstring asked;
        RunDialog(FileDialogMode::Save, temp.path(), kFilters, L"b.qa", [&](HWND dialog) {
            // No leaves the dialog open, so the cancel at the end is needed. The text is copied
            // out before the box object goes with the callback; it stays empty if no question
            // came.
            BoxAnswer box(IDNO);
            Command(dialog, IDOK);
            asked = box.text();
            Command(dialog, IDCANCEL);
        });
        EXPECT_EQ(asked, c.question) << c.language;
    }
    LoadLanguage(Locale(), langPath, L"Default");
}

}  // namespace

namespace {

// A width of one pixel a letter, so that the cuts below can be worked out
// by hand.
int Letters(const std::wstring& text) { return static_cast<int>(text.size()); }

// The dots and the kept end are set aside first, and the letters left over are shared, the odd one
// going to the front. In a room of 12, "..." and "12.png" take 9; of the remaining 3, two go
// before the dots and one after: "Ba...y12.png". In 6 even "...12.png" is too long, so only the
// last three letters follow the dots.
TEST(NameInRoom, CutsInTheMiddleKeepingTheNumberAndTheExtension) {
    const struct {
        const wchar_t* name;
        int room;
        const wchar_t* shown;
    } cases[] = {
        {L"short.png", 9, L"short.png"},                        // fits as it is
        {L"BackupBattery12.png", 19, L"BackupBattery12.png"},
        {L"BackupBattery12.png", 18, L"Backu...tery12.png"},    // 9 letters shared: 5 before, 4 after
        {L"BackupBattery12.png", 12, L"Ba...y12.png"},
        {L"BackupBattery12.png", 9, L"...12.png"},              // the kept end alone
        {L"BackupBattery12.png", 6, L"...png"},                 // not even that: its right end
        {L"notes.txt", 8, L"n....txt"},
        {L"Program Files", 9, L"Pro...les"},                    // no extension: the middle
        {L".profile", 7, L".p...le"},                           // a leading dot is no extension
    };
    for (const auto& c : cases) {
        const std::wstring shown = NameInRoom(c.name, c.room, Letters);
        EXPECT_EQ(shown, c.shown) << c.name << " in " << c.room;
    }
}

// Pictures that share a long beginning, each told apart by its number, in
// the detail view and in the list view: every name shows its number and
// extension, none is cut again by the list, and the room is used.
TEST(FileDialogNames, NamesSharingABeginningStayApartInTheDetailAndListViews) {
    TempFolder temp;
    // Far longer than a column has room for, so every name must be cut, and the differing digits
    // come at the very end, where a plain cut from the right would lose them.
    const std::wstring stem = L"The level picture of the backup battery meter as the Today screen shows it at level ";
    const std::wstring numbers[] = {L"01", L"02", L"10"};
    for (const std::wstring& number : numbers) MakeFile(temp.File(stem + number + L".png"), 10);
    // One entry per row in each vector, and one such record per view.
    struct Seen {
        std::vector<std::wstring> texts;
        std::vector<int> widths, labels;
    } seen[2];
    RunDialog(FileDialogMode::Open, temp.path() + L"\\", L"Pictures|*.png", L"", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, kListFiles);
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass uses the detail view the dialog opens with.
            if (pass == 1) Command(dialog, kCmdView + 2);  // the list view
            for (int row = 0; row < ListView_GetItemCount(list); ++row) {
                wchar_t text[MAX_PATH] = {};
                // This is the text the row holds, already shortened by the dialog, and not the
                // file's full name. Dots that the list itself adds when drawing would not appear
                // in it, which is why the widths are compared as well.
                ListView_GetItemText(list, row, 0, text, MAX_PATH);
                // The room for the text: a detail row's label; in the list
                // view, whose label is as wide as its text, the column
                // right of the icon.
                RECT label = {}, icon = {};
                ListView_GetItemRect(list, row, &label, pass == 0 ? LVIR_LABEL : LVIR_BOUNDS);
                ListView_GetItemRect(list, row, &icon, LVIR_ICON);
                seen[pass].texts.push_back(text);
                seen[pass].widths.push_back(ListView_GetStringWidth(list, text));
                // Bounds in the list view include the icon, so the room starts at the icon's right
                // edge there; in the detail view the label's own left edge counts if it lies
                // further right.
                seen[pass].labels.push_back(label.right - std::max(label.left, icon.right));
            }
        }
        Command(dialog, IDCANCEL);
    });
    for (int pass = 0; pass < 2; ++pass) {
        const char* view = pass == 0 ? "detail view" : "list view";
        ASSERT_EQ(seen[pass].texts.size(), 3u) << view;
        for (size_t row = 0; row < 3; ++row) {
            const std::wstring& text = seen[pass].texts[row];
            const std::wstring end = numbers[row] + L".png";
            EXPECT_NE(text.find(L"..."), std::wstring::npos) << view << ": not cut: " << testing::PrintToString(text);
            EXPECT_EQ(text.compare(0, 3, stem, 0, 3), 0) << view << ": " << testing::PrintToString(text);
            // Guards the subtraction below: with a shorter text the unsigned difference would wrap
            // round and substr would throw.
            ASSERT_GE(text.size(), end.size());
            EXPECT_EQ(text.substr(text.size() - end.size()), end) << view << ": " << testing::PrintToString(text);
            // The list leaves about 6 pixels on either side of a text.
            EXPECT_LE(seen[pass].widths[row] + 12, seen[pass].labels[row]) << view << ": cut again by the list";
            // The text fills at least three quarters of its room. With 200 pixels that means 150
            // or more, while the check above allows at most 188.
            EXPECT_GE(seen[pass].widths[row] * 4, seen[pass].labels[row] * 3) << view << ": room left unused";
        }
    }
}

}  // namespace
