/*
 * Shows a full-screen dialog for browsing folders and returns the path of the file the user opens
 * or saves to, or an empty text. The rows live in `entries_`, and the list view stores only their
 * count and asks for each cell's text and icon as it draws. Buttons, menus and the filter's name
 * all end in `RunCommand`, which changes folder, view, order or filter. A new folder or filter
 * goes through `Refresh`, which reads the folder again, while a new order or view works on the
 * rows already held. The dialog ends with a result either when a file row is activated or when
 * `OnOk` accepts the name box.
 */
#include "FileDialog.h"

#include "AppPaths.h"
#include "DialogScale.h"
#include "FileDialogColumns.h"
#include "FileDialogText.h"
#include "FileTypeCache.h"
#include "FilterList.h"
#include "FolderListing.h"
#include "Localisation.h"
#include "ModalDialog.h"
#include "NameInRoom.h"
#include "PopupMenu.h"
#include "SystemDialogs.h"

#include <commctrl.h>

#include <algorithm>
#include <unordered_set>

using namespace FileDialogIds;

namespace {

// Heights of the rows in 96-dpi units.
constexpr int kRowHeight = 24;
constexpr int kFilterRowHeight = 20;
constexpr int kGap = 2;

// The file dialog texts by position in the table (file dialog 1 to 9).
enum : int { kFolderText, kFileText, kOpenText, kSaveText, kCancelText, kViewList, kSortList, kColumnList, kHintList };

// `index` is one of the positions in the enum above and is not checked here.
const std::wstring& DialogText(int index) { return Locale().fileDialog.text[index]; }

// Splits the text again at each call. A missing part comes back empty, so a translation with too
// few parts leaves a title or hint blank instead of reading past the end.
std::wstring ListPart(int index, size_t part) {
    const std::vector<std::wstring> parts = ListParts(DialogText(index));
    return part < parts.size() ? parts[part] : std::wstring();
}

// Indexed by `view_`. The order must match the view menu, whose commands count up from `kCmdView`,
// and the two constants below.
const DWORD kViewStyles[4] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
constexpr int kListView = 2, kDetailView = 3;
// The list leaves about 6 pixels on either side of a cell's text at both
// densities (seen under Wine).
constexpr int kCellPadding = 12;

// Relative paths are resolved against the process's current directory, so "." becomes that
// directory. The call returns 0 on failure and the size it needs when the buffer is too small; in
// both cases the path is returned as it came.
std::wstring FullPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, buffer, nullptr);
    if (length == 0 || length >= MAX_PATH * 2) return path;
    return buffer;
}

// True for a drive letter with its colon ("C:\a") and for a leading backslash, which covers both
// "\a" and "\\server\a". `OnOk` joins everything else to the folder shown.
bool IsAbsolute(const std::wstring& path) {
    return (path.size() >= 2 && path[1] == L':') || (!path.empty() && path[0] == L'\\');
}

// "\a\b.txt" gives "b.txt", and a text without a separator is returned whole. A path that ends in
// a separator gives an empty text, so callers cut that separator off first.
std::wstring LastPart(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// Cuts every character up to and including the space, so tabs and line ends go too. For a text of
// blanks alone `first` reaches `last`, and the result is empty.
std::wstring Trimmed(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= L' ') ++first;
    while (last > first && text[last - 1] <= L' ') --last;
    return text.substr(first, last - first);
}

// The extension a save adds to a name without one: that of the filter's
// first pattern when it is a plain "*.ext".
std::wstring DefaultExtension(const FileFilter* filter) {
    // No filter, or one without patterns, adds nothing to the name.
    if (!filter || filter->patterns.empty()) return std::wstring();
    const std::wstring& pattern = filter->patterns.front();
    if (pattern.size() < 3 || pattern.compare(0, 2, L"*.") != 0) return std::wstring();
    // Keeps the dot: "*.txt" gives ".txt". For "*.*" this is ".*", which the next test turns down
    // because a wildcard cannot be part of a file name.
    const std::wstring extension = pattern.substr(1);
    if (extension.find_first_of(L"*?") != std::wstring::npos) return std::wstring();
    return extension;
}

