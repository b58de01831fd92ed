#include "ItemParamsDialog.h"

// Placeholder until the dialog is built: nothing changes.
bool EditItemParams(HWND, Params&) { return false; }
