#include "ItemEditorActions.h"

#include "ApplicationWindow.h"
#include "ItemEditorDialog.h"
#include "Localisation.h"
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
    // The list holds no rows of its own, only their count: it asks for each
    // row's text, and a new list of actions is one message, not one per row.
    // It borrows its image list: this object frees it, once.
    list_ = Child(parent, WC_LISTVIEWW,
                  WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED | LVS_OWNERDATA |
                      LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                  kItemListActions, font);
    if (!list_) return false;
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    // The rows take their height from the small pictures: two lines of a
    // glyph, on a dense screen as many times taller as the glyphs are drawn
    // larger, so that they stay as easy to read and to tap.
    rowScale_ = std::max(1, RoundHalfEven(scale_.y));
    rowImages_.Reset(ImageList_Create(1, ActionRowPainter::RowHeight(rowScale_), ILC_COLOR24, 1, 0));
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowImages_.get()));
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
    rowImages_.Reset();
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
    // Each message the list or the bar is sent costs a kept dialog's
    // opening: only what this opening changes.
    if (SelectedRow() >= 0) SelectRow(-1);
    actions_ = SplitActionList(actionList);
    Recount();
    if (SendMessageW(list_, LVM_GETTOPINDEX, 0, 0) != 0) SendMessageW(list_, LVM_ENSUREVISIBLE, 0, FALSE);
    UpdateBarButtons();
}

// The list's count of rows as the texts have them; every row drawn again.
void ItemActionList::Recount() {
    SendMessageW(list_, LVM_SETITEMCOUNT, actions_.size(), 0);
    FitColumn();
    InvalidateRect(list_, nullptr, FALSE);
}

std::wstring ItemActionList::Joined() const { return JoinActionList(actions_); }

// The one column is as wide as the list inside its scroll bar, which comes
// and goes with the number of rows; a wider column would add a horizontal
// bar that steals a row's height on the small screen.
void ItemActionList::FitColumn() {
    if (!list_) return;
    // The list shows or hides its bar only later, so the width is that of
    // the list without a bar, less the bar's when the rows will need one.
    RECT listClient = {};
    GetClientRect(list_, &listClient);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const LONG style = GetWindowLongW(list_, GWL_STYLE);
    const int full = listClient.right + ((style & WS_VSCROLL) ? bar : 0);
    const int fullHeight = listClient.bottom + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    RECT first = {};
    first.left = LVIR_BOUNDS;
    const int rows = RowCount();
    const bool scrolls = rows > 0 && SendMessageW(list_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)) &&
                         static_cast<long long>(first.bottom - first.top) * rows > fullHeight;
    const int width = std::max(1, full - (scrolls ? bar : 0));
    if (SendMessageW(list_, LVM_GETCOLUMNWIDTH, 0, 0) == width) return;
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, width);
    // The list repaints only the strip the column gained or lost; a row is
    // laid out from its right end too, so all of it is drawn again.
    InvalidateRect(list_, nullptr, FALSE);
}

bool ItemActionList::OnCommand(int id) {
    switch (id) {
    case kItemCmdAdd: AddAction(); return true;
    case kItemCmdDelete: DeleteAction(); return true;
    case kItemCmdEdit: EditSelectedAction(); return true;
    }
    return false;
}

bool ItemActionList::OnNotify(const NMHDR* header, LRESULT& result) {
    if (header->idFrom == kItemListActions) {
        if (header->code == LVN_ITEMCHANGED) UpdateBarButtons();
        if (header->code == LVN_GETDISPINFOW)
            GiveRowText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(header)));
        if (header->code == NM_DBLCLK && SelectedRow() >= 0) EditSelectedAction();
        result = 0;
        return true;
    }
    if (header->idFrom == kItemUpDownRows && header->code == UDN_DELTAPOS) {
        // The arrows only move rows: their own position never changes.
        const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
        if (change->iDelta != 0) MoveSelectedRow(change->iDelta > 0);
        result = TRUE;
        return true;
    }
    return false;
}

bool ItemActionList::OnDrawItem(const DRAWITEMSTRUCT* draw) const {
    if (draw->CtlID != kItemListActions || draw->CtlType != ODT_LISTVIEW) return false;
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    painter_.Draw(draw->hDC, draw->rcItem, RowText(static_cast<int>(draw->itemID)), selected, rowScale_);
    return true;
}

int ItemActionList::SelectedRow() const {
    return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::wstring ItemActionList::RowText(int row) const {
    return row >= 0 && row < RowCount() ? actions_[static_cast<size_t>(row)] : std::wstring();
}

void ItemActionList::SetRowText(int row, const std::wstring& text) {
    if (row < 0 || row >= RowCount()) return;
    actions_[static_cast<size_t>(row)] = text;
    RECT bounds = {};
    bounds.left = LVIR_BOUNDS;
    if (SendMessageW(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds)))
        InvalidateRect(list_, &bounds, FALSE);
}

// The callers select the row they want afterwards: the list keeps its
// selection by row number, not by text.
void ItemActionList::InsertRow(int row, const std::wstring& text) {
    row = std::max(0, std::min(row, RowCount()));
    actions_.insert(actions_.begin() + row, text);
    Recount();
}

void ItemActionList::DeleteRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    actions_.erase(actions_.begin() + row);
    SelectRow(-1);
    Recount();
}

// A row's text, asked for by the list (for a reader of its rows' texts).
void ItemActionList::GiveRowText(NMLVDISPINFOW& info) const {
    if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
    const std::wstring text = RowText(info.item.iItem);
    const size_t room = static_cast<size_t>(info.item.cchTextMax) - 1;
    const size_t length = std::min(text.size(), room);
    text.copy(info.item.pszText, length);
    info.item.pszText[length] = L'\0';
}

void ItemActionList::SelectRow(int row) {
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = 0;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    if (row < 0) return;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    SendMessageW(list_, LVM_ENSUREVISIBLE, row, FALSE);
}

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
    if (MessageBoxW(parent_, LocaleText(52).c_str(), kApplicationWindowTitle, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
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
    SelectRow(other);
    InvalidateRect(list_, nullptr, FALSE);
}
