/*
 * Makes a 32-bit DIB section with a memory device context of its own, and releases both. Create
 * empties the object first and fills the members only after each step has succeeded, so a failed
 * call leaves it empty.
 */
#include "HostBitmap.h"

bool HostBitmap::Create(int width, int height) {
    Reset();
    // The area has its own limit: 8192 by 8192 passes the side test, but its 67,108,864 pixels
    // exceed the 33,554,432 allowed.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<int64_t>(width) * height > kMaxArea) {
        return false;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return false;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        DeleteObject(bitmap);
        return false;
    }
    oldBitmap_ = SelectObject(dc, bitmap);
    bitmap_ = bitmap;
    dc_ = dc;
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

void HostBitmap::Reset() {
    if (dc_) {
        // The old bitmap goes back in first, because DeleteObject fails on a bitmap still selected
        // into a device context.
        SelectObject(dc_, oldBitmap_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    oldBitmap_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}
