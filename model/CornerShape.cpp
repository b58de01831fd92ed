#include "CornerShape.h"

#include <math.h>
#include <stdlib.h>

void MakeCornerShape(CornerShape* shape, int32_t radius, int32_t penWidth) {
    if (!shape) return;
    if (radius < 0) radius = 0;
    shape->table = (int32_t*)malloc(((size_t)radius + 1) * sizeof(int32_t));
    for (int32_t i = 0; i <= radius; i++) {
        // How far row `radius - i` of a quarter circle stays in from the edge.
        double inset = radius - sqrt((double)radius * radius - (double)i * i);
        shape->table[radius - i] = (int32_t)ceil(inset);
    }
    shape->radius = radius;
    shape->penWidth = penWidth;
}

void FreeCornerShape(CornerShape* shape) {
    if (!shape) return;
    free(shape->table);
    shape->table = nullptr;
    shape->radius = 0;
    shape->penWidth = 0;
}

bool OutsideCorner(const CornerShape* shape, const RECT* shapeRect, int32_t x, int32_t y) {
    const int32_t radius = shape->radius;
    if (y >= shapeRect->top + radius && y <= shapeRect->bottom - radius) return false;
    int32_t d = y < shapeRect->top + radius ? y - shapeRect->top : shapeRect->bottom - y;
    // Only rows of the shape rectangle are ever tested; the bound keeps a
    // caller's mistake from reading outside the table.
    if (d < 0 || d > radius) return true;
    const int32_t inset = shape->table[d] + shape->penWidth / 2;
    const int32_t dx = x - shapeRect->left;
    return dx <= inset || dx >= (shapeRect->right - shapeRect->left) - inset;
}

bool InsideSpan(const CornerShape* shape, const RECT* shapeRect, int32_t y, int32_t* first, int32_t* last) {
    const int32_t radius = shape->radius;
    *first = shapeRect->left;
    *last = shapeRect->right;
    if (y >= shapeRect->top + radius && y <= shapeRect->bottom - radius) return *first <= *last;
    const int32_t d = y < shapeRect->top + radius ? y - shapeRect->top : shapeRect->bottom - y;
    if (d < 0 || d > radius) return false;
    // Inside when inset < x - left < (right - left) - inset.
    const int32_t inset = shape->table[d] + shape->penWidth / 2;
    *first = shapeRect->left + inset + 1;
    *last = shapeRect->right - inset - 1;
    return *first <= *last;
}

void DrawCornerOutline(HDC hdc, const CornerShape* shape, const RECT* rect) {
    if (!hdc || !shape || !rect || shape->penWidth == 0 || !shape->table) return;
    if (shape->radius < 0 || shape->radius > 255) return;
    const int32_t radius = shape->radius;
    const int32_t* table = shape->table;
    const int32_t half = shape->penWidth / 2;
    const int32_t even = (shape->penWidth % 2 == 0) ? 1 : 0;
    const int32_t left = rect->left + half;
    const int32_t top = rect->top + half;
    const int32_t right = rect->right - half + even;
    const int32_t bottom = rect->bottom - half + even;

    // A radius is a byte, so the outline fits a buffer on the stack.
    POINT points[4 * 255 + 5];
    int32_t n = 0;
    for (int32_t i = 0; i <= radius; i++) points[n++] = {left + table[i], top + i};
    for (int32_t i = radius; i >= 0; i--) points[n++] = {left + table[i], bottom - i};
    for (int32_t i = 0; i <= radius; i++) points[n++] = {right - table[i], bottom - i};
    for (int32_t i = radius; i >= 0; i--) points[n++] = {right - table[i], top + i};
    points[n++] = points[0];
    Polyline(hdc, points, n);

    if (radius == 0) {
        // With square corners the top edge is drawn once more, past both
        // ends; the current position is given back afterwards.
        POINT position;
        MoveToEx(hdc, left - shape->penWidth, top, &position);
        LineTo(hdc, right + shape->penWidth, top);
        MoveToEx(hdc, position.x, position.y, nullptr);
    }
}

void DrawCorner(HDC hdc, const CornerShape* shape, const RECT* rect, const RECT* clip) {
    if (!hdc || !shape || !rect || !clip || shape->penWidth == 0 || !shape->table) return;
    if (shape->radius < 0 || shape->radius > 255) return;
    // The clip narrows whatever clipping the context has and is undone
    // afterwards; no region object is made for it.
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, clip->left, clip->top, clip->right + 1, clip->bottom + 1);
    DrawCornerOutline(hdc, shape, rect);
    RestoreDC(hdc, saved);
}
