/*
 * Converts a bitmap of any depth to an array of 32-bit pixels, top row first, and writes such an
 * array back as a DIB section stored bottom row first. ReadPixels32 measures the bitmap through
 * BitmapSize before it sizes the array, and keeps the source's depth so that callers can tell
 * whether the fourth bytes may mean opacity.
 */
#include "BitmapPixels.h"

#include "DecodedBitmap.h"
#include "Handles.h"
#include "ImageLimits.h"

#include <string.h>

bool BitmapSize(HBITMAP bitmap, int32_t* width, int32_t* height, int32_t* bitCount) {
    // A handle of another kind, such as a pen, is turned away before its description is read as a
    // BITMAP.
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP) return false;
    BITMAP info{};
    if (!GetObjectW(bitmap, sizeof(info), &info)) return false;
    *width = info.bmWidth;
    *height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    *bitCount = info.bmBitsPixel * info.bmPlanes;
    return true;
}

bool ReadPixels32(HBITMAP bitmap, Pixels32* out) {
    int32_t width = 0, height = 0, bitCount = 0;
    if (!BitmapSize(bitmap, &width, &height, &bitCount) || !PictureSizeAllowed(width, height)) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    out->width = width;
    out->height = height;
    out->bitCount = bitCount;
    out->pixels.assign((size_t)width * (size_t)height, 0);
    // GetDIBits converts every depth and palette; a 32-bit source keeps its
    // fourth bytes. It needs a context but not the screen's.
    MemoryDC dc;
    // A 32-bit row needs no padding, so the array matches the layout exactly; fewer rows than
    // asked for count as failure.
    return GetDIBits(dc.get(), bitmap, 0, (UINT)height, out->pixels.data(), &info, DIB_RGB_COLORS) == height;
}

HBITMAP DibSectionFromPixels(const Pixels32& source, int32_t bitCount) {
    uint8_t* bits = nullptr;
    HBITMAP bitmap = NewDibSection(source.width, source.height, bitCount, &bits);
    if (!bitmap) return nullptr;
    const size_t rowBytes = DibStride(source.width, bitCount);
    const int32_t bytesPerPixel = bitCount / 8;
    for (int32_t y = 0; y < source.height; y++) {
        // With 3 rows, y = 0 goes to stored row 2 and y = 2 to stored row 0.
        uint8_t* row = bits + (size_t)(source.height - 1 - y) * rowBytes;
        for (int32_t x = 0; x < source.width; x++) {
            const uint32_t pixel = source.At(x, y);
            uint8_t* target = row + (size_t)x * (size_t)bytesPerPixel;
            StoreBgr(target, pixel);
            if (bytesPerPixel == 4) target[3] = (uint8_t)(pixel >> 24);
        }
    }
    GdiFlush();
    return bitmap;
}
