/*
 * Wraps the system's horizontal track bar in plain functions that keep no state: the window handle
 * is all a caller holds, and range and position live in the control.
 */
#include "TrackBar.h"

#include <commctrl.h>

namespace TrackBar {

HWND Create(HWND parent, int id, const DialogLayout& layout, int x, int y, int width, int height, int minimum,
            int maximum) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    HWND bar = layout.Create(parent, TRACKBAR_CLASSW, L"", WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, id, x, y,
                             width, height);
    if (!bar) return nullptr;
    SendMessageW(bar, TBM_SETRANGEMIN, FALSE, minimum);
    SendMessageW(bar, TBM_SETRANGEMAX, FALSE, maximum);
    // A page is a tenth of the range, but at least 1: 0 to 255 gives 25, while 0 to 5 would give
    // 0.
    SendMessageW(bar, TBM_SETPAGESIZE, 0, (maximum - minimum) / 10 > 0 ? (maximum - minimum) / 10 : 1);
    return bar;
}

int Position(HWND bar) { return static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0)); }

void SetPosition(HWND bar, int position) { SendMessageW(bar, TBM_SETPOS, TRUE, position); }

}  // namespace TrackBar
