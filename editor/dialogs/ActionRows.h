// The item editor's action rows: each action of a shortcut's list drawn as a
// two-line row, its background coloured by the action's type, with the
// glyphs of the "RUNICONS" strip (program, parameters, wait, delay).
#pragma once

#include "Dib.h"
#include "Handles.h"

#include <windows.h>

#include <string>

// The glyphs of the strip, 16 x 16 each.
enum ActionGlyph : int { kGlyphProgram = 0, kGlyphParameters = 1, kGlyphWait = 2, kGlyphDelay = 3 };
constexpr int kGlyphSize = 16;

// The row background of an action text by its first character.
COLORREF ActionRowColour(const std::wstring& action);

// What a row shows, read from its action text.
struct ActionRowText {
    std::wstring title;
    std::wstring second;    // empty: no second line
    bool hasSecondLine = false;  // the parameters glyph and line are drawn
    bool wait = false;
    int delay = 0;
    bool supported = true;  // false: the title "Unsupported" only
};
ActionRowText DescribeAction(const std::wstring& action);

// Draws rows: owns the glyph strip (decoded from the program's "RUNICONS"
// resource), the 16 x 16 scratch picture and the row font.
class ActionRowPainter {
  public:
    ActionRowPainter() = default;
    ActionRowPainter(const ActionRowPainter&) = delete;
    ActionRowPainter& operator=(const ActionRowPainter&) = delete;

    // `listFont` is the list's font, from which the row font (height 16) is
    // made; false when the strip cannot be loaded.
    bool Init(HFONT listFont);
    // The same for rows drawn at the integer display scale `scale`: a row
    // is its 96-dpi layout times the scale, its font 16 x scale pixels high
    // and each glyph pixel scale x scale, so that text and glyphs keep their
    // size on a dense screen. The plain Init uses the screen's scale.
    bool Init(HFONT listFont, int scale);
    // The height of a row at that scale: two lines with their margins,
    // (16 + 4) x 2 pixels at 96 dpi.
    static int RowHeight(int scale) { return (kGlyphSize + 4) * 2 * (scale < 1 ? 1 : scale); }
    // One row of an owner-drawn list; `scale` is the integer display scale.
    void Draw(HDC dc, const RECT& row, const std::wstring& action, bool selected, int scale) const;

  private:
    // Glyph `glyph` of the strip at (x, y) of `dc`, over `background`, each
    // of its pixels scale x scale pixels.
    void DrawGlyph(HDC dc, HBRUSH background, int glyph, int x, int y, int scale) const;
    // The lines of a supported action inside the row's inner rectangle.
    void DrawFirstLine(HDC dc, HBRUSH background, const ActionRowText& text, const RECT& inner, int scale) const;
    void DrawSecondLine(HDC dc, HBRUSH background, const ActionRowText& text, const RECT& inner, int scale) const;

    DibHandle strip_;
    DibHandle scratch_;
    GdiObject<HFONT> font_;
    int scale_ = 1;
};
