#include "Blend.h"

#include "ShellColors.h"

#include <algorithm>
#include <string.h>

namespace {

// x / 255 for every x in 0 .. 255 * 255, without a division: exact over that
// whole range (checked exhaustively by the tests).
inline uint32_t Div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// (a * wa + b * wb) / 255 with wa + wb = 255: never above 255.
inline uint8_t Mix(uint32_t a, uint32_t wa, uint32_t b, uint32_t wb) {
    return (uint8_t)Div255(a * wa + b * wb);
}

bool HasPixels(const DIB* dib, int32_t bitCount) {
    return dib && dib->bits && DIBBitCount(dib) == bitCount;
}

// Start of picture row `row` counted from the top (rows are stored bottom-up).
inline uint8_t* Row(const DIB* dib, int32_t rowSize, int32_t row) {
    return dib->bits + (size_t)(dib->height - 1 - row) * (size_t)rowSize;
}

} // namespace

uint32_t BlendDiv255(uint32_t x) {
    return Div255(x);
}

void DrawMaskedRect(DIB* target, const DIB* source, int32_t sourceX, int32_t sourceY, int32_t targetX,
                    int32_t targetY, int32_t width, int32_t height) {
    if (!HasPixels(target, 24) || !HasPixels(source, 32)) return;
    // Skip what lies before row and column 0 of either picture, stop at the
    // first row or column beyond either picture.
    const int32_t skipX = std::max({0, -sourceX, -targetX});
    const int32_t skipY = std::max({0, -sourceY, -targetY});
    const int32_t endX = std::min({width, source->width - sourceX, target->width - targetX});
    const int32_t endY = std::min({height, source->height - sourceY, target->height - targetY});
    if (skipX >= endX || skipY >= endY) return;

    const int32_t sourceRowSize = ScanLineSize(source);
    const int32_t targetRowSize = ScanLineSize(target);
    for (int32_t i = skipY; i < endY; i++) {
        const uint8_t* s = Row(source, sourceRowSize, sourceY + i) + (size_t)(sourceX + skipX) * 4;
        uint8_t* t = Row(target, targetRowSize, targetY + i) + (size_t)(targetX + skipX) * 3;
        for (int32_t j = skipX; j < endX; j++, s += 4, t += 3) {
            const uint32_t alpha = s[3];
            if (alpha == 0) continue;
            if (alpha == 255) {
                t[0] = s[0];
                t[1] = s[1];
                t[2] = s[2];
                continue;
            }
            const uint32_t rest = 255 - alpha;
            t[0] = Mix(s[0], alpha, t[0], rest);
            t[1] = Mix(s[1], alpha, t[1], rest);
            t[2] = Mix(s[2], alpha, t[2], rest);
        }
    }
}

void DrawMasked(DIB* target, const DIB* source, int32_t x, int32_t y) {
    if (!target || !source) return;
    DrawMaskedRect(target, source, 0, 0, x, y, source->width, source->height);
}

void FillShaped(DIB* target, FillColor fill, const RECT* shapeRect, const RECT* placeRect, const CornerShape* shape,
                int32_t imageX, int32_t imageY, const DIB* image) {
    if (!HasPixels(target, 24) || !shapeRect || !placeRect) return;
    if (image && !HasPixels(image, 32)) image = nullptr;
    const uint32_t transparency = fill.transparency;
    if (transparency == 255 && !image) return;

    const int32_t left = std::max({shapeRect->left, placeRect->left, (LONG)0});
    const int32_t top = std::max({shapeRect->top, placeRect->top, (LONG)0});
    const int32_t right = std::min({shapeRect->right, placeRect->right, (LONG)target->width - 1});
    const int32_t bottom = std::min({shapeRect->bottom, placeRect->bottom, (LONG)target->height - 1});
    const bool rounded = shape && shape->radius != 0 && shape->table;
    const int32_t imageLeft = placeRect->left + imageX;
    const int32_t imageTop = placeRect->top + imageY;
    const int32_t targetRowSize = ScanLineSize(target);
    const int32_t imageRowSize = image ? ScanLineSize(image) : 0;
    const uint32_t opacity = 255 - transparency;
    const uint32_t fillB = fill.blue * opacity, fillG = fill.green * opacity, fillR = fill.red * opacity;

    for (int32_t y = top; y <= bottom; y++) {
        uint8_t* row = Row(target, targetRowSize, y);
        const int32_t imageRow = y - imageTop;
        const uint8_t* imagePixels =
            image && imageRow >= 0 && imageRow < image->height ? Row(image, imageRowSize, imageRow) : nullptr;
        for (int32_t x = left; x <= right; x++) {
            if (rounded && OutsideCorner(shape, shapeRect, x, y)) continue;
            uint8_t* t = row + (size_t)x * 3;
            if (transparency != 255) {
                t[0] = (uint8_t)Div255(t[0] * transparency + fillB);
                t[1] = (uint8_t)Div255(t[1] * transparency + fillG);
                t[2] = (uint8_t)Div255(t[2] * transparency + fillR);
            }
            const int32_t imageColumn = x - imageLeft;
            if (imagePixels && imageColumn >= 0 && imageColumn < image->width) {
                const uint8_t* s = imagePixels + (size_t)imageColumn * 4;
                const uint32_t alpha = s[3];
                const uint32_t rest = 255 - alpha;
                t[0] = Mix(t[0], rest, s[0], alpha);
                t[1] = Mix(t[1], rest, s[1], alpha);
                t[2] = Mix(t[2], rest, s[2], alpha);
            }
        }
    }
}

