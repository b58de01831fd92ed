// The Today screen's desktop window: full screen, class
// "DesktopExplorerWindow", title "Desktop". It holds the date line along the
// top, the Today list and the shell library's soft-key bar along the bottom
// ("Start" and "Settings", the input-panel button between them), rebuilds
// the items on WM_SETTINGCHANGE with 0xF2 and carries out the commands of
// the soft keys' menus.
#pragma once

#include "BoundWindow.h"

#include "TodayListWindow.h"
#include "TodayScreen.h"

class DesktopWindow {
  public:
    // Commands of the soft keys' menus; also accepted as WM_COMMAND from outside.
    static constexpr UINT kCommandOptions = 0x7101;  // the selected item's options dialog
    static constexpr UINT kCommandRebuild = 0x7102;  // read the registrations again
    static constexpr UINT kCommandRefresh = 0x7103;  // ask the items for their heights now
    static constexpr UINT kCommandClose = 0x7104;    // end the Today screen

    explicit DesktopWindow(TodayScreen& screen) : screen_(screen), list_(screen) {}
    // The window may outlive the object (see OnClose): it is left with no
    // children and no tie to the object.
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    static bool Register(HINSTANCE instance);
    // Creates and shows the window, then starts the items.
    bool Create();
    // Ends the Today screen: the items are destroyed and unloaded, and the
    // message loop is told to stop.
    void Close() { OnClose(); }
    HWND hwnd() const { return hwnd_; }
    TodayListWindow& list() { return list_; }

    // Called by the message loop with each message before it is dispatched:
    // the navigation keys go to the Today list and the soft-key buttons (F1,
    // F2) to the soft-key bar, whichever of the screen's windows has the
    // focus. True when the message was taken.
    bool PreTranslate(const MSG& message);
    // Called by the message loop after each message: work that must not run
    // inside another window's procedure.
    void RunDeferredWork() { list_.RunPendingRebuild(); }

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void OnCreate();
    void OnClose();
    void OnDestroy();
    void OnSize(int width, int height);
    void OnPaint();
    void OnSettingChange(WPARAM what);
    void OnCommand(UINT id);
    void OnKeyDown(UINT key);
    void OnDisplayChange();
    void OnInitMenuPopup(HMENU menu);

    bool CreateSoftKeys();
    RECT TitleRect() const;
    RECT ListRect() const;
    RECT BarRect() const;

    TodayScreen& screen_;
    HWND hwnd_ = nullptr;
    HWND bar_ = nullptr;
    // The bar leaves its menus to their maker.
    MenuHandle startMenu_;     // the left key's
    MenuHandle settingsMenu_;  // the right key's
    TodayListWindow list_;
    GdiObject<HFONT> titleFont_;
};
