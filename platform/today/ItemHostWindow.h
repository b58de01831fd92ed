// The window an item lives in: one per item in the Today list, the parent
// handed to the item's entry point. It answers the item's requests: the
// wallpaper under it (TODAYM_DRAWWATERMARK) and taking the selection
// (TODAYM_TOOKSELECTION). The object belongs to its window and goes with it.
#pragma once

#include "BoundWindow.h"
#include "TodayScreen.h"

class TodayListWindow;

class ItemHostWindow {
  public:
    static constexpr const wchar_t* kClassName = L"qopTodayItemHost";

    static bool Register(HINSTANCE instance);
    // A host window at the top of `list`, `width` wide and 0 high.
    static HWND Create(TodayListWindow& list, const TodayScreen& screen, int width);

    static constexpr bool kOwnedByWindow = true;

  private:
    ItemHostWindow(TodayListWindow& list, const TodayScreen& screen) : list_(list), screen_(screen) {}
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    bool OnDrawWatermark(const TODAYDRAWWATERMARKINFO* info);
    void OnTookSelection(HWND itemWindow);
    void OnPaint();

    HWND hwnd_ = nullptr;
    TodayListWindow& list_;
    const TodayScreen& screen_;
};
