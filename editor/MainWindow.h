// The editor's main form: inside the application window it holds the
// preview of the launcher, the floating tool panel, the vertical scroll bar,
// and it owns the two menus that the application window's soft keys open and
// the notification icon. Every command of the editor starts here.
#pragma once

#include "BoundWindow.h"

#include "MainMenus.h"
#include "Preview.h"
#include "TodayRegistration.h"
#include "ToolPanel.h"
#include "TrayIcon.h"
#include "dialogs/AboutBox.h"

#include <windows.h>

#include <stdint.h>

#include <string>

struct EditorSession;
struct Launcher;

class MainWindow {
  public:
    static constexpr const wchar_t* kClassName = L"qopMainForm";

    MainWindow(EditorSession& session, PluginRegistration registration);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    // Frees the menus and destroys the launcher.
    ~MainWindow();

    // Builds the form inside `application`, the soft-key bar of
    // `application`, the menus, the preview with the launcher, the texts,
    // the panel's place and the notification icon. False when a part that
    // the editor cannot do without failed.
    bool Create(HWND application);

    // The application window's messages that concern the form (commands of
    // the soft keys and menus, activation, size, orientation, closing);
    // true when `result` holds the answer.
    bool OnApplicationMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // The close sequence; false when the window must stay open (the launcher
    // could not be written).
    bool CloseSequence();
    // Every text of the form from the current tables: after creation and
    // after a language change.
    void SetTexts();
    // Check marks of Install, Hide Soft-keys and Patch, and Apply's state.
    void RefreshChecks();
    // Delete and Edit of the "Shortcuts" row and sub-menu follow the selection.
    void UpdateSelectionControls();
    void OnOrientationChange();

    HWND hwnd() const { return hwnd_; }
    HWND application() const { return application_; }
    HWND softKeyBar() const { return softKeyBar_; }
    HWND scrollBar() const { return scrollBar_; }
    const MainMenus& menus() const { return menus_; }
    ToolPanel& toolPanel() { return toolPanel_; }
    Preview& preview() { return preview_; }
    Launcher* launcher() const { return preview_.launcher(); }
    bool modified() const { return modified_; }

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    static void PreviewSizeChanged();
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void OnCommand(UINT command);
    // The applets' background read and the kept dialogs made ahead, at idle
    // after the first paint.
    void StartIdleWork();
    void OnIdleStep();
    void OnSize(int width, int height);
    void OnVScroll(int code);
    void UpdatePreviewScroll();
    void ScrollPreviewTo(int position);

    bool SaveLauncher();
    void Save();
    void Install();
    void Apply();
    void BringTodayForwardAfterMenu();
    void ToggleTabFlag(UINT command, uint8_t bit);
    void ToggleFloatPanel();
    void Options();
    void DeleteSelectedItem();
    void AddNewItem();
    void EditItemOf(Item* item);
    void DeleteActiveTab();
    void AddTab();
    void EditTabAt(int index);
    // The launcher (tab) or item parameters dialog on the launcher's Params.
    void EditParameters(bool launcherHalf);

    void PlacePanelFromSettings();
    void StorePanelPlacement(int orientation);
    int Orientation() const;
    int Ask(int text, UINT icon);
    void Report(const std::wstring& text);

    EditorSession& session_;
    PluginRegistration registration_;
    HWND application_ = nullptr;
    HWND hwnd_ = nullptr;
    HWND softKeyBar_ = nullptr;
    HWND scrollBar_ = nullptr;
    MainMenus menus_;
    ToolPanel toolPanel_;
    Preview preview_;
    TrayIcon trayIcon_;
    AboutRecord about_;
    double scale_ = 1.0;
    bool modified_ = false;
    bool closing_ = false;
    bool menuOpen_ = false;         // between the soft-key menus' loop start and end
    bool todayForwardDue_ = false;  // the Today screen comes forward when the menu ends
    int idleStep_ = 0;              // the next step of the work at idle
};
