// The colour list on a real window: its entries, the rule that picks the
// entry for a value, the open list (tap, Enter, Escape, keys) and "Custom..."
// through the system's colour dialog.
#include "ColourFontFixture.h"
#include "DialogDriver.h"
#include "ColourList.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

using namespace colourfont_test;

namespace {

// The id under which the host records the list's commands; CountCommands filters by it.
constexpr int kListId = 77;
// 120 by 22 pixels, so the taps at (20, 10) in the tests below land on the face.
const RECT kFace = {10, 10, 130, 32};

// The colour dialog's red, green and blue boxes.
constexpr int kColourDialogRed = 706;
constexpr int kColourDialogGreen = 707;
constexpr int kColourDialogBlue = 708;

struct NamedValue {
    const wchar_t* name;
    uint32_t value;
};

// The expected order matters as much as the values: tests use the position as the row number, and
// the list without "Sys" is this one from its second entry on. Values are 0xBBGGRR, so Maroon,
// 0x000080, is a half-bright red. The 0 of "Custom..." is what it holds before a custom colour is
// set.
const NamedValue kEntriesWithSys[] = {
    {L"Sys", 0x1000000}, {L"Black", 0x000000},  {L"Maroon", 0x000080}, {L"Green", 0x008000},
    {L"Olive", 0x008080}, {L"Navy", 0x800000},  {L"Purple", 0x800080}, {L"Teal", 0x808000},
    {L"Gray", 0x808080}, {L"Silver", 0xC0C0C0}, {L"Red", 0x0000FF},    {L"Lime", 0x00FF00},
    {L"Yellow", 0x00FFFF}, {L"Blue", 0xFF0000}, {L"Fuchsia", 0xFF00FF}, {L"Aqua", 0xFFFF00},
    {L"White", 0xFFFFFF}, {L"Custom...", 0},
};

// host_ is declared before list_, so the list is destroyed first, while its parent window still
// exists. Each test gets a new Host, whose constructor also empties the recorded commands.
class ColourListTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(list_.Create(host_.get(), kListId, kFace, true)); }

    std::wstring SelectedName() const { return list_.entries()[list_.Selected()].name; }

    Host host_;
    ColourList list_;
};

TEST(ColourListEntries, NamesAndValuesInOrderWithAndWithoutSys) {
    const std::vector<ColourEntry> withSys = ColourListEntries(true);
    // Fatal on purpose: with another size the loop below could read past the expected table.
    ASSERT_EQ(withSys.size(), std::size(kEntriesWithSys));
    for (size_t i = 0; i < withSys.size(); ++i) {
        EXPECT_EQ(withSys[i].name, kEntriesWithSys[i].name) << i;
        EXPECT_EQ(withSys[i].value, kEntriesWithSys[i].value) << i;
    }
    const std::vector<ColourEntry> plain = ColourListEntries(false);
    ASSERT_EQ(plain.size(), std::size(kEntriesWithSys) - 1);
    // Shifted by one, as "Sys" is missing: plain[0] is compared with "Black" at index 1.
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i].name, kEntriesWithSys[i + 1].name) << i;
}

// Only an exact match selects a named entry: 0x0000FE is one off Red and goes to "Custom...".
// IsSys depends on the value and not on the entry, so 0x2000000 and 0x80000005, both above
// 0xFFFFFF, select "Custom..." and still count as system colours.
TEST_F(ColourListTest, SettingAValueSelectsTheNamedEntryOrCustom) {
    struct Case {
        uint32_t value;
        const wchar_t* entry;
        bool sys;
    };
    const Case cases[] = {
        {0x000000, L"Black", false},      {0x0000FF, L"Red", false},       {0xFF0000, L"Blue", false},
        {0xC0C0C0, L"Silver", false},     {0xFFFFFF, L"White", false},     {0x1000000, L"Sys", true},
        {0x123456, L"Custom...", false},  {0x0000FE, L"Custom...", false}, {0x2000000, L"Custom...", true},
        {0x80000005, L"Custom...", true}, {0x808080, L"Gray", false},
    };
    for (const Case& c : cases) {
        list_.SetColour(c.value);
        EXPECT_EQ(SelectedName(), c.entry) << std::hex << c.value;
        EXPECT_EQ(list_.Colour(), c.value) << std::hex << c.value;
        EXPECT_EQ(list_.IsSys(), c.sys) << std::hex << c.value;
    }
    // Setting is not a user's change: the parent hears nothing.
    EXPECT_EQ(CountCommands(kListId, ColourList::kChanged), 0);
}

