#include "LauncherParamsDialog.h"

#include "ApplicationWindow.h"
#include "IconFitting.h"
#include "Localisation.h"
#include "ParamsRows.h"
#include "WindowText.h"

#include "Dib.h"
#include "Records.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Rows in 96-dpi units.
constexpr int kMargin = 4;
constexpr int kRowHeight = 18;
constexpr int kRowGap = 3;
constexpr int kCheckMarkUnits = 18;

const SharedRowSpec kSpec = {
    kLauncherParamsDialogClass,
    {kParamsTextStroke, kParamsEditStroke, kParamsTextAngle, kParamsEditAngle, kParamsTextColour,
     kParamsComboFrameColour, kParamsFillInactive, kParamsFillActive, kParamsCheckCaptions, kParamsFontButton,
     kParamsCheckOwnFont},
    20,
    46,
    33,
    34,
};

class LauncherParamsDialog : public ParamsDialogBase {
  public:
    LauncherParamsDialog() : ParamsDialogBase(kSpec) {}

  private:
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

    HWND border_ = nullptr, showTabs_ = nullptr;
    HWND indentsLabel_ = nullptr;
    HWND indentLetters_[4] = {};
    NumberBox indents_[4];  // l, r, t, b
    HWND tabSizeLabel_ = nullptr, tabTimes_ = nullptr, iconSizeLabel_ = nullptr, iconTimes_ = nullptr;
    NumberBox tabWidth_, tabHeight_, iconWidth_, iconHeight_;
};

bool LauncherParamsDialog::MakeOwnRows() {
    border_ = MakeCheck(kParamsCheckBorder);
    showTabs_ = MakeCheck(kParamsCheckShowTabs);
    indentsLabel_ = MakeLabel(kParamsTextIndents);
    const int letterIds[4] = {kParamsTextIndentLeft, kParamsTextIndentRight, kParamsTextIndentTop,
                              kParamsTextIndentBottom};
    const int boxIds[4] = {kParamsEditIndentLeft, kParamsEditIndentRight, kParamsEditIndentTop,
                           kParamsEditIndentBottom};
    for (int i = 0; i < 4; ++i) {
        indentLetters_[i] = MakeLabel(letterIds[i], true);
        if (!indentLetters_[i] || !MakeNumber(indents_[i], boxIds[i], 20)) return false;
    }
    tabSizeLabel_ = MakeLabel(kParamsTextTabSize);
    tabTimes_ = MakeLabel(kParamsTextTabTimes, true);
    iconSizeLabel_ = MakeLabel(kParamsTextIconSize);
    iconTimes_ = MakeLabel(kParamsTextIconTimes, true);
    if (!border_ || !showTabs_ || !indentsLabel_ || !tabSizeLabel_ || !tabTimes_ || !iconSizeLabel_ || !iconTimes_)
        return false;
    return MakeNumber(tabWidth_, kParamsEditTabWidth, 255) && MakeNumber(tabHeight_, kParamsEditTabHeight, 255) &&
           MakeNumber(iconWidth_, kParamsEditIconWidth, 255) && MakeNumber(iconHeight_, kParamsEditIconHeight, 255);
}

