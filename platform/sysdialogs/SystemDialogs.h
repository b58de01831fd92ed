// The device's message box and colour dialog. A device shows both the width
// of its screen: the message box wraps its text to the screen and puts its
// buttons on the soft-key bar, the colour dialog fills the screen. The
// desktop's namesakes do neither (they are as wide as their text and their
// controls, larger than a small screen), so the launcher calls these, which
// take the same arguments and give the same results; a device build maps
// them to the system's own.
//
// Both are dialogs of the system's dialog class ("#32770") with the
// caption given, modal to their owner's top-level window.
#pragma once

#include <windows.h>
#include <commdlg.h>

// The message box: the text (static, wrapped) and its icon.
#define CE_MESSAGE_BOX_TEXT 0xFFFF
#define CE_MESSAGE_BOX_ICON 0x0014

// The colour dialog: the swatches, a grid of CE_COLOUR_COLUMNS by
// CE_COLOUR_ROWS in one control, and the boxes of the colour's red, green
// and blue values (0 to 255), under the IDs the desktop's dialog gives
// them; Ok (IDOK) and Cancel (IDCANCEL) are its soft keys.
#define CE_COLOUR_SWATCHES 720
#define CE_COLOUR_RED 706
#define CE_COLOUR_GREEN 707
#define CE_COLOUR_BLUE 708
#define CE_COLOUR_COLUMNS 8
#define CE_COLOUR_ROWS 6
// The swatch control's selection: CE_COLOUR_GETSELECTION gives the index of
// the selected swatch (row by row), or -1 when the colour is none of them.
#define CE_COLOUR_GETSELECTION (WM_USER + 1)

#ifdef __cplusplus
extern "C" {
#endif
// MessageBoxW on the device: MB_OK, MB_OKCANCEL, MB_YESNO and MB_RETRYCANCEL
// put their buttons on the soft keys (first left, second right); the boxes
// of three buttons show them as buttons above the bar. The icons, the
// default button, MB_TOPMOST and MB_SETFOREGROUND as on the desktop. Enter
// answers the default button; Escape answers Cancel where there is one, and
// Ok in a box of Ok alone. The ID of the answer, or 0 when the box could not
// be shown.
int WINAPI CeMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// ChooseColorW on the device: starts from rgbResult with CC_RGBINIT (black
// otherwise) and on Ok puts the chosen colour in rgbResult and gives TRUE;
// Cancel gives FALSE and changes nothing. The custom colours are not shown.
BOOL WINAPI CeChooseColorW(LPCHOOSECOLORW choice);
#ifdef __cplusplus
}
#endif
