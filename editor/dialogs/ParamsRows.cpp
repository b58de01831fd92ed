#include "ParamsRows.h"

#include "ApplicationWindow.h"
#include "FontSize.h"
#include "Localisation.h"
#include "WindowText.h"
#include "aygshell.h"

#include "Records.h"
#include "ShellColors.h"
#include "Strings.h"

#include <algorithm>
#include <utility>
#include <climits>
#include <cstdlib>

namespace {

// The rows' frame in 96-dpi units: margin, gap between rows; a check box's
// mark and the gap before its text; the own-font box, which has no text;
// the font button's edges and narrowest; the frame colour list's narrowest,
// a swatch beside its arrow.
constexpr int kMarginUnits = 4;
constexpr int kRowGapUnits = 3;
constexpr int kCheckMarkUnits = 18;
constexpr int kOwnFontUnits = 20;
constexpr int kButtonPaddingUnits = 16;
constexpr int kButtonFloorUnits = 40;
constexpr int kGapUnits = 3;
constexpr int kColourListFloorUnits = 40;

const wchar_t kFiveBlanks[] = L"     ";

FillColor FillOf(uint32_t colour, int transparency) {
    FillColor fill;
    // "Sys" has no colour of its own: the theme gives it when drawn.
    const uint32_t plain = colour > 0xFFFFFF ? 0 : colour;
    fill.red = GetRValue(plain);
    fill.green = GetGValue(plain);
    fill.blue = GetBValue(plain);
    fill.transparency = static_cast<uint8_t>(std::clamp(transparency, 0, 255));
    return fill;
}

uint32_t ColourOf(const FillColor& fill) { return RGB(fill.red, fill.green, fill.blue); }

uint8_t WithBit(uint8_t bits, uint8_t bit, bool on) {
    return static_cast<uint8_t>(on ? (bits | bit) : (bits & ~bit));
}

}  // namespace

int ClampToByte(int value) { return std::clamp(value, 0, 255); }

int ClampToInt16(int value) { return std::clamp(value, -32768, 32767); }

ParamsDialogBase::ParamsDialogBase(const SharedRowSpec& spec)
    : ModalDialog(FrameStyle{spec.className, true, COLOR_BTNFACE, true}),
      spec_(spec) {
    rows().SetSpacing(kMarginUnits, kRowGapUnits);
}

ParamsDialogBase::~ParamsDialogBase() {
    free(colourTable_);
}

bool ParamsDialogBase::Edit(HWND owner, Params& params) {
    // A second opening while this one is shown would take its state.
    if (params_) return false;
    params_ = &params;
    LoadSysColors(&colourCount_, &colourTable_);
    const INT_PTR result = Run(owner, kApplicationWindowTitle);
    // The table is the library's, from the C runtime both modules share.
    free(colourTable_);
    colourTable_ = nullptr;
    colourCount_ = 0;
    params_ = nullptr;
    return result == IDOK;
}

bool ParamsDialogBase::OnInit() {
    // The soft keys first: the rows fill the room above them.
    if (!MakeSoftKeys(LocaleText(0), LocaleText(1)) || !MakeSharedRows() || !MakeOwnRows()) return false;
    Refill();
    return true;
}

bool ParamsDialogBase::OnReopen() {
    SHSetSoftKeyText(softKeyBar(), SHMB_LEFT_KEY, LocaleText(0).c_str());
    SHSetSoftKeyText(softKeyBar(), SHMB_RIGHT_KEY, LocaleText(1).c_str());
    Refill();
    return true;
}

void ParamsDialogBase::Refill() {
    SetSharedTexts();
    SetOwnTexts();
    FillShared();
    FillOwnRows();
    LayoutRows();
}

HWND ParamsDialogBase::MakeCheck(int id) {
    return Control(L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, id, 0, 0, 0, 0);
}

bool ParamsDialogBase::MakeNumber(NumberBox& box, int id, int maximum) {
    // Made at a nominal width so that the arrows take the system's width;
    // the layout moves both. A typed value beyond the arrows' range is read
    // as typed and kept to what its field holds when written back.
    if (!box.Create(hwnd(), id, layout(), 0, 0, 44, 18, 0, maximum, BeyondRange::KeepTyped)) return false;
    UseFont(box.edit());
    return true;
}

bool ParamsDialogBase::MakeSharedRows() {
    const SharedRowIds& ids = spec_.ids;
    if (!MakeNumber(stroke_, ids.editStroke, spec_.strokeMaximum) || !MakeNumber(angle_, ids.editAngle, 100))
        return false;
    const RECT none = {0, 0, 0, 0};
    if (!frameColour_.Create(hwnd(), ids.comboFrameColour, none, true)) return false;
    UseFont(frameColour_.hwnd());
    if (!fillInactive_.Create(hwnd(), ids.fillInactive, layout()) ||
        !fillActive_.Create(hwnd(), ids.fillActive, layout()))
        return false;
    UseFont(fillInactive_.colours().hwnd());
    UseFont(fillActive_.colours().hwnd());
    captions_ = MakeCheck(ids.checkCaptions);
    if (!captions_ || !font_.Create(hwnd(), ids.fontButton, none, spec_.fontTitleText, 35)) return false;
    UseFont(font_.hwnd());
    ownFont_ = MakeCheck(ids.checkOwnFont);
    return ownFont_ != nullptr;
}

