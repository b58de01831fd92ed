#include "MainMenus.h"

#include "Localisation.h"
#include "MainCommands.h"

#include <string>
#include <vector>

const wchar_t kPatchItemText[] = L"Patch \"cprog.exe\"";

namespace {

// Both markers are negative, so they cannot collide with the interface text numbers, which start
// at 0.
constexpr int kSeparator = -1;
constexpr int kFixedText = -2;

// One menu entry: a command with interface text `text` (part `part` of a list
// text when part > 0), a separator, or a sub-menu.
struct Entry {
    UINT command;  // 0 for a sub-menu or a separator
    int text;      // kSeparator, kFixedText, or an interface text number
    int part;      // 1-based part of a list text, 0 for the whole text
    // Names the handle's place in MainMenus rather than the handle itself, since the tables are
    // constant and the handles exist only after creation.
    HMENU MainMenus::*submenu;
};

const Entry kFileEntries[] = {
    {kCmdExit, 3, 0, nullptr},          {0, kSeparator, 0, nullptr},       {kCmdAbout, 4, 0, nullptr},
    {kCmdOptions, 5, 0, nullptr},       {0, kSeparator, 0, nullptr},       {kCmdSave, 6, 0, nullptr},
    {0, kSeparator, 0, nullptr},        {kCmdMetersEditor, 7, 0, nullptr},
};

const Entry kPluginEntries[] = {
    {0, 25, 0, &MainMenus::softKeys},  {0, kSeparator, 0, nullptr},      {kCmdInstall, 9, 0, nullptr},
    {kCmdApply, 10, 0, nullptr},       {0, kSeparator, 0, nullptr},      {kCmdFloatPanel, 34, 0, nullptr},
    {0, 31, 0, &MainMenus::shortcuts}, {0, 32, 0, &MainMenus::tabs},
};

const Entry kSoftKeyEntries[] = {
    {kCmdHideSoftKeys, 26, 0, nullptr},
    {kCmdPatch, kFixedText, 0, nullptr},
};

// Text 33 is "Add|Delete|Parameters|Edit"; the menu shows Edit before
// Parameters.
const Entry kShortcutEntries[] = {
    {kCmdItemAdd, 33, 1, nullptr},
    {kCmdItemDelete, 33, 2, nullptr},
    {kCmdItemEdit, 33, 4, nullptr},
    {kCmdItemParameters, 33, 3, nullptr},
};

const Entry kTabEntries[] = {
    {kCmdTabAdd, 33, 1, nullptr},
    {kCmdTabDelete, 33, 2, nullptr},
    {kCmdTabEdit, 33, 4, nullptr},
    {kCmdTabParameters, 33, 3, nullptr},
};

struct MenuTable {
    HMENU MainMenus::*menu;
    const Entry* entries;
    int count;
};

// The row count is deduced from the array, so a row added to a table needs no other change.
template <int N> MenuTable Table(HMENU MainMenus::*menu, const Entry (&entries)[N]) {
    return {menu, entries, N};
}

// Sub-menus first: their parents take their handles.
const MenuTable kTables[] = {
    Table(&MainMenus::softKeys, kSoftKeyEntries), Table(&MainMenus::shortcuts, kShortcutEntries),
    Table(&MainMenus::tabs, kTabEntries),         Table(&MainMenus::file, kFileEntries),
    Table(&MainMenus::plugin, kPluginEntries),
};

// Part numbers start at 1: with text 33 as "Add|Delete|Parameters|Edit", part 4 takes parts[3],
// "Edit". A translation with too few parts gives an empty label instead of a read past the end.
std::wstring EntryText(const Entry& entry) {
    if (entry.text == kFixedText) return kPatchItemText;
    const std::wstring& text = LocaleText(entry.text);
    if (entry.part == 0) return text;
    const std::vector<std::wstring> parts = ListParts(text);
    return entry.part <= static_cast<int>(parts.size()) ? parts[entry.part - 1] : std::wstring();
}

bool AppendEntry(const MainMenus& menus, HMENU menu, const Entry& entry) {
    if (entry.text == kSeparator) return AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) != 0;
    if (entry.submenu) return AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(menus.*entry.submenu), L"-") != 0;
    return AppendMenuW(menu, MF_STRING | MF_ENABLED, entry.command, L"-") != 0;
}

}  // namespace

MainMenus CreateMainMenus() {
    MainMenus menus;
    bool ok = true;
    for (const MenuTable& table : kTables) {
        HMENU menu = CreatePopupMenu();
        // Stored before the items are appended, because the parent tables find their sub-menu
        // handles in `menus`.
        menus.*table.menu = menu;
        ok = ok && menu;
        for (int i = 0; ok && i < table.count; ++i) ok = AppendEntry(menus, menu, table.entries[i]);
    }
    if (!ok) DestroyMainMenus(menus);
    return menus;
}

void SetMainMenuTexts(const MainMenus& menus) {
    for (const MenuTable& table : kTables) {
        HMENU menu = menus.*table.menu;
        if (!menu) continue;
        for (int i = 0; i < table.count; ++i) {
            const Entry& entry = table.entries[i];
            if (entry.text == kSeparator) continue;
            std::wstring text = EntryText(entry);
            MENUITEMINFOW info = {};
            info.cbSize = sizeof(info);
            // Only the label is replaced; identifiers, check marks, grey states and sub-menus
            // survive a language change.
            info.fMask = MIIM_STRING;
            info.dwTypeData = &text[0];
            // TRUE selects by position, which also reaches the sub-menu rows; those have no
            // command of their own.
            SetMenuItemInfoW(menu, i, TRUE, &info);
        }
    }
}

void DestroyMainMenus(MainMenus& menus) {
    // A parent destroys its sub-menus with itself; a sub-menu whose parent
    // was never made goes on its own.
    if (menus.file) DestroyMenu(menus.file);
    if (menus.plugin) {
        DestroyMenu(menus.plugin);
    } else {
        for (HMENU submenu : {menus.softKeys, menus.shortcuts, menus.tabs})
            if (submenu) DestroyMenu(submenu);
    }
    // With the handles cleared, a second call does nothing.
    menus = MainMenus();
}
