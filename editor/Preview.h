// The preview: the child window in which the plug-in library's own view
// draws the launcher. Every message of the window goes through
// Launcher_WndProc, except the gestures of direct editing: a press selects
// an item, a drag moves it on the grid or onto another tab, a drag along
// the tab strip reorders the tabs.
#pragma once

#include "BoundWindow.h"

#include <windows.h>

#include <functional>

struct Item;
struct Launcher;
struct TStatus;

// What the preview tells its owner.
struct PreviewEvents {
    std::function<void()> edited;        // a gesture changed the launcher
    std::function<void()> released;      // the pointer went up: the selection may differ
    std::function<void(Item*)> editItem; // double tap on an item
    std::function<void(int)> editTab;    // double tap on a tab
};

class Preview {
  public:
    static constexpr const wchar_t* kClassName = L"qopPreview";

    Preview() = default;
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;
    ~Preview();

    // Creates the window inside `parent`, sets the grid steps and the
    // background painter, makes the launcher from the files when the library
    // holds none, ties the launcher to the window and lays it out.
    // `sizeChanged` runs after every layout. The grid steps are read from
    // `status` at each drag, so it must outlive the preview. False without a
    // launcher.
    bool Create(HWND parent, const TStatus& status, const wchar_t* appPath, void (*sizeChanged)(void),
                PreviewEvents events = {});
    HWND hwnd() const { return hwnd_; }
    Launcher* launcher() const { return launcher_; }

    // Lays the launcher out again after an edit and repaints what changed:
    // everything when the grid or the strip moved or both flags are set,
    // else the page or the strip only.
    void Relayout(bool tabsChanged, bool itemsChanged);
    // Drops the cached background so that the view builds it again.
    void FreeBackground();
    // The grid steps of the settings again, for the view's dots too.
    void ApplyGridSteps();

    // `rect` moved onto the current grid.
    RECT Snap(const RECT& rect) const;
    // Where the outline of the dragged item lies, and whether a drag is on.
    bool Dragging() const { return draggedItem_ != nullptr; }
    RECT Outline() const { return outline_; }

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Route(UINT message, WPARAM wParam, LPARAM lParam);

    bool OnPress(int x, int y);
    bool OnMove(int x, int y);
    void OnRelease(int x, int y);
    bool OnDoubleTap(int x, int y);
    void Select(Item* item);
    void DropItem(int x, int y);
    void EndDrag();
    RECT CellOf(const Item& item) const;
    void Edited();

    HWND hwnd_ = nullptr;
    Launcher* launcher_ = nullptr;
    const TStatus* status_ = nullptr;
    PreviewEvents events_;

    Item* draggedItem_ = nullptr;
    HDC dragDC_ = nullptr;  // the window's, while an item is dragged
    RECT itemRect_ = {};
    RECT outline_ = {};
    POINT press_ = {};
    int draggedTab_ = -1;
    POINT tabPress_ = {};
};
