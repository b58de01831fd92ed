#include "TodayRegistration.h"

#include "AppPaths.h"
#include "Handles.h"

#include <memory>
#include <type_traits>

namespace {

// The Today screen rebuilds its item list on this setting change. Desktop
// Windows (and Wine) refuse to post WM_SETTINGCHANGE, whose second parameter
// may point to text; it is then sent, without waiting on a window that
// hangs. The Today host only notes the request while handling it.
void BroadcastTodayRefresh() {
    if (PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, 0xF2, 0)) return;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0xF2, 0, SMTO_ABORTIFHUNG, 1000, &result);
}

HWND FindTodayDesktop() {
    return FindWindowW(L"DesktopExplorerWindow", L"Desktop");
}

// Shows the wait cursor for its lifetime.
class WaitCursor {
  public:
    WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_ ? previous_ : LoadCursorW(nullptr, IDC_ARROW)); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    HCURSOR previous_;
};

// Depth first: each child, then its descendants, then its next sibling. A
// window tree is finite, but the depth is bounded anyway so that windows
// changing under the walk cannot lead it on without end.
HWND FindClassBelow(HWND parent, const wchar_t* className, int depth) {
    if (depth > 64) return nullptr;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[101] = {};
        GetClassNameW(child, name, 101);
        if (wcscmp(name, className) == 0) return child;
        if (HWND found = FindClassBelow(child, className, depth + 1)) return found;
    }
    return nullptr;
}

}  // namespace

std::vector<TodayItemValue> TodayItemValues(const std::wstring& pluginFile) {
    std::vector<TodayItemValue> values;
    const uint8_t* text = reinterpret_cast<const uint8_t*>(pluginFile.c_str());
    values.push_back({L"DLL", REG_SZ, {text, text + (pluginFile.size() + 1) * sizeof(wchar_t)}});
    const struct {
        const wchar_t* name;
        DWORD value;
    } numbers[] = {{L"Enabled", 1}, {L"Selectability", 2}, {L"Options", 1}, {L"Order", 1}, {L"Type", 4}};
    for (const auto& number : numbers) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&number.value);
        values.push_back({number.name, REG_DWORD, {bytes, bytes + sizeof(DWORD)}});
    }
    return values;
}

bool RegisterPlugin(const PluginRegistration& registration) {
    if (!IsFile(registration.pluginFile)) return false;
    HKEY opened = nullptr;
    if (RegCreateKeyExW(registration.root, registration.itemKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &opened, nullptr) != ERROR_SUCCESS)
        return false;
    // Closed on every way out.
    std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> key(opened, &RegCloseKey);

    for (const TodayItemValue& value : TodayItemValues(registration.pluginFile)) {
        if (RegSetValueExW(key.get(), value.name, 0, value.type, value.data.data(), (DWORD)value.data.size()) !=
            ERROR_SUCCESS)
            return false;
    }
    BroadcastTodayRefresh();
    return true;
}

bool UnregisterPlugin(const PluginRegistration& registration) {
    const bool deleted = RegDeleteKeyW(registration.root, registration.itemKey.c_str()) == ERROR_SUCCESS;
    BroadcastTodayRefresh();
    return deleted;
}

bool IsRegistered(const PluginRegistration& registration) {
    RegistryKey key;
    if (!key.Open(registration.root, registration.itemKey.c_str(), KEY_READ)) return false;
    DWORD type = 0, value = 0, size = sizeof(value);
    if (RegQueryValueExW(key.get(), L"Enabled", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
        ERROR_SUCCESS)
        return false;
    return type == REG_DWORD && size == sizeof(value) && value != 0;
}

void BringTodayForward() {
    if (HWND desktop = FindTodayDesktop()) SetForegroundWindow(desktop);
}

HWND FindPluginWindow() {
    HWND desktop = FindTodayDesktop();
    return desktop ? FindClassBelow(desktop, L"qopLauncherTd", 0) : nullptr;
}

bool InstallPlugin(const PluginRegistration& registration, EditedLauncher& launcher, const TodayForward& forward) {
    bool result = false;
    {
        WaitCursor wait;
        if (launcher.save && launcher.save()) {
            launcher.modified = false;
            result = RegisterPlugin(registration);
        }
    }
    forward();
    return result;
}

ApplyResult ApplyToToday(const PluginRegistration& registration, EditedLauncher& launcher,
                         const TodayForward& forward) {
    WaitCursor wait;
    if (HWND plugin = FindPluginWindow()) {
        // The plug-in reads the file when told, so it must be complete first.
        if (launcher.modified) {
            if (!launcher.save || !launcher.save()) return ApplyResult::SaveFailed;
            launcher.modified = false;
        }
        PostMessageW(plugin, WM_LAUNCHER_RELOAD, 0, 0);
        forward();
        return ApplyResult::Reloaded;
    }
    if (!IsRegistered(registration)) return ApplyResult::NotInstalled;
    UnregisterPlugin(registration);
    const bool installed = InstallPlugin(registration, launcher, forward);
    forward();
    return installed ? ApplyResult::Reinstalled : ApplyResult::ReinstallFailed;
}
