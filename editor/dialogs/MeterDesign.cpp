#include "MeterDesign.h"

#include "ColourList.h"
#include "FontSize.h"
#include "PathParts.h"
#include "ce.h"

#include "MeterValues.h"
#include "Records.h"
#include "Strings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const wchar_t* const kFixedKinds[METER_STORAGE] = {L"Battery", L"Backup battery", L"Memory"};

// The flag bit of each display choice, in the list's order.
constexpr uint8_t kDisplayBits[] = {METER_FLAG_NO_TEXT, METER_FLAG_TEXT_VALUE, METER_FLAG_TEXT_PERCENT};
// The flag bit of each alignment choice, in the list's order; left has none.
constexpr uint8_t kAlignmentBits[] = {0, METER_FLAG_TEXT_CENTER, METER_FLAG_TEXT_RIGHT};
// The font style bits a meter keeps: bold, italic, underline, strike-out.
constexpr uint8_t kFontStyleBits = 0x0F;
// The most pictures a meter file counts.
constexpr int kMaxPictures = 255;

int ClampSize(int value) { return std::max(kMeterMinimumSize, std::min(kMeterMaximumSize, value)); }

// The pixel height a size in points gives at `logPixelsX`. A size that is
// no number or absurd gives no height rather than a font larger than any
// screen.
int PixelHeightOf(float points, int logPixelsX) {
    const double pixels = FontPixels(points, logPixelsX);
    return std::isfinite(pixels) && pixels >= 0 && pixels <= 1000 ? RoundHalfEven(pixels) : 0;
}

// Value wins over percent, and right over centre, when a file has both.
int DisplayOf(uint8_t flags) {
    if (flags & METER_FLAG_TEXT_VALUE) return kMeterShowValue;
    if (flags & METER_FLAG_TEXT_PERCENT) return kMeterShowPercent;
    return kMeterShowNothing;
}

int AlignmentOf(uint8_t flags) {
    if (flags & METER_FLAG_TEXT_RIGHT) return kMeterAlignRight;
    if (flags & METER_FLAG_TEXT_CENTER) return kMeterAlignCenter;
    return kMeterAlignLeft;
}

template <size_t N> uint8_t BitOf(const uint8_t (&bits)[N], int choice) {
    return choice >= 0 && choice < static_cast<int>(N) ? bits[choice] : bits[0];
}

// A colour as a meter file keeps it: a system colour as its value now, the
// colour list's "Sys" as that mark.
uint32_t StoredColour(uint32_t colour) {
    if (colour & COLORVALUE_SYSTEM_BIT) return GetSysColor(static_cast<int>(colour & ~COLORVALUE_SYSTEM_BIT));
    return colour > 0xFFFFFF ? kSysColour : colour;
}

MeterDensity ScreenDensities() {
    MeterDensity density;
    density.x = ScreenDensity(LOGPIXELSX);
    density.y = ScreenDensity(LOGPIXELSY);
    return density;
}

}  // namespace

void DesignFromMeter(const Meter& meter, const MeterDensity& density, MeterDesign& design) {
    MeterSettings& s = design.settings;
    s = MeterSettings();
    s.kind = meter.kind <= METER_STORAGE ? meter.kind : -1;
    if (s.kind == METER_STORAGE) s.card = meter.path ? meter.path : L"";
    s.display = DisplayOf(meter.flags);
    s.remainder = (meter.flags & METER_FLAG_REMAINDER) != 0;
    s.alignment = AlignmentOf(meter.flags);
    for (int i = 0; i < 4; ++i)
        s.margins[i] = std::max(0, std::min(kMeterMarginLimit, static_cast<int>(meter.textMargins[i])));
    s.font.face = meter.fontName ? meter.fontName : L"";
    if (s.font.face.size() >= LF_FACESIZE) s.font.face.resize(LF_FACESIZE - 1);
    s.font.style = meter.fontStyle & kFontStyleBits;
    s.font.colour = meter.textColor;
    s.font.extraColour = meter.strokeColor;
    s.font.pixelHeight = PixelHeightOf(meter.fontSize, density.x);
    design.pointSize = meter.fontSize;
    design.width = ClampSize(meter.width);
    design.height = ClampSize(meter.height);
}

