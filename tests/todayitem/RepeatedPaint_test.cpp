// A full paint of the Today view may show the picture kept from the last
// one when nothing it depends on has changed. These cases change one thing
// between two full paints, with a marker painted over the window in between,
// and check that the second paint shows the change and nothing of the
// marker.
#include "ViewFixture.h"

#include <algorithm>

namespace {

// The host paints this wallpaper instead of the fixture's once a case
// switches it on.
const COLORREF kOtherWallpaper = RGB(20, 90, 230);
bool g_otherWallpaper = false;
WNDPROC g_hostProc = nullptr;

LRESULT CALLBACK OtherWallpaperHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TODAYM_DRAWWATERMARK && g_otherWallpaper) {
        const TODAYDRAWWATERMARKINFO* info = (const TODAYDRAWWATERMARKINFO*)lParam;
        RECT area = {0, 0, info->rc.right, info->rc.bottom};
        HBRUSH brush = CreateSolidBrush(kOtherWallpaper);
        FillRect(info->hdc, &area, brush);
        DeleteObject(brush);
        return 1;
    }
    return CallWindowProcW(g_hostProc, window, message, wParam, lParam);
}

enum class Change { Nothing, Wallpaper, TabSwitch, PressHeld };

struct RepeatCase {
    const char* name;
    Change change;
};

class RepeatedPaintTest : public ViewTest, public ::testing::WithParamInterface<RepeatCase> {
  protected:
    void TearDown() override {
        g_otherWallpaper = false;
        ViewTest::TearDown();
    }
};

TEST_P(RepeatedPaintTest, SecondPaintShowsTheChangeAndNoMarker) {
    const RepeatCase c = GetParam();
    ASSERT_NE(Start(PlainLauncher(2, 2)), nullptr);
    g_hostProc = (WNDPROC)SetWindowLongPtrW(host->window(), GWLP_WNDPROC, (LONG_PTR)OtherWallpaperHost);
    const Launcher* l = launcher();
    const int32_t f = l->params->tabFrameWidth, r = l->params->tabCornerRadius;
    // A page pixel right of the items, and one pixel in each of the first
    // two tabs at the same place in the tab, clear of corners and captions.
    const int pageX = l->gridRect.right - r - f - 2, pageY = ContentTop(l) + 12;
    const int tabY = l->gridRect.top + r + f + 1;
    const int tabX[2] = {l->tabEdges[0] + r + f + 1, l->tabEdges[1] + r + f + 1};
    const RECT cell = ItemCell(l, l->params->tabs[0]->items[0]);
    const int cellX = (cell.left + cell.right) / 2, cellY = (cell.top + cell.bottom) / 2;

    const std::vector<uint32_t> first = Capture();
    ASSERT_NE(Pixel(first, tabX[0], tabY), Pixel(first, tabX[1], tabY)) << "active and inactive tabs look alike";
    switch (c.change) {
    case Change::Nothing: break;
    case Change::Wallpaper: g_otherWallpaper = true; break;
    case Change::TabSwitch: Export<void (*)(int16_t)>("Launcher_SetTabActive")(1); break;
    case Change::PressHeld: Press(cellX, cellY); break;
    }
    RECT client;
    GetClientRect(view, &client);
    PaintMarker(client, RGB(1, 2, 3));
    const std::vector<uint32_t> second = Capture();
    if (c.change == Change::PressHeld) Release(cellX, cell.bottom + 40);

    EXPECT_EQ(std::count(second.begin(), second.end(), PixelColor(RGB(1, 2, 3))), 0);
    switch (c.change) {
    case Change::Nothing:
    case Change::PressHeld:
        // A full paint of the Today view draws every item unpressed.
        EXPECT_EQ(second, first);
        break;
    case Change::Wallpaper:
        EXPECT_EQ(Pixel(second, pageX, pageY), PixelColor(FillOver(kOtherWallpaper, l->params->tabFillActive)));
        EXPECT_NE(Pixel(second, pageX, pageY), Pixel(first, pageX, pageY));
        break;
    case Change::TabSwitch:
        // The active look moved from the first tab to the second.
        EXPECT_EQ(Pixel(second, tabX[1], tabY), Pixel(first, tabX[0], tabY));
        EXPECT_EQ(Pixel(second, tabX[0], tabY), Pixel(first, tabX[1], tabY));
        break;
    }
    SetWindowLongPtrW(host->window(), GWLP_WNDPROC, (LONG_PTR)g_hostProc);
}

INSTANTIATE_TEST_SUITE_P(Changes, RepeatedPaintTest,
                         ::testing::Values(RepeatCase{"Nothing", Change::Nothing},
                                           RepeatCase{"Wallpaper", Change::Wallpaper},
                                           RepeatCase{"TabSwitch", Change::TabSwitch},
                                           RepeatCase{"PressHeld", Change::PressHeld}),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) { return info.param.name; });

} // namespace
