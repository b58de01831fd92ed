// What the Today host tests and their test item (todaytest_item.dll) share.
// The item keeps what it is told and what happened to it under
// HKEY_CURRENT_USER\<kTestItemRecords>\<its registration's name>.
#pragma once

#include <windows.h>

#define TEST_ITEM_RECORDS L"Software\\qopTest\\TodayTestItem"
#define TEST_ITEM_LIBRARY L"todaytest_item.dll"

// Set by the test before the host starts (or while it runs):
#define TEST_ITEM_HEIGHT L"Height"                     // what the item reports through cyp (default 40)
#define TEST_ITEM_NAVIGATION_ANSWER L"NavigationAnswer"  // its answer to up and down (default 1)
// 1: at each refresh query the item hides the desktop's input-panel button
// through the shell library, as the launcher does when it hides the soft keys.
#define TEST_ITEM_HIDE_INPUT_PANEL L"HideInputPanel"

// Written by the item:
#define TEST_ITEM_ENTRY_CALLS L"EntryCalls"   // calls of ordinal 240
#define TEST_ITEM_PARENT L"Parent"            // the parent window it was given (64-bit)
#define TEST_ITEM_WINDOW L"Window"            // the window it made (64-bit)
#define TEST_ITEM_DLL_PATH L"DLLPath"         // szDLLPath of its record
#define TEST_ITEM_QUERIES L"Queries"          // refresh queries with a record
#define TEST_ITEM_RECEIVED L"Received"        // WM_TODAYCUSTOM_RECEIVEDSELECTION
#define TEST_ITEM_LOST L"Lost"                // WM_TODAYCUSTOM_LOSTSELECTION
#define TEST_ITEM_NAVIGATIONS L"Navigations"  // WM_TODAYCUSTOM_USERNAVIGATION
#define TEST_ITEM_LAST_KEY L"LastKey"         // ... and its key
#define TEST_ITEM_OPTIONS_CALLS L"OptionsCalls"  // WM_INITDIALOG in the options dialog (ordinal 541)
#define TEST_ITEM_OPTIONS_RECORD L"OptionsRecord"  // 1 when the dialog's parameter was the item's record
#define TEST_ITEM_PAINTS L"Paints"            // WM_PAINT
#define TEST_ITEM_WATERMARK L"Watermark"      // pixels of the last sample (below), rows top-down, 4 bytes each
#define TEST_ITEM_WATERMARK_ANSWER L"WatermarkAnswer"  // the host's answer to that TODAYM_DRAWWATERMARK

// Sent to the item's window: ask the host for the wallpaper under the area of
// the window at (x, y) of size width x height, as an item composing that area
// does (rc = (-x, -y, width, height)), and keep the pixels in "Watermark".
// wParam: MAKEWPARAM(x, y) as signed 16-bit numbers; lParam: MAKELPARAM(width, height).
#define WM_TEST_ITEM_SAMPLE_WATERMARK (WM_APP + 1)
