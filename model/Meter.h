// A meter's design, loaded from the meter file an item names, and the meter
// file itself: a magic number, the design as tagged fields, the pictures as
// image records, then a table of their offsets, their count and the magic
// number again.
#pragma once

#include "Dib.h"
#include "Types.h"

#define METER_FILE_MAGIC 0x19121972u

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

// Null unless the file begins and ends with the magic number and is long
// enough for the offset table its count byte announces. A damaged design
// section gives the fields read before the damage, the rest zero. An offset
// outside the picture area is kept as 0: that picture reads as none.
QOP_API Meter* ReadMeter(const wchar_t* filePath);

// The picture at `index` (below imageCount), with its pixels; null for an
// empty, short or damaged record, or one that runs into the offset table.
QOP_API DIB* ReadMeterImage(const wchar_t* filePath, const Meter* meter, int32_t index);

// Saving is two calls on the same path. WriteMeter writes the magic number
// and the design to a pending file beside `filePath`; the file at `filePath`
// is not touched yet. WriteMeterImages appends the pictures (a missing one,
// or one wider or taller than 255, as an empty record), the offset table,
// the count and the magic number, and only then puts the pending file in
// place of `filePath`. Without a pending file it appends to a copy of the
// file at `filePath`. Any failure discards the pending file and leaves the
// file at `filePath` as it was.
QOP_API void WriteMeter(const wchar_t* filePath, const Meter* meter);
QOP_API void WriteMeterImages(const wchar_t* filePath, DIB* const* pictures, int32_t count);
