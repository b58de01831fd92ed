// Deterministic damaged copies of a valid input for the robustness tests of
// the readers: bits flipped, bytes set to 0 or 255, the end cut off. The same
// seed always gives the same copies, so a failing case can be replayed.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

class Mutator {
  public:
    explicit Mutator(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}

    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

    // A copy of valid with one to four bytes damaged, and one time in eight
    // cut short. Half the edits go to the first `head` bytes, where headers
    // and directories decide the most.
    std::vector<uint8_t> Mutant(const std::vector<uint8_t>& valid, size_t head = 64) {
        std::vector<uint8_t> bytes = valid;
        if (bytes.empty()) return bytes;
        const uint32_t edits = 1 + Next() % 4;
        for (uint32_t e = 0; e < edits; e++) {
            const size_t span = Next() % 2 && head < bytes.size() ? head : bytes.size();
            const size_t at = Next() % span;
            switch (Next() % 3) {
            case 0: bytes[at] ^= (uint8_t)(1u << (Next() % 8)); break;
            case 1: bytes[at] = 0; break;
            default: bytes[at] = 255; break;
            }
        }
        if (Next() % 8 == 0) bytes.resize(Next() % bytes.size());
        return bytes;
    }

  private:
    uint32_t state_;
};

// The first `size` bytes of valid.
inline std::vector<uint8_t> Truncated(const std::vector<uint8_t>& valid, size_t size) {
    return std::vector<uint8_t>(valid.begin(), valid.begin() + (ptrdiff_t)(size < valid.size() ? size : valid.size()));
}
