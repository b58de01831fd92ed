// Where everything goes: the tab strip, each item's cell, the launcher's
// height; and the hit tests that input relies on.
#include "Handles.h"
#include "HostProcess.h"
#include "PluginGlobals.h"
#include "View.h"

#include <algorithm>
#include <optional>
#include <stdlib.h>

namespace {

// DT_CALCRECT only computes the rectangle and draws nothing. The wrapping flags must stay the same
// as those of kCaptionFormat in Drawing.cpp.
const UINT kMeasureFlags = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX; // 0xC10
// The lowest cell bottom of any launcher: a fixed pixel count.
const int32_t kMinimumContentHeight = 50;

// The height of `text` wrapped within `width` (0: unwrapped), and its width.
SIZE MeasureText(HDC dc, const wchar_t* text, int32_t width) {
    RECT rect = {0, 0, width, 0};
    DrawTextW(dc, text, -1, &rect, kMeasureFlags);
    SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
    return size;
}

bool HasText(const wchar_t* text) {
    return text && *text;
}

// A device context of the launcher window with a font selected, for measuring.
struct MeasuringDC {
    // Members are made in the order they are declared and destroyed in reverse: the context exists
    // before the font goes in, and the font comes out before the context is released.
    MeasuringDC(HWND window, HFONT font) : dc(window), selected(dc.get(), font) {}
    HDC get() const { return dc.get(); }
    WindowDC dc;
    SelectedObject selected;
};

// Works out how many tabs fit, how wide they are and where each begins. It reads gridRect's left
// and right, so Launcher_UpdateSize must set those first.
void LayOutTabStrip(Launcher* l) {
    const Params* p = l->params;
    // Cleared before the test below, so that a hidden strip leaves no old sizes or edges for
    // drawing and hit tests.
    l->tabTextHeight = l->arrowWidth = l->arrowHeight = l->visibleTabs = l->tabWidth = 0;
    free(l->tabEdges);
    l->tabEdges = nullptr;
    if (!TabStripShown(p)) return;

    const int32_t f = p->tabFrameWidth;
    // Whether the tabs fit is judged by the screen's width less a scroll bar; the final widths
    // come from contentWidth, the grid's own.
    const int32_t stripWidth =
        GetSystemMetrics(SM_CXSCREEN) - p->indentRight - p->indentLeft - GetSystemMetrics(SM_CXVSCROLL);
    int32_t contentWidth = l->gridRect.right - l->gridRect.left;
    // At least 1, because the widths below are divided by it.
    const int32_t tabCount = std::max<int32_t>(p->tabCount, 1);
    l->visibleTabs = tabCount;

    const int32_t minimum = std::max(p->tabWidth, p->tabIconWidth) + 2 * f;
    l->tabWidth = std::max(stripWidth / l->visibleTabs, minimum);

    const bool captions = (p->tabFlags & TAB_FLAG_CAPTIONS) != 0;
    const int32_t arrowPictureWidth = Plugin().arrowMaskWidth;
    const int32_t arrowPictureHeight = Plugin().arrowMaskHeight;
    if (captions) {
        MeasuringDC dc(l->window, l->tabFont);
        int32_t widest = 0;
        for (int32_t t = 0; t < p->tabCount; t++) {
            if (HasText(p->tabs[t]->caption)) widest = std::max<int32_t>(widest, MeasureText(dc.get(), p->tabs[t]->caption, 0).cx);
        }
        // A long caption may widen tabs to at most half of what the two arrows leave, so that two
        // tabs still fit. A strip of 240 with a mask of 8 and f = 1 gives (240 - 24) / 2 = 108.
        const int32_t half = (stripWidth - 2 * (arrowPictureWidth + 2 + 2 * f)) / 2;
        const int32_t limit = std::min(widest, half);
        if (l->tabWidth <= limit) l->tabWidth = limit;
    }

    int32_t offset = 0;
    // Five tabs of 60 need 300; in a strip of 240 only 240 / 60 = 4 are shown, and both arrows
    // take their width from the content.
    if (l->tabWidth > 0 && stripWidth < tabCount * l->tabWidth) {
        l->arrowHeight = arrowPictureHeight + 2 * f + 2;
        l->arrowWidth = arrowPictureWidth + 2 * f + 2;
        l->visibleTabs = std::max(stripWidth / l->tabWidth, 1);
        contentWidth -= 2 * l->arrowWidth;
        // Half a frame less than the arrow's width, so the first tab's border overlaps the
        // arrow's.
        offset = l->arrowWidth - f / 2;
    }
    // A window too narrow for anything still gets tabs of width 0 or more.
    l->tabWidth = std::max(contentWidth, 0) / l->visibleTabs;
    int32_t remainder = std::max(contentWidth, 0) % l->visibleTabs;

    // Measured again because the height depends on wrapping, and the final width is known only
    // now.
    if (captions) {
        MeasuringDC dc(l->window, l->tabFont);
        for (int32_t t = 0; t < p->tabCount; t++) {
            if (HasText(p->tabs[t]->caption)) {
                l->tabTextHeight = std::max<int32_t>(l->tabTextHeight, MeasureText(dc.get(), p->tabs[t]->caption, l->tabWidth).cy);
            }
        }
    }

    // One more edge than tabs: tab i lies between edges i and i + 1.
    l->tabEdges = (int16_t*)malloc(((size_t)l->visibleTabs + 1) * sizeof(int16_t));
    int32_t x = l->gridRect.left + offset;
    for (int32_t i = 0; i <= l->visibleTabs; i++) {
        l->tabEdges[i] = (int16_t)x;
        x += l->tabWidth;
        // The first tabs take one spare pixel each: 100 pixels over 3 tabs become 34, 33 and 33.
        if (remainder > 0) {
            x++;
            remainder--;
        }
    }
    // DrawOneTab's callers add f - 1 to each right edge. Taking it off here makes the last tab end
    // exactly at the grid's right edge.
    if (l->arrowWidth == 0) l->tabEdges[l->visibleTabs] = (int16_t)(l->tabEdges[l->visibleTabs] - (f - 1));
}

// Measures one item's cell when `remeasure`, and positions it for the
// orientation in use. `measuring` holds the item font when captions are
// measured. Returns the cell's bottom.
int32_t LayOutItem(Launcher* l, Item* item, bool remeasure, HDC measuring, int32_t availableWidth,
                   int32_t availableHeight) {
    const Params* p = l->params;
    const int o = l->portrait ? 1 : 0;
    if (remeasure) {
        int32_t captionHeight = 0, cellHeight = 4;
        if ((item->flags & ITEM_FLAG_METER) && item->meter) {
            item->height = item->meter->height;
        } else if (measuring) {
            if (HasText(item->caption)) {
                captionHeight = MeasureText(measuring, item->caption, item->width - 2 * p->itemFrameWidth).cy;
            }
            // Without a measuring context this is skipped, and the item's own height decides, with
            // a minimum of 4.
            cellHeight = captionHeight + (item->icon ? item->icon->height : 0);
        }
        // Both are bytes.
        item->captionHeight = (uint8_t)std::min(captionHeight, 255);
        // The cell grows to hold caption and icon but does not shrink below the item's height. The
        // limit is applied before the cast: 300 becomes 255, where a bare cast would give 44.
        item->cellHeight = (uint8_t)std::min(std::max<int32_t>(item->height, cellHeight), 255);
    }

    // A negative coordinate means no place for this orientation. The other orientation's is taken,
    // moved up if the cell would pass the bottom, and then kept from going above 0.
    if (item->y[o] < 0) {
        item->y[o] = (int16_t)std::min<int32_t>(item->y[1 - o], availableHeight - item->cellHeight);
        if (item->y[o] < 0) item->y[o] = 0;
    }
    int32_t overhang;
    if (InToday()) {
        // The file's position is the source at every layout, so clamping
        // never accumulates.
        if (item->fileX[o] < 0) item->fileX[o] = item->fileX[1 - o];
        if (item->fileX[o] < 0) item->fileX[o] = 0;
        item->x[o] = item->fileX[o];
        overhang = item->width;
    } else {
        if (item->x[o] < 0) item->x[o] = item->x[1 - o];
        if (item->x[o] < 0) item->x[o] = 0;
        // The editor lets an item hang over the right edge as long as a third of it stays inside.
        // With 240 available and a width of 60, x may reach 220 here but only 180 in the Today
        // view.
        overhang = item->width / 3;
    }
    item->x[o] = (int16_t)std::min<int32_t>(item->x[o], availableWidth - overhang);
    return item->y[o] + item->cellHeight;
}

void ResizeEditorPreview(Launcher* l, bool relayoutTabs, bool remeasure, const RECT& parentClient);

} // namespace

