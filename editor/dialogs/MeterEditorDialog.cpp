#include "MeterEditorDialog.h"

#include "ApplicationWindow.h"
#include "FileDialog.h"
#include "FontButton.h"
#include "Localisation.h"
#include "MeterStrip.h"
#include "ModalDialog.h"
#include "NumberBox.h"
#include "PathParts.h"
#include "PictureFile.h"
#include "Settings.h"
#include "SystemDialogs.h"
#include "DropDownList.h"
#include "ToolBarPictures.h"
#include "aygshell.h"

#include "Meter.h"
#include "MeterValues.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace {

// Sizes in 96-dpi units unless said otherwise.
constexpr int kMinimumSize = kMeterMinimumSize;
constexpr int kMaximumSize = kMeterMaximumSize;  // the meter's sizes are bytes
constexpr int kMarginLimit = kMeterMarginLimit;
constexpr int kRowHeight = 20;
constexpr int kTitleHeight = 16;     // the text group's title row, a line of text high
constexpr int kTitleIndent = 6;      // the title from the group's frame
constexpr int kGroupInset = 5;       // the group's rows from its frame
constexpr int kGapUnits = 3;         // between the display and alignment lists
constexpr int kListFloor = 60;       // a filling list's narrowest
constexpr int kStripFloor = 40;
// The rows' margin around the content, the frame's own.
constexpr int kRowsMargin = 4;
constexpr int kListArrow = 24;       // a drop-down list's arrow and borders
constexpr int kCheckMark = 18;       // a check box's mark and the gap before its text
constexpr int kButtonPadding = 16;   // a push button's edges
constexpr int kButtonFloor = 60;
constexpr int kBarButton = 23;
// The columns of label cells: the size and kind labels, the margins' label
// and the room below it, the letters before the left and top margins, those
// before the right and bottom margins.
enum Column : int { kOuterLabels = 1, kGroupLabels, kFirstLetters, kSecondLetters };

std::wstring PictureFilters() {
    return LocaleText(54) + L"|*.tga;*.png;*.bmp;*.gif;*.jpg;*.jpeg;*.ico" +
           L"\tTGA|*.tga;\tPNG|*.png\tICO|*.ico\tBMP|*.bmp\tGIF|*.gif\tJPEG|*.jpg;*.jpeg\tEXE|*.exe\tDLL|*.dll";
}
const wchar_t kMeterFilter[] = L"MLM|*.mlm";

int ClampSize(int value) { return std::max(kMinimumSize, std::min(kMaximumSize, value)); }

// Part `index` of a "|" list text, empty when it has none.
std::wstring PartOf(int text, size_t index) {
    const std::vector<std::wstring> parts = ListParts(LocaleText(text));
    return index < parts.size() ? parts[index] : std::wstring();
}

// Kept between openings, as the editor's other dialogs are; every opening
// starts it as a new one: the offered size, no pictures, no margins, the
// display and alignment at their first choices, the cards searched anew.
class MeterEditorDialog : public ModalDialog {
  public:
    MeterEditorDialog() : ModalDialog(FrameStyle{kMeterEditorDialogClass, true, COLOR_BTNFACE, true}) {}

    void Edit(HWND owner, TStatus& status);

  private:
    bool OnInit() override;
    bool OnReopen() override;
    // Enter has nothing to confirm: the editor saves through its menu.
    bool OnOk() override { return false; }
    void OnSize() override { LayoutRows(); }
    bool OnCommand(int id, int code, HWND control) override;
    void OnPaint(HDC dc) override { PaintGroupFrame(dc); }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void KeepOfferedSize();

    bool MakeMenu();
    void SetMenuTexts();
    bool MakeControls();
    bool MakeToolBar();
    bool MakeNumber(NumberBox& box, int id, int minimum, int maximum);
    void StartAnew();
    FontChoice FirstFont() const;

    // The rows, from the top: the strip with its tool bar, the size, the
    // kind, and the text group: its title, the display and alignment, the
    // margins on two lines, "Remainder" and the font.
    void LayoutRows();
    std::vector<LayoutCell> StripRow() const;
    std::vector<LayoutCell> SizeRow() const;
    std::vector<LayoutCell> DisplayRow() const;
    int ListUnits(int choices) const;
    std::vector<LayoutCell> MarginRow(int first) const;
    std::vector<LayoutCell> RemainderRow() const;
    void PaintGroupFrame(HDC dc);

