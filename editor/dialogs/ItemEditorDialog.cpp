#include "ItemEditorDialog.h"

#include "ActionDialog.h"
#include "ActionRows.h"
#include "AppletCache.h"
#include "ApplicationWindow.h"
#include "FileDialog.h"
#include "FileTypeCache.h"
#include "IconFitting.h"
#include "Localisation.h"
#include "ModalDialog.h"
#include "NumberBox.h"
#include "PathParts.h"
#include "PictureFile.h"
#include "ToolBarPictures.h"
#include "Settings.h"
#include "WindowText.h"
#include "aygshell.h"

#include "ActionFormat.h"
#include "Blend.h"
#include "Meter.h"
#include "Records.h"
#include "Strings.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Sizes in 96-dpi units unless said otherwise.
constexpr int kMinimumSize = 4;
constexpr int kMaximumSize = 255;  // the item's sizes are bytes
constexpr int kMargin = 4;
constexpr int kRowHeight = 20;
constexpr int kRowGap = 3;
constexpr int kNumberWidth = 44;
constexpr int kNumberPadding = 12;  // the box's borders and margins around its text
constexpr int kButtonWidth = 35;
constexpr int kBarHeight = 25;
constexpr int kArrowsWidth = 20;
constexpr int kPanelFloor = 50;   // the upper panel's smallest picture room
constexpr int kPanelExtra = 8;

const wchar_t kMeterExtension[] = L".mlm";

// The file dialog's filter list for pictures, meters and programs.
std::wstring PictureFilters() {
    return LocaleText(54) + L"|*.mlm;*.exe;*.dll;*.tga;*.png;*.bmp;*.gif;*.jpg;*.jpeg;*.ico" +
           L"\tTGA|*.tga;\tPNG|*.png\tICO|*.ico\tBMP|*.bmp\tGIF|*.gif\tJPEG|*.jpg;*.jpeg\tEXE|*.exe\tDLL|*.dll"
           L"\tMeters|*.mlm";
}

// The standard small tool-bar pictures the action bar shows, enlarged on a
// dense screen.
constexpr int kBarImages[3] = {STD_FILENEW, STD_DELETE, STD_PROPERTIES};
constexpr int kBarCommands[3] = {kItemCmdAdd, kItemCmdDelete, kItemCmdEdit};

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

class ItemEditorDialog : public ModalDialog {
  public:
    // The form is made at the first opening and kept, hidden, for the next.
    ItemEditorDialog() : ModalDialog(FrameStyle{kItemEditorDialogClass, true, COLOR_BTNFACE, true}) {}
    ~ItemEditorDialog() override {
        FreePicture();
        FreeImageLists();
    }

    bool Edit(HWND owner, TStatus& status, Item* item, const Params& params);

  private:
    bool OnInit() override;
    bool OnReopen() override;
    bool OnOk() override;
    void OnSize() override { Layout(); }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    bool MakeControls();
    void SetTexts();
    void FreeImageLists();
    void Fill();
    void Layout();
    int UpperPanelHeight() const;
    void PlaceNumber(NumberBox& box, int x, int y, int width, int height);

    void OnCommand(int id, int code);
    LRESULT OnNotify(const NMHDR* header);
    void OnDrawItem(const DRAWITEMSTRUCT& draw);
    void DrawPreview(const DRAWITEMSTRUCT& draw);
    void DrawRow(const DRAWITEMSTRUCT& draw);

    // The size fields.
    void SetSize(NumberBox& box, int value);
    void PictureSizeChanged(NumberBox& box, int& stored);
    void SizeFieldLeft(NumberBox& box);
    int ShortcutSize(const NumberBox& box) const;

    // The picture.
    void ChoosePicture();
    void RemovePicture();
    bool LoadMeter(const std::wstring& path);
    void SetMeterMode(bool on);
    void FreePicture();
    void RedrawPreview();

