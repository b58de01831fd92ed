#include "Blend.h"

#include "ShellColors.h"

#include <algorithm>
#include <string.h>

#if defined(__x86_64__) || defined(__i386__)
// In a 32-bit build GCC takes the headers' deliberately undefined AVX-512
// values (a variable set from itself) for uninitialised ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif
#if defined(__x86_64__) || defined(__SSE2__)
// SSE2 is part of every x86-64 processor.
#define QOP_BLEND_SSE2 1
#endif

namespace {

// x / 255 for every x in 0 .. 255 * 255, without a division: exact over that
// whole range (checked exhaustively by the tests).
inline uint32_t Div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// (a * wa + b * wb) / 255 with wa + wb = 255: never above 255.
inline uint8_t Mix(uint32_t a, uint32_t wa, uint32_t b, uint32_t wb) {
    return (uint8_t)Div255(a * wa + b * wb);
}

bool HasPixels(const DIB* dib, int32_t bitCount) {
    return dib && dib->bits && DIBBitCount(dib) == bitCount;
}

// Bytes per pixel of a picture that can be composed onto: 3 for 24-bit
// pictures, 4 for 32-bit ones (whose fourth byte is left as it is); 0 for
// any other.
int32_t TargetBytes(const DIB* dib) {
    if (HasPixels(dib, 24)) return 3;
    if (HasPixels(dib, 32)) return 4;
    return 0;
}

// Start of picture row `row` counted from the top (rows are stored bottom-up).
inline uint8_t* Row(const DIB* dib, int32_t rowSize, int32_t row) {
    return dib->bits + (size_t)(dib->height - 1 - row) * (size_t)rowSize;
}

// One pixel of a 32-bit source over one pixel of a 24-bit target.
inline void ComposePixel(uint8_t* t, const uint8_t* s) {
    const uint32_t alpha = s[3];
    if (alpha == 0) return;
    if (alpha == 255) {
        t[0] = s[0];
        t[1] = s[1];
        t[2] = s[2];
        return;
    }
    const uint32_t rest = 255 - alpha;
    t[0] = Mix(s[0], alpha, t[0], rest);
    t[1] = Mix(s[1], alpha, t[1], rest);
    t[2] = Mix(s[2], alpha, t[2], rest);
}

#if defined(__x86_64__) || defined(__i386__)
#define QOP_BLEND_AVX2 1

// Eight 32-bit pixels at a time with 256-bit integer vectors. Each 16-bit
// lane holds one channel: blue and red in the even bytes' lanes, green and
// the fourth byte in the odd bytes' lanes, so that masks and shifts part
// and join them, with no byte shuffles. The blend of each lane is
// (source x w + target x (255 - w)) / 255 with w the source's alpha, except
// in the fourth byte's lane, where w is 0 and the target's byte stays.
__attribute__((target("avx2"))) inline __m256i BlendPixels(__m256i source, __m256i target) {
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const __m256i reciprocal = _mm256_set1_epi16((short)0x8081);
    const __m256i alpha = _mm256_srli_epi32(source, 24);                        // w, 0 in each pixel
    const __m256i alpha2 = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16)); // w, w
    const __m256i even = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_and_si256(source, low), alpha2),
        _mm256_mullo_epi16(_mm256_and_si256(target, low), _mm256_xor_si256(alpha2, low)));
    const __m256i odd = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(source, 8), alpha),
                                         _mm256_mullo_epi16(_mm256_srli_epi16(target, 8), _mm256_xor_si256(alpha, low)));
    // x / 255 = (x * 0x8081) >> 23 for every x below 2^16.
    const __m256i evenResult = _mm256_srli_epi16(_mm256_mulhi_epu16(even, reciprocal), 7);
    const __m256i oddResult = _mm256_srli_epi16(_mm256_mulhi_epu16(odd, reciprocal), 7);
    return _mm256_or_si256(evenResult, _mm256_slli_epi16(oddResult, 8));
}

// Groups of eight pixels that are all transparent are skipped and groups
// that are all opaque copied; only the others are blended. Most icons are
// mostly one or the other.
#define QOP_ALPHA_BITS _mm256_set1_epi32((int)0xFF000000u)
__attribute__((target("avx2"))) inline bool AllTransparent(__m256i source) {
    return _mm256_testz_si256(source, QOP_ALPHA_BITS);
}
__attribute__((target("avx2"))) inline bool AllOpaque(__m256i source) {
    return _mm256_testc_si256(source, QOP_ALPHA_BITS);
}

