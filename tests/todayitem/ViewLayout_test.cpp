// Where the launcher puts things: items placed for one orientation only,
// the scrolled tab strip, and the strip's fit test against the screen.
#include "ViewFixture.h"

#include "Fonts.h"
#include "SampleLauncher.h"
#include "Strings.h"

#include <algorithm>

namespace {

const COLORREF kMarker = RGB(255, 0, 255);

class ViewLayoutTest : public ViewTest {
  protected:
    // Seven tabs of which three fit across the screen.
    static Params* SevenTabs() {
        Params* p = PlainLauncher(7, 0);
        const int32_t strip = GetSystemMetrics(SM_CXSCREEN) - 8 - GetSystemMetrics(SM_CXVSCROLL);
        p->tabWidth = (uint8_t)(strip / 3 - 2);
        p->tabIconWidth = 0;
        return p;
    }
};

// ------------------------------------------------------------------ one orientation only

struct PlacementCase {
    const char* name;
    int16_t landscapeX, landscapeY;
    int16_t portraitY;       // POSITION_UNSET: placed in landscape only
    int32_t x, y;            // expected portrait position
};

// At 96 dpi in a 240 x 300 window, strip without captions, content not
// framed: f = 1, indents 4. Available width A = 240 - 2 - 4 - 4 = 230;
// strip height max(34, 32) + 1 = 35, available height B = 300 - 4 - 4 - 35
// = 257. The cell is 40 wide and 36 high, so it goes at most to x 190 and
// y 221.
const PlacementCase kPlacements[] = {
    {"fits as it is", 30, 20, POSITION_UNSET, 30, 20},
    {"too far right", 400, 20, POSITION_UNSET, 190, 20},
    {"too far down", 30, 900, POSITION_UNSET, 30, 221},
    {"too far both ways", 1000, 1000, POSITION_UNSET, 190, 221},
    {"never placed", POSITION_UNSET, POSITION_UNSET, POSITION_UNSET, 0, 0},
    {"a portrait y of its own is kept, however low", 30, 20, 500, 30, 500},
};

TEST_F(ViewLayoutTest, AnItemPlacedOnlyInLandscapeIsKeptInsideThePortraitView) {
    ASSERT_GT(GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CXSCREEN)) << "a portrait screen";
    ASSERT_EQ(GetLogPixels(), 96) << "the positions above are worked out for s = 1";
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.name);
        Params* p = PlainLauncher(1, 0);
        p->tabFlags = 0x01; // no captions: nothing measured from a font
        Item* it = SampleItem(c.landscapeX, c.landscapeY, nullptr, nullptr, nullptr);
        it->x[1] = it->fileX[1] = POSITION_UNSET;
        it->y[1] = c.portraitY;
        AddItem(p, 0, it);
        ASSERT_NE(Start(p), nullptr);
        const Launcher* l = launcher();
        ASSERT_EQ(l->portrait, 1);
        const Item* shown = l->params->tabs[0]->items[0];
        ASSERT_EQ(shown->width, 40);
        ASSERT_EQ(shown->cellHeight, 36);
        EXPECT_EQ(shown->x[1], c.x);
        EXPECT_EQ(shown->y[1], c.y);
        // The landscape position is the file's.
        EXPECT_EQ(shown->fileX[0], c.landscapeX);
        EXPECT_EQ(shown->y[0], c.landscapeY);
        // The cell is where the item is found, and the view is tall enough for it.
        const RECT cell = ItemCell(l, shown);
        RECT found;
        EXPECT_EQ(Export<int32_t (*)(int32_t, int32_t, RECT*)>("Launcher_ItemFind")(cell.left + 1, cell.top + 1, &found), 0);
        EXPECT_GE(l->gridRect.bottom, cell.bottom);
        Stop();
    }
}

// ------------------------------------------------------------------ scrolling the strip

