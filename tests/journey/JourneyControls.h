// The probe's look inside another program's dialogs: a control by its ID,
// a row of a list view by its text and a tool-bar button by its command
// (in whichever tool bar of the window holds it), as
// screen rectangles a click can aim at, and a control's text.
#pragma once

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
