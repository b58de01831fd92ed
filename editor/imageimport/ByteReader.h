// Reading little-endian values from a span of bytes with a sticky failure
// flag: parsing code reads straight through and checks once. A read past the
// end fails, yields zeros and leaves the position at the end.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    bool ok() const { return ok_; }
    void Fail() { ok_ = false; }
    size_t position() const { return position_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - position_; }
    const uint8_t* data() const { return data_; }
    // The bytes from the current position on (never null when size > 0).
    const uint8_t* here() const { return data_ + position_; }

    bool Seek(size_t position) {
        if (position > size_) {
            Fail();
            position_ = size_;
            return false;
        }
        position_ = position;
        return true;
    }
    bool Skip(size_t count) {
        if (count > remaining()) return Seek(size_ + 1);
        position_ += count;
        return true;
    }

    uint8_t U8() {
        uint8_t value = 0;
        Read(&value, 1);
        return value;
    }
    uint16_t U16LE() {
        uint8_t b[2] = {};
        Read(b, 2);
        return (uint16_t)(b[0] | (b[1] << 8));
    }
    uint32_t U32LE() {
        uint8_t b[4] = {};
        Read(b, 4);
        return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
    }
    uint32_t U32BE() {
        uint8_t b[4] = {};
        Read(b, 4);
        return ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | (uint32_t)b[3];
    }
    // Copies count bytes out, or fails and zero-fills the target.
    bool Read(void* target, size_t count) {
        if (count > remaining()) {
            memset(target, 0, count);
            Seek(size_ + 1);
            return false;
        }
        memcpy(target, data_ + position_, count);
        position_ += count;
        return true;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool ok_ = true;
};

// Size arithmetic that reports overflow instead of wrapping.
inline bool CheckedMultiply(size_t a, size_t b, size_t* product) {
    if (a != 0 && b > SIZE_MAX / a) return false;
    *product = a * b;
    return true;
}
inline bool CheckedAdd(size_t a, size_t b, size_t* sum) {
    if (b > SIZE_MAX - a) return false;
    *sum = a + b;
    return true;
}
