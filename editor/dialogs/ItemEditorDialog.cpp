#include "ItemEditorDialog.h"

#include "ActionDialog.h"
#include "ApplicationWindow.h"
#include "FileDialog.h"
#include "ItemEditorActions.h"
#include "ItemEditorPicture.h"
#include "Localisation.h"
#include "ModalDialog.h"
#include "NumberBox.h"
#include "PathParts.h"
#include "Settings.h"
#include "WindowText.h"

#include "Dib.h"
#include "Meter.h"
#include "Records.h"
#include "Strings.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <cmath>

namespace {

constexpr int kMinimumSize = 4;
constexpr int kMaximumSize = 255;  // the item's sizes are bytes

// The rows in 96-dpi units: the margin around them and the gap between two,
// a row of fields, the gap between a picture and what is beside it, the
// picture buttons' width.
constexpr int kMarginUnits = 4;
constexpr int kRowGapUnits = 3;
constexpr int kRowUnits = 20;
constexpr int kGapUnits = 4;
constexpr int kButtonUnits = 35;
constexpr int kCaptionFloorUnits = 40;
// The preview box is as tall as the picture's larger side, never less than
// its floor, and this much more for its frame and the white around.
constexpr int kPreviewFloorUnits = 50;
constexpr int kPreviewExtraUnits = 6;

// A push button that never takes the focus: a tap hands it straight back to
// the control that had it, so that "..." and "X" leave the fields as they are.
LRESULT CALLBACK NoFocusButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_SETFOCUS) {
        HWND previous = reinterpret_cast<HWND>(wParam);
        if (previous && IsWindow(previous)) SetFocus(previous);
        return 0;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(button, NoFocusButtonProc, 0);
    return DefSubclassProc(button, message, wParam, lParam);
}

// The dialog's rows, top to bottom. The preview takes the first three rows'
// left end: the two rows of fields and buttons beside it, and one row for
// the rest of its height.
enum Row : int { kRowPictureSize, kRowPictureButtons, kRowPictureRest, kRowCaption, kRowShortcut, kRowList, kRowBar };

class ItemEditorDialog : public ModalDialog {
  public:
    // The form is made at the first opening and kept, hidden, for the next.
    ItemEditorDialog() : ModalDialog(FrameStyle{kItemEditorDialogClass, true, COLOR_BTNFACE, true}) {
        rows().SetSpacing(kMarginUnits, kRowGapUnits);
    }

    bool Edit(HWND owner, TStatus& status, Item* item, const Params& params);

  private:
    bool OnInit() override;
    bool OnReopen() override;
    bool OnOk() override;
    void OnSize() override { Layout(); }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnNotify(NMHDR* header, LRESULT& result) override { return actions_.OnNotify(header, result); }
    bool OnDrawItem(const DRAWITEMSTRUCT* draw) override { return actions_.OnDrawItem(draw); }

    bool MakeControls();
    void Fill();

    // The layout: the rows for a preview `previewPixels` wide and a list
    // `listUnits` high, then fitted to the room the dialog has.
    void BuildRows(int previewUnits, int previewPixels, int listUnits);
    void GreyLabels(bool greyed);
    void Layout();
    int PreviewUnits() const;
    RECT PreviewBox();
    void PaintPreview(HDC dc, int part);
    static LayoutCell Number(const NumberBox& box) { return LayoutCell::ControlPixels(box.edit(), box.FitWidth()); }

    // The size fields.
    void SetSize(NumberBox& box, int value);
    void PictureSizeChanged(NumberBox& box, int& stored);
    void SizeFieldLeft(NumberBox& box);
    static int ShortcutSize(const NumberBox& box);

    // The picture.
    void ChoosePicture();
    void ShowMeter(const MeterChoice& meter);
    void SetMeterMode(bool on);
    void PictureChanged();
    bool Accept(std::wstring& action);

    // One opening.
    TStatus* status_ = nullptr;
    Item* item_ = nullptr;
    const Params* params_ = nullptr;

    // What the dialog holds while it is open.
    ItemPicture picture_;
    bool meterMode_ = false;  // as the rows show it
    bool fillCaption_ = false;
    int pictureWidth_ = 32;   // the picture size fields as stored
    int pictureHeight_ = 32;
    bool quiet_ = false;      // the fields are being set by the dialog itself

