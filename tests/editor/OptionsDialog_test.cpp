// The options dialog as the user meets it: the grid steps and the language
// list it opens with, what Ok stores and reports, Cancel, and the main
// window's follow-up: its texts, the snapping and the dots of the preview.
#include "MainWindowFixture.h"
#include "OptionsAboutDriver.h"
#include "PreviewFixture.h"

#include "GridSnap.h"
#include "MainCommands.h"
#include "dialogs/OptionsDialog.h"

#include "aygshell.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <utility>

using namespace dialog_test;
using namespace mainwindow_test;

namespace {

// The two failure answers are in parentheses, so a comparison with a language name fails and the
// message tells which case it was.
std::wstring SelectedLanguage(HWND dialog) {
    HWND list = GetDlgItem(dialog, kComboLanguage);
    const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return L"(none)";
    wchar_t text[128] = {};
    // CB_GETLBTEXT takes no buffer size, so the length has to be checked before the copy. The
    // length leaves out the terminating null: 127 characters still fit the 128 places.
    if (SendMessageW(list, CB_GETLBTEXTLEN, index, 0) >= 128) return L"(long)";
    SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

void SelectLanguage(HWND dialog, const wchar_t* name) {
    HWND list = GetDlgItem(dialog, kComboLanguage);
    // Starting at -1 searches the list from its top, and the whole entry has to match, though
    // letter case does not count. A name that isn't found gives CB_ERR, which is -1, and
    // CB_SETCURSEL then clears the selection. CB_SETCURSEL sends the dialog no CBN_SELCHANGE.
    const LRESULT index = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    SendMessageW(list, CB_SETCURSEL, index, 0);
}

// Where two pictures of the preview differ, as (x, y) from its top-left.
std::set<std::pair<int, int>> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                                          int height) {
    std::set<std::pair<int, int>> places;
    const int rowSize = (width * 3 + 3) & ~3;
    if (a.size() != b.size() || a.size() < static_cast<size_t>(rowSize) * height) return places;
    for (int y = 0; y < height; ++y) {
        const size_t row = static_cast<size_t>(height - 1 - y) * rowSize;  // rows bottom-up
        for (int x = 0; x < width; ++x)
            if (memcmp(&a[row + x * 3], &b[row + x * 3], 3) != 0) places.insert({x, y});
    }
    return places;
}

// The main window whose preview is read back as pixels.
class OptionsPreviewTest : public preview_test::PreviewTest {};

class OptionsTest : public MainWindowTest {
  protected:
    // Runs the dialog on the status of the session with `steps`, then the key.
    int Run(std::function<void(HWND)> steps, int key = IDOK) {
        DialogDriver driver(kOptionsDialogClass, std::move(steps), key, kComboLanguage);
        const int flags = EditOptions(nullptr, session_.status, session_.paths.langPath);
        driver.Join();
        EXPECT_TRUE(driver.found());
        return flags;
    }
};

}  // namespace

TEST(LanguageChoices, DefaultFirstThenTheLanguageFilesWithoutTheirExtension) {
    const std::vector<std::wstring> choices = LanguageChoices(ProgramFolder() + L"Lang\\");
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0], L"Default");
    // The folder's own order; both files shipped beside the program.
    EXPECT_TRUE((choices[1] == L"Deutsch.1031" && choices[2] == L"Russkiy.1049") ||
                (choices[1] == L"Russkiy.1049" && choices[2] == L"Deutsch.1031"));
    // A missing folder still gives the one built-in entry, so the dialog has something to select.
    EXPECT_EQ(LanguageChoices(ProgramFolder() + L"NoSuchFolder\\"), std::vector<std::wstring>{L"Default"});
}

