// A meter design between the meter editor's fields and the Meter record of
// a meter file: the kind and its storage card (the kind list's entries),
// what the text shows, its alignment and the remainder as the record's flag
// bits, the margins, the font and its colours, and the picture size.
#pragma once

#include "MeterPreview.h"

#include "Dib.h"
#include "Meter.h"

#include <string>
#include <vector>

// A meter design as the editor holds it between its controls and a file.
struct MeterDesign {
    MeterSettings settings;  // kind, card, text and font
    int width = 32;          // the picture size
    int height = 32;
    // The font size in points as the file gave it (0 when none was read).
    // Pixels are coarser than points: while the font's pixel height is still
    // the one this size gives, saving writes this size back unchanged.
    float pointSize = 0;
    std::vector<DIB*> pictures;  // owned by whoever holds the design
};

// The densities a design's font is converted at: points to pixels across,
// pixels to points down, as the screen's logical pixels per inch.
struct MeterDensity {
    int x = 96;
    int y = 96;
};

// The margins and the picture size the fields can hold.
constexpr int kMeterMarginLimit = 120;
constexpr int kMeterMinimumSize = 4;
constexpr int kMeterMaximumSize = 255;

// The fields of `meter` as the editor's: every setting, the size and the
// point size; the pictures are left as they are. A size below 4 shows as 4,
// margins outside 0..120 as their nearest end, a kind beyond storage as no
// kind; the font's pixel height is its size at `density.x`.
void DesignFromMeter(const Meter& meter, const MeterDensity& density, MeterDesign& design);
// The editor's fields as the record's (strings set with SetStr, pictures not
// touched): false, and `meter` unchanged, when no kind is chosen. Exactly
// one display bit, the remainder bit, one alignment bit or none (left); a
// system colour is written as its value now; the font size in points from
// the pixel height at `density.y`, unless the point size read still gives
// that height at `density.x`.
bool MeterFromDesign(const MeterDesign& design, const MeterDensity& density, Meter& meter);

// The meter kind and card an entry of the kind list stands for: the three
// fixed kinds by position, every later entry a storage card named by its
// text. Out of the list: no kind.
void SetKindFromEntry(const std::vector<std::wstring>& entries, int entry, MeterSettings& settings);
// The entry that stands for the settings' kind and card; -1 when none does
// (a card not present, no kind).
int KindEntryOf(const std::vector<std::wstring>& entries, const MeterSettings& settings);

// Reads the meter file at `path`: false when it is no meter file. The
// pictures that can be read come in file order; the font's pixel height is
// its size in points at the screen's density.
bool ReadMeterDesign(const std::wstring& path, MeterDesign& design);
// Writes `design` to the meter file at `path` (at most 255 pictures), the
// font size in points from its pixel height at the screen's density unless
// `pointSize` still gives that height;
// false when no kind is chosen or the file could not be written, in which
// case a file that was there is left as it was.
bool WriteMeterDesign(const std::wstring& path, const MeterDesign& design);
// `path` with its extension replaced by ".mlm" (added when it has none).
std::wstring MeterFilePath(const std::wstring& path);
// The kind list's entries: the three fixed kinds, then one per storage card
// found (a card without a name as "Internal Card").
std::vector<std::wstring> MeterKindEntries();
