#include "KeptFrame.h"

#include "Composition.h"
#include "HostProcess.h"
#include "MeterUpdate.h"

#include <algorithm>
#include <stdlib.h>
#include <string.h>

namespace {

// The wallpaper is asked for and compared in bands of this many rows, so
// that the fresh wallpaper needs no window-sized picture of its own.
const int32_t kBandRows = 64;

// Everything of the launcher a full paint reads besides its records (which
// in the Today view change only by a reload, which frees the kept frame).
struct ViewState {
    const Params* params;
    int32_t width, height;
    ColorValue tabShadowColor[2], itemShadowColor[2];
    HFONT tabFont, itemFont;
    HPEN tabPen, itemPen;
    int32_t visibleTabs, tabStripHeight, tabWidth, tabTextHeight, arrowWidth, arrowHeight;
    int16_t firstTab, activeTab;
    int16_t tabEdges[257];
    CornerShape tabCorner, itemCorner;
    uint8_t portrait;
    RECT gridRect;
    int32_t viewWidth, viewHeight;
};

bool g_kept = false;
ViewState g_state;
uint8_t* g_wallpaper = nullptr;
size_t g_wallpaperBytes = 0;
DIB* g_band = nullptr;

// Zeroed first, so that two states compare equal byte for byte.
void ReadState(const Launcher* l, const DIB* picture, ViewState* s) {
    memset(s, 0, sizeof(*s));
    s->params = l->params;
    s->width = picture->width;
    s->height = picture->height;
    for (int i = 0; i < 2; i++) {
        s->tabShadowColor[i] = l->tabShadowColor[i];
        s->itemShadowColor[i] = l->itemShadowColor[i];
    }
    s->tabFont = l->tabFont;
    s->itemFont = l->itemFont;
    s->tabPen = l->tabPen;
    s->itemPen = l->itemPen;
    s->visibleTabs = l->visibleTabs;
    s->tabStripHeight = l->tabStripHeight;
    s->tabWidth = l->tabWidth;
    s->tabTextHeight = l->tabTextHeight;
    s->arrowWidth = l->arrowWidth;
    s->arrowHeight = l->arrowHeight;
    s->firstTab = l->firstTab;
    s->activeTab = l->activeTab;
    if (l->tabEdges) {
        const int32_t edges = std::min(std::max(l->visibleTabs + 1, 0), 257);
        memcpy(s->tabEdges, l->tabEdges, (size_t)edges * sizeof(int16_t));
    }
    s->tabCorner = l->tabCorner;
    s->itemCorner = l->itemCorner;
    s->portrait = l->portrait;
    s->gridRect = l->gridRect;
    s->viewWidth = l->viewWidth;
    s->viewHeight = l->viewHeight;
}

// Brings every meter of the active tab up to date; true when a picture changed.
bool MetersChanged(const Launcher* l) {
    const Params* p = l->params;
    if (l->activeTab < 0 || l->activeTab >= p->tabCount) return true;
    const Tab* tab = p->tabs[l->activeTab];
    bool changed = false;
    for (int32_t i = 0; i < tab->itemCount; i++) {
        if ((tab->items[i]->flags & ITEM_FLAG_METER) && UpdateMeterItem(tab->items[i])) changed = true;
    }
    return changed;
}

bool SameWallpaper(Launcher* l, const DIB* picture) {
    const int32_t rowBytes = ScanLineSize(picture);
    for (int32_t top = 0; top < picture->height; top += kBandRows) {
        const int32_t rows = std::min(kBandRows, picture->height - top);
        PaintWallpaperBand(l, g_band, top, rows);
        GdiFlush();
        for (int32_t r = 0; r < rows; r++) {
            // Rows are stored bottom-up in both.
            const uint8_t* fresh = g_band->bits + (size_t)(g_band->height - 1 - r) * rowBytes;
            const uint8_t* kept = g_wallpaper + (size_t)(picture->height - 1 - (top + r)) * rowBytes;
            if (memcmp(fresh, kept, (size_t)rowBytes) != 0) return false;
        }
    }
    return true;
}

} // namespace

bool KeptFrameStillShows(Launcher* l, const DIB* picture) {
    if (!g_kept || !InToday() || !l->params) return false;
    ViewState now;
    ReadState(l, picture, &now);
    if (memcmp(&now, &g_state, sizeof(now)) != 0) return false;
    if (MetersChanged(l)) return false;
    return SameWallpaper(l, picture);
}

void KeepFrame(Launcher* l, const DIB* picture) {
    g_kept = false;
    if (!InToday() || !l->params || !picture->bits) return;
    const size_t bytes = (size_t)ScanLineSize(picture) * (size_t)picture->height;
    if (bytes != g_wallpaperBytes || !g_band || g_band->width != picture->width) {
        FreeKeptFrame();
        g_wallpaper = (uint8_t*)malloc(bytes);
        g_band = NewDIB(picture->width, kBandRows, 32);
        if (!g_wallpaper || !g_band->bits) {
            FreeKeptFrame();
            return;
        }
        g_wallpaperBytes = bytes;
    }
    GdiFlush();
    memcpy(g_wallpaper, picture->bits, bytes);
    ReadState(l, picture, &g_state);
    g_kept = true;
}

void ForgetKeptFrame() {
    g_kept = false;
}

void FreeKeptFrame() {
    g_kept = false;
    free(g_wallpaper);
    g_wallpaper = nullptr;
    g_wallpaperBytes = 0;
    FreeDIB(g_band);
    g_band = nullptr;
}
