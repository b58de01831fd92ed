// Building small PNG files in the tests (chunks with their CRC, filtered and
// deflated rows, interlaced passes), and reading pixels back out of a
// decoded PngReader picture.
#pragma once

#include "PngReader.h"

#include <zlib.h>

#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<uint8_t>;

inline void PutBigEndian32(Bytes& out, uint32_t value) {
    out.push_back((uint8_t)(value >> 24));
    out.push_back((uint8_t)(value >> 16));
    out.push_back((uint8_t)(value >> 8));
    out.push_back((uint8_t)value);
}

// A chunk with its length and CRC; `length` overrides the stated length.
inline Bytes Chunk(const char* type, const Bytes& data, int64_t length = -1) {
    Bytes out;
    PutBigEndian32(out, length < 0 ? (uint32_t)data.size() : (uint32_t)length);
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian32(out, (uint32_t)crc32(0, out.data() + typeAt, (uInt)(out.size() - typeAt)));
    return out;
}

inline Bytes HeaderData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                        uint8_t interlace = 0) {
    Bytes data;
    PutBigEndian32(data, width);
    PutBigEndian32(data, height);
    data.push_back(depth);
    data.push_back(colourType);
    data.push_back(0);
    data.push_back(0);
    data.push_back(interlace);
    return data;
}

inline Bytes Ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, uint8_t interlace = 0) {
    return Chunk("IHDR", HeaderData(width, height, depth, colourType, interlace));
}
inline Bytes Iend() {
    return Chunk("IEND", {});
}

// The signature followed by the chunks.
inline Bytes Png(const std::vector<Bytes>& chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& chunk : chunks)
        out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

inline Bytes Deflate(const Bytes& raw, int level = 6) {
    uLongf size = compressBound((uLong)raw.size());
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), (uLong)raw.size(), level) != Z_OK) return {};
    out.resize(size);
    return out;
}

inline size_t ChannelsOf(uint8_t colourType) {
    return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
}

// A picture as samples: one value per channel per pixel, row after row.
struct Samples {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t depth = 8;
    uint8_t colourType = 0;
    std::vector<uint16_t> values;

    size_t channels() const { return ChannelsOf(colourType); }
    uint16_t at(uint32_t x, uint32_t y, size_t channel) const {
        return values[((size_t)y * width + x) * channels() + channel];
    }
};

// The file bytes of pixels first..first+count-1 (step `step`) of row y:
// samples packed high bits first, 16-bit samples most significant byte first.
inline Bytes PackRow(const Samples& s, uint32_t y, uint32_t first, uint32_t step) {
    const size_t channels = s.channels();
    Bytes out;
    unsigned accumulator = 0, bits = 0;
    for (uint32_t x = first; x < s.width; x += step) {
        for (size_t c = 0; c < channels; c++) {
            const uint16_t v = s.at(x, y, c);
            if (s.depth == 16) {
                out.push_back((uint8_t)(v >> 8));
                out.push_back((uint8_t)v);
            } else if (s.depth == 8) {
                out.push_back((uint8_t)v);
            } else {
                accumulator = (accumulator << s.depth) | v;
                bits += s.depth;
                if (bits == 8) {
                    out.push_back((uint8_t)accumulator);
                    accumulator = bits = 0;
                }
            }
        }
    }
    if (bits) out.push_back((uint8_t)(accumulator << (8 - bits)));
    return out;
}

