/*
 * Turns a picture file or a computed gradient into one tile bitmap and copies that tile wherever
 * wallpaper is asked for. LoadPicture and SetScreenSize fill the tile and its periods, and Paint
 * and PaintTiled only read them. Once a picture has loaded, a new screen size no longer rebuilds
 * the tile. While the tile is empty, Paint fills the area with the gradient's top colour.
 */
#include "Wallpaper.h"

#include "PictureFiles.h"

#include <algorithm>

namespace {

// Tiles are at least this wide and tall, so that a tiny picture does not
// cost one copy per pixel.
constexpr int kMinTileSide = 128;

// Rounds down where plain division rounds towards zero: FloorDiv(-5, 128) is -1, not 0. Without
// this the first tile could start to the right of a negative wallpaper coordinate and leave a
// strip unpainted.
int FloorDiv(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Multiplies before dividing so that small steps are not lost: from 22 to 112 at step 100 of 319
// adds 9000 / 319 = 28 and gives 50. `steps` must not be 0.
int Mix(int from, int to, int step, int steps) { return from + (to - from) * step / steps; }

// An opaque text call without text fills the rectangle and needs no brush, but leaves the
// background colour of `dc` changed.
void FillSolid(HDC dc, const RECT& area, COLORREF colour) {
    if (area.left >= area.right || area.top >= area.bottom) return;
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

}  // namespace

bool Wallpaper::LoadPicture(const std::wstring& path) {
    HostBitmap picture;
    if (!ReadPictureFile(path, &picture)) return false;
    const int w = picture.width(), h = picture.height();
    // A short side grows to the first whole multiple that reaches 128, so the pattern still meets
    // at the seams: w = 50 gives 50 * (177 / 50) = 150.
    const int tileWidth = w >= kMinTileSide ? w : w * ((kMinTileSide + w - 1) / w);
    const int tileHeight = h >= kMinTileSide ? h : h * ((kMinTileSide + h - 1) / h);
    HostBitmap tile;
    if (!tile.Create(tileWidth, tileHeight)) return false;
    for (int y = 0; y < tileHeight; y++) {
        const uint32_t* source = picture.Row(y % h);
        uint32_t* target = tile.Row(y);
        for (int x = 0; x < tileWidth; x++) target[x] = source[x % w];
    }
    // The members change only once the new tile is complete; a failure further up leaves the
    // earlier wallpaper in use.
    tile_ = std::move(tile);
    periodX_ = w;
    periodY_ = h;
    picture_ = true;
    return true;
}

void Wallpaper::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
    if (!picture_) BuildGradient();
}

void Wallpaper::BuildGradient() {
    tile_.Reset();
    if (!tile_.Create(kMinTileSide, screenHeight_)) return;
    // One less than the rows, so the last row gets the exact bottom colour; a single row would
    // otherwise divide by 0.
    const int steps = std::max(screenHeight_ - 1, 1);
    for (int y = 0; y < screenHeight_; y++) {
        const int r = Mix(GetRValue(kGradientTop), GetRValue(kGradientBottom), y, steps);
        const int g = Mix(GetGValue(kGradientTop), GetGValue(kGradientBottom), y, steps);
        const int b = Mix(GetBValue(kGradientTop), GetBValue(kGradientBottom), y, steps);
        // The bitmap's pixels hold red in the high byte, the reverse of a COLORREF.
        const uint32_t pixel = static_cast<uint32_t>(b | (g << 8) | (r << 16));
        std::fill(tile_.Row(y), tile_.Row(y) + kMinTileSide, pixel);
    }
    periodX_ = kMinTileSide;
    periodY_ = screenHeight_;
}

void Wallpaper::Paint(HDC dc, const RECT& area, POINT origin) const {
    if (area.left >= area.right || area.top >= area.bottom) return;
    if (tile_.empty()) {
        FillSolid(dc, area, kGradientTop);
        return;
    }
    if (picture_) {
        PaintTiled(dc, area, origin, tile_.height());
        return;
    }
    // The gradient runs down the screen once; above and below it its end
    // colours go on.
    const int gradientTop = -origin.y;  // where wallpaper row 0 lies in dc
    // With origin.y = 100 and a screen of 320 rows the gradient covers -100 to 220. An area from 0
    // to 300 then has nothing above, tiles from 0 to 220 and solid colour from 220 to 300.
    const int gradientBottom = gradientTop + screenHeight_;
    RECT above = area, middle = area, below = area;
    above.bottom = std::min<LONG>(area.bottom, gradientTop);
    middle.top = std::max<LONG>(area.top, gradientTop);
    middle.bottom = std::min<LONG>(area.bottom, gradientBottom);
    below.top = std::max<LONG>(area.top, gradientBottom);
    FillSolid(dc, above, kGradientTop);
    FillSolid(dc, below, kGradientBottom);
    if (middle.top < middle.bottom) PaintTiled(dc, middle, origin, tile_.height());
}

void Wallpaper::PaintTiled(HDC dc, const RECT& area, POINT origin, int tileHeight) const {
    const int tileWidth = tile_.width();
    // Tiles sit at multiples of the picture's period in wallpaper space; the
    // tile bitmap holds whole periods, so any multiple of the period may
    // start a copy.
    const int periodsPerTileX = tileWidth / periodX_;
    const int periodsPerTileY = tileHeight / periodY_;
    // With a period of 50, an origin of 30 and an area from 0, the first tile starts at -30 and
    // its copy begins at tile column 30.
    const int firstX = FloorDiv(area.left + origin.x, periodX_) * periodX_ - origin.x;
    const int firstY = FloorDiv(area.top + origin.y, periodY_) * periodY_ - origin.y;
    const int stepX = periodsPerTileX * periodX_;
    const int stepY = periodsPerTileY * periodY_;
    for (int y = firstY; y < area.bottom; y += stepY) {
        const int top = std::max(y, static_cast<int>(area.top));
        const int bottom = std::min(y + stepY, static_cast<int>(area.bottom));
        for (int x = firstX; x < area.right; x += stepX) {
            const int left = std::max(x, static_cast<int>(area.left));
            const int right = std::min(x + stepX, static_cast<int>(area.right));
            BitBlt(dc, left, top, right - left, bottom - top, tile_.dc(), left - x, top - y, SRCCOPY);
        }
    }
}