    MeterSettings ReadSettings() const;
    void SettingsChanged();
    void SizeChanged();
    int ShownButtonHeight() const;
    void ShowOverlayButton();
    int SizeValue(const NumberBox& box) const { return ClampSize(box.Value()); }

    void AddPicture();
    void ReplacePicture(int index);
    DIB* PickPicture();
    void OpenMeter();
    void SaveMeter();
    void Load(const std::wstring& path);
    void Show(const MeterDesign& design);

    TStatus* status_ = nullptr;  // while it is open
    MenuHandle menu_;
    ImageListHandle barImages_;
    bool quiet_ = false;  // the controls are being set by the editor itself
    float pointSize_ = 0;  // the font size of the meter opened last, in points
    std::vector<std::wstring> kinds_;
    int groupTitleRow_ = 0, groupLastRow_ = 0;

    MeterStrip strip_;
    HWND toolBar_ = nullptr;
    HWND kind_ = nullptr, display_ = nullptr, align_ = nullptr, remainder_ = nullptr;
    NumberBox width_, height_, margins_[4];  // margins in the order l, r, t, b
    FontButton font_;
};

void MeterEditorDialog::Edit(HWND owner, TStatus& status) {
    // A second opening while this one is shown would take its state.
    if (status_) return;
    status_ = &status;
    Run(owner, kApplicationWindowTitle);
    if (hwnd()) KeepOfferedSize();
    // The pictures are the editor's only while it is open.
    strip_.Clear();
    status_ = nullptr;
}

bool MeterEditorDialog::MakeMenu() {
    menu_.Reset(CreatePopupMenu());
    if (!menu_) return false;
    AppendMenuW(menu_.get(), MF_STRING, kMeterCmdClear, L"");
    AppendMenuW(menu_.get(), MF_STRING, kMeterCmdOpen, L"");
    AppendMenuW(menu_.get(), MF_STRING, kMeterCmdSave, L"");
    SetMenuTexts();
    return true;
}

// "Menu|Close|Clear|Open...|Save...": the keys and the menu's items, set at
// every opening.
void MeterEditorDialog::SetMenuTexts() {
    const int commands[3] = {kMeterCmdClear, kMeterCmdOpen, kMeterCmdSave};
    for (size_t i = 0; i < 3; ++i)
        ModifyMenuW(menu_.get(), commands[i], MF_BYCOMMAND | MF_STRING, commands[i], PartOf(11, i + 2).c_str());
    if (softKeyBar()) {
        SHSetSoftKeyText(softKeyBar(), SHMB_LEFT_KEY, PartOf(11, 0).c_str());
        SHSetSoftKeyText(softKeyBar(), SHMB_RIGHT_KEY, PartOf(11, 1).c_str());
    }
}

bool MeterEditorDialog::OnInit() {
    // The soft keys first: the rows fill the room above them.
    if (!MakeMenu() || !MakeSoftKeys(PartOf(11, 0), PartOf(11, 1), menu_.get()) || !MakeControls()) return false;
    strip_.SetFrameWidth(std::max(1, RoundHalfEven(scale().x)));
    StartAnew();
    LayoutRows();
    return true;
}

bool MeterEditorDialog::OnReopen() {
    SetMenuTexts();
    font_.SetTexts();
    StartAnew();
    // Through the frame, which lays the rows out once more when the scroll
    // bar comes or goes with the new size and so takes or gives back its
    // column.
    Relayout();
    return true;
}

FontChoice MeterEditorDialog::FirstFont() const {
    FontChoice font;
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    font.face = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)
                    ? metrics.lfMessageFont.lfFaceName
                    : L"Tahoma";
    font.pixelHeight = ScaleY(scale(), 12);
    font.colour = RGB(255, 255, 255);
    font.extraColour = RGB(0, 0, 0);
    return font;
}

