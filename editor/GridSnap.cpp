#include "GridSnap.h"

#include "Launcher.h"

int SnapOffset(int offset, int step) {
    if (step <= 1) return offset;
    // C++ division truncates toward zero, as the grid's rule wants.
    int q = offset / step;
    const int r = offset % step;
    if (r > step / 2) ++q;
    return q * step;
}

POINT ContentOrigin(const Launcher& launcher) {
    // Without a tab strip the view puts the items right at the grid's top.
    const bool strip = launcher.params && (launcher.params->tabFlags & TAB_FLAG_STRIP) != 0;
    return {launcher.gridRect.left, strip ? launcher.gridRect.top + launcher.tabStripHeight + 1 : launcher.gridRect.top};
}

RECT SnapToGrid(const RECT& rect, const Launcher& launcher, int stepX, int stepY) {
    const POINT origin = ContentOrigin(launcher);
    const int x = rect.left - origin.x;
    const int y = rect.top - origin.y;
    RECT snapped = rect;
    OffsetRect(&snapped, SnapOffset(x, stepX) - x, SnapOffset(y, stepY) - y);
    return snapped;
}
