#include "ViewFixture.h"

#include "Fonts.h"
#include "SampleLauncher.h"
#include "Strings.h"
#include "StartedProcesses.h"

namespace {

// The test host's wallpaper, RGB(200, 120, 40), as Capture() gives it.
const uint32_t kWallpaperPixel = 0xC87828u;

TEST_F(ViewTest, ADisabledItemGetsNoWindow) {
    EXPECT_EQ(Start(PlainLauncher(2, 1), false), nullptr);
    EXPECT_EQ(launcher(), nullptr);
}

TEST_F(ViewTest, TheItemEntryMakesTheLauncherWindowAndTheFirstRefreshLaysItOut) {
    ASSERT_NE(Start(PlainLauncher(2, 1)), nullptr);
    wchar_t name[32];
    GetClassNameW(view, name, 32);
    EXPECT_STREQ(name, L"qopLauncherTd");
    EXPECT_EQ(GetParent(view), host->window());
    Launcher* l = launcher();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->window, view);
    EXPECT_EQ((int32_t)item.cyp, l->viewHeight);
    EXPECT_GT(l->viewHeight, 50);
    EXPECT_EQ(l->viewWidth, 240);
    // Unchanged: nothing to lay out again.
    EXPECT_EQ(QueryRefresh(), 0);
    // A different height asks for a new layout.
    item.cyp = 1;
    EXPECT_EQ(QueryRefresh(), 1);
    EXPECT_EQ((int32_t)item.cyp, l->viewHeight);
    EXPECT_EQ(Send(WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, 0), 0) << "no item record: not handled";
}

TEST_F(ViewTest, HiddenTabsAreLeftOutOnTheTodayScreen) {
    Params* p = PlainLauncher(3, 1);
    p->tabs[1]->flags = 0;
    ASSERT_NE(Start(p), nullptr);
    Launcher* l = launcher();
    ASSERT_EQ(l->params->tabCount, 2);
    EXPECT_STREQ(l->params->tabs[0]->caption, L"T0");
    EXPECT_STREQ(l->params->tabs[1]->caption, L"T2");
}

TEST_F(ViewTest, AMissingLauncherFileGivesAWorkingLauncherWithOneEmptyTab) {
    Params* p = PlainLauncher(1, 0);
    ASSERT_NE(Start(p), nullptr);
    Stop();
    wchar_t* base = LauncherBasePath();
    DeleteFileW((std::wstring(base) + L".pld").c_str());
    free(base);
    library = LoadLibraryW(pluginPath.c_str());
    auto entry = reinterpret_cast<InitializeCustomItemProc>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(TODAY_ORDINAL_INITIALIZE_ITEM))));
    view = entry(&item, host->window());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(QueryRefresh(), 1);
    // The shell sizes the item to the height it reported.
    SetWindowPos(view, nullptr, 0, 0, 240, (int)item.cyp, SWP_NOZORDER | SWP_NOMOVE);
    Launcher* l = launcher();
    EXPECT_EQ(l->params->tabCount, 1);
    EXPECT_EQ(l->params->tabs[0]->itemCount, 0);
    // It paints: the indent shows the wallpaper, the page something over it.
    const std::vector<uint32_t> picture = Capture();
    const int32_t y = (ContentTop(l) + l->gridRect.bottom) / 2;
    EXPECT_EQ(Pixel(picture, 0, y), kWallpaperPixel);
    EXPECT_NE(Pixel(picture, (l->gridRect.left + l->gridRect.right) / 2, y), kWallpaperPixel);
}

TEST_F(ViewTest, SelectionAndNavigationAnswers) {
    ASSERT_NE(Start(PlainLauncher(1, 0)), nullptr);
    EXPECT_EQ(Send(WM_TODAYCUSTOM_USERNAVIGATION, VK_LEFT), 0);
    EXPECT_EQ(Send(WM_TODAYCUSTOM_USERNAVIGATION, VK_DOWN), 1);
    EXPECT_EQ(Send(WM_TODAYCUSTOM_USERNAVIGATION, VK_UP), 1);
    EXPECT_EQ(Send(WM_TODAYCUSTOM_RECEIVEDSELECTION), 1);
    EXPECT_EQ(launcher()->hasFocus, 1);
    EXPECT_EQ(Send(WM_TODAYCUSTOM_USERNAVIGATION, VK_DOWN), 0);
    EXPECT_EQ(Send(WM_TODAYCUSTOM_USERNAVIGATION, VK_UP), 0);
    EXPECT_EQ(Send(WM_TODAYCUSTOM_LOSTSELECTION), 1);
    EXPECT_EQ(Send(WM_TODAYCUSTOM_USERNAVIGATION, VK_DOWN), 1);
}

