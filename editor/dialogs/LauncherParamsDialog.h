// The launcher parameters dialog: the launcher area's indents, the border
// and tab-strip switches, the tab frame, the fills of the active and
// inactive tabs, the tab and tab-picture sizes and the tab caption font,
// changed only when the user confirms.
#pragma once

#include <windows.h>

struct Params;

// The dialog's window class, named after its form "ParamsForm".
constexpr const wchar_t* kLauncherParamsDialogClass = L"qopParamsForm";

// Edits the launcher-wide and tab half of `params`; true and the fields
// updated on Ok (a changed picture size rescales the tabs' pictures when
// the user agrees), false and nothing changed on Cancel.
bool EditLauncherParams(HWND owner, Params& params);