    // The rows.
    int RowCount() const;
    int SelectedRow() const;
    std::wstring RowText(int row) const;
    void SetRowText(int row, const std::wstring& text);
    void InsertRow(int row, const std::wstring& text);
    void DeleteRow(int row);
    void GiveRowText(NMLVDISPINFOW& info) const;
    void FitColumn();
    void SelectRow(int row);
    void UpdateBarButtons();
    void AddAction();
    void DeleteAction();
    void EditSelectedAction();
    void MoveSelectedRow(int towardsTop);
    bool Accept(const std::wstring& action);

    // One opening.
    TStatus* status_ = nullptr;
    Item* item_ = nullptr;
    const Params* params_ = nullptr;

    // The state the dialog keeps while it is open.
    DIB* picture_ = nullptr;
    bool meterMode_ = false;
    std::wstring meterPath_;
    bool fillCaption_ = false;
    int pictureWidth_ = 32;   // the picture size fields as stored
    int pictureHeight_ = 32;
    bool quiet_ = false;      // the fields are being set by the dialog itself
    // The action list, one text per row in row order. The list's rows hold
    // no text of their own: they ask for it, and are drawn, from here.
    std::vector<std::wstring> actions_;

    // Made once and kept for every opening.
    ActionRowPainter painter_;
    bool painterReady_ = false;
    int rowScale_ = 1;        // the rows' integer display scale


    // The controls of the current window.
    HWND previewBox_ = nullptr;
    HWND sizeLabel_ = nullptr, sizeTimes_ = nullptr;
    HWND browse_ = nullptr, remove_ = nullptr;
    HWND captionLabel_ = nullptr, caption_ = nullptr;
    HWND shortcutLabel_ = nullptr, shortcutTimes_ = nullptr;
    HWND list_ = nullptr, toolBar_ = nullptr, arrows_ = nullptr;
    NumberBox iconW_, iconH_, btnW_, btnH_;
    HIMAGELIST rowImages_ = nullptr;
    HIMAGELIST barImages_ = nullptr;
    // What the controls were last laid out for.
    bool laidOut_ = false;
    int laidOutPanel_ = 0;
    RECT laidOutArea_ = {};
    std::wstring laidOutLabels_;
};

bool ItemEditorDialog::Edit(HWND owner, TStatus& status, Item* item, const Params& params) {
    status_ = &status;
    item_ = item;
    params_ = &params;
    const INT_PTR result = Run(owner, kApplicationWindowTitle);
    FreePicture();
    meterPath_.clear();
    item_ = nullptr;
    params_ = nullptr;
    return result == IDOK;
}

bool ItemEditorDialog::OnInit() {
    FreeImageLists();
    laidOut_ = false;
    // The soft keys first: the controls fill the room above them.
    if (!MakeControls() || !MakeSoftKeys(LocaleText(0), LocaleText(1))) return false;
    Fill();
    Layout();
    return true;
}

bool ItemEditorDialog::OnReopen() {
    SetTexts();
    SHSetSoftKeyText(softKeyBar(), SHMB_LEFT_KEY, LocaleText(0).c_str());
    SHSetSoftKeyText(softKeyBar(), SHMB_RIGHT_KEY, LocaleText(1).c_str());
    Fill();
    Layout();
    return true;
}

// The labels in the current language.
void ItemEditorDialog::SetTexts() {
    SetWindowTextW(sizeLabel_, (LocaleText(19) + L": ").c_str());
    SetWindowTextW(captionLabel_, (LocaleText(29) + L": ").c_str());
    SetWindowTextW(shortcutLabel_, (LocaleText(20) + L": ").c_str());
}

void ItemEditorDialog::FreeImageLists() {
    if (rowImages_) ImageList_Destroy(rowImages_);
    if (barImages_) ImageList_Destroy(barImages_);
    rowImages_ = barImages_ = nullptr;
}