// Three tabs that fit, at 96 dpi (indents 4): the content runs from x 4 to
// the window's width - 5, and its width K = width - 9 is shared by three;
// the first K % 3 tabs are a pixel wider, and the last edge is pulled in by
// the frame width f less one.
struct FittingEdgesCase {
    int hostWidth;
    uint8_t frameWidth;
    int16_t edges[4];
};

const FittingEdgesCase kFittingEdges[] = {
    {240, 1, {4, 81, 158, 235}}, // K 231 = 3 x 77
    {240, 3, {4, 81, 158, 233}},
    {242, 2, {4, 82, 160, 236}}, // K 233 = 3 x 77 + 2
    {241, 3, {4, 82, 159, 234}}, // K 232 = 3 x 77 + 1
};

TEST_F(ViewTest, TabsThatFitGetNoArrowsAndTheLastEdgeIsPulledIn) {
    ASSERT_EQ(GetLogPixels(), 96) << "the edges below are worked out for s = 1";
    for (const FittingEdgesCase& c : kFittingEdges) {
        SCOPED_TRACE(testing::Message() << "width " << c.hostWidth << ", f " << (int)c.frameWidth);
        ResizeHost(c.hostWidth, 300);
        Params* p = PlainLauncher(3, 0);
        p->tabFrameWidth = c.frameWidth;
        ASSERT_NE(Start(p), nullptr);
        const Launcher* l = launcher();
        EXPECT_EQ(l->visibleTabs, 3);
        EXPECT_EQ(l->arrowWidth, 0);
        EXPECT_EQ(l->arrowHeight, 0);
        for (int i = 0; i < 4; i++) EXPECT_EQ(l->tabEdges[i], c.edges[i]) << "edge " << i;
        Stop();
    }
}

// Seven tabs of which three fit, at 96 dpi: arrow buttons 8 + 2f + 2 = 12
// pixels wide (the arrow picture is 8 x 13), the strip starting at
// x 4 + 12; the content width less both buttons, K = width - 9 - 24, shared
// by three, the first K % 3 tabs a pixel wider. With arrows the last edge
// stays where it is.
struct ScrollingEdgesCase {
    int hostWidth;
    int16_t edges[4];
};

const ScrollingEdgesCase kScrollingEdges[] = {
    {240, {16, 85, 154, 223}}, // K 207 = 3 x 69
    {241, {16, 86, 155, 224}}, // K 208 = 3 x 69 + 1
    {242, {16, 86, 156, 225}}, // K 209 = 3 x 69 + 2
};

TEST_F(ViewTest, TabsThatDoNotFitScrollBetweenArrows) {
    ASSERT_EQ(GetLogPixels(), 96) << "the edges below are worked out for s = 1";
    for (const ScrollingEdgesCase& c : kScrollingEdges) {
        SCOPED_TRACE(testing::Message() << "width " << c.hostWidth);
        ResizeHost(c.hostWidth, 300);
        Params* p = PlainLauncher(7, 0);
        // Tabs this wide: three fit across the screen, seven do not.
        const int32_t strip = GetSystemMetrics(SM_CXSCREEN) - 8 - GetSystemMetrics(SM_CXVSCROLL);
        p->tabWidth = (uint8_t)(strip / 3 - 2);
        p->tabIconWidth = 0;
        ASSERT_NE(Start(p), nullptr);
        const Launcher* l = launcher();
        ASSERT_EQ(l->visibleTabs, 3);
        EXPECT_EQ(l->arrowWidth, 12);
        EXPECT_EQ(l->arrowHeight, 17); // 13 + 2f + 2
        for (int i = 0; i < 4; i++) EXPECT_EQ(l->tabEdges[i], c.edges[i]) << "edge " << i;
        Stop();
    }
}

