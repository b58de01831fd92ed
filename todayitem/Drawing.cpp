// Composing the launcher over the Today wallpaper (or the editor's
// background) in the kept composition picture, in window coordinates, and
// copying what was drawn to the window in one piece.
#include "Blend.h"
#include "CaptionCache.h"
#include "Composition.h"
#include "Fonts.h"
#include "Handles.h"
#include "HostProcess.h"
#include "ImageRecord.h"
#include "KeptFrame.h"
#include "MeterUpdate.h"
#include "PluginGlobals.h"
#include "ShellColors.h"
#include "TodayInterface.h"
#include "View.h"

#include <algorithm>

namespace {

// DT_NOPREFIX keeps an ampersand in a caption as a plain character. Shadow and text are drawn with
// the same flags, so both wrap at the same words.
const UINT kCaptionFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX; // 0x811

RECT Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RECT r = {left, top, right, bottom};
    return r;
}

// LineTo leaves the end point undrawn, so a caller that wants the last column must pass one more
// than it, as the right arrow's baseline does.
void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The rounded frame of `rect` cut to `clip`, as DrawCorner draws it. The
// composition picture's context carries no clip between drawings, so the
// clip is set and dropped again directly: saving and restoring the whole
// context, as DrawCorner must for any context, costs Wine several times
// the drawing itself.
void DrawFrame(HDC dc, const CornerShape* shape, const RECT& rect, const RECT& clip) {
    // A GDI pen of width 0 would still draw a line one pixel wide, so a frame without width has to
    // be left out here.
    if (shape->penWidth == 0) return;
    // The rectangles here include their right and bottom edges while GDI's clip excludes them,
    // hence the + 1: a clip of 0 to 9 must let ten columns through.
    IntersectClipRect(dc, clip.left, clip.top, clip.right + 1, clip.bottom + 1);
    DrawCornerOutline(dc, shape, &rect);
    // This drops the whole clip, not just the one set above, so a caller cannot keep a clip of its
    // own across this call.
    SelectClipRgn(dc, nullptr);
}

// A caption with its one-pixel shadow to the lower right.
void DrawCaptionText(HDC dc, const wchar_t* text, RECT rect, COLORREF shadow, COLORREF color) {
    SetTextColor(dc, shadow);
    DrawTextW(dc, text, -1, &rect, kCaptionFormat);
    // The shadow stands at the place given and the text one pixel up and left of it. The text
    // comes second so that it covers the shadow where they overlap. `rect` is a copy, so the
    // caller's rectangle does not move.
    OffsetRect(&rect, -1, -1);
    SetTextColor(dc, color);
    DrawTextW(dc, text, -1, &rect, kCaptionFormat);
}

void DrawCaption(HDC dc, const wchar_t* text, RECT rect, ColorValue shadow, ColorValue color) {
    DrawCaptionText(dc, text, rect, ResolveColor(shadow), ResolveColor(color));
}

// The pen, font and text mode of a drawing, restored afterwards.
class DrawingObjects {
  public:
    // TRANSPARENT matters for captions: in opaque mode the second DrawTextW would fill its
    // background and wipe out the shadow drawn just before.
    DrawingObjects(HDC dc, HPEN pen, HFONT font)
        : dc_(dc), oldPen_(SelectObject(dc, pen)), oldFont_(SelectObject(dc, font)), oldMode_(SetBkMode(dc, TRANSPARENT)) {}
    // Putting the old objects back also frees the launcher's pen and font for deletion; GDI does
    // not delete a pen or font that is still selected into a context.
    ~DrawingObjects() {
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldFont_);
        SetBkMode(dc_, oldMode_);
    }
    // A copy would restore the context a second time, perhaps in the middle of a later drawing.
    DrawingObjects(const DrawingObjects&) = delete;
    DrawingObjects& operator=(const DrawingObjects&) = delete;

  private:
    HDC dc_;
    HGDIOBJ oldPen_;
    HGDIOBJ oldFont_;
    int oldMode_;
};

