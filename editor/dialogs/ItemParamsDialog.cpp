/*
 * Lets the user edit the item half of Params in a dialog built on ParamsDialogBase. The base
 * handles the frame, fill and caption rows, using the control IDs in kSpec and the field addresses
 * from Half. This class adds one check box of its own, filled from itemFlags by FillOwnRows and
 * stored by WriteBack after the shared rows.
 */
#include "ItemParamsDialog.h"

#include "Localisation.h"
#include "ParamsRows.h"
#include "WindowText.h"

#include "Records.h"

#include <algorithm>
#include <memory>

namespace {

// Rows in 96-dpi units: the frame and fill rows 18 high, the two check box
// rows 19.
constexpr int kRowHeight = 18;
constexpr int kCheckRowHeight = 19;

// The IDs go by position: two swapped ones would still compile but attach controls to the wrong
// rows.
const SharedRowSpec kSpec = {
    kItemParamsDialogClass,
    {kItemParamsTextStroke, kItemParamsEditStroke, kItemParamsTextAngle, kItemParamsEditAngle,
     kItemParamsTextColour, kItemParamsComboFrameColour, kItemParamsFillNormal, kItemParamsFillPressed,
     kItemParamsTextFillNormal, kItemParamsTextFillPressed, kItemParamsCheckCaptions, kItemParamsFontButton,
     kItemParamsCheckOwnFont},
    50,
    45,
    38,
    34,
};

class ItemParamsDialog : public ParamsDialogBase {
  public:
    ItemParamsDialog() : ParamsDialogBase(kSpec) {}

  private:
    // Gives addresses inside params(), so the shared rows work on the fields themselves; the order
    // of the entries matters.
    ParamsHalf Half() override {
        Params& p = params();
        return ParamsHalf{&p.itemFrameWidth, &p.itemCornerRadius, &p.itemFrameColor, &p.itemFill,
                          &p.itemFillPressed, &p.itemFlags,       &p.itemThemeColors, &p.itemFontName,
                          &p.itemFontSize,    &p.itemFontStyle,   &p.itemTextColor,   &p.itemTextColorPressed};
    }

    bool MakeOwnRows() override {
        loadAll_ = MakeCheck(kItemParamsCheckLoadAll);
        return loadAll_ != nullptr;
    }
    void SetOwnTexts() override { SetText(loadAll_, LocaleText(62)); }
    // The box says the opposite of the flag: ticked means that ITEM_FLAGS_ICONS_ON_DEMAND is
    // clear.
    void FillOwnRows() override { SetCheck(loadAll_, (params().itemFlags & ITEM_FLAGS_ICONS_ON_DEMAND) == 0); }
    bool WriteBack() override {
        WriteShared();
        Params& p = params();
        // Replaces this one bit and keeps the others, including what WriteShared has just stored
        // there.
        p.itemFlags = static_cast<uint8_t>((p.itemFlags & ~ITEM_FLAGS_ICONS_ON_DEMAND) |
                                           (Checked(loadAll_) ? 0 : ITEM_FLAGS_ICONS_ON_DEMAND));
        return true;
    }
    void LayoutRows() override;

    HWND loadAll_ = nullptr;
};

void ItemParamsDialog::LayoutRows() {
    RowLayout& layout = rows();
    // The layout is kept between calls, so without this a second layout would add the rows again.
    layout.Clear();
    layout.AddRow(kRowHeight, FrameRow(), kFrameRowBreak);
    layout.AddRow(kRowHeight, FillRowCells(false));
    layout.AddRow(kRowHeight, FillRowCells(true));
    layout.AddRow(kCheckRowHeight, CaptionRow());
    layout.AddRow(kCheckRowHeight, {Check(loadAll_)});
    ArrangeRows();
}

// Made on first use and kept for the rest of the run, as the form is.
ItemParamsDialog& TheDialog() {
    static std::unique_ptr<ItemParamsDialog> dialog(new ItemParamsDialog());
    return *dialog;
}

}  // namespace

bool EditItemParams(HWND owner, Params& params) { return TheDialog().Edit(owner, params); }

void MakeItemParamsAhead(HWND owner, Params& params) {
    if (TheDialog().hwnd()) return;
    // Made hidden and closed as a Cancel: the parameters stay as they are.
    TheDialog().MakeAheadAtNextRun();
    TheDialog().Edit(owner, params);
}
