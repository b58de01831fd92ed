/*
 * Drives number boxes on real windows through the messages a user's input would cause: characters,
 * a paste, arrow keys, taps on the arrows and loss of focus. The fixture supplies a parent window
 * and a second edit to take the focus; each test creates its boxes on that parent and reads back
 * the text or the value. Between them the tests fix which characters are accepted, where stepping
 * stops, how wide the box and its arrows are, and what becomes of a number outside the range. The
 * last one checks the text-to-number conversion without a window.
 */
#include "NumberBox.h"

#include "Density.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

class NumberBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(parent_, nullptr);
        // A plain edit that can take the focus, so that a test can make a number box lose it.
        other_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 60, 50, 20, parent_, nullptr, nullptr,
                                 nullptr);
    }
    // Destroying the parent also destroys its children, so boxes and `other_` need no clean-up of
    // their own here.
    void TearDown() override { DestroyWindow(parent_); }

    std::wstring Text(const NumberBox& box) {
        wchar_t text[64] = {};
        GetWindowTextW(box.edit(), text, 64);
        return text;
    }
    void Type(const NumberBox& box, const std::wstring& keys) {
        // Sent straight to the edit's window procedure, so the digit filter is tested without a
        // message loop or keyboard focus.
        for (wchar_t key : keys) SendMessageW(box.edit(), WM_CHAR, key, 1);
    }
    void PressKey(const NumberBox& box, UINT key) {
        SendMessageW(box.edit(), WM_KEYDOWN, key, 1);
        // The two top bits say that the key was down and is now being released; the 1 is the
        // repeat count.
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
        // Empties the box between cases, which share one window.
        SetWindowTextW(box.edit(), L"");
        Type(box, c.typed);
        EXPECT_EQ(Text(box), c.shown) << c.typed;
    }
    // Backspace still edits.
    SetWindowTextW(box.edit(), L"");
    // Backspace arrives as a character too, so a filter that let only digits through would break
    // editing.
    Type(box, L"12\b");
    EXPECT_EQ(Text(box), L"1");
}

TEST_F(NumberBoxTest, PastesOnlyTheDigits) {
    NumberBox box;
    ASSERT_TRUE(box.Create(parent_, 300, layout_, 0, 0, 60, 20, 0, 10000, BeyondRange::KeepTyped));
    ASSERT_TRUE(OpenClipboard(parent_));
    // Makes the parent the clipboard's owner and must precede SetClipboardData.
    EmptyClipboard();
    const wchar_t text[] = L"4x5 y";
    // The clipboard requires movable memory. The size includes the terminating null: six
    // characters for "4x5 y".
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
    memcpy(GlobalLock(memory), text, sizeof(text));
    GlobalUnlock(memory);
    // On success the system owns the memory, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    SetWindowTextW(box.edit(), L"");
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
        // Presses beyond the limit have no effect: from 18 with a maximum of 20, five presses give
        // 19, 20 and then 20 again.
        for (int i = 0; i < c.presses; ++i) PressKey(box, c.key);
        EXPECT_EQ(Text(box), c.shown) << c.start;
        DestroyWindow(box.edit());
    }
}

// The arrows strip is the soft-key bar's height wide: 26 pixels at 96 dpi,
// 52 at 192; the digits get what a plain edit box of the same size and
// style would have, less the arrows.
TEST_F(NumberBoxTest, ArrowsAreAsWideAsTheSoftKeyBarIsHigh) {
    NumberBox box;
    ASSERT_TRUE(box.Create(parent_, 300, layout_, 0, 0, 90, 20, 0, 100, BeyondRange::KeepTyped));
    RECT window = {}, client = {};
    GetWindowRect(box.edit(), &window);
    GetClientRect(box.edit(), &client);
    // Has the same size and border as the number box, so the border's width cancels out and the
    // difference is the arrows alone.
    HWND plain = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, 0, 30, 90, 20,
                                 parent_, nullptr, nullptr, nullptr);
    RECT plainClient = {};
    GetClientRect(plain, &plainClient);
    DestroyWindow(plain);
    EXPECT_EQ(window.right - window.left, 90);
    EXPECT_EQ(client.right, plainClient.right - AtDensity(26, 52));
    EXPECT_EQ(NumberBox::ArrowsWidth(), AtDensity(26, 52));
    // A box narrower than its arrows keeps no client area, not a negative one.
    SetWindowPos(box.edit(), nullptr, 0, 0, 10, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(box.edit(), &client);
    EXPECT_EQ(client.right, 0);
}

