// The icon choice: a modal dialog showing candidate pictures as large icons
// over the list view's background; returns the chosen index or -1.
#pragma once

#include "Dib.h"

#include <windows.h>
#include <stdint.h>

#include <vector>

// The dialog's window title (the interface text of its form).
#define SELECT_ICON_TITLE L"Take icon from list"

int SelectIcon(HWND owner, const std::vector<DIB*>& candidates, int32_t width, int32_t height);
