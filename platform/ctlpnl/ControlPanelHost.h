// The Control Panel host: opens one applet of a ".cpl" file through the
// applet protocol, as the device's control panel program does when given
// "file.cpl,index".
#pragma once

#include <windows.h>

#include <string>

struct AppletArgument {
    std::wstring file;
    int index = 0;
};

// Splits "file,index" at its last comma; no comma means applet 0. False for
// an empty file name or an index that is not a number of 0 or more.
bool ParseAppletArgument(const wchar_t* text, AppletArgument* argument);

// Where a file name is looked for: a bare name in the Windows folder, then
// in the system folder (where this platform keeps its applets); a path as
// given.
std::wstring ResolveAppletFile(const std::wstring& file);

enum class AppletResult { Opened, NoFile, NoEntry, InitFailed, NoSuchApplet };

// Loads the file and runs the applet at `index`: init, count, inquire,
// double-click, stop, exit. Returns when the applet's double-click returns.
AppletResult OpenApplet(const AppletArgument& argument, HWND owner);
