// The fill row of the parameter dialogs: a label, a colour list, a track bar
// for the fill's transparency (0 opaque .. 255 invisible) and a value label
// that shows the opacity in percent on the fill as it looks over white.
// A change of the colour or of the track bar is reported to the parent as
// WM_COMMAND with the row's ID and FillRow::kChanged.
#pragma once

#include "BoundWindow.h"
#include "ColourList.h"
#include "DialogScale.h"

#include <windows.h>

#include <cstdint>
#include <string>

// Opacity in percent of a fill with transparency T: 100 - Round(T / 255 * 100).
int FillOpacityPercent(int transparency);
// Each of red, green and blue: min(255, Round(T + (255 - T) * channel / 255)),
// the fill over white. `colour` is a colour reference ("Sys" resolved).
COLORREF FillOverWhite(COLORREF colour, int transparency);

class FillRow {
  public:
    static constexpr const wchar_t* kClassName = L"qopFillRow";
    static constexpr WORD kChanged = EN_CHANGE;
    // IDs of the parts inside the row.
    static constexpr int kTextLabel = 1;
    static constexpr int kComboColour = 2;
    static constexpr int kTrackTransparency = 3;
    static constexpr int kTextValue = 4;
    // Widths in 96-dpi units of the colour list and the value label.
    static constexpr int kColourListUnits = 46;
    static constexpr int kValueLabelUnits = 34;

    FillRow() = default;
    FillRow(const FillRow&) = delete;
    FillRow& operator=(const FillRow&) = delete;
    ~FillRow();

    // A visible child of `parent` filling `rect`; the colour list has "Sys".
    bool Create(HWND parent, int id, const RECT& rect, const DisplayScale& scale);
    HWND hwnd() const { return hwnd_; }

    void SetLabel(const std::wstring& text);
    // The label text's width in pixels in the row's font; the dialog gives
    // the labels of a group of rows the widest of them (SetLabelWidth).
    int LabelTextWidth() const;
    void SetLabelWidth(int pixels);

    void SetColour(uint32_t value);
    uint32_t Colour() const { return colours_.Colour(); }
    bool IsSys() const { return colours_.IsSys(); }
    void SetTransparency(int transparency);
    int Transparency() const;
    // What the preview shows for "Sys": the row's theme colour.
    void SetSysColour(COLORREF colour);

    // The value label's text and background as they are now.
    std::wstring ValueText() const;
    COLORREF PreviewColour() const { return preview_; }

    ColourList& colours() { return colours_; }
    HWND trackBar() const { return track_; }
    HWND valueLabel() const { return value_; }

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnColourStatic(HDC dc, HWND control);
    void UpdatePreview();
    void Layout();
    void Notify();

    HWND hwnd_ = nullptr;
    HWND label_ = nullptr;
    HWND track_ = nullptr;
    HWND value_ = nullptr;
    ColourList colours_;
    HFONT font_ = nullptr;  // given by WM_SETFONT, not owned
    HBRUSH previewBrush_ = nullptr;
    DisplayScale scale_;
    int labelWidth_ = 0;
    int shownTransparency_ = 0;  // the position the value label shows
    COLORREF sysColour_ = 0;
    COLORREF preview_ = RGB(255, 255, 255);
};
