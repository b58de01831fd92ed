// From the image data of a PNG (the zlib stream spread over its IDAT chunks)
// to a bottom-up device-independent bitmap and an alpha plane: inflate,
// unfilter, assemble interlaced passes, convert samples.
#pragma once

#include "PngReader.h"

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <vector>

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    bool interlaced = false;
};

// The data of one IDAT chunk, where it lies in the file's bytes.
struct PngDataSpan {
    const uint8_t* data;
    size_t size;
    size_t fileOffset;
};

struct PngImageSource {
    PngHeader header;
    const uint8_t* palette = nullptr; // red, green, blue per entry
    size_t paletteEntries = 0;
    const uint8_t* gamma = nullptr; // 256-entry sample table, or none
    std::vector<PngDataSpan> data;
    size_t fileSize = 0;
    const std::function<void(int)>* progress = nullptr;
};

struct PngImage {
    std::vector<uint8_t> info; // BITMAPINFOHEADER and its colour table
    std::vector<uint8_t> rows;
    std::vector<uint8_t> alpha;
};

// True for the colour type and bit depth pairs the decoder converts.
bool PngFormatSupported(uint8_t colourType, uint8_t bitDepth);

// The sample table of a gAMA value g: 255 * (i / 255) ^ (1 / (g / 100000 *
// 2.2)), rounded to the nearest integer with halves to even. False (and no
// table) for g = 0, which names no gamma.
bool MakeGammaTable(uint32_t gamma, uint8_t table[256]);

// Decodes the picture; None on success, else BadImageData, MissingData or
// TooLarge (the memory for the picture could not be had).
PngReader::Error DecodePngImage(const PngImageSource& source, PngImage& image);
