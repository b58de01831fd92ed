#include "RowLayout.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Text widths as GDI measures them in the layout's font (the default GUI
// font here): the fitting works in what the screen shows.
int Measured(const std::wstring& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

int Width(const RECT& r) { return r.right - r.left; }

LayoutCell Blank(int units) { return LayoutCell::Picture(units, nullptr); }

struct Edges {
    int left, top, right, bottom;
};

void ExpectRect(const RECT& r, const Edges& e, const char* what) {
    EXPECT_EQ(r.left, e.left) << what;
    EXPECT_EQ(r.top, e.top) << what;
    EXPECT_EQ(r.right, e.right) << what;
    EXPECT_EQ(r.bottom, e.bottom) << what;
}

// Two rows, 18 and 19 units high, 3 apart, inside a margin of 4; cells of
// 46, 34, 3 and 5 units. At 1.5 the halves go to the even pixel: 25 units
// down is 37.5 -> 38, 19 high 28.5 -> 28, 3 wide 4.5 -> 4, 5 wide 7.5 -> 8.
TEST(RowLayout, CellsBecomePixelsByTheScale) {
    const struct {
        double scale;
        Edges first, second, third, fourth, lower;
        int height;
    } cases[] = {
        {1.0, {4, 4, 50, 22}, {50, 4, 84, 22}, {84, 4, 87, 22}, {87, 4, 92, 22}, {4, 25, 50, 44}, 48},
        {2.0, {8, 8, 100, 44}, {100, 8, 168, 44}, {168, 8, 174, 44}, {174, 8, 184, 44}, {8, 50, 100, 88}, 96},
        {1.5, {6, 6, 75, 33}, {75, 6, 126, 33}, {126, 6, 130, 33}, {130, 6, 138, 33}, {6, 38, 75, 66}, 72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        RowLayout layout(DisplayScale{c.scale, c.scale}, nullptr, 4, 3);
        layout.AddRow(18, {Blank(46), Blank(34), Blank(3), Blank(5)});
        layout.AddRow(19, {Blank(46)});
        layout.Arrange(1000);
        ExpectRect(layout.CellRect(0, 0), c.first, "46 wide");
        ExpectRect(layout.CellRect(0, 1), c.second, "34 wide");
        ExpectRect(layout.CellRect(0, 2), c.third, "3 wide");
        ExpectRect(layout.CellRect(0, 3), c.fourth, "5 wide");
        ExpectRect(layout.CellRect(1, 0), c.lower, "second row");
        EXPECT_EQ(layout.ContentHeight(), c.height);
        EXPECT_EQ(layout.Overflow(), 0);
    }
}

// Labels of one column are as wide as the widest of them, in every row;
// another column keeps its own width, and a label outside any column its
// own text's.
TEST(RowLayout, ColumnsShareTheWidestLabel) {
    RowLayout layout(DisplayScale{}, nullptr, 4, 3);
    layout.AddRow(18, {LayoutCell::Label(L"Inactive: ").InColumn(1), Blank(46)});
    layout.AddRow(18, {LayoutCell::Label(L"Active: ").InColumn(1), Blank(46)});
    layout.AddRow(18, {LayoutCell::Label(L"Tab size: ").InColumn(2), Blank(30)});
    layout.AddRow(18, {LayoutCell::Label(L"Icon size and more: ").InColumn(2), Blank(30)});
    layout.AddRow(18, {LayoutCell::Label(L"Alone: "), Blank(30)});
    layout.Arrange(1000);
    const int first = std::max(Measured(L"Inactive: "), Measured(L"Active: "));
    const int second = std::max(Measured(L"Tab size: "), Measured(L"Icon size and more: "));
    ASSERT_NE(first, second);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Width(layout.CellRect(row, 0)), row < 2 ? first : second) << row;
        // The cell beside it starts where the column ends.
        EXPECT_EQ(layout.CellRect(row, 1).left, 4 + (row < 2 ? first : second)) << row;
    }
    EXPECT_EQ(Width(layout.CellRect(4, 0)), Measured(L"Alone: "));
}