TEST_F(ColourListTest, CustomKeepsTheLastCustomValueWhileANamedEntryIsSelected) {
    list_.SetColour(0x123456);
    list_.SetColour(0x00FF00);
    EXPECT_EQ(SelectedName(), L"Lime");
    // "Custom..." is the last entry, and its own value is where the custom colour is kept while
    // Lime is selected.
    EXPECT_EQ(list_.entries().back().value, 0x123456u);
}

// Without a "Sys" entry the value has no named match, yet it must not be cut down to 24 bits:
// 0x1000000 would then read back as black.
TEST(ColourListWithoutSys, SysValueGoesToCustomAndReadsBackUnchanged) {
    Host host;
    ColourList list;
    ASSERT_TRUE(list.Create(host.get(), kListId, kFace, false));
    EXPECT_EQ(list.entries().front().name, L"Black");
    list.SetColour(0x1000000);
    EXPECT_EQ(list.entries()[list.Selected()].name, L"Custom...");
    EXPECT_EQ(list.Colour(), 0x1000000u);
    EXPECT_TRUE(list.IsSys());
}

TEST_F(ColourListTest, OpenListShowsEveryEntryAndMarksTheSelectedOne) {
    list_.SetColour(0x008080);
    Tap(list_.hwnd(), 20, 10);
    Pump();
    ASSERT_TRUE(list_.ListOpen());
    HWND view = list_.ListView();
    ASSERT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(std::size(kEntriesWithSys)));
    for (size_t i = 0; i < std::size(kEntriesWithSys); ++i) EXPECT_EQ(RowText(view, static_cast<int>(i)), kEntriesWithSys[i].name);
    EXPECT_EQ(SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 4);  // Olive
    // The open list lies below the face, as wide as it at least.
    RECT face = {}, open = {};
    GetWindowRect(list_.hwnd(), &face);
    // The list view sits inside a popup, so its parent is the window to measure. Both rectangles
    // are in screen coordinates and can be compared directly.
    GetWindowRect(GetParent(view), &open);
    EXPECT_GE(open.right - open.left, face.right - face.left);
    // The popup may also open upwards, as long as it touches the face.
    EXPECT_TRUE(open.top == face.bottom || open.bottom == face.top);
    // A second tap on the face closes it without a change.
    Tap(list_.hwnd(), 20, 10);
    Pump();
    EXPECT_FALSE(list_.ListOpen());
    EXPECT_EQ(list_.Colour(), 0x008080u);
}