void ParamsDialogBase::SetSharedTexts() {
    fillInactive_.SetLabel(LocaleText(12) + L": ");
    fillActive_.SetLabel(LocaleText(13) + L": ");
    SetText(captions_, LocaleText(17) + kFiveBlanks);
    SetText(font_.button(), LocaleText(18));
}

void ParamsDialogBase::FillShared() {
    const ParamsHalf half = Half();
    const uint8_t bits = *half.themeBits;
    fillInactive_.SetSysColour(GetShellColor(colourTable_, colourCount_, spec_.inactiveTheme));
    fillActive_.SetSysColour(GetShellColor(colourTable_, colourCount_, spec_.activeTheme));
    fillActive_.SetTransparency(half.fillActive->transparency);
    fillInactive_.SetTransparency(half.fillInactive->transparency);
    frameColour_.SetColour(*half.frameColour);
    fillActive_.SetColour(ColourOf(*half.fillActive));
    fillInactive_.SetColour(ColourOf(*half.fillInactive));
    if (bits & kThemeFrame) frameColour_.SetColour(kSysColour);
    if (bits & kThemeFillActive) fillActive_.SetColour(kSysColour);
    if (bits & kThemeFillInactive) fillInactive_.SetColour(kSysColour);
    PassFillsToFont();

    SetNumber(stroke_, *half.frameWidth);
    SetNumber(angle_, *half.cornerRadius);
    SetCheck(captions_, (*half.flags & kCaptionsFlag) != 0);
    SetCheck(ownFont_, (bits & kThemeSystemFont) == 0);

    FontChoice font;
    font.colour = (bits & kThemeText) ? kSysColour : *half.textColour;
    font.extraColour = (bits & kThemeTextActive) ? kSysColour : *half.textColourActive;
    font.face = *half.fontName ? *half.fontName : L"";
    font.style = *half.fontStyle;
    font.pixelHeight = FontPixelHeight(*half.fontSize, ScreenDensity(LOGPIXELSX));
    openedPixelHeight_ = font.pixelHeight;
    openedPointSize_ = *half.fontSize;
    font_.SetFont(font);
    UpdateFontButton();
}

void ParamsDialogBase::WriteShared() {
    const ParamsHalf half = Half();
    *half.flags = WithBit(*half.flags, kCaptionsFlag, Checked(captions_));
    *half.fillActive = FillOf(fillActive_.Colour(), fillActive_.Transparency());
    *half.fillInactive = FillOf(fillInactive_.Colour(), fillInactive_.Transparency());
    *half.frameColour = frameColour_.Colour();
    uint8_t bits = *half.themeBits;
    bits = WithBit(bits, kThemeFrame, frameColour_.IsSys());
    bits = WithBit(bits, kThemeFillActive, fillActive_.IsSys());
    bits = WithBit(bits, kThemeFillInactive, fillInactive_.IsSys());
    *half.frameWidth = static_cast<uint8_t>(ClampToByte(stroke_.Value()));
    *half.cornerRadius = static_cast<uint8_t>(ClampToByte(angle_.Value()));

    const FontChoice& font = font_.font();
    if (Checked(ownFont_)) {
        bits = WithBit(bits, kThemeSystemFont, false);
        bits = WithBit(bits, kThemeText, font.colour > 0xFFFFFF);
        bits = WithBit(bits, kThemeTextActive, font.extraColour > 0xFFFFFF);
    } else {
        bits |= kThemeSystemFont | kThemeText | kThemeTextActive;
    }
    *half.themeBits = bits;
    *half.textColour = font.colour;
    // An unnamed face stays unnamed rather than becoming an empty text.
    const wchar_t* name = *half.fontName ? *half.fontName : L"";
    if (font.face != name) SetStr(half.fontName, font.face.c_str());
    *half.fontStyle = static_cast<uint8_t>(font.style & 0x0F);
    // Pixels are coarser than points: a height left as it opened keeps the
    // size it came from, so that Ok without a change changes nothing.
    if (font.pixelHeight != openedPixelHeight_)
        *half.fontSize = FontPointSize(font.pixelHeight, ScreenDensity(LOGPIXELSY));
    else
        *half.fontSize = openedPointSize_;
    *half.textColourActive = font.extraColour;
}

// The font dialog draws its sample over the fills the captions are seen
// on: the font's colour over the inactive (or normal) fill, the second
// colour over the active (or pressed) one, as the rows show them now.
void ParamsDialogBase::PassFillsToFont() {
    font_.SetSampleFills(fillInactive_.PreviewColour(), fillActive_.PreviewColour());
}

