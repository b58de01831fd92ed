#include "MeterEditorDialog.h"

#include "ApplicationWindow.h"
#include "FileDialog.h"
#include "FontButton.h"
#include "GroupBoxFill.h"
#include "Localisation.h"
#include "MeterStrip.h"
#include "ModalDialog.h"
#include "NumberBox.h"
#include "PathParts.h"
#include "PictureFile.h"
#include "Settings.h"
#include "ToolBarPictures.h"
#include "DropDownList.h"
#include "WindowText.h"
#include "aygshell.h"

#include "Meter.h"
#include "MeterValues.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

namespace {

// Sizes in 96-dpi units unless said otherwise.
constexpr int kMinimumSize = kMeterMinimumSize;
constexpr int kMaximumSize = kMeterMaximumSize;  // the meter's sizes are bytes
constexpr int kMarginLimit = kMeterMarginLimit;
constexpr int kMargin = 4;
constexpr int kRowHeight = 20;
constexpr int kRowGap = 3;
constexpr int kNumberWidth = 44;
constexpr int kNumberPadding = 12;
constexpr int kFontButtonWidth = 60;
constexpr int kBarButton = 23;
constexpr int kListArrow = 24;  // a drop-down list's arrow and borders

std::wstring PictureFilters() {
    return LocaleText(54) + L"|*.tga;*.png;*.bmp;*.gif;*.jpg;*.jpeg;*.ico" +
           L"\tTGA|*.tga;\tPNG|*.png\tICO|*.ico\tBMP|*.bmp\tGIF|*.gif\tJPEG|*.jpg;*.jpeg\tEXE|*.exe\tDLL|*.dll";
}
const wchar_t kMeterFilter[] = L"MLM|*.mlm";

int ClampSize(int value) { return std::max(kMinimumSize, std::min(kMaximumSize, value)); }

class MeterEditorDialog : public ModalDialog {
  public:
    explicit MeterEditorDialog(TStatus& status) : ModalDialog(FrameStyle{kMeterEditorDialogClass}), status_(status) {}
    ~MeterEditorDialog() override {
        if (menu_) DestroyMenu(menu_);
        if (barImages_) ImageList_Destroy(barImages_);
    }

  private:
    bool OnInit() override;
    // Enter has nothing to confirm: the editor saves through its menu.
    bool OnOk() override { return false; }
    void OnSize() override { Layout(); }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    bool MakeControls();
    bool MakeToolBar();
    HWND Label(int id, const std::wstring& text);
    void Layout();
    void OnCommand(int id, int code);

    MeterSettings ReadSettings() const;
    void SettingsChanged();
    void SizeChanged();
    void ShowOverlayButton();
    int SizeValue(const NumberBox& box) const { return ClampSize(box.Value()); }

    void AddPicture();
    void ReplacePicture(int index);
    DIB* PickPicture();
    void OpenMeter();
    void SaveMeter();
    void Load(const std::wstring& path);
    void Show(const MeterDesign& design);

    TStatus& status_;
    HMENU menu_ = nullptr;
    HIMAGELIST barImages_ = nullptr;
    bool quiet_ = false;  // the controls are being set by the editor itself
    float pointSize_ = 0;  // the font size of the meter opened last, in points
    std::vector<std::wstring> kinds_;

    MeterStrip strip_;
    HWND toolBar_ = nullptr;
    HWND sizeLabel_ = nullptr, times_ = nullptr, kindLabel_ = nullptr, kind_ = nullptr;
    HWND group_ = nullptr, displayLabel_ = nullptr, display_ = nullptr, align_ = nullptr;
    HWND indentsLabel_ = nullptr, marginLabels_[4] = {}, remainder_ = nullptr;
    NumberBox width_, height_, margins_[4];  // margins in the order l, r, t, b
    FontButton font_;
};

HWND MeterEditorDialog::Label(int id, const std::wstring& text) {
    return Control(L"STATIC", text.c_str(), SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, id, 0, 0, 0, 0);
}

bool MeterEditorDialog::OnInit() {
    const std::vector<std::wstring> menuTexts = ListParts(LocaleText(11));
    auto part = [&menuTexts](size_t i) { return i < menuTexts.size() ? menuTexts[i] : std::wstring(); };
    menu_ = CreatePopupMenu();
    if (!menu_) return false;
    AppendMenuW(menu_, MF_STRING, kMeterCmdClear, part(2).c_str());
    AppendMenuW(menu_, MF_STRING, kMeterCmdOpen, part(3).c_str());
    AppendMenuW(menu_, MF_STRING, kMeterCmdSave, part(4).c_str());
    // The soft keys first: the controls fill the room above them.
    if (!MakeSoftKeys(part(0), part(1), menu_) || !MakeControls()) return false;

    quiet_ = true;
    width_.SetValue(ClampSize(status_.MeterW));
    height_.SetValue(ClampSize(status_.MeterH));
    for (NumberBox& box : margins_) box.SetValue(0);
    kinds_ = MeterKindEntries();
    DropDownList::SetChoices(kind_, kinds_, 0);
    DropDownList::SetChoices(display_, ListParts(LocaleText(41)), kMeterShowNothing);
    DropDownList::SetChoices(align_, ListParts(LocaleText(44)), kMeterAlignLeft);
    FontChoice font;
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    font.face = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)
                    ? metrics.lfMessageFont.lfFaceName
                    : L"Tahoma";
    font.pixelHeight = ScaleY(scale(), 12);
    font.colour = RGB(255, 255, 255);
    font.extraColour = RGB(0, 0, 0);
    font_.SetFont(font);
    quiet_ = false;