// A box at its fitting width shows every number of its range whole in its
// font, with at most a few pixels to spare; a longer range needs a wider box.
TEST_F(NumberBoxTest, FittingWidthHoldsTheLongestNumber) {
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const struct {
        int minimum, maximum, digits;
        bool sign;
    } cases[] = {{0, 20, 2, false}, {0, 255, 3, false}, {1, 9999, 4, false}, {-5, 60, 2, true}};
    int previous = 0;
    for (const auto& c : cases) {
        NumberBox box;
        ASSERT_TRUE(box.Create(parent_, 300, layout_, 0, 0, 40, 20, c.minimum, c.maximum, BeyondRange::KeepTyped));
        // The font must be set before the width is asked for, as the width depends on it.
        SendMessageW(box.edit(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const int width = box.FitWidth();
        SetWindowPos(box.edit(), nullptr, 0, 0, width, 20, SWP_NOZORDER | SWP_NOACTIVATE);
        // The room the edit gives its text: its formatting rectangle.
        RECT format = {};
        SendMessageW(box.edit(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const int room = format.right - format.left;
        // The widest of the numbers with that many digits, measured here.
        HDC dc = GetDC(box.edit());
        HGDIOBJ old = SelectObject(dc, font);
        int widest = 0;
        for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
            // Repeats one digit, since digits may differ in width in a font. For -5 to 60 this
            // measures a sign with two digits, wider than the range strictly needs, and the box
            // must hold that as well.
            std::wstring text(static_cast<size_t>(c.digits), digit);
            if (c.sign) text = L"-" + text;
            SIZE size = {};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            widest = std::max<int>(widest, size.cx);
        }
        SelectObject(dc, old);
        ReleaseDC(box.edit(), dc);
        EXPECT_GE(room, widest) << c.maximum;
        // The caret's pixel and the widest digit's rounding to spare.
        EXPECT_LE(room, widest + 4) << c.maximum;
        // The signed range has only two digits, so it need not be wider than the four-digit one
        // before it.
        if (!c.sign) {
            EXPECT_GT(width, previous) << c.maximum;
        }
        previous = width;
        DestroyWindow(box.edit());
    }
}

// A tap on the upper half of the arrows steps up, on the lower half down,
// and neither goes past the range; a tap on the digits is no arrow.
TEST_F(NumberBoxTest, ArrowTapsStepWithinTheRange) {
    // A start of 300 in the range 0 to 20 counts as 20 before the step, so one tap down gives 19
    // and not 299.
    const struct {
        int minimum, maximum, start;
        bool up;
        int taps;
        int value;
    } cases[] = {
        {0, 20, 18, true, 5, 20}, {0, 20, 2, false, 5, 0}, {4, 255, 5, false, 3, 4},
        {0, 100, 50, true, 2, 52}, {0, 100, 50, false, 1, 49}, {0, 20, 300, false, 1, 19},
    };
    for (const auto& c : cases) {
        NumberBox box;
        ASSERT_TRUE(box.Create(parent_, 300, layout_, 0, 0, 90, 24, c.minimum, c.maximum, BeyondRange::KeepTyped));
        box.SetValue(c.start);
        RECT window = {};
        GetWindowRect(box.edit(), &window);
        const int height = window.bottom - window.top;
        // The middle of the arrows strip, a quarter down or up.
        const POINT at = {window.right - 1 - AtDensity(13, 26), c.up ? window.top + height / 4 : window.bottom - height / 4};
        // Hit-test and non-client messages carry screen coordinates, hence the window rectangle
        // and not the client one.
        const LPARAM where = MAKELPARAM(at.x, at.y);
        EXPECT_EQ(box.ArrowAt(at), c.up ? 1 : -1);
        for (int i = 0; i < c.taps; ++i) {
            // Follows the system's own sequence: the hit test names the part under the point, and
            // that answer goes along with the press. The arrows must not answer HTCLIENT, or a
            // real tap would arrive as a click on the digits.
            const LRESULT hit = SendMessageW(box.edit(), WM_NCHITTEST, 0, where);
            EXPECT_NE(hit, HTCLIENT);
            SendMessageW(box.edit(), WM_NCLBUTTONDOWN, hit, where);
            SendMessageW(box.edit(), WM_LBUTTONUP, 0, 0);
        }
        EXPECT_EQ(box.Value(), c.value) << c.start;
        // A press that kept the mouse captured after its release would take input away from other
        // windows.
        EXPECT_EQ(GetCapture(), nullptr);
        const POINT digits = {window.left + 4, window.top + height / 2};
        EXPECT_EQ(box.ArrowAt(digits), 0);
        EXPECT_EQ(SendMessageW(box.edit(), WM_NCHITTEST, 0, MAKELPARAM(digits.x, digits.y)), HTCLIENT);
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
        // The value is read only after the focus has left, when typing is finished. In the range 4
        // to 255, Clamp then turns 300 into 255 and 0 into 4, while KeepTyped leaves 300.
        SetFocus(other_);
        EXPECT_EQ(box.Value(), c.value) << c.typed;
        DestroyWindow(box.edit());
    }
}

TEST(NumberBox, ReadsDecimalNumbers) {
    const struct {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L" 42 ", 42},       {L"-7x", -7},         {L"abc", 0},        {L"", 0},
        {L"+3", 3},          {L"12 34", 12},       {L"- 5", 0},        {L"99999999999", INT_MAX},
        {L"-99999999999", INT_MIN},
    };
    // Blanks before the number are skipped and reading stops at the first character that is no
    // digit, so "12 34" is 12. A sign counts only directly before a digit, so "- 5" is 0. Numbers
    // too large for an int stop at its limits and do not wrap round.
    for (const auto& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
    EXPECT_EQ(ReadDecimal(nullptr), 0);
}

}  // namespace
