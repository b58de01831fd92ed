#include "ItemEditorActions.h"

#include "ApplicationWindow.h"
#include "ItemEditorDialog.h"
#include "Localisation.h"
#include "SystemDialogs.h"
#include "ToolBarPictures.h"

#include "ActionFormat.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace {

// The standard small tool-bar pictures the bar shows, enlarged on a dense
// screen, and the commands of its buttons.
constexpr int kBarImages[3] = {STD_FILENEW, STD_DELETE, STD_PROPERTIES};
constexpr int kBarCommands[3] = {kItemCmdAdd, kItemCmdDelete, kItemCmdEdit};
// The arrow pair at the bar's right end, in 96-dpi units.
constexpr int kArrowsUnits = 20;
// The list shows at least this many rows whole.
constexpr int kFloorRows = 3;

HWND Child(HWND parent, const wchar_t* className, DWORD style, int id, HFONT font) {
    HWND window = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                  nullptr);
    if (window && font) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return window;
}

}  // namespace

bool ItemActionList::Create(HWND parent, HFONT font, const DisplayScale& scale, ActionEditor editor) {
    parent_ = parent;
    scale_ = scale;
    editor_ = std::move(editor);
    actions_.clear();
    return MakeList(parent, font) && MakeBar(parent, font);
}

bool ItemActionList::MakeList(HWND parent, HFONT font) {
    // A list box, not a list view: one window with no header of its own,
    // and every window costs a kept dialog's opening. Its rows hold their
    // action texts, for a reader of the list; they are drawn from here.
    list_ = Child(parent, L"LISTBOX",
                  WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY |
                      LBS_NOINTEGRALHEIGHT,
                  kItemListActions, font);
    if (!list_) return false;
    // Two lines of a glyph, on a dense screen as many times taller as the
    // glyphs are drawn larger, so that they stay as easy to read and to tap.
    rowScale_ = std::max(1, RoundHalfEven(scale_.y));
    SendMessageW(list_, LB_SETITEMHEIGHT, 0, ActionRowPainter::RowHeight(rowScale_));
    // The glyph strip and the row font, made once for the run.
    if (!painterReady_)
        painterReady_ = painter_.Init(reinterpret_cast<HFONT>(SendMessageW(list_, WM_GETFONT, 0, 0)), rowScale_);
    return true;
}

bool ItemActionList::MakeBar(HWND parent, HFONT font) {
    toolBar_ = Child(parent, TOOLBARCLASSNAMEW, TBSTYLE_FLAT | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER,
                     kItemToolBar, font);
    if (!toolBar_) return false;
    SendMessageW(toolBar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const int side = std::max(16, RoundHalfEven(16 * scale_.y));
    barImages_.Reset(SetToolBarPictures(toolBar_, side, {{IDB_STD_SMALL_COLOR, kBarImages[0]},
                                                         {IDB_STD_SMALL_COLOR, kBarImages[1]},
                                                         {IDB_STD_SMALL_COLOR, kBarImages[2]}}));
    TBBUTTON buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        buttons[i].iBitmap = barImages_ ? i : kBarImages[i];
        buttons[i].idCommand = kBarCommands[i];
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
    }
    SendMessageW(toolBar_, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
    // Square buttons as tall as the bar inside its frame pixel above and below.
    const int buttonSide = ScaleY(scale_, kBarUnits) - 2 * std::max(1, RoundHalfEven(scale_.y));
    SendMessageW(toolBar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonSide, buttonSide));
    arrows_ = Child(parent, UPDOWN_CLASSW, 0, kItemUpDownRows, nullptr);
    if (!arrows_) return false;
    SendMessageW(arrows_, UDM_SETRANGE32, 0, 1);
    return true;
}

void ItemActionList::Forget() {
    list_ = toolBar_ = arrows_ = parent_ = nullptr;
    barImages_.Reset();
}

int ItemActionList::ListFloorUnits() const {
    // The rows are a whole number of pixels, the units a real number of them.
    const double rows = kFloorRows * ActionRowPainter::RowHeight(rowScale_) / scale_.y;
    return static_cast<int>(std::ceil(rows)) + 2;  // and the border's pixel above and below, a unit each at most
}

std::vector<LayoutCell> ItemActionList::BarCells() const {
    return {LayoutCell::Filling(toolBar_, 0), LayoutCell::Control(arrows_, kArrowsUnits)};
}

void ItemActionList::Fill(const wchar_t* actionList) {
    actions_ = SplitActionList(actionList);
    // The list takes its rows without drawing after each one.
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& action : actions_)
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(action.c_str()));
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, FALSE);
    UpdateBarButtons();
}

std::wstring ItemActionList::Joined() const { return JoinActionList(actions_); }

