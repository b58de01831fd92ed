// The launcher's parameters, tabs and items, and the list operations on them.
// The editor reads and writes these fields directly, so their order and
// widths are an interface of the plug-in library.
#pragma once

#include "Dib.h"
#include "Meter.h"
#include "Types.h"

// Counts of tabs and items are stored as bytes.
#define MAX_TABS 255
#define MAX_ITEMS 255

// Bits of Params.tabFlags.
#define TAB_FLAG_STRIP 0x01          // the tab strip is shown
#define TAB_FLAG_CAPTIONS 0x02       // tab captions are drawn
#define TAB_FLAG_FRAMED 0x04         // the content is framed with rounded corners
#define TAB_FLAG_HIDE_SOFT_KEYS 0x08 // the Today screen's soft-key bar is collapsed
#define TAB_FLAG_PHONE_PATCH 0x20    // the list container's soft-key bar is hidden too

// Bits of Params.itemFlags.
#define ITEM_FLAGS_CAPTIONS 0x02        // captions under the icons
#define ITEM_FLAGS_ICONS_ON_DEMAND 0x10 // icons read when drawn, not kept in memory

// Bits of Params.tabThemeColors and itemThemeColors: the fields that follow
// the shell's theme colours instead of their stored values, and the system
// font instead of the stored one.
enum ThemeBits {
    kThemeFrame = 0x01,        // the frame colour
    kThemeFillActive = 0x02,   // the active tab's, the pressed item's fill
    kThemeFillInactive = 0x04, // the other tabs', the items' fill
    kThemeSystemFont = 0x08,   // the system font
    kThemeText = 0x10,         // the caption colour
    kThemeTextActive = 0x20    // the active tab's, the pressed item's caption colour
};

// Bit of Tab.flags: the tab is shown on the Today screen (hidden tabs exist
// only in the editor).
#define TAB_SHOWN 0x01

// Bit of Item.flags that makes the item a meter.
#define ITEM_FLAG_METER 0x01

// An item position that was never set.
#define POSITION_UNSET ((int16_t)0x8000)

typedef struct Item {
    int16_t x[2];             // [0] landscape or square screen, [1] portrait
    int16_t y[2];
    wchar_t* caption;         // for a meter item: the path of its meter file
    wchar_t* action;          // the action list run on a tap
    DIB* icon;
    Meter* meter;
    uint32_t iconOffset;      // on-demand icons: position of the record in the private copy
    uint8_t flags;            // bit 0: meter item
    uint8_t width;
    uint8_t height;
    uint8_t cellHeight;
    uint8_t captionHeight;
    int16_t fileX[2];         // x positions as read from the launcher file
} Item;

// The record as the device's 32-bit build and this 64-bit build lay it out.
QOP_RECORD_SIZE(Item, 40, 56);
QOP_FIELD_AT(Item, x, 0, 0);
QOP_FIELD_AT(Item, y, 4, 4);
QOP_FIELD_AT(Item, caption, 8, 8);
QOP_FIELD_AT(Item, action, 12, 16);
QOP_FIELD_AT(Item, icon, 16, 24);
QOP_FIELD_AT(Item, meter, 20, 32);
QOP_FIELD_AT(Item, iconOffset, 24, 40);
QOP_FIELD_AT(Item, flags, 28, 44);
QOP_FIELD_AT(Item, width, 29, 45);
QOP_FIELD_AT(Item, height, 30, 46);
QOP_FIELD_AT(Item, cellHeight, 31, 47);
QOP_FIELD_AT(Item, captionHeight, 32, 48);
QOP_FIELD_AT(Item, fileX, 34, 50);

typedef struct Tab {
    DIB* image;
    wchar_t* caption;
    Item** items;
    uint8_t itemCount;
    uint8_t flags;            // bit 0: shown on the Today screen
} Tab;

// The record as the device's 32-bit build and this 64-bit build lay it out.
QOP_RECORD_SIZE(Tab, 16, 32);
QOP_FIELD_AT(Tab, image, 0, 0);
QOP_FIELD_AT(Tab, caption, 4, 8);
QOP_FIELD_AT(Tab, items, 8, 16);
QOP_FIELD_AT(Tab, itemCount, 12, 24);
QOP_FIELD_AT(Tab, flags, 13, 25);

