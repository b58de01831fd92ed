// Appending little-endian values to a byte buffer: the writing side of
// ByteReader, for the records the editor keeps or passes between processes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

inline void PutU8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }
inline void PutU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back((uint8_t)value);
    out.push_back((uint8_t)(value >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back((uint8_t)(value >> shift));
}
inline void PutU64(std::vector<uint8_t>& out, uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) out.push_back((uint8_t)(value >> shift));
}
// A text as its count of UTF-16 units and the units: at most `limit` of
// them, and none from a zero on, which would end the text for whoever shows
// it.
inline void PutText(std::vector<uint8_t>& out, const std::wstring& text, size_t limit = 0xFFFF) {
    size_t length = 0;
    while (length < text.size() && length < limit && text[length] != 0) length++;
    PutU16(out, (uint16_t)length);
    for (size_t i = 0; i < length; i++) PutU16(out, (uint16_t)text[i]);
}