TEST_F(ViewLayoutTest, SetTabLeftClampsToTheTabsThereAreAndRedrawsOnlyOnAChange) {
    ASSERT_NE(Start(SevenTabs()), nullptr);
    const Launcher* l = launcher();
    ASSERT_EQ(l->visibleTabs, 3);
    auto setTabLeft = Export<void (*)(int32_t)>("Launcher_SetTabLeft");
    auto tabFind = Export<int32_t (*)(int32_t, int32_t)>("Launcher_TabFind");
    ASSERT_NE(setTabLeft, nullptr);
    const int32_t y = l->gridRect.top + 2;

    setTabLeft(100);
    EXPECT_EQ(l->firstTab, 4) << "the last three of seven";
    EXPECT_EQ(tabFind(l->tabEdges[2] + 1, y), 6);
    setTabLeft(-3);
    EXPECT_EQ(l->firstTab, 0);
    EXPECT_EQ(tabFind(l->tabEdges[0] + 1, y), 0);

    // Markers over the strip and over the page show what is redrawn.
    Capture();
    const RECT strip = {l->gridRect.left, l->gridRect.top, l->gridRect.right + 1, l->gridRect.top + l->tabStripHeight};
    const RECT page = {l->gridRect.left, ContentTop(l) + 1, l->gridRect.right, l->gridRect.bottom};
    const int32_t stripX = (l->tabEdges[0] + l->tabEdges[1]) / 2, stripY = l->gridRect.top + l->tabStripHeight / 2;
    const int32_t pageX = (page.left + page.right) / 2, pageY = (page.top + page.bottom) / 2;
    PaintMarker(strip, kMarker);
    PaintMarker(page, kMarker);
    ASSERT_EQ(Pixel(CaptureShown(), stripX, stripY), PixelColor(kMarker));

    for (int32_t unchanged : {0, -1, -100}) {
        setTabLeft(unchanged);
        EXPECT_EQ(l->firstTab, 0);
        EXPECT_EQ(Pixel(CaptureShown(), stripX, stripY), PixelColor(kMarker)) << "redrawn for " << unchanged;
    }
    setTabLeft(1);
    EXPECT_EQ(l->firstTab, 1);
    std::vector<uint32_t> shown = CaptureShown();
    EXPECT_NE(Pixel(shown, stripX, stripY), PixelColor(kMarker)) << "the strip is redrawn";
    EXPECT_EQ(Pixel(shown, pageX, pageY), PixelColor(kMarker)) << "the page is not";

    setTabLeft(100);
    ASSERT_EQ(l->firstTab, 4);
    PaintMarker(strip, kMarker);
    setTabLeft(4);
    setTabLeft(5);
    setTabLeft(100);
    EXPECT_EQ(l->firstTab, 4);
    EXPECT_EQ(Pixel(CaptureShown(), stripX, stripY), PixelColor(kMarker)) << "clamped to where it was";
}

// ------------------------------------------------------------------ fit test

struct FitCase {
    const char* name;
    int hostWidth;
    int32_t extra;  // tab width beyond a third of the screen's strip
    bool arrows;
};

TEST_F(ViewLayoutTest, TheStripDecidesOnArrowsByTheScreenWidthNotTheWindowWidth) {
    const int32_t screenStrip = GetSystemMetrics(SM_CXSCREEN) - 8 - GetSystemMetrics(SM_CXVSCROLL);
    const FitCase cases[] = {
        // Three tabs that fit across the screen but not across this window.
        {"narrow window, tabs fit the screen", 120, -1, false},
        // Three tabs that do not fit across the screen, in a window wider than it.
        {"wide window, tabs do not fit the screen", GetSystemMetrics(SM_CXSCREEN) + 200, 5, true},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResizeHost(c.hostWidth, 300);
        RECT client;
        GetClientRect(host->window(), &client);
        ASSERT_EQ(client.right, c.hostWidth);
        Params* p = PlainLauncher(3, 0);
        p->tabFlags = 0x01; // no captions to widen the tabs
        p->tabIconWidth = 0;
        // The smallest tab is this width plus the frame on both sides.
        p->tabWidth = (uint8_t)(screenStrip / 3 + c.extra - 2 * p->tabFrameWidth);
        const int32_t windowStrip = c.hostWidth - p->indentLeft - p->indentRight - GetSystemMetrics(SM_CXVSCROLL);
        const int32_t smallest = p->tabWidth + 2 * p->tabFrameWidth;
        // The window alone would decide the other way.
        ASSERT_EQ(windowStrip < 3 * smallest, !c.arrows);
        ASSERT_NE(Start(p), nullptr);
        const Launcher* l = launcher();
        EXPECT_EQ(l->viewWidth, c.hostWidth);
        EXPECT_EQ(l->arrowWidth > 0, c.arrows);
        EXPECT_EQ(l->visibleTabs < 3, c.arrows);
        Stop();
    }
}

} // namespace
