// qopFileDialogDemo: opens the file dialog in a folder for pictures and for
// the journey test, and reports what the dialog shows while it is open.
//
//   qopFileDialogDemo.exe [--save] [--lang NAME] [--view N] [--sort N]
//                         [--filter N] [--fill COUNT] [--close-after MS]
//                         [--name NAME] FOLDER
//
// --fill makes COUNT files in FOLDER first (file0000.qa, ...; every fourth
// one .qb; sizes (i * 37) % 1000 + 1 bytes). --view, --sort and --filter
// choose from the dialog's menus as a user would, --close-after cancels it
// after a while (for a screenshot). While the dialog is open, lines tell
// where its buttons and rows are on the screen and what it lists, and
// "MENU open" and "MENU closed" when a pop-up menu comes and goes; at the
// end "PICKED path" or "CANCELLED".
#include "FileDialog.h"
#include "Localisation.h"
#include "aygshell.h"

#include <windows.h>
#include <commctrl.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Options {
    FileDialogMode mode = FileDialogMode::Open;
    std::wstring language, folder, name;
    int view = -1, sort = -1, filter = -1, fill = 0, closeAfter = 0;
};

Options options;
std::string lastReport;
DWORD shownAt = 0;
bool chosen = false;
bool menuOpen = false;

void Print(const std::wstring& line) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &bytes[0], size, nullptr, nullptr);
    fputs(bytes.c_str(), stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

std::wstring Centre(HWND window, RECT rect) {
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return std::to_wstring((rect.left + rect.right) / 2) + L" " + std::to_wstring((rect.top + rect.bottom) / 2);
}

// What the dialog shows now: its view, folder, order of rows and where the
// first rows are.
std::wstring Report(HWND dialog) {
    HWND list = GetDlgItem(dialog, FileDialogIds::kListFiles);
    wchar_t folder[MAX_PATH] = {};
    GetDlgItemTextW(dialog, FileDialogIds::kTextFolder, folder, MAX_PATH);
    const int count = ListView_GetItemCount(list);
    std::wstring report = L"STATE view=" + std::to_wstring(GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK) +
                          L" count=" + std::to_wstring(count) + L" folder=" + folder + L"\n";
    const int top = ListView_GetTopIndex(list);
    for (int i = top; i < count && i < top + 6; ++i) {
        wchar_t text[MAX_PATH] = {};
        ListView_GetItemText(list, i, 0, text, MAX_PATH);
        RECT row = {};
        row.left = LVIR_LABEL;
        SendMessageW(list, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&row));
        const bool selected = ListView_GetItemState(list, i, LVIS_SELECTED) != 0;
        report += L"ROW " + std::to_wstring(i) + L" " + text + L" " + Centre(list, row) + (selected ? L" selected" : L"") +
                  L"\n";
    }
    return report;
}

// Whether a pop-up menu of this program is on the screen.
bool MenuOnScreen() {
    bool shown = false;
    EnumWindows(
        [](HWND window, LPARAM parameter) WINAPI -> BOOL {
            wchar_t name[16] = {};
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            GetClassNameW(window, name, 16);
            if (process != GetCurrentProcessId() || lstrcmpW(name, L"#32768") != 0 || !IsWindowVisible(window))
                return TRUE;
            *reinterpret_cast<bool*>(parameter) = true;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

// Runs every 100 ms, inside the dialog's loop and a menu's own alike.
void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = FindWindowW(FileDialogIds::kClassName, nullptr);
    if (!dialog || !IsWindowVisible(dialog)) return;
    if (!chosen) {
        chosen = true;
        shownAt = GetTickCount();
        // The menus' choices, as their items send them.
        if (options.view >= 0) SendMessageW(dialog, WM_COMMAND, FileDialogIds::kCmdView + options.view, 0);
        if (options.sort >= 0) SendMessageW(dialog, WM_COMMAND, FileDialogIds::kCmdSort + options.sort, 0);
        if (options.filter >= 0) SendMessageW(dialog, WM_COMMAND, FileDialogIds::kCmdType + options.filter, 0);
        HWND tools = GetDlgItem(dialog, FileDialogIds::kToolBar);
        const wchar_t* names[4] = {L"up", L"view", L"sort", L"type"};
        for (UINT i = 0; i < 4; ++i) {
            RECT button = {};
            SendMessageW(tools, TB_GETRECT, FileDialogIds::kCmdUpLevel + i, reinterpret_cast<LPARAM>(&button));
            Print(std::wstring(L"BUTTON ") + names[i] + L" " + Centre(tools, button));
        }
        if (HWND bar = SHFindMenuBar(dialog)) {
            RECT keys;
            GetClientRect(bar, &keys);
            RECT left = keys, right = keys;
            left.right = right.left = keys.right / 2;
            Print(L"KEY ok " + Centre(bar, left));
            Print(L"KEY cancel " + Centre(bar, right));
        }
    }
    if (MenuOnScreen() != menuOpen) {
        menuOpen = !menuOpen;
        Print(menuOpen ? L"MENU open" : L"MENU closed");
    }
    const std::wstring report = Report(dialog);
    std::string key(report.begin(), report.end());
    if (key != lastReport) {
        lastReport = key;
        Print(report.substr(0, report.size() - 1));
    }
    if (options.closeAfter > 0 && GetTickCount() - shownAt >= static_cast<DWORD>(options.closeAfter))
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

void Fill(const std::wstring& folder, int count) {
    CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<char> bytes(1001, 'x');
    for (int i = 0; i < count; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"\\file%04d.%ls", i, i % 4 == 0 ? L"qb" : L"qa");
        HANDLE file = CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        DWORD written = 0;
        WriteFile(file, bytes.data(), (i * 37) % 1000 + 1, &written, nullptr);
        CloseHandle(file);
    }
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Plain "\n" line ends: the report is read by scripts.
    _setmode(_fileno(stdout), _O_BINARY);
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == L"--save") options.mode = FileDialogMode::Save;
        else if (argument == L"--lang" && hasValue) options.language = argv[++i];
        else if (argument == L"--view" && hasValue) options.view = _wtoi(argv[++i]) & 3;
        else if (argument == L"--sort" && hasValue) options.sort = _wtoi(argv[++i]) & 3;
        else if (argument == L"--filter" && hasValue) options.filter = _wtoi(argv[++i]);
        else if (argument == L"--fill" && hasValue) options.fill = _wtoi(argv[++i]);
        else if (argument == L"--close-after" && hasValue) options.closeAfter = _wtoi(argv[++i]);
        else if (argument == L"--name" && hasValue) options.name = argv[++i];
        else options.folder = argument;
    }
    if (options.folder.empty()) {
        fwprintf(stderr, L"usage: qopFileDialogDemo [--save] [--lang NAME] [--view N] [--sort N] [--filter N] "
                         L"[--fill COUNT] [--close-after MS] [--name NAME] FOLDER\n");
        return 2;
    }
    if (options.fill > 0) Fill(options.folder, options.fill < 100000 ? options.fill : 100000);
    if (!options.language.empty()) LoadLanguage(Locale(), ProgramFolder() + L"Lang\\", options.language);
    const std::wstring filters = Locale().texts.text[54] + L"|*.qa;*.qb;*.png;*.txt\tQA|*.qa\tQB|*.qb\t" +
                                 Locale().texts.text[55] + L"|*.*";
    SetTimer(nullptr, 0, 100, Watch);
    const std::wstring picked = PickFile(nullptr, options.mode, options.folder, filters, options.name);
    Print(picked.empty() ? L"CANCELLED" : L"PICKED " + picked);
    return 0;
}
