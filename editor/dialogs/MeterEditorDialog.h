// The meter editor: makes and changes meter files, their level pictures,
// kind, picture size and the text printed on the pictures, previewed with
// the device's live values. It works on files only; the launcher does not
// change.
#pragma once

#include <windows.h>

struct TStatus;

// The dialog's window class, named after its form "MeterEditorForm".
constexpr const wchar_t* kMeterEditorDialogClass = L"qopMeterEditorForm";

// Runs the editor over `owner` until it is closed. The settings MeterW,
// MeterH, Meter (the meter folder) and ImageM of `status` change as it is
// used.
void EditMeters(HWND owner, TStatus& status);
