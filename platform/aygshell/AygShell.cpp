// The shell calls that the launcher and the Today screen need of the device's
// aygshell library, carried out on window properties: whoever creates a
// soft-key bar or an input-panel button ties it to its window with a
// property, and these calls read and act on those properties.
#include "aygshell.h"

namespace {

HWND WindowProperty(HWND window, const wchar_t* name) {
    HWND value = static_cast<HWND>(GetPropW(window, name));
    return value && IsWindow(value) ? value : nullptr;
}

// Each SHFS_SHOW... flag and its SHFS_HIDE... counterpart.
struct ShowHidePair {
    DWORD show;
    DWORD hide;
};
constexpr ShowHidePair kPairs[] = {
    {SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR},
    {SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON},
    {SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON},
};

}  // namespace

extern "C" HWND WINAPI SHFindMenuBar(HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    return WindowProperty(window, AYGSHELL_MENU_BAR_PROPERTY);
}

extern "C" BOOL WINAPI SHFullScreen(HWND window, DWORD state) {
    if (!window || !IsWindow(window)) return FALSE;
    DWORD hidden = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetPropW(window, AYGSHELL_FULL_SCREEN_PROPERTY)));
    for (const ShowHidePair& pair : kPairs) {
        // Asking to show and hide the same part at once says nothing sensible.
        if ((state & pair.show) && (state & pair.hide)) return FALSE;
        if (state & pair.show) hidden &= ~pair.hide;
        if (state & pair.hide) hidden |= pair.hide;
    }
    if (!SetPropW(window, AYGSHELL_FULL_SCREEN_PROPERTY, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(hidden)))) {
        return FALSE;
    }
    if (state & (SHFS_SHOWSIPBUTTON | SHFS_HIDESIPBUTTON)) {
        if (HWND button = WindowProperty(window, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY)) {
            ShowWindow(button, (state & SHFS_HIDESIPBUTTON) ? SW_HIDE : SW_SHOW);
        }
    }
    return TRUE;
}
