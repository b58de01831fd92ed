#include "ToolBarPictures.h"

#include <vector>

namespace {

struct LoadedSet {
    int set;
    int first;  // the set's first picture in the tool bar's own list
};

}  // namespace

HIMAGELIST SetToolBarPictures(HWND toolBar, int side, std::initializer_list<ToolBarPicture> pictures) {
    // Each set goes once into the tool bar's own list, after what is there.
    std::vector<LoadedSet> loaded;
    HIMAGELIST own = nullptr;
    for (const ToolBarPicture& picture : pictures) {
        bool known = false;
        for (const LoadedSet& set : loaded) known = known || set.set == picture.set;
        if (known) continue;
        own = reinterpret_cast<HIMAGELIST>(SendMessageW(toolBar, TB_GETIMAGELIST, 0, 0));
        const int first = own ? ImageList_GetImageCount(own) : 0;
        SendMessageW(toolBar, TB_LOADIMAGES, picture.set, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
        loaded.push_back({picture.set, first});
    }
    own = reinterpret_cast<HIMAGELIST>(SendMessageW(toolBar, TB_GETIMAGELIST, 0, 0));
    if (!own) return nullptr;
    HIMAGELIST images = ImageList_Create(side, side, ILC_COLOR32 | ILC_MASK, static_cast<int>(pictures.size()), 0);
    if (!images) return nullptr;
    for (const ToolBarPicture& picture : pictures) {
        int first = 0;
        for (const LoadedSet& set : loaded)
            if (set.set == picture.set) first = set.first;
        HICON icon = ImageList_GetIcon(own, first + picture.index, ILD_NORMAL);
        if (!icon || ImageList_AddIcon(images, icon) < 0) ImageList_AddIcon(images, LoadIconW(nullptr, IDI_APPLICATION));
        if (icon) DestroyIcon(icon);
    }
    SendMessageW(toolBar, TB_SETBITMAPSIZE, 0, MAKELPARAM(side, side));
    SendMessageW(toolBar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    return images;
}