TEST_F(ViewTest, TapsAroundTheShownTabsFindTabsAndScrollZones) {
    Params* p = PlainLauncher(7, 0);
    const int32_t strip = GetSystemMetrics(SM_CXSCREEN) - 8 - GetSystemMetrics(SM_CXVSCROLL);
    p->tabWidth = (uint8_t)(strip / 3 - 2);
    p->tabIconWidth = 0;
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    ASSERT_EQ(l->visibleTabs, 3);

    // Hit tests around the shown tabs.
    const int32_t y = l->gridRect.top + l->tabStripHeight - 1;
    auto tabFind = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(
        reinterpret_cast<void*>(GetProcAddress(library, "Launcher_TabFind")));
    EXPECT_EQ(tabFind(l->tabEdges[0], y), 0);
    EXPECT_EQ(tabFind(l->tabEdges[0] - 1, y), -1);
    EXPECT_EQ(tabFind(l->tabEdges[3], y), -65535) << "exactly on the last edge";
    EXPECT_EQ(tabFind(l->tabEdges[3] + 1, y), -3) << "the right scroll zone";
    EXPECT_EQ(tabFind(l->tabEdges[1], l->gridRect.top + l->tabStripHeight), -65535) << "below the strip";

    // The arrow band scrolls by one; the strip is clamped at both ends.
    const int32_t band = l->gridRect.top + l->tabStripHeight - 1;
    Tap(l->tabEdges[0] - 2, band);
    EXPECT_EQ(l->firstTab, 0);
    Tap(l->tabEdges[3] + 2, band);
    EXPECT_EQ(l->firstTab, 1);
    for (int i = 0; i < 10; i++) Tap(l->tabEdges[3] + 2, band);
    EXPECT_EQ(l->firstTab, 4);
    Tap(l->tabEdges[0] - 2, band);
    EXPECT_EQ(l->firstTab, 3);
    // Above the arrow band but outside the tabs nothing happens. The strip
    // (tab height 34 plus the frame) is taller than the band (17).
    ASSERT_LT(l->gridRect.top, l->gridRect.top + l->tabStripHeight - l->arrowHeight);
    Tap(l->tabEdges[0] - 2, l->gridRect.top);
    EXPECT_EQ(l->firstTab, 3);
    Tap(l->tabEdges[3] + 2, l->gridRect.top);
    EXPECT_EQ(l->firstTab, 3);
}

TEST_F(ViewTest, DraggingTheStripMovesItByHalfTheDistanceOverTheTabCount) {
    Params* p = PlainLauncher(7, 0);
    const int32_t strip = GetSystemMetrics(SM_CXSCREEN) - 8 - GetSystemMetrics(SM_CXVSCROLL);
    p->tabWidth = (uint8_t)(strip / 3 - 2);
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    const int32_t x = l->tabEdges[0] + 2, y = l->gridRect.top + 2;
    Press(x, y);
    EXPECT_EQ(l->dragging, 1);
    Move(x + 28, y); // (28 / 7) / 2 = 2
    EXPECT_EQ(l->firstTab, 2);
    Move(x + 60, y); // (60 / 7) / 2 = 4, the last possible first tab
    EXPECT_EQ(l->firstTab, 4);
    Move(x - 60, y);
    EXPECT_EQ(l->firstTab, 0);
    Release(x, y);
    EXPECT_EQ(l->dragging, 0);
}

TEST_F(ViewTest, TappingATabActivatesItAndTellsTheShell) {
    ASSERT_NE(Start(PlainLauncher(3, 2)), nullptr);
    const Launcher* l = launcher();
    PumpMessages();
    host->tookSelection = 0;
    Tap(l->tabEdges[2] + 2, l->gridRect.top + 2);
    PumpMessages();
    EXPECT_EQ(l->activeTab, 2);
    EXPECT_EQ(host->tookSelection, 2) << "on the press and on the release";
    EXPECT_EQ(host->tookSelectionFrom, view);
}

TEST_F(ViewTest, ATapOnAnItemStartsTheRunnerWithItsActionExactly) {
    // Two actions with a space, quotes and every separator in them.
    const wchar_t kAction[] =
        L"\x0001\\Windows\\a b.exe\x0001-x \"q\"\x0001" L"1\x0001" L"2\x0002\x0003" L"8\x0001Hi\x0001" L"0\x0002";
    Params* p = PlainLauncher(2, 2);
    SetStr(&p->tabs[0]->items[1]->action, kAction);
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    const RECT cell = ItemCell(l, l->params->tabs[0]->items[1]);
    Tap(cell.left + 3, cell.top + 3);
    const std::vector<std::wstring> runs = ProbeRuns();
    ASSERT_EQ(runs.size(), 1u);
    // The runner's command line: its quoted path, a space, then the action list.
    const size_t pathEnd = runs[0].find(L"\" ");
    ASSERT_NE(pathEnd, std::wstring::npos);
    EXPECT_EQ(runs[0].substr(pathEnd + 2), std::wstring(kAction));
    EXPECT_NE(runs[0].find(L"qopExec.exe"), std::wstring::npos);
}

