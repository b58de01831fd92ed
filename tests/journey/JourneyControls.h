// The probe's look inside another program's dialogs: a control by its ID,
// a row of a list view by its text and a tool-bar button by its command
// (in whichever tool bar of the window holds it), as
// screen rectangles a click can aim at, and a control's text.
#pragma once

#include <windows.h>

// Whether a top-level window is shown where a person can see it: visible
// and on the screen (a dialog the editor makes ahead is shown once beyond
// the screen's edge, which no tap can reach).
inline bool SeenOnTheScreen(HWND window) {
    RECT place = {}, meet = {};
    const RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    return IsWindowVisible(window) && GetWindowRect(window, &place) && IntersectRect(&meet, &place, &screen);
}

// Each waits up to the probe's limit and prints "left top right bottom" (or
// the text); 0 when found, 1 when not.
int ControlRect(const wchar_t* topClass, int id);
// The part `partId` of the control `id`, for controls made of parts (a
// fill row's colour list and track bar).
int ControlPartRect(const wchar_t* topClass, int id, int partId);
int ListRowRect(const wchar_t* topClass, int id, const wchar_t* text);
int ToolButtonRect(const wchar_t* topClass, int command);
int ControlText(const wchar_t* topClass, int id);
// Waits until no top-level window of class `topClass` is shown.
int WaitGone(const wchar_t* topClass);
