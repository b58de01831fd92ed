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

// A colour as Capture() gives its pixels: 0x00RRGGBB.
inline uint32_t PixelColor(COLORREF c) {
    return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
}

// A fill's colour, without its transparency.
inline COLORREF FillRgb(FillColor fill) {
    return RGB(fill.red, fill.green, fill.blue);
}

// A fill blended over a background the way fills and frames are composed:
// the transparency weighs the background, and each channel is truncated.
inline COLORREF FillOver(COLORREF background, FillColor fill) {
    const uint32_t t = fill.transparency;
    auto channel = [&](uint32_t b, uint32_t f) { return (b * t + f * (255 - t)) / 255; };
    return RGB(channel(GetRValue(background), fill.red), channel(GetGValue(background), fill.green),
               channel(GetBValue(background), fill.blue));
}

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
    // What the window shows after a full repaint, as 0x00RRGGBB per pixel,
    // top row first.
    std::vector<uint32_t> Capture();
    // What the window shows as it is, without asking it to paint: in-place
    // redraws and markers painted over it stay visible.
    std::vector<uint32_t> CaptureShown();
    // Paints `rect` of the launcher window over in `color`, behind the
    // launcher's back: whatever the launcher redraws afterwards replaces it.
    void PaintMarker(const RECT& rect, COLORREF color);
    // Resizes the host window (before Start: the item then fills its width).
    void ResizeHost(int width, int height);
    // A named export of the loaded plug-in library.
    template <typename F> F Export(const char* name) const {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    }
    // A pixel of a capture; a place outside it fails the test (and reads as
    // kOutside) rather than reading past the picture.
    static constexpr uint32_t kOutside = 0xFF000000u;
    uint32_t Pixel(const std::vector<uint32_t>& picture, int x, int y) const {
        if (x < 0 || y < 0 || x >= captureWidth_ || (size_t)y * captureWidth_ + x >= picture.size()) {
            ADD_FAILURE() << "pixel " << x << "," << y << " lies outside the capture";
            return kOutside;
        }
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
