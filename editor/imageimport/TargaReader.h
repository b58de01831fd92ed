// Truevision Targa pictures: colour-mapped, true-colour and grey, plain or
// run-length coded, decoded into a 32-bit colour bitmap and, for 32-bit true
// colour, a bitmap whose grey level is the alpha.
#pragma once

#include "Handles.h"

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

class TargaReader {
  public:
    enum class Error {
        None,
        Missing,          // the file cannot be opened or read
        Truncated,        // the bytes end before the header, map or pixels do
        BadColourMap,     // a colour-map entry size other than 15, 16, 24 or 32
        UnsupportedType,  // an image type or pixel depth the reader does not know
        TooLarge,         // dimensions beyond the picture limits
    };

    bool LoadFromFile(const wchar_t* path);
    bool LoadFromMemory(const uint8_t* data, size_t size);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Empty() const { return !colour_; }
    bool HasAlpha() const { return hasAlpha_; }
    Error LastError() const { return error_; }
    static const wchar_t* ErrorText(Error error);

    // Bottom-up 32-bit DIB sections owned by the reader; the alpha bitmap
    // exists only when HasAlpha().
    HBITMAP Colour() const { return colour_.get(); }
    HBITMAP Alpha() const { return alpha_.get(); }
    // Draws the colour picture stretched into the rectangle.
    void Draw(HDC dc, const RECT& target) const;

  private:
    void Clear();

    int32_t width_ = 0;
    int32_t height_ = 0;
    bool hasAlpha_ = false;
    Error error_ = Error::None;
    GdiObject<HBITMAP> colour_;
    GdiObject<HBITMAP> alpha_;
};