// Onto 24-bit target pixels: the eight target pixels' 24 bytes are spread to
// 32-bit pixels and the result packed back. The target is read and written
// as 16 + 8 bytes, never beyond the eight pixels: a wider access would
// overlap the previous store and stall the load behind it.
__attribute__((target("avx2"))) int32_t ComposeRowAvx2(uint8_t* t, const uint8_t* s, int32_t count) {
    const char z = (char)0x80; // a shuffle index that gives a zero byte
    // 24 loaded bytes (16 in the low half, 8 in the high) to 12 per half,
    // then four 3-byte pixels of each half to four 4-byte ones.
    const __m256i spreadHalves = _mm256_setr_epi32(0, 1, 2, 2, 3, 4, 5, 5);
    const __m256i spreadPixels = _mm256_setr_epi8(0, 1, 2, z, 3, 4, 5, z, 6, 7, 8, z, 9, 10, 11, z, 0, 1, 2, z, 3,
                                                  4, 5, z, 6, 7, 8, z, 9, 10, 11, z);
    // And back: blue, green, red of four pixels into 12 bytes, then both
    // halves' 12 bytes together.
    const __m256i packBytes = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, z, z, z, z, 0, 1, 2, 4, 5, 6,
                                               8, 9, 10, 12, 13, 14, z, z, z, z);
    const __m256i packHalves = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    int32_t j = 0;
    for (; j + 8 <= count; j += 8, s += 32, t += 24) {
        const __m256i source = _mm256_loadu_si256((const __m256i*)s);
        if (AllTransparent(source)) continue;
        __m256i result = source;
        if (!AllOpaque(source)) {
            const __m256i loaded = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128((const __m128i*)t)), _mm_loadl_epi64((const __m128i*)(t + 16)),
                1);
            const __m256i target = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(loaded, spreadHalves), spreadPixels);
            result = BlendPixels(source, target);
        }
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(result, packBytes), packHalves);
        _mm_storeu_si128((__m128i*)t, _mm256_castsi256_si128(packed));
        _mm_storel_epi64((__m128i*)(t + 16), _mm256_extracti128_si256(packed, 1));
    }
    return j;
}

// Onto 32-bit target pixels, laid out as the source's; their fourth byte
// is kept.
__attribute__((target("avx2"))) int32_t ComposeRow32Avx2(uint8_t* t, const uint8_t* s, int32_t count) {
    const __m256i alphaBits = QOP_ALPHA_BITS;
    int32_t j = 0;
    for (; j + 8 <= count; j += 8, s += 32, t += 32) {
        const __m256i source = _mm256_loadu_si256((const __m256i*)s);
        if (AllTransparent(source)) continue;
        const __m256i target = _mm256_loadu_si256((const __m256i*)t);
        const __m256i result = AllOpaque(source) ? _mm256_blendv_epi8(source, target, alphaBits)
                                                 : BlendPixels(source, target);
        _mm256_storeu_si256((__m256i*)t, result);
    }
    return j;
}

// A fill over 32-bit pixels, eight at a time: each colour lane becomes
// (channel x T + addend) / 255, the fourth byte's lane channel x 255 / 255.
// `weights` and `addends` hold those per 16-bit lane, even and odd bytes'
// lanes apart, as BlendPixels parts them.
__attribute__((target("avx2"))) int32_t FillRow32Avx2(uint8_t* t, int32_t count, const uint16_t* weights,
                                                      const uint16_t* addends) {
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const __m256i reciprocal = _mm256_set1_epi16((short)0x8081);
    const __m256i evenWeight = _mm256_set1_epi32((int)(weights[0] | (uint32_t)weights[2] << 16));
    const __m256i oddWeight = _mm256_set1_epi32((int)(weights[1] | (uint32_t)weights[3] << 16));
    const __m256i evenAddend = _mm256_set1_epi32((int)(addends[0] | (uint32_t)addends[2] << 16));
    const __m256i oddAddend = _mm256_set1_epi32((int)(addends[1] | (uint32_t)addends[3] << 16));
    int32_t j = 0;
    for (; j + 8 <= count; j += 8, t += 32) {
        const __m256i pixels = _mm256_loadu_si256((const __m256i*)t);
        const __m256i even = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(pixels, low), evenWeight), evenAddend);
        const __m256i odd = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(pixels, 8), oddWeight), oddAddend);
        const __m256i evenResult = _mm256_srli_epi16(_mm256_mulhi_epu16(even, reciprocal), 7);
        const __m256i oddResult = _mm256_srli_epi16(_mm256_mulhi_epu16(odd, reciprocal), 7);
        _mm256_storeu_si256((__m256i*)t, _mm256_or_si256(evenResult, _mm256_slli_epi16(oddResult, 8)));
    }
    return j;
}

bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Sixteen pixels at a time with 512-bit vectors where the processor has
// them, with byte permutes across the whole vector (AVX-512 VBMI): the same
// lanes and the same groups as above, twice as many pixels for each
// instruction. Composing is bound by the processor's speed, a copy by the
// caches'; this keeps the blend near a copy where the processor is slow.
#define QOP_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

QOP_AVX512 inline __m512i BlendPixels512(__m512i source, __m512i target) {
    const __m512i low = _mm512_set1_epi16(0x00FF);
    const __m512i reciprocal = _mm512_set1_epi16((short)0x8081);
    const __m512i alpha = _mm512_srli_epi32(source, 24);
    const __m512i alpha2 = _mm512_or_si512(alpha, _mm512_slli_epi32(alpha, 16));
    const __m512i even = _mm512_add_epi16(
        _mm512_mullo_epi16(_mm512_and_si512(source, low), alpha2),
        _mm512_mullo_epi16(_mm512_and_si512(target, low), _mm512_xor_si512(alpha2, low)));
    const __m512i odd = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(source, 8), alpha),
                                         _mm512_mullo_epi16(_mm512_srli_epi16(target, 8), _mm512_xor_si512(alpha, low)));
    const __m512i evenResult = _mm512_srli_epi16(_mm512_mulhi_epu16(even, reciprocal), 7);
    const __m512i oddResult = _mm512_srli_epi16(_mm512_mulhi_epu16(odd, reciprocal), 7);
    return _mm512_or_si512(evenResult, _mm512_slli_epi16(oddResult, 8));
}

// Onto 24-bit target pixels: 48 target bytes are read with a byte mask
// (nothing beyond them is touched) and spread to 32-bit pixels; the result
// is packed back and written as 32 + 16 bytes, which some processors do
// much faster than a masked write.
struct PixelPermutes {
    alignas(64) uint8_t spread[64]; // byte i of the 32-bit pixels from byte spread[i] of the 24-bit ones
    alignas(64) uint8_t pack[64];   // and back
    PixelPermutes() {
        for (int i = 0; i < 64; i++) {
            spread[i] = (uint8_t)(i / 4 * 3 + (i % 4 < 3 ? i % 4 : 0));
            pack[i] = (uint8_t)(i < 48 ? i / 3 * 4 + i % 3 : 0);
        }
    }
};

QOP_AVX512 int32_t ComposeRowAvx512(uint8_t* t, const uint8_t* s, int32_t count) {
    static const PixelPermutes permutes;
    const __m512i spreadPixels = _mm512_load_si512(permutes.spread);
    const __m512i packPixels = _mm512_load_si512(permutes.pack);
    const __m512i alphaBits = _mm512_set1_epi32((int)0xFF000000u);
    const __mmask64 targetBytes = 0x0000FFFFFFFFFFFFull;
    int32_t j = 0;
    for (; j + 16 <= count; j += 16, s += 64, t += 48) {
        const __m512i source = _mm512_loadu_si512(s);
        if (_mm512_test_epi32_mask(source, alphaBits) == 0) continue; // all transparent
        __m512i result = source;
        if (_mm512_cmpge_epu32_mask(source, alphaBits) != 0xFFFF) { // not all opaque
            const __m512i target = _mm512_permutexvar_epi8(spreadPixels, _mm512_maskz_loadu_epi8(targetBytes, t));
            result = BlendPixels512(source, target);
        }
        const __m512i packed = _mm512_permutexvar_epi8(packPixels, result);
        _mm256_storeu_si256((__m256i*)t, _mm512_castsi512_si256(packed));
        _mm_storeu_si128((__m128i*)(t + 32),
                         _mm256_castsi256_si128(_mm512_castsi512_si256(_mm512_shuffle_i32x4(packed, packed, 2))));
    }
    return j + ComposeRowAvx2(t, s, count - j);
}

