// A window's or control's whole text.
#pragma once

#include <windows.h>

#include <string>

std::wstring WindowText(HWND window);
