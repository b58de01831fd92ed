#include "DragOutline.h"

#include "Launcher.h"

void DrawDragOutline(HDC dc, Launcher& launcher, const RECT& outline) {
    if (!dc) return;
    const int oldMode = SetROP2(dc, R2_NOTXORPEN);
    HGDIOBJ oldPen = SelectObject(dc, launcher.itemPen ? static_cast<HGDIOBJ>(launcher.itemPen)
                                                       : GetStockObject(BLACK_PEN));
    // A frameless item still needs a visible outline while it moves.
    const int32_t penWidth = launcher.itemCorner.penWidth;
    if (penWidth == 0) launcher.itemCorner.penWidth = 1;
    DrawCorner(dc, &launcher.itemCorner, &outline, &outline);
    launcher.itemCorner.penWidth = penWidth;
    SelectObject(dc, oldPen);
    SetROP2(dc, oldMode);
}
