#include "TodayScreen.h"

#include <algorithm>

namespace {

// Coordinates beyond this are not something a screen has; clamping them
// keeps the wallpaper's arithmetic from overflowing on a damaged request.
constexpr LONG kCoordinateLimit = 1 << 20;

LONG Clamp(LONG v) { return std::min(std::max(v, -kCoordinateLimit), kCoordinateLimit); }

}  // namespace

void TodayScreen::PaintWallpaper(HDC dc, const RECT& area, HWND window, POINT windowOrigin) const {
    // Where the window's client origin lies on the desktop's client area,
    // which is where the wallpaper starts.
    POINT onDesktop = {0, 0};
    if (desktop && window != desktop) MapWindowPoints(window, desktop, &onDesktop, 1);
    const POINT origin = {onDesktop.x - windowOrigin.x, onDesktop.y - windowOrigin.y};
    wallpaper.Paint(dc, area, origin);
}

bool TodayScreen::DrawWatermark(HWND host, const TODAYDRAWWATERMARKINFO* info) const {
    if (!info || !info->hdc) return false;
    // rc gives where the asking window's origin lies in the device context
    // (left, top) and the size of the surface being composed (right,
    // bottom): an item composing the area at (x, y) of its window in a
    // picture of that area's size asks with (-x, -y, width, height), and
    // one composing its whole window with (0, 0, width, height). The
    // surface is painted from its origin, or from the window's where that
    // lies further up or left.
    const POINT windowOrigin = {Clamp(info->rc.left), Clamp(info->rc.top)};
    RECT area = {std::min<LONG>(windowOrigin.x, 0), std::min<LONG>(windowOrigin.y, 0), Clamp(info->rc.right),
                 Clamp(info->rc.bottom)};
    RECT bounds;
    const int clip = GetClipBox(info->hdc, &bounds);
    if (clip == ERROR) return false;
    // Only what the device context can hold is painted.
    if (clip == NULLREGION || !IntersectRect(&area, &area, &bounds)) return true;
    const HWND window = info->hwnd && IsWindow(info->hwnd) ? info->hwnd : host;
    PaintWallpaper(info->hdc, area, window, windowOrigin);
    return true;
}
