// The editor's application window: the one top-level window of the editor,
// found by a second editor through its class and title. The main form lives
// inside it.
#pragma once

#include <windows.h>

struct EditorSession;

constexpr const wchar_t* kApplicationWindowClass = L"App";
constexpr const wchar_t* kApplicationWindowTitle = L"qopLauncher";

// Creates the application window with the icon "MAINICON" and runs the
// message loop until it is closed; the exit code. On WM_EDITOR_EXIT the
// program writes its settings and ends inside the message's handling.
int RunApplicationWindow(HINSTANCE instance, EditorSession& session);
