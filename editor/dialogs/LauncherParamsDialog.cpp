/*
 * Edits the tab half of Params and the launcher-wide fields beside it. ParamsDialogBase handles
 * the frame, fill and caption rows through kSpec and Half; this class adds the border and
 * tab-strip switches, four indents and two sizes. MakeOwnRows creates those controls, FillOwnRows
 * loads them from Params and WriteBack stores them. WriteBack settles the picture size first,
 * asking the user and rescaling the tabs' pictures, because the smallest tab size depends on it.
 */
#include "LauncherParamsDialog.h"

#include "ApplicationWindow.h"
#include "IconFitting.h"
#include "Localisation.h"
#include "ParamsRows.h"
#include "SystemDialogs.h"
#include "WindowText.h"

#include "Dib.h"
#include "Records.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every row 18 units high; the size rows' labels share a column.
constexpr int kRowHeight = 18;
// A column number, not a count: SizeRow puts the labels of both size rows in it, so that their
// boxes line up.
constexpr int kSizeLabels = 1;

const SharedRowSpec kSpec = {
    kLauncherParamsDialogClass,
    {kParamsTextStroke, kParamsEditStroke, kParamsTextAngle, kParamsEditAngle, kParamsTextColour,
     kParamsComboFrameColour, kParamsFillInactive, kParamsFillActive, kParamsTextFillInactive,
     kParamsTextFillActive, kParamsCheckCaptions, kParamsFontButton, kParamsCheckOwnFont},
    20,
    46,
    33,
    34,
};

class LauncherParamsDialog : public ParamsDialogBase {
  public:
    LauncherParamsDialog() : ParamsDialogBase(kSpec) {}

  private:
    // Fills the same slots as the item dialog's Half: an inactive tab stands where a normal
    // shortcut does, and an active tab where a pressed one does.
    ParamsHalf Half() override {
        Params& p = params();
        return ParamsHalf{&p.tabFrameWidth, &p.tabCornerRadius, &p.tabFrameColor, &p.tabFillInactive,
                          &p.tabFillActive, &p.tabFlags,         &p.tabThemeColors, &p.tabFontName,
                          &p.tabFontSize,   &p.tabFontStyle,     &p.tabTextColor,   &p.tabTextColorActive};
    }

    bool MakeOwnRows() override;
    void SetOwnTexts() override;
    void FillOwnRows() override;
    bool WriteBack() override;
    void LayoutRows() override;
    void RescalePictures(int width, int height);

    std::vector<LayoutCell> IndentsRow() const;
    std::vector<LayoutCell> SizeRow(int text, int labelId, int timesId, const NumberBox& first,
                                    const NumberBox& second) const;

    HWND border_ = nullptr, showTabs_ = nullptr;
    NumberBox indents_[4];  // l, r, t, b
    NumberBox tabWidth_, tabHeight_, iconWidth_, iconHeight_;
};

bool LauncherParamsDialog::MakeOwnRows() {
    border_ = MakeCheck(kParamsCheckBorder);
    showTabs_ = MakeCheck(kParamsCheckShowTabs);
    // Left, right, top, bottom: FillOwnRows, WriteBack and IndentsRow address indents_ by position
    // in this same order, so a change here must be made in all of them.
    const int boxIds[4] = {kParamsEditIndentLeft, kParamsEditIndentRight, kParamsEditIndentTop,
                           kParamsEditIndentBottom};
    for (int i = 0; i < 4; ++i)
        if (!MakeNumber(indents_[i], boxIds[i], 20)) return false;
    if (!border_ || !showTabs_) return false;
    return MakeNumber(tabWidth_, kParamsEditTabWidth, 255) && MakeNumber(tabHeight_, kParamsEditTabHeight, 255) &&
           MakeNumber(iconWidth_, kParamsEditIconWidth, 255) && MakeNumber(iconHeight_, kParamsEditIconHeight, 255);
}

void LauncherParamsDialog::SetOwnTexts() {
    SetText(border_, LocaleText(23));
    SetText(showTabs_, LocaleText(24));
}

void LauncherParamsDialog::FillOwnRows() {
    const Params& p = params();
    const int indents[4] = {p.indentLeft, p.indentRight, p.indentTop, p.indentBottom};
    for (int i = 0; i < 4; ++i) SetNumber(indents_[i], indents[i]);
    SetNumber(tabWidth_, p.tabWidth);
    SetNumber(tabHeight_, p.tabHeight);
    SetNumber(iconWidth_, p.tabIconWidth);
    SetNumber(iconHeight_, p.tabIconHeight);
    SetCheck(border_, (p.tabFlags & TAB_FLAG_FRAMED) != 0);
    SetCheck(showTabs_, (p.tabFlags & TAB_FLAG_STRIP) != 0);
}

// Stretches what each tab holds now, not the file it came from, so going from 48 down to 16 and
// back to 48 does not bring the lost detail back.
void LauncherParamsDialog::RescalePictures(int width, int height) {
    Params& p = params();
    for (int i = 0; i < p.tabCount; ++i) {
        Tab* tab = p.tabs ? p.tabs[i] : nullptr;
        // Tabs without a picture have nothing to rescale, and an empty slot or a missing tab array
        // is passed over.
        if (!tab || !tab->image) continue;
        // A picture that cannot be stretched (no pixels, or a size of 0)
        // stays as it was rather than being lost.
        DIB* scaled = StretchPicture(tab->image, width, height);
        if (!scaled) continue;
        // The old picture is freed only once its replacement exists.
        FreeDIB(tab->image);
        tab->image = scaled;
    }
}