bool ItemEditorDialog::MakeControls() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    const DWORD label = SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
    previewBox_ = Control(L"STATIC", L"", SS_OWNERDRAW, kItemPreview, 0, 0, 0, 0);
    sizeLabel_ = Control(L"STATIC", L"", label, kItemTextSizeLabel, 0, 0, 0, 0);
    sizeTimes_ = Control(L"STATIC", L" X ", label, kItemTextIconTimes, 0, 0, 0, 0);
    shortcutLabel_ = Control(L"STATIC", L"", label, kItemTextShortcutLabel, 0, 0, 0, 0);
    shortcutTimes_ = Control(L"STATIC", L" X ", label, kItemTextBtnTimes, 0, 0, 0, 0);
    captionLabel_ = Control(L"STATIC", L"", label, kItemTextCaptionLabel, 0, 0, 0, 0);
    SetTexts();
    NumberBox* boxes[4] = {&iconW_, &iconH_, &btnW_, &btnH_};
    const int ids[4] = {kItemEditIconW, kItemEditIconH, kItemEditBtnW, kItemEditBtnH};
    for (int i = 0; i < 4; ++i) {
        // The rules of the fields are the dialog's own (below 4, above 255).
        if (!boxes[i]->Create(hwnd(), ids[i], layout(), 0, 0, kNumberWidth, kRowHeight, kMinimumSize, kMaximumSize,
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

    list_ = Control(WC_LISTVIEWW, L"",
                    WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
                        LVS_SHOWSELALWAYS,
                    kItemListActions, 0, 0, 0, 0);
    if (!list_ || !previewBox_ || !caption_) return false;
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    // The rows take their height from the small pictures: two lines of a
    // glyph, on a dense screen as many times taller as the glyphs are drawn
    // larger, so that they stay as easy to read and to tap.
    rowScale_ = std::max(1, RoundHalfEven(scale().y));
    rowImages_ = ImageList_Create(1, ActionRowPainter::RowHeight(rowScale_), ILC_COLOR24, 1, 0);
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowImages_));
    // The glyph strip and the row font, made once for the run.
    if (!painterReady_)
        painterReady_ = painter_.Init(reinterpret_cast<HFONT>(SendMessageW(list_, WM_GETFONT, 0, 0)), rowScale_);

    toolBar_ = Control(TOOLBARCLASSNAMEW, L"",
                       TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, kItemToolBar,
                       0, 0, 0, 0);
    if (!toolBar_) return false;
    SendMessageW(toolBar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const int side = std::max(16, RoundHalfEven(16 * scale().y));
    barImages_ = SetToolBarPictures(toolBar_, side, {{IDB_STD_SMALL_COLOR, kBarImages[0]},
                                                     {IDB_STD_SMALL_COLOR, kBarImages[1]},
                                                     {IDB_STD_SMALL_COLOR, kBarImages[2]}});
    TBBUTTON buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        buttons[i].iBitmap = barImages_ ? i : kBarImages[i];
        buttons[i].idCommand = kBarCommands[i];
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
    }
    SendMessageW(toolBar_, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
    arrows_ = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kItemUpDownRows)),
                              GetModuleHandleW(nullptr), nullptr);
    if (!arrows_) return false;
    SendMessageW(arrows_, UDM_SETRANGE32, 0, 1);
    return true;
}

void ItemEditorDialog::Fill() {
    const Item& item = *item_;
    fillCaption_ = (params_->itemFlags & ITEM_FLAGS_CAPTIONS) != 0;
    quiet_ = true;
    if (item.icon) {
        SetSize(iconW_, item.icon->width);
        SetSize(iconH_, item.icon->height);
    } else {
        SetSize(iconW_, status_->IcoW);
        SetSize(iconH_, status_->IcoH);
    }
    pictureWidth_ = iconW_.Value();
    pictureHeight_ = iconH_.Value();
    const std::wstring caption = item.caption ? item.caption : L"";
    if (WindowText(caption_) != caption) SetWindowTextW(caption_, caption.c_str());
    SetSize(btnW_, item.width);
    SetSize(btnH_, item.height);
    quiet_ = false;

    FreePicture();
    meterMode_ = false;
    meterPath_.clear();
    if ((item.flags & ITEM_FLAG_METER) && item.caption && LoadMeter(item.caption)) {
        meterMode_ = true;
    } else if (!(item.flags & ITEM_FLAG_METER) && item.icon) {
        DupDIB(item.icon, &picture_);
    }
    SetMeterMode(meterMode_);

    // One row per piece of the list; nothing follows the last separator.
    // The list takes its rows without drawing after each one.
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    actions_.clear();
    int row = 0;
    for (const std::wstring& action : SplitActionList(item.action)) InsertRow(row++, action);
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    UpdateBarButtons();
}