// A row too wide for its room: the labels give up their blanks, the
// rightmost first, before the filling list goes under its floor; past every
// blank the list stays at its floor and the row reports what passes.
TEST(RowLayout, LabelsGiveUpTheirBlanksBeforeTheListItsSwatch) {
    const std::wstring stroke = L"Stroke: ", angle = L" angle ", colour = L" color ";
    const int colourBlanks = Measured(colour) - Measured(L"color");
    const int angleBlanks = Measured(angle) - Measured(L"angle");
    const int strokeBlanks = Measured(stroke) - Measured(L"Stroke:");
    ASSERT_GT(colourBlanks, 1);
    const int natural = Measured(stroke) + Measured(angle) + Measured(colour) + 2 * 30 + 40;
    const struct {
        int short_;
        int strokeWidth, angleWidth, colourWidth, overflow;
    } cases[] = {
        {0, Measured(stroke), Measured(angle), Measured(colour), 0},
        {1, Measured(stroke), Measured(angle), Measured(colour) - 1, 0},
        {colourBlanks + 1, Measured(stroke), Measured(angle) - 1, Measured(L"color"), 0},
        {colourBlanks + angleBlanks + strokeBlanks + 5, Measured(L"Stroke:"), Measured(L"angle"), Measured(L"color"), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.short_);
        RowLayout layout(DisplayScale{}, nullptr, 4, 3);
        layout.AddRow(18, {LayoutCell::Label(stroke), Blank(30), LayoutCell::Label(angle).Centred(), Blank(30),
                           LayoutCell::Label(colour).Centred(), LayoutCell::Filling(nullptr, 40)});
        layout.Arrange(natural - c.short_ + 8);
        EXPECT_EQ(Width(layout.CellRect(0, 0)), c.strokeWidth);
        EXPECT_EQ(Width(layout.CellRect(0, 2)), c.angleWidth);
        EXPECT_EQ(Width(layout.CellRect(0, 4)), c.colourWidth);
        EXPECT_EQ(Width(layout.CellRect(0, 1)), 30);
        EXPECT_EQ(Width(layout.CellRect(0, 3)), 30);
        EXPECT_EQ(Width(layout.CellRect(0, 5)), 40);
        EXPECT_EQ(layout.Overflow(), c.overflow);
        if (c.overflow == 0) {
            EXPECT_EQ(layout.CellRect(0, 5).right, natural - c.short_ + 4);
        }
    }
}

// A filling list takes the rest of a wide row and never goes under its
// floor, scaled: 40 units are 40 pixels at 1.0 and 80 at 2.0.
TEST(RowLayout, FillingCellTakesTheRestButNotLessThanItsFloor) {
    const struct {
        double scale;
        int width;
        int fill;
        int overflow;
    } cases[] = {
        {1.0, 200, 200 - 8 - 100, 0}, {1.0, 120, 40, 28}, {2.0, 400, 400 - 16 - 200, 0}, {2.0, 250, 80, 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        RowLayout layout(DisplayScale{c.scale, c.scale}, nullptr, 4, 3);
        layout.AddRow(18, {Blank(100), LayoutCell::Filling(nullptr, 40)});
        layout.Arrange(c.width);
        EXPECT_EQ(Width(layout.CellRect(0, 1)), c.fill);
        EXPECT_EQ(layout.Overflow(), c.overflow);
    }
}

// A label allowed two lines takes them only when one does not fit, and
// then keeps its longest word on a line.
TEST(RowLayout, LabelTakesTwoLinesOnlyWhenNarrowed) {
    const std::wstring text = L"Load all icons into memory";
    const struct {
        int width;
        bool twoLines;
    } cases[] = {{Measured(text) + 30 + 8, false}, {Measured(text) / 2 + 30 + 8 + 4, true}};
    for (const auto& c : cases) {
        RowLayout layout(DisplayScale{}, nullptr, 4, 3);
        layout.AddRow(19, {Blank(30), LayoutCell::Label(text).OnTwoLines()});
        layout.Arrange(c.width);
        EXPECT_EQ(layout.OnTwoLines(0, 1), c.twoLines) << c.width;
        EXPECT_GE(Width(layout.CellRect(0, 1)), Measured(L"memory"));
        EXPECT_LE(layout.CellRect(0, 1).right, c.width - 4);
    }
}

// A row that may break goes on two lines only when one does not hold it:
// the cells from the break start the second line at the margin, a row
// (18 units and the gap of 3) further down, and the rows below follow.
TEST(RowLayout, RowBreaksOnlyWhenItPasses) {
    const struct {
        int width;
        bool broken;
        Edges third, below;
        int height;
    } cases[] = {
        {8 + 150, false, {104, 4, 154, 22}, {4, 25, 14, 43}, 47},
        {8 + 120, true, {4, 25, 54, 43}, {4, 46, 14, 64}, 68},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        RowLayout layout(DisplayScale{}, nullptr, 4, 3);
        layout.AddRow(18, {Blank(50), Blank(50), Blank(50)}, 2);
        layout.AddRow(18, {Blank(10)});
        layout.Arrange(c.width);
        EXPECT_EQ(layout.Broken(0), c.broken);
        ExpectRect(layout.CellRect(0, 2), c.third, "after the break");
        ExpectRect(layout.CellRect(1, 0), c.below, "the next row");
        EXPECT_EQ(layout.ContentHeight(), c.height);
        EXPECT_EQ(layout.Overflow(), 0);
    }
}

class RowLayoutWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
        for (HWND& child : children_)
            child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, parent_, nullptr, nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(parent_); }
    RECT Placed(HWND child) {
        RECT r = {};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    HWND parent_ = nullptr;
    HWND children_[2] = {};
};

