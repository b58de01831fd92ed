// The Today list: the area between the date line and the soft-key bar that
// holds one host window per item, stacked top to bottom in list order, and
// the "Worker" window. It starts the items, asks them for their heights (at
// once and every two seconds), lays them out, keeps the selection and
// rebuilds everything when asked.
#pragma once

#include "BoundWindow.h"

#include "TodayItems.h"
#include "TodayScreen.h"

class TodayListWindow {
  public:
    static constexpr const wchar_t* kClassName = L"qopTodayList";

    explicit TodayListWindow(TodayScreen& screen) : screen_(screen) {}
    TodayListWindow(const TodayListWindow&) = delete;
    TodayListWindow& operator=(const TodayListWindow&) = delete;

    static bool Register(HINSTANCE instance);
    bool Create(HWND parent, const RECT& rect);
    HWND hwnd() const { return hwnd_; }
    HWND worker() const { return worker_; }

    // Rebuilding destroys the items' windows and unloads their libraries, so
    // it must not run while an item's code is on the stack (an item asks for
    // it from its own window procedure): requests are only noted here and
    // carried out by RunPendingRebuild from the top of the message loop.
    void RequestRebuild();
    bool RunPendingRebuild();
    // Reads the registrations, starts the items and lays them out; the
    // input-panel button shows again, and the item that was selected is
    // selected again.
    void Rebuild();
    // The refresh query to every item; lays out again when one asks for it
    // or when `force` is set.
    void Refresh(bool force);

    // An item took the selection (TODAYM_TOOKSELECTION).
    void TakeSelection(HWND itemWindow);
    // A key for the selection: up and down first go to the selected item
    // (WM_TODAYCUSTOM_USERNAVIGATION), which keeps the selection by answering 0.
    void Navigate(UINT key);

    // The selected item's name, or empty; and whether it has an options dialog.
    std::wstring SelectedItemName() const;
    bool SelectedItemHasOptions() const;
    // Runs the selected item's options dialog (its dialog 500 with its
    // dialog procedure, ordinal 541), owned by `owner`.
    void OpenSelectedItemOptions(HWND owner);

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void OnCreate();
    void OnDestroy();
    void OnSize(int width, int height);
    void OnTimer(UINT_PTR id);
    void OnKeyDown(UINT key);
    void OnPaint();

    HWND MakeHost(TodayItem& item);
    void Layout();
    void Select(int index);
    int Width() const;

    TodayScreen& screen_;
    HWND hwnd_ = nullptr;
    HWND worker_ = nullptr;
    TodayItems items_;
    bool rebuildPending_ = false;
};
