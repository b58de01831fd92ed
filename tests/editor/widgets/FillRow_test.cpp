// The fill row on a real window that places and paints its cells as the
// parameter dialogs do: the value's opacity text and its background (the
// fill over white) as the track bar and the colour list change, the digits
// in black or white, "Sys" previewed in the row's theme colour, the cells'
// widths and the change reports to the parent.
#include "ColourFontFixture.h"
#include "Density.h"
#include "FillRow.h"
#include "RowLayout.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <vector>

using namespace colourfont_test;

namespace {

constexpr int kRowId = 55;
constexpr int kLabelId = 56;

// The host's width: the small screen's at either density.
int HostWidth() { return AtDensity(240, 480); }

// A window standing in for a dialog: it holds the row in a row layout in
// the screen's scale (margin 4), paints the layout's cells, hands every
// message to the row and records the commands that reach it.
class RowHost {
  public:
    RowHost() : layout_(ScreenScale(), nullptr, 4, 3) {
        WNDCLASSW hostClass = {};
        hostClass.lpfnWndProc = Proc;
        hostClass.hInstance = GetModuleHandleW(nullptr);
        hostClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        hostClass.lpszClassName = L"FillRowTestHost";
        RegisterClassW(&hostClass);
        current_ = this;
        Commands().clear();
        window_ = CreateWindowExW(0, L"FillRowTestHost", L"Host", WS_POPUP | WS_VISIBLE, 0, 0, HostWidth(), 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~RowHost() {
        if (window_) DestroyWindow(window_);
        current_ = nullptr;
    }
    RowHost(const RowHost&) = delete;
    RowHost& operator=(const RowHost&) = delete;

    HWND get() const { return window_; }
    FillRow& row() { return row_; }
    RowLayout& layout() { return layout_; }

    // The row's cells, as the dialogs lay them: one row 18 high, fitted to
    // the window's width, its windows placed.
    void Arrange() {
        layout_.Clear();
        layout_.AddRow(18, row_.Cells(kLabelId, 1));
        layout_.Arrange(HostWidth());
        layout_.Place();
        InvalidateRect(window_, nullptr, TRUE);
    }

    // The colour the screen shows at (x, y) of the value's cell; negative
    // numbers count from its right or bottom end.
    COLORREF ValuePixel(int x, int y) {
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const RECT cell = layout_.CellRectOf(kRowId);
        HDC dc = GetDC(window_);
        const COLORREF pixel = GetPixel(dc, x < 0 ? cell.right + x : cell.left + x, y < 0 ? cell.bottom + y : cell.top + y);
        ReleaseDC(window_, dc);
        return pixel;
    }

    // How many pixels of the value's cell have `colour` on the screen.
    int ValuePixelsOf(COLORREF colour) {
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const RECT cell = layout_.CellRectOf(kRowId);
        HDC dc = GetDC(window_);
        int count = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) count += GetPixel(dc, x, y) == colour;
        ReleaseDC(window_, dc);
        return count;
    }

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        RowHost* host = current_;
        if (message == WM_COMMAND) Commands().push_back({LOWORD(wParam), HIWORD(wParam)});
        if (host && host->row_.trackBar() && host->row_.OnMessage(message, wParam, lParam)) {
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        if (message == WM_PAINT && host) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            host->layout_.Paint(dc);
            EndPaint(window, &paint);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static inline RowHost* current_ = nullptr;
    HWND window_ = nullptr;
    RowLayout layout_;
    FillRow row_;
};

class FillRowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host_.row().Create(host_.get(), kRowId, DialogLayout(ScreenScale())));
        host_.row().SetLabel(L"Inactive: ");
        host_.Arrange();
    }

    // Moves the track bar to `position` with an arrow key, as a user would
    // finish a drag: the bar reports the move to the host, which hands it
    // to the row.
    void MoveTrackBarTo(int position) {
        const bool fromBelow = position > 0;
        SendMessageW(row().trackBar(), TBM_SETPOS, TRUE, fromBelow ? position - 1 : position + 1);
        Key(row().trackBar(), fromBelow ? VK_RIGHT : VK_LEFT);
    }

    FillRow& row() { return host_.row(); }

    RowHost host_;
};

