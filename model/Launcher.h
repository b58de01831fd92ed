// The one launcher object of a process. The model uses basePath, dllFolder,
// params and portrait; every other field is the Today view's state. The
// editor reads and writes fields through the pointer GetLauncher hands out,
// so the order and widths are an interface of the plug-in library.
#pragma once

#include "CornerShape.h"
#include "Records.h"

typedef struct Launcher {
    wchar_t* basePath;            // data file path without extension
    wchar_t* dllFolder;           // folder of the plug-in file, with its separator
    Params* params;
    HWND window;
    ColorValue tabShadowColor[2]; // inactive, active
    HFONT tabFont;
    int32_t visibleTabs;
    int32_t tabStripHeight;
    int32_t tabWidth;
    int32_t tabTextHeight;
    int32_t arrowWidth;
    int32_t arrowHeight;
    int16_t firstTab;
    int16_t activeTab;
    int16_t* tabEdges;            // visibleTabs + 1 x positions, owned
    ColorValue itemShadowColor[2];// normal, pressed
    HPEN itemPen;
    HFONT itemFont;
    CornerShape itemCorner;
    int16_t pressedItem;
    RECT pressedRect;
    uint8_t pressedLit;
    uint8_t portrait;             // index into Item.x and Item.y
    HPEN tabPen;
    CornerShape tabCorner;
    RECT gridRect;
    int32_t viewWidth;
    int32_t viewHeight;
    uint8_t hasFocus;
    int32_t menuBarHeight;
    int32_t menuBarLeft;
    HWND desktopWindow;
    HWND menuBar;
    HWND todayWindow;
    HWND itemHostWindow;
    HWND workerWindow;
    int32_t shellMode;
    Item* editorSelection;
    void (*sizeChanged)(void);
    DIB* editorBackground;
    int32_t dragStartX;
    uint8_t dragging;
} Launcher;

// The record as the device's 32-bit build and this 64-bit build lay it out.
QOP_RECORD_SIZE(Launcher, 208, 296);
QOP_FIELD_AT(Launcher, basePath, 0, 0);
QOP_FIELD_AT(Launcher, dllFolder, 4, 8);
QOP_FIELD_AT(Launcher, params, 8, 16);
QOP_FIELD_AT(Launcher, window, 12, 24);
QOP_FIELD_AT(Launcher, tabShadowColor, 16, 32);
QOP_FIELD_AT(Launcher, tabFont, 24, 40);
QOP_FIELD_AT(Launcher, visibleTabs, 28, 48);
QOP_FIELD_AT(Launcher, tabStripHeight, 32, 52);
QOP_FIELD_AT(Launcher, tabWidth, 36, 56);
QOP_FIELD_AT(Launcher, tabTextHeight, 40, 60);
QOP_FIELD_AT(Launcher, arrowWidth, 44, 64);
QOP_FIELD_AT(Launcher, arrowHeight, 48, 68);
QOP_FIELD_AT(Launcher, firstTab, 52, 72);
QOP_FIELD_AT(Launcher, activeTab, 54, 74);
QOP_FIELD_AT(Launcher, tabEdges, 56, 80);
QOP_FIELD_AT(Launcher, itemShadowColor, 60, 88);
QOP_FIELD_AT(Launcher, itemPen, 68, 96);
QOP_FIELD_AT(Launcher, itemFont, 72, 104);
QOP_FIELD_AT(Launcher, itemCorner, 76, 112);
QOP_FIELD_AT(Launcher, pressedItem, 88, 128);
QOP_FIELD_AT(Launcher, pressedRect, 92, 132);
QOP_FIELD_AT(Launcher, pressedLit, 108, 148);
QOP_FIELD_AT(Launcher, portrait, 109, 149);
QOP_FIELD_AT(Launcher, tabPen, 112, 152);
QOP_FIELD_AT(Launcher, tabCorner, 116, 160);
QOP_FIELD_AT(Launcher, gridRect, 128, 176);
QOP_FIELD_AT(Launcher, viewWidth, 144, 192);
QOP_FIELD_AT(Launcher, viewHeight, 148, 196);
QOP_FIELD_AT(Launcher, hasFocus, 152, 200);
QOP_FIELD_AT(Launcher, menuBarHeight, 156, 204);
QOP_FIELD_AT(Launcher, menuBarLeft, 160, 208);
QOP_FIELD_AT(Launcher, desktopWindow, 164, 216);
QOP_FIELD_AT(Launcher, menuBar, 168, 224);
QOP_FIELD_AT(Launcher, todayWindow, 172, 232);
QOP_FIELD_AT(Launcher, itemHostWindow, 176, 240);
QOP_FIELD_AT(Launcher, workerWindow, 180, 248);
QOP_FIELD_AT(Launcher, shellMode, 184, 256);
QOP_FIELD_AT(Launcher, editorSelection, 188, 264);
QOP_FIELD_AT(Launcher, sizeChanged, 192, 272);
QOP_FIELD_AT(Launcher, editorBackground, 196, 280);
QOP_FIELD_AT(Launcher, dragStartX, 200, 288);
QOP_FIELD_AT(Launcher, dragging, 204, 292);

// The editor's background painter, called with the picture to paint into.
typedef void (*BackgroundCallback)(DIB* background);

QOP_API void GetLauncher(Launcher** launcher);
QOP_API void SetGridStep(int32_t stepY, int32_t stepX, BackgroundCallback callback);
