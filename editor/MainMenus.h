// The main window's two pop-up menus, "File" and "Plugin", with the
// sub-menus of the "Plugin" menu; their items in the order the user sees
// them, texts from the interface texts.
#pragma once

#include <windows.h>

struct MainMenus {
    HMENU file = nullptr;
    HMENU plugin = nullptr;
    HMENU softKeys = nullptr;  // inside "Plugin"
    HMENU shortcuts = nullptr; // inside "Plugin"
    HMENU tabs = nullptr;      // inside "Plugin"
};

// The menus with every item labelled "-" until SetMainMenuTexts; the
// commands that await a dialog are greyed. Empty handles on failure.
MainMenus CreateMainMenus();

// Labels every item from the current interface texts.
void SetMainMenuTexts(const MainMenus& menus);

// Frees both menus with their sub-menus and clears the handles.
void DestroyMainMenus(MainMenus& menus);

// The fixed label of the "Patch" item; it is not translated.
extern const wchar_t kPatchItemText[];
