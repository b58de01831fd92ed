/*
 * Reads one folder through the Windows find functions, orders the result and works out the folder
 * above. ListFolder keeps the order in which the system delivers the entries, so a caller that
 * wants a fixed order passes them to SortEntries afterwards. The path helpers work on text alone
 * and never touch the disk.
 */
#include "FolderListing.h"

#include <windows.h>

#include <algorithm>

namespace {

uint64_t Combine(DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; }

// Letter case ignored, character by character: the locale's collation
// (CompareStringW) made sorting 2,000 names cost as much as listing them.
int CompareNames(const std::wstring& a, const std::wstring& b) {
    // The API answers 1, 2 or 3 for less, equal or greater, so subtracting CSTR_EQUAL (2) gives
    // the usual negative, zero or positive result.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) -
           CSTR_EQUAL;
}

// The length of the root part of a path ending in "\\": "C:\\" or
// "\\\\server\\share\\"; 0 when it has none we know.
size_t RootLength(const std::wstring& folder) {
    if (folder.size() >= 3 && folder[1] == L':' && folder[2] == L'\\') return 3;
    if (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\') {
        size_t server = folder.find(L'\\', 2);
        if (server == std::wstring::npos) return folder.size();
        size_t share = folder.find(L'\\', server + 1);
        return share == std::wstring::npos ? folder.size() : share + 1;
    }
    if (!folder.empty() && folder[0] == L'\\') return 1;
    return 0;
}

}  // namespace

std::wstring WithSeparator(const std::wstring& folder) {
    if (!folder.empty() && folder.back() == L'\\') return folder;
    return folder + L'\\';
}

std::vector<FolderEntry> ListFolder(const std::wstring& folder, const FileFilter* filter, FileTypeCache& types) {
    std::vector<FolderEntry> entries;
    if (folder.empty()) return entries;
    const std::wstring base = WithSeparator(folder);
    WIN32_FIND_DATAW found;
    // The search asks for every name and leaves the filter to MatchesFilter. FindExInfoBasic
    // leaves out the short 8.3 names, which nothing here uses.
    HANDLE search = FindFirstFileExW((base + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring name = found.cFileName;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder && (name == L"." || name == L"..")) continue;
        // Folders pass whatever the filter says; a filter such as "*.tga" would otherwise hide
        // nearly all of them.
        if (!isFolder && filter && !MatchesFilter(name, *filter)) continue;
        FolderEntry entry;
        entry.name = name;
        entry.isFolder = isFolder;
        entry.size = isFolder ? 0 : Combine(found.nFileSizeHigh, found.nFileSizeLow);
        entry.modified = Combine(found.ftLastWriteTime.dwHighDateTime, found.ftLastWriteTime.dwLowDateTime);
        const FileTypeInfo& type = types.Lookup(name, isFolder);
        entry.typeName = type.typeName;
        entry.iconIndex = type.iconIndex;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

void SortEntries(std::vector<FolderEntry>& entries, SortOrder order) {
    // Each order decides only when its keys differ and otherwise falls through to the names.
    // Folders from ListFolder all have size 0, so sorting by size leaves them in name order.
    std::sort(entries.begin(), entries.end(), [order](const FolderEntry& a, const FolderEntry& b) {
        if (a.isFolder != b.isFolder) return a.isFolder;
        switch (order) {
        case SortOrder::Size:
            if (a.size != b.size) return a.size < b.size;
            break;
        case SortOrder::Type: {
            const int byType = CompareNames(a.typeName, b.typeName);
            if (byType != 0) return byType < 0;
            break;
        }
        case SortOrder::Time:
            if (a.modified != b.modified) return a.modified > b.modified;
            break;
        case SortOrder::Name:
            break;
        }
        return CompareNames(a.name, b.name) < 0;
    });
}

std::wstring ParentFolder(const std::wstring& folder) {
    const std::wstring path = WithSeparator(folder);
    const size_t root = RootLength(path);
    // This also keeps size() - 2 below from wrapping: the only one-character path possible here is
    // a lone separator, whose root length is 1.
    if (path.size() <= root) return std::wstring();
    // Starting two from the end steps over the closing separator. In "C:\\a\\b\\" (7 characters)
    // the search starts at 5 and finds 4, so the first 5 characters remain.
    const size_t previous = path.find_last_of(L'\\', path.size() - 2);
    if (previous == std::wstring::npos || previous + 1 < root) return root ? path.substr(0, root) : std::wstring();
    return path.substr(0, previous + 1);
}