TEST_F(ViewTest, AnItemRunsOnlyWhenReleasedOverTheItemItWasPressedOn) {
    const StartedProcesses started;
    ASSERT_NE(Start(PlainLauncher(1, 2)), nullptr);
    const Launcher* l = launcher();
    const RECT a = ItemCell(l, l->params->tabs[0]->items[0]);
    const RECT b = ItemCell(l, l->params->tabs[0]->items[1]);
    // Pressed on one, released on the other.
    Press(a.left + 2, a.top + 2);
    EXPECT_EQ(l->pressedItem, 0);
    EXPECT_EQ(l->pressedLit, 1);
    Release(b.left + 2, b.top + 2);
    EXPECT_EQ(l->pressedItem, -1);
    // Slid off and released outside.
    Press(a.left + 2, a.top + 2);
    Move(a.left + 2, a.bottom + 20);
    EXPECT_EQ(l->pressedLit, 0);
    Release(a.left + 2, a.bottom + 20);
    // A run is started before the release returns: none so far.
    EXPECT_EQ(started.Count(), 0u);
    // Slid off and back on: it runs once.
    Press(a.left + 2, a.top + 2);
    Move(a.left + 2, a.bottom + 20);
    Move(a.left + 3, a.top + 3);
    EXPECT_EQ(l->pressedLit, 1);
    Release(a.left + 3, a.top + 3);
    EXPECT_EQ(started.Count(), 1u);
    EXPECT_EQ(ProbeRuns().size(), 1u);
}

TEST_F(ViewTest, ADoubleTapRunsAnItemOnce) {
    const StartedProcesses started;
    ASSERT_NE(Start(PlainLauncher(1, 1)), nullptr);
    const Launcher* l = launcher();
    const RECT a = ItemCell(l, l->params->tabs[0]->items[0]);
    Tap(a.left + 2, a.top + 2);
    // The second press of a quick double tap arrives as a double click.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(a.left + 2, a.top + 2));
    Release(a.left + 2, a.top + 2);
    EXPECT_EQ(started.Count(), 1u);
    EXPECT_EQ(ProbeRuns().size(), 1u);
}

TEST_F(ViewTest, TheReloadMessageReadsTheFilesAgain) {
    ASSERT_NE(Start(PlainLauncher(3, 1)), nullptr);
    Launcher* l = launcher();
    Tap(l->tabEdges[2] + 2, l->gridRect.top + 2);
    ASSERT_EQ(l->activeTab, 2);
    wchar_t* base = LauncherBasePath();
    WriteParams((std::wstring(base) + L".pld").c_str(), PlainLauncher(2, 4));
    free(base);
    Send(WM_LAUNCHER_RELOAD);
    EXPECT_EQ(l->params->tabCount, 2);
    EXPECT_EQ(l->viewHeight, -1) << "laid out again at the next refresh";
    EXPECT_LT(l->activeTab, 2);
    EXPECT_EQ(QueryRefresh(), 1);
    // The new file's fourth item, which the old one did not have, is shown
    // with its caption in white.
    ASSERT_EQ(l->params->tabs[l->activeTab]->itemCount, 4);
    const RECT fourth = ItemCell(l, l->params->tabs[l->activeTab]->items[3]);
    const std::vector<uint32_t> picture = Capture();
    int white = 0;
    for (int32_t y = fourth.top; y < fourth.bottom; y++) {
        for (int32_t x = fourth.left; x < fourth.right; x++) white += Pixel(picture, x, y) == 0xFFFFFFu;
    }
    EXPECT_GT(white, 0);
}

TEST_F(ViewTest, ThePageShowsTheActiveTabsFillOverTheWallpaper) {
    Params* p = PlainLauncher(2, 0);
    p->tabFillActive = {10, 20, 30, 0x80};
    p->tabFillInactive = {200, 0, 0, 0x40};
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    const std::vector<uint32_t> picture = Capture();
    // Inside the page, away from the frame: the active fill over the wallpaper.
    const int32_t x = (l->gridRect.left + l->gridRect.right) / 2;
    const int32_t y = (ContentTop(l) + l->gridRect.bottom) / 2;
    // {10, 20, 30} at transparency 128 over RGB(200, 120, 40):
    // (200 x 128 + 30 x 127) / 255 = 115, (120 x 128 + 20 x 127) / 255 = 70,
    // (40 x 128 + 10 x 127) / 255 = 25.
    EXPECT_EQ(Pixel(picture, x, y), 0x734619u);
    // The indents show the wallpaper itself.
    EXPECT_EQ(Pixel(picture, 0, y), kWallpaperPixel);
    // The inactive tab's inside shows its own fill.
    const int32_t inactiveX = (l->tabEdges[1] + l->tabEdges[2]) / 2;
    // {200, 0, 0} (blue) at transparency 64: 200 x 64 / 255 = 50,
    // 120 x 64 / 255 = 30, (40 x 64 + 200 x 191) / 255 = 159.
    EXPECT_EQ(Pixel(picture, inactiveX, l->gridRect.top + l->tabStripHeight / 2 + 1), 0x321E9Fu);
}

