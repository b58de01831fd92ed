#include "DecodedBitmap.h"

#include "ByteReader.h"

size_t DibStride(int32_t width, int32_t bitCount) {
    if (width <= 0 || bitCount <= 0) return 0;
    size_t bitsPerRow = 0;
    if (!CheckedMultiply((size_t)width, (size_t)bitCount, &bitsPerRow) ||
        !CheckedAdd(bitsPerRow, 31, &bitsPerRow))
        return 0;
    return bitsPerRow / 32 * 4;
}

GdiObject<HBITMAP> MakeDibSection(const BITMAPINFO* info, uint8_t** bits) {
    *bits = nullptr;
    void* pixels = nullptr;
    // With DIB_RGB_COLORS no device context is needed.
    GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!bitmap || !pixels) return GdiObject<HBITMAP>();
    *bits = (uint8_t*)pixels;
    return bitmap;
}

GdiObject<HBITMAP> MakeDibSection32(int32_t width, int32_t height, uint8_t** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // positive: bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return MakeDibSection(&info, bits);
}
