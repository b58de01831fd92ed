/*
 * Provides the off-screen picture a paint is composed in, the background that goes under it, and
 * the copy to the window. CompositionPicture keeps one picture for as long as the window's size
 * stays the same; PaintBackground fills an area of it from the shell's wallpaper or, outside
 * Today, from the cached EditorBackground; ShowArea then copies an area to the screen. Areas are
 * given with their right and bottom pixels included, hence the + 1 in each size. Icons whose
 * pixels are read on demand share one buffer, which FreeComposition releases together with the
 * picture, the captions and the kept frame.
 */
#include "Composition.h"

#include "Blend.h"
#include "CaptionCache.h"
#include "Handles.h"
#include "HostProcess.h"
#include "ImageRecord.h"
#include "KeptFrame.h"
#include "PluginGlobals.h"
#include "TodayInterface.h"

#include <algorithm>
#include <stdlib.h>

namespace {

// One launcher per process, so one kept picture and one icon buffer.
DIB* g_picture = nullptr;
// Holds one icon at a time: the next ReadDeferredIcon overwrites it.
uint8_t* g_iconPixels = nullptr;
uint32_t g_iconPixelsSize = 0;

// Counts the bytes of the whole picture, padding included; a negative height counts as 0.
uint32_t PixelBytes(const DIB* icon) {
    return (uint32_t)ScanLineSize(icon) * (uint32_t)std::max(icon->height, 0);
}

// Room for the largest icon of every tab, so that no tab needs more later.
bool MakeIconBuffer(const Params* p) {
    uint32_t largest = 0;
    for (int32_t t = 0; t < p->tabCount; t++) {
        const Tab* tab = p->tabs[t];
        for (int32_t i = 0; i < tab->itemCount; i++) {
            if (tab->items[i]->icon) largest = std::max(largest, PixelBytes(tab->items[i]->icon));
        }
    }
    // When no item has an icon, `largest` is 0, nothing is allocated and the result is false.
    g_iconPixels = largest ? (uint8_t*)malloc(largest) : nullptr;
    g_iconPixelsSize = g_iconPixels ? largest : 0;
    return g_iconPixels != nullptr;
}

} // namespace

// Returns null when the picture has no device context, so callers must check. The picture stays
// owned here, and a change of window size frees it, so the pointer should be fetched again for
// each paint.
DIB* CompositionPicture(Launcher* l) {
    RECT client = {0, 0, 0, 0};
    GetClientRect(l->window, &client);
    const int32_t width = std::max<LONG>(client.right, 1), height = std::max<LONG>(client.bottom, 1);
    if (g_picture && (g_picture->width != width || g_picture->height != height)) FreeComposition();
    // 32 bits a pixel: the window takes them as they are, where a 24-bit
    // picture must be converted on every copy.
    if (!g_picture) g_picture = NewDIB(width, height, 32);
    if (!g_picture->dc) {
        FreeComposition();
        return nullptr;
    }
    return g_picture;
}

void FreeComposition() {
    FreeDIB(g_picture);
    g_picture = nullptr;
    FreeCaptions();
    FreeKeptFrame();
    free(g_iconPixels);
    g_iconPixels = nullptr;
    g_iconPixelsSize = 0;
}

// Fills `view` with the icon's header and the shared buffer as its bits. The view owns no pixels
// and is good only until the next call or FreeComposition. If there is no room or the read fails,
// the item loses its icon for good, so later paints find none instead of trying again.
const DIB* ReadDeferredIcon(Launcher* l, Item* item, DIB* view) {
    DIB* icon = item->icon;
    const uint32_t size = PixelBytes(icon);
    const bool room = (g_iconPixels || MakeIconBuffer(l->params)) && size > 0 && size <= g_iconPixelsSize;
    if (!room || !ReadDeferredPixels(l->params->iconFile, item->iconOffset, g_iconPixels, size)) {
        FreeDIB(icon);
        item->icon = nullptr;
        return nullptr;
    }
    *view = *icon;
    view->bits = g_iconPixels;
    return view;
}

