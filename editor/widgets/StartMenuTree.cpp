#include "StartMenuTree.h"

#include "FileTypeCache.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>

// Folders are listed when they are first opened, not when the tree is
// filled: opening the tree costs one listing of the top folder however
// large and deep the Start Menu is, and a folder that leads back to one of
// its parents (a junction or a symbolic link) only ever grows by one level
// per click, never by itself.

namespace {

constexpr size_t kNoNode = static_cast<size_t>(-1);

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A path with "/" written as "\\", as the system reads both; the long form
// "\\?\" takes names as they are and is left so.
std::wstring WithBackslashes(std::wstring path) {
    if (path.compare(0, 4, L"\\\\?\\") != 0) std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// Equal names as the file system sees them: letter case ignored, no
// language rules.
bool SameName(const wchar_t* a, size_t aLength, const wchar_t* b, size_t bLength) {
    if (aLength != bLength) return false;
    if (aLength == 0) return true;
    return CompareStringOrdinal(a, static_cast<int>(aLength), b, static_cast<int>(bLength), TRUE) == CSTR_EQUAL;
}

bool EndsWithLink(const std::wstring& name) {
    static const wchar_t kLink[] = L".lnk";
    const size_t length = 4;
    return name.size() > length && SameName(name.c_str() + name.size() - length, length, kLink, length);
}

// What a Start Menu shows for a file: a shortcut without its ".lnk", any
// other file by its whole name.
std::wstring ShownName(const std::wstring& name, bool isFolder) {
    if (!isFolder && EndsWithLink(name)) return name.substr(0, name.size() - 4);
    return name;
}

// The pattern that lists `folder`. Paths longer than the classic limit are
// given in the form that lifts it; that form takes only absolute paths with
// backslashes, which is what the tree builds from an absolute root.
std::wstring ListingPattern(const std::wstring& folder) {
    std::wstring pattern = folder + L"\\*";
    if (pattern.size() < MAX_PATH || pattern.compare(0, 4, L"\\\\?\\") == 0) return pattern;
    if (pattern.size() >= 3 && pattern[1] == L':' && pattern[2] == L'\\') return L"\\\\?\\" + pattern;
    if (pattern.size() >= 2 && pattern[0] == L'\\' && pattern[1] == L'\\') return L"\\\\?\\UNC\\" + pattern.substr(2);
    return pattern;
}

struct Listed {
    std::wstring name;   // the real file name
    std::wstring shown;  // the name the tree shows
    bool isFolder;
};

// The visible entries of one folder: folders before files, each group by
// shown name without regard to case. Hidden entries (such as the shell's
// desktop.ini) are not shown, as a Start Menu does not show them.
std::vector<Listed> ListEntries(const std::wstring& folder) {
    std::vector<Listed> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(ListingPattern(folder).c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        found.cFileName[MAX_PATH - 1] = 0;
        const wchar_t* name = found.cFileName;
        if (name[0] == 0 || (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)))) continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        std::wstring real(name);
        std::wstring shown = ShownName(real, isFolder);
        entries.push_back({std::move(real), std::move(shown), isFolder});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(entries.begin(), entries.end(), [](const Listed& a, const Listed& b) {
        if (a.isFolder != b.isFolder) return a.isFolder;
        const int order = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.shown.c_str(),
                                         static_cast<int>(a.shown.size()), b.shown.c_str(),
                                         static_cast<int>(b.shown.size()));
        if (order != CSTR_EQUAL) return order == CSTR_LESS_THAN;
        return a.name < b.name;
    });
    return entries;
}

}  // namespace

StartMenuTree::~StartMenuTree() {
    if (parent_) RemoveWindowSubclass(parent_, ParentProc, reinterpret_cast<UINT_PTR>(this));
    if (tree_ && IsWindow(tree_)) DestroyWindow(tree_);
}

