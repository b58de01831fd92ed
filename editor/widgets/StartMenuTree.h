// A tree of a folder and everything below it (sub-folders and files), as the
// action dialog shows the device's Start Menu: it gives the full path of the
// selected entry and selects the entry of a given path.
#pragma once

#include "FileTypeCache.h"

#include <windows.h>

#include <string>
#include <vector>

class StartMenuTree {
  public:
    StartMenuTree() = default;
    StartMenuTree(const StartMenuTree&) = delete;
    StartMenuTree& operator=(const StartMenuTree&) = delete;
    ~StartMenuTree();

    // Makes the tree control (ID `id`) inside `parent` at a rectangle in
    // pixels; false when the system refuses it.
    bool Create(HWND parent, int id, const RECT& place);
    // Shows `folder` (a full path, with or without a trailing separator)
    // and what lies below it; the entries already shown are replaced.
    void Fill(const std::wstring& folder);
    // The full path of the selected entry; empty when none is selected.
    std::wstring SelectedPath() const;
    // Selects the entry whose full path is `path` (compared without regard
    // to case, as the file system does) and shows it; false, with nothing
    // selected, when the tree has no such entry.
    bool SelectPath(const std::wstring& path);

    HWND hwnd() const { return tree_; }

  private:
    // One entry of the tree; its index is the tree item's parameter.
    struct Node {
        std::wstring name;  // the real file name, ".lnk" included
        size_t parent;      // index of the folder above, or none at the top
        bool isFolder;
        bool filled;        // a folder whose entries have been listed
        HTREEITEM item;
    };

    void AddChildren(size_t node);
    std::wstring FullPath(size_t node) const;
    size_t NodeOf(HTREEITEM item) const;
    LRESULT OnCustomDraw(NMTVCUSTOMDRAW& draw) const;
    static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);

    HWND tree_ = nullptr;
    HWND parent_ = nullptr;
    std::wstring root_;
    std::vector<Node> nodes_;
    FileTypeCache types_;
};

// The device's Start Menu folder (CSIDL_STARTMENU), without a trailing
// separator; empty when the system has none.
std::wstring StartMenuFolder();
