// The launcher's window: the Today screen's messages, painting and the
// reload message. The editor's preview routes its messages through
// Launcher_WndProc as well.
#include "HostProcess.h"
#include "MeterUpdate.h"
#include "TodayInterface.h"
#include "View.h"

namespace {

// The shell asks whether the item must be laid out again; unchanged, only
// meters are measured again and redrawn where they changed.
bool OnQueryRefresh(Launcher* l, TODAYLISTITEM* item, LRESULT* result) {
    HideSoftKeysOnNewerShells(l);
    if (!item) return false;
    RECT parent = {0, 0, 0, 0};
    GetClientRect(GetParent(l->window), &parent);
    if ((int32_t)item->cyp == l->viewHeight && l->viewWidth == parent.right - parent.left) {
        const Tab* tab = l->params->tabs[l->activeTab];
        for (int32_t i = 0; i < tab->itemCount; i++) RedrawMeterItem(l, tab->items[i]);
        *result = 0;
        return true;
    }
    RebuildGraphics(l);
    l->portrait = PortraitScreen() ? 1 : 0;
    Launcher_UpdateSize(1, 1, 0);
    item->cyp = (DWORD)l->viewHeight;
    *result = 1;
    return true;
}

void OnReload(Launcher* l) {
    UnloadLauncherFile(l);
    LoadLauncherFile(l);
    ApplySoftKeySetting(l, (l->params->tabFlags & TAB_FLAG_HIDE_SOFT_KEYS) != 0);
    if (l->desktopWindow) SendMessageW(l->desktopWindow, WM_SETTINGCHANGE, TODAY_SETTINGCHANGE_REBUILD, 0);
}

// Messages only the Today screen sends.
bool HandleTodayMessage(Launcher* l, const LauncherMessage* m, LRESULT* result) {
    switch (m->message) {
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE:
        return OnQueryRefresh(l, (TODAYLISTITEM*)m->wParam, result);
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
        l->hasFocus = 1;
        *result = 1;
        return true;
    case WM_TODAYCUSTOM_LOSTSELECTION:
        l->hasFocus = 0;
        *result = 1;
        return true;
    case WM_TODAYCUSTOM_USERNAVIGATION:
        // The selection stays here while the item holds it; up and down
        // move it on otherwise.
        *result = (m->wParam == VK_UP || m->wParam == VK_DOWN) && !l->hasFocus ? 1 : 0;
        return true;
    case WM_LAUNCHER_RELOAD:
        OnReload(l);
        // Reported as not handled, so that the default procedure sees it too.
        *result = 1;
        return false;
    default:
        return false;
    }
}

bool OnPaint(Launcher* l, HWND window, LRESULT* result) {
    if (l->viewHeight < 0) return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    PaintWindow(l, dc);
    EndPaint(window, &paint);
    *result = 0;
    return true;
}

} // namespace

int32_t Launcher_WndProc(const LauncherMessage* message, LRESULT* result) {
    Launcher* l = CurrentLauncher();
    if (!l || !l->params || !message || !result) return 0;
    switch (message->message) {
    case WM_ERASEBKGND:
        // Everything is painted in one piece with the background.
        *result = 1;
        return 1;
    case WM_PAINT:
        return OnPaint(l, message->hwnd, result) ? 1 : 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return HandlePointer(l, message, result) ? 1 : 0;
    default:
        if (!InToday()) return 0;
        return HandleTodayMessage(l, message, result) ? 1 : 0;
    }
}

LRESULT CALLBACK LauncherWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CurrentLauncher()) {
        const LauncherMessage block = {window, message, wParam, lParam};
        LRESULT result = 0;
        if (Launcher_WndProc(&block, &result)) return result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
