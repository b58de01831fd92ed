#include "Dib.h"

#include <stdlib.h>
#include <string.h>

// The header, and room for 256 colour entries where a palette can be used.
static size_t InfoSize(int32_t bitCount) {
    return sizeof(BITMAPINFOHEADER) + (bitCount <= 8 ? 256 * sizeof(RGBQUAD) : 0);
}

int32_t DIBBitCount(const DIB* dib) {
    return dib && dib->info ? dib->info->bmiHeader.biBitCount : 0;
}

DIB* NewDIBHeader(int32_t width, int32_t height, int32_t bitCount) {
    if (width == 0 || height == 0) return (DIB*)calloc(1, sizeof(DIB));
    // The record and its header in one block: a launcher keeps a header for
    // every icon, and a block of its own would cost its own heap overhead;
    // true-colour pictures have no palette, so they get no room for one.
    DIB* dib = (DIB*)calloc(1, sizeof(DIB) + InfoSize(bitCount));
    dib->width = width;
    dib->height = height;
    dib->info = (BITMAPINFO*)(dib + 1);
    BITMAPINFOHEADER& header = dib->info->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height; // positive: rows are stored bottom-up
    header.biPlanes = 1;
    header.biBitCount = (WORD)bitCount;
    header.biCompression = BI_RGB;
    return dib;
}

void CreateDIBStorage(DIB* dib) {
    if (!dib || !dib->info || dib->bits) return;
    // With RGB colours a section needs no device context, and a memory
    // context made from none is compatible with the screen. Asking for the
    // screen's context here would cost more than the rest together.
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, dib->info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = bitmap && bits ? CreateCompatibleDC(nullptr) : nullptr;
    // A section without pixels or a context is of no use: nothing is kept.
    if (!bitmap || !bits || !dc) {
        if (dc) DeleteDC(dc);
        if (bitmap) DeleteObject(bitmap);
        return;
    }
    dib->bitmap = bitmap;
    dib->bits = (uint8_t*)bits;
    dib->dc = dc;
    dib->oldBitmap = (HBITMAP)SelectObject(dc, bitmap);
}

void ReleaseDIBStorage(DIB* dib) {
    if (!dib || !dib->bits) return;
    SelectObject(dib->dc, dib->oldBitmap);
    DeleteDC(dib->dc);
    DeleteObject(dib->bitmap);
    dib->bits = nullptr;
    dib->bitmap = nullptr;
    dib->oldBitmap = nullptr;
    dib->dc = nullptr;
}

DIB* NewDIB(int32_t width, int32_t height, int32_t bitCount) {
    DIB* dib = NewDIBHeader(width, height, bitCount);
    CreateDIBStorage(dib);
    return dib;
}

void FreeDIB(DIB* dib) {
    if (!dib) return;
    ReleaseDIBStorage(dib);
    free(dib); // the header lies in the same block
}

int32_t ScanLineSize(const DIB* dib) {
    if (!dib) return 0;
    return ((DIBBitCount(dib) * dib->width + 31) / 32) * 4;
}

uint8_t* ScanLine(const DIB* dib, int32_t row, int32_t rowSize) {
    if (!dib || !dib->bits) return nullptr;
    return dib->bits + (size_t)(dib->height - row - 1) * (size_t)rowSize;
}

void DupDIB(const DIB* source, DIB** target) {
    if (!source || !target || *target == source) return;
    const int32_t bitCount = DIBBitCount(source);
    DIB* copy = *target;
    if (!copy || copy->width != source->width || copy->height != source->height || DIBBitCount(copy) != bitCount) {
        FreeDIB(copy);
        copy = NewDIB(source->width, source->height, bitCount);
        *target = copy;
    }
    if (!copy->bits) CreateDIBStorage(copy);
    if (copy->bits && source->bits) {
        memcpy(copy->bits, source->bits, (size_t)ScanLineSize(source) * (size_t)source->height);
    }
}

void DrawDIB(HDC hdc, int32_t x, int32_t y, const DIB* dib) {
    if (!dib || !dib->dc) return;
    BitBlt(hdc, x, y, dib->width, dib->height, dib->dc, 0, 0, SRCCOPY);
}

DIB* DIBFromBitmap(HBITMAP bitmap, uint8_t* wrapped) {
    if (wrapped) *wrapped = 0;
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP) return nullptr;
    DIBSECTION section;
    memset(&section, 0, sizeof(section));
    int size = GetObjectW(bitmap, sizeof(section), &section);
    if (size == 0) return nullptr;
    // A DIB section (bitmap resources are loaded bottom-up) is wrapped as it
    // is, and the record takes it over.
    if (size == sizeof(DIBSECTION) && section.dsBm.bmBits) {
        DIB* dib = NewDIBHeader(section.dsBm.bmWidth, section.dsBm.bmHeight, section.dsBm.bmBitsPixel);
        if (!dib->info) return dib;
        dib->info->bmiHeader = section.dsBmih;
        dib->info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        dib->bits = (uint8_t*)section.dsBm.bmBits;
        dib->bitmap = bitmap;
        dib->dc = CreateCompatibleDC(nullptr);
        dib->oldBitmap = (HBITMAP)SelectObject(dib->dc, bitmap);
        // A palette picture keeps its colours, so that callers can read them.
        if (dib->info->bmiHeader.biBitCount <= 8) GetDIBColorTable(dib->dc, 0, 256, dib->info->bmiColors);
        if (wrapped) *wrapped = 1;
        return dib;
    }
    const BITMAP& info = section.dsBm;
    DIB* dib = NewDIB(info.bmWidth, info.bmHeight, 24);
    if (dib->dc) {
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(dib->dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    return dib;
}
