// The Today screen's "Worker" window: a sibling of the item host windows
// that items look for (and may move) but that shows nothing itself.
#pragma once

#include <windows.h>

bool RegisterWorkerWindowClass(HINSTANCE instance);
// A hidden child of `parent` at `rect`.
HWND CreateWorkerWindow(HINSTANCE instance, HWND parent, const RECT& rect);
