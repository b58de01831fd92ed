// The item registrations of the Today screen: one registry key per item,
// holding the item library's path and how the item is shown.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ItemRegistration {
    std::wstring name;     // the key's name
    std::wstring dllPath;  // "DLL", environment variables expanded; shorter than MAX_PATH
    DWORD type = 0;        // "Type": 4 for a custom item
    DWORD enabled = 0;     // "Enabled"
    DWORD order = 0;       // "Order": smaller first
    DWORD options = 0;     // "Options": the item has an options dialog
    DWORD selectability = 0;  // "Selectability": 0 never takes the selection
    DWORD flags = 0;       // "Flags"
};

// At most this many registrations are read; the rest are ignored.
constexpr size_t kMaxItemRegistrations = 64;

// Reads the registrations under root\path in list order (by "Order", then by
// key name). A registration whose "DLL" or "Type" is missing, whose values
// have the wrong type or size, or whose path does not fit the item record is
// left out; missing numbers other than "Type" count as 0.
std::vector<ItemRegistration> ReadItemRegistrations(HKEY root, const std::wstring& path);

// Whether the Today screen loads this registration: an enabled custom item.
bool IsLoadableItem(const ItemRegistration& registration);
