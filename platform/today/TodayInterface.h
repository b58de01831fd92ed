// What the Today screen and its custom items share: the item record handed
// to an item's entry point, the messages between them, and the registration
// of items. Declared here from what both sides need of it.
#pragma once

#include <windows.h>

#include <cstddef>

// The longest name of an item's registration, its end included.
#define MAX_ITEMNAME 32

// An item of the Today list, as the Today screen hands it to the item's
// entry point. The item reads fEnabled and szDLLPath and reports its height
// through cyp.
typedef struct TODAYLISTITEM {
    wchar_t szName[MAX_ITEMNAME];  // the registry key's name
    DWORD tlit;                  // item type ("Type" of the registration)
    DWORD dwOrder;               // position in the list ("Order")
    DWORD cyp;                   // height in pixels, written by the item
    BOOL fEnabled;               // "Enabled"
    BOOL fOptions;               // the item has an options dialog ("Options")
    DWORD grfFlags;              // "Flags"
    wchar_t szDLLPath[MAX_PATH]; // "DLL": full path of the item's library
    HINSTANCE hinstDLL;
    HWND hwndCustom;             // the window the entry point returned
    BOOL fSizeOnDraw;
    BYTE* prgbCachedData;
    DWORD cbCachedData;
} TODAYLISTITEM;

// The record is the device's: the shell and the item are built apart, so
// every field must lie where the device's header puts it (32-bit: the
// device's own build; 64-bit: the same order with its pointers).
static_assert(offsetof(TODAYLISTITEM, tlit) == 64, "TODAYLISTITEM: the type follows a name of 32 characters");
static_assert(offsetof(TODAYLISTITEM, cyp) == 72, "TODAYLISTITEM: the height lies at 72");
static_assert(offsetof(TODAYLISTITEM, fEnabled) == 76, "TODAYLISTITEM: whether enabled lies at 76");
static_assert(offsetof(TODAYLISTITEM, szDLLPath) == 88, "TODAYLISTITEM: the library's path lies at 88");
static_assert(offsetof(TODAYLISTITEM, hinstDLL) == 608, "TODAYLISTITEM: the library follows its path");
static_assert(sizeof(void*) == 8 || (offsetof(TODAYLISTITEM, hwndCustom) == 612 &&
                                     offsetof(TODAYLISTITEM, cbCachedData) == 624 && sizeof(TODAYLISTITEM) == 628),
              "TODAYLISTITEM: the device's 32-bit record is 628 bytes");
static_assert(sizeof(void*) == 4 || (offsetof(TODAYLISTITEM, hwndCustom) == 616 &&
                                     offsetof(TODAYLISTITEM, cbCachedData) == 640 && sizeof(TODAYLISTITEM) == 648),
              "TODAYLISTITEM: the 64-bit record keeps the device's order");

// Item entry (ordinal 240 of an item library): returns the item's window,
// a child of `parent`, or null.
typedef HWND(WINAPI* InitializeCustomItemProc)(TODAYLISTITEM* item, HWND parent);
#define TODAY_ORDINAL_INITIALIZE_ITEM 240
// Options dialog procedure (ordinal 541), run with the item's dialog 500.
#define TODAY_ORDINAL_OPTIONS_DIALOG 541
#define TODAY_OPTIONS_DIALOG_RESOURCE 500

// Today screen -> item window.
#define WM_TODAYCUSTOM_CLEARCACHE (WM_USER + 242)         // 0x4F2
#define WM_TODAYCUSTOM_QUERYREFRESHCACHE (WM_USER + 243)  // 0x4F3, wParam: TODAYLISTITEM*
#define WM_TODAYCUSTOM_RECEIVEDSELECTION (WM_USER + 244)  // 0x4F4
#define WM_TODAYCUSTOM_LOSTSELECTION (WM_USER + 245)      // 0x4F5
#define WM_TODAYCUSTOM_USERNAVIGATION (WM_USER + 246)     // 0x4F6, wParam: virtual key
#define WM_TODAYCUSTOM_ACTION (WM_USER + 247)             // 0x4F7

// Item window -> its parent, the item host window.
#define TODAYM_DRAWWATERMARK (WM_USER + 101) // 0x465, lParam: TODAYDRAWWATERMARKINFO*
#define TODAYM_TOOKSELECTION (WM_USER + 102) // 0x466, wParam: the item window

typedef struct TODAYDRAWWATERMARKINFO {
    HDC hdc;   // where to paint the wallpaper
    RECT rc;   // the area, in the coordinates of hdc
    HWND hwnd; // the item window asking
} TODAYDRAWWATERMARKINFO;

static_assert(sizeof(TODAYDRAWWATERMARKINFO) == (sizeof(void*) == 4 ? 24 : 32),
              "TODAYDRAWWATERMARKINFO: the device's record is 24 bytes");

// Item types of a registration.
#define TODAY_ITEM_TYPE_CUSTOM 4

// WM_SETTINGCHANGE's first parameter that makes the Today screen rebuild its items.
#define TODAY_SETTINGCHANGE_REBUILD 0xF2

// Registrations: one key per item under HKEY_LOCAL_MACHINE.
#define TODAY_ITEMS_KEY L"Software\\Microsoft\\Today\\Items"

// The Today screen's windows, which items look for.
#define TODAY_DESKTOP_CLASS L"DesktopExplorerWindow"
#define TODAY_DESKTOP_TITLE L"Desktop"
#define TODAY_WORKER_CLASS L"Worker"
