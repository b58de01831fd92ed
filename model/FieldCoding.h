// The tagged-field coding shared by the launcher file and the meter file:
// a one-byte tag followed by a value whose size and kind the tag alone gives.
#pragma once

#include "FileStream.h"
#include "Types.h"

#include <stdlib.h>

enum FieldKind { FIELD_BYTE, FIELD_INT16, FIELD_FLOAT, FIELD_UINT32, FIELD_RECT, FIELD_STRING, FIELD_INVALID };

FieldKind KindOfTag(uint8_t tag);

// Section codes, carried by the opening tag-0 field and the closing tag-255 field.
enum SectionCode : uint8_t {
    SECTION_PARAMS = 201,
    SECTION_TABS = 203,
    SECTION_ITEM_PARAMS = 204,
    SECTION_ITEMS = 205,
    SECTION_TAB = 206,
    SECTION_ITEM = 207,
    SECTION_ITEM_LIST = 208,
};

enum : uint8_t { TAG_SECTION_START = 0, TAG_SECTION_END = 255 };

// The longest string a field can hold: its length in bytes is 16 bits.
const size_t kMaxFieldStringLength = 32767;

struct Field {
    Field() = default;
    ~Field() { free(text); }
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    uint8_t tag = 0;
    uint32_t number = 0;      // byte, 16-bit (sign-extended) and 32-bit values
    float real = 0;           // tag 10
    int16_t rect[4] = {0, 0, 0, 0};
    wchar_t* text = nullptr;  // string fields: never null after a read, owned until taken

    int16_t AsInt16() const { return (int16_t)number; }
    // Hands the string over to `target`, freeing what it held.
    void TakeText(wchar_t** target);
};

// Reads one field; false when it cannot be read completely or its tag is invalid.
bool ReadField(FileReader& reader, Field* field);

// A byte, 16-bit or 32-bit field, by the kind of its tag.
void WriteField(FileWriter& writer, uint8_t tag, uint32_t value);
void WriteFloatField(FileWriter& writer, uint8_t tag, float value);
void WriteRectField(FileWriter& writer, uint8_t tag, int16_t a, int16_t b, int16_t c, int16_t d);
// A null string is written empty; a longer one than a field holds is cut.
void WriteStringField(FileWriter& writer, uint8_t tag, const wchar_t* text);

// Fill colours travel as the 32-bit little-endian word of their B, G, R, T bytes.
uint32_t FillToWord(FillColor fill);
FillColor WordToFill(uint32_t word);
