/*
 * Creates a child window in which the launcher's view draws, and turns mouse messages into edits
 * of the launcher. Handle tries a gesture first; what the gesture leaves over goes through Route
 * to Launcher_WndProc and then to DefWindowProcW. A press records an item or a tab, moves shift an
 * item's outline or reorder the tabs at once, and the release writes the item's new place and lays
 * out again. Create must succeed before the gestures can work, since they use launcher_ and hwnd_
 * without checks of their own.
 */
#include "Preview.h"

#include "DragOutline.h"
#include "EditorBackground.h"
#include "GridSnap.h"
#include "Settings.h"

#include "View.h"

#include <algorithm>
#include <utility>

namespace {

constexpr WPARAM kOrientationChanged = 0x3002;

// The cast to short keeps the sign. While the mouse is captured the pointer may lie left of or
// above the window: a low word of 0xFFFB must become -5, not 65531.
int PointerX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int PointerY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

// The active tab's item at `index` as Launcher_ItemFind reports it; none
// for an index with bit 15 set or past the tab's end.
Item* ActiveTabItem(const Launcher& launcher, int index) {
    if (index < 0 || (index & 0x8000) || !launcher.params) return nullptr;
    if (launcher.activeTab < 0 || launcher.activeTab >= launcher.params->tabCount) return nullptr;
    const Tab* tab = launcher.params->tabs[launcher.activeTab];
    return index < tab->itemCount ? tab->items[index] : nullptr;
}

}  // namespace

Preview::~Preview() {
    // Untying comes before DestroyWindow: that call sends messages to this window at once, and
    // Route then gives them to the default handling instead of the view.
    if (launcher_ && launcher_->window == hwnd_) launcher_->window = nullptr;
    if (launcher_) launcher_->sizeChanged = nullptr;
    if (hwnd_) DestroyWindow(hwnd_);
}

bool Preview::Create(HWND parent, const TStatus& status, const wchar_t* appPath, void (*sizeChanged)(void),
                     PreviewEvents events) {
    status_ = &status;
    events_ = std::move(events);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    // The class is registered once per process; a later preview finds it and goes straight to its
    // window. Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and OnDoubleTap would
    // not run.
    if (!GetClassInfoExW(instance, kClassName, &existing)) {
        WNDCLASSEXW previewClass = {};
        previewClass.cbSize = sizeof(previewClass);
        previewClass.style = CS_DBLCLKS;
        previewClass.lpfnWndProc = BoundWindowProc<Preview>;
        previewClass.hInstance = instance;
        previewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        previewClass.lpszClassName = kClassName;
        if (!RegisterClassExW(&previewClass)) return false;
    }
    RECT client;
    GetClientRect(parent, &client);
    hwnd_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, client.right,
                            client.bottom, parent, nullptr, instance, this);
    if (!hwnd_) return false;

    ApplyGridSteps();
    GetLauncher(&launcher_);
    if (!launcher_) {
        NewLauncher(appPath);
        GetLauncher(&launcher_);
    }
    if (!launcher_) return false;
    // The callback and the window are set before the first layout, so that this layout already
    // reports through sizeChanged.
    launcher_->sizeChanged = sizeChanged;
    launcher_->window = hwnd_;
    Launcher_UpdateSize(1, 1, 0);
    return true;
}

void Preview::ApplyGridSteps() {
    if (status_) SetGridStep(status_->GridH, status_->GridW, PaintEditorBackground);
}

void Preview::FreeBackground() {
    // The pointer is cleared along with the bitmap, so a second call does nothing instead of
    // freeing it twice.
    if (launcher_ && launcher_->editorBackground) {
        FreeDIB(launcher_->editorBackground);
        launcher_->editorBackground = nullptr;
    }
}

void Preview::Relayout(bool tabsChanged, bool itemsChanged) {
    if (!launcher_) return;
    // Copied before Launcher_UpdateSize, which changes the launcher in place; the comparison below
    // needs the old values.
    const RECT grid = launcher_->gridRect;
    const int stripHeight = launcher_->tabStripHeight;
    Launcher_UpdateSize(tabsChanged ? 1 : 0, itemsChanged ? 1 : 0, 0);
    if (!EqualRect(&grid, &launcher_->gridRect) || stripHeight != launcher_->tabStripHeight ||
        (tabsChanged && itemsChanged)) {
        FreeBackground();
        InvalidateRect(hwnd_, nullptr, FALSE);
        return;
    }
    RECT client;
    GetClientRect(hwnd_, &client);
    RECT part = client;
    // With a strip of 20 and a grid top of 5, changed items repaint from 25 downward and changed
    // tabs repaint from 0 to 35. The two parts overlap by ten pixels at the border.
    if (itemsChanged && !tabsChanged) part.top = stripHeight + grid.top;
    if (tabsChanged && !itemsChanged) part.bottom = stripHeight + grid.top + 10;
    if (tabsChanged || itemsChanged) InvalidateRect(hwnd_, &part, FALSE);
}