void ParamsDialogBase::UpdateFontButton() {
    const bool captions = Checked(captions_);
    auto show = [](HWND control, bool visible) {
        const bool shown = (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
        if (shown != visible) ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE);
    };
    show(font_.hwnd(), captions);
    show(ownFont_, captions);
    const bool own = Checked(ownFont_);
    if ((IsWindowEnabled(font_.hwnd()) != FALSE) != own) EnableWindow(font_.hwnd(), own);
}

bool ParamsDialogBase::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    for (FillRow* row : {&fillInactive_, &fillActive_}) {
        if (!row->OnMessage(message, wParam, lParam)) continue;
        RepaintCell(row->id());
        PassFillsToFont();
        result = 0;
        return true;
    }
    if (message != WM_COMMAND) return false;
    const int id = LOWORD(wParam);
    if ((id == spec_.ids.checkCaptions || id == spec_.ids.checkOwnFont) && HIWORD(wParam) == BN_CLICKED) {
        UpdateFontButton();
        result = 0;
        return true;
    }
    return false;
}

void ParamsDialogBase::RepaintCell(int id) {
    RECT cell = rows().CellRectOf(id);
    OffsetRect(&cell, 0, -ScrollOffset());
    // The cell's painting covers it whole: nothing to erase first.
    InvalidateRect(hwnd(), &cell, FALSE);
}

void ParamsDialogBase::SetText(HWND control, const std::wstring& text) {
    if (!control) return;
    const auto shown = shownTexts_.find(control);
    if (shown != shownTexts_.end() && shown->second == text) return;
    SetWindowTextW(control, text.c_str());
    shownTexts_[control] = text;
}

void ParamsDialogBase::SetCheck(HWND control, bool checked) {
    if (Checked(control) != checked) SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool ParamsDialogBase::Checked(HWND control) {
    return control && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool ParamsDialogBase::Shows(HWND edit, const std::wstring& text) {
    // One message instead of a length and a text: the numbers are short,
    // and a longer text typed there is another text anyway.
    wchar_t shown[24] = {};
    const int length = GetWindowTextW(edit, shown, 24);
    return text == std::wstring(shown, static_cast<size_t>(std::max(0, length)));
}

void ParamsDialogBase::SetNumber(NumberBox& box, int value) {
    const std::wstring text = std::to_wstring(value);
    // A box that shows the value already is left alone: each new text costs
    // the box, its arrows and the dialog a round of notifications.
    if (Shows(box.edit(), text)) return;
    box.SetValue(value);
    // The arrows write their own position, kept to their range, into the
    // box; a stored value beyond it is shown as it is, so that Ok without a
    // change gives it back.
    if (!Shows(box.edit(), text)) SetWindowTextW(box.edit(), text.c_str());
}

// The rows' cells.
LayoutCell ParamsDialogBase::Number(const NumberBox& box) const {
    // The edit's room inside its border, which the width takes in, follows
    // the box's own width (seen under Wine): a box measured once at the width
    // it has keeps its measure until it is given another width.
    RECT now = {};
    GetWindowRect(box.edit(), &now);
    const int width = now.right - now.left;
    Fit& fit = fitWidths_[box.edit()];
    if (fit.measuredAt != width || fit.pixels <= 0) fit = Fit{box.FitWidth(), width};
    return LayoutCell::ControlPixels(box.edit(), fit.pixels);
}

LayoutCell ParamsDialogBase::Check(HWND control) const {
    return LayoutCell::Sized(control, ShownText(control), kCheckMarkUnits);
}

std::wstring ParamsDialogBase::ShownText(HWND control) const {
    const auto shown = shownTexts_.find(control);
    return shown != shownTexts_.end() ? shown->second : WindowText(control);
}

std::vector<LayoutCell> ParamsDialogBase::FrameRow() {
    const SharedRowIds& ids = spec_.ids;
    // Centred: a narrowed label keeps its word and loses its blanks. The
    // colour list fills the rest, but keeps room for its swatch.
    return {LayoutCell::Label(LocaleText(14) + L": ", ids.textStroke),
            Number(stroke_),
            LayoutCell::Label(L" " + LocaleText(16) + L" ", ids.textAngle).Centred(),
            Number(angle_),
            LayoutCell::Label(L" " + LocaleText(15) + L" ", ids.textColour).Centred(),
            LayoutCell::Filling(frameColour_.hwnd(), kColourListFloorUnits)};
}

std::vector<LayoutCell> ParamsDialogBase::FillRowCells(bool active) {
    const SharedRowIds& ids = spec_.ids;
    return active ? fillActive_.Cells(ids.textFillActive, kFillLabelColumn)
                  : fillInactive_.Cells(ids.textFillInactive, kFillLabelColumn);
}

std::vector<LayoutCell> ParamsDialogBase::CaptionRow() {
    return {Check(captions_), LayoutCell::Sized(font_.hwnd(), ShownText(font_.button()), kButtonPaddingUnits, kButtonFloorUnits),
            LayoutCell::Picture(kGapUnits, nullptr), LayoutCell::Control(ownFont_, kOwnFontUnits)};
}

