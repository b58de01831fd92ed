#include "TodayListWindow.h"

#include "Handles.h"
#include "ItemHostWindow.h"
#include "aygshell.h"
#include "WorkerWindow.h"

#include <algorithm>

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
// An item may not make itself taller than this; a damaged answer would
// otherwise push every later item out of reach of any arithmetic.
constexpr DWORD kMaxItemHeight = 0x7FFF;

}  // namespace

bool TodayListWindow::Register(HINSTANCE instance) {
    // All three classes are needed before Create: the list makes the worker window in WM_CREATE
    // and item hosts during a rebuild.
    return RegisterBoundClass<TodayListWindow>(instance, kClassName) &&
           ItemHostWindow::Register(instance) && RegisterWorkerWindowClass(instance);
}

bool TodayListWindow::Create(HWND parent, const RECT& rect) {
    return CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect.left,
                           rect.top, rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                           screen_.instance, this) != nullptr;
}

LRESULT TodayListWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_GETDLGCODE:
        // Asks a dialog manager to leave the arrow keys to this window, which needs them for the
        // selection.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        // A tap on the list's own area takes the focus, so that keys reach OnKeyDown.
        SetFocus(hwnd_);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // painted with the rest in WM_PAINT
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void TodayListWindow::OnCreate() {
    RECT client;
    GetClientRect(hwnd_, &client);
    // Below the items' area, no height: items that look for it find it, and
    // those that place it relative to the soft-key bar may move it.
    const RECT workerRect = {0, client.bottom, client.right, client.bottom};
    worker_ = CreateWorkerWindow(screen_.instance, hwnd_, workerRect);
    // The interval is in milliseconds. The timer belongs to this window and is stopped in
    // OnDestroy.
    SetTimer(hwnd_, kRefreshTimer, screen_.refreshInterval, nullptr);
}

void TodayListWindow::OnDestroy() {
    // WM_DESTROY reaches a parent before its children are destroyed, so the item windows still
    // exist when they are cleared below.
    KillTimer(hwnd_, kRefreshTimer);
    // The items' windows go before their libraries.
    items_.Clear();
}