RECT Preview::Snap(const RECT& rect) const {
    if (!launcher_ || !status_) return rect;
    return SnapToGrid(rect, *launcher_, status_->GridW, status_->GridH);
}

// Gives the item's cell in window coordinates. An item keeps one position per orientation, and
// index 1 is the portrait one. With an origin of 4, an x of 10 and a width of 40 the cell runs
// from 14 to 54.
RECT Preview::CellOf(const Item& item) const {
    const POINT origin = ContentOrigin(*launcher_);
    const int o = launcher_->portrait ? 1 : 0;
    RECT cell;
    cell.left = origin.x + item.x[o];
    cell.top = origin.y + item.y[o];
    cell.right = cell.left + item.width;
    cell.bottom = cell.top + item.cellHeight;
    return cell;
}

void Preview::Edited() {
    if (events_.edited) events_.edited();
}

// Null clears the selection. Choosing the selected item again returns early, so neither item is
// updated. The old cell is updated before editorSelection changes, the new one after.
void Preview::Select(Item* item) {
    Item* old = launcher_->editorSelection;
    if (item == old) return;
    if (old) {
        const RECT cell = CellOf(*old);
        Launcher_UpdateItem(old, 0, &cell);
    }
    launcher_->editorSelection = item;
    if (item) {
        const RECT cell = CellOf(*item);
        Launcher_UpdateItem(item, 1, &cell);
    }
}

// True means that the press is used up. A press on a tab records the drag but returns false, so
// that Handle still passes it to the view.
bool Preview::OnPress(int x, int y) {
    RECT rect = {};
    Item* item = ActiveTabItem(*launcher_, Launcher_ItemFind(x, y, &rect));
    Select(item);
    if (item) {
        draggedItem_ = item;
        press_ = {x, y};
        // Both rectangles start equal; OnRelease compares them to tell a plain click from a drag.
        itemRect_ = outline_ = rect;
        SetCapture(hwnd_);
        return true;
    }
    draggedTab_ = Launcher_TabFind(x, y);
    if (draggedTab_ >= 0) {
        tabPress_ = {x, y};
        // The release must come back here even outside the window, or the
        // next move would still drag the tab.
        SetCapture(hwnd_);
    } else {
        draggedTab_ = -1;
    }
    return false;
}

// Gives back the window's context and forgets the item; it does no harm when no drag is on. The
// capture and draggedTab_ are left to the callers.
void Preview::EndDrag() {
    draggedItem_ = nullptr;
    if (dragDC_) ReleaseDC(hwnd_, dragDC_);
    dragDC_ = nullptr;
}

bool Preview::OnMove(int x, int y) {
    if (draggedItem_) {
        // The window's context is kept from the press to the release: a
        // move is then the two outlines alone.
        if (!dragDC_) dragDC_ = GetDC(hwnd_);
        // The outline is computed from the item's first rectangle and the whole way since the
        // press, not from the last outline. Otherwise the rounding of each snap would add up, and
        // small moves could be lost one by one.
        const RECT from = outline_;
        outline_ = itemRect_;
        OffsetRect(&outline_, x - press_.x, y - press_.y);
        outline_ = Snap(outline_);
        MoveDragOutline(dragDC_, *launcher_, from, outline_);
        return true;
    }
    if (draggedTab_ >= 0 && launcher_->params) {
        // Only x chooses the tab; the height is fixed, so the drag goes on when the pointer strays
        // above or below the strip.
        const int t = Launcher_TabFind(x, launcher_->gridRect.top);
        if (t >= 0 && t != draggedTab_) {
            // One step toward the tab under the pointer per crossing.
            const int old = draggedTab_;
            // The launcher changes during the move, so the release has nothing left to store for a
            // tab. The index MoveTab returns becomes both the active and the dragged tab, from
            // which the next crossing is measured.
            const int h = MoveTab(launcher_->params, old, t - old);
            launcher_->activeTab = static_cast<int16_t>(h);
            Launcher_UpdateTab(old);
            Launcher_UpdateTab(h);
            draggedTab_ = h;
            Edited();
        }
    }
    return false;
}