typedef struct Params {
    int16_t indentLeft;
    int16_t indentTop;
    int16_t indentRight;
    int16_t indentBottom;
    float tabFontSize;
    wchar_t* tabFontName;
    FillColor tabFillActive;
    FillColor tabFillInactive;
    ColorValue tabFrameColor;
    ColorValue tabTextColor;
    ColorValue tabTextColorActive;
    Tab** tabs;
    HANDLE iconFile;          // private icon copy while icons are read on demand, else null
    uint8_t tabFlags;
    uint8_t tabThemeColors;
    uint8_t tabWidth;
    uint8_t tabHeight;
    uint8_t tabIconWidth;
    uint8_t tabIconHeight;
    uint8_t tabCornerRadius;
    uint8_t tabFrameWidth;
    uint8_t tabFontStyle;
    uint8_t tabCount;
    float itemFontSize;
    wchar_t* itemFontName;
    FillColor itemFill;
    FillColor itemFillPressed;
    ColorValue itemFrameColor;
    ColorValue itemTextColor;
    ColorValue itemTextColorPressed;
    uint8_t itemFlags;
    uint8_t itemThemeColors;
    uint8_t itemFrameWidth;
    uint8_t itemCornerRadius;
    uint8_t itemFontStyle;
} Params;

// The record as the device's 32-bit build and this 64-bit build lay it out.
QOP_RECORD_SIZE(Params, 92, 120);
QOP_FIELD_AT(Params, indentLeft, 0, 0);
QOP_FIELD_AT(Params, indentTop, 2, 2);
QOP_FIELD_AT(Params, indentRight, 4, 4);
QOP_FIELD_AT(Params, indentBottom, 6, 6);
QOP_FIELD_AT(Params, tabFontSize, 8, 8);
QOP_FIELD_AT(Params, tabFontName, 12, 16);
QOP_FIELD_AT(Params, tabFillActive, 16, 24);
QOP_FIELD_AT(Params, tabFillInactive, 20, 28);
QOP_FIELD_AT(Params, tabFrameColor, 24, 32);
QOP_FIELD_AT(Params, tabTextColor, 28, 36);
QOP_FIELD_AT(Params, tabTextColorActive, 32, 40);
QOP_FIELD_AT(Params, tabs, 36, 48);
QOP_FIELD_AT(Params, iconFile, 40, 56);
QOP_FIELD_AT(Params, tabFlags, 44, 64);
QOP_FIELD_AT(Params, tabThemeColors, 45, 65);
QOP_FIELD_AT(Params, tabWidth, 46, 66);
QOP_FIELD_AT(Params, tabHeight, 47, 67);
QOP_FIELD_AT(Params, tabIconWidth, 48, 68);
QOP_FIELD_AT(Params, tabIconHeight, 49, 69);
QOP_FIELD_AT(Params, tabCornerRadius, 50, 70);
QOP_FIELD_AT(Params, tabFrameWidth, 51, 71);
QOP_FIELD_AT(Params, tabFontStyle, 52, 72);
QOP_FIELD_AT(Params, tabCount, 53, 73);
QOP_FIELD_AT(Params, itemFontSize, 56, 76);
QOP_FIELD_AT(Params, itemFontName, 60, 80);
QOP_FIELD_AT(Params, itemFill, 64, 88);
QOP_FIELD_AT(Params, itemFillPressed, 68, 92);
QOP_FIELD_AT(Params, itemFrameColor, 72, 96);
QOP_FIELD_AT(Params, itemTextColor, 76, 100);
QOP_FIELD_AT(Params, itemTextColorPressed, 80, 104);
QOP_FIELD_AT(Params, itemFlags, 84, 108);
QOP_FIELD_AT(Params, itemThemeColors, 85, 109);
QOP_FIELD_AT(Params, itemFrameWidth, 86, 110);
QOP_FIELD_AT(Params, itemCornerRadius, 87, 111);
QOP_FIELD_AT(Params, itemFontStyle, 88, 112);

QOP_API Item* NewItem(void);
QOP_API void AddItem(Params* params, int32_t tabIndex, Item* item);
QOP_API void MoveItem2Tab(Params* params, int32_t sourceTab, int32_t targetTab, Item* item);
QOP_API void DeleteItem(Params* params, int32_t tabIndex, Item* item);
QOP_API void FreeItem(Item* item);

QOP_API Tab* NewTab(void);
QOP_API void InsertTab(Params* params, int32_t index, Tab* tab);
QOP_API int32_t MoveTab(Params* params, int32_t index, int32_t direction);
QOP_API void DeleteTab(Params* params, int32_t index);
QOP_API void FreeTab(Tab* tab);

QOP_API void FreeParams(Params** params);

// Internal to the library.
int32_t SizeScale(void);            // screen density / 96, at least 1
Params* NewParams(void);            // defaults for the current density, no tabs
Item** NewItemArray(int32_t count);
Tab** NewTabArray(int32_t count);
void FreeItemArray(int32_t count, Item** items);
void FreeTabArray(int32_t count, Tab** tabs);
void DropHiddenTabs(Params* params);