TEST(FillPreview, OpacityTextAndColourOverWhite) {
    struct Case {
        COLORREF colour;
        int transparency;
        int percent;
        COLORREF preview;
    };
    // Worked by hand: percent = 100 - Round(T / 255 * 100); channel =
    // min(255, Round(T + (255 - T) * c / 255)).
    const Case cases[] = {
        {RGB(0, 0, 0), 0, 100, RGB(0, 0, 0)},
        {RGB(0, 0, 0), 255, 0, RGB(255, 255, 255)},
        {RGB(0, 0, 0), 0xCC, 20, RGB(204, 204, 204)},
        {RGB(255, 0, 0), 179, 30, RGB(255, 179, 179)},
        {RGB(128, 128, 128), 100, 61, RGB(178, 178, 178)},
        {RGB(0, 0, 128), 100, 61, RGB(100, 100, 178)},
        {RGB(0, 128, 255), 51, 80, RGB(51, 153, 255)},
        {RGB(10, 20, 30), 1, 100, RGB(11, 21, 31)},
        {RGB(10, 20, 30), 2, 99, RGB(12, 22, 32)},
        {RGB(10, 20, 30), 254, 0, RGB(254, 254, 254)},
        {RGB(255, 255, 255), 128, 50, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillOpacityPercent(c.transparency), c.percent) << c.transparency;
        EXPECT_EQ(FillOverWhite(c.colour, c.transparency), c.preview) << std::hex << c.colour << " " << std::dec
                                                                      << c.transparency;
    }
}

// The value follows each move of the bar: its text, its background on the
// screen, and digits that read on it (white on the dark previews, black on
// the light ones).
TEST_F(FillRowTest, ValueFollowsTheTrackBarAndTheColourList) {
    struct Case {
        uint32_t colour;  // set as the dialog sets it when it opens
        int transparency; // then moved by the user
        const wchar_t* text;
        COLORREF preview;
        COLORREF digits;
    };
    const Case cases[] = {
        {0x000000, 0, L"100%", RGB(0, 0, 0), RGB(255, 255, 255)},
        {0x000000, 0xCC, L"20%", RGB(204, 204, 204), RGB(0, 0, 0)},
        {0x0000FF, 179, L"30%", RGB(255, 179, 179), RGB(0, 0, 0)},
        {0x800000, 100, L"61%", RGB(100, 100, 178), RGB(255, 255, 255)},
        {0x123456, 255, L"0%", RGB(255, 255, 255), RGB(0, 0, 0)},
    };
    row().SetTransparency(128);  // away from the first case's position
    int changes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparency);
        row().SetColour(c.colour);
        MoveTrackBarTo(c.transparency);
        ++changes;
        EXPECT_EQ(row().Transparency(), c.transparency);
        EXPECT_EQ(row().ValueText(), c.text);
        EXPECT_EQ(row().PreviewColour(), c.preview);
        EXPECT_EQ(host_.ValuePixel(1, 1), c.preview);
        EXPECT_EQ(host_.ValuePixel(-2, -2), c.preview);
        EXPECT_GT(host_.ValuePixelsOf(c.digits), 0);
        EXPECT_EQ(CountCommands(kRowId, FillRow::kChanged), changes);
    }
}

TEST_F(FillRowTest, SysPreviewsTheRowsThemeColour) {
    row().SetSysColour(RGB(0, 128, 255));
    row().SetColour(0x1000000);
    row().SetTransparency(51);
    EXPECT_TRUE(row().IsSys());
    EXPECT_EQ(row().Colour(), 0x1000000u);
    EXPECT_EQ(row().ValueText(), L"80%");
    EXPECT_EQ(row().PreviewColour(), RGB(51, 153, 255));
    EXPECT_EQ(host_.ValuePixel(1, 1), RGB(51, 153, 255));
    // A new theme colour shows at once.
    row().SetSysColour(RGB(0, 0, 0));
    EXPECT_EQ(row().PreviewColour(), RGB(51, 51, 51));
    EXPECT_EQ(host_.ValuePixel(1, 1), RGB(51, 51, 51));
}

