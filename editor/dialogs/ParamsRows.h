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

#include "Types.h"

#include <windows.h>

#include <cstdint>
#include <string>

struct Params;

// The theme bits of tabThemeColors and itemThemeColors.
constexpr uint8_t kThemeFrame = 0x01;
constexpr uint8_t kThemeFillActive = 0x02;    // the active tab's, the pressed item's fill
constexpr uint8_t kThemeFillInactive = 0x04;  // the other tabs', the items' fill
constexpr uint8_t kThemeSystemFont = 0x08;
constexpr uint8_t kThemeText = 0x10;
constexpr uint8_t kThemeTextActive = 0x20;
// Bit 1 of tabFlags and itemFlags: captions are drawn.
constexpr uint8_t kCaptionsFlag = 0x02;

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

// The control IDs the shared rows take in one dialog; each number box's
// up-down takes the ID after its box.
struct SharedRowIds {
    int textStroke, editStroke, textAngle, editAngle, textColour, comboFrameColour;
    int fillInactive, fillActive;
    int checkCaptions, fontButton, checkOwnFont;
};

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

    // Places, in pixels, the frame row, a fill row and the captions row at
    // top `y` across the content's width from `x`.
    void PlaceFrameRow(int x, int y, int width, int height);
    void PlaceFillRow(bool active, int x, int y, int width, int height);
    void PlaceCaptionRow(int x, int y, int height);
    // Shows `value` in a number box, also beyond its arrows' range.
    static void SetNumber(NumberBox& box, int value);
    // A number box's two parts across, in pixels.
    struct NumberWidths {
        int edit = 0;
        int arrows = 0;
        int total() const { return edit + arrows; }
    };
    // Room for `digits` digits beside the system's arrows.
    NumberWidths NumberFor(const NumberBox& box, int digits) const;
    int DigitsRoom(const NumberBox& box, int digits) const;
    // Takes up to `overflow` pixels from the boxes of one row, narrowing
    // their arrows first and then the room around their digits; what could
    // not be taken is returned.
    int Squeeze(NumberWidths* const* boxes, int count, int overflow) const;
    // A number box placed with its arrows at its right end.
    void PlaceNumber(NumberBox& box, int x, int y, const NumberWidths& widths, int height);
    // A control moved only when it is not where it belongs.
    static void Place(HWND control, int x, int y, int width, int height);
    // A control's text set only when it differs from what it shows.
    static void SetText(HWND control, const std::wstring& text);
    static void SetCheck(HWND control, bool checked);
    static bool Checked(HWND control);

    // 96-dpi units across and down in pixels.
    int X(int units) const;
    int Y(int units) const;

    HWND MakeLabel(int id, bool centred = false);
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

    const SharedRowSpec spec_;
    Params* params_ = nullptr;
    // The shell colour table, while the dialog is open.
    int32_t colourCount_ = 0;
    ColorValue* colourTable_ = nullptr;
    // The font's pixel height and point size at opening: an untouched
    // height gives back the size it was made from.
    int openedPixelHeight_ = 0;
    float openedPointSize_ = 0.0f;

    HWND strokeLabel_ = nullptr, angleLabel_ = nullptr, colourLabel_ = nullptr;
    NumberBox stroke_, angle_;
    ColourList frameColour_;
    FillRow fillInactive_, fillActive_;
    HWND captions_ = nullptr, ownFont_ = nullptr;
    FontButton font_;
};
