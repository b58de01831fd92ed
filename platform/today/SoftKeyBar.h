// The soft-key bar along the bottom of the Today screen: a key on the left,
// one on the right and the input-panel button between them. A tap on a key
// tells the parent with WM_COMMAND (kLeftKey or kRightKey, the bar's handle
// as the last parameter); the parent decides what the key does.
#pragma once

#include "BoundWindow.h"

#include "Handles.h"
#include "InputPanelButton.h"

#include <string>

class SoftKeyBar {
  public:
    static constexpr const wchar_t* kClassName = L"qopSoftKeyBar";
    static constexpr UINT kLeftKey = 0x7001;
    static constexpr UINT kRightKey = 0x7002;
    // Height at 96 dots per inch.
    static constexpr int kHeight = 26;

    static bool Register(HINSTANCE instance);
    bool Create(HINSTANCE instance, HWND parent, const RECT& rect, int dpi, const std::wstring& left,
                const std::wstring& right);
    HWND hwnd() const { return hwnd_; }
    HWND inputPanelButton() const { return inputPanel_.hwnd(); }
    // Where a key lies, in the bar's client coordinates.
    RECT KeyRect(UINT key) const;

    // The bar's background over `rect` of `dc` for a bar `height` high; `lit`
    // for a pressed key. The input-panel button paints with it too.
    static void PaintBackground(HDC dc, const RECT& rect, int height, bool lit);

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void OnCreate();
    void OnSize(int width, int height);
    void OnPaint();
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    UINT KeyAt(int x, int y) const;
    RECT InputPanelRect() const;

    HWND hwnd_ = nullptr;
    HINSTANCE instance_ = nullptr;
    int dpi_ = 96;
    std::wstring labels_[2];
    InputPanelButton inputPanel_;
    GdiObject<HFONT> font_;
    UINT pressed_ = 0;  // the key under the stylus while it is down
    bool lit_ = false;  // ... and whether the stylus is still over it
};
