// The launcher parameters dialog: the launcher area's indents, the border
// and tab-strip switches, the tab frame, the fills of the active and
// inactive tabs, the tab and tab-picture sizes and the tab caption font,
// changed only when the user confirms.
#pragma once

#include <windows.h>

struct Params;

// The dialog's window class, named after its form "ParamsForm".
constexpr const wchar_t* kLauncherParamsDialogClass = L"qopParamsForm";

// Control IDs, and the IDs of the painted labels' cells. A fill row's ID
// names its value's painted cell; its colour list and track bar take
// FillRow::PartId of it. The font button holds its push button under
// FontButton::kButtonFont.
enum LauncherParamsControl : int {
    kParamsCheckBorder = 600,
    kParamsTextStroke = 601,
    kParamsEditStroke = 602,
    kParamsTextAngle = 604,
    kParamsEditAngle = 605,
    kParamsTextColour = 607,
    kParamsComboFrameColour = 608,
    kParamsFillInactive = 609,
    kParamsFillActive = 610,
    kParamsTextIndents = 611,
    kParamsTextIndentLeft = 612,
    kParamsEditIndentLeft = 613,
    kParamsTextIndentRight = 615,
    kParamsEditIndentRight = 616,
    kParamsTextIndentTop = 618,
    kParamsEditIndentTop = 619,
    kParamsTextIndentBottom = 621,
    kParamsEditIndentBottom = 622,
    kParamsCheckShowTabs = 624,
    kParamsTextTabSize = 625,
    kParamsEditTabWidth = 626,
    kParamsTextTabTimes = 628,
    kParamsEditTabHeight = 629,
    kParamsTextIconSize = 631,
    kParamsEditIconWidth = 632,
    kParamsTextIconTimes = 634,
    kParamsEditIconHeight = 635,
    kParamsCheckCaptions = 637,
    kParamsFontButton = 638,
    kParamsCheckOwnFont = 639,
    kParamsTextFillInactive = 640,
    kParamsTextFillActive = 641,
};

// Edits the launcher-wide and tab half of `params`; true and the fields
// updated on Ok (a changed picture size rescales the tabs' pictures when
// the user agrees), false and nothing changed on Cancel.
bool EditLauncherParams(HWND owner, Params& params);
// Makes the kept dialog's window ahead of its first opening, hidden (the
// editor does it at idle); nothing when it is made already.
void MakeLauncherParamsAhead(HWND owner, Params& params);
