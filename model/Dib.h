// Device-independent pictures with their pixel storage and a memory device
// context ready for GDI drawing. Rows are stored bottom-up, padded to 4 bytes.
#pragma once

#include "Types.h"

typedef struct DIB {
    int32_t width;
    int32_t height;
    uint8_t* bits;       // first byte of the pixel storage, or null
    BITMAPINFO* info;    // 40-byte header, plus room for 256 colour entries up to 8 bits per
                         // pixel; it lies in the record's own block and goes with it
    HBITMAP bitmap;      // the DIB section holding the pixels
    HBITMAP oldBitmap;   // what `dc` held before `bitmap` was selected
    HDC dc;              // memory device context with `bitmap` selected
} DIB;

// The record as the device's 32-bit build and this 64-bit build lay it out.
QOP_RECORD_SIZE(DIB, 28, 48);
QOP_FIELD_AT(DIB, width, 0, 0);
QOP_FIELD_AT(DIB, height, 4, 4);
QOP_FIELD_AT(DIB, bits, 8, 8);
QOP_FIELD_AT(DIB, info, 12, 16);
QOP_FIELD_AT(DIB, bitmap, 16, 24);
QOP_FIELD_AT(DIB, oldBitmap, 20, 32);
QOP_FIELD_AT(DIB, dc, 24, 40);

QOP_API DIB* NewDIB(int32_t width, int32_t height, int32_t bitCount);
QOP_API void FreeDIB(DIB* dib);
QOP_API void DupDIB(const DIB* source, DIB** target);
QOP_API uint8_t* ScanLine(const DIB* dib, int32_t row, int32_t rowSize);
QOP_API int32_t ScanLineSize(const DIB* dib);
QOP_API void DrawDIB(HDC hdc, int32_t x, int32_t y, const DIB* dib);

// Internal to the library.
int32_t DIBBitCount(const DIB* dib);
DIB* NewDIBHeader(int32_t width, int32_t height, int32_t bitCount);
void CreateDIBStorage(DIB* dib);
void ReleaseDIBStorage(DIB* dib);
DIB* DIBFromBitmap(HBITMAP bitmap, uint8_t* wrapped);
