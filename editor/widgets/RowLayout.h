// The editor's row layout: a window's content as rows of cells, each row a
// height in 96-dpi units and its cells from left to right. A cell is a
// window placed there (what takes input), a text painted there, or a
// picture the owner paints there. Lengths in units become pixels once, by
// the display scale with halves rounded to even; texts are measured in the
// layout's font.
//
// Fitting a row to the width it has, in this order: every cell takes its
// natural width (a text its extent, a window its units or pixels, a filling
// cell its floor); texts that may give up their blanks do so, from the
// row's right end leftwards, while the row is too wide; then texts allowed
// two lines are narrowed to their widest word or half their length; the
// filling cell then takes what is left, never less than its floor. A row
// still too wide that may break goes on two lines, the cells from its break
// on the second, each line fitted by the same rules. Cells
// that share a column take, in every row, the width of the widest of them
// that every row can afford.
//
// The owner arranges the layout for a width, places its windows (a window
// is moved only when it is not where it belongs), paints the painted cells
// in its WM_PAINT, and reads the content's height to scroll a content
// taller than its room; every place and paint takes a scroll offset.
#pragma once

#include "DialogScale.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct LayoutCell {
    enum class Kind { Text, Window, Painted };
    Kind kind = Kind::Text;
    int id = 0;                   // the owner's name for the cell, 0 for none
    std::wstring text;            // Text: what is painted; Window: the text it shows, when it is sized by it
    HWND window = nullptr;        // Window: what is placed
    int units = 0;                // Window, Painted: width in 96-dpi units
    int pixels = 0;               // Window, Painted: width in pixels, when no units
    bool fill = false;            // takes the rest of the row
    int floorUnits = 0;           // a filling cell's narrowest
    int column = 0;               // > 0: as wide as every cell of that column
    bool centred = false;         // Text: centred in its cell
    bool blanksGiven = true;      // Text: may give up its leading and trailing blanks
    bool twoLines = false;        // Text: may take two lines
    bool greyed = false;          // Text: in the colour of a disabled control's text
    std::function<void(HDC, const RECT&)> paint;  // Painted: draws the cell

    static LayoutCell Label(std::wstring text, int id = 0);
    static LayoutCell Control(HWND window, int units);
    static LayoutCell ControlPixels(HWND window, int pixels);
    static LayoutCell Filling(HWND window, int floorUnits);
    // A window as wide as `text` in the layout's font and `extraUnits`
    // (a check box's mark, a button's edges), at least `floorUnits`.
    static LayoutCell Sized(HWND window, std::wstring text, int extraUnits, int floorUnits = 0);
    static LayoutCell Picture(int units, std::function<void(HDC, const RECT&)> paint, int id = 0);
    LayoutCell& InColumn(int n) { column = n; return *this; }
    LayoutCell& Centred() { centred = true; return *this; }
    LayoutCell& OnTwoLines() { twoLines = true; return *this; }
    LayoutCell& KeepBlanks() { blanksGiven = false; return *this; }
    LayoutCell& Greyed(bool on) { greyed = on; return *this; }
};

class RowLayout {
  public:
    // `font` measures and paints the texts (null: the system's GUI font);
    // `marginUnits` around the content, `gapUnits` between rows.
    RowLayout(const DisplayScale& scale, HFONT font, int marginUnits, int gapUnits);

    void Clear() { rows_.clear(); }
    void SetFont(HFONT font) { font_ = font; }
    HFONT font() const { return font_; }
    void SetScale(const DisplayScale& scale) { scale_ = scale; }
    void SetSpacing(int marginUnits, int gapUnits) {
        marginUnits_ = marginUnits;
        gapUnits_ = gapUnits;
    }
    // Adds a row `heightUnits` high; returns its index. `breakAt` > 0: the
    // row may go on two lines, cells from that index on the second.
    int AddRow(int heightUnits, std::vector<LayoutCell> cells, int breakAt = 0);
    // Whether a row took two lines.
    bool Broken(int row) const { return rows_[row].broken; }
    LayoutCell& cell(int row, int index) { return rows_[row].cells[index].cell; }

    // Works out every cell's place for a content `widthPixels` wide.
    void Arrange(int widthPixels);
    // The content's height in pixels: the last row's bottom and the margin.
    int ContentHeight() const { return contentHeight_; }
    // A cell's place in content pixels (not scrolled); empty when unknown.
    RECT CellRect(int row, int index) const;
    RECT CellRectOf(int id) const;
    RECT CellRectOf(HWND window) const;
    // Whether a text cell was given two lines.
    bool OnTwoLines(int row, int index) const { return rows_[row].cells[index].wrapped; }
    // How far the widest row still passes the width, 0 when all fit.
    int Overflow() const { return overflow_; }

    // Moves the windows that are not at their cells, the content scrolled
    // up by `scroll` pixels; returns how many were moved.
    int Place(int scroll = 0) const;
    // Paints the text and picture cells that meet `dc`'s clip box.
    void Paint(HDC dc, int scroll = 0) const;

    // A text cell as Paint draws it: the text it shows, its cell in content
    // pixels, whether on two lines.
    struct PaintedText {
        std::wstring text;
        RECT cell;
        bool twoLines;
    };
    std::vector<PaintedText> PaintedTexts() const;

    int X(int units) const { return ScaleX(scale_, units); }
    int Y(int units) const { return ScaleY(scale_, units); }

  private:
    struct Placed {
        LayoutCell cell;
        int natural = 0;    // pixels before fitting
        int bare = 0;       // a text without the blanks it may give up
        int narrowest = 0;  // a text on two lines, when it may take them
        int width = 0;
        bool wrapped = false;
        RECT rect = {};
    };
    struct Row {
        int heightUnits = 0;
        int breakAt = 0;
        bool broken = false;
        std::vector<Placed> cells;
    };
    // Fits `row` whole, or on two lines when it passes and may break.
    int FitOrBreak(Row& row, const std::vector<int>& columns) const;
    void Measure();
    int TextWidth(HDC dc, const std::wstring& text) const;
    // Fits one row to `width`; cells of a column keep `columns`' widths
    // when given; returns what still passes the width.
    int FitRow(Row& row, int width, const std::vector<int>* columns) const;
    std::vector<int> ColumnWidths() const;
    void PlaceRows();
    static std::wstring ShownText(const Placed& placed);

    DisplayScale scale_;
    HFONT font_ = nullptr;
    int marginUnits_ = 0;
    int gapUnits_ = 0;
    int width_ = 0;
    int contentHeight_ = 0;
    int overflow_ = 0;
    std::vector<Row> rows_;
};
