/*
 * Works out DIB row lengths and creates DIB sections. NewDibSection checks the size, fills in a
 * header and leaves creation to MakeDibSection, whose owning wrapper it then releases to the
 * caller.
 */
#include "DecodedBitmap.h"

#include "ByteReader.h"
#include "ImageLimits.h"

size_t DibStride(int32_t width, int32_t bitCount) {
    if (width <= 0 || bitCount <= 0) return 0;
    size_t bitsPerRow = 0;
    if (!CheckedMultiply((size_t)width, (size_t)bitCount, &bitsPerRow) ||
        !CheckedAdd(bitsPerRow, 31, &bitsPerRow))
        return 0;
    // Rounds up to whole 32-bit units: 5 pixels of 24 bits give 120 + 31 = 151, 151 / 32 = 4, so
    // 16 bytes.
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

HBITMAP NewDibSection(int32_t width, int32_t height, int32_t bitCount, uint8_t** bits) {
    // A refused size returns before `*bits` is written, so callers must test the handle first.
    if (!PictureSizeAllowed(width, height)) return nullptr;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = (WORD)bitCount;
    info.header.biCompression = BI_RGB;
    if (bitCount == 1) {
        info.header.biClrUsed = 2;
        // Entry 0 stays black from the zeroed table, so a set bit reads back white.
        info.colours[1] = RGBQUAD{255, 255, 255, 0};
    }
    uint8_t* storage = nullptr;
    HBITMAP bitmap = MakeDibSection(reinterpret_cast<BITMAPINFO*>(&info), &storage).Release();
    if (bits) *bits = storage;
    return bitmap;
}