// Onto 32-bit target pixels, keeping their fourth byte.
QOP_AVX512 int32_t ComposeRow32Avx512(uint8_t* t, const uint8_t* s, int32_t count) {
    const __m512i alphaBits = _mm512_set1_epi32((int)0xFF000000u);
    const __mmask64 alphaBytes = 0x8888888888888888ull;
    int32_t j = 0;
    for (; j + 16 <= count; j += 16, s += 64, t += 64) {
        const __m512i source = _mm512_loadu_si512(s);
        if (_mm512_test_epi32_mask(source, alphaBits) == 0) continue;
        const __m512i target = _mm512_loadu_si512(t);
        const __m512i result = _mm512_cmpge_epu32_mask(source, alphaBits) == 0xFFFF
                                   ? _mm512_mask_blend_epi8(alphaBytes, source, target)
                                   : BlendPixels512(source, target);
        _mm512_storeu_si512(t, result);
    }
    return j + ComposeRow32Avx2(t, s, count - j);
}

bool CpuHasAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

#endif

// Composes `count` pixels of a source row onto a target row of 3 or 4 bytes
// a pixel: sixteen or eight at a time where the processor has AVX-512 or
// AVX2, the rest one by one. All give the same bytes.
void ComposeRow(uint8_t* t, const uint8_t* s, int32_t count, int32_t targetBytes) {
    int32_t j = 0;
#if defined(QOP_BLEND_AVX2)
    static const bool avx512 = CpuHasAvx512();
    static const bool avx2 = CpuHasAvx2();
    if (avx512) {
        j = targetBytes == 4 ? ComposeRow32Avx512(t, s, count) : ComposeRowAvx512(t, s, count);
    } else if (avx2) {
        j = targetBytes == 4 ? ComposeRow32Avx2(t, s, count) : ComposeRowAvx2(t, s, count);
    }
    s += (size_t)j * 4;
    t += (size_t)j * targetBytes;
#endif
    for (; j < count; j++, s += 4, t += targetBytes) ComposePixel(t, s);
}

// A fill colour blended over runs of pixels of 3 or 4 bytes: each colour
// channel becomes (channel x T + fill channel x (255 - T)) / 255; a fourth
// byte is weighed 255 against nothing, which leaves it as it is.
class FillRow {
  public:
    FillRow(FillColor fill, int32_t pixelBytes) {
        const uint32_t t = fill.transparency, opacity = 255 - t;
        const uint16_t addends[4] = {(uint16_t)(fill.blue * opacity), (uint16_t)(fill.green * opacity),
                                     (uint16_t)(fill.red * opacity), 0};
        const uint16_t weights[4] = {(uint16_t)t, (uint16_t)t, (uint16_t)t, 255};
        // 48 bytes are a whole number of pixels of either size.
        for (int i = 0; i < 48; i++) {
            addends_[i] = addends[i % pixelBytes];
            weights_[i] = weights[i % pixelBytes];
        }
        pixelBytes_ = pixelBytes;
    }

    void Apply(uint8_t* t, int32_t count) const {
#if defined(QOP_BLEND_AVX2)
        static const bool avx2 = CpuHasAvx2();
        if (avx2 && pixelBytes_ == 4) {
            const int32_t done = FillRow32Avx2(t, count, weights_, addends_);
            t += (size_t)done * 4;
            count -= done;
        }
#endif
        const size_t bytes = (size_t)count * (size_t)pixelBytes_;
        size_t i = 0;
#if defined(QOP_BLEND_SSE2)
        // Three vectors of 16 bytes at a time, each widened to 16-bit lanes.
        const __m128i zero = _mm_setzero_si128();
        const __m128i one = _mm_set1_epi16(1);
        for (; i + 48 <= bytes; i += 48) {
            for (int v = 0; v < 3; v++) {
                __m128i* at = (__m128i*)(t + i + 16 * v);
                const __m128i bytes16 = _mm_loadu_si128(at);
                __m128i halves[2];
                for (int h = 0; h < 2; h++) {
                    const __m128i channel = h ? _mm_unpackhi_epi8(bytes16, zero) : _mm_unpacklo_epi8(bytes16, zero);
                    const __m128i weight = _mm_loadu_si128((const __m128i*)(weights_ + 16 * v + 8 * h));
                    const __m128i addend = _mm_loadu_si128((const __m128i*)(addends_ + 16 * v + 8 * h));
                    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(channel, weight), addend);
                    // x / 255 = (x + 1 + (x >> 8)) >> 8 for every x up to 255 * 255.
                    halves[h] = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
                }
                _mm_storeu_si128(at, _mm_packus_epi16(halves[0], halves[1]));
            }
        }
#endif
        for (; i < bytes; i++) t[i] = (uint8_t)Div255(t[i] * weights_[i % 48] + addends_[i % 48]);
    }

  private:
    uint16_t weights_[48];
    uint16_t addends_[48];
    int32_t pixelBytes_;
};

} // namespace