bool MeterFromDesign(const MeterDesign& design, const MeterDensity& density, Meter& meter) {
    const MeterSettings& s = design.settings;
    if (s.kind < 0 || s.kind > METER_STORAGE) return false;
    meter.kind = static_cast<uint8_t>(s.kind);
    meter.width = static_cast<uint8_t>(ClampSize(design.width));
    meter.height = static_cast<uint8_t>(ClampSize(design.height));
    SetStr(&meter.path, s.kind == METER_STORAGE ? s.card.c_str() : L"");
    meter.flags = static_cast<uint8_t>(BitOf(kDisplayBits, s.display) | (s.remainder ? METER_FLAG_REMAINDER : 0) |
                                       BitOf(kAlignmentBits, s.alignment));
    for (int i = 0; i < 4; ++i) meter.textMargins[i] = static_cast<int16_t>(s.margins[i]);
    meter.textColor = StoredColour(s.font.colour);
    meter.strokeColor = StoredColour(s.font.extraColour);
    SetStr(&meter.fontName, s.font.face.c_str());
    meter.fontStyle = static_cast<uint8_t>(s.font.style & kFontStyleBits);
    // A height left as the file's size gave it keeps that size, so that a
    // meter saved without a change of font keeps its exact size.
    const bool keptSize =
        design.pointSize > 0 && PixelHeightOf(design.pointSize, density.x) == s.font.pixelHeight;
    meter.fontSize = keptSize ? design.pointSize : FontPointSize(s.font.pixelHeight, density.y);
    return true;
}

void SetKindFromEntry(const std::vector<std::wstring>& entries, int entry, MeterSettings& settings) {
    settings.kind = -1;
    settings.card.clear();
    if (entry < 0 || entry >= static_cast<int>(entries.size())) return;
    settings.kind = std::min(entry, static_cast<int>(METER_STORAGE));
    if (settings.kind == METER_STORAGE) settings.card = entries[static_cast<size_t>(entry)];
}

int KindEntryOf(const std::vector<std::wstring>& entries, const MeterSettings& settings) {
    const int kind = settings.kind;
    const std::wstring name = kind == METER_STORAGE           ? settings.card
                              : kind >= 0 && kind < METER_STORAGE ? std::wstring(kFixedKinds[kind])
                                                                  : std::wstring();
    if (name.empty()) return -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A card's entry answers only for a storage meter, a fixed one only
        // for its own kind, even when a card has a fixed kind's name.
        const bool isCard = i >= METER_STORAGE;
        if (isCard == (kind == METER_STORAGE) && entries[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::wstring MeterFilePath(const std::wstring& path) { return WithoutExtension(path) + L".mlm"; }

std::vector<std::wstring> MeterKindEntries() {
    std::vector<std::wstring> entries(std::begin(kFixedKinds), std::end(kFixedKinds));
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFlashCard(&found);
    if (search == INVALID_HANDLE_VALUE || !search) return entries;
    // A search that never ends would hang the editor: the list is bounded.
    for (int i = 0; i < 1000; ++i) {
        found.cFileName[MAX_PATH - 1] = L'\0';
        entries.push_back(found.cFileName[0] ? std::wstring(found.cFileName) : std::wstring(kMeterInternalCard));
        if (!FindNextFlashCard(search, &found)) break;
    }
    FindClose(search);
    return entries;
}

bool ReadMeterDesign(const std::wstring& path, MeterDesign& design) {
    Meter* meter = ReadMeter(path.c_str());
    if (!meter) return false;
    DesignFromMeter(*meter, ScreenDensities(), design);
    for (DIB* picture : design.pictures) FreeDIB(picture);
    design.pictures.clear();
    for (int i = 0; i < meter->imageCount; ++i)
        if (DIB* picture = ReadMeterImage(path.c_str(), meter, i)) design.pictures.push_back(picture);
    FreeMeter(meter);
    return true;
}

bool WriteMeterDesign(const std::wstring& path, const MeterDesign& design) {
    Meter* meter = NewMeter();
    if (!meter) return false;
    if (!MeterFromDesign(design, ScreenDensities(), *meter)) {
        FreeMeter(meter);
        return false;
    }
    const int count = std::min(static_cast<int>(design.pictures.size()), kMaxPictures);
    const bool written =
        WriteMeter(path.c_str(), meter) && WriteMeterImages(path.c_str(), design.pictures.data(), count);
    FreeMeter(meter);
    return written;
}
