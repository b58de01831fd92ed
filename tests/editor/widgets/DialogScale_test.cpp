/*
 * Checks how dialog units become pixels, from the rounding rule up to real windows. RoundHalfEven
 * is tested first, as the expected numbers of the later tests rest on it. ScaleX and ScaleY then
 * apply it with separate factors, and DialogLayout builds boxes from the results, which the last
 * test reads back from a button it creates and moves.
 */
#include "DialogScale.h"

#include <gtest/gtest.h>

namespace {

// A half goes to the even neighbour, so 1.5 and 2.5 both give 2. Other values go to the nearest
// whole number.
TEST(DialogScale, RoundsHalvesToEven) {
    const struct {
        double value;
        int rounded;
    } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4, 2}, {2.6, 3}, {7.0, 7}, {-2.6, -3},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST(DialogScale, ScalesLengthsAcrossAndDownApart) {
    const DisplayScale scale = {1.5, 2.0};
    const struct {
        int units, across, down;
    } cases[] = {{0, 0, 0}, {1, 2, 2}, {3, 4, 6}, {5, 8, 10}, {24, 36, 48}, {46, 69, 92}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleX(scale, c.units), c.across) << c.units;
        EXPECT_EQ(ScaleY(scale, c.units), c.down) << c.units;
    }
}

// The right edge is the rounded left plus the rounded width. At 1.5, x 3 and width 7 give 4 + 10 =
// 14, while scaling the far edge, 10, would give 15.
TEST(DialogScale, LaysOutBoxesEdgeAndLengthRoundedOnTheirOwn) {
    const struct {
        DisplayScale scale;
        int x, y, width, height;
        RECT expected;
    } cases[] = {
        {{1.0, 1.0}, 3, 5, 7, 9, {3, 5, 10, 14}},
        // 4.5 -> 4, 7.5 -> 8, 10.5 -> 10, 13.5 -> 14
        {{1.5, 1.5}, 3, 5, 7, 9, {4, 8, 14, 22}},
        {{2.0, 2.0}, 3, 5, 7, 9, {6, 10, 20, 28}},
        // 1.25: 2.5 -> 2, 6.25 -> 6, 3.75 -> 4, 12.5 -> 12
        {{1.25, 1.25}, 2, 5, 3, 10, {2, 6, 6, 18}},
    };
    for (const auto& c : cases) {
        const RECT r = DialogLayout(c.scale).Rect(c.x, c.y, c.width, c.height);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST(DialogScale, PlacesRealControlsAtTheScaledBox) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    const DialogLayout layout({2.0, 1.5});
    HWND button = layout.Create(parent, L"BUTTON", L"x", WS_VISIBLE, 7, 10, 4, 40, 20);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(GetDlgCtrlID(button), 7);
    RECT r;
    GetWindowRect(button, &r);
    // Turns the screen rectangle into the parent's client coordinates, treating it as two points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.right - r.left, 80);
    EXPECT_EQ(r.bottom - r.top, 30);
    layout.Place(button, 1, 1, 3, 3);  // 1.5 -> 2, 4.5 -> 4 down
    GetWindowRect(button, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right - r.left, 6);
    EXPECT_EQ(r.bottom - r.top, 4);
    // Destroys the button too, as it is a child.
    DestroyWindow(parent);
}

}  // namespace