int ItemEditorDialog::UpperPanelHeight() const {
    const double s = scale().y;
    return std::max(RoundHalfEven(kPanelFloor * s), std::max(pictureWidth_, pictureHeight_)) +
           RoundHalfEven(kPanelExtra * s);
}

void ItemEditorDialog::PlaceNumber(NumberBox& box, int x, int y, int width, int height) {
    // The box draws its arrows inside its own right end.
    SetWindowPos(box.edit(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ItemEditorDialog::Layout() {
    if (!list_) return;
    const RECT area = ContentArea();
    // Nothing to move when the panel, the room and the labels are as they
    // were at the last layout.
    const std::wstring labelTexts = WindowText(sizeLabel_) + L"|" + WindowText(captionLabel_) + L"|" +
                                WindowText(shortcutLabel_);
    const int panelHeight = UpperPanelHeight();
    if (laidOut_ && panelHeight == laidOutPanel_ && EqualRect(&area, &laidOutArea_) && labelTexts == laidOutLabels_)
        return;
    laidOut_ = true;
    laidOutPanel_ = panelHeight;
    laidOutArea_ = area;
    laidOutLabels_ = labelTexts;
    const double sx = scale().x, sy = scale().y;
    auto X = [sx](int units) { return RoundHalfEven(units * sx); };
    auto Y = [sy](int units) { return RoundHalfEven(units * sy); };
    auto place = [](HWND control, int x, int y, int width, int height) {
        SetWindowPos(control, nullptr, x, y, std::max(0, width), std::max(0, height), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const int width = area.right - area.left;
    const int row = Y(kRowHeight);
    const int gap = Y(kRowGap);
    const int margin = X(kMargin);

    // Upper panel: the preview box as tall as the panel, the picture rows
    // to its right.
    const int panel = UpperPanelHeight();
    const int frame = RoundHalfEven(sy);
    const int sizeLabel = TextWidth(WindowText(sizeLabel_));
    const int times = TextWidth(L" X ");
    // A number box shows three digits beside its arrows in any face.
    const int number = std::max(X(kNumberWidth), TextWidth(L"888") + NumberBox::ArrowsWidth() + X(kNumberPadding));
    // The box is as wide as it is tall, but never so wide that the size row
    // beside it leaves the screen: a large picture is then shown in part.
    const int sizeRow = sizeLabel + 2 * number + times;
    const int boxWidth = std::max(0, std::min(RoundHalfEven(panel - 2 * sy), width - frame - 2 * margin - sizeRow));
    place(previewBox_, frame, frame, boxWidth, panel - 2 * frame);
    int x = frame + boxWidth + margin;
    int y = Y(kMargin);
    place(sizeLabel_, x, y, sizeLabel, row);
    PlaceNumber(iconW_, x + sizeLabel, y, number, row);
    place(sizeTimes_, x + sizeLabel + number, y, times, row);
    PlaceNumber(iconH_, x + sizeLabel + number + times, y, number, row);
    y += row + gap;
    place(browse_, x, y, X(kButtonWidth), row);
    place(remove_, x + X(kButtonWidth) + margin, y, X(kButtonWidth), row);

    // Middle panel: caption and shortcut size, their labels equally wide.
    y = panel + gap;
    const int labels = std::max(TextWidth(WindowText(captionLabel_)), TextWidth(WindowText(shortcutLabel_)));
    place(captionLabel_, margin, y, labels, row);
    place(caption_, margin + labels, y, width - 2 * margin - labels, row);
    y += row + gap;
    place(shortcutLabel_, margin, y, labels, row);
    PlaceNumber(btnW_, margin + labels, y, number, row);
    place(shortcutTimes_, margin + labels + number, y, times, row);
    PlaceNumber(btnH_, margin + labels + number + times, y, number, row);
    y += row + gap;

    // The bottom bar, then the list in what is left.
    const int bar = Y(kBarHeight);
    const int barTop = std::max(y, static_cast<int>(area.bottom) - bar);
    const int arrows = X(kArrowsWidth);
    place(toolBar_, 0, barTop, width - arrows, bar);
    place(arrows_, width - arrows, barTop, arrows, bar);
    const int buttonSide = bar - 2 * frame;
    SendMessageW(toolBar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonSide, buttonSide));
    place(list_, 0, y, width, barTop - y);
    FitColumn();
}

// The one column is as wide as the list inside its scroll bar, which comes
// and goes with the number of rows; a wider column would add a horizontal
// bar that steals a row's height on the small screen.
void ItemEditorDialog::FitColumn() {
    // The list shows or hides its bar only later, so the width is that of
    // the list without a bar, less the bar's when the rows will need one.
    RECT listClient = {};
    GetClientRect(list_, &listClient);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const LONG style = GetWindowLongW(list_, GWL_STYLE);
    const int full = listClient.right + ((style & WS_VSCROLL) ? bar : 0);
    const int fullHeight = listClient.bottom + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    RECT first = {};
    first.left = LVIR_BOUNDS;
    const int rows = RowCount();
    const bool scrolls = rows > 0 && SendMessageW(list_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)) &&
                         static_cast<long long>(first.bottom - first.top) * rows > fullHeight;
    const int width = std::max(1, full - (scrolls ? bar : 0));
    if (SendMessageW(list_, LVM_GETCOLUMNWIDTH, 0, 0) == width) return;
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, width);
    // The list repaints only the strip the column gained or lost; a row is
    // laid out from its right end too, so all of it is drawn again.
    InvalidateRect(list_, nullptr, FALSE);
}

bool ItemEditorDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        result = 0;
        return true;
    case WM_NOTIFY:
        result = OnNotify(reinterpret_cast<const NMHDR*>(lParam));
        return true;
    case WM_DRAWITEM:
        OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    case WM_DESTROY:
        // The form goes with its owner; the next opening makes it again.
        FreeImageLists();
        list_ = nullptr;
        return false;
    }
    return false;
}

