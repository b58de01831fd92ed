// The input-panel button in the middle of a soft-key bar that holds one. It
// only shows itself; SHFullScreen on the bar's owner hides and shows it.
#pragma once

#include "BoundWindow.h"

#include <windows.h>

class InputPanelButton {
  public:
    static constexpr const wchar_t* kClassName = L"qopInputPanelButton";

    static bool Register(HINSTANCE instance);
    bool Create(HINSTANCE instance, HWND bar, const RECT& rect);
    HWND hwnd() const { return hwnd_; }

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();

    HWND hwnd_ = nullptr;
};