void MeterEditorDialog::StartAnew() {
    quiet_ = true;
    strip_.Clear();
    width_.SetValue(ClampSize(status_->MeterW));
    height_.SetValue(ClampSize(status_->MeterH));
    for (NumberBox& box : margins_) box.SetValue(0);
    kinds_ = MeterKindEntries();
    DropDownList::SetChoices(kind_, kinds_, 0);
    DropDownList::SetChoices(display_, ListParts(LocaleText(41)), kMeterShowNothing);
    DropDownList::SetChoices(align_, ListParts(LocaleText(44)), kMeterAlignLeft);
    SetWindowTextW(remainder_, LocaleText(43).c_str());
    SendMessageW(remainder_, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(toolBar_, TB_CHECKBUTTON, kMeterCmdOverlay, MAKELPARAM(FALSE, 0));
    font_.SetFont(FirstFont());
    pointSize_ = 0;
    SizeChanged();
    quiet_ = false;
    SettingsChanged();
}

bool MeterEditorDialog::MakeNumber(NumberBox& box, int id, int minimum, int maximum) {
    // Made at a nominal width so that the arrows take the system's width;
    // the rows place it.
    if (!box.Create(hwnd(), id, layout(), 0, 0, 44, kRowHeight, minimum, maximum, BeyondRange::Clamp)) return false;
    UseFont(box.edit());
    return true;
}

bool MeterEditorDialog::MakeControls() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    if (!strip_.Create(hwnd(), kMeterStrip) || !MakeToolBar()) return false;
    const int boxIds[4] = {kMeterEditMarginLeft, kMeterEditMarginRight, kMeterEditMarginTop, kMeterEditMarginBottom};
    for (int i = 0; i < 4; ++i)
        if (!MakeNumber(margins_[i], boxIds[i], 0, kMarginLimit)) return false;
    if (!MakeNumber(width_, kMeterEditWidth, kMinimumSize, kMaximumSize) ||
        !MakeNumber(height_, kMeterEditHeight, kMinimumSize, kMaximumSize))
        return false;
    kind_ = DropDownList::Create(hwnd(), kMeterComboKind, layout(), 0, 0, 100, kRowHeight);
    display_ = DropDownList::Create(hwnd(), kMeterComboDisplay, layout(), 0, 0, 100, kRowHeight);
    align_ = DropDownList::Create(hwnd(), kMeterComboAlign, layout(), 0, 0, 100, kRowHeight);
    remainder_ = Control(L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, kMeterCheckRemainder, 0, 0, 0, 0);
    if (!kind_ || !display_ || !align_ || !remainder_) return false;
    if (!font_.Create(hwnd(), kMeterFontButton, RECT{}, 18, 36)) return false;
    UseFont(font_.hwnd());
    for (HWND control : {kind_, display_, align_}) UseFont(control);
    return true;
}

