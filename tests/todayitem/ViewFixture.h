// A Today screen of the test's own around the real plug-in library: a host
// window that paints a known wallpaper, the launcher files in their place,
// and a probe in place of the action runner.
#pragma once

#include "LauncherFile.h"
#include "TempFolder.h"
#include "TodayInterface.h"
#include "View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The wallpaper the test host paints: one colour, so blends are known.
const COLORREF kWallpaper = RGB(200, 120, 40);

class TestTodayHost {
  public:
    TestTodayHost(int width, int height);
    ~TestTodayHost();
    HWND window() const { return window_; }
    int tookSelection = 0;
    HWND tookSelectionFrom = nullptr;

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
};

class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the launcher where the plug-in reads it, loads the library and
    // calls its item entry. The window is laid out by a first refresh query.
    HWND Start(Params* params, bool enabled = true);
    void Stop();
    LRESULT QueryRefresh();
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void Tap(int x, int y);
    void Press(int x, int y);
    void Move(int x, int y);
    void Release(int x, int y);
    Launcher* launcher() const;
    // What the window shows now, as 0x00RRGGBB per pixel, top row first.
    std::vector<uint32_t> Capture();
    uint32_t Pixel(const std::vector<uint32_t>& picture, int x, int y) const {
        return picture[(size_t)y * captureWidth_ + x];
    }
    // Command lines the probe runner received, waiting up to `waitMs` for
    // the first one.
    std::vector<std::wstring> ProbeRuns(int waitMs = 5000) const;
    void PumpMessages();

    TempFolder folder;
    std::wstring pluginPath;
    TestTodayHost* host = nullptr;
    HMODULE library = nullptr;
    TODAYLISTITEM item = {};
    HWND view = nullptr;

  private:
    std::wstring basePath_;
    std::vector<std::pair<std::wstring, std::wstring>> saved_;
    int captureWidth_ = 0;
};

// A launcher for view tests: no theme colours, no strip frame surprises.
Params* PlainLauncher(int tabs, int itemsPerTab);