// A full-screen frame without a caption: the folder row takes the top.
class FileDialog : public ModalDialog {
  public:
    // An empty folder means the current directory. Any folder part of the proposed name is
    // dropped, so the name box starts with a bare file name.
    FileDialog(FileDialogMode mode, const std::wstring& folder, const std::wstring& filters,
               const std::wstring& proposedName)
        : ModalDialog(FrameStyle{kClassName, false}), mode_(mode),
          folder_(WithSeparator(FullPath(folder.empty() ? std::wstring(L".") : folder))),
          filters_(ParseFilters(filters)), proposedName_(LastPart(proposedName)) {
        // Each filter takes one command ID counted from `kCmdType`, so the number of filters has
        // to stay within a fixed limit.
        if (filters_.size() > kMaxFilters) filters_.resize(kMaxFilters);
    }

    // The chosen file's full path, or empty.
    const std::wstring& result() const { return result_; }

  private:
    bool OnInit() override;
    // Returns true only after `result_` has been set; false means the dialog has more to do, such
    // as showing a folder just opened.
    bool OnOk() override;
    void OnSize() override { Layout(); }
    SoftKeyTexts SoftKeys() const override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnNotify(NMHDR* header, LRESULT& result) override;

    void CreateControls();
    void CreateToolBar();
    void SetTexts();
    void Layout();
    void FitColumns();
    void FitListColumn();
    // Shortens a name for display only; `entries_` keeps the full name, from which paths are
    // built.
    std::wstring ShownName(int row, const std::wstring& name) const;

    void RunCommand(UINT command);
    void OnGetDisplayInfo(NMLVDISPINFOW* info);
    void OnSelectionChanged();
    bool Activate(int index);
    void ShowToolMenu(UINT button);

    void Navigate(const std::wstring& folder, const std::wstring& select = std::wstring());
    void Refresh(const std::wstring& select);
    void SetView(int view);
    void SetSort(int order);
    void SetFilter(int index);
    const FileFilter* CurrentFilter() const;
    int SelectedIndex() const;
    void SelectName(const std::wstring& name);

    HWND list_ = nullptr;
    HWND toolBar_ = nullptr;
    HWND fileName_ = nullptr;
    ImageListHandle toolImages_;  // the tool bar borrows it

    FileDialogMode mode_;
    // Names are appended to it directly, so the trailing separator must be kept whenever it is
    // set.
    std::wstring folder_;  // with its trailing separator
    std::vector<FileFilter> filters_;
    std::wstring proposedName_;
    // Index into `filters_`. It keeps its value while a typed pattern is in force.
    int filterIndex_ = 0;
    bool typedFilterActive_ = false;  // a pattern typed in the name box
    FileFilter typedFilter_;
    // Starts as the detail view, in step with the `LVS_REPORT` style the list is created with.
    int view_ = 3;
    SortOrder sort_ = SortOrder::Name;
    // Row `i` of the list is `entries_[i]`. The list has no copy, so a change here needs a
    // repaint, and a new count when the length changes.
    std::vector<FolderEntry> entries_;
    FileTypeCache types_;
    // It is a member because the list or the tooltip may read the text after the handler has
    // returned; button hints use it as well.
    std::wstring cellText_;  // the text handed to the list for one cell
    bool dateWithTime_ = true;  // false when the Date column has room for the date alone

    std::wstring result_;
};

bool FileDialog::OnInit() {
    // The list view and tool bar classes have to be registered before `CreateControls` makes
    // windows of them.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    CreateControls();
    // The dialog can work without its tool bar, but not without the list or the name box.
    if (!list_ || !fileName_) return false;
    // The layout comes when the frame has made the soft keys.
    SetTexts();
    SetWindowTextW(fileName_, proposedName_.c_str());
    // The list has no size yet, so the column widths found here are provisional; `Layout` fits
    // them again.
    Refresh(std::wstring());
    FocusWhenShown(fileName_);
    return true;
}

