// The fill row of the parameter dialogs: a label, a colour list, a track bar
// for the fill's transparency (0 opaque .. 255 invisible) and the value: the
// opacity in percent, on the fill as it looks over white.
//
// Only the colour list and the track bar are windows, children of the
// dialog under IDs made from the row's (PartId); the label and the value are
// cells of the dialog's rows, which the dialog paints (Cells). The dialog
// hands the row every message (OnMessage), so that the row sees its parts'
// changes; a change of the colour or of the track bar is reported to the
// dialog as WM_COMMAND with the row's ID and FillRow::kChanged, and the
// value's cell, whose ID is the row's, is then to be painted again.
#pragma once

#include "ColourList.h"
#include "DialogScale.h"
#include "RowLayout.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Opacity in percent of a fill with transparency T: 100 - Round(T / 255 * 100).
int FillOpacityPercent(int transparency);
// Each of red, green and blue: min(255, Round(T + (255 - T) * channel / 255)),
// the fill over white. `colour` is a colour reference ("Sys" resolved).
COLORREF FillOverWhite(COLORREF colour, int transparency);

class FillRow {
  public:
    static constexpr WORD kChanged = EN_CHANGE;
    // The parts that are windows.
    static constexpr int kComboColour = 2;
    static constexpr int kTrackTransparency = 3;
    // Widths in 96-dpi units of the colour list, the value and the gaps on
    // either side of the track bar.
    static constexpr int kColourListUnits = 46;
    static constexpr int kValueUnits = 34;
    static constexpr int kGapUnits = 2;

    // The window ID of part `part` of the row `rowId`.
    static int PartId(int rowId, int part) { return rowId * 10 + part; }

    FillRow() = default;
    FillRow(const FillRow&) = delete;
    FillRow& operator=(const FillRow&) = delete;

    // Makes the colour list (with "Sys") and the track bar, visible
    // children of `parent`; the rows place them.
    bool Create(HWND parent, int id, const DialogLayout& layout);
    int id() const { return id_; }

    void SetLabel(const std::wstring& text) { label_ = text; }
    const std::wstring& label() const { return label_; }
    // The row's cells: the label (ID `labelId`; the labels of a group of
    // rows share `labelColumn`, and so one width), the colour list, the track
    // bar filling the rest, and the value at the right end.
    std::vector<LayoutCell> Cells(int labelId, int labelColumn);

    // A message of the dialog: true when it was a change of one of the
    // row's parts, which the row has taken and reported.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void SetColour(uint32_t value);
    uint32_t Colour() const { return colours_.Colour(); }
    bool IsSys() const { return colours_.IsSys(); }
    void SetTransparency(int transparency);
    int Transparency() const;
    // What the value shows for "Sys": the row's theme colour.
    void SetSysColour(COLORREF colour);

    // The value's text and background as they are now.
    std::wstring ValueText() const;
    COLORREF PreviewColour() const { return preview_; }
    // Paints the value into its cell: the preview colour with the text
    // centred on it, in black or white, whichever reads on it.
    void PaintValue(HDC dc, const RECT& cell) const;

    ColourList& colours() { return colours_; }
    HWND trackBar() const { return track_; }

  private:
    void UpdatePreview();
    void Notify();

    HWND parent_ = nullptr;
    int id_ = 0;
    HWND track_ = nullptr;
    ColourList colours_;
    std::wstring label_;
    int shownTransparency_ = 0;  // the position the value shows
    COLORREF sysColour_ = 0;
    COLORREF preview_ = RGB(255, 255, 255);
};