bool ItemActionList::OnCommand(int id, int code) {
    switch (id) {
    case kItemCmdAdd: AddAction(); return true;
    case kItemCmdDelete: DeleteAction(); return true;
    case kItemCmdEdit: EditSelectedAction(); return true;
    case kItemListActions:
        if (code == LBN_SELCHANGE) UpdateBarButtons();
        if (code == LBN_DBLCLK && SelectedRow() >= 0) EditSelectedAction();
        return true;
    }
    return false;
}

bool ItemActionList::OnNotify(const NMHDR* header, LRESULT& result) {
    if (header->idFrom != kItemUpDownRows || header->code != UDN_DELTAPOS) return false;
    // The arrows only move rows: their own position never changes.
    const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
    if (change->iDelta != 0) MoveSelectedRow(change->iDelta > 0);
    result = TRUE;
    return true;
}

bool ItemActionList::OnDrawItem(const DRAWITEMSTRUCT* draw) const {
    if (draw->CtlID != kItemListActions || draw->CtlType != ODT_LISTBOX) return false;
    // An empty list that has the focus asks for its focus rectangle only.
    if (draw->itemID == static_cast<UINT>(-1)) return true;
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    painter_.Draw(draw->hDC, draw->rcItem, RowText(static_cast<int>(draw->itemID)), selected, rowScale_);
    return true;
}

int ItemActionList::SelectedRow() const { return static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0)); }

std::wstring ItemActionList::RowText(int row) const {
    return row >= 0 && row < RowCount() ? actions_[static_cast<size_t>(row)] : std::wstring();
}

void ItemActionList::SetRowText(int row, const std::wstring& text) {
    if (row < 0 || row >= RowCount()) return;
    actions_[static_cast<size_t>(row)] = text;
    const bool selected = SelectedRow() == row;
    SendMessageW(list_, LB_DELETESTRING, row, 0);
    SendMessageW(list_, LB_INSERTSTRING, row, reinterpret_cast<LPARAM>(text.c_str()));
    if (selected) SelectRow(row);
}

// The callers select the row they want afterwards.
void ItemActionList::InsertRow(int row, const std::wstring& text) {
    row = std::max(0, std::min(row, RowCount()));
    actions_.insert(actions_.begin() + row, text);
    SendMessageW(list_, LB_INSERTSTRING, row, reinterpret_cast<LPARAM>(text.c_str()));
}

void ItemActionList::DeleteRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    actions_.erase(actions_.begin() + row);
    SendMessageW(list_, LB_DELETESTRING, row, 0);
}

// -1: none.
void ItemActionList::SelectRow(int row) { SendMessageW(list_, LB_SETCURSEL, row, 0); }

void ItemActionList::UpdateBarButtons() {
    const bool selected = SelectedRow() >= 0;
    for (int command : {kItemCmdDelete, kItemCmdEdit})
        if ((SendMessageW(toolBar_, TB_ISBUTTONENABLED, command, 0) != 0) != selected)
            SendMessageW(toolBar_, TB_ENABLEBUTTON, command, MAKELPARAM(selected ? TRUE : FALSE, 0));
}

void ItemActionList::AddAction() {
    std::wstring action;
    if (!editor_ || !editor_(action)) return;
    // After the selected row, else first; the new row is selected, so that
    // actions added one after another keep their order.
    const int row = SelectedRow() + 1;
    InsertRow(row, action);
    SelectRow(row);
    UpdateBarButtons();
}

void ItemActionList::DeleteAction() {
    const int row = SelectedRow();
    if (row < 0) return;
    if (CeMessageBoxW(parent_, LocaleText(52).c_str(), kApplicationWindowTitle, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    DeleteRow(row);
    const int count = RowCount();
    SelectRow(count == 0 ? -1 : std::min(row, count - 1));
    UpdateBarButtons();
}

void ItemActionList::EditSelectedAction() {
    const int row = SelectedRow();
    if (row < 0) return;
    std::wstring action = RowText(row);
    if (!editor_ || !editor_(action)) return;
    SetRowText(row, action);
}

void ItemActionList::MoveSelectedRow(bool towardsTop) {
    const int row = SelectedRow();
    if (row < 0) return;
    const int other = towardsTop ? row - 1 : row + 1;
    if (other < 0 || other >= RowCount()) return;
    std::swap(actions_[static_cast<size_t>(row)], actions_[static_cast<size_t>(other)]);
    // The row's text goes to its new place, which is then selected.
    SendMessageW(list_, LB_DELETESTRING, row, 0);
    SendMessageW(list_, LB_INSERTSTRING, other, reinterpret_cast<LPARAM>(actions_[static_cast<size_t>(other)].c_str()));
    SelectRow(other);
}
