// The meter editor: makes and changes meter files, their level pictures,
// kind, picture size and the text printed on the pictures, previewed with
// the device's live values. It works on files only; the launcher does not
// change.
#pragma once

#include "MeterPreview.h"

#include "Dib.h"

#include <windows.h>

#include <string>
#include <vector>

struct TStatus;

// The dialog's window class, named after its form "MeterEditorForm".
constexpr const wchar_t* kMeterEditorDialogClass = L"qopMeterEditorForm";

// Control IDs; each number box's up-down takes the next ID. The strip's
// picture buttons have the IDs MeterStrip::kFirstButton + index inside it.
enum MeterEditorControl : int {
    kMeterStrip = 600,
    kMeterToolBar = 601,
    kMeterTextSizeLabel = 602,
    kMeterEditWidth = 603,
    kMeterTextTimes = 605,
    kMeterEditHeight = 606,
    kMeterTextKindLabel = 608,
    kMeterComboKind = 609,
    kMeterGroupText = 610,
    kMeterTextDisplayLabel = 611,
    kMeterComboDisplay = 612,
    kMeterComboAlign = 613,
    kMeterTextIndentsLabel = 614,
    kMeterTextMarginLeft = 615,
    kMeterEditMarginLeft = 616,
    kMeterTextMarginRight = 618,
    kMeterEditMarginRight = 619,
    kMeterTextMarginTop = 621,
    kMeterEditMarginTop = 622,
    kMeterTextMarginBottom = 624,
    kMeterEditMarginBottom = 625,
    kMeterCheckRemainder = 627,
    kMeterFontButton = 628,
};
// Commands: the tool bar's buttons and the items of the left soft key's menu.
enum MeterEditorCommand : int {
    kMeterCmdAdd = 640,
    kMeterCmdRemove = 641,
    kMeterCmdOverlay = 642,
    kMeterCmdClear = 650,
    kMeterCmdOpen = 651,
    kMeterCmdSave = 652,
};

// Runs the editor over `owner` until it is closed. The settings MeterW,
// MeterH, Meter (the meter folder) and ImageM of `status` change as it is
// used.
void EditMeters(HWND owner, TStatus& status);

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