// `k` counts all tabs, `position` only the visible ones. `fillRect` is the full rounded shape,
// reaching 2 * r + f below the strip; `tabRect` is the part that may show. The shape's lower
// corners thus fall outside it and only the upper ones look round. With r = 4, f = 1 and the
// strip's bottom at 40, the shape ends at 49.
void DrawOneTab(Launcher* l, DIB* picture, int32_t k, int32_t position, bool active, RECT fillRect, RECT tabRect,
                int32_t baseline) {
    const Params* p = l->params;
    const Tab* tab = p->tabs[k];
    const int32_t f = p->tabFrameWidth, r = p->tabCornerRadius;
    const bool framed = ContentFramed(p);
    HDC dc = picture->dc;
    const FillColor fill = active ? p->tabFillActive : p->tabFillInactive;

    int32_t imageX = 0, imageY = 0;
    if (tab->image) {
        imageX = (tabRect.right - tabRect.left - tab->image->width) / 2;
        // The image is centred in the space above the caption. With a tab of rows 0 to 59, text
        // height 14 and image height 32 this gives (59 - 14 - 32) / 2 = 6. When image and caption
        // do not both fit, 0 keeps the image from starting above the tab.
        imageY = std::max<int32_t>((tabRect.bottom - tabRect.top - l->tabTextHeight - tab->image->height) / 2, 0);
    }
    if (!framed && r == 0) tabRect.top += f;
    FillShaped(picture, fill, &fillRect, &tabRect, &l->tabCorner, imageX, imageY, tab->image);
    // From here on `tabRect` only limits the caption, the outline and the cross. Without a framed
    // page the rounded top of the outline is cut off, and when all tabs fit, so are the outermost
    // f columns at both ends of the strip.
    if (!framed) {
        tabRect.top += r;
        if (l->visibleTabs == p->tabCount) {
            if (position == 0) tabRect.left += f;
            if (position == l->visibleTabs - 1) tabRect.right -= f;
        }
    }
    if ((p->tabFlags & TAB_FLAG_CAPTIONS) && tab->caption && *tab->caption) {
        const RECT caption = Rect(tabRect.left + 2 * f, tabRect.bottom - l->tabTextHeight, tabRect.right, tabRect.bottom);
        DrawCaption(dc, tab->caption, caption, l->tabShadowColor[active ? 1 : 0],
                    active ? p->tabTextColorActive : p->tabTextColor);
    }
    DrawFrame(dc, &l->tabCorner, fillRect, tabRect);
    // Only inactive tabs are closed off from the page; the active one stays open below so that it
    // runs into the page.
    if (!active && f != 0) Line(dc, fillRect.left, baseline, fillRect.right, baseline);
    if (!InToday() && !(tab->flags & TAB_SHOWN)) {
        // Crossed out: a tab the Today screen does not show.
        InflateRect(&tabRect, -(f + r), -(f + r));
        // The cross is inset by f + r on each side, which keeps it clear of the frame and the
        // rounded corners.
        Line(dc, tabRect.left, tabRect.top, tabRect.right, tabRect.bottom);
        Line(dc, tabRect.right, tabRect.top, tabRect.left, tabRect.bottom);
    }
}

// Called only when some tabs do not fit. One mask serves both arrows, and the last argument tells
// whether the strip is already at that end: with 8 tabs, 5 visible and firstTab 3, 3 + 5 == 8
// marks the right end.
void DrawArrows(Launcher* l, DIB* picture, int32_t stripBottom, int32_t baseline) {
    const Params* p = l->params;
    const PluginGlobals& plugin = Plugin();
    const int32_t f = p->tabFrameWidth, r = p->tabCornerRadius;
    const int32_t aw = l->arrowWidth, ah = l->arrowHeight;
    const bool framed = ContentFramed(p);
    HDC dc = picture->dc;

    const int32_t left = l->gridRect.left;
    if (framed) {
        // The shape is twice the arrow's width but clipped to its outer half, so only the outer
        // upper corner shows rounded; the right arrow mirrors this.
        const RECT shape = Rect(left, stripBottom - ah, left + 2 * aw, stripBottom + 2 * r + f);
        const RECT clip = Rect(left, stripBottom - ah, left + aw, stripBottom);
        DrawFrame(dc, &l->tabCorner, shape, clip);
    }
    DrawTintedMask(picture, p->tabFrameColor, plugin.arrowMask, plugin.arrowMaskWidth, plugin.arrowMaskHeight, 180,
                   left + f + 1, stripBottom - ah + f + 1, l->firstTab == 0);
    if (f != 0) Line(dc, left, baseline, left + aw, baseline);

    const int32_t right = l->gridRect.right;
    if (framed) {
        const RECT shape = Rect(right - 2 * aw, stripBottom - ah, right, stripBottom + 2 * r + f);
        const RECT clip = Rect(right - aw, stripBottom - ah, right, stripBottom);
        DrawFrame(dc, &l->tabCorner, shape, clip);
    }
    DrawTintedMask(picture, p->tabFrameColor, plugin.arrowMask, plugin.arrowMaskWidth, plugin.arrowMaskHeight, 0,
                   right - aw + f + 1, stripBottom - ah + f + 1, l->firstTab + l->visibleTabs == p->tabCount);
    if (f != 0) Line(dc, right - f - aw + 1, baseline, right + 1, baseline);
}

