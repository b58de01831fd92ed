#include "SelectIconDialog.h"

#include "Blend.h"
#include "Handles.h"
#include "Localisation.h"
#include "ModalDialog.h"
#include "PictureImageList.h"

#include <commctrl.h>

#include <vector>

namespace {

// The room between two candidates, in 96-dpi pixels.
constexpr int kIconGap = 12;

// Adds every candidate, so that image and candidate indices agree.
bool AddCandidates(HIMAGELIST images, const std::vector<DIB*>& candidates, int32_t width, int32_t height,
                   COLORREF background) {
    const std::vector<const DIB*> pictures(candidates.begin(), candidates.end());
    return AddPictures(images, pictures, width, height, background) == pictures.size();
}

class SelectIconDialog : public ModalDialog {
  public:
    SelectIconDialog(const std::vector<DIB*>& candidates, int32_t width, int32_t height)
        : ModalDialog(FrameStyle{kSelectIconDialogClass}), candidates_(candidates), width_(width), height_(height),
          images_(ImageList_Create(width, height, ILC_COLOR24, static_cast<int>(candidates.size()), 1)) {}

    int Choose(HWND owner) {
        if (!images_.get()) return -1;
        return Run(owner, LocaleText(30)) == IDOK ? chosen_ : -1;
    }

  private:
    bool OnInit() override {
        // The image list ends with the dialog; the list view only borrows it
        // (LVS_SHAREIMAGELISTS), so that it is destroyed exactly once.
        list_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                    LVS_AUTOARRANGE | LVS_SHAREIMAGELISTS,
                                0, 0, 0, 0, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListIcons)),
                                GetModuleHandleW(nullptr), nullptr);
        if (!list_ || !AddCandidates(images_.get(), candidates_, width_, height_, ListBackground(list_)))
            return false;
        UseFont(list_);
        ListView_SetImageList(list_, images_.get(), LVSIL_NORMAL);
        // The candidates have no captions: a small gap around each picture
        // instead of the system's room for a label, so that a row of the
        // small screen holds several.
        const int gap = ScaleX(scale(), kIconGap);
        ListView_SetIconSpacing(list_, width_ + gap, height_ + gap);
        AddItems();
        // The frame's soft keys, Ok and Cancel, then a layout with their room.
        FocusWhenShown(list_);
        return true;
    }

    void AddItems() {
        for (size_t i = 0; i < candidates_.size(); i++) {
            LVITEMW item = {};
            item.mask = LVIF_IMAGE | LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.iImage = static_cast<int>(i);
            item.pszText = const_cast<wchar_t*>(L"");
            ListView_InsertItem(list_, &item);
        }
    }

    // The list view takes all of the dialog above the soft keys.
    void FillContentArea() {
        const RECT area = ContentArea();
        MoveWindow(list_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }

    void OnSize() override { FillContentArea(); }

    // The confirm command (Ok, the Enter key) chooses what is selected.
    bool OnOk() override {
        chosen_ = SelectedItem();
        return true;
    }

    // Any command other than the confirm one closes without a choice; only
    // clicks, menu items and accelerators are commands, other notifications
    // from controls are not.
    bool OnCommand(int id, int code, HWND) override {
        if (code != 0 && code != 1) return false;
        if (id == IDOK) {
            if (OnOk()) End(IDOK);
        } else {
            End(IDCANCEL);
        }
        return true;
    }

    bool OnNotify(NMHDR* header, LRESULT& result) override {
        if (header->hwndFrom != list_ || header->code != LVN_ITEMACTIVATE) return false;
        // Activation chooses only when an item is selected.
        if (SelectedItem() >= 0 && OnOk()) End(IDOK);
        result = 0;
        return true;
    }

    int SelectedItem() const { return ListView_GetNextItem(list_, -1, LVNI_SELECTED); }

    const std::vector<DIB*>& candidates_;
    const int32_t width_;
    const int32_t height_;
    ImageListHandle images_;
    HWND list_ = nullptr;
    int chosen_ = -1;
};

} // namespace

int SelectIcon(HWND owner, const std::vector<DIB*>& candidates, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return -1;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    SelectIconDialog dialog(candidates, width, height);
    return dialog.Choose(owner);
}
