// Group boxes in the editor's dialogs: the frame clips its children, so
// nothing paints a group box's inside but the box itself, and a group box
// paints only its frame and caption. Subclassed here, it fills the rest
// with the dialog's colour.
#pragma once

#include <windows.h>

void FillGroupBoxInside(HWND group);
