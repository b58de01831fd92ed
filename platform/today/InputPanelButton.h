// The input-panel button in the middle of the soft-key bar. It only shows
// itself; the full-screen call of the shell library hides and shows it.
#pragma once

#include "BoundWindow.h"

#include <windows.h>

class InputPanelButton {
  public:
    static constexpr const wchar_t* kClassName = L"qopInputPanelButton";

    static bool Register(HINSTANCE instance);
    bool Create(HINSTANCE instance, HWND parent, const RECT& rect);
    HWND hwnd() const { return hwnd_; }

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();

    HWND hwnd_ = nullptr;
};
