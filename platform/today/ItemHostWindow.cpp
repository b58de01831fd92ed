/*
 * Passes the requests an item sends to its parent window on to the objects that can answer them:
 * wallpaper to the shared TodayScreen, selection to the TodayListWindow. Both are held by
 * reference and must outlive the window.
 */
#include "ItemHostWindow.h"

#include "Handles.h"
#include "TodayListWindow.h"

bool ItemHostWindow::Register(HINSTANCE instance) { return RegisterBoundClass<ItemHostWindow>(instance, kClassName); }

HWND ItemHostWindow::Create(TodayListWindow& list, const TodayScreen& screen, int width) {
    // The height of 0 holds until the list's Layout sizes the host from the item's cyp.
    return CreateOwnedWindow(std::unique_ptr<ItemHostWindow>(new ItemHostWindow(list, screen)), 0, kClassName, L"",
                             WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, 0, list.hwnd(), screen.instance);
}

LRESULT ItemHostWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TODAYM_DRAWWATERMARK:
        return OnDrawWatermark(reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam)) ? TRUE : FALSE;
    case TODAYM_TOOKSELECTION:
        OnTookSelection(reinterpret_cast<HWND>(wParam));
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

bool ItemHostWindow::OnDrawWatermark(const TODAYDRAWWATERMARKINFO* info) {
    return screen_.DrawWatermark(hwnd_, info);
}

void ItemHostWindow::OnTookSelection(HWND itemWindow) {
    // An item that does not say which window it is means its own.
    if (!itemWindow) itemWindow = GetWindow(hwnd_, GW_CHILD);
    // While the item's entry point is still running, the item is not in the list yet, so its
    // request matches no index and is dropped.
    list_.TakeSelection(itemWindow);
}

void ItemHostWindow::OnPaint() {
    PaintScope paint(hwnd_);
    screen_.PaintWallpaper(paint.dc(), paint.area(), hwnd_, POINT{0, 0});
}