bool MeterEditorDialog::MakeToolBar() {
    toolBar_ = Control(TOOLBARCLASSNAMEW, L"",
                       TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER,
                       kMeterToolBar, 0, 0, 0, 0);
    if (!toolBar_) return false;
    SendMessageW(toolBar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const int side = std::max(16, RoundHalfEven(16 * scale().y));
    // Add and remove from the standard set, the overlay check from the
    // view set.
    barImages_.Reset(SetToolBarPictures(toolBar_, side, {{IDB_STD_SMALL_COLOR, STD_FILENEW},
                                                         {IDB_STD_SMALL_COLOR, STD_DELETE},
                                                         {IDB_VIEW_SMALL_COLOR, VIEW_LARGEICONS}}));
    TBBUTTON buttons[3] = {};
    const int commands[3] = {kMeterCmdAdd, kMeterCmdRemove, kMeterCmdOverlay};
    for (int i = 0; i < 3; ++i) {
        buttons[i].iBitmap = i;
        buttons[i].idCommand = commands[i];
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = i == 2 ? BTNS_CHECK : BTNS_BUTTON;
    }
    SendMessageW(toolBar_, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
    const int button = std::max(ScaleY(scale(), kBarButton), side + 6);
    SendMessageW(toolBar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(button, button));
    return true;
}

// The rows.
void MeterEditorDialog::LayoutRows() {
    if (!toolBar_) return;
    RowLayout& layout = rows();
    layout.Clear();
    // The strip is as high as its buttons and two scroll bars, in whole
    // units at this scale.
    strip_.SetButtonSize(SizeValue(width_), ShownButtonHeight());
    const int stripPixels = MeterStrip::HeightFor(ShownButtonHeight());
    const int stripUnits = static_cast<int>(std::ceil(stripPixels / scale().y));
    layout.AddRow(stripUnits, StripRow());
    layout.AddRow(kRowHeight, SizeRow());
    layout.AddRow(kRowHeight, {LayoutCell::Label(LocaleText(39) + L": ", kMeterTextKindLabel).InColumn(kOuterLabels),
                               LayoutCell::Filling(kind_, kListFloor)});
    groupTitleRow_ = layout.AddRow(kTitleHeight, {LayoutCell::Picture(kTitleIndent, nullptr),
                                                   LayoutCell::Label(L" " + LocaleText(40) + L" ", kMeterGroupText)
                                                       .KeepBlanks()});
    // Too narrow a line for the alignment puts it on a line of its own,
    // inside the group as the others.
    layout.AddRow(kRowHeight, DisplayRow(), 4);
    layout.AddRow(kRowHeight, MarginRow(0));
    layout.AddRow(kRowHeight, MarginRow(2));
    groupLastRow_ = layout.AddRow(kRowHeight, RemainderRow());
    ArrangeRows();
}

std::vector<LayoutCell> MeterEditorDialog::StripRow() const {
    RECT first = {};
    SendMessageW(toolBar_, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    const int buttonWidth = std::max(1, static_cast<int>(first.right - first.left));
    return {LayoutCell::Filling(strip_.hwnd(), kStripFloor), LayoutCell::ControlPixels(toolBar_, 3 * buttonWidth + 2)};
}

std::vector<LayoutCell> MeterEditorDialog::SizeRow() const {
    return {LayoutCell::Label(LocaleText(22) + L": ", kMeterTextSizeLabel).InColumn(kOuterLabels),
            LayoutCell::ControlPixels(width_.edit(), width_.FitWidth()),
            LayoutCell::Label(L" X ", kMeterTextTimes).Centred(),
            LayoutCell::ControlPixels(height_.edit(), height_.FitWidth())};
}

// A list as wide as its widest choice and its arrow, in units.
int MeterEditorDialog::ListUnits(int choices) const {
    int widest = 0;
    for (const std::wstring& choice : ListParts(LocaleText(choices))) widest = std::max(widest, TextUnits(choice));
    return widest + kListArrow;
}

std::vector<LayoutCell> MeterEditorDialog::DisplayRow() const {
    // The display list shows its longest choice whole, or the row breaks;
    // its label shares no column, which a broken row would narrow.
    return {LayoutCell::Picture(kGroupInset, nullptr),
            LayoutCell::Label(LocaleText(42) + L": ", kMeterTextDisplayLabel),
            LayoutCell::Filling(display_, ListUnits(41)),
            LayoutCell::Picture(kGapUnits, nullptr),
            LayoutCell::Picture(kGroupInset, nullptr),
            LayoutCell::Control(align_, ListUnits(44)),
            LayoutCell::Picture(kGroupInset, nullptr)};
}

// The margins on two lines, l and r on the first with the label, t and b
// below them: a row of four boxes does not fit a portrait screen.
std::vector<LayoutCell> MeterEditorDialog::MarginRow(int first) const {
    static const int letterIds[4] = {kMeterTextMarginLeft, kMeterTextMarginRight, kMeterTextMarginTop,
                                     kMeterTextMarginBottom};
    std::vector<LayoutCell> cells = {LayoutCell::Picture(kGroupInset, nullptr)};
    if (first == 0)
        cells.push_back(LayoutCell::Label(PartOf(27, 0) + L": ", kMeterTextIndentsLabel).InColumn(kGroupLabels));
    else
        cells.push_back(LayoutCell::Picture(0, nullptr).InColumn(kGroupLabels));
    for (int i = first; i < first + 2; ++i) {
        const int column = i == first ? kFirstLetters : kSecondLetters;
        cells.push_back(LayoutCell::Label(L" " + PartOf(27, static_cast<size_t>(i) + 1) + L" ", letterIds[i])
                            .Centred()
                            .InColumn(column));
        cells.push_back(LayoutCell::ControlPixels(margins_[i].edit(), margins_[i].FitWidth()));
    }
    return cells;
}

std::vector<LayoutCell> MeterEditorDialog::RemainderRow() const {
    const int check = TextUnits(LocaleText(43)) + kCheckMark;
    return {LayoutCell::Picture(kGroupInset, nullptr), LayoutCell::Filling(remainder_, check),
            LayoutCell::Sized(font_.hwnd(), LocaleText(18), kButtonPadding, kButtonFloor),
            LayoutCell::Picture(kGroupInset, nullptr)};
}

// The text group's frame: from the middle of its title row to below its
// last row, the title's cell left open.
void MeterEditorDialog::PaintGroupFrame(HDC dc) {
    RowLayout& layout = rows();
    const RECT title = layout.CellRectOf(kMeterGroupText);
    const RECT inset = layout.CellRect(groupTitleRow_, 0);
    const RECT last = layout.CellRect(groupLastRow_, 0);
    if (IsRectEmpty(&title) || IsRectEmpty(&inset)) return;
    RECT frame = {inset.left, (title.top + title.bottom) / 2, ContentArea().right - inset.left,
                  last.bottom + layout.Y(kGapUnits)};
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, title.left, title.top, title.right, title.bottom);
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    RestoreDC(dc, saved);
}

MeterSettings MeterEditorDialog::ReadSettings() const {
    MeterSettings settings;
    SetKindFromEntry(kinds_, DropDownList::Selected(kind_), settings);
    settings.display = std::max(0, DropDownList::Selected(display_));
    settings.alignment = std::max(0, DropDownList::Selected(align_));
    settings.remainder = SendMessageW(remainder_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // The boxes are l, r, t, b; the settings left, top, right, bottom.
    const int order[4] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i)
        settings.margins[order[i]] = std::max(0, std::min(kMarginLimit, margins_[i].Value()));
    settings.overlay = SendMessageW(toolBar_, TB_ISBUTTONCHECKED, kMeterCmdOverlay, 0) != 0;
    settings.font = font_.font();
    return settings;
}

void MeterEditorDialog::SettingsChanged() {
    if (quiet_) return;
    ShowOverlayButton();
    strip_.SetSettings(ReadSettings());
}

void MeterEditorDialog::ShowOverlayButton() {
    const int kind = ReadSettings().kind;
    const bool battery = kind == METER_MAIN_BATTERY || kind == METER_BACKUP_BATTERY;
    SendMessageW(toolBar_, TB_HIDEBUTTON, kMeterCmdOverlay, MAKELPARAM(battery ? FALSE : TRUE, 0));
}

// The buttons' height the strip shows: the meter's, but never so high that
// the strip with its scroll bars passes the room above the soft keys, so
// that the whole strip is seen at once; a higher meter shows its top part.
int MeterEditorDialog::ShownButtonHeight() const {
    const RECT room = ContentArea();
    const int most = (room.bottom - room.top) - 2 * ScaleY(scale(), kRowsMargin) -
                     (MeterStrip::HeightFor(0));
    return std::max(1, std::min(SizeValue(height_), most));
}

void MeterEditorDialog::SizeChanged() {
    strip_.SetButtonSize(SizeValue(width_), ShownButtonHeight());
    if (quiet_) return;
    // The strip's row follows the buttons' height and every row below it
    // moves: the moved controls are painted whole again, their frames too,
    // since what the system copied along with them is their former
    // neighbours' picture.
    Relayout();
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

bool MeterEditorDialog::OnCommand(int id, int code, HWND) {
    switch (id) {
    case kMeterEditWidth:
    case kMeterEditHeight:
        if (code == EN_CHANGE) SizeChanged();
        return true;
    case kMeterEditMarginLeft:
    case kMeterEditMarginRight:
    case kMeterEditMarginTop:
    case kMeterEditMarginBottom:
        if (code == EN_CHANGE) SettingsChanged();
        return true;
    case kMeterComboKind:
    case kMeterComboDisplay:
    case kMeterComboAlign:
        if (code == CBN_SELCHANGE) SettingsChanged();
        return true;
    case kMeterCheckRemainder:
        if (code == BN_CLICKED) SettingsChanged();
        return true;
    case kMeterFontButton:
        if (code == FontButton::kChanged) SettingsChanged();
        return true;
    case kMeterStrip:
        if (code == MeterStrip::kDoubleTap) ReplacePicture(strip_.Selected());
        return true;
    case kMeterCmdAdd: AddPicture(); return true;
    case kMeterCmdRemove: strip_.RemoveSelected(); return true;
    case kMeterCmdOverlay: SettingsChanged(); return true;
    case kMeterCmdClear: strip_.Clear(); return true;
    case kMeterCmdOpen: OpenMeter(); return true;
    case kMeterCmdSave: SaveMeter(); return true;
    }
    return false;
}

bool MeterEditorDialog::OnMessage(UINT message, WPARAM, LPARAM, LRESULT&) {
    // The size offered next time, also when the window goes with its owner
    // while it is open; a typed size beyond the range counts as its nearest
    // end, never as its low byte.
    if (message == WM_DESTROY && status_) KeepOfferedSize();
    return false;
}

void MeterEditorDialog::KeepOfferedSize() {
    status_->MeterW = SizeValue(width_);
    status_->MeterH = SizeValue(height_);
}

// Pictures.
DIB* MeterEditorDialog::PickPicture() {
    const std::wstring path = PickFile(hwnd(), FileDialogMode::Open, status_->ImageM, PictureFilters(), L"");
    if (path.empty()) return nullptr;
    status_->ImageM = FolderPart(path);
    return LoadPictureFile(path.c_str(), SizeValue(width_), SizeValue(height_));
}

void MeterEditorDialog::AddPicture() {
    // The file counts its pictures in a byte: a full strip takes no more.
    if (strip_.Count() >= MeterStrip::kMaxPictures) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    DIB* picture = PickPicture();
    if (picture && !strip_.InsertAfterSelected(picture)) FreeDIB(picture);
}

void MeterEditorDialog::ReplacePicture(int index) {
    if (index < 0 || index >= strip_.Count()) return;
    DIB* picture = PickPicture();
    if (picture && !strip_.Replace(index, picture)) FreeDIB(picture);
}

// Files.
void MeterEditorDialog::OpenMeter() {
    const std::wstring path = PickFile(hwnd(), FileDialogMode::Open, status_->Meter, kMeterFilter, L"");
    if (path.empty()) return;
    status_->Meter = FolderPart(path);
    Load(path);
}

void MeterEditorDialog::Load(const std::wstring& path) {
    strip_.Clear();
    MeterDesign design;
    if (!ReadMeterDesign(path, design)) return;
    Show(design);
}

void MeterEditorDialog::Show(const MeterDesign& design) {
    const MeterSettings& s = design.settings;
    quiet_ = true;
    DropDownList::Select(kind_, KindEntryOf(kinds_, s));
    DropDownList::Select(display_, s.display);
    DropDownList::Select(align_, s.alignment);
    SendMessageW(remainder_, BM_SETCHECK, s.remainder ? BST_CHECKED : BST_UNCHECKED, 0);
    const int order[4] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i) margins_[i].SetValue(s.margins[order[i]]);
    font_.SetFont(s.font);
    pointSize_ = design.pointSize;
    width_.SetValue(design.width);
    height_.SetValue(design.height);
    quiet_ = false;
    strip_.SetPictures(design.pictures);
    SizeChanged();
    SettingsChanged();
}

void MeterEditorDialog::SaveMeter() {
    const std::wstring chosen = PickFile(hwnd(), FileDialogMode::Save, status_->Meter, kMeterFilter, L"");
    if (chosen.empty()) return;
    status_->Meter = FolderPart(chosen);
    MeterDesign design;
    design.settings = ReadSettings();
    if (design.settings.kind < 0) {
        CeMessageBoxW(hwnd(), LocaleText(kTextMeterNoKind).c_str(), kApplicationWindowTitle, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    design.width = SizeValue(width_);
    design.height = SizeValue(height_);
    design.pointSize = pointSize_;
    design.pictures = strip_.pictures();
    if (!WriteMeterDesign(MeterFilePath(chosen), design))
        CeMessageBoxW(hwnd(), LocaleText(kTextMeterSaveFailed).c_str(), kApplicationWindowTitle,
                    MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

namespace {

// Made on first use and kept for the rest of the run; it is made anew when
// its window went with its owner.
KeptDialog<MeterEditorDialog>& Kept() {
    static KeptDialog<MeterEditorDialog> kept;
    return kept;
}

}  // namespace

void EditMeters(HWND owner, TStatus& status) { Kept().Get().Edit(owner, status); }

void MakeMeterEditorAhead(HWND owner, TStatus& status) {
    MeterEditorDialog& dialog = Kept().Get();
    if (dialog.hwnd()) return;
    // Made hidden and closed as a Cancel: what it offers stays as it is.
    dialog.MakeAheadAtNextRun();
    dialog.Edit(owner, status);
}
