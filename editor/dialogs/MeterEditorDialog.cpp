#include "MeterEditorDialog.h"

// Placeholder until the dialog is built.
void EditMeters(HWND, TStatus&) {}