// Every control is made with an empty rectangle and gets its place in `Layout`. The order of
// creation is also the tab order: the list comes before the name box.
void FileDialog::CreateControls() {
    auto child = [&](const wchar_t* className, DWORD style, int id, DWORD exStyle = 0) {
        return Control(className, L"", style, id, 0, 0, 0, 0, exStyle);
    };
    // `SS_NOPREFIX` shows an "&" in a text as it is, instead of underlining the next letter.
    child(L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kTextFolderLabel);
    child(L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_PATHELLIPSIS, kTextFolder);
    CreateToolBar();
    // `LVS_OWNERDATA` makes the list ask for its cells through `LVN_GETDISPINFOW`.
    // `LVS_SHAREIMAGELISTS` keeps it from destroying the image lists with itself, as they belong
    // to `FileTypeCache`. `LVS_SHOWSELALWAYS` leaves the selected row marked while the name box
    // has the focus.
    list_ = child(WC_LISTVIEWW,
                  WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS |
                      LVS_AUTOARRANGE,
                  kListFiles, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    ListView_SetImageList(list_, FileTypeCache::SmallImages(), LVSIL_SMALL);
    ListView_SetImageList(list_, FileTypeCache::LargeImages(), LVSIL_NORMAL);
    // The widths come with the layout (FitColumns).
    for (int column = 0; column < 4; ++column) {
        LVCOLUMNW info = {};
        info.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM;
        // Column 1 holds the sizes, which line up at the right.
        info.fmt = column == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        info.pszText = const_cast<wchar_t*>(L"");
        info.iSubItem = column;
        ListView_InsertColumn(list_, column, &info);
    }
    child(L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kTextFileLabel);
    fileName_ = child(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, kEditFileName, WS_EX_CLIENTEDGE);
    // Tapping the filter's name opens the type menu, as its button does.
    child(L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS | SS_NOTIFY, kTextFilter);
}

void FileDialog::CreateToolBar() {
    // Without the `CCS_` styles the tool bar would size itself and move to the edge of its parent,
    // undoing the place `Layout` gives it.
    toolBar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NODIVIDER |
                                   CCS_NOPARENTALIGN,
                               0, 0, 0, 0, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolBar)),
                               GetModuleHandleW(nullptr), nullptr);
    if (!toolBar_) return;
    // A tool bar made with `CreateWindowExW` must be told the size of `TBBUTTON` before any button
    // is added.
    SendMessageW(toolBar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The system's view pictures (parent folder, details, sort) and its
    // standard "find" picture for the type filter, enlarged on a dense
    // screen.
    const LRESULT viewStart = SendMessageW(toolBar_, TB_LOADIMAGES, IDB_VIEW_SMALL_COLOR,
                                           reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    const LRESULT standardStart = SendMessageW(toolBar_, TB_LOADIMAGES, IDB_STD_SMALL_COLOR,
                                               reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    HIMAGELIST system = reinterpret_cast<HIMAGELIST>(SendMessageW(toolBar_, TB_GETIMAGELIST, 0, 0));
    // Both sets of pictures share one image list, so each index is the picture's constant added to
    // the position where its set starts.
    const int pictures[4] = {static_cast<int>(viewStart) + VIEW_PARENTFOLDER, static_cast<int>(viewStart) + VIEW_DETAILS,
                             static_cast<int>(viewStart) + VIEW_SORTNAME, static_cast<int>(standardStart) + STD_FIND};
    int width = 16, height = 16;
    if (system) ImageList_GetIconSize(system, &width, &height);
    // Pictures are enlarged but never shrunk: 16 pixels become 32 at scale 2, and at scale 1 they
    // stay 16, which skips the copy below.
    const int side = std::max(width, ScaleX(scale(), width));
    // Copying the pictures into a list of our own costs more than the rest
    // of the tool bar together (15-22 ms of its 16-29 ms, measured under
    // Wine), so it is done only where they must be enlarged.
    if (system && side != width) {
        toolImages_.Reset(ImageList_Create(side, side, ILC_COLOR32 | ILC_MASK, 4, 0));
        for (int picture : pictures) {
            IconHandle icon(ImageList_GetIcon(system, picture, ILD_NORMAL));
            // A picture that cannot be copied is replaced by the standard application icon, so
            // that later pictures keep the positions their buttons expect. That icon is shared by
            // the system and needs no freeing.
            if (!icon || ImageList_AddIcon(toolImages_.get(), icon.get()) < 0)
                ImageList_AddIcon(toolImages_.get(), LoadIconW(nullptr, IDI_APPLICATION));
        }
        SendMessageW(toolBar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(side, side));
        SendMessageW(toolBar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(toolImages_.get()));
    }
    // Same order as `pictures` and as the parts of the hint text. `OnNotify` finds a hint by
    // subtracting `kCmdUpLevel`, so these IDs must also be consecutive.
    const UINT commands[4] = {kCmdUpLevel, kCmdViewMenu, kCmdSortMenu, kCmdTypeMenu};
    TBBUTTON buttons[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The enlarged list holds just the four pictures at 0 to 3; the system's list has them at
        // the positions worked out above.
        buttons[i].iBitmap = toolImages_ ? i : pictures[i];
        buttons[i].idCommand = static_cast<int>(commands[i]);
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
    }
    SendMessageW(toolBar_, TB_ADDBUTTONSW, 4, reinterpret_cast<LPARAM>(buttons));
    SendMessageW(toolBar_, TB_AUTOSIZE, 0, 0);
}

SoftKeyTexts FileDialog::SoftKeys() const {
    return {DialogText(mode_ == FileDialogMode::Save ? kSaveText : kOpenText), DialogText(kCancelText)};
}

void FileDialog::SetTexts() {
    SetControlTexts({{kTextFolderLabel, kFolderText, L"", DialogText}, {kTextFileLabel, kFileText, L"", DialogText}});
    for (int column = 0; column < 4; ++column) {
        const std::wstring title = ListPart(kColumnList, column);
        LVCOLUMNW info = {};
        info.mask = LVCF_TEXT;
        info.pszText = const_cast<wchar_t*>(title.c_str());
        ListView_SetColumn(list_, column, &info);
    }
}

// From top to bottom: the folder row with the tool bar at its right, the list, the name row and
// the filter row. The list takes what the others leave: at scale 1 a content height of 294 puts
// the filter at 274 and the name at 250, so the list is 226 high.
void FileDialog::Layout() {
    const RECT content = ContentArea();
    const int width = content.right;
    const int gap = ScaleX(scale(), kGap);
    const int row = ScaleY(scale(), kRowHeight);
    const int folderLabel = TextWidth(DialogText(kFolderText)) + gap;
    const int fileLabel = TextWidth(DialogText(kFileText)) + gap;

    // Stays zero without a tool bar, and the folder's path then gets that room.
    SIZE tools = {};
    if (toolBar_) SendMessageW(toolBar_, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&tools));
    const int toolsTop = std::max(0, (row - static_cast<int>(tools.cy)) / 2);
    auto place = [&](int id, int x, int y, int w, int h) {
        // In a very narrow or low window the sums can fall below zero; such a control gets no
        // extent.
        SetWindowPos(GetDlgItem(hwnd(), id), nullptr, x, y, std::max(0, w), std::max(0, h), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(kTextFolderLabel, gap, 0, folderLabel, row);
    // Ends one gap before the tool bar, which itself stands one gap from the right edge.
    place(kTextFolder, gap + folderLabel, 0, width - tools.cx - 2 * gap - folderLabel - gap, row);
    place(kToolBar, width - tools.cx - gap, toolsTop, tools.cx, tools.cy);
    const int filterTop = content.bottom - ScaleY(scale(), kFilterRowHeight);
    const int fileTop = filterTop - row;
    place(kListFiles, 0, row, width, fileTop - row);
    place(kTextFileLabel, gap, fileTop, fileLabel, row);
    const int editHeight = ScaleY(scale(), 20);
    // Centres the box in its row: at scale 1 a height of 20 in a row of 24 starts 2 pixels down.
    place(kEditFileName, gap + fileLabel, fileTop + (row - editHeight) / 2, width - fileLabel - 2 * gap, editHeight);
    place(kTextFilter, gap, filterTop, width - 2 * gap, ScaleY(scale(), kFilterRowHeight));
    // Must follow the placing of the list, whose client width it reads.
    FitColumns();
}

// Gives Size, Type and Date the width their texts take in the list's font
// and Name the rest, so the detail view fits the list's width.
void FileDialog::FitColumns() {
    // A column's divider takes an edge beside the cell's padding.
    const int padding = kCellPadding + 2 * GetSystemMetrics(SM_CXEDGE);
    auto need = [&](const std::wstring& text) { return ListView_GetStringWidth(list_, text.c_str()) + padding; };
    // Only the largest size is measured and stands for all the others. Folders show no size, so in
    // a list of folders alone the title decides the width.
    uint64_t largest = 0;
    bool anyFile = false;
    // A set, so that a type shared by many rows is measured once.
    std::unordered_set<std::wstring> types;
    for (const FolderEntry& entry : entries_) {
        if (!entry.isFolder) {
            anyFile = true;
            largest = std::max(largest, entry.size);
        }
        types.insert(entry.typeName);
    }
    ColumnNeeds needs;
    needs.size = need(ListPart(kColumnList, 1));
    if (anyFile) needs.size = std::max(needs.size, need(FileSizeText(largest)));
    needs.type = need(ListPart(kColumnList, 2));
    for (const std::wstring& type : types) needs.type = std::max(needs.type, need(type));
    // A late day and hour of a late month: as wide as the date and time
    // texts of this locale get.
    const SYSTEMTIME sample = {2000, 12, 4, 28, 22, 58, 58, 0};
    FILETIME sampleTime = {};
    SystemTimeToFileTime(&sample, &sampleTime);
    // Joins the two halves into the single 64-bit time that `FileTimeText` takes, as it does for
    // an entry's `modified`.
    const uint64_t sampleValue = (static_cast<uint64_t>(sampleTime.dwHighDateTime) << 32) | sampleTime.dwLowDateTime;
    const int dateTitle = need(ListPart(kColumnList, 3));
    // The column must hold its title too, so the title's width is the least for both forms of the
    // date.
    needs.dateWithTime = std::max(dateTitle, need(FileTimeText(sampleValue, true)));
    needs.dateAlone = std::max(dateTitle, need(FileTimeText(sampleValue, false)));

    // The vertical scroll bar's room is kept when the rows need it, even
    // before the list has shown it.
    RECT client = {};
    GetClientRect(list_, &client);
    int available = client.right;
    const bool needsScrollBar = static_cast<int>(entries_.size()) > ListView_GetCountPerPage(list_);
    // The client width already leaves out a scroll bar that is showing, so its width is taken off
    // only while it is still to come.
    if (needsScrollBar && !(GetWindowLongPtrW(list_, GWL_STYLE) & WS_VSCROLL))
        available -= GetSystemMetrics(SM_CXVSCROLL);
    const ColumnWidths widths = FitDetailColumns(available, needs);
    const int columnWidths[4] = {widths.name, widths.size, widths.type, widths.date};
    // Setting a width costs the list more the more rows it holds (seen
    // under Wine), so only the widths that change are set.
    for (int column = 0; column < 4; ++column) {
        if (ListView_GetColumnWidth(list_, column) != columnWidths[column])
            ListView_SetColumnWidth(list_, column, columnWidths[column]);
    }
    // Returns at once in the other views, so this method can be called whatever the view.
    FitListColumn();
    // The date texts change form although no row has changed, so the list must be made to ask for
    // them again.
    if (widths.dateWithTime != dateWithTime_) {
        dateWithTime_ = widths.dateWithTime;
        InvalidateRect(list_, nullptr, TRUE);
    }
}

bool FileDialog::OnCommand(int id, int code, HWND) {
    // Every other ID goes to `RunCommand`, which does nothing for one outside its ranges.
    if (id == kTextFilter && code == STN_CLICKED) ShowToolMenu(kCmdTypeMenu);
    else RunCommand(static_cast<UINT>(id));
    return true;
}

void FileDialog::RunCommand(UINT command) {
    if (command == kCmdUpLevel) {
        // Empty when there is no folder above, and the command then has no effect.
        const std::wstring parent = ParentFolder(folder_);
        if (!parent.empty()) {
            // The folder we leave is selected, to come back to it at once.
            const std::wstring left = LastPart(folder_.substr(0, folder_.size() - 1));
            // `left` was taken without the trailing separator: "\a\b\" is cut to "\a\b", whose
            // last part is "b".
            Navigate(parent, left);
        }
    } else if (command == kCmdViewMenu || command == kCmdSortMenu || command == kCmdTypeMenu) {
        ShowToolMenu(command);
    } else if (command >= kCmdView && command < kCmdView + 4) {
        SetView(static_cast<int>(command - kCmdView));
    } else if (command >= kCmdSort && command < kCmdSort + 4) {
        // The offset is cast straight to `SortOrder`, so the sort menu's order has to match that
        // type's values.
        SetSort(static_cast<int>(command - kCmdSort));
    } else if (command >= kCmdType && command < kCmdType + filters_.size()) {
        // The test above keeps the index inside `filters_`: with three filters only the offsets 0
        // to 2 arrive here.
        SetFilter(static_cast<int>(command - kCmdType));
    }
}

void FileDialog::ShowToolMenu(UINT button) {
    PopupMenu menu;
    std::vector<std::wstring> texts;
    if (button == kCmdViewMenu) {
        for (size_t i = 0; i < 4; ++i) texts.push_back(ListPart(kViewList, i));
        menu.SetChoices(texts, kCmdView, view_);
    } else if (button == kCmdSortMenu) {
        for (size_t i = 0; i < 4; ++i) texts.push_back(ListPart(kSortList, i));
        menu.SetChoices(texts, kCmdSort, static_cast<int>(sort_));
    } else {
        for (const FileFilter& filter : filters_) texts.push_back(filter.name);
        // Without filters there is nothing to choose, so no menu opens.
        if (texts.empty()) return;
        // While a typed pattern is in force none of the listed filters is the current one, hence
        // the -1.
        menu.SetChoices(texts, kCmdType, typedFilterActive_ ? -1 : filterIndex_);
    }
    // Under the button, or under the filter's name when that was tapped.
    RECT place = {};
    // Looks the button up by its command ID and answers in tool bar coordinates, which are mapped
    // to the screen. The filter's name gives the place only when this call fails, for instance
    // without a tool bar.
    if (SendMessageW(toolBar_, TB_GETRECT, button, reinterpret_cast<LPARAM>(&place))) {
        MapWindowPoints(toolBar_, nullptr, reinterpret_cast<POINT*>(&place), 2);
    } else {
        GetWindowRect(GetDlgItem(hwnd(), kTextFilter), &place);
    }
    const UINT chosen = menu.Show(hwnd(), POINT{place.left, place.bottom});
    // The choice comes back as a command from one of the three ranges, so this call does not open
    // another menu. Zero means nothing was chosen.
    if (chosen) RunCommand(chosen);
}

bool FileDialog::OnNotify(NMHDR* header, LRESULT& result) {
    result = 0;
    if (header->code == TTN_GETDISPINFOW) {
        // The buttons' hints, in button order.
        auto* tip = reinterpret_cast<NMTTDISPINFOW*>(header);
        // For a tool bar's tooltip this is the command ID of the button.
        const UINT_PTR command = header->idFrom;
        if (command >= kCmdUpLevel && command <= kCmdTypeMenu) {
            cellText_ = ListPart(kHintList, command - kCmdUpLevel);
            tip->lpszText = const_cast<wchar_t*>(cellText_.c_str());
            tip->hinst = nullptr;
        }
        return true;
    }
    if (header->idFrom != static_cast<UINT_PTR>(kListFiles)) return true;
    switch (header->code) {
    case LVN_GETDISPINFOW:
        OnGetDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(header));
        return true;
    case LVN_ITEMCHANGED: {
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Only a row that ends up selected counts; one that loses its selection leaves the name
        // box alone.
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED)) OnSelectionChanged();
        return true;
    }
    case LVN_ITEMACTIVATE:
        // A folder is opened and the dialog stays; only a file ends it. `Activate` also turns down
        // an index of -1.
        if (Activate(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem)) End(IDOK);
        return true;
    }
    return true;
}