    strip_.SetFrameWidth(std::max(1, RoundHalfEven(scale().x)));
    SizeChanged();
    SettingsChanged();
    return true;
}

bool MeterEditorDialog::MakeControls() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    if (!strip_.Create(hwnd(), kMeterStrip) || !MakeToolBar()) return false;
    sizeLabel_ = Label(kMeterTextSizeLabel, LocaleText(22) + L": ");
    times_ = Label(kMeterTextTimes, L" X ");
    kindLabel_ = Label(kMeterTextKindLabel, LocaleText(39) + L": ");
    group_ = Control(L"BUTTON", (L" " + LocaleText(40) + L" ").c_str(), BS_GROUPBOX | WS_CLIPSIBLINGS,
                     kMeterGroupText, 0, 0, 0, 0);
    FillGroupBoxInside(group_);
    displayLabel_ = Label(kMeterTextDisplayLabel, LocaleText(42) + L": ");
    const std::vector<std::wstring> indents = ListParts(LocaleText(27));
    indentsLabel_ = Label(kMeterTextIndentsLabel, (indents.empty() ? std::wstring() : indents[0]) + L": ");
    const int labelIds[4] = {kMeterTextMarginLeft, kMeterTextMarginRight, kMeterTextMarginTop, kMeterTextMarginBottom};
    const int boxIds[4] = {kMeterEditMarginLeft, kMeterEditMarginRight, kMeterEditMarginTop, kMeterEditMarginBottom};
    for (int i = 0; i < 4; ++i) {
        const std::wstring letter = static_cast<size_t>(i + 1) < indents.size() ? indents[i + 1] : std::wstring();
        marginLabels_[i] = Label(labelIds[i], L" " + letter + L" ");
        if (!margins_[i].Create(hwnd(), boxIds[i], layout(), 0, 0, kNumberWidth, kRowHeight, 0, kMarginLimit,
                                BeyondRange::Clamp))
            return false;
        UseFont(margins_[i].edit());
    }
    for (NumberBox* box : {&width_, &height_}) {
        const int id = box == &width_ ? kMeterEditWidth : kMeterEditHeight;
        if (!box->Create(hwnd(), id, layout(), 0, 0, kNumberWidth, kRowHeight, kMinimumSize, kMaximumSize,
                         BeyondRange::Clamp))
            return false;
        UseFont(box->edit());
    }
    kind_ = DropDownList::Create(hwnd(), kMeterComboKind, layout(), 0, 0, 100, kRowHeight);
    display_ = DropDownList::Create(hwnd(), kMeterComboDisplay, layout(), 0, 0, 100, kRowHeight);
    align_ = DropDownList::Create(hwnd(), kMeterComboAlign, layout(), 0, 0, 100, kRowHeight);
    remainder_ = Control(L"BUTTON", LocaleText(43).c_str(), BS_AUTOCHECKBOX | WS_TABSTOP, kMeterCheckRemainder, 0, 0,
                         0, 0);
    const RECT fontRect = layout().Rect(0, 0, kFontButtonWidth, kRowHeight);
    if (!font_.Create(hwnd(), kMeterFontButton, fontRect, 18, 36)) return false;
    UseFont(font_.hwnd());
    for (HWND control : {kind_, display_, align_}) UseFont(control);
    return sizeLabel_ && times_ && kindLabel_ && group_ && displayLabel_ && indentsLabel_ && kind_ && display_ &&
           align_ && remainder_;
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
    barImages_ = SetToolBarPictures(toolBar_, side, {{IDB_STD_SMALL_COLOR, STD_FILENEW},
                                                     {IDB_STD_SMALL_COLOR, STD_DELETE},
                                                     {IDB_VIEW_SMALL_COLOR, VIEW_LARGEICONS}});
    TBBUTTON buttons[3] = {};
    const int commands[3] = {kMeterCmdAdd, kMeterCmdRemove, kMeterCmdOverlay};
    for (int i = 0; i < 3; ++i) {
        buttons[i].iBitmap = i;
        buttons[i].idCommand = commands[i];
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = i == 2 ? BTNS_CHECK : BTNS_BUTTON;
    }
    SendMessageW(toolBar_, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
    const int button = ScaleY(scale(), kBarButton);
    SendMessageW(toolBar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(std::max(button, side + 6), std::max(button, side + 6)));
    return true;
}

