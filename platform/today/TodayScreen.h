// What the windows of the Today host share: the desktop window, the
// wallpaper, the screen density and where the item registrations are read.
#pragma once

#include "TodayInterface.h"
#include "Wallpaper.h"

#include <string>

struct TodayScreen {
    HINSTANCE instance = nullptr;
    HWND desktop = nullptr;
    Wallpaper wallpaper;
    int dpi = 96;
    std::wstring itemsKey = TODAY_ITEMS_KEY;  // under HKEY_LOCAL_MACHINE
    unsigned refreshInterval = 2000;           // milliseconds between the list's refresh queries

    // A length given at 96 dots per inch, in pixels of this screen.
    int Scale(int pixels) const { return MulDiv(pixels, dpi, 96); }

    // Paints the wallpaper under `window` into `area` of `dc`, where the
    // window's client origin lies at `windowOrigin` in the coordinates of `dc`.
    void PaintWallpaper(HDC dc, const RECT& area, HWND window, POINT windowOrigin) const;
    // Answers TODAYM_DRAWWATERMARK sent to `host` with `info`.
    bool DrawWatermark(HWND host, const TODAYDRAWWATERMARKINFO* info) const;
};
