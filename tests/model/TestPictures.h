// Small helpers for the picture tests: owned pictures, deterministic contents,
// pixel access counted from the top, and snapshots of the whole storage.
#pragma once

#include "Dib.h"
#include "DibPtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdint.h>
#include <string.h>
#include <vector>

namespace testpics {


// A small linear congruential generator: the same seed always gives the same
// picture, so a failure can be reproduced.
class Lcg {
  public:
    explicit Lcg(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    uint8_t Byte() { return (uint8_t)(Next() & 0xFF); }

  private:
    uint32_t state_;
};

inline int32_t BitCount(const DIB* dib) {
    return dib && dib->info ? dib->info->bmiHeader.biBitCount : 0;
}

inline int32_t RowBytes(const DIB* dib) {
    return ((BitCount(dib) * dib->width + 31) / 32) * 4;
}

inline size_t StorageBytes(const DIB* dib) {
    return (size_t)RowBytes(dib) * (size_t)dib->height;
}

// Start of pixel (x, y), y counted from the top of a bottom-up picture. Worked
// out here from the storage layout rather than through the code under test.
inline uint8_t* PixelAt(const DIB* dib, int32_t x, int32_t y) {
    const size_t storageRow = (size_t)(dib->height - 1 - y);
    return dib->bits + storageRow * (size_t)RowBytes(dib) + (size_t)x * (size_t)(BitCount(dib) / 8);
}

// Every byte of the storage, row padding included.
inline std::vector<uint8_t> Snapshot(const DIB* dib) {
    return std::vector<uint8_t>(dib->bits, dib->bits + StorageBytes(dib));
}

// Fills every byte of the storage (padding too) from the generator.
inline void FillRandom(DIB* dib, uint32_t seed) {
    Lcg lcg(seed);
    const size_t size = StorageBytes(dib);
    for (size_t i = 0; i < size; i++)
        dib->bits[i] = lcg.Byte();
}

// A 32-bit picture whose alphas cover the cases a blend treats apart: fully
// transparent, fully opaque, and anything between, in runs of 1 to 12 pixels
// so that both single pixels and long stretches of one kind occur.
inline void FillRandomWithAlphaMix(DIB* dib, uint32_t seed) {
    FillRandom(dib, seed);
    Lcg lcg(seed + 99);
    uint32_t kind = 0, runLeft = 0;
    for (int32_t y = 0; y < dib->height; y++) {
        for (int32_t x = 0; x < dib->width; x++) {
            if (runLeft == 0) {
                kind = lcg.Next() % 3;
                runLeft = 1 + lcg.Next() % 12;
            }
            runLeft--;
            uint8_t* p = PixelAt(dib, x, y);
            if (kind == 0) p[3] = 0;
            if (kind == 1) p[3] = 255;
            // kind 2 keeps the random alpha
        }
    }
}

// A picture with storage, asserted so that a test stops rather than reads
// through a null pointer.
inline DibPtr MakePicture(int32_t width, int32_t height, int32_t bitCount, uint32_t seed) {
    DibPtr dib(NewDIB(width, height, bitCount));
    EXPECT_NE(dib, nullptr);
    if (dib) {
        EXPECT_NE(dib->bits, nullptr);
        if (dib->bits) FillRandom(dib.get(), seed);
    }
    return dib;
}

// A second picture of the same format holding the same bytes.
inline DibPtr Clone(const DIB* dib) {
    DibPtr copy(NewDIB(dib->width, dib->height, BitCount(dib)));
    EXPECT_NE(copy->bits, nullptr);
    if (copy->bits) memcpy(copy->bits, dib->bits, StorageBytes(dib));
    return copy;
}

inline void FillSolid(DIB* dib, uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha = 255) {
    const int32_t bytes = BitCount(dib) / 8;
    for (int32_t y = 0; y < dib->height; y++) {
        for (int32_t x = 0; x < dib->width; x++) {
            uint8_t* p = PixelAt(dib, x, y);
            p[0] = blue;
            p[1] = green;
            p[2] = red;
            if (bytes == 4) p[3] = alpha;
        }
    }
}

// Colour of pixel (x, y) of a 24- or 32-bit picture as a colour reference
// 0x00BBGGRR, so that it compares with GetPixel and RGB().
inline COLORREF ColorAt(const DIB* dib, int32_t x, int32_t y) {
    const uint8_t* p = PixelAt(dib, x, y);
    return RGB(p[2], p[1], p[0]);
}

} // namespace testpics