void CornerMarks(HDC dc, const RECT& cell) {
    const int32_t mark = GetLogPixels() > 128 ? 8 : 4;
    // R2_NOT inverts the pixels beneath, so the marks show whatever the pen's colour. Drawing them
    // twice would cancel them, so they need a freshly filled cell. The old mode must come back, or
    // later lines in this kept context would invert too.
    const int oldMode = SetROP2(dc, R2_NOT);
    const POINT corners[4][3] = {
        {{cell.left, cell.top + mark}, {cell.left, cell.top}, {cell.left + mark, cell.top}},
        {{cell.right - mark, cell.top}, {cell.right, cell.top}, {cell.right, cell.top + mark}},
        {{cell.right, cell.bottom - mark}, {cell.right, cell.bottom}, {cell.right - mark, cell.bottom}},
        {{cell.left + mark, cell.bottom}, {cell.left, cell.bottom}, {cell.left, cell.bottom - mark}},
    };
    for (const auto& corner : corners) Polyline(dc, corner, 3);
    SetROP2(dc, oldMode);
}

// `index`: the item's place in the active tab, or -1.
void DrawOneItem(Launcher* l, DIB* picture, int32_t index, Item* item, bool pressed, RECT cell) {
    const Params* p = l->params;
    HDC dc = picture->dc;
    const FillColor fill = pressed ? p->itemFillPressed : p->itemFill;
    const bool inToday = InToday();

    if (item->flags & ITEM_FLAG_METER) {
        UpdateMeterItem(item);
        // In the Today view the page's fill already lies under a meter, so only the editor fills
        // the cell.
        if (!inToday) {
            FillShaped(picture, fill, &cell, &cell, &l->itemCorner, 0, 0, nullptr);
            CornerMarks(dc, cell);
        }
        if (item->icon) DrawMasked(picture, item->icon, cell.left, cell.top);
        // With an icon file the meter's picture is not held between drawings. The pointer is
        // cleared with it, so that nothing uses or frees the picture again.
        if (p->iconFile) {
            FreeDIB(item->icon);
            item->icon = nullptr;
        }
        return;
    }

    // An icon read on demand is read into the kept buffer, not a picture
    // of its own.
    DIB deferred;
    // `icon` may point at `deferred` and at the buffer shared by all such icons, so it must be
    // drawn before the next icon is read. A failed read gives null, and the item is then drawn
    // without an icon.
    const DIB* icon = item->icon && p->iconFile ? ReadDeferredIcon(l, item, &deferred) : item->icon;
    int32_t imageX = 0, imageY = 0;
    if (icon) {
        imageX = (cell.right - icon->width - cell.left) / 2;
        imageY = std::max<int32_t>((cell.bottom - item->captionHeight - cell.top - icon->height) / 2, 0);
    }
    FillShaped(picture, fill, &cell, &cell, &l->itemCorner, imageX, imageY, icon);
    if (!inToday) CornerMarks(dc, cell);
    if (item->caption && *item->caption) {
        const RECT caption = Rect(cell.left + 2 * p->itemFrameWidth, cell.bottom - item->captionHeight, cell.right, cell.bottom);
        // Colours are resolved before the call because a kept caption is valid only for the same
        // colours. DrawCaptionText is handed over for the case that the slot cannot supply the
        // pixels.
        DrawItemCaption(l, picture, index, item->caption, caption, ResolveColor(l->itemShadowColor[pressed ? 1 : 0]),
                        ResolveColor(pressed ? p->itemTextColorPressed : p->itemTextColor), DrawCaptionText);
    }
    DrawFrame(dc, &l->itemCorner, cell, cell);
}


