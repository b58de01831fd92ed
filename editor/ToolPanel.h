// The floating tool panel of the main window: a "Shortcuts" row and a "Tabs"
// row, each a label painted as a title strip and four tool buttons (Add,
// Delete, Edit, Parameters), a divider line between the rows. The buttons
// send their commands to the panel's parent; a label (or the left part of
// the divider) drags the panel, drawing its outline by inversion until the
// pointer is released.
#pragma once

#include "BoundWindow.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

class ToolPanel {
  public:
    static constexpr const wchar_t* kClassName = L"qopToolPanel";

    ToolPanel() = default;
    ToolPanel(const ToolPanel&) = delete;
    ToolPanel& operator=(const ToolPanel&) = delete;
    ~ToolPanel();

    // A hidden child of `parent`; `behind` is the sibling on which the drag
    // outline is drawn besides the parent (the preview). `scale` is the
    // display scale (logical pixels per inch / 96).
    bool Create(HWND parent, double scale);
    void SetOutlineSibling(HWND behind) { outlineSibling_ = behind; }
    HWND hwnd() const { return hwnd_; }

    // The two label texts; the labels get the width of the wider text plus
    // 3 scale pixels, and the panel resizes to match.
    void SetLabels(const std::wstring& shortcuts, const std::wstring& tabs);
    void EnableButton(UINT command, bool enabled);
    bool ButtonEnabled(UINT command) const;

    // Moves the panel so that its top-left corner is (left, top), kept
    // inside the parent's client area (ClampPanelPosition).
    void PlaceAt(int left, int top);
    RECT WindowRectInParent() const;

    int labelWidth() const { return labelWidth_; }
    int buttonWidth() const { return buttonWidth_; }
    int rowHeight() const { return rowHeight_; }
    int dividerHeight() const { return dividerHeight_; }
    HFONT labelFont() const { return labelFont_; }

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    bool OnDragHandle(int x, int y) const;
    void DrawOutline(const RECT& rect);
    RECT DraggedRect(int x, int y) const;
    void Layout();

    HWND hwnd_ = nullptr;
    HWND toolbars_[2] = {};
    HIMAGELIST images_[2] = {};  // the buttons' pictures, one list per row
    HWND outlineSibling_ = nullptr;
    HFONT labelFont_ = nullptr;
    std::wstring labels_[2];
    double scale_ = 1.0;
    int labelWidth_ = 0;
    int buttonWidth_ = 0;
    int rowHeight_ = 0;
    int dividerHeight_ = 1;
    // The drag: where it started (parent coordinates), the panel's rectangle
    // then, and where the outline is drawn now.
    bool dragging_ = false;
    POINT pressPoint_ = {};
    RECT pressRect_ = {};
    RECT outline_ = {};
};

// Where a panel of the given size lies when asked to lie at (left, top)
// inside a client area of the given size: left within 0 and client width -
// panel width, top within 0 and client height - panel height - 1, the upper
// bound winning when the panel is larger than the area.
POINT ClampPanelPosition(int left, int top, int panelWidth, int panelHeight, int clientWidth, int clientHeight);

// Display-scale rounding: the nearest whole pixel, halves to even.
int ScalePixels(double pixels);
