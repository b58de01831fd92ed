/*
 * Wraps a fixed-choice combo box: Create makes the control, SetChoices refills it and ends in
 * Select, and Selected reads the choice back as an index.
 */
#include "DropDownList.h"

namespace DropDownList {

HWND Create(HWND parent, int id, const DialogLayout& layout, int x, int y, int width, int height, int visibleRows) {
    // A combo box's window height is that of the closed box plus its list.
    HWND list = layout.Create(parent, L"COMBOBOX", L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, id, x,
                              y, width, height * (1 + visibleRows));
    // Item -1 means the closed box, not a list row. The 6 pixels taken off are not scaled: 24
    // units at 1.5 give 36 - 6 = 30.
    if (list) SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), ScaleY(layout.scale(), height) - 6);
    return list;
}

void SetChoices(HWND list, const std::vector<std::wstring>& choices, int selected) {
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& choice : choices)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
    Select(list, selected);
}

int Selected(HWND list) {
    const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

// An index out of range, such as -1, clears the selection.
void Select(HWND list, int index) { SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

}  // namespace DropDownList