void ComposeTabStrip(Launcher* l, DIB* picture) {
    const Params* p = l->params;
    const int32_t f = p->tabFrameWidth, r = p->tabCornerRadius;
    const int32_t top = l->gridRect.top;
    const int32_t stripBottom = top + l->tabStripHeight;
    // Centres the pen so that a thicker line grows upwards into the strip: widths 1 and 2 give
    // stripBottom, 3 and 4 give stripBottom - 1. Launcher_UpdateTab uses the same formula and must
    // stay in step, or a redrawn tab's line would jump.
    const int32_t baseline = stripBottom + (f % 2 == 0 ? 1 : 0) - f / 2;
    DrawingObjects objects(picture->dc, l->tabPen, l->tabFont);
    for (int32_t i = 0; i < l->visibleTabs; i++) {
        const int32_t k = l->firstTab + i;
        if (k >= p->tabCount) break;
        // Neighbouring tabs share f columns, so their frames coincide. With edges 0 and 80 and f =
        // 1, the first tab covers 0 to 80 and the next starts at 80. `tabEdges` therefore needs
        // one entry more than there are visible tabs.
        const int32_t left = l->tabEdges[i], right = l->tabEdges[i + 1] + f - 1;
        DrawOneTab(l, picture, k, i, k == l->activeTab, Rect(left, top, right, stripBottom + 2 * r + f),
                   Rect(left, top, right, stripBottom), baseline);
    }
    if (l->visibleTabs < p->tabCount) DrawArrows(l, picture, stripBottom, baseline);
}

void ComposePage(Launcher* l, DIB* picture) {
    const Params* p = l->params;
    const int32_t pageTop = ContentTop(l);
    HDC dc = picture->dc;
    if (InToday()) {
        // The page continues the active tab; its upper corners lie under the strip.
        HGDIOBJ oldPen = SelectObject(dc, l->tabPen);
        RECT below = l->gridRect;
        below.top = pageTop;
        // The shape is the whole grid but only the part below the strip is filled, so the page's
        // lower corners are rounded while its top stays straight.
        FillShaped(picture, p->tabFillActive, &l->gridRect, &below, &l->tabCorner, 0, 0, nullptr);
        if (ContentFramed(p)) DrawFrame(dc, &l->tabCorner, l->gridRect, below);
        // Must come before DrawingObjects is made, which would otherwise save the tab pen as the
        // old one and leave it selected at the end.
        SelectObject(dc, oldPen);
    }
    DrawingObjects objects(dc, l->itemPen, l->itemFont);
    const Tab* tab = p->tabs[l->activeTab];
    const int o = l->portrait ? 1 : 0;
    for (int32_t i = 0; i < tab->itemCount; i++) {
        Item* item = tab->items[i];
        const int32_t left = l->gridRect.left + item->x[o], top = pageTop + item->y[o];
        // Only the editor shows its selection as pressed here; a full paint of the Today view
        // draws every item unpressed.
        const bool pressed = !InToday() && item == l->editorSelection;
        DrawOneItem(l, picture, i, item, pressed, Rect(left, top, left + item->width, top + item->cellHeight));
    }
}

} // namespace

// With a target this only composes, and the caller sees to background and copying. Without one it
// is an in-place redraw: background first, since old pixels would remain outside the rounded
// corners, then the strip, then the copy to the window.
void DrawTabStrip(Launcher* l, DIB* target) {
    if (!TabStripShown(l->params) || !l->tabEdges) return;
    if (target) {
        ComposeTabStrip(l, target);
        return;
    }
    DIB* picture = l->window ? CompositionPicture(l) : nullptr;
    if (!picture) return;
    const RECT area = Rect(l->gridRect.left, l->gridRect.top, l->gridRect.right, l->gridRect.top + l->tabStripHeight);
    PaintBackground(l, picture, area);
    ComposeTabStrip(l, picture);
    ShowArea(l, picture, area);
}

