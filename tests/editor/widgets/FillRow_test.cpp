// The fill row on a real window: the value label's opacity text and its
// background (the fill over white) as the track bar and the colour list
// change, "Sys" previewed in the row's theme colour, the parts' widths and
// the change reports to the parent.
#include "ColourFontFixture.h"
#include "FillRow.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

using namespace colourfont_test;

namespace {

constexpr int kRowId = 55;

class FillRowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const RECT rect = {4, 40, 236, 58};
        ASSERT_TRUE(row_.Create(host_.get(), kRowId, rect, DisplayScale{1.0, 1.0}));
    }

    // Moves the track bar to `position` with an arrow key, as a user would
    // finish a drag: the bar reports the move to the row.
    void MoveTrackBarTo(int position) {
        const bool fromBelow = position > 0;
        SendMessageW(row_.trackBar(), TBM_SETPOS, TRUE, fromBelow ? position - 1 : position + 1);
        Key(row_.trackBar(), fromBelow ? VK_RIGHT : VK_LEFT);
    }

    // The colour of the value label as the screen shows it.
    COLORREF LabelPixel() {
        HWND label = row_.valueLabel();
        RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC dc = GetDC(label);
        const COLORREF pixel = GetPixel(dc, 1, 1);
        ReleaseDC(label, dc);
        return pixel;
    }

    Host host_;
    FillRow row_;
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

TEST_F(FillRowTest, ValueLabelFollowsTheTrackBarAndTheColourList) {
    struct Case {
        uint32_t colour;  // set as the dialog sets it when it opens
        int transparency; // then moved by the user
        const wchar_t* text;
        COLORREF preview;
    };
    const Case cases[] = {
        {0x000000, 0, L"100%", RGB(0, 0, 0)},
        {0x000000, 0xCC, L"20%", RGB(204, 204, 204)},
        {0x0000FF, 179, L"30%", RGB(255, 179, 179)},
        {0x800000, 100, L"61%", RGB(100, 100, 178)},
        {0x123456, 255, L"0%", RGB(255, 255, 255)},
    };
    row_.SetTransparency(128);  // away from the first case's position
    int changes = 0;
    for (const Case& c : cases) {
        row_.SetColour(c.colour);
        MoveTrackBarTo(c.transparency);
        ++changes;
        EXPECT_EQ(row_.Transparency(), c.transparency);
        EXPECT_EQ(row_.ValueText(), c.text) << c.transparency;
        EXPECT_EQ(Text(row_.valueLabel()), c.text);
        EXPECT_EQ(row_.PreviewColour(), c.preview) << c.transparency;
        EXPECT_EQ(LabelPixel(), c.preview) << c.transparency;
        EXPECT_EQ(CountCommands(kRowId, FillRow::kChanged), changes);
    }
}

TEST_F(FillRowTest, SysPreviewsTheRowsThemeColour) {
    row_.SetSysColour(RGB(0, 128, 255));
    row_.SetColour(0x1000000);
    row_.SetTransparency(51);
    EXPECT_TRUE(row_.IsSys());
    EXPECT_EQ(row_.Colour(), 0x1000000u);
    EXPECT_EQ(row_.ValueText(), L"80%");
    EXPECT_EQ(row_.PreviewColour(), RGB(51, 153, 255));
    EXPECT_EQ(LabelPixel(), RGB(51, 153, 255));
    // A new theme colour shows at once.
    row_.SetSysColour(RGB(0, 0, 0));
    EXPECT_EQ(row_.PreviewColour(), RGB(51, 51, 51));
}

TEST_F(FillRowTest, PickingAColourInTheListUpdatesThePreviewAndTellsTheParent) {
    row_.SetColour(0x000000);
    row_.SetTransparency(0);
    ColourList& colours = row_.colours();
    Tap(colours.hwnd(), 10, 8);
    Pump();
    HWND view = colours.ListView();
    ASSERT_NE(view, nullptr);
    TapRow(view, FindRow(view, L"Lime"));
    Pump();
    EXPECT_EQ(row_.Colour(), 0x00FF00u);
    EXPECT_EQ(row_.PreviewColour(), RGB(0, 255, 0));
    EXPECT_EQ(row_.ValueText(), L"100%");
    EXPECT_EQ(CountCommands(kRowId, FillRow::kChanged), 1);
}

TEST_F(FillRowTest, PartsKeepTheirWidthsAndTheLabelTakesTheGivenWidth) {
    row_.SetLabel(L"Inactive: ");
    EXPECT_GT(row_.LabelTextWidth(), 0);
    struct Case {
        int labelWidth;
    };
    for (const Case c : {Case{40}, Case{63}}) {
        row_.SetLabelWidth(c.labelWidth);
        RECT colours = {}, value = {}, track = {}, row = {};
        GetWindowRect(row_.colours().hwnd(), &colours);
        GetWindowRect(row_.valueLabel(), &value);
        GetWindowRect(row_.trackBar(), &track);
        GetWindowRect(row_.hwnd(), &row);
        EXPECT_EQ(colours.left - row.left, c.labelWidth);
        EXPECT_EQ(colours.right - colours.left, 46);  // 96-dpi units at scale 1
        EXPECT_EQ(value.right - value.left, 34);
        EXPECT_EQ(value.right, row.right);
        EXPECT_GT(track.left, colours.right - 1);
        EXPECT_LT(track.right, value.left + 1);
    }
}

TEST_F(FillRowTest, TrackBarRangeIsAByte) {
    EXPECT_EQ(SendMessageW(row_.trackBar(), TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(row_.trackBar(), TBM_GETRANGEMAX, 0, 0), 255);
    row_.SetTransparency(400);
    EXPECT_EQ(row_.Transparency(), 255);
    EXPECT_EQ(row_.ValueText(), L"0%");
}

}  // namespace