void ItemEditorDialog::OnCommand(int id, int code) {
    switch (id) {
    case kItemEditIconW:
        if (code == EN_CHANGE) PictureSizeChanged(iconW_, pictureWidth_);
        if (code == EN_KILLFOCUS) SizeFieldLeft(iconW_);
        break;
    case kItemEditIconH:
        if (code == EN_CHANGE) PictureSizeChanged(iconH_, pictureHeight_);
        if (code == EN_KILLFOCUS) SizeFieldLeft(iconH_);
        break;
    case kItemEditBtnW:
        if (code == EN_KILLFOCUS) SizeFieldLeft(btnW_);
        break;
    case kItemEditBtnH:
        if (code == EN_KILLFOCUS) SizeFieldLeft(btnH_);
        break;
    case kItemButtonBrowse:
        if (code == BN_CLICKED) ChoosePicture();
        break;
    case kItemButtonRemove:
        if (code == BN_CLICKED) RemovePicture();
        break;
    case kItemCmdAdd:
        AddAction();
        break;
    case kItemCmdDelete:
        DeleteAction();
        break;
    case kItemCmdEdit:
        EditSelectedAction();
        break;
    }
}

LRESULT ItemEditorDialog::OnNotify(const NMHDR* header) {
    if (!header) return 0;
    if (header->idFrom == kItemListActions) {
        if (header->code == LVN_ITEMCHANGED) UpdateBarButtons();
        if (header->code == LVN_GETDISPINFOW)
            GiveRowText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(header)));
        if (header->code == NM_DBLCLK && SelectedRow() >= 0) EditSelectedAction();
        return 0;
    }
    if (header->idFrom == kItemUpDownRows && header->code == UDN_DELTAPOS) {
        // The arrows only move rows: their own position never changes.
        const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
        if (change->iDelta > 0) MoveSelectedRow(1);
        if (change->iDelta < 0) MoveSelectedRow(0);
        return TRUE;
    }
    return 0;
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
    if (value >= kMinimumSize) {
        Layout();
        RedrawPreview();
    }
}