void DrawPage(Launcher* l, DIB* target) {
    if (target) {
        ComposePage(l, target);
        return;
    }
    DIB* picture = l->window ? CompositionPicture(l) : nullptr;
    if (!picture) return;
    const RECT area = Rect(l->gridRect.left, ContentTop(l), l->gridRect.right, l->gridRect.bottom);
    PaintBackground(l, picture, area);
    ComposePage(l, picture);
    ShowArea(l, picture, area);
}

void PaintWindow(Launcher* l, HDC target) {
    DIB* picture = CompositionPicture(l);
    if (!picture) return;
    if (!KeptFrameStillShows(l, picture)) {
        PaintBackground(l, picture, Rect(0, 0, picture->width - 1, picture->height - 1));
        // Has to stand between the background and the first drawing: it copies the picture as bare
        // wallpaper, and later paints compare fresh wallpaper with that copy.
        KeepFrame(l, picture);
        DrawTabStrip(l, picture);
        ComposePage(l, picture);
    }
    DrawDIB(target, 0, 0, picture);
}

void RedrawMeterItem(Launcher* l, Item* item) {
    // The update is tested first, so the meter is brought up to date even when there is no window
    // to draw it in.
    if (!UpdateMeterItem(item) || !item->icon || !l->window) return;
    DIB* picture = CompositionPicture(l);
    if (picture) {
        const RECT cell = ItemCell(l, item);
        PaintBackground(l, picture, cell);
        // The background has just replaced the page's fill in this cell, so the fill goes back
        // before the meter is drawn.
        FillShaped(picture, l->params->tabFillActive, &cell, &cell, nullptr, 0, 0, nullptr);
        DrawMasked(picture, item->icon, cell.left, cell.top);
        ShowArea(l, picture, cell);
    }
    if (l->params->iconFile) {
        FreeDIB(item->icon);
        item->icon = nullptr;
    }
}

void Launcher_UpdateTab(int32_t k) {
    Launcher* l = CurrentLauncher();
    if (!l || !l->params || !l->tabEdges || !l->window) return;
    const int32_t i = k - l->firstTab;
    // A tab scrolled out of view needs no redraw. With firstTab 3 and 4 visible tabs, k = 5 is
    // place 2, while k = 2 gives -1 and returns.
    if (i < 0 || i >= l->visibleTabs || k >= l->params->tabCount) return;
    DIB* picture = CompositionPicture(l);
    if (!picture) return;
    const Params* p = l->params;
    const int32_t f = p->tabFrameWidth, r = p->tabCornerRadius;
    const int32_t left = l->tabEdges[i], right = l->tabEdges[i + 1] + f - 1;
    const int32_t top = l->gridRect.top, stripBottom = top + l->tabStripHeight;
    const RECT area = Rect(left, top, right, stripBottom);
    PaintBackground(l, picture, area);
    {
        DrawingObjects objects(picture->dc, l->tabPen, l->tabFont);
        const int32_t baseline = stripBottom + (f % 2 == 0 ? 1 : 0) - f / 2;
        DrawOneTab(l, picture, k, i, k == l->activeTab, Rect(left, top, right, stripBottom + 2 * r + f), area,
                   baseline);
    }
    ShowArea(l, picture, area);
}

void Launcher_UpdateItem(Item* item, uint8_t lit, const RECT* rect) {
    Launcher* l = CurrentLauncher();
    if (!l || !l->params || !item || !rect || !l->window) return;
    DIB* picture = CompositionPicture(l);
    if (!picture) return;
    const RECT cell = *rect;
    PaintBackground(l, picture, cell);
    if (InToday()) FillShaped(picture, l->params->tabFillActive, &cell, &cell, nullptr, 0, 0, nullptr);
    {
        DrawingObjects objects(picture->dc, l->itemPen, l->itemFont);
        l->pressedLit = lit;
        const Tab* tab = l->params->tabs[l->activeTab];
        // Searches from the end; an item that is not in the active tab leaves -1, which
        // DrawOneItem accepts as having no place.
        int32_t index = tab->itemCount - 1;
        while (index >= 0 && tab->items[index] != item) index--;
        DrawOneItem(l, picture, index, item, lit != 0, cell);
    }
    ShowArea(l, picture, cell);
}
