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
// the same share of either picture. Tahoma below 9.5 pt sets a decimal point
// one column from the next figure, where its shadow closes the gap.
const float kPercentFontSize = 9.5f;
const float kValueFontSize = 9.5f;

// The text rectangle, in rows of a 32-row picture. The text is drawn one
// pixel inside it from the top, and Tahoma's cell at the sizes above starts
// with two blank rows: from row 5, the tallest letters begin on row 8 under
// the band of marks and the figures end on row 16, their shadow on row 17,
// above the bar.
const int32_t kTextRectTop = 5, kTextRectBottom = 18;

Meter* NewDesign(uint8_t kind, uint8_t flags, int32_t size, float fontSize, uint8_t fontStyle) {
    Meter* m = NewMeter();
    m->kind = kind;
    m->flags = flags;
    m->width = (uint8_t)LedPictureWidth(size);
    m->height = (uint8_t)size;
    // The text sits between the band of marks and the bar, across the whole
    // width.
    m->textMargins[0] = 0;
    m->textMargins[1] = (int16_t)(kTextRectTop * size / 32);
    m->textMargins[2] = 0;
    m->textMargins[3] = (int16_t)(size - kTextRectBottom * size / 32);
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

std::vector<DIB*> MakeLedPictures(int32_t size, int32_t kind) {
    std::vector<DIB*> pictures;
    pictures.push_back(DrawPowerMark(size));
    for (int32_t lit = 1; lit <= LED_SEGMENTS; lit++) pictures.push_back(DrawLedBar(size, lit, kind));
    return pictures;
}

namespace {

bool AllDrawn(const std::vector<DIB*>& pictures) {
    for (const DIB* p : pictures) {
        if (!p) return false;
    }
    return true;
}

std::vector<DIB*> Copies(std::vector<DIB*>::const_iterator first, std::vector<DIB*>::const_iterator last) {
    std::vector<DIB*> copies;
    for (auto p = first; p != last; ++p) copies.push_back(Copy(*p));
    return copies;
}

void FreeAll(std::vector<DIB*>& pictures) {
    for (DIB* p : pictures) FreeDIB(p);
    pictures.clear();
}

} // namespace

std::vector<MeterDesign> MakeLedMeters(const LedSetInfo& set) {
    std::vector<MeterDesign> meters;
    // Batteries: the power mark (overlay on external power) and ten levels;
    // picture 1 also stands for an unknown level. The percentage left is
    // shown: the battery's value is not known.
    const struct {
        const wchar_t* file;
        uint8_t kind;
    } batteries[] = {{L"Battery.mlm", LED_MAIN_BATTERY}, {L"BackupBattery.mlm", LED_BACKUP_BATTERY}};
    for (const auto& b : batteries) {
        std::vector<DIB*> pictures = MakeLedPictures(set.size, b.kind);
        if (!AllDrawn(pictures)) {
            FreeAll(pictures);
            return {};
        }
        MeterDesign d;
        d.fileName = b.file;
        d.meter = NewDesign(b.kind, kTextPercent | kRemainder | kCentred, set.size, kPercentFontSize, 1);
        d.pictures = std::move(pictures);
        meters.push_back(std::move(d));
    }

    // Memory: ten levels only, the free amount as text.
    std::vector<DIB*> memory = MakeLedPictures(set.size, LED_MEMORY);
    // Storage: a dark bar for a card that is not there, then ten levels;
    // the device's own storage, the free amount as text.
    std::vector<DIB*> storage = MakeLedPictures(set.size, LED_STORAGE);
    DIB* dark = DrawLedBar(set.size, 0, LED_STORAGE);
    if (!AllDrawn(memory) || !AllDrawn(storage) || !dark) {
        FreeAll(memory);
        FreeAll(storage);
        FreeDIB(dark);
        return {};
    }
    MeterDesign memoryDesign;
    memoryDesign.fileName = L"Memory.mlm";
    memoryDesign.meter = NewDesign(LED_MEMORY, kTextValue | kRemainder | kCentred, set.size, kValueFontSize, 0);
    memoryDesign.pictures = Copies(memory.begin() + 1, memory.end());
    meters.push_back(std::move(memoryDesign));

    MeterDesign storageDesign;
    storageDesign.fileName = L"Storage.mlm";
    storageDesign.meter = NewDesign(LED_STORAGE, kTextValue | kRemainder | kCentred, set.size, kValueFontSize, 0);
    SetStr(&storageDesign.meter->path, L"Internal Card");
    storageDesign.pictures.push_back(dark);
    for (auto p = storage.begin() + 1; p != storage.end(); ++p) storageDesign.pictures.push_back(Copy(*p));
    meters.push_back(std::move(storageDesign));
    FreeAll(memory);
    FreeAll(storage);
    return meters;
}
