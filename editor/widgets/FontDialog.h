// The editor's font dialog: a modal full-screen dialog with the system's
// font families (each marked raster, device or TrueType), the size in
// pixels, the colour list, optionally a second colour list with its own
// label, the style check boxes and a sample drawn with the chosen font and
// colours. Ok and Cancel are the soft keys. Its texts come from the font
// dialog table when it opens.
#pragma once

#include "ColourList.h"
#include "ModalDialog.h"
#include "NumberBox.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

// Style bits of a launcher font.
constexpr uint32_t kFontBold = 1;
constexpr uint32_t kFontItalic = 2;
constexpr uint32_t kFontUnderline = 4;
constexpr uint32_t kFontStrikeOut = 8;

// A font as the launcher stores it, and the colour beside it (the active or
// pressed caption colour, or a meter text's shadow).
struct FontChoice {
    std::wstring face;
    int pixelHeight = 0;
    uint32_t style = 0;        // kFontBold | kFontItalic | ...
    uint32_t colour = 0;       // a colour reference, or kSysColour
    uint32_t extraColour = 0;  // the second list's value
};

// The kind of a font family, as its mark in the list shows it.
enum class FontKind { Raster, Device, TrueType, Unknown };

struct FontFamily {
    std::wstring face;
    FontKind kind;
};

// The font families of the screen, one per face, sorted by face without
// regard to case; vertical faces ("@...") are left out.
std::vector<FontFamily> ScreenFontFamilies();

class FontDialog : public ModalDialog {
  public:
    static constexpr const wchar_t* kClassName = L"qopFontDialog";
    // Control IDs.
    static constexpr int kTextFont = 1001;
    static constexpr int kListFace = 1002;
    static constexpr int kTextSize = 1003;
    static constexpr int kEditSize = 1004;  // its up-down is kEditSize + 1
    static constexpr int kTextColour = 1006;
    static constexpr int kComboColour = 1007;
    static constexpr int kTextExtraColour = 1008;
    static constexpr int kComboExtraColour = 1009;
    static constexpr int kTextStyle = 1010;
    static constexpr int kCheckBold = 1011;
    static constexpr int kCheckItalic = 1012;
    static constexpr int kCheckUnderline = 1013;
    static constexpr int kCheckStrikeOut = 1014;
    static constexpr int kTextPattern = 1015;
    static constexpr int kPaintSample = 1016;

    // `withSys`: both colour lists start with "Sys". `extraLabelText`: the
    // interface text that labels the second colour list (35 "Active:",
    // 36 "Shadow:"), or -1 for no second list.
    FontDialog(bool withSys, int extraLabelText);

    // Shows the dialog over `owner` with `title` until Ok or Cancel. On Ok
    // `font` becomes what was chosen and the result is true; on Cancel
    // `font` is left as it was.
    bool Show(HWND owner, const std::wstring& title, FontChoice& font);

    bool hasExtraColour() const { return extraLabelText_ >= 0; }

    // What the sample is drawn on: the fills the captions are seen on, one
    // for the font's colour and one for the second colour; CLR_INVALID for
    // the window's colour, which is also what a dialog shows unless told.
    void SetSampleFills(COLORREF forColour, COLORREF forExtra) {
        fills_[0] = forColour;
        fills_[1] = forExtra;
        RedrawSample();
    }

  private:
    bool OnInit() override;
    bool OnOk() override;
    void OnSize() override { Layout(); }
    SoftKeyTexts SoftKeys() const override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnNotify(NMHDR* header, LRESULT& result) override;
    bool OnDrawItem(const DRAWITEMSTRUCT* item) override;
    void Layout();
    int LabelHeight() const;
    void PlaceStyles(int firstTop, int secondTop, int width, int margin, int gap, int row);
    void SetTexts();
    void FillFaces(const std::wstring& current);
    void FitFaceColumn();
    void Load(const FontChoice& font);
    FontChoice Read() const;
    void DrawSample(const DRAWITEMSTRUCT& item) const;
    // Not before the sample exists: a null window would repaint every one.
    void RedrawSample() const {
        if (sample_) InvalidateRect(sample_, nullptr, TRUE);
    }

    HWND faces_ = nullptr;
    HWND sample_ = nullptr;
    COLORREF fills_[2] = {CLR_INVALID, CLR_INVALID};
    ImageListHandle marks_;  // the list view borrows it
    NumberBox size_;
    ColourList colour_;
    ColourList extraColour_;
    bool withSys_;
    int extraLabelText_;
    FontChoice initial_;  // what Show was given: the face stays when none is picked
    FontChoice chosen_;   // what Ok read back
};
