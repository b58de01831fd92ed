// The tab editor: whether a tab is shown on the Today screen, its caption and
// its picture, changed only when the user confirms.
#pragma once

#include <windows.h>

#include <stdint.h>

struct Tab;
struct TStatus;

// The dialog's window class, named after its form "TabEditorForm".
constexpr const wchar_t* kTabEditorDialogClass = L"qopTabEditorForm";

// Control IDs, and the ID of the caption label's painted cell.
enum TabEditorControl : int {
    kTabCheckShow = 400,
    kTabTextCaptionLabel = 401,
    kTabEditCaption = 402,
    kTabPictureBox = 403,
    kTabButtonBrowse = 404,
    kTabButtonRemove = 405,
};

// Edits `tab` with pictures made at pictureWidth x pictureHeight; true and
// the tab updated on Ok, false and the tab unchanged on Cancel or for no
// tab. `status.ImageSC` follows the "..." button's choice at once.
bool EditTab(HWND owner, TStatus& status, Tab* tab, int pictureWidth, int pictureHeight);
// Makes the kept dialog's window ahead of its first opening, hidden (the
// editor does it at idle), and shows and paints it once off the screen
// without the activation; nothing when it is made already.
void MakeTabEditorAhead(HWND owner, TStatus& status);
