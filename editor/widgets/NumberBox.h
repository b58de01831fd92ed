// A number box: one edit window that takes digits only and draws its own
// up and down arrows in its frame, at its right end. The arrows (tapped, or
// held for repeated steps) and the up and down keys stop at the range's
// ends. A value typed beyond the range is either kept as typed, for the
// fields whose dialog reads it as it stands, or brought into the range when
// the box loses the focus.
//
// One window instead of an edit beside an up-down control: every child
// window costs a dialog time each time it is shown, and the arrows strip is
// made as wide as the soft-key bar is high, so that a finger hits it.
#pragma once

#include "DialogScale.h"

#include <windows.h>

enum class BeyondRange { KeepTyped, Clamp };

class NumberBox {
  public:
    NumberBox() = default;
    NumberBox(const NumberBox&) = delete;
    NumberBox& operator=(const NumberBox&) = delete;

    // Makes the box (ID `id`) at a box of 96-dpi units (the arrows inside
    // it); false when the system refuses it.
    bool Create(HWND parent, int id, const DialogLayout& layout, int x, int y, int width, int height, int minimum,
                int maximum, BeyondRange beyond);

    void SetValue(int value);
    // The text read as a decimal number: blanks around it ignored, an
    // optional sign, the digits up to the first other character; no digits
    // gives 0.
    int Value() const;
    // One step of the arrows: the value brought into the range, then moved
    // by `delta` and kept in it.
    void Step(int delta);

    HWND edit() const { return edit_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // The arrows strip across: the soft-key bar's height, in 96-dpi units
    // for a layout and in pixels as the bar is made at the screen's density.
    static constexpr int kArrowsUnits = 26;
    static int ArrowsWidth();
    // The width, in pixels and in the box's font, that shows the range's
    // longest number whole beside the arrows (border and margins included).
    int FitWidth() const;
    // Which arrow lies under a point of the screen: +1 up, -1 down, 0 none.
    int ArrowAt(POINT screen) const;

  private:
    static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The arrows strip in window coordinates.
    RECT ArrowsRect() const;
    void PaintArrows() const;
    void Press(int arrow);
    void Release();
    void Paste();

    HWND edit_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 0;
    BeyondRange beyond_ = BeyondRange::KeepTyped;
    int pressed_ = 0;  // the arrow held down: +1, -1 or 0
    bool repeating_ = false;
};

// The decimal reading of NumberBox::Value for any text.
int ReadDecimal(const wchar_t* text);
