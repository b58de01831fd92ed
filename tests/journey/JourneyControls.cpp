/*
 * Finds controls in windows on the screen and prints their screen rectangles or text to standard
 * output, returning 0 on success and 1 on failure. Searches poll every 50 ms: top-level windows
 * are enumerated, then the children of those with the wanted class, and a ClassSearch passed
 * through the callbacks brings back the match. List view and tool bar messages that take a pointer
 * go through a RemoteBuffer, because the pointer must be valid in the process that owns the
 * control. Client rectangles obtained that way are mapped to screen coordinates before printing.
 */
#include "JourneyControls.h"

#include <windows.h>
#include <commctrl.h>

#include <stdio.h>

#include <string>

namespace {

const DWORD kWaitLimitMs = 30000;

// Passed by address as the callbacks' LPARAM; a non-null `control` after the enumeration means a
// match. A nonzero `id` takes precedence over `command`.
struct ClassSearch {
    const wchar_t* className;
    int id;           // a control's ID, or
    int command;      // a tool-bar button's command when id is 0
    HWND control = nullptr;
};

bool IsClass(HWND window, const wchar_t* className) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return lstrcmpW(name, className) == 0;
}

BOOL CALLBACK VisitChild(HWND window, LPARAM data) {
    ClassSearch& search = *reinterpret_cast<ClassSearch*>(data);
    if (!IsWindowVisible(window)) return TRUE;
    // The class is tested before the message is sent, because TB_COMMANDTOINDEX lies in the
    // WM_USER range and means something else to other classes. It gives -1 when the bar has no
    // such button.
    const bool wanted = search.id ? GetDlgCtrlID(window) == search.id
                                  : IsClass(window, TOOLBARCLASSNAMEW) &&
                                        SendMessageW(window, TB_COMMANDTOINDEX, search.command, 0) >= 0;
    if (!wanted) return TRUE;
    search.control = window;
    return FALSE;
}

BOOL CALLBACK VisitTop(HWND window, LPARAM data) {
    ClassSearch& search = *reinterpret_cast<ClassSearch*>(data);
    if (!SeenOnTheScreen(window) || !IsClass(window, search.className)) return TRUE;
    // Controls may lie inside group boxes and panels.
    EnumChildWindows(window, VisitChild, data);
    // Without a match inside this window the enumeration goes on, so a second window of the same
    // class is searched too.
    return search.control ? FALSE : TRUE;
}

// The visible control `id` (or the tool bar holding the button `command`)
// inside a visible top-level window of class `topClass`, waited for.
HWND WaitControl(const wchar_t* topClass, int id, int command = 0) {
    const DWORD start = GetTickCount();
    for (;;) {
        ClassSearch search = {topClass, id, command};
        EnumWindows(VisitTop, reinterpret_cast<LPARAM>(&search));
        if (search.control) return search.control;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
        // gives 0x200, or 512 ms.
        if (GetTickCount() - start > kWaitLimitMs) return nullptr;
        Sleep(50);
    }
}

void PrintRect(const RECT& rect) {
    wprintf(L"%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
}

void PrintClientRect(HWND control, RECT rect) {
    // The rectangle is mapped as two points, and a null target window means the screen.
    MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    PrintRect(rect);
}

// Memory inside the control's process, where messages that take a pointer
// read and write it.
class RemoteBuffer {
  public:
    // Either step can fail and leaves `address_` null, so callers check ok() before using the
    // buffer.
    RemoteBuffer(HWND window, size_t size) : size_(size) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
        if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        // The memory goes first, as freeing it needs the process handle. MEM_RELEASE requires a
        // size of 0.
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool ok() const { return address_ != nullptr; }
    // An address in the other process: fit for a message parameter, not for dereferencing here.
    LPARAM at(size_t offset = 0) const { return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset); }
    bool Write(size_t offset, const void* bytes, size_t count) {
        return offset + count <= size_ &&
               WriteProcessMemory(process_, static_cast<char*>(address_) + offset, bytes, count, nullptr);
    }
    bool Read(size_t offset, void* bytes, size_t count) const {
        return offset + count <= size_ &&
               ReadProcessMemory(process_, static_cast<char*>(address_) + offset, bytes, count, nullptr);
    }

  private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_;
};