bool TabStripShown(const Params* params) {
    return (params->tabFlags & TAB_FLAG_STRIP) != 0;
}

bool ContentFramed(const Params* params) {
    return (params->tabFlags & TAB_FLAG_FRAMED) != 0;
}

int32_t ContentTop(const Launcher* launcher) {
    // The strip's bottom row is inclusive: from top 0 with height 24 it covers rows 0 to 24, and
    // the page starts at 25.
    return TabStripShown(launcher->params) ? launcher->gridRect.top + launcher->tabStripHeight + 1
                                           : launcher->gridRect.top;
}

RECT ItemCell(const Launcher* launcher, const Item* item) {
    const int o = launcher->portrait ? 1 : 0;
    RECT cell;
    // ComposePage places items by the same sums. Hit tests and single redraws use this cell, so a
    // change in one place needs the other.
    cell.left = launcher->gridRect.left + item->x[o];
    cell.top = ContentTop(launcher) + item->y[o];
    cell.right = cell.left + item->width;
    cell.bottom = cell.top + item->cellHeight;
    return cell;
}

// The steps depend on each other: the window's width gives the grid's sides, these the tabs, the
// tabs' text the strip's height, that the room for items, and the lowest item the total height.
// `ownRect` measures the editor's preview itself instead of its parent.
void Launcher_UpdateSize(uint8_t relayoutTabs, uint8_t remeasure, uint8_t ownRect) {
    Launcher* l = CurrentLauncher();
    if (!l || !l->params || !l->window) return;
    const Params* p = l->params;
    const bool inToday = InToday();
    RECT client = {0, 0, 0, 0};
    HWND measured = (!inToday && ownRect) ? l->window : GetParent(l->window);
    GetClientRect(measured ? measured : l->window, &client);
    l->viewWidth = client.right - client.left;
    l->gridRect.left = p->indentLeft;
    // The grid's right and bottom are inclusive, hence the 1 taken off.
    l->gridRect.right = l->viewWidth - p->indentRight - 1;

    if (relayoutTabs) LayOutTabStrip(l);

    const int32_t f = p->tabFrameWidth;
    const bool framed = ContentFramed(p);
    int32_t height;
    if (TabStripShown(p)) {
        // Uses tabTextHeight from the last tab layout when the tabs were not laid out this time.
        l->tabStripHeight = std::max<int32_t>(p->tabHeight, p->tabIconHeight + l->tabTextHeight) + f + (framed ? f : 0);
        height = l->tabStripHeight;
    } else {
        l->tabStripHeight = 0;
        height = f;
    }
    int32_t availableWidth = client.right - 2 * f - p->indentRight - p->indentLeft;
    int32_t availableHeight = client.bottom - p->indentBottom - p->indentTop - l->tabStripHeight;
    if (framed) {
        height += f;
        availableWidth -= 2 * f;
        availableHeight -= 2 * f;
    }
    const int32_t extra = std::max(p->tabFrameWidth, p->tabCornerRadius);
    int32_t lowest = kMinimumContentHeight;

    const bool measureCaptions = remeasure && (p->itemFlags & ITEM_FLAGS_CAPTIONS);
    {
        std::optional<MeasuringDC> dc;
        // One context serves all items. It is made only when captions must be measured; otherwise
        // the items get null.
        if (measureCaptions) dc.emplace(l->window, l->itemFont);
        // Every tab counts, not just the active one, so the height stays the same when another tab
        // is chosen.
        for (int32_t t = 0; t < p->tabCount; t++) {
            Tab* tab = p->tabs[t];
            for (int32_t i = 0; i < tab->itemCount; i++) {
                const int32_t bottom = LayOutItem(l, tab->items[i], remeasure != 0, dc ? dc->get() : nullptr,
                                                  availableWidth, availableHeight);
                lowest = std::max(lowest, bottom);
            }
        }
    }

    l->viewHeight = p->indentBottom + p->indentTop + height + extra + lowest;
    l->gridRect.top = p->indentTop;
    l->gridRect.bottom = l->viewHeight - p->indentBottom - 1;

    // The `ownRect` test ends the recursion, since ResizeEditorPreview calls this function again
    // with it set.
    if (!inToday && !ownRect) ResizeEditorPreview(l, relayoutTabs != 0, remeasure != 0, client);
}