void ItemEditorDialog::SizeFieldLeft(NumberBox& box) {
    const int value = box.Value();
    if (value < kMinimumSize || value > kMaximumSize) SetSize(box, value);
}

int ItemEditorDialog::ShortcutSize(const NumberBox& box) const {
    return std::max(kMinimumSize, std::min(kMaximumSize, box.Value()));
}

bool ItemEditorDialog::OnOk() {
    Item& item = *item_;
    item.flags = 0;
    int width = ShortcutSize(btnW_), height = ShortcutSize(btnH_);
    if (picture_) {
        width = std::max(width, pictureWidth_);
        height = std::max(height, pictureHeight_);
    }
    item.width = static_cast<uint8_t>(width);
    item.height = static_cast<uint8_t>(height);
    if (item.icon) FreeDIB(item.icon);
    item.icon = nullptr;
    if (item.meter) FreeMeter(item.meter);
    item.meter = nullptr;
    if (meterMode_) {
        SetStr(&item.caption, meterPath_.c_str());
        item.flags |= ITEM_FLAG_METER;
    } else {
        SetStr(&item.caption, WindowText(caption_).c_str());
        item.icon = picture_ ? StretchPicture(picture_, pictureWidth_, pictureHeight_) : nullptr;
    }
    SetStr(&item.action, JoinActionList(actions_).c_str());
    status_->IcoW = pictureWidth_;
    status_->IcoH = pictureHeight_;
    status_->BtnW = item.width;
    status_->BtnH = item.height;
    return true;
}

// The picture.
void ItemEditorDialog::FreePicture() {
    if (picture_) FreeDIB(picture_);
    picture_ = nullptr;
}

void ItemEditorDialog::RedrawPreview() {
    if (previewBox_) InvalidateRect(previewBox_, nullptr, FALSE);
}

void ItemEditorDialog::SetMeterMode(bool on) {
    if (meterMode_ && !on) SetWindowTextW(caption_, L"");
    meterMode_ = on;
    // Only the controls whose state changes, so that an opening repaints
    // nothing twice.
    auto enable = [on](HWND control) {
        if ((IsWindowEnabled(control) != FALSE) == on) EnableWindow(control, !on);
    };
    for (HWND control : {captionLabel_, caption_, sizeLabel_, sizeTimes_, shortcutLabel_, shortcutTimes_})
        enable(control);
    for (NumberBox* box : {&iconW_, &iconH_, &btnW_, &btnH_}) enable(box->edit());
}

bool ItemEditorDialog::LoadMeter(const std::wstring& path) {
    Meter* meter = ReadMeter(path.c_str());
    if (!meter) return false;
    meterPath_ = path;
    quiet_ = true;
    SetSize(iconW_, meter->width);
    SetSize(btnW_, meter->width);
    SetSize(iconH_, meter->height);
    SetSize(btnH_, meter->height);
    quiet_ = false;
    pictureWidth_ = iconW_.Value();
    pictureHeight_ = iconH_.Value();
    SetWindowTextW(caption_, FileNamePart(path).c_str());
    FreePicture();
    if (meter->imageCount > 0) picture_ = ReadMeterImage(path.c_str(), meter, meter->imageCount - 1);
    FreeMeter(meter);
    Layout();
    return true;
}

void ItemEditorDialog::ChoosePicture() {
    const std::wstring path = PickFile(hwnd(), FileDialogMode::Open, status_->ImageSC, PictureFilters(), L"");
    if (path.empty()) return;
    status_->ImageSC = FolderPart(path);
    FreePicture();
    if (LowerExtension(FileNamePart(path)) == kMeterExtension) {
        SetMeterMode(LoadMeter(path));
    } else {
        picture_ = LoadPictureFile(path.c_str(), pictureWidth_, pictureHeight_);
        SetMeterMode(false);
    }
    RedrawPreview();
}

void ItemEditorDialog::RemovePicture() {
    FreePicture();
    SetMeterMode(false);
    RedrawPreview();
}