void Preview::DropItem(int x, int y) {
    Launcher& l = *launcher_;
    const int t = Launcher_TabFind(x, y);
    if (t < 0 || t == l.activeTab) {
        // Only the position for the current orientation is written; the other one stays as it was.
        const int o = l.portrait ? 1 : 0;
        const POINT origin = ContentOrigin(l);
        // The right limit is applied first, then zero. With a grid from 4 to 240 and a width of
        // 40, an outline at 230 is held at 200 and stored as 196; one at -6 is stored as 0.
        const int left = std::min<int>(l.gridRect.right - draggedItem_->width, outline_.left);
        draggedItem_->x[o] = static_cast<int16_t>(std::max(0, left - static_cast<int>(l.gridRect.left)));
        draggedItem_->y[o] = static_cast<int16_t>(std::max(0, static_cast<int>(outline_.top - origin.y)));
    } else {
        MoveItem2Tab(l.params, l.activeTab, t, draggedItem_);
        // The item has left the active tab, so it can't stay selected there. Select isn't needed
        // to update its old cell, because the layout below repaints the whole window.
        l.editorSelection = nullptr;
    }
    Relayout(true, true);
    Edited();
}

void Preview::OnRelease(int x, int y) {
    // The drop reads draggedItem_ and so must come before EndDrag. An outline that is back at its
    // start changes nothing.
    if (draggedItem_ && !EqualRect(&outline_, &itemRect_)) DropItem(x, y);
    EndDrag();
    draggedTab_ = -1;
    // ReleaseCapture sends WM_CAPTURECHANGED at once. The drag state is already cleared by then,
    // so Handle doesn't take it for an interrupted drag.
    if (GetCapture() == hwnd_) ReleaseCapture();
    if (events_.released) events_.released();
}

bool Preview::OnDoubleTap(int x, int y) {
    RECT rect = {};
    // Items are tried before tabs. A hit counts as handled even when the owner gave no callback,
    // so the view doesn't see it.
    if (Item* item = ActiveTabItem(*launcher_, Launcher_ItemFind(x, y, &rect))) {
        if (events_.editItem) events_.editItem(item);
        return true;
    }
    const int tab = Launcher_TabFind(x, y);
    if (tab >= 0) {
        if (events_.editTab) events_.editTab(tab);
        return true;
    }
    return false;
}

LRESULT Preview::Route(UINT message, WPARAM wParam, LPARAM lParam) {
    // The view draws, lays out and follows the pointer; until the launcher
    // is tied to this window the default handling serves.
    if (launcher_ && launcher_->window == hwnd_) {
        const LauncherMessage routed = {hwnd_, message, wParam, lParam};
        LRESULT result = 0;
        if (Launcher_WndProc(&routed, &result)) return result;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT Preview::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before the check for a tied launcher, because the clean-up must also run for a
    // window that was never tied or is already untied.
    if (message == WM_NCDESTROY) {
        EndDrag();
        // The launcher outlives the window only to be destroyed: untie it,
        // so that nothing here reaches it again.
        if (launcher_ && launcher_->window == hwnd_) launcher_->window = nullptr;
        if (launcher_) launcher_->sizeChanged = nullptr;
        launcher_ = nullptr;
        return 0;
    }
    // The gestures dereference launcher_ without asking again, so no message reaches them until
    // all three conditions hold.
    const bool tied = launcher_ && launcher_->window == hwnd_ && launcher_->params;
    if (!tied) return Route(message, wParam, lParam);
    switch (message) {
    case WM_SETTINGCHANGE:
        if (wParam == kOrientationChanged) {
            // A 480 by 640 screen is portrait; 640 by 480 and a square one are not. The layout
            // follows at once, since item positions depend on this flag.
            launcher_->portrait = GetSystemMetrics(SM_CXSCREEN) < GetSystemMetrics(SM_CYSCREEN) ? 1 : 0;
            Launcher_UpdateSize(1, 0, 0);
        }
        break;
    case WM_LBUTTONDOWN:
        if (OnPress(PointerX(lParam), PointerY(lParam))) return 0;
        break;
    case WM_MOUSEMOVE:
        if (OnMove(PointerX(lParam), PointerY(lParam))) return 0;
        break;
    case WM_LBUTTONUP:
        OnRelease(PointerX(lParam), PointerY(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        if (OnDoubleTap(PointerX(lParam), PointerY(lParam))) return 0;
        break;
    case WM_CAPTURECHANGED:
        // Another window took the pointer: the drag ends without a drop
        // and the outline goes with the next paint.
        if (reinterpret_cast<HWND>(lParam) != hwnd_) {
            if (draggedItem_) InvalidateRect(hwnd_, nullptr, FALSE);
            EndDrag();
            // Tab steps made so far stay in the launcher; only the drag itself ends.
            draggedTab_ = -1;
        }
        break;
    }
    return Route(message, wParam, lParam);
}
