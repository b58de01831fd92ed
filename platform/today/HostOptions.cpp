/*
 * Turns the command line into a HostOptions and reads the user's wallpaper path from the registry.
 * The parser looks each argument up in a table of names, takes the value from the same argument or
 * the next, and checks it before storing it. Whatever cannot be used becomes a complaint and
 * parsing goes on, so the option keeps its default or an earlier value. The wallpaper lookup
 * stands apart from this and answers each failure with an empty string.
 */
#include "HostOptions.h"

#include "Handles.h"

namespace {

// Longest value taken for a path or key; longer ones are refused.
constexpr size_t kMaxValueLength = 32767;
constexpr size_t kMaxKeyLength = 255;

struct OptionSpec {
    const wchar_t* name;
    std::wstring HostOptions::*value;  // none for the refresh interval, a number
};

const OptionSpec kOptions[] = {
    {L"--screenshot", &HostOptions::screenshot},
    {L"--wallpaper", &HostOptions::wallpaper},
    {L"--items-key", &HostOptions::itemsKey},
    {L"--refresh-ms", nullptr},
};

constexpr unsigned kMinRefreshInterval = 50;
constexpr unsigned kMaxRefreshInterval = 60000;

// A whole number of milliseconds in the range the refresh timer takes.
bool ParseRefreshInterval(const std::wstring& text, unsigned* interval) {
    // Five digits are enough for the upper limit of 60000 and keep the number at 99999 or below,
    // so the sum cannot overflow.
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    if (value < kMinRefreshInterval || value > kMaxRefreshInterval) return false;
    *interval = value;
    return true;
}

// The registry accepts key paths whose parts are not empty and not over 255
// characters; a leading or trailing backslash is not part of a relative path.
bool IsUsableKeyPath(const std::wstring& path) {
    if (path.empty() || path.front() == L'\\' || path.back() == L'\\') return false;
    // Counts the characters since the last backslash. In a path with two backslashes in a row the
    // second one finds the count at 0, and the path is refused.
    size_t part = 0;
    for (wchar_t c : path) {
        if (c == L'\\') {
            if (part == 0) return false;
            part = 0;
        } else if (++part > kMaxKeyLength) {
            return false;
        }
    }
    return true;
}

}  // namespace

HostOptions ParseHostOptions(const std::vector<std::wstring>& arguments) {
    HostOptions options;
    for (size_t i = 0; i < arguments.size(); i++) {
        const std::wstring& argument = arguments[i];
        const OptionSpec* spec = nullptr;
        std::wstring value;
        bool hasValue = false;
        for (const OptionSpec& candidate : kOptions) {
            const std::wstring name = candidate.name;
            if (argument == name) {
                spec = &candidate;
                if (i + 1 < arguments.size()) {
                    // The following argument is consumed as the value whatever it looks like, even
                    // if it is itself an option name; advancing the index keeps it from being
                    // parsed again.
                    value = arguments[++i];
                    hasValue = true;
                }
                break;
            }
            // The equals sign must follow the name directly, so an argument that merely begins
            // with an option's name does not match.
            if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
                argument[name.size()] == L'=') {
                spec = &candidate;
                value = argument.substr(name.size() + 1);
                hasValue = true;
                break;
            }
        }
        if (!spec) {
            options.complaints.push_back(L"unknown argument ignored: " + argument);
            continue;
        }
        if (!hasValue || value.empty()) {
            options.complaints.push_back(std::wstring(L"missing value ignored: ") + spec->name);
            continue;
        }
        if (!spec->value) {
            // The interval is written only on success, so an unusable number leaves the previous
            // one, 2000 at first, in place.
            if (!ParseRefreshInterval(value, &options.refreshInterval))
                options.complaints.push_back(std::wstring(L"unusable value ignored: ") + spec->name);
            continue;
        }
        if (value.size() > kMaxValueLength ||
            (spec->value == &HostOptions::itemsKey && !IsUsableKeyPath(value))) {
            options.complaints.push_back(std::wstring(L"unusable value ignored: ") + spec->name);
            continue;
        }
        // When an option is repeated, the last usable value wins.
        options.*(spec->value) = value;
    }
    return options;
}

std::wstring WallpaperSetting() {
    RegistryKey key;
    if (!key.Open(HKEY_CURRENT_USER, L"Software\\Microsoft\\Today", KEY_READ)) return {};
    DWORD type = 0;
    wchar_t path[MAX_PATH + 1] = {};
    // One character is held back for the terminator written below: of 261 characters at most 260
    // are read, so the highest index written is 260. A longer value makes the query fail.
    DWORD size = sizeof(path) - sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), L"Wall", nullptr, &type, reinterpret_cast<BYTE*>(path), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return {};
    }
    path[size / sizeof(wchar_t)] = L'\0';
    if (type == REG_SZ) return path;
    wchar_t expanded[MAX_PATH] = {};
    // The count returned includes the terminator; more than MAX_PATH means that the text did not
    // fit and the buffer cannot be used.
    const DWORD needed = ExpandEnvironmentStringsW(path, expanded, MAX_PATH);
    return needed > 0 && needed <= MAX_PATH ? std::wstring(expanded) : std::wstring();
}
