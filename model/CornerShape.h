// The rounded-corner shape of tabs and item frames.
#pragma once

#include "Types.h"

typedef struct CornerShape {
    int32_t* table;    // radius + 1 insets, owned
    int32_t radius;
    int32_t penWidth;
} CornerShape;

// The record as the device's 32-bit build and this 64-bit build lay it out.
QOP_RECORD_SIZE(CornerShape, 12, 16);
QOP_FIELD_AT(CornerShape, table, 0, 0);
QOP_FIELD_AT(CornerShape, radius, 4, 8);
QOP_FIELD_AT(CornerShape, penWidth, 8, 12);

// Strokes the rounded outline of `rect` with the selected pen, clipped to
// `clip`. Rectangles are inclusive.
QOP_API void DrawCorner(HDC hdc, const CornerShape* shape, const RECT* rect, const RECT* clip);

// Internal to the library.
void MakeCornerShape(CornerShape* shape, int32_t radius, int32_t penWidth);
void FreeCornerShape(CornerShape* shape);
// True when (x, y), a pixel inside `shapeRect`, lies outside its rounded corners.
bool OutsideCorner(const CornerShape* shape, const RECT* shapeRect, int32_t x, int32_t y);
// The columns of row `y` of `shapeRect` that lie inside its rounded corners,
// first to last: the columns OutsideCorner passes, found once per row.
// False when the row has none.
bool InsideSpan(const CornerShape* shape, const RECT* shapeRect, int32_t y, int32_t* first, int32_t* last);
// DrawCorner without the clip: for a caller that clips the context itself
// more cheaply than saving and restoring all of it.
void DrawCornerOutline(HDC hdc, const CornerShape* shape, const RECT* rect);
