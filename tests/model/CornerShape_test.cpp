/*
 * Checks a corner's table of row insets, the inside tests that read it and the outline GDI draws
 * from the same shape. A test fills a CornerShape on its stack with MakeCornerShape, hands it to
 * OutsideCorner, InsideSpan or DrawCorner, and gives the table back with FreeCornerShape. The
 * first group proves the table against the circle equation, and the second uses it at radius 4,
 * where a pixel answer and a row answer must agree. The drawing tests paint on a white picture
 * that the fixture keeps, so that pixels can be read after the shape and pen are gone. Rectangles
 * here include their right and bottom pixels.
 */
#include "CornerShape.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <vector>


namespace {

// --- The table of insets -------------------------------------------------------

struct TableCase {
    int32_t radius;
    // Holds radius + 1 insets, indexed by the row's distance from the nearer edge: the first entry
    // equals the radius and the last is 0.
    std::vector<int32_t> table;
};

class MakeCornerShapeTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(MakeCornerShapeTest, Table) {
    const TableCase c = GetParam();
    CornerShape shape;
    MakeCornerShape(&shape, c.radius, 3);
    EXPECT_EQ(shape.radius, c.radius);
    EXPECT_EQ(shape.penWidth, 3);
    ASSERT_NE(shape.table, nullptr);
    // The range has radius + 1 entries, so radius 0 still needs a table of one. For radius 5 the
    // row with i = 3 is table[2] = ceil(5 - 4) = 1, and i = 4 gives table[1] = ceil(5 - 3) = 2.
    EXPECT_EQ(std::vector<int32_t>(shape.table, shape.table + c.radius + 1), c.table);
    FreeCornerShape(&shape);
    EXPECT_EQ(shape.table, nullptr);
}

// Worked out by hand from a quarter circle; radius 5 has the exact 3-4-5 rows.
INSTANTIATE_TEST_SUITE_P(Radii, MakeCornerShapeTest,
                         ::testing::Values(TableCase{0, {0}}, TableCase{1, {1, 0}}, TableCase{2, {2, 1, 0}},
                                           TableCase{3, {3, 1, 1, 0}}, TableCase{4, {4, 2, 1, 1, 0}},
                                           TableCase{5, {5, 2, 1, 1, 1, 0}}));

// table[R - i] = ceil(R - sqrt(R² - i²)) is the k with
// (R - k)² <= R² - i² < (R - k + 1)², which integers decide exactly.
TEST(MakeCornerShape, EveryEntryIsTheSmallestInsetOutsideTheCircle) {
    for (int32_t radius = 0; radius <= 64; radius++) {
        CornerShape shape;
        MakeCornerShape(&shape, radius, 0);
        // The two ends are fixed: at i = radius the circle has no width left, so the inset is the
        // whole radius, and at i = 0 it touches the side, so the inset is 0.
        ASSERT_EQ(shape.table[0], radius);
        ASSERT_EQ(shape.table[radius], 0);
        for (int32_t i = 0; i <= radius; i++) {
            const int64_t k = shape.table[radius - i];
            // The squared half width of the circle at i rows from its centre. Keeping it squared
            // avoids a square root and its rounding. Radius 4 with i = 3 gives 16 - 9 = 7, and
            // table[1] = 2 fits because 2 * 2 <= 7 < 3 * 3.
            const int64_t rest = (int64_t)radius * radius - (int64_t)i * i;
            ASSERT_GE(k, 0);
            ASSERT_LE(k, radius);
            EXPECT_LE((radius - k) * (radius - k), rest) << "radius " << radius << " i " << i;
            // This upper bound is what makes k the smallest inset. Without it too large a value
            // would pass: k = 3 in the radius 4 example gives 1 <= 7, but 7 < 4 is false.
            EXPECT_LT(rest, (radius - k + 1) * (radius - k + 1)) << "radius " << radius << " i " << i;
        }
        FreeCornerShape(&shape);
    }
}

// --- The corner test -------------------------------------------------------------

// For radius 4 (table 4, 2, 1, 1, 0) the first inside column of a rounded row,
// counted from the rectangle's left, is table[d] + pen / 2 + 1, and the last is
// as far in from the right; d is the distance from the nearer edge.
struct CornerCase {
    const char* name;
    RECT rect;
    int32_t penWidth;
    std::vector<int32_t> firstInside; // by d = 0 .. 3
};

// Runs one radius with several rectangles and pens, and asks OutsideCorner and InsideSpan the same
// question for each row.
class OutsideCornerTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(OutsideCornerTest, RoundedRowsAndStraightMiddle) {
    const CornerCase c = GetParam();
    CornerShape shape;
    MakeCornerShape(&shape, 4, c.penWidth);
    // The offset of the last column, one less than the number of columns, because right is
    // inclusive: 0 to 19 gives 19 for 20 columns.
    const int32_t w = c.rect.right - c.rect.left;
    for (int32_t y = c.rect.top; y <= c.rect.bottom; y++) {
        // Stays -1 on a straight row. The rounded rows are the first four and the last four, so
        // for "Wide", with rows 2 to 11, just rows 6 and 7 are straight.
        int32_t d = -1;
        if (y < c.rect.top + 4)
            d = y - c.rect.top;
        else if (y > c.rect.bottom - 4)
            d = c.rect.bottom - y;
        const int32_t first = d < 0 ? 0 : c.firstInside[d];
        // Mirrors the first column. In "Square" row 0 starts at 5 and so ends at 19 - 5 = 14. A
        // straight row runs from 0 to w, without the extra column that rounded rows lose.
        const int32_t last = d < 0 ? w : w - first;
        for (int32_t x = c.rect.left; x <= c.rect.right; x++) {
            const bool inside = x - c.rect.left >= first && x - c.rect.left <= last;
            EXPECT_EQ(OutsideCorner(&shape, &c.rect, x, y), !inside) << c.name << " at " << x << "," << y;
        }
        // The same columns, found once for the row.
        int32_t spanFirst = 0, spanLast = 0;
        ASSERT_TRUE(InsideSpan(&shape, &c.rect, y, &spanFirst, &spanLast)) << c.name << " row " << y;
        // InsideSpan reports columns in the rectangle's own coordinates, not offsets from its left
        // side, so left is added back. "Offset" and "Wide" would show a missing left, as theirs is
        // not 0.
        EXPECT_EQ(spanFirst, c.rect.left + first) << c.name << " row " << y;
        EXPECT_EQ(spanLast, c.rect.left + last) << c.name << " row " << y;
    }
    FreeCornerShape(&shape);
}

// The pen counts by half its width, rounded down, so pens 0 and 1 share one list, as do 2 and 3.
// With pen 3, table[1] = 2 gives 2 + 1 + 1 = 4.
INSTANTIATE_TEST_SUITE_P(Radius4, OutsideCornerTest,
                         ::testing::Values(CornerCase{"Square", RECT{0, 0, 19, 19}, 0, {5, 3, 2, 2}},
                                           CornerCase{"Offset", RECT{10, 5, 29, 24}, 0, {5, 3, 2, 2}},
                                           CornerCase{"Wide", RECT{-3, 2, 26, 11}, 0, {5, 3, 2, 2}},
                                           CornerCase{"PenOne", RECT{0, 0, 19, 19}, 1, {5, 3, 2, 2}},
                                           CornerCase{"PenTwo", RECT{0, 0, 19, 19}, 2, {6, 4, 3, 3}},
                                           CornerCase{"PenThree", RECT{10, 5, 29, 24}, 3, {6, 4, 3, 3}},
                                           CornerCase{"PenFour", RECT{0, 0, 19, 19}, 4, {7, 5, 4, 4}}),
                         [](const ::testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

TEST(OutsideCorner, ShortRectangleHasNoStraightRows) {
    // Rows 0..7 with radius 4: t = 4 and b = 3, so every row is rounded; rows
    // 0..3 measure from the top, rows 4..7 from the bottom.
    CornerShape shape;
    MakeCornerShape(&shape, 4, 0);
    const RECT rect = {0, 0, 19, 7};
    // The lower half mirrors the upper one. Row 4 is 7 - 4 = 3 rows from the bottom, so it uses
    // table[3] = 1 and starts at column 2, like row 3.
    const int32_t firstInside[8] = {5, 3, 2, 2, 2, 2, 3, 5};
    for (int32_t y = 0; y <= 7; y++) {
        for (int32_t x = 0; x <= 19; x++) {
            const bool inside = x >= firstInside[y] && x <= 19 - firstInside[y];
            EXPECT_EQ(OutsideCorner(&shape, &rect, x, y), !inside) << x << "," << y;
        }
        int32_t first = 0, last = 0;
        ASSERT_TRUE(InsideSpan(&shape, &rect, y, &first, &last)) << y;
        EXPECT_EQ(first, firstInside[y]) << y;
        EXPECT_EQ(last, 19 - firstInside[y]) << y;
    }
    FreeCornerShape(&shape);
}

TEST(InsideSpan, RowsWithNoInsideColumnsHaveNoSpan) {
    // Radius 4 with a pen of 4 on a 9-pixel-wide rectangle: row 0 keeps
    // table[0] + 2 = 6 columns in from each side, which leaves none.
    CornerShape shape;
    MakeCornerShape(&shape, 4, 4);
    const RECT rect = {0, 0, 8, 19};
    int32_t first = 0, last = 0;
    // The first inside column would be 4 + 2 + 1 = 7 and the last 8 - 7 = 1, so they have crossed.
    // The result must be checked before the two columns are used.
    EXPECT_FALSE(InsideSpan(&shape, &rect, 0, &first, &last));
    // Row 9 is straight: every column.
    ASSERT_TRUE(InsideSpan(&shape, &rect, 9, &first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 8);
    FreeCornerShape(&shape);
}

// --- DrawCorner ---------------------------------------------------------------------

const COLORREF kWhite = RGB(255, 255, 255);

// Draws one shape on a fresh picture of 40 by 30 white pixels, then lets the test look at single
// pixels or count the changed ones.
class DrawCornerTest : public ::testing::Test {
  protected:
    // The shape's pen width and the width of the GDI pen are passed separately, so that a shape
    // with pen 0 can be tried with a pen that would leave marks. Both rectangles are inclusive.
    // The function returns void because ASSERT_NE needs that.
    void Draw(int32_t radius, int32_t shapePen, int32_t gdiPen, COLORREF color, RECT rect, RECT clip) {
        picture_.reset(NewDIB(40, 30, 24));
        ASSERT_NE(picture_->bits, nullptr);
        testpics::FillSolid(picture_.get(), 255, 255, 255);
        CornerShape shape;
        MakeCornerShape(&shape, radius, shapePen);
        HPEN pen = CreatePen(PS_SOLID, gdiPen, color);
        HGDIOBJ old = SelectObject(picture_->dc, pen);
        DrawCorner(picture_->dc, &shape, &rect, &clip);
        // GDI may hold drawing calls back in a batch, so the flush has to come before the
        // picture's memory is read directly.
        GdiFlush();
        // The pen must be out of the context before it is deleted, since GDI does not delete a pen
        // that is still selected.
        SelectObject(picture_->dc, old);
        DeleteObject(pen);
        FreeCornerShape(&shape);
    }
    COLORREF At(int32_t x, int32_t y) const { return testpics::ColorAt(picture_.get(), x, y); }
    int CountChanged() const {
        int n = 0;
        for (int32_t y = 0; y < picture_->height; y++) {
            for (int32_t x = 0; x < picture_->width; x++)
                n += At(x, y) != kWhite;
        }
        return n;
    }

    DibPtr picture_;
    // The whole picture as an inclusive rectangle, for tests in which clipping must not matter; it
    // has to follow the size given to NewDIB in Draw.
    const RECT everything_ = {0, 0, 39, 29};
};

TEST_F(DrawCornerTest, PenWidthZeroDrawsNothing) {
    Draw(3, 0, 1, RGB(0, 0, 0), RECT{2, 2, 30, 20}, everything_);
    EXPECT_EQ(CountChanged(), 0);
    // Square corners are tried as well as rounded ones. Draw makes a new picture, so this count
    // does not include anything from the first call.
    Draw(0, 0, 1, RGB(0, 0, 0), RECT{2, 2, 30, 20}, everything_);
    EXPECT_EQ(CountChanged(), 0);
}

TEST_F(DrawCornerTest, SquareCornersStrokeTheInclusiveOutline) {
    const RECT rect = {3, 2, 20, 12};
    Draw(0, 1, 1, RGB(0, 0, 0), rect, everything_);
    for (int32_t y = 0; y < 30; y++) {
        for (int32_t x = 0; x < 40; x++) {
            const bool inRect = x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
            const bool onOutline =
                inRect && (x == rect.left || x == rect.right || y == rect.top || y == rect.bottom);
            // The top edge is drawn once more from one pen width beyond the left.
            const bool extra = x == rect.left - 1 && y == rect.top;
            // The || binds tighter than the ?:, so black is expected on the outline or at the one
            // extra pixel, here (2, 2).
            EXPECT_EQ(At(x, y), onOutline || extra ? RGB(0, 0, 0) : kWhite) << x << "," << y;
        }
    }
}

TEST_F(DrawCornerTest, RoundedCornersStayInsideTheRectangle) {
    const RECT rect = {2, 2, 30, 20};
    Draw(4, 1, 1, RGB(0, 0, 0), rect, everything_);
    // Edge middles and where each rounded corner meets the edges.
    const POINT drawn[] = {{16, 2}, {16, 20}, {2, 11}, {30, 11}, {6, 2}, {2, 6}, {26, 20}, {30, 16}};
    // The meeting points lie one radius from a corner along an edge: 2 + 4 = 6 on the top and
    // left, 30 - 4 = 26 on the bottom and 20 - 4 = 16 on the right.
    for (const POINT& p : drawn)
        EXPECT_EQ(At(p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
    // The corners themselves and the inside stay.
    const POINT clear[] = {{2, 2}, {30, 2}, {2, 20}, {30, 20}, {3, 3}, {16, 11}};
    for (const POINT& p : clear)
        EXPECT_EQ(At(p.x, p.y), kWhite) << p.x << "," << p.y;
    for (int32_t y = 0; y < 30; y++) {
        for (int32_t x = 0; x < 40; x++) {
            if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom) {
                EXPECT_EQ(At(x, y), kWhite) << "outside the rectangle at " << x << "," << y;
            }
        }
    }
}

TEST_F(DrawCornerTest, DrawsWithTheSelectedPen) {
    // Three different colour parts, so that swapped channels would show as well as a pen other
    // than the selected one.
    Draw(2, 1, 1, RGB(200, 30, 60), RECT{2, 2, 30, 20}, everything_);
    EXPECT_EQ(At(16, 2), RGB(200, 30, 60));
    EXPECT_EQ(At(2, 11), RGB(200, 30, 60));
}

TEST_F(DrawCornerTest, ClippedToTheInclusiveClipRectangle) {
    const RECT rect = {3, 2, 20, 12};
    const RECT clip = {0, 0, 10, 7};
    // Column 10 and row 7 still belong to the clip. A GDI region made from the same numbers would
    // leave both out, as regions exclude their right and bottom.
    Draw(0, 1, 1, RGB(0, 0, 0), rect, clip);
    EXPECT_EQ(At(10, 2), RGB(0, 0, 0)) << "right column of the clip is drawn";
    EXPECT_EQ(At(3, 7), RGB(0, 0, 0)) << "bottom row of the clip is drawn";
    EXPECT_EQ(At(11, 2), kWhite);
    EXPECT_EQ(At(3, 8), kWhite);
    for (int32_t y = 0; y < 30; y++) {
        for (int32_t x = 0; x < 40; x++) {
            if (x > clip.right || y > clip.bottom) {
                EXPECT_EQ(At(x, y), kWhite) << x << "," << y;
            }
        }
    }
}

TEST_F(DrawCornerTest, ClippingIsRemovedAfterwards) {
    Draw(2, 1, 1, RGB(0, 0, 0), RECT{3, 2, 20, 12}, RECT{0, 0, 5, 5});
    // GetClipRgn needs an existing region to copy into, so an empty one is made first. It returns
    // 0 if the context has no clipping region and 1 if it has one.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(picture_->dc, region), 0) << "no clipping region is left selected";
    DeleteObject(region);
    // This pixel lies far outside the clip of 0 to 5, so it would stay white if the clipping were
    // still in force.
    SetPixelV(picture_->dc, 35, 25, RGB(0, 0, 0));
    GdiFlush();
    EXPECT_EQ(At(35, 25), RGB(0, 0, 0));
}

TEST_F(DrawCornerTest, WidePenIsInsetByHalfItsWidth) {
    // Pen 3: the centre line runs one pixel in, so the stroke covers the
    // rectangle's own edge pixels and goes no further out.
    const RECT rect = {5, 4, 30, 24};
    Draw(0, 3, 3, RGB(0, 0, 0), rect, everything_);
    EXPECT_EQ(At(17, rect.top), RGB(0, 0, 0));
    EXPECT_EQ(At(17, rect.bottom), RGB(0, 0, 0));
    EXPECT_EQ(At(rect.left, 14), RGB(0, 0, 0));
    EXPECT_EQ(At(rect.right, 14), RGB(0, 0, 0));
    EXPECT_EQ(At(17, rect.bottom + 1), kWhite);
    EXPECT_EQ(At(rect.left - 1, 14), kWhite);
    EXPECT_EQ(At(rect.right + 1, 14), kWhite);
    EXPECT_EQ(At(17, 14), kWhite);
}

TEST_F(DrawCornerTest, EvenPenFitsInsideTheRectangle) {
    // Pen 2: the centre line runs one pixel in on the left and top but on the
    // edge on the right and bottom, so that the two-pixel stroke covers the
    // rectangle's edges on all four sides.
    const RECT rect = {5, 4, 30, 24};
    // The left line at x = 6 covers columns 5 and 6, and the right line at x = 30 covers 29 and
    // 30: a two-pixel stroke takes its centre and the pixel before it.
    Draw(0, 2, 2, RGB(0, 0, 0), rect, everything_);
    const int32_t midX = 17, midY = 14;
    for (int32_t x = rect.left; x <= rect.right; x++) {
        EXPECT_EQ(At(x, rect.bottom), RGB(0, 0, 0)) << "bottom edge at " << x;
        EXPECT_EQ(At(x, rect.bottom - 1), RGB(0, 0, 0)) << "bottom edge at " << x;
        EXPECT_EQ(At(x, rect.bottom + 1), kWhite) << "below the bottom edge at " << x;
    }
    // Starts below the top stroke and stops above the bottom one, at rows 6 to 22. In the rows of
    // those strokes the columns just inside the sides are black, and the checks for white would
    // fail.
    for (int32_t y = rect.top + 2; y < rect.bottom - 1; y++) {
        EXPECT_EQ(At(rect.left, y), RGB(0, 0, 0)) << "left edge at " << y;
        EXPECT_EQ(At(rect.left + 1, y), RGB(0, 0, 0)) << "left edge at " << y;
        EXPECT_EQ(At(rect.right, y), RGB(0, 0, 0)) << "right edge at " << y;
        EXPECT_EQ(At(rect.right - 1, y), RGB(0, 0, 0)) << "right edge at " << y;
        EXPECT_EQ(At(rect.left - 1, y), kWhite) << "left of the left edge at " << y;
        EXPECT_EQ(At(rect.left + 2, y), kWhite) << "inside the left edge at " << y;
        EXPECT_EQ(At(rect.right - 2, y), kWhite) << "inside the right edge at " << y;
        EXPECT_EQ(At(rect.right + 1, y), kWhite) << "right of the right edge at " << y;
    }
    EXPECT_EQ(At(midX, rect.top), RGB(0, 0, 0));
    EXPECT_EQ(At(midX, rect.top + 1), RGB(0, 0, 0));
    EXPECT_EQ(At(midX, rect.top - 1), kWhite);
    EXPECT_EQ(At(midX, rect.top + 2), kWhite);
    EXPECT_EQ(At(midX, midY), kWhite);
}

} // namespace