// A stored name that isn't in the list is shown as "Default", and Ok then stores that. The stored
// text changes from "Klingon" to "Default", so the language flag is reported although the user
// touched nothing.
TEST_F(OptionsTest, OpensOnTheStoredLanguageOrDefaultAndReportsANameChange) {
    struct Case {
        const wchar_t* stored;
        const wchar_t* shown;
        int flags;  // Ok without touching anything
    } cases[] = {
        {L"_Default", L"Default", kOptionsLanguageChanged},
        {L"Klingon", L"Default", kOptionsLanguageChanged},
        {L"deutsch.1031", L"Default", kOptionsLanguageChanged},  // letter case counts
        {L"Deutsch.1031", L"Deutsch.1031", 0},
        {L"Default", L"Default", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored);
        // Ok writes to the status, so each case sets its starting values again.
        session_.status.Lang = c.stored;
        session_.status.GridW = 4;
        session_.status.GridH = 5;
        std::wstring shown, gridW, gridH;
        // The texts are copied out while the dialog is open, since its controls are gone once Run
        // returns.
        const int flags = Run([&](HWND dialog) {
            shown = SelectedLanguage(dialog);
            gridW = ControlText(dialog, kEditGridW);
            gridH = ControlText(dialog, kEditGridH);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(gridW, L"4");
        EXPECT_EQ(gridH, L"5");
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(session_.status.Lang, c.shown);
        EXPECT_EQ(session_.status.GridW, 4);
        EXPECT_EQ(session_.status.GridH, 5);
    }
}

// The flags tell what differs from the start of 4, 4 and "Default". In the third case only the
// height changes, from 4 to 12, and that alone is enough for the grid flag.
TEST_F(OptionsTest, OkStoresWhatWasTypedAndCancelNothing) {
    struct Case {
        const wchar_t* gridW;
        const wchar_t* gridH;
        const wchar_t* language;
        int key;
        int flags;
        int storedW, storedH;
        const wchar_t* storedLang;
    } cases[] = {
        {L"500", L"4", nullptr, IDOK, kOptionsGridChanged, 500, 4, L"Default"},  // beyond the arrows' range
        {L"", L"4", nullptr, IDOK, kOptionsGridChanged, 0, 4, L"Default"},       // empty is 0
        {L"4", L"12", L"Russkiy.1049", IDOK, kOptionsGridChanged | kOptionsLanguageChanged, 4, 12, L"Russkiy.1049"},
        {L"4", L"4", L"Russkiy.1049", IDOK, kOptionsLanguageChanged, 4, 4, L"Russkiy.1049"},
        {L"9", L"9", L"Russkiy.1049", IDCANCEL, 0, 4, 4, L"Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gridW << " " << c.gridH << " " << c.key);
        session_.status.Lang = L"Default";
        session_.status.GridW = 4;
        session_.status.GridH = 4;
        const int flags = Run(
            [&](HWND dialog) {
                // Setting the text directly goes past the arrows and their range, which is how 500
                // gets into the box.
                SetWindowTextW(GetDlgItem(dialog, kEditGridW), c.gridW);
                SetWindowTextW(GetDlgItem(dialog, kEditGridH), c.gridH);
                // A null language leaves the selection the dialog opened with.
                if (c.language) SelectLanguage(dialog, c.language);
            },
            c.key);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(session_.status.GridW, c.storedW);
        EXPECT_EQ(session_.status.GridH, c.storedH);
        EXPECT_EQ(session_.status.Lang, c.storedLang);
    }
}

// Both boxes start one step from their limit, so the first press reaches it and the other two must
// change nothing: 239, 240, 240, 240 and 1, 0, 0, 0.
TEST_F(OptionsTest, UpDownArrowsStopAtTheirRange) {
    session_.status.GridW = 239;
    session_.status.GridH = 1;
    std::wstring afterUp, afterDown;
    Run([&](HWND dialog) {
        // Three presses of the up key in the first box and of the down key
        // in the second, as the arrows step them.
        for (int i = 0; i < 3; ++i) {
            for (HWND edit : {GetDlgItem(dialog, kEditGridW), GetDlgItem(dialog, kEditGridH)}) {
                const WPARAM key = edit == GetDlgItem(dialog, kEditGridW) ? VK_UP : VK_DOWN;
                // The last argument imitates a real key: a repeat count of 1 on the way down, and
                // on release also the two top bits, which say that the key was down and is now let
                // go.
                SendMessageW(edit, WM_KEYDOWN, key, 1);
                SendMessageW(edit, WM_KEYUP, key, 0xC0000001);
            }
        }
        // Read before Ok is pressed, so these are the texts the arrows left; the status fields
        // checked below are what Ok made of them.
        afterUp = ControlText(dialog, kEditGridW);
        afterDown = ControlText(dialog, kEditGridH);
    });
    EXPECT_EQ(afterUp, L"240");
    EXPECT_EQ(afterDown, L"0");
    EXPECT_EQ(session_.status.GridW, 240);
    EXPECT_EQ(session_.status.GridH, 0);
}

TEST_F(OptionsTest, TheMainWindowFollowsTheNewLanguageAndGridAtOnce) {
    session_.status.Lang = L"Default";
    session_.status.GridW = 4;
    session_.status.GridH = 4;
    Open();
    LocaleTables german;
    LoadLanguage(german, session_.paths.langPath, L"Deutsch.1031");
    ASSERT_NE(german.texts.text[2], L"File");

    DialogDriver driver(
        kOptionsDialogClass,
        [](HWND dialog) {
            SetWindowTextW(GetDlgItem(dialog, kEditGridW), L"10");
            SetWindowTextW(GetDlgItem(dialog, kEditGridH), L"6");
            SelectLanguage(dialog, L"Deutsch.1031");
        },
        IDOK, kComboLanguage);
    Command(kCmdOptions);
    driver.Join();
    ASSERT_TRUE(driver.found());
    EXPECT_EQ(session_.status.Lang, L"Deutsch.1031");

    wchar_t key[64] = {};
    SHGetSoftKeyText(form()->softKeyBar(), SHMB_LEFT_KEY, key, 64);
    EXPECT_EQ(std::wstring(key), german.texts.text[2]);
    SHGetSoftKeyText(form()->softKeyBar(), SHMB_RIGHT_KEY, key, 64);
    EXPECT_EQ(std::wstring(key), german.texts.text[8]);
    wchar_t item[64] = {};
    GetMenuStringW(form()->menus().file, kCmdOptions, item, 64, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(item), german.texts.text[5]);

    // The preview snaps to the new steps: 14 -> 10 across (remainder 4 of 10
    // is not more than half), 10 -> 12 down (remainder 4 of 6 is).
    const POINT origin = ContentOrigin(*launcher());
    const RECT rect = {origin.x + 14, origin.y + 10, origin.x + 30, origin.y + 30};
    const RECT snapped = form()->preview().Snap(rect);
    EXPECT_EQ(snapped.left - origin.x, 10);
    EXPECT_EQ(snapped.top - origin.y, 12);
}

TEST_F(OptionsPreviewTest, TheViewShowsTheDotsOfTheNewGridAtOnce) {
    session_.status.GridW = 4;
    session_.status.GridH = 4;
    Open();
    // The panel would hide part of the page.
    Command(kCmdFloatPanel);
    ASSERT_FALSE(IsWindowVisible(form()->toolPanel().hwnd()));
    Pump();
    RECT client;
    GetClientRect(preview(), &client);
    const std::vector<uint8_t> before = Pixels();

    DialogDriver driver(
        kOptionsDialogClass,
        [](HWND dialog) {
            SetWindowTextW(GetDlgItem(dialog, kEditGridW), L"10");
            SetWindowTextW(GetDlgItem(dialog, kEditGridH), L"6");
        },
        IDOK, kComboLanguage);
    Command(kCmdOptions);
    driver.Join();
    ASSERT_TRUE(driver.found());
    Pump();
    const std::vector<uint8_t> after = Pixels();

    // The dots lie every step from the page's top-left corner: the grid's
    // left edge, the line below the tab strip. Inside the page, away from
    // its frame and rounded corners, exactly the places on one grid and not
    // on the other change.
    const Launcher* l = launcher();
    ASSERT_NE(l->params->tabFlags & TAB_FLAG_STRIP, 0);
    const POINT corner = {l->gridRect.left, l->gridRect.top + l->tabStripHeight + 1};
    const RECT inner = {l->gridRect.left + 8, corner.y, l->gridRect.right - 8, l->gridRect.bottom - 8};
    const auto onGrid = [&](int x, int y, int stepX, int stepY) {
        return (x - corner.x) % stepX == 0 && (y - corner.y) % stepY == 0;
    };
    std::set<std::pair<int, int>> expected, changed;
    for (int y = inner.top; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.right; ++x)
            if (onGrid(x, y, 4, 4) != onGrid(x, y, 10, 6)) expected.insert({x, y});
    for (const auto& place : Differences(before, after, client.right, client.bottom))
        if (place.first >= inner.left && place.first < inner.right && place.second >= inner.top &&
            place.second < inner.bottom)
            changed.insert(place);
    ASSERT_GT(expected.size(), 100u) << "the page is too small for the test";
    std::vector<std::pair<int, int>> missing, extra;
    std::set_difference(expected.begin(), expected.end(), changed.begin(), changed.end(), std::back_inserter(missing));
    std::set_difference(changed.begin(), changed.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << missing.size() << " dots did not change, the first at " << missing[0].first
                                 << "," << missing[0].second;
    EXPECT_TRUE(extra.empty()) << extra.size() << " other pixels changed, the first at " << extra[0].first << ","
                               << extra[0].second;
}