void LauncherParamsDialog::SetOwnTexts() {
    SetText(border_, LocaleText(23));
    SetText(showTabs_, LocaleText(24));
    // "Indents|l|r|t|b": the label, then the four letters.
    std::vector<std::wstring> parts = ListParts(LocaleText(27));
    parts.resize(5);
    SetText(indentsLabel_, parts[0] + L": ");
    for (int i = 0; i < 4; ++i) SetText(indentLetters_[i], L" " + parts[i + 1] + L" ");
    SetText(tabSizeLabel_, LocaleText(21) + L": ");
    SetText(iconSizeLabel_, LocaleText(22) + L": ");
    SetText(tabTimes_, L"X");
    SetText(iconTimes_, L"X");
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

void LauncherParamsDialog::RescalePictures(int width, int height) {
    Params& p = params();
    for (int i = 0; i < p.tabCount; ++i) {
        Tab* tab = p.tabs ? p.tabs[i] : nullptr;
        if (!tab || !tab->image) continue;
        // A picture that cannot be stretched (no pixels, or a size of 0)
        // stays as it was rather than being lost.
        DIB* scaled = StretchPicture(tab->image, width, height);
        if (!scaled) continue;
        FreeDIB(tab->image);
        tab->image = scaled;
    }
}

bool LauncherParamsDialog::WriteBack() {
    Params& p = params();
    const int iconWidth = ClampToByte(iconWidth_.Value());
    const int iconHeight = ClampToByte(iconHeight_.Value());
    if (iconWidth != p.tabIconWidth || iconHeight != p.tabIconHeight) {
        if (MessageBoxW(hwnd(), LocaleText(47).c_str(), kApplicationWindowTitle, MB_YESNO | MB_ICONEXCLAMATION) ==
            IDYES) {
            p.tabIconWidth = static_cast<uint8_t>(iconWidth);
            p.tabIconHeight = static_cast<uint8_t>(iconHeight);
            RescalePictures(iconWidth, iconHeight);
        }
    }
    p.tabFlags = static_cast<uint8_t>((p.tabFlags & ~(TAB_FLAG_FRAMED | TAB_FLAG_STRIP)) |
                                      (Checked(border_) ? TAB_FLAG_FRAMED : 0) |
                                      (Checked(showTabs_) ? TAB_FLAG_STRIP : 0));
    WriteShared();
    int16_t* indents[4] = {&p.indentLeft, &p.indentRight, &p.indentTop, &p.indentBottom};
    for (int i = 0; i < 4; ++i) *indents[i] = static_cast<int16_t>(ClampToInt16(indents_[i].Value()));
    // A tab holds its picture and a pixel around it.
    p.tabWidth = static_cast<uint8_t>(ClampToByte(std::max(tabWidth_.Value(), p.tabIconWidth + 2)));
    p.tabHeight = static_cast<uint8_t>(ClampToByte(std::max(tabHeight_.Value(), p.tabIconHeight + 2)));
    return true;
}

void LauncherParamsDialog::LayoutRows() {
    const RECT area = ContentArea();
    const int x = X(kMargin);
    const int width = std::max(0, static_cast<int>(area.right) - 2 * x);
    const int row = Y(kRowHeight);
    const int step = row + Y(kRowGap);
    int y = Y(kMargin);

    Place(border_, x, y, std::min(width, TextWidth(WindowText(border_)) + X(kCheckMarkUnits)), row);
    y += step;
    PlaceFrameRow(x, y, width, row);
    y += step;
    PlaceFillRow(false, x, y, width, row);
    y += step;
    PlaceFillRow(true, x, y, width, row);
    y += step;

    // The indents: two digits each, as the arrows go up to 20.
    const int indentsLabel = TextWidth(WindowText(indentsLabel_));
    int letters[4] = {};
    NumberWidths boxes[4];
    NumberWidths* squeezed[4] = {};
    int needed = indentsLabel;
    for (int i = 0; i < 4; ++i) {
        letters[i] = TextWidth(WindowText(indentLetters_[i]));
        boxes[i] = NumberFor(indents_[i], 2);
        squeezed[i] = &boxes[i];
        needed += letters[i] + boxes[i].total();
    }
    int overflow = Squeeze(squeezed, 4, needed - width);
    // A longer label (as some languages have) still fits: the letters give
    // up their blanks, then the label its end.
    const std::vector<std::wstring> parts = ListParts(LocaleText(27));
    for (int i = 0; i < 4 && overflow > 0; ++i) {
        const int bare = i + 1 < static_cast<int>(parts.size()) ? TextWidth(parts[i + 1]) + X(1) : 0;
        const int given = std::min(overflow, std::max(0, letters[i] - bare));
        letters[i] -= given;
        overflow -= given;
    }
    const int labelWidth = std::max(0, indentsLabel - std::max(0, overflow));
    int at = x;
    Place(indentsLabel_, at, y, labelWidth, row);
    at += labelWidth;
    for (int i = 0; i < 4; ++i) {
        Place(indentLetters_[i], at, y, letters[i], row);
        at += letters[i];
        PlaceNumber(indents_[i], at, y, boxes[i], row);
        at += boxes[i].total();
    }
    y += step;

    Place(showTabs_, x, y, std::min(width, TextWidth(WindowText(showTabs_)) + X(kCheckMarkUnits)), row);
    y += step;

    // The two size rows' labels as wide as the wider of the two.
    const int sizeLabel = std::max(TextWidth(WindowText(tabSizeLabel_)), TextWidth(WindowText(iconSizeLabel_)));
    const int times = TextWidth(L" X ");
    const NumberWidths box = NumberFor(tabWidth_, 3);
    struct SizeRow {
        HWND label, timesLabel;
        NumberBox& first;
        NumberBox& second;
    } rows[2] = {{tabSizeLabel_, tabTimes_, tabWidth_, tabHeight_}, {iconSizeLabel_, iconTimes_, iconWidth_, iconHeight_}};
    for (SizeRow& sizeRow : rows) {
        Place(sizeRow.label, x, y, sizeLabel, row);
        PlaceNumber(sizeRow.first, x + sizeLabel, y, box, row);
        Place(sizeRow.timesLabel, x + sizeLabel + box.total(), y, times, row);
        PlaceNumber(sizeRow.second, x + sizeLabel + box.total() + times, y, box, row);
        y += step;
    }
    PlaceCaptionRow(x, y, row);
}

// Made on first use and kept for the rest of the run, as the form is.
LauncherParamsDialog& TheDialog() {
    static std::unique_ptr<LauncherParamsDialog> dialog(new LauncherParamsDialog());
    return *dialog;
}

}  // namespace

bool EditLauncherParams(HWND owner, Params& params) { return TheDialog().Edit(owner, params); }
