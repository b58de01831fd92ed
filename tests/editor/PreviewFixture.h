// The editor's preview driven as a user's stylus drives it: presses, moves
// and releases sent to the real preview window of a real main window, on a
// launcher the test builds from the library's own records.
#pragma once

#include "MainWindowFixture.h"

#include "GridSnap.h"
#include "Strings.h"
#include "View.h"

#include <vector>

namespace preview_test {

using mainwindow_test::Pump;

class PreviewTest : public mainwindow_test::MainWindowTest {
  protected:
    HWND preview() { return form()->preview().hwnd(); }

    void Press(int x, int y) { Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
    void MoveTo(int x, int y) { Send(WM_MOUSEMOVE, MK_LBUTTON, x, y); }
    void Release(int x, int y) { Send(WM_LBUTTONUP, 0, x, y); }
    void DoubleTap(int x, int y) { Send(WM_LBUTTONDBLCLK, MK_LBUTTON, x, y); }

    // Tabs "T0", "T1", ... until the launcher has `count`; the first is active.
    void MakeTabs(int count) {
        Launcher* l = launcher();
        for (int i = l->params->tabCount; i < count; ++i) {
            Tab* tab = NewTab();
            SetStr(&tab->caption, (L"T" + std::to_wstring(i)).c_str());
            InsertTab(l->params, i, tab);
        }
        Launcher_SetTabActive(0);
        form()->preview().Relayout(true, true);
        Pump();
    }

    // A 32 x 32 item in tab `tab` at (x, y) for this screen's orientation
    // and (otherX, otherY) for the other one.
    Item* AddItemAt(int tab, int x, int y, int otherX = 0, int otherY = 0) {
        Launcher* l = launcher();
        Item* item = NewItem();
        item->width = 32;
        item->height = 32;
        const int o = l->portrait ? 1 : 0;
        item->x[o] = static_cast<int16_t>(x);
        item->y[o] = static_cast<int16_t>(y);
        item->x[1 - o] = static_cast<int16_t>(otherX);
        item->y[1 - o] = static_cast<int16_t>(otherY);
        AddItem(l->params, tab, item);
        form()->preview().Relayout(true, true);
        Pump();
        return item;
    }

    POINT Origin() { return ContentOrigin(*launcher()); }

    // Middle of an item of the active tab, in the preview.
    POINT Middle(const Item* item) {
        const int o = launcher()->portrait ? 1 : 0;
        return {Origin().x + item->x[o] + item->width / 2, Origin().y + item->y[o] + item->cellHeight / 2};
    }

    // Middle of the caption of tab `k`, which must be shown.
    POINT TabMiddle(int k) {
        Launcher* l = launcher();
        const int i = k - l->firstTab;
        return {(l->tabEdges[i] + l->tabEdges[i + 1]) / 2, l->gridRect.top + l->tabStripHeight / 2};
    }

    int TabOf(const Item* item) {
        const Params* p = launcher()->params;
        for (int t = 0; t < p->tabCount; ++t)
            for (int i = 0; i < p->tabs[t]->itemCount; ++i)
                if (p->tabs[t]->items[i] == item) return t;
        return -1;
    }

    // The preview's pixels as shown on the screen, 24 bits each, rows bottom-up.
    std::vector<uint8_t> Pixels() {
        RECT client;
        GetClientRect(preview(), &client);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = client.right;
        info.bmiHeader.biHeight = client.bottom;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        std::vector<uint8_t> pixels;
        if (!section || !bits) return pixels;
        HDC window = GetDC(preview());
        HDC memory = CreateCompatibleDC(window);
        HGDIOBJ old = SelectObject(memory, section);
        BitBlt(memory, 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY);
        GdiFlush();
        const size_t size = static_cast<size_t>((client.right * 3 + 3) & ~3) * client.bottom;
        pixels.assign(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + size);
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(preview(), window);
        DeleteObject(section);
        return pixels;
    }

  private:
    void Send(UINT message, WPARAM keys, int x, int y) {
        SendMessageW(preview(), message, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
};

}  // namespace preview_test
