#include "PngSamples.h"

#include <string.h>

namespace {

// Every converter exists with and without the gamma table, so that pictures
// without gAMA pay nothing for it.
template <bool kGamma> inline uint8_t Corrected(const uint8_t* gamma, uint8_t value) {
    return kGamma ? gamma[value] : value;
}

// Palette indices and grey levels of 1, 4 and 8 bits are packed the same way
// in a file row and in a bitmap row.
void CopyIndices(const uint8_t* samples, uint8_t* target, uint8_t*, size_t, size_t rowBytes, const uint8_t*) {
    memcpy(target, samples, rowBytes);
}

// Four 2-bit pixels of a byte as two bytes of two 4-bit pixels each.
struct TwoBitWidening {
    uint8_t pairs[256][2];
    TwoBitWidening() {
        for (int b = 0; b < 256; b++) {
            pairs[b][0] = (uint8_t)(((b >> 6) & 3) << 4 | ((b >> 4) & 3));
            pairs[b][1] = (uint8_t)(((b >> 2) & 3) << 4 | (b & 3));
        }
    }
};
const TwoBitWidening kTwoBitWidening;

void WidenTwoBitIndices(const uint8_t* samples, uint8_t* target, uint8_t*, size_t width, size_t rowBytes,
                        const uint8_t*) {
    // Bytes for the pixels that exist; the last may hold fewer than four.
    const size_t targetBytes = (width + 1) / 2;
    for (size_t i = 0; i < rowBytes; i++) {
        const uint8_t* pair = kTwoBitWidening.pairs[samples[i]];
        target[2 * i] = pair[0];
        if (2 * i + 1 < targetBytes) target[2 * i + 1] = pair[1];
    }
}

// 16-bit samples keep their high byte: exact for samples made by repeating
// an 8-bit value, and never off by more than one from rounding.
template <bool kGamma>
void Grey16(const uint8_t* s, uint8_t* t, uint8_t*, size_t width, size_t, const uint8_t* g) {
    for (size_t x = 0; x < width; x++, s += 2, t += 3)
        t[0] = t[1] = t[2] = Corrected<kGamma>(g, s[0]);
}

template <bool kGamma>
void Rgb8(const uint8_t* s, uint8_t* t, uint8_t*, size_t width, size_t, const uint8_t* g) {
    for (size_t x = 0; x < width; x++, s += 3, t += 3) {
        t[0] = Corrected<kGamma>(g, s[2]);
        t[1] = Corrected<kGamma>(g, s[1]);
        t[2] = Corrected<kGamma>(g, s[0]);
    }
}

template <bool kGamma>
void Rgb16(const uint8_t* s, uint8_t* t, uint8_t*, size_t width, size_t, const uint8_t* g) {
    for (size_t x = 0; x < width; x++, s += 6, t += 3) {
        t[0] = Corrected<kGamma>(g, s[4]);
        t[1] = Corrected<kGamma>(g, s[2]);
        t[2] = Corrected<kGamma>(g, s[0]);
    }
}

template <bool kGamma>
void GreyAlpha8(const uint8_t* s, uint8_t* t, uint8_t* a, size_t width, size_t, const uint8_t* g) {
    for (size_t x = 0; x < width; x++, s += 2, t += 3) {
        t[0] = t[1] = t[2] = Corrected<kGamma>(g, s[0]);
        a[x] = s[1];
    }
}

template <bool kGamma>
void GreyAlpha16(const uint8_t* s, uint8_t* t, uint8_t* a, size_t width, size_t, const uint8_t* g) {
    for (size_t x = 0; x < width; x++, s += 4, t += 3) {
        t[0] = t[1] = t[2] = Corrected<kGamma>(g, s[0]);
        a[x] = s[2];
    }
}

template <bool kGamma>
void Rgba8(const uint8_t* s, uint8_t* t, uint8_t* a, size_t width, size_t, const uint8_t* g) {
    for (size_t x = 0; x < width; x++, s += 4, t += 3) {
        t[0] = Corrected<kGamma>(g, s[2]);
        t[1] = Corrected<kGamma>(g, s[1]);
        t[2] = Corrected<kGamma>(g, s[0]);
        a[x] = s[3];
    }
}

template <bool kGamma>
void Rgba16(const uint8_t* s, uint8_t* t, uint8_t* a, size_t width, size_t, const uint8_t* g) {
    for (size_t x = 0; x < width; x++, s += 8, t += 3) {
        t[0] = Corrected<kGamma>(g, s[4]);
        t[1] = Corrected<kGamma>(g, s[2]);
        t[2] = Corrected<kGamma>(g, s[0]);
        a[x] = s[6];
    }
}

template <bool kGamma> RowConverter SampleConverterFor(uint8_t colourType, uint8_t bitDepth) {
    const bool wide = bitDepth == 16;
    switch (colourType) {
    case 0:
        return wide ? Grey16<kGamma> : nullptr;
    case 2:
        return wide ? Rgb16<kGamma> : Rgb8<kGamma>;
    case 4:
        return wide ? GreyAlpha16<kGamma> : GreyAlpha8<kGamma>;
    case 6:
        return wide ? Rgba16<kGamma> : Rgba8<kGamma>;
    default:
        return nullptr;
    }
}

} // namespace

uint8_t DibBitCount(uint8_t colourType, uint8_t bitDepth) {
    const bool indexed = colourType == 3 || (colourType == 0 && bitDepth <= 8);
    if (!indexed) return 24;
    return bitDepth == 2 ? 4 : bitDepth;
}

RowConverter RowConverterFor(uint8_t colourType, uint8_t bitDepth, bool gamma) {
    // Indexed rows carry no colour: their gamma is applied to the colour table.
    if (DibBitCount(colourType, bitDepth) <= 8) return bitDepth == 2 ? WidenTwoBitIndices : CopyIndices;
    return gamma ? SampleConverterFor<true>(colourType, bitDepth)
                 : SampleConverterFor<false>(colourType, bitDepth);
}
