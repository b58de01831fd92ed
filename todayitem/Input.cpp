// The stylus: tabs are activated, scrolled and dragged; items are pressed
// and, when released over the same item, started through the action runner.
#include "Actions.h"
#include "HostProcess.h"
#include "Strings.h"
#include "TodayInterface.h"
#include "View.h"

#include <algorithm>
#include <stdlib.h>

namespace {

// Posted, not sent, so the parent deals with it after the current stylus message instead of in the
// middle of it.
void TellShellWeTookTheSelection(const Launcher* l) {
    PostMessageW(GetParent(l->window), TODAYM_TOOKSELECTION, (WPARAM)l->window, 0);
}

// Gives null for -1 (nothing pressed) and for an index past the end, so callers test only the
// pointer.
Item* ActiveItem(const Launcher* l, int32_t index) {
    const Tab* tab = l->params->tabs[l->activeTab];
    return index >= 0 && index < tab->itemCount ? tab->items[index] : nullptr;
}

void Launch(const Launcher* l, const Item* item) {
    wchar_t* runner = ConcatStrings(l->dllFolder, L"qopExec.exe");
    HANDLE process = ShellOpen(runner, item->action);
    // Closing the handle does not end the process; nothing here waits for it.
    if (process) CloseHandle(process);
    free(runner);
}

bool Contains(const RECT& r, int32_t x, int32_t y) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

bool OnPress(Launcher* l, int32_t x, int32_t y) {
    TellShellWeTookTheSelection(l);
    // Cleared first, so a press on a tab or arrow leaves no older item for the move and release to
    // act on.
    l->pressedItem = -1;
    const int32_t tab = Launcher_TabFind(x, y);
    if (tab >= 0) {
        Launcher_SetTabActive((int16_t)tab);
        if (InToday()) {
            l->dragStartX = x;
            l->dragging = 1;
            SetCapture(l->window);
        }
        return true;
    }
    // Without arrows arrowHeight is 0, and no point inside the strip can then pass this test.
    if (tab != TAB_FIND_OUTSIDE && y >= l->gridRect.top + l->tabStripHeight - l->arrowHeight) {
        // The arrow band: left of the first shown tab or right of the last.
        // With one tab shown both zones answer -1, so the side is x's.
        if (x < l->tabEdges[0]) {
            Launcher_SetTabLeft(l->firstTab - 1);
        } else {
            Launcher_SetTabLeft(l->firstTab + 1);
        }
        return true;
    }
    // `pressedRect` is used only if an item was found; after a miss it may hold some other cell.
    l->pressedItem = (int16_t)Launcher_ItemFind(x, y, &l->pressedRect);
    if (Item* item = ActiveItem(l, l->pressedItem)) {
        SetCapture(l->window);
        Launcher_UpdateItem(item, 1, &l->pressedRect);
    }
    return false;
}

bool OnMove(Launcher* l, int32_t x, int32_t y) {
    if (InToday() && l->dragging) {
        // Keeps the division below from dividing by zero.
        const int32_t tabs = l->params->tabCount ? l->params->tabCount : 1;
        // With 8 tabs, 48 pixels to the right give 6 steps and so 3 tabs; less than 16 pixels
        // gives none.
        const int32_t steps = (x - l->dragStartX) / tabs;
        Launcher_SetTabLeft(l->firstTab + steps / 2);
        return true;
    }
    if (Item* item = ActiveItem(l, l->pressedItem)) {
        const bool inside = Contains(l->pressedRect, x, y);
        if (inside && !l->pressedLit) Launcher_UpdateItem(item, 1, &l->pressedRect);
        if (!inside && l->pressedLit) Launcher_UpdateItem(item, 0, &l->pressedRect);
    }
    return false;
}

bool OnRelease(Launcher* l, int32_t x, int32_t y) {
    // Done before any return, so that no path keeps the capture.
    ReleaseCapture();
    TellShellWeTookTheSelection(l);
    if (InToday() && l->dragging) {
        l->dragging = 0;
        const int32_t tab = Launcher_TabFind(x, y);
        if (tab >= 0) Launcher_SetTabActive((int16_t)tab);
        return true;
    }
    if (Item* item = ActiveItem(l, l->pressedItem)) {
        Launcher_UpdateItem(item, 0, &l->pressedRect);
        RECT cell;
        // `cell` is a throwaway, needed only for the call. The item starts only if the stylus is
        // lifted over the one it pressed.
        if (Launcher_ItemFind(x, y, &cell) == l->pressedItem && item->action && *item->action) Launch(l, item);
    }
    l->pressedItem = -1;
    return false;
}

} // namespace

bool HandlePointer(Launcher* l, const LauncherMessage* message, LRESULT* result) {
    // While captured, the stylus can be left of or above the window. The cast keeps the sign:
    // 0xFFFB becomes -5, not 65531.
    const int32_t x = (int16_t)LOWORD(message->lParam);
    const int32_t y = (int16_t)HIWORD(message->lParam);
    bool handled = false;
    switch (message->message) {
    case WM_LBUTTONDOWN: handled = OnPress(l, x, y); break;
    case WM_MOUSEMOVE: handled = OnMove(l, x, y); break;
    case WM_LBUTTONUP: handled = OnRelease(l, x, y); break;
    default: return false;
    }
    if (handled) *result = 0;
    return handled;
}

void Launcher_SetTabActive(int16_t index) {
    Launcher* l = CurrentLauncher();
    if (!l || !l->params) return;
    const int32_t k = std::min<int32_t>(std::max<int32_t>(index, 0), l->params->tabCount - 1);
    if (k == l->activeTab) return;
    const int32_t old = l->activeTab;
    // Set before any drawing, because the strip and page read it to choose the active tab.
    l->activeTab = (int16_t)k;
    if (k < l->firstTab) {
        Launcher_SetTabLeft(k);
    } else if (k > l->firstTab + l->visibleTabs - 1) {
        // Scrolls just far enough to make `k` the last shown tab: with 3 shown and k = 5 the first
        // becomes 3.
        Launcher_SetTabLeft(k - l->visibleTabs + 1);
    } else {
        // The old tab is redrawn before the new one, so the active tab wins the border columns
        // they share.
        if (l->firstTab <= old && old < l->firstTab + l->visibleTabs) Launcher_UpdateTab(old);
        Launcher_UpdateTab(k);
    }
    if (l->window) DrawPage(l, nullptr);
}
