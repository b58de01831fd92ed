// Pop-up menus of choices: one item per text with consecutive commands, the
// current choice marked with a radio dot; shown under a point and answered
// with the chosen command.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class PopupMenu {
  public:
    PopupMenu() : menu_(CreatePopupMenu()) {}
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;
    ~PopupMenu() {
        if (menu_) DestroyMenu(menu_);
    }

    // Items with commands firstCommand, firstCommand + 1, ...; the item of
    // `checked` (an index, -1 for none) carries the radio mark.
    void SetChoices(const std::vector<std::wstring>& texts, UINT firstCommand, int checked);
    // Shows the menu with its top-left corner at a screen point (kept on the
    // screen); the chosen command, or 0 when the menu is closed without one.
    UINT Show(HWND owner, POINT screenPoint) const;

    HMENU handle() const { return menu_; }

  private:
    HMENU menu_;
};
