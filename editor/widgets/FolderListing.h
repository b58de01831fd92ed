// What the file dialog lists: the folders and the files of one folder that
// match a filter, each with its size, time and shell type, in one of four
// orders, folders always first.
#pragma once

#include "FileTypeCache.h"
#include "FilterList.h"

#include <cstdint>
#include <string>
#include <vector>

struct FolderEntry {
    std::wstring name;
    bool isFolder = false;
    uint64_t size = 0;       // bytes; 0 for folders
    uint64_t modified = 0;   // last write time as a FILETIME value
    std::wstring typeName;
    int iconIndex = 0;
};

enum class SortOrder { Name, Size, Type, Time };

// A folder path ending in "\\" (the given one with one added when missing).
std::wstring WithSeparator(const std::wstring& folder);

// Every sub-folder of `folder` ("." and ".." left out) and every file whose
// name matches `filter` (all files when it is null). A folder that cannot be
// read (or an empty name) gives an empty list. `types` supplies type names and icons.
std::vector<FolderEntry> ListFolder(const std::wstring& folder, const FileFilter* filter, FileTypeCache& types);

// Sorts folders before files; within each group by name (letter case
// ignored), size (smallest first), type name, or time (newest first); equal
// keys in name order.
void SortEntries(std::vector<FolderEntry>& entries, SortOrder order);

// The folder above `folder` with its separator ("C:\\a\\b\\" -> "C:\\a\\"),
// or empty at a drive root or share root.
std::wstring ParentFolder(const std::wstring& folder);