// Drawing.
void ItemEditorDialog::OnDrawItem(const DRAWITEMSTRUCT& draw) {
    if (draw.CtlID == kItemPreview) DrawPreview(draw);
    if (draw.CtlID == kItemListActions && draw.CtlType == ODT_LISTVIEW) DrawRow(draw);
}

void ItemEditorDialog::DrawPreview(const DRAWITEMSTRUCT& draw) {
    HDC dc = draw.hDC;
    const RECT box = draw.rcItem;
    SelectedObject brush(dc, GetStockObject(WHITE_BRUSH));
    SelectedObject pen(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    if (!picture_) return;
    DIB* canvas = NewDIB(picture_->width, picture_->height, 24);
    if (!canvas) return;
    PatBlt(canvas->dc, 0, 0, canvas->width, canvas->height, WHITENESS);
    DrawMasked(canvas, picture_, 0, 0);
    const int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    const int x = box.left + (boxWidth - pictureWidth_) / 2;
    const int y = box.top + (boxHeight - pictureHeight_) / 2;
    // A picture larger than the box keeps the frame around it.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, pictureWidth_, pictureHeight_, canvas->dc, 0, 0, canvas->width, canvas->height, SRCCOPY);
    RestoreDC(dc, saved);
    FreeDIB(canvas);
}

void ItemEditorDialog::DrawRow(const DRAWITEMSTRUCT& draw) {
    const int row = static_cast<int>(draw.itemID);
    const std::wstring text = RowText(row);
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    painter_.Draw(draw.hDC, draw.rcItem, text, selected, rowScale_);
}

// The rows.
int ItemEditorDialog::RowCount() const { return static_cast<int>(actions_.size()); }

int ItemEditorDialog::SelectedRow() const {
    return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::wstring ItemEditorDialog::RowText(int row) const {
    return row >= 0 && row < static_cast<int>(actions_.size()) ? actions_[static_cast<size_t>(row)] : std::wstring();
}

void ItemEditorDialog::SetRowText(int row, const std::wstring& text) {
    if (row < 0 || row >= static_cast<int>(actions_.size())) return;
    actions_[static_cast<size_t>(row)] = text;
    RECT bounds = {};
    bounds.left = LVIR_BOUNDS;
    if (SendMessageW(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds)))
        InvalidateRect(list_, &bounds, FALSE);
}

void ItemEditorDialog::InsertRow(int row, const std::wstring& text) {
    row = std::max(0, std::min(row, static_cast<int>(actions_.size())));
    actions_.insert(actions_.begin() + row, text);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    FitColumn();
}

void ItemEditorDialog::DeleteRow(int row) {
    if (row < 0 || row >= static_cast<int>(actions_.size())) return;
    actions_.erase(actions_.begin() + row);
    SendMessageW(list_, LVM_DELETEITEM, row, 0);
    FitColumn();
}

// A row's text, asked for by the list (for a reader of its rows' texts).
void ItemEditorDialog::GiveRowText(NMLVDISPINFOW& info) const {
    if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
    const std::wstring text = RowText(info.item.iItem);
    const size_t room = static_cast<size_t>(info.item.cchTextMax) - 1;
    const size_t length = std::min(text.size(), room);
    text.copy(info.item.pszText, length);
    info.item.pszText[length] = L'\0';
}

void ItemEditorDialog::SelectRow(int row) {
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = 0;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    if (row < 0) return;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    SendMessageW(list_, LVM_ENSUREVISIBLE, row, FALSE);
}

void ItemEditorDialog::UpdateBarButtons() {
    const BOOL selected = SelectedRow() >= 0;
    SendMessageW(toolBar_, TB_ENABLEBUTTON, kItemCmdDelete, MAKELPARAM(selected, 0));
    SendMessageW(toolBar_, TB_ENABLEBUTTON, kItemCmdEdit, MAKELPARAM(selected, 0));
}

bool ItemEditorDialog::Accept(const std::wstring& action) {
    ItemDraft draft;
    draft.picture = picture_;
    draft.caption = WindowText(caption_);
    draft.fillCaption = fillCaption_;
    draft.pictureWidth = pictureWidth_;
    draft.pictureHeight = pictureHeight_;
    ActionEffect effect = ApplyActionToItem(action, draft);
    if (!effect.accepted) return false;
    if (effect.picture) {
        FreePicture();
        picture_ = effect.picture;
        RedrawPreview();
    }
    if (effect.setCaption) SetWindowTextW(caption_, effect.caption.c_str());
    return true;
}

void ItemEditorDialog::AddAction() {
    std::wstring action;
    if (!EditAction(hwnd(), *status_, action) || !Accept(action)) return;
    // After the selected row, else first; the new row is selected, so that
    // actions added one after another keep their order.
    const int row = SelectedRow() + 1;
    InsertRow(row, action);
    SelectRow(row);
    UpdateBarButtons();
}

void ItemEditorDialog::DeleteAction() {
    const int row = SelectedRow();
    if (row < 0) return;
    if (MessageBoxW(hwnd(), LocaleText(52).c_str(), kApplicationWindowTitle, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    DeleteRow(row);
    const int count = RowCount();
    SelectRow(count == 0 ? -1 : std::min(row, count - 1));
    UpdateBarButtons();
}

void ItemEditorDialog::EditSelectedAction() {
    const int row = SelectedRow();
    if (row < 0) return;
    std::wstring action = RowText(row);
    if (!EditAction(hwnd(), *status_, action) || !Accept(action)) return;
    SetRowText(row, action);
}

void ItemEditorDialog::MoveSelectedRow(int towardsTop) {
    const int row = SelectedRow();
    if (row < 0) return;
    const int other = towardsTop ? row - 1 : row + 1;
    if (other < 0 || other >= RowCount()) return;
    std::swap(actions_[static_cast<size_t>(row)], actions_[static_cast<size_t>(other)]);
    SelectRow(other);
    InvalidateRect(list_, nullptr, FALSE);
}

// Made on first use and kept for the rest of the run.
ItemEditorDialog& TheItemEditor() {
    static std::unique_ptr<ItemEditorDialog> dialog(new ItemEditorDialog());
    return *dialog;
}

}  // namespace

ActionEffect ApplyActionToItem(const std::wstring& action, const ItemDraft& draft) {
    ActionEffect effect;
    Action read;
    if (!ReadAction(action, &read)) return effect;
    const bool fillCaption = draft.fillCaption && draft.caption.empty();
    switch (read.kind) {
    case kActionExecFile:
    case kActionStartMenu:
        if (read.target.empty()) return effect;
        if (!draft.picture) effect.picture = LoadPictureFile(read.target.c_str(), draft.pictureWidth, draft.pictureHeight);
        if (fillCaption) {
            effect.caption = FileNamePart(read.target);
            // A shortcut is named without its ".lnk".
            if (read.kind == kActionStartMenu) effect.caption = WithoutExtension(effect.caption);
        }
        break;
    case kActionBuiltin:
        if (!IsBuiltinAction(read.number)) return effect;
        if (fillCaption) effect.caption = BuiltinActionName(read.number);
        break;
    case kActionControlPanel: {
        if (draft.picture && !fillCaption) break;
        const AppletEntry* applet = AppletCache::Find(read.target, read.number);
        if (!draft.picture && applet && applet->picture)
            effect.picture = StretchPicture(applet->picture, draft.pictureWidth, draft.pictureHeight);
        if (fillCaption && applet) effect.caption = applet->name;
        break;
    }
    }
    effect.accepted = true;
    effect.setCaption = fillCaption;
    return effect;
}

bool EditItem(HWND owner, TStatus& status, Item* item, const Params& params) {
    if (!item) return false;
    return TheItemEditor().Edit(owner, status, item, params);
}

void MakeItemEditorAhead(HWND owner, TStatus& status, const Params& params) {
    ItemEditorDialog& dialog = TheItemEditor();
    if (dialog.hwnd()) return;
    Item* scratch = NewItem();
    if (!scratch) return;
    dialog.MakeAheadAtNextRun();
    dialog.Edit(owner, status, scratch, params);
    FreeItem(scratch);
}

