// The shell's file information for the file dialog: the type name and the
// system image list index of a file's icon, asked once per extension (and
// once for folders). Asking the shell for every file of a large folder
// costs far more than listing it (measured: 2,000 files of which 500
// programs, each asked for its own icon, took 80 times the listing), so
// programs show the icon of their type, not their own.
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
    // The information for a file or folder name.
    const FileTypeInfo& Lookup(const std::wstring& name, bool isFolder);

    // The system image lists the indices refer to; they belong to the shell.
    static HIMAGELIST SmallImages();
    static HIMAGELIST LargeImages();

  private:
    std::unordered_map<std::wstring, FileTypeInfo> byExtension_;
};

// The extension of a file name in lower case, with its dot (".txt"); empty
// when the name has none.
std::wstring LowerExtension(const std::wstring& name);