// The selected row's swatch shows its own colour inside the highlight, as
// an unselected row's does: "Black" stays black, not a blend with the
// highlight.
TEST_F(ColourListTest, TheSelectedSwatchShowsItsOwnColourInTheHighlight) {
    list_.SetColour(0x000000);
    Tap(list_.hwnd(), 20, 10);
    Pump();
    ASSERT_TRUE(list_.ListOpen());
    HWND view = list_.ListView();
    ASSERT_EQ(SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);  // Black
    const dialog_drive::WindowPicture picture = dialog_drive::PictureOf(view);
    ASSERT_GT(picture.width, 0);
    const auto middleOfSwatch = [&](int row) {
        RECT icon = {};
        icon.left = LVIR_ICON;
        SendMessageW(view, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&icon));
        return picture.At((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
    };
    EXPECT_EQ(middleOfSwatch(1), 0x000000u) << "Black, selected";
    EXPECT_EQ(middleOfSwatch(2), 0x800000u) << "Maroon, not selected";
    Tap(list_.hwnd(), 20, 10);
    Pump();
}

// The open list lies within the dialog above its soft-key bar: from a face at
// the dialog's top it opens downwards and ends at the bar at the latest; from
// a face sitting on the bar it opens upwards. The host is a dialog with soft
// keys that takes the upper half of the screen, so that a list placed by the
// screen instead would run over its bar (all entries need more than half of
// the screen of any of our devices).
TEST_F(ColourListTest, TheOpenListKeepsWithinTheDialogAboveItsSoftKeys) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_TRUE(SetWindowPos(host_.get(), nullptr, 0, 0, screenWidth, screenHeight / 2, SWP_NOZORDER | SWP_NOACTIVATE));
    SHMENUBARINFO keys = {};
    keys.cbSize = sizeof(keys);
    keys.hwndParent = host_.get();
    keys.keys[SHMB_LEFT_KEY] = {L"Ok", IDOK, nullptr};
    keys.keys[SHMB_RIGHT_KEY] = {L"Cancel", IDCANCEL, nullptr};
    ASSERT_TRUE(SHCreateMenuBar(&keys));
    RECT bar = {}, room = {};
    GetWindowRect(keys.hwndMB, &bar);
    GetClientRect(host_.get(), &room);
    MapWindowPoints(host_.get(), nullptr, reinterpret_cast<POINT*>(&room), 2);
    room.bottom = bar.top;

    const int faceWidth = kFace.right - kFace.left, faceHeight = kFace.bottom - kFace.top;
    const struct {
        const char* where;
        int left, top;  // of the face in the host
        bool downwards;
    } faces[] = {
        {"at the top", 0, 0, true},
        {"on the bar", 10, static_cast<int>(bar.top - room.top) - faceHeight, false},
        {"on the bar at the right edge", screenWidth - faceWidth, static_cast<int>(bar.top - room.top) - faceHeight,
         false},
    };
    for (const auto& f : faces) {
        SCOPED_TRACE(f.where);
        MoveWindow(list_.hwnd(), f.left, f.top, faceWidth, faceHeight, TRUE);
        Tap(list_.hwnd(), 20, 10);
        Pump();
        ASSERT_TRUE(list_.ListOpen());
        RECT face = {}, open = {}, overlap = {};
        GetWindowRect(list_.hwnd(), &face);
        GetWindowRect(GetParent(list_.ListView()), &open);
        if (f.downwards) {
            EXPECT_EQ(open.top, face.bottom);
        } else {
            EXPECT_EQ(open.bottom, face.top);
        }
        EXPECT_FALSE(IntersectRect(&overlap, &open, &bar)) << "over the soft keys";
        EXPECT_GE(open.top, room.top);
        EXPECT_LE(open.bottom, room.bottom);
        EXPECT_GE(open.left, room.left);
        EXPECT_LE(open.right, room.right);
        EXPECT_GT(open.bottom - open.top, 2 * faceHeight) << "rows to choose from";
        list_.CloseList();
    }
}

// The cases build on each other: the commands are not cleared in between, so the expected count
// grows from 1 to 4. Each case must therefore pick a colour other than the current one, starting
// from White.
TEST_F(ColourListTest, ChoosingInTheOpenListSelectsAndTellsTheParent) {
    struct Case {
        const wchar_t* how;
        const wchar_t* entry;
        uint32_t value;
    };
    const Case cases[] = {
        {L"tap", L"Navy", 0x800000},
        {L"enter", L"Yellow", 0x00FFFF},
        {L"tap", L"Sys", 0x1000000},
        {L"enter", L"Black", 0x000000},
    };
    list_.SetColour(0xFFFFFF);
    int changes = 0;
    for (const Case& c : cases) {
        Tap(list_.hwnd(), 20, 10);
        Pump();
        ASSERT_TRUE(list_.ListOpen()) << c.entry;
        HWND view = list_.ListView();
        const int row = FindRow(view, c.entry);
        ASSERT_GE(row, 0) << c.entry;
        if (std::wstring(c.how) == L"tap") {
            TapRow(view, row);
        } else {
            // Moving the selection is not yet a choice. The count checked below rises by exactly
            // one, so only Enter may tell the parent.
            SelectRow(view, row);
            Key(view, VK_RETURN);
        }
        Pump();
        ++changes;
        EXPECT_FALSE(list_.ListOpen()) << c.how << " " << c.entry;
        EXPECT_EQ(SelectedName(), c.entry) << c.how;
        EXPECT_EQ(list_.Colour(), c.value) << c.how << " " << c.entry;
        EXPECT_EQ(CountCommands(kListId, ColourList::kChanged), changes) << c.how << " " << c.entry;
    }
}

