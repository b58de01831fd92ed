/*
 * Subclasses a group box so that erasing fills its whole client area with the button-face colour.
 */
#include "GroupBoxFill.h"

#include <commctrl.h>

namespace {

LRESULT CALLBACK GroupProc(HWND group, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_ERASEBKGND) {
        RECT client = {};
        GetClientRect(group, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(group, GroupProc, 0);
    return DefSubclassProc(group, message, wParam, lParam);
}

}  // namespace

void FillGroupBoxInside(HWND group) {
    // Repeating this for one box adds no second subclass, as procedure and ID match.
    if (group) SetWindowSubclass(group, GroupProc, 0, 0);
}
