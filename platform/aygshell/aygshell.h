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

#ifdef __cplusplus
extern "C" {
#endif
HWND WINAPI SHFindMenuBar(HWND window);
BOOL WINAPI SHFullScreen(HWND window, DWORD state);
HBITMAP WINAPI SHLoadImageFile(LPCWSTR path);
#ifdef __cplusplus
}
#endif