uint32_t BlendDiv255(uint32_t x) {
    return Div255(x);
}

void DrawMaskedRect(DIB* target, const DIB* source, int32_t sourceX, int32_t sourceY, int32_t targetX,
                    int32_t targetY, int32_t width, int32_t height) {
    const int32_t targetBytes = TargetBytes(target);
    if (!targetBytes || !HasPixels(source, 32)) return;
    // Skip what lies before row and column 0 of either picture, stop at the
    // first row or column beyond either picture.
    const int32_t skipX = std::max({0, -sourceX, -targetX});
    const int32_t skipY = std::max({0, -sourceY, -targetY});
    const int32_t endX = std::min({width, source->width - sourceX, target->width - targetX});
    const int32_t endY = std::min({height, source->height - sourceY, target->height - targetY});
    if (skipX >= endX || skipY >= endY) return;

    const int32_t sourceRowSize = ScanLineSize(source);
    const int32_t targetRowSize = ScanLineSize(target);
    for (int32_t i = skipY; i < endY; i++) {
        const uint8_t* s = Row(source, sourceRowSize, sourceY + i) + (size_t)(sourceX + skipX) * 4;
        uint8_t* t = Row(target, targetRowSize, targetY + i) + (size_t)(targetX + skipX) * targetBytes;
        ComposeRow(t, s, endX - skipX, targetBytes);
    }
}

void DrawMasked(DIB* target, const DIB* source, int32_t x, int32_t y) {
    if (!target || !source) return;
    DrawMaskedRect(target, source, 0, 0, x, y, source->width, source->height);
}

void FillShaped(DIB* target, FillColor fill, const RECT* shapeRect, const RECT* placeRect, const CornerShape* shape,
                int32_t imageX, int32_t imageY, const DIB* image) {
    const int32_t targetBytes = TargetBytes(target);
    if (!targetBytes || !shapeRect || !placeRect) return;
    if (image && !HasPixels(image, 32)) image = nullptr;
    const uint32_t transparency = fill.transparency;
    if (transparency == 255 && !image) return;

    const int32_t left = std::max({shapeRect->left, placeRect->left, (LONG)0});
    const int32_t top = std::max({shapeRect->top, placeRect->top, (LONG)0});
    const int32_t right = std::min({shapeRect->right, placeRect->right, (LONG)target->width - 1});
    const int32_t bottom = std::min({shapeRect->bottom, placeRect->bottom, (LONG)target->height - 1});
    const bool rounded = shape && shape->radius != 0 && shape->table;
    const int32_t imageLeft = placeRect->left + imageX;
    const int32_t imageTop = placeRect->top + imageY;
    const int32_t targetRowSize = ScanLineSize(target);
    const int32_t imageRowSize = image ? ScanLineSize(image) : 0;
    const FillRow fillRow(fill, targetBytes);

    // Row by row: the span the rounded corners leave, the fill over it,
    // then the image's part of it. A pixel sees the fill before the image,
    // as it would pixel by pixel.
    for (int32_t y = top; y <= bottom; y++) {
        int32_t first = left, last = right;
        if (rounded) {
            int32_t spanFirst, spanLast;
            if (!InsideSpan(shape, shapeRect, y, &spanFirst, &spanLast)) continue;
            first = std::max(first, spanFirst);
            last = std::min(last, spanLast);
        }
        if (first > last) continue;
        uint8_t* row = Row(target, targetRowSize, y);
        if (transparency != 255) fillRow.Apply(row + (size_t)first * targetBytes, last - first + 1);
        const int32_t imageRow = y - imageTop;
        if (!image || imageRow < 0 || imageRow >= image->height) continue;
        const int32_t from = std::max(first, imageLeft);
        const int32_t to = std::min(last, imageLeft + image->width - 1);
        if (from > to) continue;
        ComposeRow(row + (size_t)from * targetBytes,
                   Row(image, imageRowSize, imageRow) + (size_t)(from - imageLeft) * 4, to - from + 1, targetBytes);
    }
}

