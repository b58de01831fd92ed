// The launcher's view: its window, layout, drawing and input. Exported
// functions are used by the editor's preview as well as by the plug-in's
// own window.
#pragma once

#include "Launcher.h"

// One window message, as Launcher_WndProc takes it.
typedef struct LauncherMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
} LauncherMessage;

QOP_RECORD_SIZE(LauncherMessage, 16, 32);
QOP_FIELD_AT(LauncherMessage, message, 4, 8);
QOP_FIELD_AT(LauncherMessage, wParam, 8, 16);
QOP_FIELD_AT(LauncherMessage, lParam, 12, 24);

// The reload message the editor posts to the plug-in's window after saving.
#define WM_LAUNCHER_RELOAD 2233

#define LAUNCHER_WINDOW_CLASS L"qopLauncherTd"

// Results of Launcher_TabFind that are no tab.
#define TAB_FIND_OUTSIDE (-65535)

QOP_API void NewLauncher(const wchar_t* path);
QOP_API void DestroyLauncher(void);
QOP_API void Launcher_InitGraphics(void);
QOP_API void Launcher_DeinitGraphics(void);
QOP_API int32_t Launcher_WndProc(const LauncherMessage* message, LRESULT* result);

QOP_API void Launcher_UpdateSize(uint8_t relayoutTabs, uint8_t remeasure, uint8_t ownRect);
QOP_API void Launcher_SetTabLeft(int32_t index);
QOP_API int32_t Launcher_TabFind(int32_t x, int32_t y);
QOP_API int32_t Launcher_ItemFind(int32_t x, int32_t y, RECT* rect);

QOP_API void Launcher_UpdateTab(int32_t index);
QOP_API void Launcher_UpdateItem(Item* item, uint8_t lit, const RECT* rect);

QOP_API void Launcher_SetTabActive(int16_t index);

// Internal to the library.
Launcher* CurrentLauncher();
bool TabStripShown(const Params* params);
bool ContentFramed(const Params* params);
// Top of the item area: below the tab strip when it is shown.
int32_t ContentTop(const Launcher* launcher);
// The cell of an item of the active tab, in window coordinates.
RECT ItemCell(const Launcher* launcher, const Item* item);

void LoadLauncherFile(Launcher* launcher);
void UnloadLauncherFile(Launcher* launcher);
// Pens, fonts and colours again, without the corner shapes.
void RebuildGraphics(Launcher* launcher);
ColorValue ContrastColor(ColorValue color);
// The screen is taller than wide: items use their second position.
bool PortraitScreen();

// Drawing.
void PaintWindow(Launcher* launcher, HDC target);
void DrawTabStrip(Launcher* launcher, DIB* picture);
void DrawPage(Launcher* launcher, DIB* picture);
void RedrawMeterItem(Launcher* launcher, Item* item);

// Today-screen integration.
void ProbeShell(Launcher* launcher, HWND parent);
void ApplySoftKeySetting(Launcher* launcher, bool hide);
void HideSoftKeysOnNewerShells(Launcher* launcher);

// Input.
bool HandlePointer(Launcher* launcher, const LauncherMessage* message, LRESULT* result);