void FileDialog::OnGetDisplayInfo(NMLVDISPINFOW* info) {
    LVITEMW& item = info->item;
    // `Refresh` replaces `entries_` before it tells the list the new count, so in between the list
    // can ask for a row that is gone.
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= entries_.size()) return;
    const FolderEntry& entry = entries_[item.iItem];
    if (item.mask & LVIF_IMAGE) item.iImage = entry.iconIndex;
    if (item.mask & LVIF_TEXT) {
        switch (item.iSubItem) {
        case 0: cellText_ = ShownName(item.iItem, entry.name); break;
        case 1: cellText_ = entry.isFolder ? std::wstring() : FileSizeText(entry.size); break;
        case 2: cellText_ = entry.typeName; break;
        case 3: cellText_ = FileTimeText(entry.modified, dateWithTime_); break;
        default: cellText_.clear();
        }
        // Copies into the list's own buffer, cutting the text to fit and always ending it with a
        // null.
        if (item.pszText && item.cchTextMax > 0) lstrcpynW(item.pszText, cellText_.c_str(), item.cchTextMax);
    }
}

// The name in the room its row's label gives it, in the views whose names
// stand in columns; the icon views lay their labels out themselves.
std::wstring FileDialog::ShownName(int row, const std::wstring& name) const {
    // The measuring below relies on column widths, so the icon views get the full name.
    if (view_ != kListView && view_ != kDetailView) return name;
    // A detail row's label is its first column less the icon; a list view
    // measures its label by the text, so there the room is its column's.
    RECT label = {}, icon = {};
    if (!ListView_GetItemRect(list_, row, &label, view_ == kDetailView ? LVIR_LABEL : LVIR_BOUNDS) ||
        !ListView_GetItemRect(list_, row, &icon, LVIR_ICON))
        return name;
    // The bounds used in the list view include the icon, hence the larger of the two left edges.
    // With bounds from 0 to 120 and an icon ending at 18, the name has 120 - 18 - 12 = 90 pixels.
    const int room = label.right - std::max(label.left, icon.right) - kCellPadding;
    return NameInRoom(name, room, [this](const std::wstring& text) { return ListView_GetStringWidth(list_, text.c_str()); });
}