namespace {

// The Today wallpaper under `area` of the window, painted into the picture
// with the area's top-left corner at (x, y).
void PaintWallpaper(Launcher* l, DIB* picture, const RECT& area, int32_t x, int32_t y) {
    const int32_t width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    HDC dc = picture->dc;
    {
        // The shell is handed the picture as if it held the area alone: the
        // area's corner is the origin, and nothing outside it is painted.
        POINT origin;
        // The origin is moved first because IntersectClipRect takes logical coordinates, which
        // start at (x, y) from here on.
        SetViewportOrgEx(dc, x, y, &origin);
        IntersectClipRect(dc, 0, 0, width, height);
        TODAYDRAWWATERMARKINFO info;
        info.hdc = dc;
        // For the area {0, 30, 239, 49}, 240 x 20 pixels, this gives {0, -30, 240, 20}: the
        // window's top lies 30 rows above the target, so window row 30 lands in its first row.
        info.rc.left = -area.left;
        info.rc.top = -area.top;
        info.rc.right = width;
        info.rc.bottom = height;
        info.hwnd = l->window;
        const LRESULT painted = SendMessageW(GetParent(l->window), TODAYM_DRAWWATERMARK, 0, (LPARAM)&info);
        // A shell that paints nothing leaves black, as on a new picture.
        if (!painted) PatBlt(dc, 0, 0, width, height, BLACKNESS);
        SelectClipRgn(dc, nullptr);
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    }
}

} // namespace

// Window row `top` lands in row 0 of the band, whereas PaintBackground puts an area at its own
// window position.
void PaintWallpaperBand(Launcher* l, DIB* band, int32_t top, int32_t rows) {
    PaintWallpaper(l, band, RECT{0, top, band->width - 1, top + rows - 1}, 0, 0);
}

void PaintBackground(Launcher* l, DIB* picture, const RECT& area) {
    const int32_t width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    HDC dc = picture->dc;
    if (InToday()) {
        PaintWallpaper(l, picture, area, area.left, area.top);
    } else {
        // The background has the window's coordinates, so source and target corners are the same.
        // Without a device context the picture keeps what it held.
        const DIB* background = EditorBackground(l);
        if (background->dc) {
            BitBlt(dc, area.left, area.top, width, height, background->dc, area.left, area.top, SRCCOPY);
        }
    }
}

void ShowArea(Launcher* l, const DIB* picture, const RECT& area) {
    ForgetKeptFrame();
    WindowDC window(l->window);
    BitBlt(window.get(), area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1, picture->dc,
           area.left, area.top, SRCCOPY);
}

// Built on the first call and kept in the launcher; later calls return it unchanged until that
// field is cleared. The layout must be done before, as gridRect, tabCorner and the view size are
// drawn into it.
DIB* EditorBackground(Launcher* l) {
    if (l->editorBackground) return l->editorBackground;
    RECT client = {0, 0, 0, 0};
    GetClientRect(l->window, &client);
    DIB* background = NewDIB(std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1), 24);
    // Stored before the check, so a picture without bits is also kept and not attempted again on
    // each paint.
    l->editorBackground = background;
    if (!background->bits) return background;
    const PluginGlobals& plugin = Plugin();
    if (plugin.backgroundCallback) plugin.backgroundCallback(background);

    const Params* p = l->params;
    RECT below = l->gridRect;
    below.top = ContentTop(l);
    FillShaped(background, p->tabFillActive, &l->gridRect, &below, &l->tabCorner, 0, 0, nullptr);

    // A step of 0 would never end the loops, and a step of 1 would cover every pixel. The dots are
    // written as 3 bytes each, which ties this part to the 24-bit picture above.
    if (plugin.gridStepY > 1 && plugin.gridStepX > 1) {
        const int32_t rowSize = ScanLineSize(background);
        for (int32_t y = below.top; y < l->gridRect.bottom; y += plugin.gridStepY) {
            if (y < 0 || y >= background->height) continue;
            uint8_t* row = ScanLine(background, y, rowSize);
            for (int32_t x = l->gridRect.left; x < l->gridRect.right; x += plugin.gridStepX) {
                if (x < 0 || x >= background->width) continue;
                uint8_t* pixel = row + x * 3;
                // The dot contrasts with the pixel under it: channels 200, 120 and 40 add up to
                // 360 and give black, while three times 100 gives 300 and white.
                const uint8_t dot = pixel[0] + pixel[1] + pixel[2] >= 360 ? 0 : 255;
                pixel[0] = pixel[1] = pixel[2] = dot;
            }
        }
    }
    // R2_NOT inverts the pixels along the view's edge, so the outline needs no colour of its own.
    // The old mode must be back before DrawCorner, or the frame would invert too instead of using
    // tabPen.
    HDC dc = background->dc;
    const int oldMode = SetROP2(dc, R2_NOT);
    const POINT outline[5] = {{0, 0}, {0, l->viewHeight - 1}, {l->viewWidth - 1, l->viewHeight - 1}, {l->viewWidth - 1, 0}, {0, 0}};
    Polyline(dc, outline, 5);
    SetROP2(dc, oldMode);
    if (ContentFramed(p)) {
        HGDIOBJ oldPen = SelectObject(dc, l->tabPen);
        DrawCorner(dc, &l->tabCorner, &l->gridRect, &below);
        SelectObject(dc, oldPen);
    }
    return background;
}
