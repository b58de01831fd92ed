// The file dialog on a folder of 2,000 files: from the call that opens it
// to the first paint of its list, against the plain directory listing of
// the same folder (names, sizes and times through FindFirstFile). Goal:
// within 3 times the plain listing. The stages beside it: the dialog's own
// listing (with the shell's type information, asked once per extension)
// and the dialog opened on an empty folder, the floor a window sets.
#include "BenchClock.h"
#include "FileDialog.h"
#include "FolderListing.h"
#include "TempFolder.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 2000;
constexpr UINT kPainted = WM_APP + 17;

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

// Sees the messages the dialog's loop takes: once the list's first paint
// has been taken, a message to this thread follows it, and when that one is
// taken the paint is over; the dialog is then cancelled.
double paintedAt = 0;
HHOOK hook = nullptr;
bool listPainted = false;

LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (message->message == WM_PAINT && !listPainted) {
            wchar_t name[32] = {};
            GetClassNameW(message->hwnd, name, 32);
            if (lstrcmpW(name, L"SysListView32") == 0) {
                listPainted = true;
                PostThreadMessageW(GetCurrentThreadId(), kPainted, 0, 0);
            }
        } else if (message->message == kPainted && !message->hwnd) {
            paintedAt = Now();
            if (HWND dialog = FindWindowW(FileDialogIds::kClassName, nullptr))
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

// Seconds from the call that opens the dialog to the end of its list's
// first paint.
double OpenToFirstPaint(const std::wstring& folder) {
    listPainted = false;
    paintedAt = 0;
    const double start = Now();
    PickFile(nullptr, FileDialogMode::Open, folder, L"All|*.*", L"");
    return paintedAt > 0 ? paintedAt - start : 1e30;
}

}  // namespace

int main() {
    PlainLineEnds();
    TempFolder full, empty;
    Fill(full.path());
    hook = SetWindowsHookExW(WH_GETMESSAGE, WatchMessages, nullptr, GetCurrentThreadId());
    if (!hook) {
        printf("the message hook could not be set\n");
        return 1;
    }
    // The four measures take turns round by round, so that a busy moment
    // of the machine slows all of them alike; each keeps its fastest round.
    const int rounds = 21;
    const size_t listed = PlainListing(full.path());
    double plain = 1e30, ownListing = 1e30, emptyDialog = 1e30, dialog = 1e30;
    for (int r = 0; r < rounds; ++r) {
        plain = std::min(plain, FastestTime(1, [&] { PlainListing(full.path()); }));
        ownListing = std::min(ownListing, FastestTime(1, [&] {
                                  FileTypeCache types;
                                  std::vector<FolderEntry> entries = ListFolder(full.path(), nullptr, types);
                                  SortEntries(entries, SortOrder::Name);
                              }));
        emptyDialog = std::min(emptyDialog, OpenToFirstPaint(empty.path()));
        dialog = std::min(dialog, OpenToFirstPaint(full.path()));
    }
    UnhookWindowsHookEx(hook);

    printf("files listed: %zu\n", listed);
    printf("plain listing (FindFirstFile): %.2f ms\n", plain * 1000);
    printf("dialog's listing with shell types, sorted: %.2f ms (%.2fx plain)\n", ownListing * 1000, ownListing / plain);
    printf("dialog on an empty folder, open to first paint: %.2f ms\n", emptyDialog * 1000);
    printf("dialog on %d files, open to first paint: %.2f ms\n", kFiles, dialog * 1000);
    const double ratio = dialog / plain;
    GoalLine(ratio <= 3.0, "file dialog open to first paint / plain listing: %.2fx (goal within 3x)", ratio);
    return 0;
}
