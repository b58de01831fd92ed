// The item parameters dialog: the frame, the fills behind normal and
// pressed shortcuts, the captions and their font, and whether every icon is
// kept in memory, for all shortcuts of the launcher; changed only when the
// user confirms.
#pragma once

#include <windows.h>

struct Params;

// The dialog's window class, named after its form "ItemParamsForm".
constexpr const wchar_t* kItemParamsDialogClass = L"qopItemParamsForm";

// Edits the item half of `params`; true and those fields updated on Ok,
// false and nothing changed on Cancel.
bool EditItemParams(HWND owner, Params& params);
