// The blends that compose the launcher run 16, 8 or 1 pixels at a time,
// whichever the processor allows, with each channel in a lane of its own.
// Every source value against every target value for every alpha, and every
// channel value under every fill transparency, over rows whose length
// leaves a group of 16, a group of 8 and single pixels, so that a channel
// put into the wrong lane, a group boundary or a kept fourth byte going
// wrong shows whatever the processor.
#include "Blend.h"
#include "Dib.h"
#include "DibPtr.h"

#include <gtest/gtest.h>

#include <memory>

namespace {


uint8_t* PixelAt(const DIB* dib, int32_t x, int32_t y) {
    return ScanLine(dib, y, ScanLineSize(dib)) + (size_t)x * (DIBBitCount(dib) / 8);
}

// 16 + 8 + 5 pixels a row.
const int32_t kRow = 29;

// Blue pairs the values directly; green and red pair them reordered, so
// that channels that trade places show.
int SourceValue(int k, int c) {
    return c == 0 ? k & 255 : c == 1 ? 255 - (k & 255) : (k * 7) & 255;
}
int TargetValue(int k, int c) {
    return c == 0 ? k >> 8 : c == 1 ? (k >> 8) ^ 0x55 : 255 - (k >> 8);
}

class ComposeLanesTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(ComposeLanesTest, EveryChannelPairAndAlphaKeepsTheFourthByte) {
    const int32_t bits = GetParam();
    const int32_t height = (65536 + kRow - 1) / kRow;
    DibPtr source(NewDIB(kRow, height, 32));
    DibPtr target(NewDIB(kRow, height, bits));
    ASSERT_NE(source->bits, nullptr);
    ASSERT_NE(target->bits, nullptr);
    for (int alpha = 0; alpha < 256; alpha++) {
        for (int k = 0; k < kRow * height; k++) {
            uint8_t* s = PixelAt(source.get(), k % kRow, k / kRow);
            uint8_t* t = PixelAt(target.get(), k % kRow, k / kRow);
            for (int c = 0; c < 3; c++) {
                s[c] = (uint8_t)SourceValue(k & 0xFFFF, c);
                t[c] = (uint8_t)TargetValue(k & 0xFFFF, c);
            }
            s[3] = (uint8_t)alpha;
            if (bits == 32) t[3] = (uint8_t)(k * 13);
        }
        DrawMasked(target.get(), source.get(), 0, 0);
        for (int k = 0; k < kRow * height; k++) {
            const uint8_t* t = PixelAt(target.get(), k % kRow, k / kRow);
            for (int c = 0; c < 3; c++) {
                const int sv = SourceValue(k & 0xFFFF, c), tv = TargetValue(k & 0xFFFF, c);
                ASSERT_EQ(t[c], (sv * alpha + tv * (255 - alpha)) / 255)
                    << "alpha " << alpha << " source " << sv << " target " << tv << " channel " << c << " pixel " << k;
            }
            if (bits == 32) {
                ASSERT_EQ(t[3], (uint8_t)(k * 13)) << "alpha " << alpha << " pixel " << k;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TargetBits, ComposeLanesTest, ::testing::Values(24, 32));

class FillLanesTest : public ::testing::TestWithParam<int32_t> {};

// Rows of 8 x 4 + 5 pixels hold every channel value; each transparency
// blends a fill whose three channels differ over them.
TEST_P(FillLanesTest, EveryChannelValueAndTransparencyKeepsTheFourthByte) {
    const int32_t bits = GetParam();
    const int32_t width = 37, height = (256 + width - 1) / width;
    DibPtr target(NewDIB(width, height, bits));
    ASSERT_NE(target->bits, nullptr);
    const RECT all = {0, 0, width - 1, height - 1};
    for (int transparency = 0; transparency < 256; transparency++) {
        const FillColor fill = {(uint8_t)(transparency ^ 0x5A), 17, 250, (uint8_t)transparency};
        const int fillChannels[3] = {fill.blue, fill.green, fill.red};
        for (int k = 0; k < width * height; k++) {
            uint8_t* p = PixelAt(target.get(), k % width, k / width);
            for (int c = 0; c < 3; c++) p[c] = (uint8_t)((k + 85 * c) & 255);
            if (bits == 32) p[3] = (uint8_t)(k * 13);
        }
        FillShaped(target.get(), fill, &all, &all, nullptr, 0, 0, nullptr);
        for (int k = 0; k < width * height; k++) {
            const uint8_t* p = PixelAt(target.get(), k % width, k / width);
            for (int c = 0; c < 3; c++) {
                const int before = (k + 85 * c) & 255;
                const int expected = (before * transparency + fillChannels[c] * (255 - transparency)) / 255;
                ASSERT_EQ(p[c], expected) << "transparency " << transparency << " channel " << c << " pixel " << k;
            }
            if (bits == 32) {
                ASSERT_EQ(p[3], (uint8_t)(k * 13)) << "transparency " << transparency << " pixel " << k;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TargetBits, FillLanesTest, ::testing::Values(24, 32));

} // namespace
