// Builds little-endian byte fixtures by hand.
#pragma once

#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>

class Bytes {
  public:
    Bytes& u8(uint32_t v) {
        data.push_back((uint8_t)v);
        return *this;
    }
    Bytes& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v).u16(v >> 16); }
    Bytes& f32(float v) {
        uint32_t bits;
        static_assert(sizeof(bits) == sizeof(v), "float is 32 bits");
        memcpy(&bits, &v, sizeof(bits));
        return u32(bits);
    }
    // A one-byte tag with a one-byte, 16-bit or 32-bit value.
    Bytes& tag8(uint8_t tag, uint32_t v) { return u8(tag).u8(v); }
    Bytes& tag16(uint8_t tag, uint32_t v) { return u8(tag).u16(v); }
    Bytes& tag32(uint8_t tag, uint32_t v) { return u8(tag).u32(v); }
    // A string field: its length in bytes, then UTF-16LE text.
    Bytes& text(uint8_t tag, const std::wstring& s) {
        u8(tag).u16((uint32_t)(s.size() * 2));
        for (wchar_t c : s) u16(c);
        return *this;
    }
    Bytes& raw(const std::vector<uint8_t>& more) {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    std::vector<uint8_t> data;
};