// In the list view a column is as wide as its longest name needs, but no
// wider than the list: a name that still does not fit is cut in the middle.
void FileDialog::FitListColumn() {
    if (view_ != kListView) return;
    int icon = 0, iconHeight = 0;
    ImageList_GetIconSize(ListView_GetImageList(list_, LVSIL_SMALL), &icon, &iconHeight);
    int widest = 0;
    for (const FolderEntry& entry : entries_) widest = std::max(widest, ListView_GetStringWidth(list_, entry.name.c_str()));
    RECT client = {};
    GetClientRect(list_, &client);
    // With a 16-pixel icon, a widest name of 100 needs 100 + 16 + 12 = 128 pixels. A widest name
    // of 300 would need 328, which a list 240 wide limits to 240.
    const int width = std::min<int>(client.right, widest + icon + kCellPadding);
    // The width is 0 as long as the list has no size, and is not set then.
    if (width > 0 && ListView_GetColumnWidth(list_, 0) != width) ListView_SetColumnWidth(list_, 0, width);
}

void FileDialog::OnSelectionChanged() {
    const int index = SelectedIndex();
    // Selecting a folder keeps the text, so a proposed name survives browsing to another folder.
    if (index >= 0 && !entries_[index].isFolder) SetWindowTextW(fileName_, entries_[index].name.c_str());
}