TEST_F(ViewTest, APressedItemShowsThePressedFill) {
    Params* p = PlainLauncher(1, 1);
    p->itemFill = {0, 0, 0, 0xFF};
    p->itemFillPressed = {0, 255, 0, 0};
    p->itemCornerRadius = 0;
    SetStr(&p->tabs[0]->items[0]->caption, L"");
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    const RECT cell = ItemCell(l, l->params->tabs[0]->items[0]);
    const int32_t x = (cell.left + cell.right) / 2, y = (cell.top + cell.bottom) / 2;
    // The default active fill, black at transparency 204, over the wallpaper.
    const uint32_t page = 0xA06020u;
    EXPECT_EQ(Pixel(Capture(), x, y), page);
    Press(x, y);
    RECT client;
    GetClientRect(view, &client);
    HDC dc = GetDC(view);
    const COLORREF pressed = GetPixel(dc, x, y);
    ReleaseDC(view, dc);
    EXPECT_EQ(pressed, RGB(0, 255, 0));
    Release(x, cell.bottom + 30);
}

TEST_F(ViewTest, AMeterItemWithoutItsMeterFileBecomesAnEmptyItem) {
    Params* p = PlainLauncher(1, 1);
    p->tabs[0]->items[0]->flags = 1;
    SetStr(&p->tabs[0]->items[0]->caption, folder.File(L"missing.mlm").c_str());
    ASSERT_NE(Start(p), nullptr);
    const Item* meterItem = launcher()->params->tabs[0]->items[0];
    EXPECT_EQ(meterItem->flags & 1, 0);
    EXPECT_EQ(meterItem->icon, nullptr);
    // No picture: above its caption (the file's path, as many lines as the
    // layout measured for it) the cell shows the page, the default active
    // fill (black at transparency 204) over the wallpaper:
    // 200 x 204 / 255 = 160, 120 x 204 / 255 = 96, 40 x 204 / 255 = 32.
    const RECT cell = ItemCell(launcher(), meterItem);
    const int32_t captionTop = cell.bottom - meterItem->captionHeight;
    ASSERT_GT(captionTop, cell.top + 2) << "the caption leaves room above it";
    const std::vector<uint32_t> picture = Capture();
    EXPECT_EQ(Pixel(picture, (cell.left + cell.right) / 2, (cell.top + captionTop) / 2), 0xA06020u);
}

// Without items the content is 50 pixels high. At 96 dpi: indents 4 and 4,
// frame width 1, corner radius 4, so E = 4; without a strip V = f = 1, and
// one more f when the content is framed.
struct EmptyHeightCase {
    const char* name;
    uint8_t tabFlags;
    uint8_t frameWidth;
    int32_t viewHeight;
};

const EmptyHeightCase kEmptyHeights[] = {
    {"no strip", 0x00, 1, 4 + 4 + 1 + 4 + 50},
    {"no strip, framed", 0x04, 1, 4 + 4 + 2 + 4 + 50},
    {"no strip, frame 6 beyond the radius", 0x00, 6, 4 + 4 + 6 + 6 + 50},
};

TEST_F(ViewTest, AllItemsNearTheTopStillGetFiftyPixelsOfContent) {
    ASSERT_EQ(GetLogPixels(), 96) << "the heights below are worked out for s = 1";
    for (const EmptyHeightCase& c : kEmptyHeights) {
        SCOPED_TRACE(c.name);
        Params* p = PlainLauncher(1, 0);
        p->tabFlags = c.tabFlags;
        p->tabFrameWidth = c.frameWidth;
        ASSERT_NE(Start(p), nullptr);
        EXPECT_EQ(launcher()->viewHeight, c.viewHeight);
        EXPECT_EQ((int32_t)item.cyp, c.viewHeight);
        Stop();
    }
}

} // namespace
