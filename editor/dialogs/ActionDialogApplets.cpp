#include "ActionDialogApplets.h"

#include "AppletCache.h"
#include "PictureImageList.h"

#include <vector>

AppletListView::~AppletListView() {
    if (images_) ImageList_Destroy(images_);
}

bool AppletListView::Create(HWND parent, int id, HFONT font) {
    list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                                LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                            0, 0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!list_) return false;
    if (font) SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 10;
    ListView_InsertColumn(list_, 0, &column);
    rowsMade_ = false;
    return true;
}

void AppletListView::Refill(const DisplayScale& scale) {
    const std::vector<AppletEntry>& entries = AppletCache::Entries();
    const int width = RoundHalfEven(32 * scale.x);
    const int height = RoundHalfEven(32 * scale.y);
    const COLORREF background = ListBackground(list_);
    const bool picturesDue = !images_ || imageWidth_ != width || imageHeight_ != height ||
                             imageCount_ != entries.size() || imageBackground_ != background ||
                             imageGeneration_ != AppletCache::Generation();
    if (!picturesDue && rowsMade_ && rowsGeneration_ == AppletCache::Generation()) return;
    if (picturesDue) ComposePictures(width, height, background);
    if (images_) ListView_SetImageList(list_, images_, LVSIL_SMALL);
    rowsGeneration_ = AppletCache::Generation();
    rowsMade_ = true;

    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list_);
    for (size_t i = 0; i < entries.size(); ++i) {
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM | (images_ ? LVIF_IMAGE : 0);
        item.iItem = static_cast<int>(i);
        item.iImage = static_cast<int>(i);
        item.lParam = static_cast<LPARAM>(i);
        item.pszText = const_cast<wchar_t*>(entries[i].name.c_str());
        ListView_InsertItem(list_, &item);
    }
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
}

void AppletListView::ComposePictures(int width, int height, COLORREF background) {
    const std::vector<AppletEntry>& entries = AppletCache::Entries();
    if (images_) ImageList_Destroy(images_);
    images_ = ImageList_Create(width, height, ILC_COLOR24, static_cast<int>(entries.size()), 4);
    imageWidth_ = width;
    imageHeight_ = height;
    imageBackground_ = background;
    imageGeneration_ = AppletCache::Generation();
    imageCount_ = 0;
    if (!images_) return;
    // One picture per row, a missing one showing as background.
    std::vector<const DIB*> pictures;
    for (const AppletEntry& entry : entries) pictures.push_back(entry.picture);
    imageCount_ = AddPictures(images_, pictures, width, height, background);
    if (imageCount_ != entries.size()) {
        ImageList_Destroy(images_);
        images_ = nullptr;
    }
}

void AppletListView::Select(const AppletEntry* entry) {
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (!entry) return;
    const std::vector<AppletEntry>& entries = AppletCache::Entries();
    const int row = static_cast<int>(entry - entries.data());
    if (row < 0 || row >= ListView_GetItemCount(list_)) return;
    ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list_, row, FALSE);
}

const AppletEntry* AppletListView::Selected() const {
    const int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
    if (row < 0) return nullptr;
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!ListView_GetItem(list_, &item)) return nullptr;
    const std::vector<AppletEntry>& entries = AppletCache::Entries();
    const size_t index = static_cast<size_t>(item.lParam);
    return item.lParam >= 0 && index < entries.size() ? &entries[index] : nullptr;
}

void AppletListView::FitColumn() const {
    RECT client = {};
    GetClientRect(list_, &client);
    if (ListView_GetColumnWidth(list_, 0) != client.right) ListView_SetColumnWidth(list_, 0, client.right);
}
