// Composing the launcher off-screen over the Today wallpaper (or the
// editor's background) and copying it to the window in one piece.
#include "Blend.h"
#include "Fonts.h"
#include "Handles.h"
#include "HostProcess.h"
#include "ImageRecord.h"
#include "MeterUpdate.h"
#include "PluginGlobals.h"
#include "ShellColors.h"
#include "TodayInterface.h"
#include "View.h"

#include <algorithm>

namespace {

const UINT kCaptionFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX; // 0x811

void PaintEditorBackground(Launcher* l, DIB* picture, int32_t left, int32_t top);

// A 24-bit picture of the window rectangle (inclusive) holding what lies
// beneath the launcher there.
DIB* AreaPicture(Launcher* l, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    DIB* picture = NewDIB(right - left + 1, bottom - top + 1, 24);
    if (!picture->dc) return picture;
    if (InToday()) {
        TODAYDRAWWATERMARKINFO info;
        info.hdc = picture->dc;
        info.rc.left = -left;
        info.rc.top = -top;
        info.rc.right = right - left + 1;
        info.rc.bottom = bottom - top + 1;
        info.hwnd = l->window;
        SendMessageW(GetParent(l->window), TODAYM_DRAWWATERMARK, 0, (LPARAM)&info);
    } else {
        PaintEditorBackground(l, picture, left, top);
    }
    return picture;
}

// Copies a picture to the window at a window position.
void ShowOnWindow(Launcher* l, const DIB* picture, int32_t x, int32_t y) {
    WindowDC dc(l->window);
    DrawDIB(dc.get(), x, y, picture);
}

RECT Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RECT r = {left, top, right, bottom};
    return r;
}

void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// A caption with its one-pixel shadow to the lower right.
void DrawCaption(HDC dc, const wchar_t* text, RECT rect, ColorValue shadow, ColorValue color) {
    SetTextColor(dc, ResolveColor(shadow));
    DrawTextW(dc, text, -1, &rect, kCaptionFormat);
    OffsetRect(&rect, -1, -1);
    SetTextColor(dc, ResolveColor(color));
    DrawTextW(dc, text, -1, &rect, kCaptionFormat);
}

// The pen, font and text mode of a drawing, restored afterwards.
class DrawingObjects {
  public:
    DrawingObjects(HDC dc, HPEN pen, HFONT font)
        : dc_(dc), oldPen_(SelectObject(dc, pen)), oldFont_(SelectObject(dc, font)), oldMode_(SetBkMode(dc, TRANSPARENT)) {}
    ~DrawingObjects() {
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldFont_);
        SetBkMode(dc_, oldMode_);
    }
    DrawingObjects(const DrawingObjects&) = delete;
    DrawingObjects& operator=(const DrawingObjects&) = delete;

  private:
    HDC dc_;
    HGDIOBJ oldPen_;
    HGDIOBJ oldFont_;
    int oldMode_;
};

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
        imageY = std::max<int32_t>((tabRect.bottom - tabRect.top - l->tabTextHeight - tab->image->height) / 2, 0);
    }
    if (!framed && r == 0) tabRect.top += f;
    FillShaped(picture, fill, &fillRect, &tabRect, &l->tabCorner, imageX, imageY, tab->image);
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
    DrawCorner(dc, &l->tabCorner, &fillRect, &tabRect);
    if (!active && f != 0) Line(dc, fillRect.left, baseline, fillRect.right, baseline);
    if (!InToday() && !(tab->flags & 1)) {
        // Crossed out: a tab the Today screen does not show.
        InflateRect(&tabRect, -(f + r), -(f + r));
        Line(dc, tabRect.left, tabRect.top, tabRect.right, tabRect.bottom);
        Line(dc, tabRect.right, tabRect.top, tabRect.left, tabRect.bottom);
    }
}