inline int PaethOf(int a, int b, int c) {
    const int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The encoder's side: one row filtered with `filter` against the row above.
inline Bytes FilterRow(uint8_t filter, const Bytes& row, const Bytes& prior, size_t pixelBytes) {
    Bytes out = {filter};
    for (size_t i = 0; i < row.size(); i++) {
        const int a = i >= pixelBytes ? row[i - pixelBytes] : 0;
        const int b = prior.empty() ? 0 : prior[i];
        const int c = i >= pixelBytes && !prior.empty() ? prior[i - pixelBytes] : 0;
        int predicted = 0;
        switch (filter) {
        case 1:
            predicted = a;
            break;
        case 2:
            predicted = b;
            break;
        case 3:
            predicted = (a + b) / 2;
            break;
        case 4:
            predicted = PaethOf(a, b, c);
            break;
        default:
            break;
        }
        out.push_back((uint8_t)(row[i] - predicted));
    }
    return out;
}

inline size_t PixelBytesOf(const Samples& s) {
    const size_t bits = s.channels() * s.depth;
    return bits < 8 ? 1 : bits / 8;
}

// The filtered rows of a picture: filter `filter` for every row, or with
// `filter` < 0 the five filters in turn, row by row. Interlaced pictures are
// written as the seven passes of Adam7.
inline Bytes FilteredData(const Samples& s, int filter, bool interlaced) {
    static const uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const uint32_t noInterlace[1][4] = {{0, 0, 1, 1}};
    const size_t pixelBytes = PixelBytesOf(s);
    Bytes out;
    int rowNumber = 0;
    for (int p = 0; p < (interlaced ? 7 : 1); p++) {
        const uint32_t* pass = interlaced ? kPasses[p] : noInterlace[0];
        if (pass[0] >= s.width) continue; // an empty pass has no rows
        Bytes prior;
        for (uint32_t y = pass[1]; y < s.height; y += pass[3]) {
            const Bytes row = PackRow(s, y, pass[0], pass[2]);
            const uint8_t f = (uint8_t)(filter >= 0 ? filter : rowNumber % 5);
            const Bytes filtered = FilterRow(f, row, prior, pixelBytes);
            out.insert(out.end(), filtered.begin(), filtered.end());
            prior = row;
            rowNumber++;
        }
    }
    return out;
}

struct Options {
    int filter = -1;
    bool interlaced = false;
    Bytes palette;                  // PLTE data, when not empty
    std::vector<Bytes> extraChunks; // between the header and the data
    size_t idatSplit = 0;           // bytes per IDAT chunk; 0: one chunk
};

inline Bytes MakePng(const Samples& s, const Options& options = Options()) {
    std::vector<Bytes> chunks = {Ihdr(s.width, s.height, s.depth, s.colourType, options.interlaced ? 1 : 0)};
    chunks.insert(chunks.end(), options.extraChunks.begin(), options.extraChunks.end());
    if (!options.palette.empty()) chunks.push_back(Chunk("PLTE", options.palette));
    const Bytes compressed = Deflate(FilteredData(s, options.filter, options.interlaced));
    const size_t split = options.idatSplit ? options.idatSplit : compressed.size();
    for (size_t at = 0; at < compressed.size(); at += split)
        chunks.push_back(
            Chunk("IDAT", Bytes(compressed.begin() + (ptrdiff_t)at,
                                compressed.begin() + (ptrdiff_t)std::min(compressed.size(), at + split))));
    chunks.push_back(Iend());
    return Png(chunks);
}

// Samples that differ from pixel to pixel and channel to channel, within
// the depth, from a seed.
inline Samples Pattern(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                       uint32_t seed = 1) {
    Samples s;
    s.width = width;
    s.height = height;
    s.depth = depth;
    s.colourType = colourType;
    const uint32_t limit = depth == 16 ? 65536u : 1u << depth;
    uint32_t state = seed * 2654435761u + 7;
    s.values.resize((size_t)width * height * s.channels());
    for (uint16_t& v : s.values) {
        state = state * 1664525u + 1013904223u;
        v = (uint16_t)((state >> 9) % limit);
    }
    return s;
}

// A decoded pixel as 0xRRGGBB, through the colour table for indexed bitmaps;
// x and y count from the top-left corner.
inline uint32_t DecodedColour(const PngReader& reader, int32_t x, int32_t y) {
    const BITMAPINFO* info = reader.Info();
    const int bits = info->bmiHeader.biBitCount;
    const size_t stride = ((size_t)reader.Width() * bits + 31) / 32 * 4;
    const uint8_t* row = reader.Rows() + (size_t)(reader.Height() - 1 - y) * stride;
    if (bits == 24) {
        const uint8_t* p = row + 3 * (size_t)x;
        return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    }
    const size_t bitPosition = (size_t)x * bits;
    const unsigned index = (row[bitPosition / 8] >> (8 - bits - bitPosition % 8)) & ((1u << bits) - 1);
    const RGBQUAD& q = info->bmiColors[index];
    return (uint32_t)q.rgbRed << 16 | (uint32_t)q.rgbGreen << 8 | q.rgbBlue;
}

inline uint8_t DecodedAlpha(const PngReader& reader, int32_t x, int32_t y) {
    return reader.AlphaPlane()[(size_t)y * reader.Width() + x];
}

inline uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
    return r << 16 | g << 8 | b;
}

} // namespace pngtest