TEST_F(ColourListTest, EscapeClosesTheOpenListWithoutAChange) {
    list_.SetColour(0x0000FF);
    Tap(list_.hwnd(), 20, 10);
    Pump();
    HWND view = list_.ListView();
    // Blue is selected in the open list but not confirmed, so Red has to survive the Escape.
    SelectRow(view, FindRow(view, L"Blue"));
    Key(view, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(list_.ListOpen());
    EXPECT_EQ(list_.Colour(), 0x0000FFu);
    EXPECT_EQ(CountCommands(kListId, ColourList::kChanged), 0);
}

TEST_F(ColourListTest, ArrowKeysOnTheClosedListStepThroughTheEntries) {
    list_.SetColour(0x000000);  // Black, the second entry
    SetFocus(list_.hwnd());
    Key(list_.hwnd(), VK_DOWN);
    EXPECT_EQ(SelectedName(), L"Maroon");
    Key(list_.hwnd(), VK_UP);
    Key(list_.hwnd(), VK_UP);
    EXPECT_EQ(SelectedName(), L"Sys");
    Key(list_.hwnd(), VK_UP);  // stays on the first entry
    EXPECT_EQ(SelectedName(), L"Sys");
    // Four keys but three changes: Black to Maroon, back to Black, then to Sys. The last Up has
    // nowhere to go and must stay silent.
    EXPECT_EQ(CountCommands(kListId, ColourList::kChanged), 3);
}

// Fills the colour dialog's boxes with a colour and answers Ok, or Cancel.
void AnswerColourDialog(HWND dialog, COLORREF colour, bool ok) {
    // The boxes take the parts apart: 0x123456 becomes red 86, green 52 and blue 18.
    SetDlgItemInt(dialog, kColourDialogRed, GetRValue(colour), FALSE);
    SetDlgItemInt(dialog, kColourDialogGreen, GetGValue(colour), FALSE);
    SetDlgItemInt(dialog, kColourDialogBlue, GetBValue(colour), FALSE);
    // Posted, not sent, so that this function returns before the dialog starts to close.
    PostMessageW(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
}

// In the last case the dialog returns the colour already set, so the parent must hear nothing
// although the answer was Ok.
TEST_F(ColourListTest, CustomAsksTheColourDialogAndSetsItsChoiceByTheRule) {
    struct Case {
        uint32_t before;
        COLORREF chosen;
        bool ok;
        const wchar_t* entry;
        uint32_t value;
        bool changed;
    };
    const Case cases[] = {
        {0xFFFFFF, 0x123456, true, L"Custom...", 0x123456, true},
        {0xFFFFFF, 0x00FF00, true, L"Lime", 0x00FF00, true},   // a named colour selects its entry
        {0x0000FF, 0x654321, false, L"Red", 0x0000FF, false},  // Cancel: nothing changes
        {0xABCDEF, 0xABCDEF, true, L"Custom...", 0xABCDEF, false},
    };
    for (const Case& c : cases) {
        list_.SetColour(c.before);
        // Cleared for each case, so the count at the end is 0 or 1 for this choice alone.
        Commands().clear();
        // Set up before the tap, because the colour dialog is modal and holds up this thread until
        // it is answered. "#32770" is the system's window class for dialogs.
        widgets_test::WhenShown answer(L"#32770", [&](HWND dialog) { AnswerColourDialog(dialog, c.chosen, c.ok); });
        Tap(list_.hwnd(), 20, 10);
        Pump();
        HWND view = list_.ListView();
        TapRow(view, FindRow(view, L"Custom..."));
        Pump();
        EXPECT_TRUE(answer.acted()) << std::hex << c.chosen;
        EXPECT_EQ(SelectedName(), c.entry) << std::hex << c.chosen;
        EXPECT_EQ(list_.Colour(), c.value) << std::hex << c.chosen;
        EXPECT_EQ(CountCommands(kListId, ColourList::kChanged), c.changed ? 1 : 0) << std::hex << c.chosen;
    }
}

TEST_F(ColourListTest, ColourDialogStartsFromTheCustomEntrysValue) {
    list_.SetColour(0x204060);  // into "Custom..."
    list_.SetColour(0x000080);  // Maroon selected; Custom keeps 0x204060
    // RGB never gives this value, as its top byte is 0, so the check below also fails if the
    // dialog was never read.
    COLORREF started = 0xFFFFFFFF;
    widgets_test::WhenShown answer(L"#32770", [&](HWND dialog) {
        // Puts the boxes back together in the order of a COLORREF: red 96, green 64 and blue 32
        // give 0x204060.
        started = RGB(GetDlgItemInt(dialog, kColourDialogRed, nullptr, FALSE),
                      GetDlgItemInt(dialog, kColourDialogGreen, nullptr, FALSE),
                      GetDlgItemInt(dialog, kColourDialogBlue, nullptr, FALSE));
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Choosing the last entry by index asks the dialog just as a tap on its row does. No Pump
    // follows, so Pick must not return before the dialog is answered.
    list_.Pick(static_cast<int>(list_.entries().size()) - 1);
    EXPECT_TRUE(answer.acted());
    EXPECT_EQ(started, static_cast<COLORREF>(0x204060));
    EXPECT_EQ(SelectedName(), L"Maroon");
}

}  // namespace
