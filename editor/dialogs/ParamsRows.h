// What the launcher parameters dialog and the item parameters dialog share:
// the frame row (stroke, angle, colour), the pair of fill rows with equally
// wide labels, the captions row with its font button and own-font check box,
// the shell colour table behind the fill previews, the font size in points
// and pixels, and the ranges the typed numbers are kept to.
//
// Both halves of the launcher's parameters keep their theme bits in the
// same places (frame, active fill, inactive fill, system font, caption
// colour, active caption colour) and their captions switch in bit 1 of their
// flags, so one set of rows reads and writes either half.
#pragma once

#include "ColourList.h"
#include "FillRow.h"
#include "FontButton.h"
#include "ModalDialog.h"
#include "NumberBox.h"
#include "RowLayout.h"

#include "Records.h"
#include "Types.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Params;

// Where the frame row goes on to a second line when one does not hold it:
// before the colour's label, the list then filling that line.
constexpr int kFrameRowBreak = 4;

// The theme bits of tabThemeColors and itemThemeColors (kTheme*) are Records.h's.
// The bit of tabFlags and itemFlags that draws the captions: the same in
// both halves, so that one row reads and writes either.
constexpr uint8_t kCaptionsFlag = TAB_FLAG_CAPTIONS;
static_assert(TAB_FLAG_CAPTIONS == ITEM_FLAGS_CAPTIONS, "the captions bit differs between the halves");

// A typed number as the field that keeps it can hold it: a byte field keeps
// 0..255 and a 16-bit field -32768..32767, instead of the low bits of what
// was typed.
int ClampToByte(int value);
int ClampToInt16(int value);

// The fields of one half of Params that the shared rows edit.
struct ParamsHalf {
    uint8_t* frameWidth;
    uint8_t* cornerRadius;
    ColorValue* frameColour;
    FillColor* fillInactive;
    FillColor* fillActive;
    uint8_t* flags;       // bit 1: captions
    uint8_t* themeBits;
    wchar_t** fontName;
    float* fontSize;
    uint8_t* fontStyle;
    ColorValue* textColour;
    ColorValue* textColourActive;
};

// The control IDs the shared rows take in one dialog; the labels' IDs name
// their painted cells. A fill row's ID names its value's painted cell, and
// its colour list and track bar take FillRow::PartId of it.
struct SharedRowIds {
    int textStroke, editStroke, textAngle, editAngle, textColour, comboFrameColour;
    int fillInactive, fillActive, textFillInactive, textFillActive;
    int checkCaptions, fontButton, checkOwnFont;
};

// The column the fill rows' labels share, so that both are as wide as the
// wider; a dialog's own columns take other numbers.
constexpr int kFillLabelColumn = 2;

struct SharedRowSpec {
    const wchar_t* className;
    SharedRowIds ids;
    int strokeMaximum;   // the stroke's up-down limit
    int fontTitleText;   // the text that titles the font dialog
    int inactiveTheme;   // the theme colours the "Sys" previews show
    int activeTheme;
};

// A parameters dialog: a kept full-screen window with the shared rows and
// the rows of its own.
class ParamsDialogBase : public ModalDialog {
  public:
    // Runs the dialog on `params`: true when Ok wrote the fields back.
    bool Edit(HWND owner, Params& params);

  protected:
    explicit ParamsDialogBase(const SharedRowSpec& spec);
    ~ParamsDialogBase() override;

    // The dialog's own rows; the shared ones exist when MakeOwnRows runs.
    virtual bool MakeOwnRows() = 0;
    virtual void SetOwnTexts() = 0;
    virtual void FillOwnRows() = 0;
    // Writes everything back; false keeps the dialog open.
    virtual bool WriteBack() = 0;
    virtual void LayoutRows() = 0;

    // The half of `params()` the shared rows show.
    virtual ParamsHalf Half() = 0;
    Params& params() { return *params_; }

    // Shared rows: made, texts set, filled from the half, written back to it.
    void FillShared();
    void WriteShared();

    // The rows' cells: the frame row, a fill row and the captions row, a
    // number box as wide as its longest number, a check box as its text.
    std::vector<LayoutCell> FrameRow();
    std::vector<LayoutCell> FillRowCells(bool active);
    std::vector<LayoutCell> CaptionRow();
    LayoutCell Number(const NumberBox& box) const;
    LayoutCell Check(HWND control) const;
    // LayoutRows fills the frame's rows() and calls ArrangeRows.

    // Shows `value` in a number box, also beyond its arrows' range.
    static void SetNumber(NumberBox& box, int value);
    // Whether the edit box shows `text`.
    static bool Shows(HWND edit, const std::wstring& text);
    // A control's text set only when it differs from what the dialog set
    // there last; the controls given a text this way do not change it
    // themselves.
    void SetText(HWND control, const std::wstring& text);
    // What SetText set there last, or the window's text.
    std::wstring ShownText(HWND control) const;
    static void SetCheck(HWND control, bool checked);
    static bool Checked(HWND control);

    HWND MakeCheck(int id);
    bool MakeNumber(NumberBox& box, int id, int maximum);

  private:
    bool OnInit() override;
    bool OnReopen() override;
    // The texts, values and places of every row, at each opening.
    void Refill();
    bool OnOk() override { return WriteBack(); }
    void OnSize() override { LayoutRows(); }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    bool MakeSharedRows();
    void SetSharedTexts();
    void UpdateFontButton();
    void PassFillsToFont();
    // Paints the painted cell `id` again where it is now on the screen.
    void RepaintCell(int id);

    const SharedRowSpec spec_;
    Params* params_ = nullptr;
    // The shell colour table, while the dialog is open.
    int32_t colourCount_ = 0;
    ColorValue* colourTable_ = nullptr;
    // The font's pixel height and point size at opening: an untouched
    // height gives back the size it was made from.
    int openedPixelHeight_ = 0;
    float openedPointSize_ = 0.0f;

    // The texts the dialog set on its controls, and each number box's width
    // for its longest number with the box's width it was measured at, so
    // that a reopening need not read them again.
    struct Fit {
        int pixels = 0;
        int measuredAt = -1;
    };
    std::map<HWND, std::wstring> shownTexts_;
    mutable std::map<HWND, Fit> fitWidths_;

    NumberBox stroke_, angle_;
    ColourList frameColour_;
    FillRow fillInactive_, fillActive_;
    HWND captions_ = nullptr, ownFont_ = nullptr;
    FontButton font_;
};
