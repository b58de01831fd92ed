// The preview: the child window in which the plug-in library's own view
// draws the launcher. Every message of the window goes through
// Launcher_WndProc; the orientation change updates the launcher's
// orientation first.
#pragma once

#include "BoundWindow.h"

#include <windows.h>

struct Launcher;
struct TStatus;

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
    // `sizeChanged` runs after every layout. False without a launcher.
    bool Create(HWND parent, const TStatus& status, const wchar_t* appPath, void (*sizeChanged)(void));
    HWND hwnd() const { return hwnd_; }
    Launcher* launcher() const { return launcher_; }

    // Lays the launcher out again after an edit and repaints it, the cached
    // background included.
    void Relayout(bool tabsChanged, bool itemsChanged);
    // Drops the cached background so that the view builds it again.
    void FreeBackground();

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    Launcher* launcher_ = nullptr;
};

// The view's background for the editor. For now a white page; the Today
// wallpaper comes later.
void PaintEditorBackground(struct DIB* background);
