#include "LauncherParamsDialog.h"

// Placeholder until the dialog is built: nothing changes.
bool EditLauncherParams(HWND, Params&) { return false; }
