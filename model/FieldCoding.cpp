/*
 * Decodes and encodes single tagged values. KindOfTag decides from the tag alone which bytes
 * follow, and ReadField and WriteField both branch on it, so the two directions agree as long as
 * they share that table. The float, rectangle and string writers put out the tag they are given
 * without looking it up: the caller must pass one of the matching kind, or the reader falls out of
 * step.
 */
#include "FieldCoding.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

// A field carries no kind or size of its own, so moving a tag to another kind changes the format:
// files written before would be misread from that field on.
FieldKind KindOfTag(uint8_t tag) {
    switch (tag) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 11:
    case 17: case 18: case 20: case 24: case 26: case 27: case 255:
        return FIELD_BYTE;
    case 7: case 28: case 29: case 30: case 31:
        return FIELD_INT16;
    case 10:
        return FIELD_FLOAT;
    case 13: case 14: case 15: case 16: case 21:
        return FIELD_UINT32;
    case 22:
        return FIELD_RECT;
    case 12: case 19: case 25: case 32:
        return FIELD_STRING;
    default:
        return FIELD_INVALID;
    }
}

void Field::TakeText(wchar_t** target) {
    free(*target);
    *target = text;
    // Emptied so that the destructor does not free the string the target now owns.
    text = nullptr;
}

bool ReadField(FileReader& reader, Field* field) {
    // Lets one Field serve a whole loop of reads. Only the text is cleared; number, real and rect
    // keep the values of earlier fields.
    free(field->text);
    field->text = nullptr;
    field->tag = reader.U8();
    if (!reader.ok()) return false;
    switch (KindOfTag(field->tag)) {
    case FIELD_BYTE:
        field->number = reader.U8();
        break;
    case FIELD_INT16:
        // Sign-extended: the bytes FF FF give -1, stored as 0xFFFFFFFF.
        field->number = (uint32_t)(int32_t)reader.I16();
        break;
    case FIELD_FLOAT: {
        uint32_t bits = reader.U32();
        memcpy(&field->real, &bits, sizeof(bits));
        break;
    }
    case FIELD_UINT32:
        field->number = reader.U32();
        break;
    case FIELD_RECT:
        for (int16_t& value : field->rect) value = reader.I16();
        break;
    case FIELD_STRING: {
        // At most 65535 bytes: the allocation is bounded by the field itself.
        const uint16_t bytes = reader.U16();
        if (!reader.ok()) return false;
        // An odd byte count is rounded up: 5 bytes need 3 characters, and one more is the
        // terminator. The zeroed block also fills the missing half character.
        const size_t characters = (bytes + 1u) / 2u;
        wchar_t* text = (wchar_t*)calloc(characters + 1, sizeof(wchar_t));
        if (!reader.Read(text, bytes)) {
            free(text);
            return false;
        }
        field->text = text;
        break;
    }
    case FIELD_INVALID:
        return false;
    }
    // The number readers return 0 on failure, so this check tells a real zero from a short read.
    return reader.ok();
}

void WriteField(FileWriter& writer, uint8_t tag, uint32_t value) {
    switch (KindOfTag(tag)) {
    case FIELD_BYTE:
        writer.U8(tag);
        writer.U8((uint8_t)value);
        break;
    case FIELD_INT16:
        writer.U8(tag);
        writer.U16((uint16_t)value);
        break;
    case FIELD_UINT32:
        writer.U8(tag);
        writer.U32(value);
        break;
    default:
        break; // not a number field: nothing is written
    }
}

void WriteFloatField(FileWriter& writer, uint8_t tag, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    writer.U8(tag);
    writer.U32(bits);
}

void WriteRectField(FileWriter& writer, uint8_t tag, int16_t a, int16_t b, int16_t c, int16_t d) {
    writer.U8(tag);
    for (int16_t value : {a, b, c, d}) writer.U16((uint16_t)value);
}

void WriteStringField(FileWriter& writer, uint8_t tag, const wchar_t* text) {
    size_t length = text ? wcslen(text) : 0;
    // 32767 characters make 65534 bytes, which still fits the 16-bit length.
    if (length > kMaxFieldStringLength) length = kMaxFieldStringLength;
    writer.U8(tag);
    writer.U16((uint16_t)(length * sizeof(wchar_t)));
    // wchar_t is UTF-16 little-endian on Windows: the text goes out as it is.
    if (length) writer.Write(text, length * sizeof(wchar_t));
}

// Blue 1, green 2, red 3 and transparency 4 give 0x04030201.
uint32_t FillToWord(FillColor fill) {
    return (uint32_t)fill.blue | (uint32_t)fill.green << 8 | (uint32_t)fill.red << 16 |
           (uint32_t)fill.transparency << 24;
}

FillColor WordToFill(uint32_t word) {
    FillColor fill = {(uint8_t)word, (uint8_t)(word >> 8), (uint8_t)(word >> 16), (uint8_t)(word >> 24)};
    return fill;
}
