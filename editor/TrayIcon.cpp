/*
 * Adds and deletes one notification icon through the shell, with shown_ recording whether the
 * shell took it.
 */
#include "TrayIcon.h"

#include <shellapi.h>

namespace {

constexpr UINT kIconId = 1;

}  // namespace

bool TrayIcon::Add(HWND window, HICON icon, const wchar_t* tip) {
    // A repeated Add deletes the old icon first, while window_ still names its window.
    Remove();
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = kIconId;
    data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = icon;
    lstrcpynW(data.szTip, tip, ARRAYSIZE(data.szTip));
    window_ = window;
    shown_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    return shown_;
}

void TrayIcon::Remove() {
    if (!shown_) return;
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    // Window and ID together tell the shell which icon to delete.
    data.hWnd = window_;
    data.uID = kIconId;
    Shell_NotifyIconW(NIM_DELETE, &data);
    shown_ = false;
}
