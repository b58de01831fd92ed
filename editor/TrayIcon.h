// The editor's notification icon: shown with the application icon while the
// editor runs; a left press on it brings the editor forward.
#pragma once

#include <windows.h>

class TrayIcon {
  public:
    // The message the icon sends to its window.
    static constexpr UINT kCallbackMessage = WM_APP + 1;

    TrayIcon() = default;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon() { Remove(); }

    // Adds the icon for `window` (which receives kCallbackMessage); whether
    // the shell took it.
    bool Add(HWND window, HICON icon, const wchar_t* tip);
    void Remove();
    bool shown() const { return shown_; }

  private:
    HWND window_ = nullptr;
    bool shown_ = false;
};
