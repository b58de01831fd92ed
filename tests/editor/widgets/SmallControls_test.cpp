/*
 * Checks a track bar, a drop-down list and a popup menu on real windows and menus. Values go in
 * through the wrappers, and the results are read back through them or with plain Windows messages
 * and menu calls. The track bar and the list are children of the fixture's parent window, while
 * the menu needs no window. Each control is reused for all its cases, so what an earlier case left
 * behind must not show in a later one.
 */
#include "DropDownList.h"
#include "PopupMenu.h"
#include "TrackBar.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

class SmallControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override { DestroyWindow(parent_); }
    HWND parent_ = nullptr;
    DialogLayout layout_{DisplayScale{}};
};

TEST_F(SmallControlsTest, TrackBarKeepsPositionsWithinItsRange) {
    HWND bar = TrackBar::Create(parent_, 400, layout_, 0, 0, 120, 24, 0, 255);
    ASSERT_NE(bar, nullptr);
    const struct {
        int set, read;
    } cases[] = {{0, 0}, {128, 128}, {255, 255}, {300, 255}, {-4, 0}};
    // Positions outside 0 to 255 are brought to the nearer end: 300 reads 255 and -4 reads 0.
    for (const auto& c : cases) {
        TrackBar::SetPosition(bar, c.set);
        EXPECT_EQ(TrackBar::Position(bar), c.read) << c.set;
    }
    // The End key moves it to the top of the range, as a user's key would.
    TrackBar::SetPosition(bar, 10);
    SendMessageW(bar, WM_KEYDOWN, VK_END, 1);
    EXPECT_EQ(TrackBar::Position(bar), 255);
}

TEST_F(SmallControlsTest, DropDownListHoldsItsChoicesAndSelection) {
    HWND list = DropDownList::Create(parent_, 401, layout_, 0, 0, 120, 22);
    ASSERT_NE(list, nullptr);
    const struct {
        std::vector<std::wstring> choices;
        int select, selected;
    } cases[] = {
        {{L"Left", L"Center", L"Right"}, 1, 1},
        {{L"Don't show", L"Value", L"Percent"}, 2, 2},
        {{L"a", L"b"}, 5, -1},
        {{}, 0, -1},
    };
    for (const auto& c : cases) {
        // New choices replace the old ones, as the count shows when it drops from 3 to 2 and then
        // to 0. An index with no choice behind it, such as 5 among two, leaves nothing selected,
        // which reads as -1.
        DropDownList::SetChoices(list, c.choices, c.select);
        EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(c.choices.size()));
        EXPECT_EQ(DropDownList::Selected(list), c.selected);
        for (size_t i = 0; i < c.choices.size(); ++i) {
            wchar_t text[64] = {};
            SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(c.choices[i], text);
        }
    }
}

TEST(PopupMenu, ItemsCarryConsecutiveCommandsAndOneRadioMark) {
    const struct {
        std::vector<std::wstring> texts;
        int checked;
    } cases[] = {
        {{L"Icons", L"Small icons", L"List", L"Detail"}, 3},
        {{L"Name", L"Size"}, 0},
        {{L"One"}, -1},
        {{L"A", L"B"}, 7},
    };
    PopupMenu menu;
    for (const auto& c : cases) {
        menu.SetChoices(c.texts, 500, c.checked);
        // Fatal, because the loop below looks up an item for each text.
        ASSERT_EQ(GetMenuItemCount(menu.handle()), static_cast<int>(c.texts.size()));
        for (size_t i = 0; i < c.texts.size(); ++i) {
            wchar_t text[64] = {};
            // Looked up by command, not by position: the items are numbered upward from 500, so
            // four texts use 500 to 503.
            GetMenuStringW(menu.handle(), 500 + static_cast<UINT>(i), text, 64, MF_BYCOMMAND);
            EXPECT_EQ(c.texts[i], text);
            const bool marked = (GetMenuState(menu.handle(), 500 + static_cast<UINT>(i), MF_BYCOMMAND) & MF_CHECKED) != 0;
            // Neither -1 nor 7 equals an index in its case, so those menus must carry no mark at
            // all.
            EXPECT_EQ(marked, static_cast<int>(i) == c.checked) << i;
        }
    }
}

}  // namespace