// From the top: the strip with the tool bar at its right, the size row, the
// kind row, and the text group with its three rows.
void MeterEditorDialog::Layout() {
    if (!toolBar_) return;
    const RECT area = ContentArea();
    const double sx = scale().x, sy = scale().y;
    auto X = [sx](int units) { return RoundHalfEven(units * sx); };
    auto Y = [sy](int units) { return RoundHalfEven(units * sy); };
    auto place = [](HWND control, int x, int y, int width, int height) {
        SetWindowPos(control, nullptr, x, y, std::max(0, width), std::max(0, height), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const int width = area.right - area.left;
    const int row = Y(kRowHeight), gap = Y(kRowGap), margin = X(kMargin);
    const int right = width - margin;

    // The strip and the tool bar.
    const int stripHeight = MeterStrip::HeightFor(SizeValue(height_));
    RECT first = {};
    SendMessageW(toolBar_, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    const int buttonWidth = std::max(1, static_cast<int>(first.right - first.left));
    const int barWidth = 3 * buttonWidth + 2;
    const int barHeight = std::max(1, static_cast<int>(first.bottom - first.top)) + 2;
    place(strip_.hwnd(), 0, 0, width - barWidth, stripHeight);
    place(toolBar_, width - barWidth, 0, barWidth, std::min(stripHeight, barHeight));
    int y = stripHeight + gap;

    const int number = std::max(X(kNumberWidth), TextWidth(L"888") + NumberBox::ArrowsWidth() + X(kNumberPadding));
    // The box draws its arrows inside its own right end.
    auto placeNumber = [&](NumberBox& box, int x, int top) { place(box.edit(), x, top, number, row); };
    auto placeList = [&](HWND list, int x, int top, int listWidth) {
        place(list, x, top, listWidth, row * 9);
    };
    auto widestChoice = [this](const std::vector<std::wstring>& texts) {
        int widest = 0;
        for (const std::wstring& text : texts) widest = std::max(widest, TextWidth(text));
        return widest;
    };

    // Size row and kind row, their labels equally wide.
    const int labels = std::max(TextWidth(LocaleText(22) + L": "), TextWidth(LocaleText(39) + L": "));
    const int timesWidth = TextWidth(L" X ");
    place(sizeLabel_, margin, y, labels, row);
    placeNumber(width_, margin + labels, y);
    place(times_, margin + labels + number, y, timesWidth, row);
    placeNumber(height_, margin + labels + number + timesWidth, y);
    y += row + gap;
    place(kindLabel_, margin, y, labels, row);
    placeList(kind_, margin + labels, y, right - margin - labels);
    y += row + gap;

    // The text group.
    const int groupTop = y;
    const int inner = margin + X(kMargin);
    const int innerRight = right - X(kMargin);
    y += row;
    const int groupLabels = std::max(TextWidth(LocaleText(42) + L": "), TextWidth(WindowText(indentsLabel_)));
    const int arrow = X(kListArrow);
    const int alignWidth = widestChoice(ListParts(LocaleText(44))) + arrow;
    const int displayWidth =
        std::max(X(40), std::min(widestChoice(ListParts(LocaleText(41))) + arrow,
                                 innerRight - inner - groupLabels - alignWidth - margin));
    place(displayLabel_, inner, y, groupLabels, row);
    placeList(display_, inner + groupLabels, y, displayWidth);
    placeList(align_, innerRight - alignWidth, y, alignWidth);
    y += row + gap;

    // The margins follow their label and go on below it when the row is
    // too narrow for all four.
    place(indentsLabel_, inner, y, groupLabels, row);
    int x = inner + groupLabels;
    for (int i = 0; i < 4; ++i) {
        const int letter = TextWidth(WindowText(marginLabels_[i]));
        if (x + letter + number > innerRight && x > inner + groupLabels) {
            x = inner + groupLabels;
            y += row + gap;
        }
        place(marginLabels_[i], x, y, letter, row);
        placeNumber(margins_[i], x + letter, y);
        x += letter + number;
    }
    y += row + gap;

    const int fontWidth = std::max(X(kFontButtonWidth), TextWidth(LocaleText(18)) + X(16));
    place(remainder_, inner, y, innerRight - inner - fontWidth - margin, row);
    place(font_.hwnd(), innerRight - fontWidth, y, fontWidth, row);
    y += row + gap;
    place(group_, margin, groupTop, right - margin, y + gap - groupTop);
    // The group box is drawn behind the rows it holds.
    SetWindowPos(group_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(hwnd(), nullptr, TRUE);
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

void MeterEditorDialog::SizeChanged() {
    if (quiet_) return;
    strip_.SetButtonSize(SizeValue(width_), SizeValue(height_));
    Layout();
}

void MeterEditorDialog::OnCommand(int id, int code) {
    switch (id) {
    case kMeterEditWidth:
    case kMeterEditHeight:
        if (code == EN_CHANGE) SizeChanged();
        return;
    case kMeterEditMarginLeft:
    case kMeterEditMarginRight:
    case kMeterEditMarginTop:
    case kMeterEditMarginBottom:
        if (code == EN_CHANGE) SettingsChanged();
        return;
    case kMeterComboKind:
    case kMeterComboDisplay:
    case kMeterComboAlign:
        if (code == CBN_SELCHANGE) SettingsChanged();
        return;
    case kMeterCheckRemainder:
        if (code == BN_CLICKED) SettingsChanged();
        return;
    case kMeterFontButton:
        if (code == FontButton::kChanged) SettingsChanged();
        return;
    case kMeterStrip:
        if (code == MeterStrip::kDoubleTap) ReplacePicture(strip_.Selected());
        return;
    case kMeterCmdAdd:
        AddPicture();
        return;
    case kMeterCmdRemove:
        strip_.RemoveSelected();
        return;
    case kMeterCmdOverlay:
        SettingsChanged();
        return;
    case kMeterCmdClear:
        strip_.Clear();
        return;
    case kMeterCmdOpen:
        OpenMeter();
        return;
    case kMeterCmdSave:
        SaveMeter();
        return;
    }
}

bool MeterEditorDialog::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        result = 0;
        return true;
    case WM_DESTROY:
        // The size offered next time; a typed size beyond the range counts
        // as its nearest end, never as its low byte.
        status_.MeterW = SizeValue(width_);
        status_.MeterH = SizeValue(height_);
        return false;
    }
    return false;
}

// Pictures.
DIB* MeterEditorDialog::PickPicture() {
    const std::wstring path = PickFile(hwnd(), FileDialogMode::Open, status_.ImageM, PictureFilters(), L"");
    if (path.empty()) return nullptr;
    status_.ImageM = FolderPart(path);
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
    const std::wstring path = PickFile(hwnd(), FileDialogMode::Open, status_.Meter, kMeterFilter, L"");
    if (path.empty()) return;
    status_.Meter = FolderPart(path);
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
    const std::wstring chosen = PickFile(hwnd(), FileDialogMode::Save, status_.Meter, kMeterFilter, L"");
    if (chosen.empty()) return;
    status_.Meter = FolderPart(chosen);
    MeterDesign design;
    design.settings = ReadSettings();
    if (design.settings.kind < 0) {
        MessageBoxW(hwnd(), LocaleText(kTextMeterNoKind).c_str(), kApplicationWindowTitle, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    design.width = SizeValue(width_);
    design.height = SizeValue(height_);
    design.pointSize = pointSize_;
    design.pictures = strip_.pictures();
    if (!WriteMeterDesign(MeterFilePath(chosen), design))
        MessageBoxW(hwnd(), LocaleText(kTextMeterSaveFailed).c_str(), kApplicationWindowTitle,
                    MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void EditMeters(HWND owner, TStatus& status) {
    // Made for each opening and gone when it closes, with its pictures.
    MeterEditorDialog dialog(status);
    dialog.Run(owner, kApplicationWindowTitle);
}
