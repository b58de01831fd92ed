// The editor's start-up and exit: paths, settings, the single instance, the
// installer's switches "/i" and "/u", the application window, and the
// settings written last on every way out.
#pragma once

#include "AppPaths.h"
#include "Settings.h"

#include <windows.h>

#include <string>

// Sent by a second editor started by the installer to the running one,
// which then ends at once without saving its launcher (wParam 1, lParam 0).
constexpr UINT WM_EDITOR_EXIT = 1456;

enum class StartSwitch { None, Install, Uninstall };

// The switch in the first argument of a command line, compared exactly:
// "/i" or "/u". The device installer starts the editor with the switch
// alone as its command line; started any other way the command line begins
// with the program's name. A program name never starts with "/", so a
// command line whose first word does is taken to hold no program name.
StartSwitch ParseStartSwitch(const wchar_t* commandLine);

// The running editor's application window (class "App", title
// "qopLauncher"), or null.
HWND FindRunningEditor();

// What one run of the editor keeps from start to exit.
struct EditorSession {
    AppPaths paths;
    SettingsPlace settingsPlace;
    TStatus status;

    // Reads the settings (defaults, bounds and the language choice).
    void ReadSettings();
    // The exit sequence: writes every setting into the settings file.
    void WriteSettings();
};

// The whole program after its paths are known: creates the data folder,
// reads the settings, follows the switch or the instance rule, runs the
// application window when this is the one editor, and writes the settings
// last. The exit code.
int RunEditor(HINSTANCE instance, const wchar_t* commandLine, const AppPaths& paths);
