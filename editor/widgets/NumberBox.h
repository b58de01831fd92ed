// A number box: an edit box that takes digits only, bound to an up-down
// control with a range. The arrows (and the up and down keys) stop at the
// range's ends. A value typed beyond the range is either kept as typed, for
// the fields whose dialog reads it as it stands, or brought into the range
// when the box loses the focus.
#pragma once

#include "DialogScale.h"

#include <windows.h>

enum class BeyondRange { KeepTyped, Clamp };

class NumberBox {
  public:
    NumberBox() = default;
    NumberBox(const NumberBox&) = delete;
    NumberBox& operator=(const NumberBox&) = delete;

    // Makes the edit box (ID `id`) with its up-down (ID `id` + 1) at a box
    // of 96-dpi units; false when the system refuses either.
    bool Create(HWND parent, int id, const DialogLayout& layout, int x, int y, int width, int height, int minimum,
                int maximum, BeyondRange beyond);

    void SetValue(int value);
    // The text read as a decimal number: blanks around it ignored, an
    // optional sign, the digits up to the first other character; no digits
    // gives 0.
    int Value() const;

    HWND edit() const { return edit_; }
    HWND upDown() const { return upDown_; }

  private:
    static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    HWND edit_ = nullptr;
    HWND upDown_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 0;
    BeyondRange beyond_ = BeyondRange::KeepTyped;
};

// The decimal reading of NumberBox::Value for any text.
int ReadDecimal(const wchar_t* text);
