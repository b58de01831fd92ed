// The view on devices other than the one the tests run on: 192 dpi, and a
// landscape screen. Density and screen size are fixed when a process
// starts, so this program runs itself again with the device's setting in
// place; the tests for that device exist only in that run (named below).
#include "ViewFixture.h"

#include "Fonts.h"
#include "aygshell.h"
#include "LauncherFile.h"
#include "Strings.h"
#include "TempFolder.h"
#include "RunAgain.h"

#include <stdlib.h>

namespace {

const wchar_t kHighDensity[] = L"192dpi";
const wchar_t kLandscape[] = L"landscape";
const wchar_t kOlderShell[] = L"winxp";
// A desktop of Wine's of its own size, for the landscape run.
const wchar_t kLandscapeDesktop[] = L"qopLandscape";
const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

// ------------------------------------------------------------------ in the device's run

// At 192 dpi, s = 2: indents 8, frame width 2, tab corner radius 8.
class HighDensityView : public ViewTest {
  public:
    void TestBody() override {
        ASSERT_EQ(GetLogPixels(), 192);
        Params* defaults = NewParams();
        EXPECT_EQ(defaults->indentLeft, 8);
        EXPECT_EQ(defaults->tabFrameWidth, 2);
        EXPECT_EQ(defaults->tabCornerRadius, 8);
        EXPECT_EQ(defaults->tabWidth, 66);
        FreeParams(&defaults);
        wchar_t* base = LauncherBasePath();
        EXPECT_NE(wcsstr(base, L"\\qopHData\\"), nullptr);
        free(base);

        // Three tabs that fit a 480-pixel item: the content from x 8 to 471,
        // K = 463 = 3 x 154 + 1, so edges 8, 163, 317 and 471, the last
        // pulled in by f - 1 = 1.
        ResizeHost(480, 400);
        Params* p = PlainLauncher(3, 0);
        ASSERT_NE(Start(p), nullptr);
        const Launcher* l = launcher();
        ASSERT_EQ(l->visibleTabs, 3);
        const int16_t edges[4] = {8, 163, 317, 470};
        for (int i = 0; i < 4; i++) EXPECT_EQ(l->tabEdges[i], edges[i]) << "edge " << i;
        Stop();

        // Without a strip: indents 8 + 8, V = f = 2, E = max(2, 8) = 8, and 50.
        p = PlainLauncher(1, 0);
        p->tabFlags = 0;
        ASSERT_NE(Start(p), nullptr);
        EXPECT_EQ(launcher()->viewHeight, 8 + 8 + 2 + 8 + 50);
        Stop();

        // Seven tabs do not fit: the arrow picture of this density is 11 x
        // 20, so a button is 11 + 2f + 2 = 17 wide and 20 + 2f + 2 = 26 high.
        p = PlainLauncher(7, 0);
        p->tabWidth = 200;
        ASSERT_NE(Start(p), nullptr);
        EXPECT_EQ(launcher()->arrowWidth, 17);
        EXPECT_EQ(launcher()->arrowHeight, 26);
    }
};

// A screen of 640 x 480: the view uses the landscape positions, and the
// strip decides on arrows by this screen's width.
struct LandscapeCase {
    const char* name;
    int16_t portraitX, portraitY; // the item is placed in portrait only
    int16_t landscapeY;           // unless it has a landscape y of its own
    int32_t x, y;                 // expected landscape position
};

// At 96 dpi in a 320 x 240 item, strip without captions, not framed:
// available width 320 - 2 - 8 = 310, height 240 - 8 - 35 = 197; the cell
// is 40 x 36, so it goes at most to x 270 and y 161.
const LandscapeCase kLandscapeCases[] = {
    {"fits as it is", 30, 20, POSITION_UNSET, 30, 20},
    {"too far both ways", 400, 300, POSITION_UNSET, 270, 161},
    {"a landscape y of its own is kept", 30, 20, 120, 30, 120},
};

class LandscapeView : public ViewTest {
  public:
    void TestBody() override {
        ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
        ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
        ASSERT_EQ(GetLogPixels(), 96);
        ResizeHost(320, 240);
        for (const LandscapeCase& c : kLandscapeCases) {
            SCOPED_TRACE(c.name);
            Params* p = PlainLauncher(1, 0);
            p->tabFlags = 0x01;
            Item* it = NewItem();
            it->x[1] = it->fileX[1] = c.portraitX;
            it->y[1] = c.portraitY;
            it->y[0] = c.landscapeY;
            it->width = 40;
            it->height = 36;
            AddItem(p, 0, it);
            ASSERT_NE(Start(p), nullptr);
            const Launcher* l = launcher();
            EXPECT_EQ(l->portrait, 0);
            const Item* shown = l->params->tabs[0]->items[0];
            EXPECT_EQ(shown->x[0], c.x);
            EXPECT_EQ(shown->y[0], c.y);
            Stop();
        }
        // Three tabs 180 wide with the frame on both sides: 546 pixels, more
        // than a 320-pixel item but less than the strip of this screen,
        // 640 - 8 less the scroll bar: no arrows.
        Params* p = PlainLauncher(3, 0);
        p->tabFlags = 0x01;
        p->tabWidth = 180;
        ASSERT_NE(Start(p), nullptr);
        EXPECT_EQ(launcher()->visibleTabs, 3);
        EXPECT_EQ(launcher()->arrowWidth, 0);
    }
};

// An older Today screen (system version 5.1): the launcher may collapse the
// desktop's soft-key bar while it is shown, and with the phone patch hide
// the bar of the list container; it gives the bar back when it goes.
class SoftKeysView : public ViewTest {
  public:
    void TestBody() override {
        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        ASSERT_TRUE(GetVersionExW(&version));
        ASSERT_EQ(version.dwMajorVersion, 5u);
        ASSERT_EQ(version.dwMinorVersion, 1u);
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        for (const wchar_t* name : {TODAY_DESKTOP_CLASS, L"qopTestSoftKeyBar", L"SysListView32_Container"}) {
            WNDCLASSW windowClass = {};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = name;
            RegisterClassW(&windowClass);
        }
        auto make = [](const wchar_t* className, const wchar_t* title, int x, int y, int w, int h) {
            return CreateWindowExW(WS_EX_NOACTIVATE, className, title, WS_POPUP, x, y, w, h, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        };
        HWND desktop = make(TODAY_DESKTOP_CLASS, TODAY_DESKTOP_TITLE, 0, 0, width, height);
        HWND bar = make(L"qopTestSoftKeyBar", L"", 0, height - 26, width, 26);
        HWND list = make(L"SysListView32_Container", L"", 0, 0, 10, 10);
        HWND listBar = make(L"qopTestSoftKeyBar", L"", 0, 0, 10, 10);
        ShowWindow(listBar, SW_SHOWNA);
        SetPropW(desktop, AYGSHELL_MENU_BAR_PROPERTY, bar);
        SetPropW(list, AYGSHELL_MENU_BAR_PROPERTY, listBar);
        auto barHeight = [&] {
            RECT r;
            GetWindowRect(bar, &r);
            return r.bottom - r.top;
        };

        // Hide soft keys and the phone patch.
        Params* p = PlainLauncher(1, 0);
        p->tabFlags = 0x03 | TAB_FLAG_HIDE_SOFT_KEYS | TAB_FLAG_PHONE_PATCH;
        ASSERT_NE(Start(p), nullptr);
        EXPECT_EQ(launcher()->shellMode, 0);
        EXPECT_EQ(launcher()->menuBar, bar);
        EXPECT_EQ(launcher()->menuBarHeight, 26);
        EXPECT_EQ(barHeight(), 0) << "collapsed";
        EXPECT_FALSE(IsWindowVisible(listBar)) << "the list container's bar";
        EXPECT_NE((UINT_PTR)GetPropW(desktop, AYGSHELL_FULL_SCREEN_PROPERTY) & SHFS_HIDESIPBUTTON, 0u);
        Export<void (*)()>("DestroyLauncher")();
        RECT back;
        GetWindowRect(bar, &back);
        EXPECT_EQ(back.left, 0);
        EXPECT_EQ(back.top, height - 26);
        EXPECT_EQ(back.right, width);
        EXPECT_EQ(back.bottom, height) << "given back where it was";
        Stop();

        // Neither: the bars stay as they are.
        ShowWindow(listBar, SW_SHOWNA);
        ASSERT_NE(Start(PlainLauncher(1, 0)), nullptr);
        EXPECT_EQ(barHeight(), 26);
        EXPECT_TRUE(IsWindowVisible(listBar));
        Stop();
        for (HWND w : {listBar, list, bar, desktop}) DestroyWindow(w);
    }
};

const bool kRegistered = [] {
    if (RunningAgainAs(kHighDensity)) {
        testing::RegisterTest("OnDevice", "HighDensityDefaultsLayoutAndArrows", nullptr, nullptr, __FILE__, __LINE__,
                              []() -> ViewTest* { return new HighDensityView; });
    }
    if (RunningAgainAs(kOlderShell)) {
        testing::RegisterTest("OnDevice", "SoftKeysOfAnOlderTodayScreen", nullptr, nullptr, __FILE__, __LINE__,
                              []() -> ViewTest* { return new SoftKeysView; });
    }
    if (RunningAgainAs(kLandscape)) {
        testing::RegisterTest("OnDevice", "LandscapePositionsAndStrip", nullptr, nullptr, __FILE__, __LINE__,
                              []() -> ViewTest* { return new LandscapeView; });
    }
    return true;
}();

// ------------------------------------------------------------------ starting the device's run

// The meter sets are drawn for one density each: at 192 dpi the 64-row set
// is the one whose texts must fit and keep their decimal points apart.
TEST(OtherDevices, At192DpiTheViewTheDemoLauncherAndTheMeterSetsHold) {
    ChildRun run;
    {
        ScopedUserDword density(kDesktopKey, L"LogPixels", 192);
        ASSERT_TRUE(density.set());
        run = RunThisProgramAgain(L"OnDevice.*:DemoLauncherTest.*:MeterSetsTest.*", nullptr, kHighDensity);
    }
    // Every test of the device ran and passed: one of its own, the demo's two
    // and the meter sets' six.
    EXPECT_TRUE(run.Passed(9)) << run.output;
    ASSERT_EQ(GetLogPixels(), 96) << "this run keeps its own density";
}

// Wine reports the system version given for a program's name under
// HKCU\Software\Wine\AppDefaults to that program's new processes.
TEST(OtherDevices, OnAnOlderTodayScreenTheSoftKeysAreCollapsedAndGivenBack) {
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const wchar_t* name = wcsrchr(self, L'\\') ? wcsrchr(self, L'\\') + 1 : self;
    const std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + name;
    HKEY existing;
    const bool existed = RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &existing) == ERROR_SUCCESS;
    if (existed) RegCloseKey(existing);
    ASSERT_FALSE(existed) << "the test program has Wine settings of its own";
    const wchar_t version[] = L"winxp";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Version", REG_SZ, version, sizeof(version)), ERROR_SUCCESS);
    const ChildRun run = RunThisProgramAgain(L"OnDevice.*", nullptr, kOlderShell);
    RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    EXPECT_TRUE(run.Passed(1)) << run.output;
}

// A landscape device: this program again on a desktop of 640 x 480; the
// screen is as it was afterwards.
TEST(OtherDevices, OnALandscapeScreenTheViewUsesTheLandscapePositions) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_LT(width, 640);
    const ChildRun run = RunThisProgramAgainOnDesktop(L"OnDevice.*", kLandscapeDesktop, L"640x480", kLandscape);
    EXPECT_TRUE(run.Passed(1)) << run.output;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width) << "the screen is as it was";
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), height);
}

} // namespace