namespace {

void ResizeEditorPreview(Launcher* l, bool relayoutTabs, bool remeasure, const RECT& parentClient) {
    const int32_t parentWidth = parentClient.right - parentClient.left;
    const int32_t parentHeight = parentClient.bottom - parentClient.top;
    // A preview taller than its parent leaves room for the parent's scroll bar.
    const int32_t width = l->viewHeight > parentHeight ? parentWidth - GetSystemMetrics(SM_CXVSCROLL) : parentWidth;
    // SWP_NOMOVE makes the two zeros meaningless: the position stays, only the size and stacking
    // order are set.
    SetWindowPos(l->window, HWND_BOTTOM, 0, 0, width, l->viewHeight, SWP_NOMOVE | SWP_NOACTIVATE);
    // The first layout used the parent's full width. If a scroll bar took some of it, everything
    // is laid out again for the width the preview really has.
    if (l->viewWidth != width) Launcher_UpdateSize(relayoutTabs, remeasure, 1);
    // Called last, when the final height is known.
    if (l->sizeChanged) l->sizeChanged();
}

} // namespace

void Launcher_SetTabLeft(int32_t index) {
    Launcher* l = CurrentLauncher();
    if (!l || !l->params) return;
    // The furthest left tab that still fills the strip: 8 tabs with 5 shown can start at 0 to 3.
    // Callers may pass an index out of range.
    const int32_t last = std::max(l->params->tabCount - l->visibleTabs, 0);
    const int32_t first = std::min(std::max(index, 0), last);
    if (first == l->firstTab) return;
    l->firstTab = (int16_t)first;
    DrawTabStrip(l, nullptr);
}