void TodayListWindow::OnSize(int width, int height) {
    // Keeps the worker at the bottom edge, as wide as the list and with no height.
    if (worker_) SetWindowPos(worker_, nullptr, 0, height, width, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    // The items learn the new width from their host windows at the next query.
    Layout();
    // Asked after Layout, so that an item whose height depends on its width already sees the new
    // one. A second layout follows only if an item answers nonzero.
    Refresh(false);
}

void TodayListWindow::OnTimer(UINT_PTR id) {
    if (id == kRefreshTimer) Refresh(false);
}

void TodayListWindow::OnKeyDown(UINT key) { Navigate(key); }

void TodayListWindow::OnPaint() {
    PaintScope paint(hwnd_);
    screen_.PaintWallpaper(paint.dc(), paint.area(), hwnd_, POINT{0, 0});
}

int TodayListWindow::Width() const {
    RECT client;
    GetClientRect(hwnd_, &client);
    return client.right;
}

void TodayListWindow::RequestRebuild() {
    // Several requests before the next round of the message loop end in one rebuild.
    rebuildPending_ = true;
    // Wakes the message loop, which then carries the rebuild out.
    PostMessageW(hwnd_, WM_NULL, 0, 0);
}

bool TodayListWindow::RunPendingRebuild() {
    if (!rebuildPending_ || !hwnd_) return false;
    // Cleared first, so that a request made while the items are being restarted stays noted for
    // the next round.
    rebuildPending_ = false;
    Rebuild();
    return true;
}

void TodayListWindow::Rebuild() {
    // The selection stays with its item, which comes back with a new window:
    // the soft key's menu keeps offering that item's options.
    const std::wstring selected = SelectedItemName();
    items_.Clear();
    // What the items asked of the shell goes with them: the input-panel
    // button shows again, and an item that still wants it hidden hides it
    // anew at its first refresh query.
    if (screen_.desktop) SHFullScreen(screen_.desktop, SHFS_SHOWSIPBUTTON);
    const auto registrations = ReadItemRegistrations(HKEY_LOCAL_MACHINE, screen_.itemsKey);
    items_.Load(registrations, [this](TodayItem& item) { return MakeHost(item); });
    Refresh(true);
    if (!selected.empty()) Select(items_.FindByName(selected));
}

HWND TodayListWindow::MakeHost(TodayItem&) { return ItemHostWindow::Create(*this, screen_, Width()); }

void TodayListWindow::Refresh(bool force) {
    // One layout after the loop serves all changes, however many items answered nonzero.
    bool changed = force;
    for (size_t i = 0; i < items_.Count(); i++) {
        TodayItem& item = items_.At(i);
        // An item's window may have gone since it was started; Layout then gives its place no
        // height.
        if (!IsWindow(item.record.hwndCustom)) continue;
        if (SendMessageW(item.record.hwndCustom, WM_TODAYCUSTOM_QUERYREFRESHCACHE,
                         reinterpret_cast<WPARAM>(&item.record), 0)) {
            changed = true;
        }
    }
    if (changed) Layout();
}

void TodayListWindow::Layout() {
    const int width = Width();
    int y = 0;
    for (size_t i = 0; i < items_.Count(); i++) {
        TodayItem& item = items_.At(i);
        const bool alive = IsWindow(item.record.hwndCustom) != FALSE;
        // The limit is applied while the value is still unsigned: 0xFFFFFFFF becomes 32767, where
        // a plain cast would give -1.
        const int height = alive ? static_cast<int>(std::min(item.record.cyp, kMaxItemHeight)) : 0;
        SetWindowPos(item.host, nullptr, 0, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (alive) {
            SetWindowPos(item.record.hwndCustom, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Heights of 40, none (window gone) and 25 put the hosts at 0, 40 and 40. The cap of 32767
        // * 16 = 524272 keeps the sum far from overflow with any number of items.
        y = std::min(y + height, static_cast<int>(kMaxItemHeight) * 16);
    }
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TodayListWindow::Select(int index) {
    const int old = items_.Selected();
    if (index == old) return;
    // Stored before either item is told, so a handler that asks already sees the new selection. An
    // index outside the list becomes -1, and then only the old item gets a message.
    items_.SetSelected(index);
    if (old >= 0 && static_cast<size_t>(old) < items_.Count()) {
        SendMessageW(items_.At(old).record.hwndCustom, WM_TODAYCUSTOM_LOSTSELECTION, 0, 0);
    }
    // Read again because the index may have been turned into -1, or changed by the old item's
    // handler.
    const int now = items_.Selected();
    if (now >= 0) SendMessageW(items_.At(now).record.hwndCustom, WM_TODAYCUSTOM_RECEIVEDSELECTION, 0, 0);
}

void TodayListWindow::TakeSelection(HWND itemWindow) {
    const int index = items_.FindByItemWindow(itemWindow);
    // A window that is not a listed item's leaves the selection as it is.
    if (index >= 0) Select(index);
}

void TodayListWindow::Navigate(UINT key) {
    const int selected = items_.Selected();
    if (key != VK_UP && key != VK_DOWN) {
        // Sideways keys and the action key are the selected item's business.
        if (selected >= 0 && (key == VK_LEFT || key == VK_RIGHT)) {
            SendMessageW(items_.At(selected).record.hwndCustom, WM_TODAYCUSTOM_USERNAVIGATION, key, 0);
        } else if (selected >= 0 && key == VK_RETURN) {
            SendMessageW(items_.At(selected).record.hwndCustom, WM_TODAYCUSTOM_ACTION, key, 0);
        }
        return;
    }
    // Without a selection no item is asked: down picks the first selectable item and up the last.
    if (selected >= 0 &&
        SendMessageW(items_.At(selected).record.hwndCustom, WM_TODAYCUSTOM_USERNAVIGATION, key, 0) == 0) {
        return;  // the item keeps the selection
    }
    const int next = items_.NextSelectable(selected, key == VK_DOWN ? 1 : -1);
    // At the end of the list nothing is found and the last item stays selected. With items 0, 1
    // and 2, where 1 is not selectable, down moves from 0 to 2.
    if (next >= 0) Select(next);
}

std::wstring TodayListWindow::SelectedItemName() const {
    const int selected = items_.Selected();
    return selected >= 0 ? items_.At(selected).registration.name : std::wstring();
}

bool TodayListWindow::SelectedItemHasOptions() const {
    const int selected = items_.Selected();
    // The registration's flag alone is not enough; the library must also export the dialog
    // procedure.
    return selected >= 0 && items_.At(selected).record.fOptions &&
           GetProcAddress(items_.At(selected).library.get(), MAKEINTRESOURCEA(TODAY_ORDINAL_OPTIONS_DIALOG));
}

void TodayListWindow::OpenSelectedItemOptions(HWND owner) {
    // Past this check the selected index is valid and the lookup below finds a procedure. The
    // dialog gets the item's own record as its parameter, not a copy.
    if (!SelectedItemHasOptions()) return;
    TodayItem& item = items_.At(items_.Selected());
    auto procedure = reinterpret_cast<DLGPROC>(reinterpret_cast<void*>(
        GetProcAddress(item.library.get(), MAKEINTRESOURCEA(TODAY_ORDINAL_OPTIONS_DIALOG))));
    // The library stays loaded meanwhile: rebuilds wait for the message loop,
    // which does not run until the dialog is over.
    DialogBoxParamW(item.library.get(), MAKEINTRESOURCEW(TODAY_OPTIONS_DIALOG_RESOURCE), owner, procedure,
                    reinterpret_cast<LPARAM>(&item.record));
}
