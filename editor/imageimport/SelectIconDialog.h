// The icon choice: a modal dialog of the editor's frame showing candidate
// pictures as large icons over the list view's background, with the soft
// keys "Ok" and "Cancel"; returns the chosen index or -1.
#pragma once

#include "Dib.h"

#include <windows.h>
#include <stdint.h>

#include <vector>

// The dialog's window class, named after its form, "SelectIconForm". Its
// title is interface text 30, its soft keys texts 0 and 1.
constexpr const wchar_t* kSelectIconDialogClass = L"qopSelectIconForm";

// The list view of the candidates.
constexpr int kListIcons = 100;

int SelectIcon(HWND owner, const std::vector<DIB*>& candidates, int32_t width, int32_t height);