int32_t Launcher_TabFind(int32_t x, int32_t y) {
    const Launcher* l = CurrentLauncher();
    if (!l || !l->params || !TabStripShown(l->params) || !l->tabEdges || y < l->gridRect.top ||
        y >= l->gridRect.top + l->tabStripHeight) {
        return TAB_FIND_OUTSIDE;
    }
    // Negative answers name a side: -1 left of the shown tabs, minus the number shown for the
    // right.
    if (x < l->tabEdges[0]) return -1;
    if (x > l->tabEdges[l->visibleTabs]) return -l->visibleTabs;
    for (int32_t i = 0; i < l->visibleTabs; i++) {
        if (l->tabEdges[i] <= x && x < l->tabEdges[i + 1]) return l->firstTab + i;
    }
    return TAB_FIND_OUTSIDE;
}

int32_t Launcher_ItemFind(int32_t x, int32_t y, RECT* rect) {
    const Launcher* l = CurrentLauncher();
    if (!l || !l->params || y < l->gridRect.top + l->tabStripHeight || y >= l->gridRect.bottom ||
        x < l->gridRect.left || x >= l->gridRect.right) {
        return -1;
    }
    const Tab* tab = l->params->tabs[l->activeTab];
    RECT cell = {0, 0, 0, 0};
    // Later items are drawn over earlier ones, so they are found first.
    for (int32_t i = tab->itemCount - 1; i >= 0; i--) {
        cell = ItemCell(l, tab->items[i]);
        // Filled for each cell tried, so it is the found item's only when the result is not -1.
        if (rect) *rect = cell;
        if (cell.left <= x && x < cell.right && cell.top <= y && y < cell.bottom) return i;
    }
    return -1;
}
