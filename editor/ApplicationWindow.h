// The editor's application window: the one top-level window of the editor,
// found by a second editor through its class and title. It covers the
// screen, carries the soft-key bar along its bottom and the main form above
// it.
#pragma once

#include <windows.h>

struct EditorSession;
struct PluginRegistration;
class MainWindow;

constexpr const wchar_t* kApplicationWindowClass = L"App";
constexpr const wchar_t* kApplicationWindowTitle = L"qopLauncher";

// Creates the application window with the icon "MAINICON" of `instance` and
// the main form inside it, for the registration given; null on failure.
// Closing runs the form's close sequence; destroying the window posts the
// quit message. On WM_EDITOR_EXIT the program writes its settings and ends
// inside the message's handling.
HWND CreateApplicationWindow(HINSTANCE instance, EditorSession& session, const PluginRegistration& registration);

// The main form of an application window made by CreateApplicationWindow.
MainWindow* MainWindowOf(HWND application);

// Creates the application window and runs the message loop until it is
// closed; the exit code.
int RunApplicationWindow(HINSTANCE instance, EditorSession& session);
