// The input-panel button in the middle of the soft-key bar. It only shows
// itself; the full-screen call of the shell library hides and shows it.
#pragma once

#include <windows.h>

class InputPanelButton {
  public:
    static constexpr const wchar_t* kClassName = L"qopInputPanelButton";

    static bool Register(HINSTANCE instance);
    bool Create(HINSTANCE instance, HWND parent, const RECT& rect);
    HWND hwnd() const { return hwnd_; }

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();

    HWND hwnd_ = nullptr;
};
