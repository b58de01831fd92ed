// The meter editor: makes and changes meter files, their level pictures,
// kind, picture size and the text printed on the pictures, previewed with
// the device's live values. It works on files only; the launcher does not
// change.
#pragma once

#include "MeterDesign.h"
#include "MeterPreview.h"

#include "Dib.h"

#include <windows.h>

#include <string>
#include <vector>

struct TStatus;

// The dialog's window class, named after its form "MeterEditorForm".
constexpr const wchar_t* kMeterEditorDialogClass = L"qopMeterEditorForm";

// Control IDs; each number box's up-down takes the next ID. The strip
// paints its picture buttons itself (MeterStrip::kGetButtonRect tells where).
// The labels ("Text" the text group's title, the letters of the margins and
// "X" between the sizes) are painted by the dialog: their IDs name their
// cells, not windows.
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
// Makes the kept dialog's window ahead of its first opening, hidden (the
// editor does it at idle); nothing when it is made already.
void MakeMeterEditorAhead(HWND owner, TStatus& status);
