/*
 * Reads the item registrations from the registry into a sorted list and decides which of them are
 * to be loaded. Each subkey is read into a fresh record, and a record that fails a check is
 * dropped without ending the enumeration. The value readers tell a missing value from a bad one,
 * since a missing number is acceptable for some fields while a bad one never is. An items key that
 * cannot be opened gives an empty list.
 */
#include "ItemRegistry.h"

#include "Handles.h"
#include "TodayInterface.h"

#include <algorithm>

namespace {

// Bad covers a wrong type, an unusable size or content, and a failed query. The readers write
// their output only for Good, so after Missing a field keeps its default of 0.
enum class ValueState { Missing, Good, Bad };

ValueState ReadNumber(HKEY key, const wchar_t* name, DWORD* value) {
    DWORD type = 0;
    DWORD number = 0;
    DWORD size = sizeof(number);
    const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
    if (status == ERROR_FILE_NOT_FOUND) return ValueState::Missing;
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(number)) return ValueState::Bad;
    *value = number;
    return ValueState::Good;
}

// A path value: REG_SZ or REG_EXPAND_SZ, not empty, shorter than MAX_PATH
// once expanded. The stored bytes need not end with a terminator.
ValueState ReadPath(HKEY key, const wchar_t* name, std::wstring* value) {
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) return ValueState::Missing;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return ValueState::Bad;
    // Room for MAX_PATH characters and a terminator is all a path may take.
    if (size == 0 || size > (MAX_PATH + 1) * sizeof(wchar_t)) return ValueState::Bad;
    wchar_t text[MAX_PATH + 2] = {};
    // The buffer holds 262 characters, and one is held back so that the terminator written below
    // stays inside it even when the query fills the rest.
    DWORD got = sizeof(text) - sizeof(wchar_t);
    status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &got);
    // The type is checked again because the value may have changed between the two queries.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return ValueState::Bad;
    text[got / sizeof(wchar_t)] = L'\0';
    std::wstring path = text;  // up to the first terminator
    if (type == REG_EXPAND_SZ) {
        wchar_t expanded[MAX_PATH] = {};
        const DWORD needed = ExpandEnvironmentStringsW(path.c_str(), expanded, MAX_PATH);
        // The count includes the terminator, so an expanded path of up to 259 characters fits.
        if (needed == 0 || needed > MAX_PATH) return ValueState::Bad;
        path = expanded;
    }
    if (path.empty() || path.size() >= MAX_PATH) return ValueState::Bad;
    *value = path;
    return ValueState::Good;
}

// On false the record may be partly filled, and the caller must discard it.
bool ReadRegistration(HKEY items, const wchar_t* name, ItemRegistration* registration) {
    RegistryKey key;
    if (!key.Open(items, name, KEY_READ)) return false;
    registration->name = name;
    if (ReadPath(key.get(), L"DLL", &registration->dllPath) != ValueState::Good) return false;
    if (ReadNumber(key.get(), L"Type", &registration->type) != ValueState::Good) return false;
    const struct {
        const wchar_t* name;
        DWORD* value;
    } numbers[] = {
        {L"Enabled", &registration->enabled},
        {L"Order", &registration->order},
        {L"Options", &registration->options},
        {L"Selectability", &registration->selectability},
        {L"Flags", &registration->flags},
    };
    for (const auto& number : numbers) {
        // Only Bad rejects the registration here, unlike the path and the type above, which must
        // be present.
        if (ReadNumber(key.get(), number.name, number.value) == ValueState::Bad) return false;
    }
    return true;
}

}  // namespace

std::vector<ItemRegistration> ReadItemRegistrations(HKEY root, const std::wstring& path) {
    std::vector<ItemRegistration> registrations;
    RegistryKey items;
    if (!items.Open(root, path.c_str(), KEY_READ)) return registrations;
    // Key names are at most 255 characters; a longer one (which the registry
    // does not allow) is skipped, not truncated. Indices are bounded too, so
    // that a key that keeps changing under us cannot keep us here.
    for (DWORD index = 0; index < 4 * kMaxItemRegistrations && registrations.size() < kMaxItemRegistrations;
         index++) {
        wchar_t name[256];
        // The call overwrites the length with that of the name it found, so it is set to the full
        // buffer size for each index.
        DWORD length = ARRAYSIZE(name);
        const LONG status = RegEnumKeyExW(items.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        // A subkey that cannot be enumerated uses up its index, but not one of the 64 places.
        if (status != ERROR_SUCCESS) continue;
        ItemRegistration registration;
        if (ReadRegistration(items.get(), name, &registration)) registrations.push_back(std::move(registration));
    }
    // Sorting comes after the limit: with more than 64 usable registrations, the ones kept are the
    // first enumerated, not those with the smallest order. Names are compared without regard to
    // case.
    std::stable_sort(registrations.begin(), registrations.end(),
                     [](const ItemRegistration& a, const ItemRegistration& b) {
                         if (a.order != b.order) return a.order < b.order;
                         return _wcsicmp(a.name.c_str(), b.name.c_str()) < 0;
                     });
    return registrations;
}

bool IsLoadableItem(const ItemRegistration& registration) {
    return registration.type == TODAY_ITEM_TYPE_CUSTOM && registration.enabled != 0;
}
