// A meter's design, loaded from the meter file an item names, and the meter
// file itself: a magic number, the design as tagged fields, the pictures as
// image records, then a table of their offsets, their count and the magic
// number again.
#pragma once

#include "Dib.h"
#include "Types.h"

#define METER_FILE_MAGIC 0x19121972u

// Bits of Meter.flags. The text is printed only with a value or a percent
// bit; the editor writes exactly one of the first three.
#define METER_FLAG_NO_TEXT 0x01      // "Don't show"
#define METER_FLAG_TEXT_VALUE 0x02   // the text shows the value
#define METER_FLAG_TEXT_PERCENT 0x04 // the text shows the percentage
#define METER_FLAG_REMAINDER 0x08    // the free part instead of the used part
#define METER_FLAG_TEXT_CENTER 0x10
#define METER_FLAG_TEXT_RIGHT 0x20   // neither alignment bit: left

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

// The record as the device's 32-bit build and this 64-bit build lay it out.
QOP_RECORD_SIZE(Meter, 48, 64);
QOP_FIELD_AT(Meter, textMargins, 0, 0);
QOP_FIELD_AT(Meter, path, 8, 8);
QOP_FIELD_AT(Meter, imageOffsets, 12, 16);
QOP_FIELD_AT(Meter, lastValue, 16, 24);
QOP_FIELD_AT(Meter, fontSize, 24, 32);
QOP_FIELD_AT(Meter, textColor, 28, 36);
QOP_FIELD_AT(Meter, strokeColor, 32, 40);
QOP_FIELD_AT(Meter, fontName, 36, 48);
QOP_FIELD_AT(Meter, flags, 40, 56);
QOP_FIELD_AT(Meter, kind, 41, 57);
QOP_FIELD_AT(Meter, width, 42, 58);
QOP_FIELD_AT(Meter, height, 43, 59);
QOP_FIELD_AT(Meter, imageCount, 44, 60);
QOP_FIELD_AT(Meter, fontStyle, 45, 61);
QOP_FIELD_AT(Meter, lastPercent, 46, 62);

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

// Saving is two calls on the same path; each returns FALSE when it failed,
// and then the file at `filePath` is as it was.
// WriteMeter writes the magic number and the design to a pending file beside
// `filePath` ("<filePath>.new"); the file at `filePath` is not touched yet.
// WriteMeterImages appends the pictures (a missing one, or one wider or
// taller than 255, as an empty record), the offset table, the count and the
// magic number, and only then puts the file in place of `filePath`:
// - right after WriteMeter for the same path in this process, to that
//   design; when that WriteMeter failed, it does nothing;
// - otherwise to the meter file at `filePath` as it stands, which then holds
//   its earlier pictures and table followed by the new ones. It works on a
//   copy of the file, so the file is replaced only when the copy is complete.
// A pending file that this process did not just write (an interrupted save
// left it) is never completed.
QOP_API BOOL WriteMeter(const wchar_t* filePath, const Meter* meter);
QOP_API BOOL WriteMeterImages(const wchar_t* filePath, DIB* const* pictures, int32_t count);
