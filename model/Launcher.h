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

// The editor's background painter, called with the picture to paint into.
typedef void (*BackgroundCallback)(DIB* background);

QOP_API void GetLauncher(Launcher** launcher);
QOP_API void SetGridStep(int32_t stepY, int32_t stepX, BackgroundCallback callback);
