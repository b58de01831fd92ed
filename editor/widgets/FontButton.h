// The font button of the parameter dialogs and the meter editor: a push
// button labelled "Font" (text 18) that holds a font (face, pixel height,
// style, colour) and the colour beside it (the active or pressed caption
// colour, or the shadow of a meter's text). Pressing it opens the font
// dialog, made on first use and kept, with "Sys" in both colour lists and
// the second list labelled by the text the owner names. On Ok the button
// takes the dialog's font and tells its parent: WM_COMMAND with the
// button's ID and FontButton::kChanged.
#pragma once

#include "BoundWindow.h"
#include "FontDialog.h"

#include <windows.h>

#include <memory>

class FontButton {
  public:
    static constexpr const wchar_t* kClassName = L"qopFontButton";
    static constexpr WORD kChanged = EN_CHANGE;
    static constexpr int kButtonFont = 1;  // the push button inside

    FontButton() = default;
    FontButton(const FontButton&) = delete;
    FontButton& operator=(const FontButton&) = delete;
    ~FontButton();

    // A visible child of `parent` filling `rect`. `titleText` is the
    // interface text that titles the dialog (46 "Tabs font", 45 "Shortcuts
    // font"); `extraLabelText` labels its second colour list (35 "Active:",
    // 36 "Shadow:").
    bool Create(HWND parent, int id, const RECT& rect, int titleText, int extraLabelText);
    HWND hwnd() const { return hwnd_; }
    HWND button() const { return button_; }

    // The label from the text table; owners call it when they set their texts.
    void SetTexts();

    void SetFont(const FontChoice& font) { font_ = font; }
    // The fills the dialog's sample is drawn on (FontDialog::SetSampleFills).
    void SetSampleFills(COLORREF forColour, COLORREF forExtra) {
        fills_[0] = forColour;
        fills_[1] = forExtra;
    }
    const FontChoice& font() const { return font_; }

    // What a press does: the dialog over the button's window; true on Ok.
    bool Choose();

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    HWND button_ = nullptr;
    int titleText_ = 18;
    int extraLabelText_ = 35;
    FontChoice font_;
    COLORREF fills_[2] = {CLR_INVALID, CLR_INVALID};
    std::unique_ptr<FontDialog> dialog_;
};