// The row of a list view whose text is `text`, -1 when there is none.
int FindRow(HWND list, RemoteBuffer& buffer, const wchar_t* text) {
    // The structure lies at offset 0 with the text right behind it, and `psz` holds the text's
    // address in the other process. The count includes the terminator: "abc" takes 8 bytes.
    const size_t textBytes = (wcslen(text) + 1) * sizeof(wchar_t);
    LVFINDINFOW find = {};
    find.flags = LVFI_STRING;
    find.psz = reinterpret_cast<LPCWSTR>(buffer.at(sizeof(find)));
    if (!buffer.Write(0, &find, sizeof(find)) || !buffer.Write(sizeof(find), text, textBytes)) return -1;
    // A start index of -1 searches from the first row.
    return static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), buffer.at()));
}

}  // namespace

int ControlRect(const wchar_t* topClass, int id) {
    HWND control = WaitControl(topClass, id);
    if (!control) return 1;
    RECT rect;
    GetWindowRect(control, &rect);
    PrintRect(rect);
    return 0;
}

int ControlPartRect(const wchar_t* topClass, int id, int partId) {
    HWND control = WaitControl(topClass, id);
    // The part is looked up once, without waiting, among the direct children of the control.
    HWND part = control ? GetDlgItem(control, partId) : nullptr;
    if (!part) return 1;
    RECT rect;
    GetWindowRect(part, &rect);
    PrintRect(rect);
    return 0;
}

BOOL CALLBACK VisitShown(HWND window, LPARAM data) {
    ClassSearch& search = *reinterpret_cast<ClassSearch*>(data);
    if (!SeenOnTheScreen(window) || !IsClass(window, search.className)) return TRUE;
    search.control = window;
    return FALSE;
}

// Succeeds on the first round that finds no such window on the screen, so also when none was there
// to begin with.
int WaitGone(const wchar_t* topClass) {
    const DWORD start = GetTickCount();
    for (;;) {
        ClassSearch search = {topClass, 0, 0};
        EnumWindows(VisitShown, reinterpret_cast<LPARAM>(&search));
        if (!search.control) return 0;
        if (GetTickCount() - start > kWaitLimitMs) return 1;
        Sleep(50);
    }
}

int ControlText(const wchar_t* topClass, int id) {
    HWND control = WaitControl(topClass, id);
    if (!control) return 1;
    // Asked of the control itself: for a window of another program
    // GetWindowTextW gives only the text it was made with, not what an edit
    // box holds now.
    wchar_t text[1024] = L"";
    DWORD_PTR copied = 0;
    // The system carries WM_GETTEXT's text across processes, so a local array serves here. The
    // timeout keeps an unresponsive program from blocking the call.
    if (!SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                             &copied))
        return 1;
    text[1023] = L'\0';
    wprintf(L"%ls\n", text);
    return 0;
}

int ListRowRect(const wchar_t* topClass, int id, const wchar_t* text) {
    const DWORD start = GetTickCount();
    HWND list = WaitControl(topClass, id);
    if (!list) return 1;
    RemoteBuffer buffer(list, 4096);
    // 1000 characters and the terminator take 2002 bytes, which fit in the 4096 together with the
    // search structure.
    if (!buffer.ok() || wcslen(text) > 1000) return 1;
    // "#N" is the row of index N, for lists of pictures without texts.
    const bool byIndex = text[0] == L'#';
    for (;;) {
        // With three rows "#2" gives row 2; with two rows it gives -1, and the loop tries again
        // until the list has grown or time runs out.
        const int row = byIndex ? (_wtoi(text + 1) < SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) ? _wtoi(text + 1) : -1)
                                : FindRow(list, buffer, text);
        if (row >= 0) {
            // The row is scrolled into sight before its place is read.
            SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
            RECT rect = {};
            // LVM_GETITEMRECT reads the wanted part of the row from `left` before it overwrites
            // the rectangle, so the structure is written first and read back afterwards.
            rect.left = LVIR_BOUNDS;
            if (buffer.Write(0, &rect, sizeof(rect)) && SendMessageW(list, LVM_GETITEMRECT, row, buffer.at()) &&
                buffer.Read(0, &rect, sizeof(rect))) {
                PrintClientRect(list, rect);
                return 0;
            }
        }
        if (GetTickCount() - start > kWaitLimitMs) return 1;
        Sleep(50);
    }
}

int ToolButtonRect(const wchar_t* topClass, int command) {
    HWND toolbar = WaitControl(topClass, 0, command);
    if (!toolbar) return 1;
    RemoteBuffer buffer(toolbar, sizeof(RECT));
    RECT rect = {};
    // TB_GETRECT takes the button's command, not its index.
    if (!buffer.ok() || !SendMessageW(toolbar, TB_GETRECT, command, buffer.at()) ||
        !buffer.Read(0, &rect, sizeof(rect)))
        return 1;
    PrintClientRect(toolbar, rect);
    return 0;
}