bool StartMenuTree::Create(HWND parent, int id, const RECT& place) {
    if (tree_) return false;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    tree_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                TVS_SHOWSELALWAYS,
                            place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!tree_) return false;
    // The system image list belongs to the shell; a tree view never
    // destroys the image list it is given.
    TreeView_SetImageList(tree_, FileTypeCache::SmallImages(), TVSIL_NORMAL);
    // The tree tells its parent when a folder opens; the parent is the
    // dialog's, so the tree listens beside it.
    if (SetWindowSubclass(parent, ParentProc, reinterpret_cast<UINT_PTR>(this), 0)) parent_ = parent;
    return true;
}

void StartMenuTree::Fill(const std::wstring& folder) {
    root_ = WithBackslashes(folder);
    // "C:\" keeps its separator as "C:" + "\" + name; other trailing
    // separators go.
    while (!root_.empty() && IsSeparator(root_.back())) root_.pop_back();
    if (!tree_) {
        nodes_.clear();
        return;
    }
    SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    TreeView_DeleteAllItems(tree_);
    nodes_.clear();
    if (!root_.empty()) AddChildren(kNoNode);
    SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_, nullptr, TRUE);
}

std::wstring StartMenuTree::FullPath(size_t node) const {
    // Parents always come before their children in nodes_, so this walk
    // ends after at most one step per level.
    std::vector<size_t> chain;
    for (size_t at = node; at != kNoNode; at = nodes_[at].parent) chain.push_back(at);
    std::wstring path = root_;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += L'\\';
        path += nodes_[*it].name;
    }
    return path;
}

void StartMenuTree::AddChildren(size_t node) {
    if (node != kNoNode) {
        if (nodes_[node].filled) return;
        nodes_[node].filled = true;
    }
    const std::vector<Listed> entries = ListEntries(node == kNoNode ? root_ : FullPath(node));
    const HTREEITEM parentItem = node == kNoNode ? TVI_ROOT : nodes_[node].item;
    for (const Listed& entry : entries) {
        const int image = types_.Lookup(entry.name, entry.isFolder).iconIndex;
        nodes_.push_back({entry.name, node, entry.isFolder, false, nullptr});
        TVINSERTSTRUCTW insert = {};
        insert.hParent = parentItem;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
        insert.item.pszText = const_cast<wchar_t*>(entry.shown.c_str());
        insert.item.iImage = image;
        insert.item.iSelectedImage = image;
        // A folder shows its button until it is opened and found empty.
        insert.item.cChildren = entry.isFolder ? 1 : 0;
        insert.item.lParam = static_cast<LPARAM>(nodes_.size() - 1);
        HTREEITEM item = TreeView_InsertItem(tree_, &insert);
        if (!item) {
            nodes_.pop_back();
            continue;
        }
        nodes_.back().item = item;
    }
    if (node != kNoNode && entries.empty()) {
        TVITEMW item = {};
        item.mask = TVIF_CHILDREN;
        item.hItem = nodes_[node].item;
        item.cChildren = 0;
        TreeView_SetItem(tree_, &item);
    }
}

size_t StartMenuTree::NodeOf(HTREEITEM item) const {
    if (!tree_ || !item) return kNoNode;
    TVITEMW info = {};
    info.mask = TVIF_PARAM;
    info.hItem = item;
    if (!TreeView_GetItem(tree_, &info)) return kNoNode;
    const size_t node = static_cast<size_t>(info.lParam);
    return node < nodes_.size() && nodes_[node].item == item ? node : kNoNode;
}

std::wstring StartMenuTree::SelectedPath() const {
    if (!tree_) return std::wstring();
    const size_t node = NodeOf(TreeView_GetSelection(tree_));
    return node == kNoNode ? std::wstring() : FullPath(node);
}

