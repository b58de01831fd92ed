// What the device's system dialogs share: the screen they are shown on, its
// density, their font, and the dialog template they are made from.
#pragma once

#include <windows.h>

#include "aygshell.h"

#include <string>
#include <vector>

namespace sysdialogs {

// The screen's logical pixels per inch.
int ScreenDpi();
// `units` at 96 dpi in pixels of a screen of `dpi`.
inline int Px(int units, int dpi) { return MulDiv(units, dpi, 96); }
// The whole screen `window` is on (the primary one for none).
RECT ScreenOf(HWND window);
// The system's message face, 12 pixels high at 96 dpi; the caller deletes it.
HFONT CreateDialogFont(int dpi);

// A dialog template of no controls, with the window style, extended style
// and caption given; the window's place and size are set when it opens.
std::vector<DWORD> EmptyDialogTemplate(DWORD style, DWORD exStyle, const std::wstring& caption);

// The soft-key bar of the shell library, bound when the dialog first asks
// for it: a program that runs without the library beside it or in the
// system folder (the runner copied elsewhere) still shows its dialogs, with
// their buttons in the dialog instead. The library stays loaded.
bool SoftKeysAvailable();
// SHCreateMenuBar and SHMenuBarHeight, when available (FALSE and 0 if not).
BOOL CreateSoftKeys(SHMENUBARINFO* info);
int SoftKeysHeight();

// A child control with the font given.
HWND MakeControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, const RECT& place,
                 HFONT font);

}  // namespace sysdialogs
