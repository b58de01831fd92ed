// The plug-in's registration on the Today screen: the Today item key, the
// refresh broadcast that makes the Today screen rebuild its items, and the
// reload message that makes a running plug-in read the launcher file again.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

// The plug-in's reload message, posted to its window with both parameters 0.
constexpr UINT WM_LAUNCHER_RELOAD = 2233;

// The Today item key; the double quotes are part of the last key's name.
constexpr const wchar_t* kTodayItemKey = L"Software\\Microsoft\\Today\\Items\\\"qopLauncher\"";

// Where the registration lives: the plug-in file it names and the item key.
// The editor uses AppPath + "qopLauncherTd.dll" under HKEY_LOCAL_MACHINE;
// tests give keys of their own.
struct PluginRegistration {
    std::wstring pluginFile;
    HKEY root = HKEY_LOCAL_MACHINE;
    std::wstring itemKey = kTodayItemKey;
};

struct TodayItemValue {
    const wchar_t* name;
    DWORD type;
    std::vector<uint8_t> data;
};

// The item key's values in the order they are written: "DLL" (the plug-in
// file with its terminating zero), "Enabled", "Selectability", "Options",
// "Order" and "Type".
std::vector<TodayItemValue> TodayItemValues(const std::wstring& pluginFile);

// Writes the item key's six values ("DLL", "Enabled", "Selectability",
// "Options", "Order", "Type") and broadcasts the refresh. False, writing
// nothing, when the plug-in file does not exist; false at the first failing
// write.
bool RegisterPlugin(const PluginRegistration& registration);

// Deletes the item key and broadcasts the refresh whatever the result;
// whether the key was deleted.
bool UnregisterPlugin(const PluginRegistration& registration);

// Whether the item key's "Enabled" is a REG_DWORD other than 0.
bool IsRegistered(const PluginRegistration& registration);

// The plug-in's window inside the Today screen: the first window of class
// "qopLauncherTd" among the descendants of the desktop window, depth first;
// null when there is none.
HWND FindPluginWindow();

// Brings the Today screen's desktop window to the foreground, when there is
// one.
void BringTodayForward();

// How installing and applying bring the Today screen forward: at once, or
// later when the caller must first finish what it is in the middle of.
using TodayForward = std::function<void()>;

// What installing and applying need of the launcher being edited: saving it
// to the launcher file (false when the file could not be written) and the
// flag that says it changed since it was last saved.
struct EditedLauncher {
    std::function<bool()> save;
    bool modified = false;
};

// The "Install" command: saves the launcher and registers the plug-in.
// A failed save is reported as false before anything is registered, and the
// launcher stays modified. Brings the Today screen forward through `forward`.
bool InstallPlugin(const PluginRegistration& registration, EditedLauncher& launcher,
                   const TodayForward& forward = BringTodayForward);

enum class ApplyResult {
    NotInstalled,  // no plug-in window and no registration: nothing done
    Reloaded,      // the plug-in was told to read the launcher again
    Reinstalled,   // registered anew because the Today screen had not loaded it
    SaveFailed,    // the launcher could not be saved: the plug-in was not told
    ReinstallFailed,
};

// The "Apply" command: a modified launcher is saved and the running plug-in
// reloads it; a registered plug-in that the Today screen has not loaded is
// registered anew. Either brings the Today screen forward through `forward`,
// after the plug-in was told.
ApplyResult ApplyToToday(const PluginRegistration& registration, EditedLauncher& launcher,
                         const TodayForward& forward = BringTodayForward);
