/*
 * Refills one menu handle with choices and runs it modally, so the answer comes back as a return
 * value and not as a WM_COMMAND. Since 0 means closed without a choice, firstCommand has to be
 * above 0.
 */
#include "PopupMenu.h"

void PopupMenu::SetChoices(const std::vector<std::wstring>& texts, UINT firstCommand, int checked) {
    while (GetMenuItemCount(menu_) > 0) DeleteMenu(menu_, 0, MF_BYPOSITION);
    for (size_t i = 0; i < texts.size(); ++i)
        AppendMenuW(menu_, MF_STRING, firstCommand + static_cast<UINT>(i), texts[i].c_str());
    if (checked >= 0 && static_cast<size_t>(checked) < texts.size()) {
        CheckMenuRadioItem(menu_, firstCommand, firstCommand + static_cast<UINT>(texts.size()) - 1,
                           firstCommand + static_cast<UINT>(checked), MF_BYCOMMAND);
    }
}

UINT PopupMenu::Show(HWND owner, POINT screenPoint) const {
    // The owner must be the foreground window, or a tap elsewhere would not
    // close the menu.
    SetForegroundWindow(owner);
    const UINT command = static_cast<UINT>(TrackPopupMenuEx(menu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                                             screenPoint.x, screenPoint.y, owner, nullptr));
    // An empty message makes the owner's thread return to its queue after the menu, without which
    // the next menu may vanish at once.
    PostMessageW(owner, WM_NULL, 0, 0);
    return command;
}