    // What the rows were last laid out for.
    struct LaidOutFor {
        RECT area = {};
        int previewUnits = 0;
        std::wstring labels;
        bool operator==(const LaidOutFor& other) const {
            return EqualRect(&area, &other.area) && previewUnits == other.previewUnits && labels == other.labels;
        }
    };
    LaidOutFor laidOut_;

    HWND browse_ = nullptr, remove_ = nullptr, caption_ = nullptr;
    NumberBox iconW_, iconH_, btnW_, btnH_;
    ItemActionList actions_;
};

bool ItemEditorDialog::Edit(HWND owner, TStatus& status, Item* item, const Params& params) {
    status_ = &status;
    item_ = item;
    params_ = &params;
    const INT_PTR result = Run(owner, kApplicationWindowTitle);
    picture_.Clear();
    item_ = nullptr;
    params_ = nullptr;
    return result == IDOK;
}

bool ItemEditorDialog::OnInit() {
    if (!MakeControls()) return false;
    Fill();
    // Laid out once the frame has made the soft keys, in the room above them.
    return true;
}

bool ItemEditorDialog::OnReopen() {
    Fill();
    Layout();
    return true;
}

bool ItemEditorDialog::MakeControls() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    NumberBox* boxes[4] = {&iconW_, &iconH_, &btnW_, &btnH_};
    const int ids[4] = {kItemEditIconW, kItemEditIconH, kItemEditBtnW, kItemEditBtnH};
    for (int i = 0; i < 4; ++i) {
        // The rules of the fields are the dialog's own (below 4, above 255).
        if (!boxes[i]->Create(hwnd(), ids[i], layout(), 0, 0, 44, kRowUnits, kMinimumSize, kMaximumSize,
                              BeyondRange::KeepTyped))
            return false;
        UseFont(boxes[i]->edit());
    }
    // The picture buttons never take the focus from the fields.
    browse_ = Control(L"BUTTON", L"...", BS_PUSHBUTTON, kItemButtonBrowse, 0, 0, 0, 0);
    remove_ = Control(L"BUTTON", L"X", BS_PUSHBUTTON, kItemButtonRemove, 0, 0, 0, 0);
    for (HWND button : {browse_, remove_})
        if (button) SetWindowSubclass(button, NoFocusButtonProc, 0, 0);
    caption_ = Control(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kItemEditCaption, 0, 0, 0, 0);
    if (!browse_ || !remove_ || !caption_) return false;
    return actions_.Create(hwnd(), font(), scale(), [this](std::wstring& action) {
        return EditAction(hwnd(), *status_, action) && Accept(action);
    });
}

void ItemEditorDialog::Fill() {
    const Item& item = *item_;
    fillCaption_ = (params_->itemFlags & ITEM_FLAGS_CAPTIONS) != 0;
    quiet_ = true;
    SetSize(iconW_, item.icon ? item.icon->width : status_->IcoW);
    SetSize(iconH_, item.icon ? item.icon->height : status_->IcoH);
    pictureWidth_ = iconW_.Value();
    pictureHeight_ = iconH_.Value();
    const std::wstring caption = item.caption ? item.caption : L"";
    if (WindowText(caption_) != caption) SetWindowTextW(caption_, caption.c_str());
    SetSize(btnW_, item.width);
    SetSize(btnH_, item.height);
    quiet_ = false;

    // A meter item whose file does not read is edited as a plain item
    // without a picture.
    MeterChoice meter;
    picture_.Clear();
    if (item.flags & ITEM_FLAG_METER) {
        if (item.caption && picture_.LoadMeter(item.caption, &meter)) ShowMeter(meter);
    } else {
        picture_.CopyOf(item.icon);
    }
    meterMode_ = false;
    SetMeterMode(picture_.meterMode());
    actions_.Fill(item.action);
}

// The layout.

int ItemEditorDialog::PreviewUnits() const {
    const int side = std::max(pictureWidth_, pictureHeight_);
    // The rows are whole units: an odd side on a dense screen takes the
    // next whole unit.
    const int sideUnits = static_cast<int>(std::ceil(side / scale().y));
    const int units = std::max(kPreviewFloorUnits, sideUnits) + kPreviewExtraUnits;
    // Never taller than the room with its margins, so that the whole box
    // can be seen at once: a larger picture is shown in part, as when the
    // box is narrowed.
    const RECT area = ContentArea();
    const int room = static_cast<int>((area.bottom - area.top) / scale().y) - 2 * kMarginUnits;
    return std::max(kPreviewFloorUnits + kPreviewExtraUnits, std::min(units, room));
}

