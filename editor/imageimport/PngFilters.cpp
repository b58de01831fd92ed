#include "PngFilters.h"

#include <stdlib.h>

namespace {

enum Filter : uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// The neighbour (left a, above b, above-left c) nearest to a + b - c, ties
// going to a, then b. Written without branches so that it compiles to
// conditional moves: the choice depends on the picture and mispredicts often.
inline uint8_t PaethPredictor(int a, int b, int c) {
    const int p = b - c; // (a + b - c) - a
    const int q = a - c; // (a + b - c) - b
    const int pa = abs(p), pb = abs(q), pc = abs(p + q);
    const int bOrC = pb <= pc ? b : c;
    return (uint8_t)(pa <= pb && pa <= pc ? a : bOrC);
}

void UndoUp(uint8_t* row, const uint8_t* prior, size_t rowBytes) {
    for (size_t i = 0; i < rowBytes; i++)
        row[i] = (uint8_t)(row[i] + prior[i]);
}

// The filters that look left are undone a whole pixel at a time: with the
// pixel size known at compile time the byte loop unrolls into independent
// lanes, and only the dependency on the pixel to the left stays serial.
template <size_t kBytes> void UndoSub(uint8_t* row, size_t rowBytes) {
    for (size_t i = kBytes; i < rowBytes; i += kBytes)
        for (size_t k = 0; k < kBytes; k++)
            row[i + k] = (uint8_t)(row[i + k] + row[i + k - kBytes]);
}

template <size_t kBytes> void UndoAverage(uint8_t* row, const uint8_t* prior, size_t rowBytes) {
    for (size_t k = 0; k < kBytes; k++)
        row[k] = (uint8_t)(row[k] + (prior[k] >> 1));
    for (size_t i = kBytes; i < rowBytes; i += kBytes)
        for (size_t k = 0; k < kBytes; k++)
            row[i + k] = (uint8_t)(row[i + k] + ((row[i + k - kBytes] + prior[i + k]) >> 1));
}

template <size_t kBytes> void UndoPaeth(uint8_t* row, const uint8_t* prior, size_t rowBytes) {
    // On the first pixel a and c are zero, so the predictor is b.
    for (size_t k = 0; k < kBytes; k++)
        row[k] = (uint8_t)(row[k] + prior[k]);
    for (size_t i = kBytes; i < rowBytes; i += kBytes)
        for (size_t k = 0; k < kBytes; k++)
            row[i + k] = (uint8_t)(row[i + k] +
                                   PaethPredictor(row[i + k - kBytes], prior[i + k], prior[i + k - kBytes]));
}

template <size_t kBytes>
bool UndoLeftFilters(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t rowBytes) {
    switch (filter) {
    case kSub:
        UndoSub<kBytes>(row, rowBytes);
        return true;
    case kAverage:
        UndoAverage<kBytes>(row, prior, rowBytes);
        return true;
    case kPaeth:
        UndoPaeth<kBytes>(row, prior, rowBytes);
        return true;
    default:
        return false;
    }
}

} // namespace

bool UnfilterRow(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t rowBytes, size_t pixelBytes) {
    if (filter == kNone) return true;
    if (filter == kUp) {
        UndoUp(row, prior, rowBytes);
        return true;
    }
    // Row lengths are whole pixels for every pixel size of at least one byte;
    // below that the pixel size is 1 and any length works.
    switch (pixelBytes) {
    case 1:
        return UndoLeftFilters<1>(filter, row, prior, rowBytes);
    case 2:
        return UndoLeftFilters<2>(filter, row, prior, rowBytes);
    case 3:
        return UndoLeftFilters<3>(filter, row, prior, rowBytes);
    case 4:
        return UndoLeftFilters<4>(filter, row, prior, rowBytes);
    case 6:
        return UndoLeftFilters<6>(filter, row, prior, rowBytes);
    case 8:
        return UndoLeftFilters<8>(filter, row, prior, rowBytes);
    default:
        return false;
    }
}
