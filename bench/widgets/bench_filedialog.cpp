// The file dialog on a folder of 2,000 files: from the call that opens it
// to the first paint of its list, against the floor Wine sets for showing
// that many files: a top-level window of the dialog's size holding only a
// report list view of 2,000 virtual rows (4 columns of short texts),
// created, activated and painted. Goal: within 3 times that floor. The
// stages beside it: the plain directory listing of the same folder (names,
// sizes and times through FindFirstFile), the dialog's own listing (with
// the shell's type information, asked once per extension) and the dialog
// opened on an empty folder; and the smaller floors: the plain window, and
// the window with an empty list view.
#include "BenchClock.h"
#include "DialogBench.h"
#include "FileDialog.h"
#include "FolderListing.h"
#include "TempFolder.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 2000;

void Fill(const std::wstring& folder) {
    std::vector<char> bytes(1001, 'x');
    const wchar_t* extensions[4] = {L"png", L"txt", L"qa", L"exe"};
    for (int i = 0; i < kFiles; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"\\file%04d.%ls", i, extensions[i % 4]);
        HANDLE file = CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        DWORD written = 0;
        WriteFile(file, bytes.data(), (i * 37) % 1000 + 1, &written, nullptr);
        CloseHandle(file);
    }
}

struct PlainEntry {
    std::wstring name;
    uint64_t size;
    FILETIME time;
    DWORD attributes;
};

size_t PlainListing(const std::wstring& folder) {
    std::vector<PlainEntry> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        entries.push_back({found.cFileName, (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow,
                           found.ftLastWriteTime, found.dwFileAttributes});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries.size();
}

using namespace dialog_bench;

// Seconds from the call that opens the dialog to the end of its list's
// first paint.
double OpenToFirstPaint(const std::wstring& folder) {
    PaintWatch& watch = Watch();
    watch.Rearm();
    const double start = Now();
    PickFile(nullptr, FileDialogMode::Open, folder, L"All|*.*", L"");
    return watch.paintedAt > 0 ? watch.paintedAt - start : 1e30;
}

// The floors: a bare window, or one with a list view of `rows` virtual
// rows, from creation to the end of its first paint, children included.
const wchar_t kFloorClass[] = L"qopBenchFloor";

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFOW) {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
            lstrcpynW(item.pszText, L"file0000.png", item.cchTextMax);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

double WindowFloor(bool withList, int rows) {
    const double start = Now();
    HWND window = MakeScreenWindow(kFloorClass, 0, WS_POPUP | WS_CLIPCHILDREN, L"");
    if (!window) return FloorNotMeasured("the floor window could not be made");
    if (withList) {
        RECT client;
        GetClientRect(window, &client);
        HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                    WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL, 0, 0,
                                    client.right, client.bottom, window, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!list) {
            DestroyAndDrain(window);
            return FloorNotMeasured("the floor's list view could not be made");
        }
        for (int column = 0; column < 4; ++column) {
            LVCOLUMNW info = {};
            info.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            info.cx = client.right / 4;
            info.pszText = const_cast<wchar_t*>(L"Name");
            info.iSubItem = column;
            ListView_InsertColumn(list, column, &info);
        }
        ListView_SetItemCountEx(list, rows, 0);
    }
    ShowActivatePaint(window);
    const double painted = Now() - start;
    DestroyAndDrain(window);
    return painted;
}

}  // namespace

int main() {
    StartBench(ICC_LISTVIEW_CLASSES);
    TempFolder full, empty;
    Fill(full.path());
    if (!RegisterFloorClass(kFloorClass, FloorProc)) return BenchExitCode();
    PaintWatch& watch = Watch();
    watch.paintedClass = L"SysListView32";
    watch.dialogClass = FileDialogIds::kClassName;
    if (!StartWatching()) {
        printf("the message hook could not be set\n");
        return 1;
    }
    // The four measures take turns round by round, so that a busy moment
    // of the machine slows all of them alike; each keeps its fastest round.
    const int rounds = 21;
    const size_t listed = PlainListing(full.path());
    double plain = 1e30, ownListing = 1e30, emptyDialog = 1e30, dialog = 1e30;
    double bareWindow = 1e30, emptyList = 1e30, fullList = 1e30;
    for (int r = 0; r < rounds; ++r) {
        plain = std::min(plain, FastestTime(1, [&] { PlainListing(full.path()); }));
        ownListing = std::min(ownListing, FastestTime(1, [&] {
                                  FileTypeCache types;
                                  std::vector<FolderEntry> entries = ListFolder(full.path(), nullptr, types);
                                  SortEntries(entries, SortOrder::Name);
                              }));
        emptyDialog = std::min(emptyDialog, OpenToFirstPaint(empty.path()));
        dialog = std::min(dialog, OpenToFirstPaint(full.path()));
        bareWindow = std::min(bareWindow, WindowFloor(false, 0));
        emptyList = std::min(emptyList, WindowFloor(true, 0));
        fullList = std::min(fullList, WindowFloor(true, kFiles));
    }
    StopWatching();

    printf("files listed: %zu\n", listed);
    printf("plain listing (FindFirstFile): %.2f ms\n", plain * 1000);
    printf("dialog's listing with shell types, sorted: %.2f ms (%.2fx plain)\n", ownListing * 1000, Ratio(ownListing, plain));
    printf("dialog on an empty folder, open to first paint: %.2f ms\n", emptyDialog * 1000);
    printf("dialog on %d files, open to first paint: %.2f ms\n", kFiles, dialog * 1000);
    printf("floor: bare window of the screen's size, created, activated, painted: %.2f ms (%.2fx plain)\n",
           bareWindow * 1000, Ratio(bareWindow, plain));
    printf("floor: that window with an empty report list view: %.2f ms (%.2fx plain)\n", emptyList * 1000,
           Ratio(emptyList, plain));
    printf("floor: that window with a report list view of %d virtual rows: %.2f ms (%.2fx plain)\n", kFiles,
           fullList * 1000, Ratio(fullList, plain));
    printf("dialog on %d files / plain listing: %.2fx\n", kFiles, Ratio(dialog, plain));
    const double ratio = Ratio(dialog, fullList);
    GoalLine(ratio <= 3.0,
             "file dialog on %d files, open to first paint / floor of a window with a report list view of as many "
             "rows: %.2fx (goal within 3x)",
             kFiles, ratio);
    return BenchExitCode();
}