bool StartMenuTree::SelectPath(const std::wstring& path) {
    if (!tree_) return false;
    TreeView_SelectItem(tree_, nullptr);
    if (root_.empty()) return false;
    std::wstring wanted = WithBackslashes(path);
    if (wanted.compare(0, 4, L"\\\\?\\") == 0 && root_.compare(0, 4, L"\\\\?\\") != 0) {
        if (wanted.compare(4, 4, L"UNC\\") == 0) {
            wanted = L"\\\\" + wanted.substr(8);
        } else {
            wanted.erase(0, 4);
        }
    }
    if (wanted.size() <= root_.size() || !SameName(wanted.c_str(), root_.size(), root_.c_str(), root_.size()) ||
        !IsSeparator(wanted[root_.size()]))
        return false;

    // One step per name of the path below the root, opening each folder
    // on the way.
    size_t node = kNoNode;
    size_t at = root_.size();
    while (at < wanted.size()) {
        while (at < wanted.size() && IsSeparator(wanted[at])) ++at;
        size_t end = at;
        while (end < wanted.size() && !IsSeparator(wanted[end])) ++end;
        if (end == at) break;  // trailing separators
        if (node != kNoNode) {
            if (!nodes_[node].isFolder) return false;
            AddChildren(node);
        }
        const HTREEITEM parentItem = node == kNoNode ? TVI_ROOT : nodes_[node].item;
        size_t found = kNoNode;
        for (HTREEITEM child = TreeView_GetChild(tree_, parentItem); child;
             child = TreeView_GetNextSibling(tree_, child)) {
            const size_t candidate = NodeOf(child);
            if (candidate == kNoNode) continue;
            const std::wstring& name = nodes_[candidate].name;
            if (SameName(name.c_str(), name.size(), wanted.c_str() + at, end - at)) {
                found = candidate;
                break;
            }
        }
        if (found == kNoNode) return false;
        node = found;
        at = end;
    }
    if (node == kNoNode) return false;
    for (size_t up = nodes_[node].parent; up != kNoNode; up = nodes_[up].parent)
        TreeView_Expand(tree_, nodes_[up].item, TVE_EXPAND);
    TreeView_SelectItem(tree_, nodes_[node].item);
    TreeView_EnsureVisible(tree_, nodes_[node].item);
    return true;
}

// Without the focus the tree draws its selection in the face's colour, all
// but invisible on a dialog: a reopened action would show no entry chosen.
// The selected entry keeps the highlight's colours whatever has the focus.
LRESULT StartMenuTree::OnCustomDraw(NMTVCUSTOMDRAW& draw) const {
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        if (draw.nmcd.uItemState & CDIS_SELECTED) {
            draw.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
            draw.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        }
        return CDRF_DODEFAULT;
    default:
        return CDRF_DODEFAULT;
    }
}

LRESULT CALLBACK StartMenuTree::ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR) {
    StartMenuTree* self = reinterpret_cast<StartMenuTree*>(id);
    switch (message) {
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom == self->tree_ && header->code == NM_CUSTOMDRAW)
            return self->OnCustomDraw(*reinterpret_cast<NMTVCUSTOMDRAW*>(lParam));
        // A parent that asked for narrow notifications gets the narrow code;
        // the record's action and item handle lie at the same places.
        if (header && header->hwndFrom == self->tree_ &&
            (header->code == TVN_ITEMEXPANDINGW || header->code == TVN_ITEMEXPANDINGA)) {
            const NMTREEVIEWW* change = reinterpret_cast<const NMTREEVIEWW*>(lParam);
            if (change->action & TVE_EXPAND) {
                const size_t node = self->NodeOf(change->itemNew.hItem);
                if (node != kNoNode && self->nodes_[node].isFolder) self->AddChildren(node);
            }
        }
        break;
    }
    case WM_NCDESTROY:
        // The tree goes with its parent; the subclass is removed here so
        // that the destructor does not touch a window that is gone.
        RemoveWindowSubclass(window, ParentProc, id);
        self->parent_ = nullptr;
        self->tree_ = nullptr;
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

std::wstring StartMenuFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_STARTMENU, FALSE)) return std::wstring();
    folder[MAX_PATH - 1] = 0;
    std::wstring path(folder);
    while (path.size() > 3 && IsSeparator(path.back())) path.pop_back();
    return path;
}
