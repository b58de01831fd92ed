// The item editor's list of actions: the owner-drawn list, one two-line row
// per action, and the tool bar under it (add, delete, edit) with the arrow
// pair that moves the selected row up or down. The texts are kept here, one
// per row in row order, and each row of the list holds its own.
#pragma once

#include "ActionRows.h"
#include "DialogScale.h"
#include "Handles.h"
#include "RowLayout.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class ItemActionList {
  public:
    // Opens the action dialog on `action` and applies its result to the
    // item: true when the user confirmed and the item accepts the action,
    // which is then in `action`.
    using ActionEditor = std::function<bool(std::wstring& action)>;

    ItemActionList() = default;
    ItemActionList(const ItemActionList&) = delete;
    ItemActionList& operator=(const ItemActionList&) = delete;

    // Makes the list, the tool bar and the arrows in `parent`, in `font`,
    // their rows `scale` times their 96-dpi size; false when the system
    // refuses one.
    bool Create(HWND parent, HFONT font, const DisplayScale& scale, ActionEditor editor);
    // The windows went with their parent.
    void Forget();

    // One row per piece of the action list; nothing follows the last
    // separator.
    void Fill(const wchar_t* actionList);
    // The rows' texts, each followed by the list separator.
    std::wstring Joined() const;

    // The cells of the dialog's rows: the list, filling its row, and the
    // tool bar with its arrows at the right end.
    LayoutCell ListCell() const { return LayoutCell::Filling(list_, 0); }
    std::vector<LayoutCell> BarCells() const;
    // The bar's height, and the list's least height (three rows inside its
    // border), in 96-dpi units.
    static constexpr int kBarUnits = 25;
    int ListFloorUnits() const;
    // The dialog's typed handlers, for the list's, the bar's and the
    // arrows' messages; true when they were theirs.
    bool OnCommand(int id, int code);
    bool OnNotify(const NMHDR* header, LRESULT& result);
    bool OnDrawItem(const DRAWITEMSTRUCT* draw) const;

  private:
    bool MakeList(HWND parent, HFONT font);
    bool MakeBar(HWND parent, HFONT font);
    int RowCount() const { return static_cast<int>(actions_.size()); }
    int SelectedRow() const;
    std::wstring RowText(int row) const;
    void SetRowText(int row, const std::wstring& text);
    void InsertRow(int row, const std::wstring& text);
    void DeleteRow(int row);
    void SelectRow(int row);
    void UpdateBarButtons();
    void AddAction();
    void DeleteAction();
    void EditSelectedAction();
    void MoveSelectedRow(bool towardsTop);

    ActionEditor editor_;
    std::vector<std::wstring> actions_;
    HWND parent_ = nullptr;
    HWND list_ = nullptr, toolBar_ = nullptr, arrows_ = nullptr;
    ImageListHandle barImages_;
    DisplayScale scale_;
    int rowScale_ = 1;  // the rows' integer display scale

    // Made once for the run: the glyph strip and the row font.
    ActionRowPainter painter_;
    bool painterReady_ = false;
};
