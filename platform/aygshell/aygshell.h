// The shell calls of the device's aygshell library that the launcher and the
// Today screen use. The plug-in binds them at run time by ordinal; the
// stand-in library here exports the same ordinals.
#pragma once

#include <windows.h>

#define AYGSHELL_LIBRARY L"aygshell.dll"

// Ordinal 188: the soft-key bar of a window, or null.
typedef HWND(WINAPI* SHFindMenuBarProc)(HWND window);
#define AYGSHELL_ORDINAL_FIND_MENU_BAR 188

// Ordinal 65: full-screen control of a top-level window.
typedef BOOL(WINAPI* SHFullScreenProc)(HWND window, DWORD state);
#define AYGSHELL_ORDINAL_FULL_SCREEN 65
#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020

// Ordinal 75: the first frame of a picture file (GIF, JPEG, PNG, BMP) as a
// bottom-up 24-bit DIB section owned by the caller, or null when the file is
// missing, cannot be decoded or is larger than the picture limits.
typedef HBITMAP(WINAPI* SHLoadImageFileProc)(LPCWSTR path);
#define AYGSHELL_ORDINAL_LOAD_IMAGE_FILE 75

// How the stand-in ties a window to its soft-key bar: the bar's handle is a
// property of the window that owns it.
#define AYGSHELL_MENU_BAR_PROPERTY L"qop.SoftKeyBar"
// The stand-in records the last full-screen state asked of a window here:
// the SHFS_HIDE... flags of the parts currently hidden.
#define AYGSHELL_FULL_SCREEN_PROPERTY L"qop.FullScreenState"
// A window's input-panel button, when its host has one: SHFullScreen hides
// and shows it for SHFS_HIDESIPBUTTON and SHFS_SHOWSIPBUTTON.
#define AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY L"qop.InputPanelButton"

// The soft-key bar of a program or a dialog: a strip along the bottom of its
// owner with a key on the left and one on the right. A key either sends its
// command to the owner (WM_COMMAND, the bar's handle as the last parameter)
// or opens its pop-up menu above itself, whose commands go to the owner
// (which gets WM_INITMENUPOPUP first, to bring the menu up to date). The
// device's soft-key buttons work the keys too: WM_KEYDOWN with VK_F1 or
// VK_F2 sent to the bar acts as a tap on its left or right key. A key given
// no label, command or menu is left out: a bar of one key has it on the left
// and plain bar beside it, with no divider.
#define SHMB_LEFT_KEY 0
#define SHMB_RIGHT_KEY 1
// The bar holds the owner's input-panel button in its middle, between the
// keys, and ties it to the owner for SHFullScreen; hidden, it leaves its
// place empty.
#define SHMB_INPUT_PANEL_BUTTON 0x0001
// Height of the bar at 96 dots per inch; it grows with the screen's density.
#define SHMB_HEIGHT_96DPI 26

typedef struct SHSOFTKEYINFO {
    LPCWSTR text;  // the key's label
    UINT command;  // sent when the key has no menu
    HMENU menu;    // opened by the key when not null; stays the caller's
} SHSOFTKEYINFO;

typedef struct SHMENUBARINFO {
    DWORD cbSize;              // sizeof(SHMENUBARINFO)
    HWND hwndParent;           // the owner: the bar lies along its client's bottom
    DWORD dwFlags;             // SHMB_INPUT_PANEL_BUTTON or 0
    SHSOFTKEYINFO keys[2];     // SHMB_LEFT_KEY, SHMB_RIGHT_KEY
    HWND hwndMB;               // out: the bar
} SHMENUBARINFO;

// Ordinal 65 with SHFS_HIDETASKBAR | SHFS_HIDESTARTICON | SHFS_HIDESIPBUTTON
// makes a top-level window the whole screen, as a full-screen program does.
#define SHFS_FULL_SCREEN_PROGRAM (SHFS_HIDETASKBAR | SHFS_HIDESTARTICON | SHFS_HIDESIPBUTTON)

#ifdef __cplusplus
extern "C" {
#endif
HWND WINAPI SHFindMenuBar(HWND window);
BOOL WINAPI SHFullScreen(HWND window, DWORD state);
HBITMAP WINAPI SHLoadImageFile(LPCWSTR path);
// Creates the bar for info->hwndParent and ties it to it (SHFindMenuBar);
// an earlier bar of the same owner is destroyed. FALSE on a wrong size, no
// owner, or a failed creation.
BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info);
// Sets the label of a key of a bar made by SHCreateMenuBar.
BOOL WINAPI SHSetSoftKeyText(HWND bar, int key, LPCWSTR text);
// Copies the label of a key into buffer (at most size characters with the
// terminator); the label's length, or -1 for no such bar or key.
int WINAPI SHGetSoftKeyText(HWND bar, int key, LPWSTR buffer, int size);
// The bar's height for the screen's density.
int WINAPI SHMenuBarHeight(void);
#ifdef __cplusplus
}
#endif
