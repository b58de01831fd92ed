// Launchers built in memory for tests and benchmarks.
#pragma once

#include "Records.h"
#include "Strings.h"

#include <stdlib.h>

// A picture whose pixels follow from its size and a seed, alpha included.
inline DIB* PatternPicture(int32_t width, int32_t height, uint32_t seed) {
    DIB* picture = NewDIB(width, height, 32);
    // Rows are stepped by the picture's own scan line size, not by width * 4, so the code doesn't
    // depend on how rows are padded.
    const int32_t rowSize = ScanLineSize(picture);
    for (int32_t y = 0; y < height; y++) {
        uint8_t* row = picture->bits + (size_t)y * rowSize;
        for (int32_t x = 0; x < width; x++) {
            // Unsigned arithmetic wraps the same way everywhere, so a size and seed give the same
            // pixels on each run. With seed 1 the first pixel starts as 0x9E3779B1, and the shift
            // and xor make it 0x9E33880A: bytes 0A, 88, 33.
            uint32_t v = seed * 2654435761u + (uint32_t)(y * 131 + x * 7);
            v ^= v >> 13;
            row[x * 4 + 0] = (uint8_t)v;
            row[x * 4 + 1] = (uint8_t)(v >> 8);
            row[x * 4 + 2] = (uint8_t)(v >> 16);
            // The left quarter is fully transparent, the right quarter opaque and the middle
            // mixed. At width 24, x 0 to 5 get 0, 6 to 18 the hash's top byte, 19 to 23 get 255.
            // At width 3 both limits fall outside the row, so each pixel takes the hash.
            row[x * 4 + 3] = (uint8_t)(x < width / 4 ? 0 : x > width * 3 / 4 ? 255 : v >> 24);
        }
    }
    return picture;
}

inline Item* SampleItem(int16_t x, int16_t y, const wchar_t* caption, const wchar_t* action, DIB* icon) {
    Item* item = NewItem();
    // Both horizontal fields of the first position start equal. The second position, index 1,
    // stays as NewItem left it unless the caller fills it in.
    item->x[0] = item->fileX[0] = x;
    item->y[0] = y;
    item->width = 40;
    item->height = 36;
    // A null text skips SetStr and leaves what NewItem made, while L"" goes through it, so samples
    // can hold both cases.
    if (caption) SetStr(&item->caption, caption);
    if (action) SetStr(&item->action, action);
    item->icon = icon;
    return item;
}

// Several tabs with and without pictures, hidden and shown, null and
// non-empty captions; items of every kind; non-default parameters.
inline Params* SampleLauncher() {
    // Neighbouring fields get different values, such as 1 to 16 across the four fills, so two
    // fields swapped in a round trip show up. The font sizes 8.5 and 6.25 are exact in binary and
    // can be compared with ==.
    Params* p = NewParams();
    p->indentLeft = 1;
    p->indentTop = -2;
    p->indentRight = 300;
    p->indentBottom = 4;
    p->tabFontSize = 8.5f;
    SetStr(&p->tabFontName, L"Tahoma");
    p->tabFillActive = {1, 2, 3, 4};
    p->tabFillInactive = {5, 6, 7, 8};
    p->tabFrameColor = 0x00112233;
    p->tabTextColor = 0x80000005;
    p->tabTextColorActive = 0x00FFFFFF;
    p->tabFlags = 0x2F;
    p->tabThemeColors = 0x12;
    p->tabWidth = 40;
    p->tabHeight = 41;
    p->tabIconWidth = 24;
    p->tabIconHeight = 25;
    p->tabCornerRadius = 6;
    p->tabFrameWidth = 2;
    p->tabFontStyle = 3;
    p->itemFontSize = 6.25f;
    SetStr(&p->itemFontName, L"Courier New");
    p->itemFill = {9, 10, 11, 12};
    p->itemFillPressed = {13, 14, 15, 16};
    p->itemFrameColor = 0x00445566;
    p->itemTextColor = 0x80000008;
    p->itemTextColorPressed = 0x00ABCDEF;
    p->itemFlags = 0x02;
    p->itemThemeColors = 0x21;
    p->itemFrameWidth = 1;
    p->itemCornerRadius = 5;
    p->itemFontStyle = 12;

    Tab* pictured = NewTab();
    SetStr(&pictured->caption, L"Programs");
    pictured->image = PatternPicture(24, 25, 1);
    InsertTab(p, 0, pictured);

    Tab* hidden = NewTab(); // no caption, no picture
    hidden->flags = 0;
    InsertTab(p, 1, hidden);

    // Unlike the tab before it, this one has its caption set, to an empty string.
    Tab* empty = NewTab();
    SetStr(&empty->caption, L"");
    empty->image = PatternPicture(3, 5, 2);
    InsertTab(p, 2, empty);

    // The literals are split because a \x escape takes in as many hex digits as follow: "\x0001"
    // joined to "0" would be read as the single character \x00010.
    AddItem(p, 0, SampleItem(10, 20, L"Calculator", L"\x0001\\Windows\\calc.exe\x0001\x0001" L"0\x0001" L"0\x0002",
                             PatternPicture(32, 32, 3)));
    // Covers a negative coordinate and, just below, an item placed in both positions.
    Item* both = SampleItem(-5, 0, L"", L"\x0003" L"3\x0001\x0001" L"1\x0002", PatternPicture(17, 9, 4));
    both->x[1] = both->fileX[1] = 120;
    both->y[1] = 7;
    AddItem(p, 0, both);
    AddItem(p, 0, SampleItem(POSITION_UNSET, POSITION_UNSET, nullptr, nullptr, nullptr)); // never placed

    Item* meter = SampleItem(50, 60, L"\\My Documents\\battery.mlm", nullptr, PatternPicture(8, 8, 5));
    meter->flags = 1; // a meter item: its picture is never stored
    AddItem(p, 1, meter);
    AddItem(p, 2, SampleItem(0, 0, L"Sound", L"\x0005Sound\x0001" L"cplmain.cpl\x0001" L"3\x0001" L"1\x0001" L"0\x0002",
                             PatternPicture(16, 16, 6)));
    return p;
}
