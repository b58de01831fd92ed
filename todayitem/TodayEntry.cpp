// The Today screen's two entries: the item entry, which makes the launcher
// and its window, and the options dialog, which brings up the editor.
#include "Actions.h"
#include "PluginGlobals.h"
#include "TodayInterface.h"
#include "View.h"

#include <wchar.h>

extern "C" HWND WINAPI InitializeCustomItem(TODAYLISTITEM* item, HWND parent) {
    if (!item || !item->fEnabled) return nullptr;
    item->szDLLPath[MAX_PATH - 1] = 0;
    NewLauncher(item->szDLLPath);
    Launcher* l = CurrentLauncher();
    if (!l) return nullptr;
    if (l->window) DestroyWindow(l->window);
    RECT client = {0, 0, 0, 0};
    GetClientRect(parent, &client);
    l->window = CreateWindowExW(0, LAUNCHER_WINDOW_CLASS, L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                client.right - client.left, 0, parent, nullptr, Plugin().module, l);
    ProbeShell(l, parent);
    ApplySoftKeySetting(l, (l->params->tabFlags & TAB_FLAG_HIDE_SOFT_KEYS) != 0);
    return l->window;
}

extern "C" BOOL WINAPI CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    EndDialog(dialog, 0);
    if (HWND editor = FindWindowW(L"App", L"qopLauncher")) {
        SetForegroundWindow(editor);
        return FALSE;
    }
    // The editor lies beside the plug-in: qopLauncherTd.dll -> qopLauncher.exe.
    wchar_t path[256] = L"";
    const DWORD length = GetModuleFileNameW(Plugin().module, path, 255);
    if (length < 6 || length >= 255) return FALSE;
    wcscpy(path + length - 6, L".exe");
    HANDLE process = ShellOpen(path, L"");
    if (process) CloseHandle(process);
    return FALSE;
}
