// The editor's display scale: logical pixels per inch / 96 as a real number,
// one value across and one down, and the placing of a dialog laid out in
// 96-dpi units. Reals become whole pixels by rounding to the nearest integer,
// halves to even.
#pragma once

#include <windows.h>

struct DisplayScale {
    double x = 1.0;  // LOGPIXELSX / 96
    double y = 1.0;  // LOGPIXELSY / 96
};

// The nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
int RoundHalfEven(double value);

// The scale of a device context; 1 when the context reports no density.
DisplayScale ScaleOfDC(HDC dc);
// The scale of the screen.
DisplayScale ScreenScale();

// A length in 96-dpi units as whole pixels across or down.
int ScaleX(const DisplayScale& scale, int units);
int ScaleY(const DisplayScale& scale, int units);

// Lays out controls given in 96-dpi units: each edge's position and each
// length are scaled and rounded on their own, so that the rows of a dialog
// keep their 96-dpi proportions at any density.
class DialogLayout {
  public:
    explicit DialogLayout(const DisplayScale& scale) : scale_(scale) {}

    // The pixel rectangle of a box at (x, y) of width x height units.
    RECT Rect(int x, int y, int width, int height) const;
    // Moves and sizes `control` to that rectangle.
    void Place(HWND control, int x, int y, int width, int height) const;
    // A child control of `parent` with the given class, text, style and ID,
    // placed at that rectangle; null when the system refuses it.
    HWND Create(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y,
                int width, int height, DWORD exStyle = 0) const;

    const DisplayScale& scale() const { return scale_; }

  private:
    DisplayScale scale_;
};
