// The editor's own open and save dialog: a full-screen window with the
// folder on top, a list of the folder's sub-folders and matching files
// (Name, Size, Type, Date; four views, four orders, a type filter), the
// file name box, and the soft-key bar with Open or Save and Cancel. It runs
// modally over its owner and gives the chosen full path, or nothing.
#pragma once

#include <windows.h>

#include <string>

enum class FileDialogMode { Open, Save };

// `folder` is where the dialog starts; `filters` the type filters
// ("name|pattern;pattern" entries separated by tabs, the first one chosen);
// `proposedName` the file name offered in the name box (a path gives its
// last part). The chosen file's full path, or empty when cancelled. Save
// mode asks before it returns a file that exists.
std::wstring PickFile(HWND owner, FileDialogMode mode, const std::wstring& folder, const std::wstring& filters,
                      const std::wstring& proposedName);

// The dialog's window class and its controls, for the programs that drive it.
namespace FileDialogIds {
constexpr const wchar_t* kClassName = L"qopFileDialog";
enum : int {
    kTextFolderLabel = 101,
    kTextFolder = 102,
    kToolBar = 103,
    kListFiles = 104,
    kTextFileLabel = 105,
    kEditFileName = 106,
    kTextFilter = 107,
};
// Commands: the tool-bar buttons and the items of their menus. IDOK and
// IDCANCEL are the soft keys.
enum : UINT {
    kCmdUpLevel = 200,
    kCmdViewMenu = 201,
    kCmdSortMenu = 202,
    kCmdTypeMenu = 203,
    kCmdView = 210,  // + 0..3: icons, small icons, list, detail
    kCmdSort = 220,  // + 0..3: name, size, type, time
    kCmdType = 300,  // + the filter's index
    kMaxFilters = 200,
};
}  // namespace FileDialogIds
