// The shell's file information for the file dialog: the type name and the
// system image list index of a file's icon, asked once per extension (and
// once for folders), since asking the shell for every file of a large
// folder costs more than listing it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <unordered_map>

struct FileTypeInfo {
    std::wstring typeName;
    int iconIndex = 0;
};

class FileTypeCache {
  public:
    // The information for a file or folder name; `path` is its full path,
    // used only for the types whose icon belongs to the file itself
    // (programs, icon files, shortcuts).
    const FileTypeInfo& Lookup(const std::wstring& name, const std::wstring& path, bool isFolder);

    // The system image lists the indices refer to; they belong to the shell.
    static HIMAGELIST SmallImages();
    static HIMAGELIST LargeImages();

  private:
    std::unordered_map<std::wstring, FileTypeInfo> byExtension_;
    std::unordered_map<std::wstring, FileTypeInfo> byPath_;
};

// The extension of a file name in lower case, with its dot (".txt"); empty
// when the name has none.
std::wstring LowerExtension(const std::wstring& name);