// A folder is opened; a file becomes the result: true then.
bool FileDialog::Activate(int index) {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return false;
    if (entries_[index].isFolder) {
        // The new path is complete before the call, which matters because `Navigate` replaces both
        // `folder_` and `entries_`.
        Navigate(folder_ + entries_[index].name);
        return false;
    }
    result_ = folder_ + entries_[index].name;
    return true;
}

bool FileDialog::OnOk() {
    wchar_t buffer[MAX_PATH * 2] = {};
    GetWindowTextW(fileName_, buffer, MAX_PATH * 2);
    const std::wstring typed = Trimmed(buffer);
    const int selected = SelectedIndex();
    // An empty box means the selected row. A folder selected in the focused list is opened even
    // when the box holds a name; otherwise a proposed name would be accepted instead.
    if (typed.empty() || (GetFocus() == list_ && selected >= 0 && entries_[selected].isFolder))
        return selected >= 0 && Activate(selected);
    if (typed.find_first_of(L"*?") != std::wstring::npos) {
        // A pattern typed in the name box filters the list until a filter
        // is chosen again.
        typedFilter_ = ParseFilters(L"|" + typed).front();
        typedFilterActive_ = true;
        Refresh(std::wstring());
        return false;
    }
    // A relative name counts from the folder shown, not from the process's current directory.
    // `FullPath` also resolves parts such as "..".
    std::wstring path = FullPath(IsAbsolute(typed) ? typed : folder_ + typed);
    if (IsFolder(path)) {
        // Left in place, the text would be looked up again inside the new folder at the next OK.
        SetWindowTextW(fileName_, L"");
        Navigate(path);
        return false;
    }
    if (mode_ == FileDialogMode::Open) {
        // A file to open must exist; otherwise the dialog beeps and stays, with the text ready to
        // correct.
        if (!IsFile(path)) {
            MessageBeep(MB_ICONWARNING);
            return false;
        }
        result_ = path;
        return true;
    }
    // Comes before the test for an existing file, so that the question is about the final name:
    // "notes" with the filter "*.txt" is checked as "notes.txt".
    if (LowerExtension(LastPart(path)).empty()) path += DefaultExtension(CurrentFilter());
    if (IsFile(path)) {
        const std::wstring question = ReplaceQuestion(LocaleText(kTextReplaceFile), LastPart(path));
        if (CeMessageBoxW(hwnd(), question.c_str(), L"qopLauncher", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    result_ = path;
    return true;
}

// Brings the path into the form `folder_` needs, full and with its separator, before the rows are
// read. `select` names the row to mark afterwards; empty marks none.
void FileDialog::Navigate(const std::wstring& folder, const std::wstring& select) {
    folder_ = WithSeparator(FullPath(folder));
    Refresh(select);
}

void FileDialog::Refresh(const std::wstring& select) {
    SetDlgItemTextW(hwnd(), kTextFolder, folder_.c_str());
    // The button is disabled in a folder that has none above it.
    SendMessageW(toolBar_, TB_ENABLEBUTTON, kCmdUpLevel, MAKELPARAM(!ParentFolder(folder_).empty(), 0));
    const FileFilter* filter = CurrentFilter();
    std::wstring filterText;
    if (filter) {
        filterText = filter->name;
        std::wstring patterns;
        for (const std::wstring& pattern : filter->patterns) patterns += (patterns.empty() ? L"" : L";") + pattern;
        // A filter with a name shows as "Name (*.a;*.b)", one without a name as the patterns
        // alone.
        if (!patterns.empty()) filterText += (filterText.empty() ? L"" : L" ") + (L"(" + patterns + L")");
    }
    SetDlgItemTextW(hwnd(), kTextFilter, filterText.c_str());
    entries_ = ListFolder(folder_, filter, types_);
    SortEntries(entries_, sort_);
    // Index -1 means every row. Selection is kept by position, so an old one would otherwise land
    // on an unrelated entry.
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemCountEx(list_, static_cast<int>(entries_.size()), 0);
    // Needs the new entries and the new count, as it measures the former and uses the latter to
    // judge the scroll bar.
    FitColumns();
    InvalidateRect(list_, nullptr, TRUE);
    // Comes last, since the row's index is known only once the entries are sorted and counted.
    if (!select.empty()) SelectName(select);
}

void FileDialog::SetView(int view) {
    // Set before the style, because the change can make the list ask for names and `ShownName`
    // goes by `view_`.
    view_ = view;
    const LONG_PTR style = GetWindowLongPtrW(list_, GWL_STYLE);
    // Replaces only the view bits; the others, such as `LVS_OWNERDATA`, stay as they were.
    SetWindowLongPtrW(list_, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | kViewStyles[view]);
    // Each view keeps its own width of the first column.
    if (view == kListView) FitListColumn();
    else FitColumns();
    InvalidateRect(list_, nullptr, TRUE);
}

void FileDialog::SetSort(int order) {
    const int selected = SelectedIndex();
    // Sorting moves the entries, so the selection is remembered by name and looked up again
    // afterwards.
    const std::wstring keep = selected >= 0 ? entries_[selected].name : std::wstring();
    sort_ = static_cast<SortOrder>(order);
    SortEntries(entries_, sort_);
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    InvalidateRect(list_, nullptr, TRUE);
    if (!keep.empty()) SelectName(keep);
}

void FileDialog::SetFilter(int index) {
    filterIndex_ = index;
    // Must be cleared before `Refresh`, since `CurrentFilter` prefers the typed pattern to the
    // chosen filter.
    typedFilterActive_ = false;
    Refresh(std::wstring());
}

// Points into this object, so the caller must not free it. Null means that no filter applies.
const FileFilter* FileDialog::CurrentFilter() const {
    if (typedFilterActive_) return &typedFilter_;
    if (filters_.empty()) return nullptr;
    return &filters_[filterIndex_];
}

int FileDialog::SelectedIndex() const {
    const int index = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
    // Checked against `entries_` as well, so a caller can use any index other than -1 without a
    // further test.
    return index >= 0 && static_cast<size_t>(index) < entries_.size() ? index : -1;
}

// Compares names exactly, including case, and does nothing without a match. Selecting a file this
// way also notifies the dialog, which puts the name into the name box.
void FileDialog::SelectName(const std::wstring& name) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) {
            const int index = static_cast<int>(i);
            ListView_SetItemState(list_, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ListView_EnsureVisible(list_, index, FALSE);
            return;
        }
    }
}

}  // namespace

// An empty text stands for cancelling and for failure alike: exceptions stop here, and the caller
// cannot tell the two apart.
std::wstring PickFile(HWND owner, FileDialogMode mode, const std::wstring& folder, const std::wstring& filters,
                      const std::wstring& proposedName) {
    try {
        FileDialog dialog(mode, folder, filters, proposedName);
        // The path is copied out while `dialog` still exists, since `result()` refers to its
        // member.
        return dialog.Run(owner, L"") == IDOK ? dialog.result() : std::wstring();
    } catch (...) {
        return std::wstring();
    }
}