void ItemEditorDialog::BuildRows(int previewUnits, int previewPixels, int listUnits) {
    RowLayout& layout = rows();
    layout.Clear();
    auto preview = [this, previewPixels](int part) {
        LayoutCell cell = LayoutCell::Picture(0, [this, part](HDC dc, const RECT&) { PaintPreview(dc, part); },
                                              part == 0 ? kItemPreview : 0);
        cell.pixels = previewPixels;
        return cell;
    };
    const LayoutCell gap = LayoutCell::Picture(kGapUnits, nullptr);
    const std::wstring times = L" X ";
    layout.AddRow(kRowUnits, {preview(0), gap, LayoutCell::Label(LocaleText(19) + L": ", kItemTextSizeLabel),
                              Number(iconW_), LayoutCell::Label(times, kItemTextIconTimes).Centred(), Number(iconH_)});
    layout.AddRow(kRowUnits, {preview(1), gap, LayoutCell::Control(browse_, kButtonUnits), gap,
                              LayoutCell::Control(remove_, kButtonUnits)});
    // The preview's rows with their gaps are as tall as the preview.
    layout.AddRow(previewUnits - 2 * (kRowUnits + kRowGapUnits), {preview(2)});
    layout.AddRow(kRowUnits, {LayoutCell::Label(LocaleText(29) + L": ", kItemTextCaptionLabel).InColumn(1),
                              LayoutCell::Filling(caption_, kCaptionFloorUnits)});
    // On a narrow screen a long label puts the sizes on a line of their own.
    layout.AddRow(kRowUnits,
                  {LayoutCell::Label(LocaleText(20) + L": ", kItemTextShortcutLabel).InColumn(1), Number(btnW_),
                   LayoutCell::Label(times, kItemTextBtnTimes).Centred(), Number(btnH_)},
                  1);
    layout.AddRow(listUnits, {actions_.ListCell()});
    layout.AddRow(ItemActionList::kBarUnits, actions_.BarCells());
    GreyLabels(meterMode_);
}

// The labels of the rows that take no input in meter mode.
void ItemEditorDialog::GreyLabels(bool greyed) {
    RowLayout& layout = rows();
    const std::pair<int, int> labels[] = {{kRowPictureSize, 2}, {kRowPictureSize, 4}, {kRowCaption, 0},
                                          {kRowShortcut, 0}, {kRowShortcut, 2}};
    for (const auto& label : labels) layout.cell(label.first, label.second).Greyed(greyed);
}