void DrawArrows(Launcher* l, DIB* picture, int32_t shiftX, int32_t stripBottom, int32_t baseline) {
    const Params* p = l->params;
    const PluginGlobals& plugin = Plugin();
    const int32_t f = p->tabFrameWidth, r = p->tabCornerRadius;
    const int32_t aw = l->arrowWidth, ah = l->arrowHeight;
    const bool framed = ContentFramed(p);
    HDC dc = picture->dc;

    const int32_t left = l->gridRect.left + shiftX;
    if (framed) {
        const RECT shape = Rect(left, stripBottom - ah, left + 2 * aw, stripBottom + 2 * r + f);
        const RECT clip = Rect(left, stripBottom - ah, left + aw, stripBottom);
        DrawCorner(dc, &l->tabCorner, &shape, &clip);
    }
    DrawTintedMask(picture, p->tabFrameColor, plugin.arrowMask, plugin.arrowMaskWidth, plugin.arrowMaskHeight, 180,
                   left + f + 1, stripBottom - ah + f + 1, l->firstTab == 0);
    if (f != 0) Line(dc, left, baseline, left + aw, baseline);

    const int32_t right = l->gridRect.right + shiftX;
    if (framed) {
        const RECT shape = Rect(right - 2 * aw, stripBottom - ah, right, stripBottom + 2 * r + f);
        const RECT clip = Rect(right - aw, stripBottom - ah, right, stripBottom);
        DrawCorner(dc, &l->tabCorner, &shape, &clip);
    }
    DrawTintedMask(picture, p->tabFrameColor, plugin.arrowMask, plugin.arrowMaskWidth, plugin.arrowMaskHeight, 0,
                   right - aw + f + 1, stripBottom - ah + f + 1, l->firstTab + l->visibleTabs == p->tabCount);
    if (f != 0) Line(dc, right - f - aw + 1, baseline, right + 1, baseline);
}

void CornerMarks(HDC dc, const RECT& cell) {
    const int32_t mark = GetLogPixels() > 128 ? 8 : 4;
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

void DrawOneItem(Launcher* l, DIB* picture, Item* item, bool pressed, RECT cell) {
    const Params* p = l->params;
    HDC dc = picture->dc;
    const FillColor fill = pressed ? p->itemFillPressed : p->itemFill;
    const bool inToday = InToday();

    if (item->flags & ITEM_FLAG_METER) {
        UpdateMeterItem(item);
        if (!inToday) {
            FillShaped(picture, fill, &cell, &cell, &l->itemCorner, 0, 0, nullptr);
            CornerMarks(dc, cell);
        }
        if (item->icon) DrawMasked(picture, item->icon, cell.left, cell.top);
        if (p->iconFile) {
            FreeDIB(item->icon);
            item->icon = nullptr;
        }
        return;
    }

    int32_t imageX = 0, imageY = 0;
    if (item->icon) {
        if (p->iconFile) LoadDeferredIcon(p->iconFile, item);
        if (item->icon) {
            imageX = (cell.right - item->icon->width - cell.left) / 2;
            imageY = std::max<int32_t>((cell.bottom - item->captionHeight - cell.top - item->icon->height) / 2, 0);
        }
    }
    FillShaped(picture, fill, &cell, &cell, &l->itemCorner, imageX, imageY, item->icon);
    if (p->iconFile && item->icon) ReleaseDIBStorage(item->icon);
    if (!inToday) CornerMarks(dc, cell);
    if (item->caption && *item->caption) {
        const RECT caption = Rect(cell.left + 2 * p->itemFrameWidth, cell.bottom - item->captionHeight, cell.right, cell.bottom);
        DrawCaption(dc, item->caption, caption, l->itemShadowColor[pressed ? 1 : 0],
                    pressed ? p->itemTextColorPressed : p->itemTextColor);
    }
    DrawCorner(dc, &l->itemCorner, &cell, &cell);
}

// The editor's picture behind its preview, built once and kept.
DIB* EditorBackground(Launcher* l) {
    if (l->editorBackground) return l->editorBackground;
    RECT client = {0, 0, 0, 0};
    GetClientRect(l->window, &client);
    DIB* background = NewDIB(std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1), 24);
    l->editorBackground = background;
    if (!background->bits) return background;
    const PluginGlobals& plugin = Plugin();
    if (plugin.backgroundCallback) plugin.backgroundCallback(background);

    const Params* p = l->params;
    RECT below = l->gridRect;
    below.top = ContentTop(l);
    FillShaped(background, p->tabFillActive, &l->gridRect, &below, &l->tabCorner, 0, 0, nullptr);

    if (plugin.gridStepY > 1 && plugin.gridStepX > 1) {
        const int32_t rowSize = ScanLineSize(background);
        for (int32_t y = below.top; y < l->gridRect.bottom; y += plugin.gridStepY) {
            if (y < 0 || y >= background->height) continue;
            uint8_t* row = ScanLine(background, y, rowSize);
            for (int32_t x = l->gridRect.left; x < l->gridRect.right; x += plugin.gridStepX) {
                if (x < 0 || x >= background->width) continue;
                uint8_t* pixel = row + x * 3;
                const uint8_t dot = pixel[0] + pixel[1] + pixel[2] >= 360 ? 0 : 255;
                pixel[0] = pixel[1] = pixel[2] = dot;
            }
        }
    }
    HDC dc = background->dc;
    const int oldMode = SetROP2(dc, R2_NOT);
    const POINT outline[5] = {{0, 0}, {0, l->viewHeight - 1}, {l->viewWidth - 1, l->viewHeight - 1}, {l->viewWidth - 1, 0}, {0, 0}};
    Polyline(dc, outline, 5);
    SetROP2(dc, oldMode);
    if (ContentFramed(p)) {
        HGDIOBJ oldPen = SelectObject(dc, l->tabPen);
        DrawCorner(dc, &l->tabCorner, &l->gridRect, &below);
        SelectObject(dc, oldPen);
    }
    return background;
}

