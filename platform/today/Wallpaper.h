// The Today screen's wallpaper: a picture file tiled from the top left of the
// desktop window, or, without one, a built-in vertical gradient over the
// desktop's height. Every window of the Today screen and every item asking
// for it paints the part that lies under it, so that it looks like one
// picture across the whole screen.
#pragma once

#include "HostBitmap.h"

#include <string>

class Wallpaper {
  public:
    // The gradient's colours, top and bottom.
    static constexpr COLORREF kGradientTop = RGB(22, 48, 96);
    static constexpr COLORREF kGradientBottom = RGB(112, 168, 212);

    // Tiles this picture file from now on; false (and the gradient stays)
    // when it cannot be read.
    bool LoadPicture(const std::wstring& path);
    bool HasPicture() const { return !tile_.empty() && picture_; }
    // The size of the desktop window's client area, which the gradient spans.
    void SetScreenSize(int width, int height);

    // Paints `area` (in the coordinates of `dc`) with the wallpaper such that
    // the point (0, 0) of `dc` shows the wallpaper's point `origin`.
    void Paint(HDC dc, const RECT& area, POINT origin) const;

  private:
    void BuildGradient();
    void PaintTiled(HDC dc, const RECT& area, POINT origin, int tileHeight) const;

    // The picture, or the gradient's rows, repeated into a tile that is wide
    // and tall enough that painting needs few copies.
    HostBitmap tile_;
    int periodX_ = 1;  // the picture's own size: where the pattern repeats
    int periodY_ = 1;
    bool picture_ = false;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};
