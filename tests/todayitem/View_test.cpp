#include "ViewFixture.h"

#include "SampleLauncher.h"
#include "Strings.h"

namespace {

// FillShaped's blend of a fill over the wallpaper, per channel.
uint32_t Blend(COLORREF background, FillColor fill) {
    const uint32_t t = fill.transparency;
    auto channel = [&](uint32_t b, uint32_t f) { return (b * t + f * (255 - t)) / 255; };
    const uint32_t r = channel(GetRValue(background), fill.red);
    const uint32_t g = channel(GetGValue(background), fill.green);
    const uint32_t b = channel(GetBValue(background), fill.blue);
    return r << 16 | g << 8 | b;
}

uint32_t Rgb(COLORREF c) {
    return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
}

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
    Launcher* l = launcher();
    EXPECT_EQ(l->params->tabCount, 1);
    EXPECT_EQ(l->params->tabs[0]->itemCount, 0);
    Capture(); // paints without trouble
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

TEST_F(ViewTest, TabsThatFitGetNoArrowsAndTheLastEdgeIsPulledIn) {
    Params* p = PlainLauncher(3, 0);
    p->tabFrameWidth = 3;
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    EXPECT_EQ(l->visibleTabs, 3);
    EXPECT_EQ(l->arrowWidth, 0);
    EXPECT_EQ(l->arrowHeight, 0);
    const int32_t width = l->gridRect.right - l->gridRect.left;
    // The edges share the content width; the last one is pulled in by f - 1.
    EXPECT_EQ(l->tabEdges[0], l->gridRect.left);
    EXPECT_EQ(l->tabEdges[3] + (3 - 1), l->gridRect.left + width);
}

TEST_F(ViewTest, TabsThatDoNotFitScrollBetweenArrows) {
    Params* p = PlainLauncher(7, 0);
    // Tabs this wide: three fit across the screen, seven do not.
    const int32_t strip = GetSystemMetrics(SM_CXSCREEN) - 8 - GetSystemMetrics(SM_CXVSCROLL);
    p->tabWidth = (uint8_t)(strip / 3 - 2);
    p->tabIconWidth = 0;
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    ASSERT_EQ(l->visibleTabs, 3);
    EXPECT_GT(l->arrowWidth, 0);
    EXPECT_GT(l->arrowHeight, 0);
    const int32_t content = l->gridRect.right - l->gridRect.left - 2 * l->arrowWidth;
    const int32_t remainder = content % 3;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(l->tabEdges[i + 1] - l->tabEdges[i], content / 3 + (i < remainder ? 1 : 0)) << "tab " << i;
    }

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
    // Above the arrow band but outside the tabs nothing happens.
    if (l->gridRect.top < band - l->arrowHeight) {
        Tap(l->tabEdges[0] - 2, l->gridRect.top);
        EXPECT_EQ(l->firstTab, 3);
    }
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
    Params* p = PlainLauncher(2, 2);
    SetStr(&p->tabs[0]->items[1]->action, L"\x0001\\Windows\\a b.exe\x0001-x \"q\"\x0001" L"1\x0001" L"2\x0002\x0003" L"8\x0001Hi\x0001" L"0\x0002");
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    const RECT cell = ItemCell(l, l->params->tabs[0]->items[1]);
    Tap(cell.left + 3, cell.top + 3);
    const std::vector<std::wstring> runs = ProbeRuns();
    ASSERT_EQ(runs.size(), 1u);
    // The runner's command line: its quoted path, a space, then the action list.
    const size_t pathEnd = runs[0].find(L"\" ");
    ASSERT_NE(pathEnd, std::wstring::npos);
    EXPECT_EQ(runs[0].substr(pathEnd + 2), std::wstring(l->params->tabs[0]->items[1]->action));
    EXPECT_NE(runs[0].find(L"qopExec.exe"), std::wstring::npos);
}

TEST_F(ViewTest, AnItemRunsOnlyWhenReleasedOverTheItemItWasPressedOn) {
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
    EXPECT_TRUE(ProbeRuns(1500).empty());
    // Slid off and back on: it runs once.
    Press(a.left + 2, a.top + 2);
    Move(a.left + 2, a.bottom + 20);
    Move(a.left + 3, a.top + 3);
    EXPECT_EQ(l->pressedLit, 1);
    Release(a.left + 3, a.top + 3);
    EXPECT_EQ(ProbeRuns().size(), 1u);
}

TEST_F(ViewTest, ADoubleTapRunsAnItemOnce) {
    ASSERT_NE(Start(PlainLauncher(1, 1)), nullptr);
    const Launcher* l = launcher();
    const RECT a = ItemCell(l, l->params->tabs[0]->items[0]);
    Tap(a.left + 2, a.top + 2);
    // The second press of a quick double tap arrives as a double click.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(a.left + 2, a.top + 2));
    Release(a.left + 2, a.top + 2);
    Sleep(1000);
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
    Capture();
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
    EXPECT_EQ(Pixel(picture, x, y), Blend(kWallpaper, l->params->tabFillActive));
    // The indents show the wallpaper itself.
    EXPECT_EQ(Pixel(picture, 0, y), Rgb(kWallpaper));
    // The inactive tab's inside shows its own fill.
    const int32_t inactiveX = (l->tabEdges[1] + l->tabEdges[2]) / 2;
    EXPECT_EQ(Pixel(picture, inactiveX, l->gridRect.top + l->tabStripHeight / 2 + 1),
              Blend(kWallpaper, l->params->tabFillInactive));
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
    const uint32_t page = Blend(kWallpaper, l->params->tabFillActive);
    EXPECT_EQ(Pixel(Capture(), x, y), page);
    Press(x, y);
    RECT client;
    GetClientRect(view, &client);
    HDC dc = GetDC(view);
    const COLORREF pressed = GetPixel(dc, x, y);
    ReleaseDC(view, dc);
    EXPECT_EQ(Rgb(pressed), 0x00FF00u);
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
    Capture();
}

TEST_F(ViewTest, AllItemsNearTheTopStillGetFiftyPixelsOfContent) {
    Params* p = PlainLauncher(1, 0);
    p->tabFlags = 0; // no strip
    ASSERT_NE(Start(p), nullptr);
    const Launcher* l = launcher();
    const Params* q = l->params;
    EXPECT_EQ(l->viewHeight, q->indentTop + q->indentBottom + q->tabFrameWidth +
                                 std::max(q->tabFrameWidth, q->tabCornerRadius) + 50);
}

} // namespace