// The preview as large as the picture beside the size fields, narrowed when
// they would not fit beside it, as tall as the room at most; the list taking the height the room has
// left, never less than three rows.
void ItemEditorDialog::Layout() {
    if (!caption_) return;
    RowLayout& layout = rows();
    const RECT area = ContentArea();
    // A kept window opened again in the same room, language and preview
    // size has its rows where they belong already.
    const int previewUnits = PreviewUnits();
    const LaidOutFor now = {area, previewUnits, LocaleText(19) + L"|" + LocaleText(29) + L"|" + LocaleText(20)};
    if (laidOut_ == now) return;
    laidOut_ = now;
    int previewPixels = ScaleX(scale(), previewUnits);
    int listUnits = actions_.ListFloorUnits();
    BuildRows(previewUnits, previewPixels, listUnits);
    layout.Arrange(area.right - area.left);
    const int sizeRowEnd = layout.CellRect(kRowPictureSize, 5).right;
    const int widthEnd = area.right - area.left - layout.X(kMarginUnits);
    if (sizeRowEnd > widthEnd) previewPixels = std::max(1, previewPixels - (sizeRowEnd - widthEnd));
    const int spare = (area.bottom - area.top) - layout.ContentHeight();
    if (spare > 0) listUnits += static_cast<int>(spare / scale().y);
    BuildRows(previewUnits, previewPixels, listUnits);
    ArrangeRows();
    // The content's height may have brought the frame's scroll bar or taken
    // it away: once more for the width that leaves.
    if (ContentArea().right != area.right) {
        Layout();
        return;
    }
    // A moved control takes its former pixels along, and with them what
    // another control, moved before it, had just painted there (seen when
    // the list moves down under the caption's box): every control is
    // painted anew.
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The preview's box in content pixels: its cells of the first three rows
// and the gaps between them.
RECT ItemEditorDialog::PreviewBox() {
    const RECT top = rows().CellRect(kRowPictureSize, 0), bottom = rows().CellRect(kRowPictureRest, 0);
    return RECT{top.left, top.top, bottom.right, bottom.bottom};
}

// Each of the preview's three cells paints the whole box, the gaps between
// them included, but only the first of them that meets what is painted.
void ItemEditorDialog::PaintPreview(HDC dc, int part) {
    RECT clip = {}, meet = {};
    if (GetClipBox(dc, &clip) == NULLREGION) return;
    for (int earlier = kRowPictureSize; earlier < kRowPictureSize + part; ++earlier) {
        const RECT cell = rows().CellRect(earlier, 0);
        if (IntersectRect(&meet, &cell, &clip)) return;
    }
    picture_.Paint(dc, PreviewBox(), pictureWidth_, pictureHeight_);
}

bool ItemEditorDialog::OnMessage(UINT message, WPARAM, LPARAM, LRESULT&) {
    // The form goes with its owner; the next opening makes it again.
    if (message == WM_DESTROY) {
        actions_.Forget();
        caption_ = nullptr;
    }
    return false;
}

bool ItemEditorDialog::OnCommand(int id, int code, HWND) {
    switch (id) {
    case kItemEditIconW:
    case kItemEditIconH: {
        NumberBox& box = id == kItemEditIconW ? iconW_ : iconH_;
        if (code == EN_CHANGE) PictureSizeChanged(box, id == kItemEditIconW ? pictureWidth_ : pictureHeight_);
        if (code == EN_KILLFOCUS) SizeFieldLeft(box);
        return true;
    }
    case kItemEditBtnW:
    case kItemEditBtnH:
        if (code == EN_KILLFOCUS) SizeFieldLeft(id == kItemEditBtnW ? btnW_ : btnH_);
        return true;
    case kItemButtonBrowse:
        if (code == BN_CLICKED) ChoosePicture();
        return true;
    case kItemButtonRemove:
        if (code != BN_CLICKED) return true;
        picture_.Clear();
        SetMeterMode(false);
        PictureChanged();
        return true;
    }
    return actions_.OnCommand(id, code);
}

// The size fields. A field's value below 4 is put right when the user leaves
// it, not at each key: "25" could not be typed if its "2" became "4" at once.
void ItemEditorDialog::SetSize(NumberBox& box, int value) {
    const int shown = std::max(kMinimumSize, std::min(kMaximumSize, value));
    // A field that shows the value already is left alone: each new text
    // costs the box, its arrows and the dialog a round of notifications.
    if (WindowText(box.edit()) == std::to_wstring(shown)) return;
    const bool wasQuiet = quiet_;
    quiet_ = true;
    box.SetValue(shown);
    quiet_ = wasQuiet;
}

void ItemEditorDialog::PictureSizeChanged(NumberBox& box, int& stored) {
    if (quiet_) return;
    const int value = box.Value();
    stored = std::max(kMinimumSize, std::min(kMaximumSize, value));
    // A size being typed ("2" of "25") leaves the preview as it is.
    if (value >= kMinimumSize) PictureChanged();
}

void ItemEditorDialog::SizeFieldLeft(NumberBox& box) {
    const int value = box.Value();
    if (value < kMinimumSize || value > kMaximumSize) SetSize(box, value);
}

int ItemEditorDialog::ShortcutSize(const NumberBox& box) {
    return std::max(kMinimumSize, std::min(kMaximumSize, box.Value()));
}

bool ItemEditorDialog::OnOk() {
    Item& item = *item_;
    item.flags = 0;
    int width = ShortcutSize(btnW_), height = ShortcutSize(btnH_);
    if (!picture_.empty()) {
        width = std::max(width, pictureWidth_);
        height = std::max(height, pictureHeight_);
    }
    item.width = static_cast<uint8_t>(width);
    item.height = static_cast<uint8_t>(height);
    if (item.icon) FreeDIB(item.icon);
    item.icon = nullptr;
    if (item.meter) FreeMeter(item.meter);
    item.meter = nullptr;
    if (picture_.meterMode()) {
        SetStr(&item.caption, picture_.meterPath().c_str());
        item.flags |= ITEM_FLAG_METER;
    } else {
        SetStr(&item.caption, WindowText(caption_).c_str());
        item.icon = picture_.ForItem(pictureWidth_, pictureHeight_);
    }
    SetStr(&item.action, actions_.Joined().c_str());
    status_->IcoW = pictureWidth_;
    status_->IcoH = pictureHeight_;
    status_->BtnW = item.width;
    status_->BtnH = item.height;
    return true;
}

// The picture.

// Both width fields take the meter's width, both height fields its height,
// and the caption its file's name.
void ItemEditorDialog::ShowMeter(const MeterChoice& meter) {
    quiet_ = true;
    SetSize(iconW_, meter.width);
    SetSize(btnW_, meter.width);
    SetSize(iconH_, meter.height);
    SetSize(btnH_, meter.height);
    quiet_ = false;
    pictureWidth_ = iconW_.Value();
    pictureHeight_ = iconH_.Value();
    SetWindowTextW(caption_, meter.name.c_str());
}

// The caption and both size rows take input only out of meter mode; the
// caption held the meter's file name, so leaving meter mode empties it.
void ItemEditorDialog::SetMeterMode(bool on) {
    if (meterMode_ && !on) SetWindowTextW(caption_, L"");
    meterMode_ = on;
    // Only the controls whose state changes, so that an opening repaints
    // nothing twice.
    for (HWND control : {caption_, iconW_.edit(), iconH_.edit(), btnW_.edit(), btnH_.edit()})
        if ((IsWindowEnabled(control) != FALSE) == on) EnableWindow(control, !on);
    // The painted labels follow, once the rows are there.
    if (laidOut_.previewUnits > 0) {
        GreyLabels(on);
        InvalidateRect(hwnd(), nullptr, FALSE);
    }
}

void ItemEditorDialog::ChoosePicture() {
    const std::wstring path = PickFile(hwnd(), FileDialogMode::Open, status_->ImageSC, ItemPictureFilters(), L"");
    if (path.empty()) return;
    status_->ImageSC = FolderPart(path);
    MeterChoice meter;
    if (IsMeterFile(path)) {
        if (picture_.LoadMeter(path, &meter)) ShowMeter(meter);
    } else {
        picture_.LoadFile(path, pictureWidth_, pictureHeight_);
    }
    SetMeterMode(picture_.meterMode());
    PictureChanged();
}

// The preview shows the picture anew, at its size; a new size or a meter's
// may have changed the preview's, and so the rows.
void ItemEditorDialog::PictureChanged() {
    Relayout();
    RECT box = PreviewBox();
    OffsetRect(&box, 0, -ScrollOffset());
    InvalidateRect(hwnd(), &box, FALSE);
}

bool ItemEditorDialog::Accept(std::wstring& action) {
    ItemDraft draft;
    draft.picture = picture_.get();
    draft.caption = WindowText(caption_);
    draft.fillCaption = fillCaption_;
    draft.pictureWidth = pictureWidth_;
    draft.pictureHeight = pictureHeight_;
    ActionEffect effect = ApplyActionToItem(action, draft);
    if (!effect.accepted) return false;
    if (effect.picture) {
        picture_.Take(effect.picture);
        PictureChanged();
    }
    if (effect.setCaption) SetWindowTextW(caption_, effect.caption.c_str());
    return true;
}

// Made on first use and kept between openings; made anew once its form
// has gone with the editor's window.
KeptDialog<ItemEditorDialog>& Kept() {
    static KeptDialog<ItemEditorDialog> kept;
    return kept;
}

}  // namespace

bool EditItem(HWND owner, TStatus& status, Item* item, const Params& params) {
    if (!item) return false;
    return Kept().Get().Edit(owner, status, item, params);
}

void MakeItemEditorAhead(HWND owner, TStatus& status, const Params& params) {
    ItemEditorDialog& dialog = Kept().Get();
    if (dialog.hwnd()) return;
    Item* scratch = NewItem();
    if (!scratch) return;
    dialog.MakeAheadAtNextRun();
    dialog.Edit(owner, status, scratch, params);
    FreeItem(scratch);
}
