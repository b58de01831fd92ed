// The action dialog opened again as the item editor's Add opens it (an
// empty action, so the kind used last): from the call that opens it until
// it has been shown, painted whole and closed, against the floor Wine sets
// for any dialog of the editor: a bare top-level window of the same size
// and style created, activated, painted and destroyed. Goal: within 1.5
// times the floor. Beside it, by stage: openings that change the kind (a
// program, the Start Menu tree, the applet list), the dialog's first opening
// of the run (which reads the applets), and a bare window kept hidden and
// shown, activated, painted and hidden again.
#include "BenchClock.h"

#include "AppletCache.h"
#include "Settings.h"
#include "dialogs/ActionDialog.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr UINT kPainted = WM_APP + 23;

// Watches the messages the dialog's loop takes: at the first paint of the
// dialog a message to this thread is posted; when that one is taken, every
// control still waiting is painted at once, and the dialog is cancelled.
HHOOK hook = nullptr;
bool sawPaint = false;

LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (message->message == WM_PAINT && !sawPaint) {
            wchar_t name[32] = {};
            GetClassNameW(message->hwnd, name, 32);
            if (lstrcmpW(name, kActionDialogClass) == 0) {
                sawPaint = true;
                PostThreadMessageW(GetCurrentThreadId(), kPainted, 0, 0);
            }
        } else if (message->message == kPainted && !message->hwnd) {
            if (HWND dialog = FindWindowW(kActionDialogClass, nullptr)) {
                RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

double OpenPaintClose(TStatus& status, const std::wstring& text) {
    sawPaint = false;
    std::wstring action = text;
    const double start = Now();
    EditAction(nullptr, status, action);
    const double took = Now() - start;
    return sawPaint ? took : 1e30;
}

const wchar_t kFloorClass[] = L"qopBenchActionFloor";

// The bare window: the dialog's style and size, nothing inside.
HWND kept = nullptr;

// The kept bare window, shown, activated, painted and hidden.
double KeptFloor() {
    const double start = Now();
    ShowWindow(kept, SW_SHOW);
    SetForegroundWindow(kept);
    RedrawWindow(kept, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ShowWindow(kept, SW_HIDE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return Now() - start;
}

double WindowFloor() {
    const double start = Now();
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, kFloorClass, L"qopLauncher", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN,
                                  0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) return 1e30;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    DestroyWindow(window);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return Now() - start;
}

}  // namespace

int wmain() {
    PlainLineEnds();
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW floorClass = {};
    floorClass.lpfnWndProc = DefWindowProcW;
    floorClass.hInstance = GetModuleHandleW(nullptr);
    floorClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    floorClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    floorClass.lpszClassName = kFloorClass;
    RegisterClassW(&floorClass);
    hook = SetWindowsHookExW(WH_GETMESSAGE, WatchMessages, nullptr, GetCurrentThreadId());
    if (!hook) {
        printf("the message hook could not be set\n");
        return 1;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    folder.erase(folder.find_last_of(L"\\/") + 1);
    TStatus status;
    status.Run = folder;

    const double first = OpenPaintClose(status, L"");
    const std::wstring program = std::wstring(1, L'\x01') + L"\\Windows\\pword.exe" + L'\x01' + L'\x01' + L"1" +
                                 L'\x01' + L"0";
    const std::wstring startMenu = std::wstring(1, L'\x04') + L'\x01' + L'\x01' + L"0" + L'\x01' + L"0";
    const std::wstring applet = std::wstring(1, L'\x05') + L"x" + L'\x01' + L"x.cpl" + L'\x01' + L"0" + L'\x01' +
                                L"0" + L'\x01' + L"0";
    // The measures take turns round by round, so that a busy moment of the
    // machine slows all of them alike; each keeps its fastest round.
    const int rounds = 21;
    kept = CreateWindowExW(WS_EX_CONTROLPARENT, kFloorClass, L"qopLauncher", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN,
                           0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    double again = 1e30, files = 1e30, tree = 1e30, applets = 1e30, bare = 1e30, keptBare = 1e30;
    for (int r = 0; r < rounds; ++r) {
        files = std::min(files, OpenPaintClose(status, program));
        again = std::min(again, OpenPaintClose(status, L""));
        tree = std::min(tree, OpenPaintClose(status, startMenu));
        applets = std::min(applets, OpenPaintClose(status, applet));
        bare = std::min(bare, WindowFloor());
        keptBare = std::min(keptBare, KeptFloor());
    }
    DestroyWindow(kept);
    UnhookWindowsHookEx(hook);
    printf("applets in the cache: %zu\n", AppletCache::Entries().size());
    AppletCache::Free();
    printf("first opening (applets read), shown, painted, closed: %.2f ms\n", first * 1000);
    printf("opening again on a program, after the applet list: %.2f ms (%.2fx floor)\n", files * 1000, files / bare);
    printf("opening again with the Start Menu tree: %.2f ms (%.2fx floor)\n", tree * 1000, tree / bare);
    printf("opening again with the applet list: %.2f ms (%.2fx floor)\n", applets * 1000, applets / bare);
    printf("floor: bare window of the dialog's size created, activated, painted: %.2f ms\n", bare * 1000);
    printf("floor: that window kept, shown, activated, painted, hidden: %.2f ms\n", keptBare * 1000);
    const double ratio = again / bare;
    GoalLine(ratio <= 1.5, "action dialog opened again on an empty action, shown, painted, closed / bare window: %.2fx (goal within 1.5x)",
             ratio);
    return 0;
}