TEST_F(FillRowTest, PickingAColourInTheListUpdatesThePreviewAndTellsTheParent) {
    row().SetColour(0x000000);
    row().SetTransparency(0);
    ColourList& colours = row().colours();
    Tap(colours.hwnd(), 10, 8);
    Pump();
    HWND view = colours.ListView();
    ASSERT_NE(view, nullptr);
    TapRow(view, FindRow(view, L"Lime"));
    Pump();
    EXPECT_EQ(row().Colour(), 0x00FF00u);
    EXPECT_EQ(row().PreviewColour(), RGB(0, 255, 0));
    EXPECT_EQ(row().ValueText(), L"100%");
    EXPECT_EQ(host_.ValuePixel(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(CountCommands(kRowId, FillRow::kChanged), 1);
}

// What is not a change of the row's own parts is left to the dialog: a
// bar that reports a position it already showed, another control's
// commands, the colour list's other notifications.
TEST_F(FillRowTest, OtherMessagesAreNotTheRows) {
    row().SetTransparency(40);
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"the bar at the position shown", WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(row().trackBar())},
        {"another bar", WM_HSCROLL, TB_ENDTRACK, 0},
        {"another control's change", WM_COMMAND, MAKEWPARAM(FillRow::PartId(kRowId + 1, FillRow::kComboColour),
                                                             ColourList::kChanged), 0},
        {"the list's focus", WM_COMMAND, MAKEWPARAM(FillRow::PartId(kRowId, FillRow::kComboColour), CBN_SETFOCUS), 0},
        {"the row's own report", WM_COMMAND, MAKEWPARAM(kRowId, FillRow::kChanged), 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(row().OnMessage(c.message, c.wParam, c.lParam)) << c.what;
    }
    EXPECT_EQ(CountCommands(kRowId, FillRow::kChanged), 0);
    EXPECT_EQ(row().ValueText(), L"84%");
}

// Only the colour list and the track bar are windows, under the IDs made
// from the row's; the label takes its text's width, the colour list 46
// units, the value 34 at the right end, 2 between each of them and the
// track bar, which takes the rest; the row 18 high, 4 from the top.
TEST_F(FillRowTest, CellsKeepTheirWidthsAndTheTrackBarTakesTheRest) {
    EXPECT_EQ(GetDlgItem(host_.get(), FillRow::PartId(kRowId, FillRow::kComboColour)), row().colours().hwnd());
    EXPECT_EQ(GetDlgItem(host_.get(), FillRow::PartId(kRowId, FillRow::kTrackTransparency)), row().trackBar());
    int children = 0;
    EnumChildWindows(
        host_.get(), [](HWND, LPARAM count) WINAPI -> BOOL { return ++*reinterpret_cast<int*>(count), TRUE; },
        reinterpret_cast<LPARAM>(&children));
    EXPECT_EQ(children, 2);

    for (const wchar_t* label : {L"Inactive: ", L"Active: "}) {
        SCOPED_TRACE(std::wstring(label).size());
        row().SetLabel(label);
        host_.Arrange();
        HDC dc = GetDC(host_.get());
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SIZE text = {};
        GetTextExtentPoint32W(dc, label, static_cast<int>(wcslen(label)), &text);
        SelectObject(dc, old);
        ReleaseDC(host_.get(), dc);
        RECT colours = {}, track = {};
        GetWindowRect(row().colours().hwnd(), &colours);
        GetWindowRect(row().trackBar(), &track);
        MapWindowPoints(nullptr, host_.get(), reinterpret_cast<POINT*>(&colours), 2);
        MapWindowPoints(nullptr, host_.get(), reinterpret_cast<POINT*>(&track), 2);
        const RECT value = host_.layout().CellRectOf(kRowId);
        const RECT labelCell = host_.layout().CellRectOf(kLabelId);
        const int margin = AtDensity(4, 8);
        EXPECT_EQ(labelCell.left, margin);
        EXPECT_EQ(labelCell.right, margin + text.cx);
        EXPECT_EQ(colours.left, labelCell.right);
        EXPECT_EQ(colours.right - colours.left, AtDensity(46, 92));
        EXPECT_EQ(track.left, colours.right + AtDensity(2, 4));
        EXPECT_EQ(value.left, track.right + AtDensity(2, 4));
        EXPECT_EQ(value.right - value.left, AtDensity(34, 68));
        EXPECT_EQ(value.right, HostWidth() - margin);
        for (const RECT& cell : {colours, track, value}) {
            EXPECT_EQ(cell.top, margin);
            EXPECT_EQ(cell.bottom, AtDensity(22, 44));
        }
    }
}

TEST_F(FillRowTest, TrackBarRangeIsAByte) {
    EXPECT_EQ(SendMessageW(row().trackBar(), TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(row().trackBar(), TBM_GETRANGEMAX, 0, 0), 255);
    row().SetTransparency(400);
    EXPECT_EQ(row().Transparency(), 255);
    EXPECT_EQ(row().ValueText(), L"0%");
    // A page is a sixteenth of the range.
    row().SetTransparency(0);
    Key(row().trackBar(), VK_NEXT);
    EXPECT_EQ(row().Transparency(), 16);
    EXPECT_EQ(row().ValueText(), L"94%");
}

}  // namespace