void PaintEditorBackground(Launcher* l, DIB* picture, int32_t left, int32_t top) {
    const DIB* background = EditorBackground(l);
    if (background->dc) BitBlt(picture->dc, -left, -top, background->width, background->height, background->dc, 0, 0, SRCCOPY);
}

} // namespace

void DrawTabStrip(Launcher* l, DIB* target) {
    const Params* p = l->params;
    if (!TabStripShown(p) || !l->tabEdges || (!target && !l->window)) return;
    DIB* picture = target;
    int32_t shiftX = 0, top = l->gridRect.top;
    if (!target) {
        picture = AreaPicture(l, l->gridRect.left, l->gridRect.top, l->gridRect.right, l->gridRect.top + l->tabStripHeight);
        shiftX = -l->gridRect.left;
        top = 0;
    }
    if (picture->dc) {
        const int32_t f = p->tabFrameWidth, r = p->tabCornerRadius;
        const int32_t stripBottom = top + l->tabStripHeight;
        const int32_t baseline = stripBottom + (f % 2 == 0 ? 1 : 0) - f / 2;
        {
            DrawingObjects objects(picture->dc, l->tabPen, l->tabFont);
            for (int32_t i = 0; i < l->visibleTabs; i++) {
                const int32_t k = l->firstTab + i;
                if (k >= p->tabCount) break;
                const int32_t left = l->tabEdges[i] + shiftX, right = l->tabEdges[i + 1] + f - 1 + shiftX;
                DrawOneTab(l, picture, k, i, k == l->activeTab, Rect(left, top, right, stripBottom + 2 * r + f),
                           Rect(left, top, right, stripBottom), baseline);
            }
            if (l->visibleTabs < p->tabCount) DrawArrows(l, picture, shiftX, stripBottom, baseline);
        }
        if (!target) ShowOnWindow(l, picture, l->gridRect.left, l->gridRect.top);
    }
    if (!target) FreeDIB(picture);
}

void DrawPage(Launcher* l, DIB* target) {
    const Params* p = l->params;
    if (!target && !l->window) return;
    RECT content = l->gridRect;
    const int32_t pageTop = ContentTop(l);
    DIB* picture = target;
    int32_t originX = l->gridRect.left, originY = pageTop;
    if (!target) {
        picture = AreaPicture(l, l->gridRect.left, pageTop, l->gridRect.right, l->gridRect.bottom);
        OffsetRect(&content, -l->gridRect.left, -pageTop);
        originX = originY = 0;
    }
    if (picture->dc) {
        HDC dc = picture->dc;
        {
            HGDIOBJ oldPen = SelectObject(dc, l->tabPen);
            if (InToday()) {
                RECT below = content;
                below.top = originY;
                FillShaped(picture, p->tabFillActive, &content, &below, &l->tabCorner, 0, 0, nullptr);
                if (ContentFramed(p)) DrawCorner(dc, &l->tabCorner, &content, &below);
            }
            SelectObject(dc, oldPen);
        }
        {
            DrawingObjects objects(dc, l->itemPen, l->itemFont);
            const Tab* tab = p->tabs[l->activeTab];
            const int o = l->portrait ? 1 : 0;
            for (int32_t i = 0; i < tab->itemCount; i++) {
                Item* item = tab->items[i];
                const int32_t left = originX + item->x[o], top = originY + item->y[o];
                const bool pressed = !InToday() && item == l->editorSelection;
                DrawOneItem(l, picture, item, pressed, Rect(left, top, left + item->width, top + item->cellHeight));
            }
        }
        if (!target) ShowOnWindow(l, picture, l->gridRect.left, pageTop);
    }
    if (!target) FreeDIB(picture);
}