void DrawTintedMask(DIB* target, ColorValue color, const uint8_t* mask, int32_t maskWidth, int32_t maskHeight,
                    int32_t angle, int32_t x, int32_t y, int32_t invert) {
    const int32_t targetBytes = TargetBytes(target);
    if (!targetBytes || !mask || maskWidth <= 0 || maskHeight <= 0) return;
    const COLORREF resolved = ResolveColor(color);
    const uint32_t channels[3] = {GetBValue(resolved), GetGValue(resolved), GetRValue(resolved)};
    const int32_t rowSize = ScanLineSize(target);
    const int32_t top = std::max(y, 0), bottom = std::min(y + maskHeight, target->height);
    const int32_t left = std::max(x, 0), right = std::min(x + maskWidth, target->width);
    for (int32_t row = top; row < bottom; row++) {
        const uint8_t* maskRow = mask + (size_t)(row - y) * (size_t)maskWidth;
        uint8_t* pixels = Row(target, rowSize, row);
        for (int32_t column = left; column < right; column++) {
            const int32_t maskColumn = angle == 180 ? maskWidth - 1 - (column - x) : column - x;
            const uint32_t m = maskRow[maskColumn];
            if (m == 0) continue;
            uint8_t* t = pixels + (size_t)column * targetBytes;
            for (int c = 0; c < 3; c++) {
                t[c] = invert ? Mix(t[c], m, channels[c], 255 - m) : Mix(t[c], 255 - m, channels[c], m);
            }
        }
    }
}

void DrawTextImage(DIB* target, const DIB* overlay, const wchar_t* text, const RECT* rect, HFONT font,
                   COLORREF textColor, COLORREF shadowColor, UINT format) {
    if (!HasPixels(target, 32) || !rect) return;
    if (overlay && (!HasPixels(overlay, 32) || overlay->width != target->width || overlay->height != target->height)) {
        overlay = nullptr;
    }
    DIB* work = NewDIB(target->width, target->height, 24);
    if (!work->bits) {
        FreeDIB(work);
        return;
    }
    // Black text on white shows which pixels the text covers.
    const int32_t workRowSize = ScanLineSize(work);
    memset(work->bits, 0xFF, (size_t)workRowSize * (size_t)work->height);
    if (text && *text) {
        RECT textRect = *rect;
        InflateRect(&textRect, -1, -1);
        // Only fully black pixels count as text, so the text is drawn without
        // smoothing whatever the system's setting: smoothed small text would
        // lose whole strokes.
        HFONT crisp = nullptr;
        LOGFONTW description;
        if (font && GetObjectW(font, sizeof(description), &description) == sizeof(description)) {
            description.lfQuality = NONANTIALIASED_QUALITY;
            crisp = CreateFontIndirectW(&description);
        }
        HGDIOBJ oldFont = crisp ? SelectObject(work->dc, crisp) : font ? SelectObject(work->dc, font) : nullptr;
        SetBkMode(work->dc, TRANSPARENT);
        SetTextColor(work->dc, RGB(0, 0, 0));
        DrawTextW(work->dc, text, -1, &textRect, format);
        if (oldFont) SelectObject(work->dc, oldFont);
        if (crisp) DeleteObject(crisp);
        GdiFlush();
    }

    const uint8_t shadow[4] = {GetBValue(shadowColor), GetGValue(shadowColor), GetRValue(shadowColor), 255};
    const uint8_t ink[4] = {GetBValue(textColor), GetGValue(textColor), GetRValue(textColor), 255};
    const int32_t rowSize = ScanLineSize(target);
    for (int32_t y = 0; y < target->height; y++) {
        const uint8_t* workRow = Row(work, workRowSize, y);
        uint8_t* row = Row(target, rowSize, y);
        uint8_t* below = y + 1 < target->height ? Row(target, rowSize, y + 1) : nullptr;
        const uint8_t* overlayRow = overlay ? Row(overlay, rowSize, y) : nullptr;
        for (int32_t x = 0; x < target->width; x++) {
            uint8_t* p = row + (size_t)x * 4;
            if (workRow[(size_t)x * 3 + 2] == 0) {
                // Each text pixel casts a one-pixel shadow right and down;
                // text drawn later covers earlier shadow.
                if (x + 1 < target->width) memcpy(p + 4, shadow, 4);
                if (below) memcpy(below + (size_t)x * 4, shadow, 4);
                memcpy(p, ink, 4);
            } else if (overlayRow) {
                const uint8_t* o = overlayRow + (size_t)x * 4;
                const uint32_t a = o[3], kept = p[3] & ~o[3] & 0xFF;
                for (int c = 0; c < 3; c++) p[c] = (uint8_t)((p[c] * kept / 255) | (o[c] * a / 255));
                p[3] = (uint8_t)(p[3] | a);
            }
        }
    }
    FreeDIB(work);
}