// Windows are moved to their cells, and only when they are not there; a
// scroll position moves every one up by as much.
TEST_F(RowLayoutWindows, WindowsMoveOnlyWhenMoved) {
    RowLayout layout(DisplayScale{}, nullptr, 4, 3);
    layout.AddRow(18, {LayoutCell::Label(L"Size: "), LayoutCell::Control(children_[0], 50)});
    layout.AddRow(18, {LayoutCell::ControlPixels(children_[1], 33)});
    layout.Arrange(300);
    EXPECT_EQ(layout.Place(), 2);
    const int left = 4 + Measured(L"Size: ");
    ExpectRect(Placed(children_[0]), {left, 4, left + 50, 22}, "first");
    ExpectRect(Placed(children_[1]), {4, 25, 37, 43}, "second");
    EXPECT_EQ(layout.Place(), 0);
    SetWindowPos(children_[1], nullptr, 9, 9, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(layout.Place(), 1);
    ExpectRect(Placed(children_[1]), {4, 25, 37, 43}, "put back");
    EXPECT_EQ(layout.Place(10), 2);
    ExpectRect(Placed(children_[0]), {left, -6, left + 50, 12}, "scrolled");
    EXPECT_EQ(layout.CellRectOf(children_[0]).top, 4);
}

// Texts and pictures are painted into their cells, scrolled as asked; the
// picture's painter is given its cell.
TEST(RowLayout, PaintsTextsAndPicturesInTheirCells) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 200;
    info.bmiHeader.biHeight = 100;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 200, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT given = {};
    RowLayout layout(DisplayScale{}, nullptr, 4, 3);
    layout.AddRow(18, {LayoutCell::Label(L"WWW"), LayoutCell::Picture(20, [&](HDC target, const RECT& r) {
                           given = r;
                           HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
                           FillRect(target, &r, red);
                           DeleteObject(red);
                       })});
    layout.AddRow(18, {Blank(10)});
    layout.Arrange(200);
    layout.Paint(dc, 2);
    const RECT text = layout.CellRect(0, 0);
    ExpectRect(given, {text.right, 2, text.right + 20, 20}, "picture");
    int dark = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            if (pixel != RGB(255, 255, 255) && pixel != RGB(255, 0, 0)) {
                ++dark;
                EXPECT_TRUE(x >= text.left && x < text.right && y >= text.top - 2 && y < text.bottom - 2)
                    << x << "," << y;
            }
        }
    EXPECT_GT(dark, 0);
    EXPECT_EQ(GetPixel(dc, given.left + 1, given.top + 1), RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

}  // namespace
