/*
 * Answers type and icon questions from a map, going to the shell only for a key it has not met.
 * Lookup builds the key and a made-up file name, AskShell queries with that name, and the answer
 * stays for the life of the cache.
 */
#include "FileTypeCache.h"

#include <shellapi.h>

namespace {

// On failure the empty name and index 0 are returned, and Lookup keeps them too, so the shell is
// not asked again.
FileTypeInfo AskShell(const wchar_t* path, DWORD attributes, UINT extraFlags) {
    SHFILEINFOW info = {};
    FileTypeInfo result;
    if (SHGetFileInfoW(path, attributes, &info, sizeof(info),
                       SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_TYPENAME | extraFlags)) {
        result.iconIndex = info.iIcon;
        info.szTypeName[(sizeof(info.szTypeName) / sizeof(wchar_t)) - 1] = 0;
        result.typeName = info.szTypeName;
    }
    return result;
}

}  // namespace

std::wstring LowerExtension(const std::wstring& name) {
    // The last dot counts: "a.tar.gz" gives ".gz", and ".profile" is all extension.
    const size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos) return std::wstring();
    std::wstring extension = name.substr(dot);
    if (!extension.empty()) CharLowerBuffW(&extension[0], static_cast<DWORD>(extension.size()));
    return extension;
}

// The returned reference survives later lookups, because an unordered_map does not move its
// elements when it grows.
const FileTypeInfo& FileTypeCache::Lookup(const std::wstring& name, bool isFolder) {
    // "\\" cannot be part of an extension, so it keys the folders.
    const std::wstring key = isFolder ? std::wstring(L"\\") : LowerExtension(name);
    auto found = byExtension_.find(key);
    if (found != byExtension_.end()) return found->second;
    // With SHGFI_USEFILEATTRIBUTES the shell answers from the name alone.
    const std::wstring probe = isFolder ? std::wstring(L"folder") : L"file" + key;
    FileTypeInfo info = AskShell(probe.c_str(), isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL,
                                 SHGFI_USEFILEATTRIBUTES);
    return byExtension_.emplace(key, std::move(info)).first->second;
}

HIMAGELIST FileTypeCache::SmallImages() {
    SHFILEINFOW info = {};
    // With SHGFI_SYSICONINDEX the return value is the image list itself, so `info` goes unread.
    return reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(L"file", FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                                                       SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

HIMAGELIST FileTypeCache::LargeImages() {
    SHFILEINFOW info = {};
    return reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(L"file", FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                                                       SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_LARGEICON));
}
