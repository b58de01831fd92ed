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

// The check box's mark and the gap before its text, in 96-dpi units.
constexpr int kCheckMarkUnits = 18;
// The own-font check box has no text: its mark alone.
constexpr int kOwnFontUnits = 20;
// The font button's room around its text.
constexpr int kButtonPaddingUnits = 16;
constexpr int kGapUnits = 3;
// A number box's room beyond its digits, margins and border, which a
// screen too narrow for a row takes back.
constexpr int kNumberSpareUnits = 3;
// The frame colour list's narrowest: a swatch and the arrow.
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
    : ModalDialog(FrameStyle{spec.className, true, COLOR_BTNFACE, true}), spec_(spec) {}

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

int ParamsDialogBase::X(int units) const { return RoundHalfEven(units * scale().x); }
int ParamsDialogBase::Y(int units) const { return RoundHalfEven(units * scale().y); }

HWND ParamsDialogBase::MakeLabel(int id, bool centred) {
    return Control(L"STATIC", L"", (centred ? SS_CENTER : SS_LEFT) | SS_CENTERIMAGE | SS_NOPREFIX, id, 0, 0, 0, 0);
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
    strokeLabel_ = MakeLabel(ids.textStroke);
    // Centred: a narrowed label keeps its word and loses its blanks.
    angleLabel_ = MakeLabel(ids.textAngle, true);
    colourLabel_ = MakeLabel(ids.textColour, true);
    if (!strokeLabel_ || !angleLabel_ || !colourLabel_) return false;
    if (!MakeNumber(stroke_, ids.editStroke, spec_.strokeMaximum) || !MakeNumber(angle_, ids.editAngle, 100))
        return false;
    const RECT none = {0, 0, 0, 0};
    if (!frameColour_.Create(hwnd(), ids.comboFrameColour, none, true)) return false;
    UseFont(frameColour_.hwnd());
    if (!fillInactive_.Create(hwnd(), ids.fillInactive, none, scale()) ||
        !fillActive_.Create(hwnd(), ids.fillActive, none, scale()))
        return false;
    UseFont(fillInactive_.hwnd());
    UseFont(fillActive_.hwnd());
    captions_ = MakeCheck(ids.checkCaptions);
    if (!captions_ || !font_.Create(hwnd(), ids.fontButton, none, spec_.fontTitleText, 35)) return false;
    UseFont(font_.hwnd());
    ownFont_ = MakeCheck(ids.checkOwnFont);
    return ownFont_ != nullptr;
}

void ParamsDialogBase::SetSharedTexts() {
    SetText(strokeLabel_, LocaleText(14) + L": ");
    SetText(angleLabel_, L" " + LocaleText(16) + L" ");
    SetText(colourLabel_, L" " + LocaleText(15) + L" ");
    SetText(GetDlgItem(fillInactive_.hwnd(), FillRow::kTextLabel), LocaleText(12) + L": ");
    SetText(GetDlgItem(fillActive_.hwnd(), FillRow::kTextLabel), LocaleText(13) + L": ");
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

bool ParamsDialogBase::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != WM_COMMAND) return false;
    const int id = LOWORD(wParam);
    if ((id == spec_.ids.checkCaptions || id == spec_.ids.checkOwnFont) && HIWORD(wParam) == BN_CLICKED) {
        UpdateFontButton();
        result = 0;
        return true;
    }
    return false;
}