void DrawTintedMask(DIB* target, ColorValue color, const uint8_t* mask, int32_t maskWidth, int32_t maskHeight,
                    int32_t angle, int32_t x, int32_t y, int32_t invert) {
    if (!HasPixels(target, 24) || !mask || maskWidth <= 0 || maskHeight <= 0) return;
    const COLORREF resolved = ResolveColor(color);
    const uint32_t channels[3] = {GetBValue(resolved), GetGValue(resolved), GetRValue(resolved)};
    const int32_t rowSize = ScanLineSize(target);
    const int32_t top = std::max(y, 0), bottom = std::min(y + maskHeight, target->height);
    const int32_t left = std::max(x, 0), right = std::min(x + maskWidth, target->width);
    for (int32_t row = top; row < bottom; row++) {
        const uint8_t* maskRow = mask + (size_t)(row - y) * (size_t)maskWidth;
        uint8_t* pixels = Row(target, rowSize, row);
        for (int32_t column = left; column < right; column++) {
            const int32_t maskColumn = angle == 180 ? maskWidth - 1 - (column - x) : column - x;
            const uint32_t m = maskRow[maskColumn];
            if (m == 0) continue;
            uint8_t* t = pixels + (size_t)column * 3;
            for (int c = 0; c < 3; c++) {
                t[c] = invert ? Mix(t[c], m, channels[c], 255 - m) : Mix(t[c], 255 - m, channels[c], m);
            }
        }
    }
}

void DrawTextImage(DIB* target, const DIB* overlay, const wchar_t* text, const RECT* rect, HFONT font,
                   COLORREF textColor, COLORREF shadowColor, UINT format) {
    if (!HasPixels(target, 32) || !rect) return;
    if (overlay && (!HasPixels(overlay, 32) || overlay->width != target->width || overlay->height != target->height)) {
        overlay = nullptr;
    }
    DIB* work = NewDIB(target->width, target->height, 24);
    if (!work->bits) {
        FreeDIB(work);
        return;
    }
    // Black text on white shows which pixels the text covers.
    const int32_t workRowSize = ScanLineSize(work);
    memset(work->bits, 0xFF, (size_t)workRowSize * (size_t)work->height);
    if (text && *text) {
        RECT textRect = *rect;
        InflateRect(&textRect, -1, -1);
        HGDIOBJ oldFont = font ? SelectObject(work->dc, font) : nullptr;
        SetBkMode(work->dc, TRANSPARENT);
        SetTextColor(work->dc, RGB(0, 0, 0));
        DrawTextW(work->dc, text, -1, &textRect, format);
        if (oldFont) SelectObject(work->dc, oldFont);
        GdiFlush();
    }

    const uint8_t shadow[4] = {GetBValue(shadowColor), GetGValue(shadowColor), GetRValue(shadowColor), 255};
    const uint8_t ink[4] = {GetBValue(textColor), GetGValue(textColor), GetRValue(textColor), 255};
    const int32_t rowSize = ScanLineSize(target);
    for (int32_t y = 0; y < target->height; y++) {
        const uint8_t* workRow = Row(work, workRowSize, y);
        uint8_t* row = Row(target, rowSize, y);
        uint8_t* below = y + 1 < target->height ? Row(target, rowSize, y + 1) : nullptr;
        const uint8_t* overlayRow = overlay ? Row(overlay, rowSize, y) : nullptr;
        for (int32_t x = 0; x < target->width; x++) {
            uint8_t* p = row + (size_t)x * 4;
            if (workRow[(size_t)x * 3 + 2] == 0) {
                // Each text pixel casts a one-pixel shadow right and down;
                // text drawn later covers earlier shadow.
                if (x + 1 < target->width) memcpy(p + 4, shadow, 4);
                if (below) memcpy(below + (size_t)x * 4, shadow, 4);
                memcpy(p, ink, 4);
            } else if (overlayRow) {
                const uint8_t* o = overlayRow + (size_t)x * 4;
                const uint32_t a = o[3], kept = p[3] & ~o[3] & 0xFF;
                for (int c = 0; c < 3; c++) p[c] = (uint8_t)((p[c] * kept / 255) | (o[c] * a / 255));
                p[3] = (uint8_t)(p[3] | a);
            }
        }
    }
    FreeDIB(work);
}
