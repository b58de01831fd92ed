// The ready-made LED meter sets: one meter file per kind of value for each
// picture size.
#pragma once

#include "Meter.h"

#include <string>
#include <vector>

struct LedSetInfo {
    const wchar_t* name; // folder name, "Led-32"
    int32_t size;        // picture height; the width is LedPictureWidth(size)
};

extern const LedSetInfo kLedSets[2];

// One meter of a set: its design and its pictures, owned.
struct MeterDesign {
    std::wstring fileName; // "Battery.mlm"
    Meter* meter = nullptr;
    std::vector<DIB*> pictures;

    MeterDesign() = default;
    MeterDesign(const MeterDesign&) = delete;
    MeterDesign& operator=(const MeterDesign&) = delete;
    MeterDesign(MeterDesign&& other) noexcept;
    ~MeterDesign();
};

// The meters of a set: battery, backup battery, memory and storage. Empty
// when the pictures could not be drawn.
std::vector<MeterDesign> MakeLedMeters(const LedSetInfo& set);

// The eleven pictures of a set for meter `kind`: the power mark, then the
// bar with 1..10 segments lit under the kind's mark. Owned by the caller.
std::vector<DIB*> MakeLedPictures(int32_t size, int32_t kind);
