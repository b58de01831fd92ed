// The item parameters dialog: the frame, the fills behind normal and
// pressed shortcuts, the captions and their font, and whether every icon is
// kept in memory, for all shortcuts of the launcher; changed only when the
// user confirms.
#pragma once

#include <windows.h>

struct Params;

// The dialog's window class, named after its form "ItemParamsForm".
constexpr const wchar_t* kItemParamsDialogClass = L"qopItemParamsForm";

// Control IDs, and the IDs of the painted labels' cells. A fill row's ID
// names its value's painted cell; its colour list and track bar take
// FillRow::PartId of it. The font button holds its push button under
// FontButton::kButtonFont.
enum ItemParamsControl : int {
    kItemParamsTextStroke = 701,
    kItemParamsEditStroke = 702,
    kItemParamsTextAngle = 704,
    kItemParamsEditAngle = 705,
    kItemParamsTextColour = 707,
    kItemParamsComboFrameColour = 708,
    kItemParamsFillNormal = 709,
    kItemParamsFillPressed = 710,
    kItemParamsCheckCaptions = 711,
    kItemParamsFontButton = 712,
    kItemParamsCheckOwnFont = 713,
    kItemParamsCheckLoadAll = 714,
    kItemParamsTextFillNormal = 715,
    kItemParamsTextFillPressed = 716,
};

// Edits the item half of `params`; true and those fields updated on Ok,
// false and nothing changed on Cancel.
bool EditItemParams(HWND owner, Params& params);
// Makes the kept dialog's window ahead of its first opening, hidden (the
// editor does it at idle); nothing when it is made already.
void MakeItemParamsAhead(HWND owner, Params& params);
