#include "MeterSets.h"

#include "LedPictures.h"
#include "Records.h"
#include "Strings.h"

#include <string.h>
#include <utility>

const LedSetInfo kLedSets[2] = {{L"Led-32", 32}, {L"Led-64", 64}};

namespace {

// Meter.flags bits.
const uint8_t kTextValue = 0x02, kTextPercent = 0x04, kRemainder = 0x08, kCentred = 0x10;

// Text sizes in points: each set is meant for the density its pictures were
// drawn for (96 dpi for 32 pixels, 192 for 64), so one size in points fills
// the same share of either picture.
const float kPercentFontSize = 7.0f;
const float kValueFontSize = 6.0f; // "512.0Mb" must fit the picture's width

Meter* NewDesign(uint8_t kind, uint8_t flags, int32_t size, float fontSize, uint8_t fontStyle) {
    Meter* m = NewMeter();
    m->kind = kind;
    m->flags = flags;
    m->width = (uint8_t)size;
    m->height = (uint8_t)size;
    // The text sits above the bar, across the whole width.
    m->textMargins[0] = 0;
    m->textMargins[1] = 0;
    m->textMargins[2] = 0;
    m->textMargins[3] = (int16_t)(size - LedTextAreaBottom(size));
    m->fontSize = fontSize;
    m->fontStyle = fontStyle;
    SetStr(&m->fontName, L"Tahoma");
    m->textColor = 0x00FFFFFF;   // white
    m->strokeColor = 0x00000000; // with a black shadow, readable on any wallpaper
    return m;
}

DIB* Copy(const DIB* picture) {
    DIB* copy = nullptr;
    DupDIB(picture, &copy);
    return copy;
}

} // namespace

MeterDesign::MeterDesign(MeterDesign&& other) noexcept
    : fileName(std::move(other.fileName)), meter(other.meter), pictures(std::move(other.pictures)) {
    other.meter = nullptr;
    other.pictures.clear();
}

MeterDesign::~MeterDesign() {
    FreeMeter(meter);
    for (DIB* p : pictures) FreeDIB(p);
}

std::vector<DIB*> MakeLedPictures(int32_t size) {
    std::vector<DIB*> pictures;
    pictures.push_back(DrawPowerMark(size));
    for (int32_t lit = 1; lit <= LED_SEGMENTS; lit++) pictures.push_back(DrawLedBar(size, lit));
    return pictures;
}

std::vector<MeterDesign> MakeLedMeters(const LedSetInfo& set) {
    std::vector<MeterDesign> meters;
    std::vector<DIB*> levels = MakeLedPictures(set.size); // [0] mark, [1..10] levels
    DIB* dark = DrawLedBar(set.size, 0);
    bool complete = dark != nullptr;
    for (DIB* p : levels) complete = complete && p != nullptr;

    if (complete) {
        // Batteries: the power mark (overlay on external power) and ten
        // levels; picture 1 also stands for an unknown level. The percentage
        // left is shown: the battery's value is not known.
        const struct {
            const wchar_t* file;
            uint8_t kind;
        } batteries[] = {{L"Battery.mlm", 0}, {L"BackupBattery.mlm", 1}};
        for (const auto& b : batteries) {
            MeterDesign d;
            d.fileName = b.file;
            d.meter = NewDesign(b.kind, kTextPercent | kRemainder | kCentred, set.size, kPercentFontSize, 1);
            for (DIB* p : levels) d.pictures.push_back(Copy(p));
            meters.push_back(std::move(d));
        }

        // Memory: ten levels only, the free amount as text.
        MeterDesign memory;
        memory.fileName = L"Memory.mlm";
        memory.meter = NewDesign(2, kTextValue | kRemainder | kCentred, set.size, kValueFontSize, 0);
        for (size_t i = 1; i < levels.size(); i++) memory.pictures.push_back(Copy(levels[i]));
        meters.push_back(std::move(memory));

        // Storage: a dark bar for a card that is not there, then ten levels;
        // the device's own storage, the free amount as text.
        MeterDesign storage;
        storage.fileName = L"Storage.mlm";
        storage.meter = NewDesign(3, kTextValue | kRemainder | kCentred, set.size, kValueFontSize, 0);
        SetStr(&storage.meter->path, L"Internal Card");
        storage.pictures.push_back(Copy(dark));
        for (size_t i = 1; i < levels.size(); i++) storage.pictures.push_back(Copy(levels[i]));
        meters.push_back(std::move(storage));
    }
    for (DIB* p : levels) FreeDIB(p);
    FreeDIB(dark);
    return meters;
}