bool LauncherParamsDialog::WriteBack() {
    Params& p = params();
    // Clamped before the comparison, so that the question depends on the value that would be
    // stored: with 255 stored, an entry of 300 counts as no change.
    const int iconWidth = ClampToByte(iconWidth_.Value());
    const int iconHeight = ClampToByte(iconHeight_.Value());
    if (iconWidth != p.tabIconWidth || iconHeight != p.tabIconHeight) {
        if (CeMessageBoxW(hwnd(), LocaleText(47).c_str(), kApplicationWindowTitle, MB_YESNO | MB_ICONEXCLAMATION) ==
            IDYES) {
            // Any answer but Yes leaves both stored picture sizes and the pictures as they were,
            // while the rest of the dialog is still written back.
            p.tabIconWidth = static_cast<uint8_t>(iconWidth);
            p.tabIconHeight = static_cast<uint8_t>(iconHeight);
            RescalePictures(iconWidth, iconHeight);
        }
    }
    // Clears the two bits and sets them again from the boxes, leaving the other bits of tabFlags
    // to the shared rows.
    p.tabFlags = static_cast<uint8_t>((p.tabFlags & ~(TAB_FLAG_FRAMED | TAB_FLAG_STRIP)) |
                                      (Checked(border_) ? TAB_FLAG_FRAMED : 0) |
                                      (Checked(showTabs_) ? TAB_FLAG_STRIP : 0));
    WriteShared();
    int16_t* indents[4] = {&p.indentLeft, &p.indentRight, &p.indentTop, &p.indentBottom};
    for (int i = 0; i < 4; ++i) *indents[i] = static_cast<int16_t>(ClampToInt16(indents_[i].Value()));
    // A tab holds its picture and a pixel around it.
    p.tabWidth = static_cast<uint8_t>(ClampToByte(std::max(tabWidth_.Value(), p.tabIconWidth + 2)));
    // Uses the stored picture height, not the box's, so a size the user declined does not count.
    // With 32 stored, an entry of 20 becomes 34; with 254 stored, the sum of 256 is clamped to
    // 255.
    p.tabHeight = static_cast<uint8_t>(ClampToByte(std::max(tabHeight_.Value(), p.tabIconHeight + 2)));
    return true;
}

std::vector<LayoutCell> LauncherParamsDialog::IndentsRow() const {
    // "Indents|l|r|t|b": the label, then each letter before its box.
    std::vector<std::wstring> parts = ListParts(LocaleText(27));
    // A translation with fewer parts gets empty strings and one with more loses the extras, so
    // parts[1] to parts[4] can be read below.
    parts.resize(5);
    const int letterIds[4] = {kParamsTextIndentLeft, kParamsTextIndentRight, kParamsTextIndentTop,
                              kParamsTextIndentBottom};
    // The label is cell 0, then come l at 1 and 2, r at 3 and 4, t at 5 and 6, b at 7 and 8.
    // LayoutRows passes 5 as the place to break the row, so adding or removing a cell means
    // changing that number too.
    std::vector<LayoutCell> cells = {LayoutCell::Label(parts[0] + L": ", kParamsTextIndents)};
    for (int i = 0; i < 4; ++i) {
        cells.push_back(LayoutCell::Label(L" " + parts[i + 1] + L" ", letterIds[i]).Centred());
        cells.push_back(Number(indents_[i]));
    }
    return cells;
}

std::vector<LayoutCell> LauncherParamsDialog::SizeRow(int text, int labelId, int timesId, const NumberBox& first,
                                                      const NumberBox& second) const {
    return {LayoutCell::Label(LocaleText(text) + L": ", labelId).InColumn(kSizeLabels), Number(first),
            LayoutCell::Label(L" X ", timesId).Centred(), Number(second)};
}

void LauncherParamsDialog::LayoutRows() {
    RowLayout& layout = rows();
    // Starts from an empty layout, as a repeated call would otherwise add the rows twice.
    layout.Clear();
    layout.AddRow(kRowHeight, {Check(border_)});
    layout.AddRow(kRowHeight, FrameRow(), kFrameRowBreak);
    layout.AddRow(kRowHeight, FillRowCells(false));
    layout.AddRow(kRowHeight, FillRowCells(true));
    // Too long a label (as some languages have) puts t and b below l and r.
    layout.AddRow(kRowHeight, IndentsRow(), 5);
    layout.AddRow(kRowHeight, {Check(showTabs_)});
    layout.AddRow(kRowHeight, SizeRow(21, kParamsTextTabSize, kParamsTextTabTimes, tabWidth_, tabHeight_));
    layout.AddRow(kRowHeight, SizeRow(22, kParamsTextIconSize, kParamsTextIconTimes, iconWidth_, iconHeight_));
    layout.AddRow(kRowHeight, CaptionRow());
    ArrangeRows();
}

// Made on first use and kept for the rest of the run, as the form is.
LauncherParamsDialog& TheDialog() {
    static std::unique_ptr<LauncherParamsDialog> dialog(new LauncherParamsDialog());
    return *dialog;
}

}  // namespace

bool EditLauncherParams(HWND owner, Params& params) { return TheDialog().Edit(owner, params); }

void MakeLauncherParamsAhead(HWND owner, Params& params) {
    // Without this check a later call would run Edit on the kept dialog once more.
    if (TheDialog().hwnd()) return;
    // Made hidden and closed as a Cancel: the parameters stay as they are.
    TheDialog().MakeAheadAtNextRun();
    TheDialog().Edit(owner, params);
}
