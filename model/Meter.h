// A meter's design, loaded from the meter file an item names.
#pragma once

#include "Types.h"

typedef struct Meter {
    int16_t textMargins[4];   // left, top, right, bottom
    wchar_t* path;            // storage card measured by a storage meter
    uint32_t* imageOffsets;   // file offset of each picture record, imageCount entries, owned
    uint64_t lastValue;       // amount at the last measurement
    float fontSize;
    ColorValue textColor;
    ColorValue strokeColor;
    wchar_t* fontName;
    uint8_t flags;
    uint8_t kind;             // 0 main battery, 1 backup battery, 2 memory, 3 storage
    uint8_t width;
    uint8_t height;
    uint8_t imageCount;
    uint8_t fontStyle;
    uint8_t lastPercent;
} Meter;

QOP_API Meter* NewMeter(void);
QOP_API void FreeMeter(Meter* meter);