// Layout helpers.
void ParamsDialogBase::Place(HWND control, int x, int y, int width, int height) {
    if (!control) return;
    width = std::max(0, width);
    height = std::max(0, height);
    RECT now = {};
    GetWindowRect(control, &now);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&now), 2);
    if (now.left == x && now.top == y && now.right - now.left == width && now.bottom - now.top == height) return;
    SetWindowPos(control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ParamsDialogBase::SetText(HWND control, const std::wstring& text) {
    if (control && WindowText(control) != text) SetWindowTextW(control, text.c_str());
}

void ParamsDialogBase::SetCheck(HWND control, bool checked) {
    if (Checked(control) != checked) SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool ParamsDialogBase::Checked(HWND control) {
    return control && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ParamsDialogBase::SetNumber(NumberBox& box, int value) {
    const std::wstring text = std::to_wstring(value);
    // A box that shows the value already is left alone: each new text costs
    // the box, its arrows and the dialog a round of notifications.
    if (WindowText(box.edit()) == text) return;
    box.SetValue(value);
    // The arrows write their own position, kept to their range, into the
    // box; a stored value beyond it is shown as it is, so that Ok without a
    // change gives it back.
    SetText(box.edit(), text);
}

ParamsDialogBase::NumberWidths ParamsDialogBase::NumberFor(const NumberBox& box, int digits) const {
    NumberWidths widths;
    widths.edit = DigitsRoom(box, digits) + X(kNumberSpareUnits);
    widths.arrows = NumberBox::ArrowsWidth();
    return widths;
}

int ParamsDialogBase::DigitsRoom(const NumberBox& box, int digits) const {
    // The digits, the box's own margins around them and its border.
    const DWORD margins = static_cast<DWORD>(SendMessageW(box.edit(), EM_GETMARGINS, 0, 0));
    return TextWidth(std::wstring(static_cast<size_t>(std::max(1, digits)), L'8')) + LOWORD(margins) +
           HIWORD(margins) + 2 * GetSystemMetrics(SM_CXBORDER);
}

int ParamsDialogBase::Squeeze(NumberWidths* const* boxes, int count, int overflow) const {
    // The arrows stay wide enough to tap; the digits keep their room.
    const int arrowsFloor = NumberBox::ArrowsWidth();
    const int spare = X(kNumberSpareUnits);
    for (int pass = 0; pass < 2 && overflow > 0; ++pass) {
        bool taken = true;
        int spareTaken = 0;
        while (overflow > 0 && taken) {
            taken = false;
            for (int i = 0; i < count && overflow > 0; ++i) {
                NumberWidths& box = *boxes[i];
                if (pass == 0 && box.arrows > arrowsFloor) {
                    --box.arrows;
                    --overflow;
                    taken = true;
                }
            }
            if (pass == 1 && spareTaken < spare) {
                for (int i = 0; i < count && overflow > 0; ++i) {
                    --boxes[i]->edit;
                    --overflow;
                }
                ++spareTaken;
                taken = true;
            }
        }
    }
    return overflow;
}

void ParamsDialogBase::PlaceNumber(NumberBox& box, int x, int y, const NumberWidths& widths, int height) {
    // The arrows sit at the box's right end; moved, not bound again, which
    // would write their position over what the user typed.
    Place(box.edit(), x, y, widths.total(), height);
}

void ParamsDialogBase::PlaceFrameRow(int x, int y, int width, int height) {
    const int right = x + width;
    int strokeLabel = TextWidth(WindowText(strokeLabel_));
    int angleLabel = TextWidth(WindowText(angleLabel_));
    int colourLabel = TextWidth(WindowText(colourLabel_));
    NumberWidths strokeBox = NumberFor(stroke_, spec_.strokeMaximum >= 100 ? 3 : 2);
    NumberWidths angleBox = NumberFor(angle_, 3);
    // The colour list fills the rest, but keeps room for its swatch beside
    // its arrow: on a narrow screen the number boxes give up their spare
    // room first.
    const int colourFloor = X(kColourListFloorUnits);
    NumberWidths* boxes[2] = {&strokeBox, &angleBox};
    int overflow = Squeeze(boxes, 2,
                           strokeLabel + strokeBox.total() + angleLabel + angleBox.total() + colourLabel + colourFloor -
                               width);
    // Longer words (as some languages have) still leave the list its room:
    // the labels give up their blanks.
    const std::pair<int*, std::wstring> labels[3] = {{&colourLabel, LocaleText(15)},
                                                     {&angleLabel, LocaleText(16)},
                                                     {&strokeLabel, LocaleText(14) + L":"}};
    for (const auto& [label, word] : labels) {
        if (overflow <= 0) break;
        const int given = std::min(overflow, std::max(0, *label - TextWidth(word) - 1));
        *label -= given;
        overflow -= given;
    }
    int at = x;
    Place(strokeLabel_, at, y, strokeLabel, height);
    at += strokeLabel;
    PlaceNumber(stroke_, at, y, strokeBox, height);
    at += strokeBox.total();
    Place(angleLabel_, at, y, angleLabel, height);
    at += angleLabel;
    PlaceNumber(angle_, at, y, angleBox, height);
    at += angleBox.total();
    Place(colourLabel_, at, y, colourLabel, height);
    at += colourLabel;
    Place(frameColour_.hwnd(), at, y, right - at, height);
}

void ParamsDialogBase::PlaceFillRow(bool active, int x, int y, int width, int height) {
    FillRow& row = active ? fillActive_ : fillInactive_;
    // Both labels as wide as the wider of the two.
    const int labels = std::max(fillActive_.LabelTextWidth(), fillInactive_.LabelTextWidth());
    RECT label = {};
    GetWindowRect(GetDlgItem(row.hwnd(), FillRow::kTextLabel), &label);
    if (label.right - label.left != labels) row.SetLabelWidth(labels);
    Place(row.hwnd(), x, y, width, height);
}

void ParamsDialogBase::PlaceCaptionRow(int x, int y, int height) {
    const int captions = TextWidth(WindowText(captions_)) + X(kCheckMarkUnits);
    Place(captions_, x, y, captions, height);
    int at = x + captions;
    const int button = std::max(X(40), TextWidth(WindowText(font_.button())) + X(kButtonPaddingUnits));
    Place(font_.hwnd(), at, y, button, height);
    at += button + X(kGapUnits);
    Place(ownFont_, at, y, X(kOwnFontUnits), height);
}