void PaintWindow(Launcher* l, HDC target) {
    RECT client;
    GetClientRect(l->window, &client);
    DIB* picture = AreaPicture(l, 0, 0, client.right - 1, client.bottom - 1);
    if (picture->dc) {
        if (TabStripShown(l->params)) DrawTabStrip(l, picture);
        DrawPage(l, picture);
        DrawDIB(target, 0, 0, picture);
    }
    FreeDIB(picture);
}

void RedrawMeterItem(Launcher* l, Item* item) {
    if (!UpdateMeterItem(item) || !item->icon) return;
    const RECT cell = ItemCell(l, item);
    DIB* picture = AreaPicture(l, cell.left, cell.top, cell.right, cell.bottom);
    if (picture->bits) {
        const RECT whole = Rect(0, 0, picture->width - 1, picture->height - 1);
        FillShaped(picture, l->params->tabFillActive, &whole, &whole, nullptr, 0, 0, nullptr);
        DrawMasked(picture, item->icon, 0, 0);
        if (l->params->iconFile) {
            FreeDIB(item->icon);
            item->icon = nullptr;
        }
        ShowOnWindow(l, picture, cell.left, cell.top);
    }
    FreeDIB(picture);
}

void Launcher_UpdateTab(int32_t k) {
    Launcher* l = CurrentLauncher();
    if (!l || !l->params || !l->tabEdges || !l->window) return;
    const int32_t i = k - l->firstTab;
    if (i < 0 || i >= l->visibleTabs || k >= l->params->tabCount) return;
    const Params* p = l->params;
    const int32_t f = p->tabFrameWidth, r = p->tabCornerRadius;
    const int32_t left = l->tabEdges[i], right = l->tabEdges[i + 1] + f - 1;
    DIB* picture = AreaPicture(l, left, l->gridRect.top, right, l->gridRect.top + l->tabStripHeight);
    if (picture->dc) {
        {
            DrawingObjects objects(picture->dc, l->tabPen, l->tabFont);
            const int32_t width = right - left;
            const int32_t baseline = l->tabStripHeight + (f % 2 == 0 ? 1 : 0) - f / 2;
            DrawOneTab(l, picture, k, i, k == l->activeTab, Rect(0, 0, width, l->tabStripHeight + 2 * r + f),
                       Rect(0, 0, width, l->tabStripHeight), baseline);
        }
        ShowOnWindow(l, picture, left, l->gridRect.top);
    }
    FreeDIB(picture);
}

void Launcher_UpdateItem(Item* item, uint8_t lit, const RECT* rect) {
    Launcher* l = CurrentLauncher();
    if (!l || !l->params || !item || !rect || !l->window) return;
    DIB* picture = AreaPicture(l, rect->left, rect->top, rect->right, rect->bottom);
    if (picture->dc) {
        if (InToday()) {
            const RECT whole = Rect(0, 0, picture->width - 1, picture->height - 1);
            FillShaped(picture, l->params->tabFillActive, &whole, &whole, nullptr, 0, 0, nullptr);
        }
        {
            DrawingObjects objects(picture->dc, l->itemPen, l->itemFont);
            l->pressedLit = lit;
            DrawOneItem(l, picture, item, lit != 0,
                        Rect(0, 0, rect->right - rect->left, rect->bottom - rect->top));
        }
        ShowOnWindow(l, picture, rect->left, rect->top);
    }
    FreeDIB(picture);
}
