/*
 * Drives the number box as a user would, with typed characters, a paste, arrow keys and a change
 * of focus, and reads back the shown text or the value. The fixture supplies a parent window and a
 * second edit field, to which the focus can move when typing is done. Create ties a box to a range
 * and to a rule for numbers beyond it, so it comes before any input. ReadDecimal turns text into a
 * number without a window and is checked on its own.
 */
#include "NumberBox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <string>

namespace {

class NumberBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                  nullptr);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // parent.
        ASSERT_NE(parent_, nullptr);
        other_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 60, 50, 20, parent_, nullptr, nullptr,
                                 nullptr);
    }
    // Destroying the parent also destroys its child windows, including boxes that a test leaves
    // open.
    void TearDown() override { DestroyWindow(parent_); }

    std::wstring Text(const NumberBox& box) {
        wchar_t text[64] = {};
        GetWindowTextW(box.edit(), text, 64);
        return text;
    }
    void Type(const NumberBox& box, const std::wstring& keys) {
        // Sends the characters straight to the edit field, so keyboard layout and focus play no
        // part in what arrives.
        for (wchar_t key : keys) SendMessageW(box.edit(), WM_CHAR, key, 1);
    }
    void PressKey(const NumberBox& box, UINT key) {
        SendMessageW(box.edit(), WM_KEYDOWN, key, 1);
        // The bits that mark a key release: a repeat count of 1, the key was down before, and it
        // is now going up.
        SendMessageW(box.edit(), WM_KEYUP, key, 0xC0000001);
    }

    HWND parent_ = nullptr;
    HWND other_ = nullptr;
    DialogLayout layout_{DisplayScale{}};
};

TEST_F(NumberBoxTest, TakesDigitsOnly) {
    const struct {
        const wchar_t* typed;
        const wchar_t* shown;
    } cases[] = {
        {L"12a3", L"123"}, {L"-5", L"5"}, {L"x", L""}, {L" 7 ", L"7"}, {L"4.5", L"45"}, {L"0042", L"0042"},
    };
    NumberBox box;
    ASSERT_TRUE(box.Create(parent_, 300, layout_, 0, 0, 60, 20, 0, 10000, BeyondRange::KeepTyped));
    for (const auto& c : cases) {
        SetWindowTextW(box.edit(), L"");
        Type(box, c.typed);
        EXPECT_EQ(Text(box), c.shown) << c.typed;
    }
    // Backspace still edits.
    SetWindowTextW(box.edit(), L"");
    // Backspace also arrives as WM_CHAR, so a filter that passes nothing but digits would swallow
    // it.
    Type(box, L"12\b");
    EXPECT_EQ(Text(box), L"1");
}

TEST_F(NumberBoxTest, PastesOnlyTheDigits) {
    NumberBox box;
    ASSERT_TRUE(box.Create(parent_, 300, layout_, 0, 0, 60, 20, 0, 10000, BeyondRange::KeepTyped));
    ASSERT_TRUE(OpenClipboard(parent_));
    EmptyClipboard();
    const wchar_t text[] = L"4x5 y";
    // The clipboard requires movable memory, and the size includes the terminating null that
    // CF_UNICODETEXT needs: six characters, 12 bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
    memcpy(GlobalLock(memory), text, sizeof(text));
    GlobalUnlock(memory);
    // From here on the system owns the memory, so it is not freed.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    SetWindowTextW(box.edit(), L"");
    // Pasted text comes as one message and not as characters, so filtering typed keys would not be
    // enough.
    SendMessageW(box.edit(), WM_PASTE, 0, 0);
    EXPECT_EQ(Text(box), L"45");
}

TEST_F(NumberBoxTest, ArrowsStopAtTheRange) {
    const struct {
        int minimum, maximum, start;
        UINT key;
        int presses;
        const wchar_t* shown;
    } cases[] = {
        {0, 20, 18, VK_UP, 5, L"20"},
        {0, 20, 2, VK_DOWN, 5, L"0"},
        {4, 255, 5, VK_DOWN, 3, L"4"},
        {0, 100, 50, VK_UP, 2, L"52"},
    };
    for (const auto& c : cases) {
        NumberBox box;
        ASSERT_TRUE(box.Create(parent_, 300, layout_, 0, 0, 60, 20, c.minimum, c.maximum, BeyondRange::KeepTyped));
        box.SetValue(c.start);
        SetFocus(box.edit());
        // The first case would reach 18 + 5 = 23 and must stop at 20; the third goes from 5 to 4
        // and stays there for two more presses.
        for (int i = 0; i < c.presses; ++i) PressKey(box, c.key);
        EXPECT_EQ(Text(box), c.shown) << c.start;
        // The next case creates its windows under the same parent with the same id, so these are
        // removed first.
        DestroyWindow(box.upDown());
        DestroyWindow(box.edit());
    }
}

TEST_F(NumberBoxTest, ValueBeyondTheRangeIsKeptOrBroughtIn) {
    const struct {
        BeyondRange beyond;
        const wchar_t* typed;
        int value;
    } cases[] = {
        {BeyondRange::KeepTyped, L"300", 300},
        {BeyondRange::Clamp, L"300", 255},
        {BeyondRange::Clamp, L"0", 4},
        {BeyondRange::Clamp, L"17", 17},
    };
    for (const auto& c : cases) {
        NumberBox box;
        ASSERT_TRUE(box.Create(parent_, 300, layout_, 0, 0, 60, 20, 4, 255, c.beyond));
        SetFocus(box.edit());
        SetWindowTextW(box.edit(), L"");
        Type(box, c.typed);
        // Leaving the field marks the end of typing. With Clamp and the range 4 to 255, 300
        // becomes 255 and 0 becomes 4, while KeepTyped leaves 300.
        SetFocus(other_);
        EXPECT_EQ(box.Value(), c.value) << c.typed;
        DestroyWindow(box.upDown());
        DestroyWindow(box.edit());
    }
}

// Leading blanks and one sign are accepted, then digits up to the first other character: "12 34"
// gives 12, and "- 5" gives 0 because no digit follows the sign. Numbers too large for an int stop
// at its limits, and null reads as 0.
TEST(NumberBox, ReadsDecimalNumbers) {
    const struct {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L" 42 ", 42},       {L"-7x", -7},         {L"abc", 0},        {L"", 0},
        {L"+3", 3},          {L"12 34", 12},       {L"- 5", 0},        {L"99999999999", INT_MAX},
        {L"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
    EXPECT_EQ(ReadDecimal(nullptr), 0);
}

}  // namespace
