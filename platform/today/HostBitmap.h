// A 32-bit DIB section, rows bottom-up, selected into a memory device context
// of its own: the pictures of the Today host (wallpaper tiles, the screen
// capture) live in these.
#pragma once

#include "Handles.h"

#include <stdint.h>

class HostBitmap {
  public:
    HostBitmap() = default;
    ~HostBitmap() { Reset(); }
    HostBitmap(const HostBitmap&) = delete;
    HostBitmap& operator=(const HostBitmap&) = delete;
    HostBitmap(HostBitmap&& other) noexcept { TakeFrom(other); }
    HostBitmap& operator=(HostBitmap&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }

    // The one place that makes DIB sections here: false (and empty) when the
    // size is out of range or either the handle or the pixel storage is missing.
    bool Create(int width, int height);
    void Reset();

    int width() const { return width_; }
    int height() const { return height_; }
    HDC dc() const { return dc_; }
    bool empty() const { return !bits_; }
    // Row y counted from the top, 4 bytes (blue, green, red, unused) a pixel.
    uint32_t* Row(int y) const { return bits_ + static_cast<size_t>(height_ - 1 - y) * width_; }

    // Largest side and area accepted, so that sizes never overflow.
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxArea = 32 * 1024 * 1024;

  private:
    void TakeFrom(HostBitmap& other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        bits_ = std::exchange(other.bits_, nullptr);
        bitmap_ = std::exchange(other.bitmap_, nullptr);
        oldBitmap_ = std::exchange(other.oldBitmap_, nullptr);
        dc_ = std::exchange(other.dc_, nullptr);
    }

    int width_ = 0;
    int height_ = 0;
    uint32_t* bits_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HDC dc_ = nullptr;
};
