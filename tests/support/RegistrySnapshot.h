// The values of one registry key as they were when the snapshot was taken,
// to be put back after a test has changed or removed them. Only the key's
// own values are kept, not its subkeys; a key that was missing stays so.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

class RegistrySnapshot {
  public:
    RegistrySnapshot(HKEY root, const wchar_t* subKey) : root_(root), subKey_(subKey) { Take(); }
    RegistrySnapshot(const RegistrySnapshot&) = delete;
    RegistrySnapshot& operator=(const RegistrySnapshot&) = delete;

    // Writes every kept value back, making the key again when it is gone.
    void Restore() const {
        if (!hadKey_) return;
        HKEY key = nullptr;
        if (RegCreateKeyExW(root_, subKey_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            return;
        }
        for (const Value& v : saved_) {
            RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
        }
        RegCloseKey(key);
    }

  private:
    struct Value {
        std::wstring name;
        DWORD type;
        std::vector<BYTE> data;
    };

    void Take() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root_, subKey_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
        hadKey_ = true;
        // Value names are at most 16383 characters long.
        std::vector<wchar_t> name(16384);
        for (DWORD i = 0;; i++) {
            DWORD nameLength = static_cast<DWORD>(name.size()), type = 0, size = 0;
            if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
                break;
            }
            Value v{std::wstring(name.data(), nameLength), type, std::vector<BYTE>(size)};
            nameLength = static_cast<DWORD>(name.size());
            if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, v.data.data(), &size) ==
                ERROR_SUCCESS) {
                v.data.resize(size);
                saved_.push_back(std::move(v));
            }
        }
        RegCloseKey(key);
    }

    HKEY root_;
    std::wstring subKey_;
    bool hadKey_ = false;
    std::vector<Value> saved_;
};
