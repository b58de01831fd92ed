// Icon images found in a file: one record per image with its decoded colour
// and mask bitmaps, in the order of the file, and the callback the list calls
// once a file's directory has been read.
#pragma once

#include "Handles.h"

#include <windows.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

struct TIconRec {
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t colourCount = 0;  // from the directory, or bits per pixel of a decoded image
    uint8_t reserved = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t bytesInRes = 0;
    uint32_t imageOffset = 0;        // offset in an icon file, or resource number in a program
    GdiObject<HBITMAP> colour;       // decoded colour image (DIB section) or none
    GdiObject<HBITMAP> mask;         // decoded 1-bit mask (DIB section) or none
    std::wstring name;               // the icon group the image belongs to
};

class IconList {
  public:
    using LoadedCallback = std::function<void(IconList&)>;

    size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    TIconRec& operator[](size_t index) { return items_[index]; }
    const TIconRec& operator[](size_t index) const { return items_[index]; }
    TIconRec& Add() { return items_.emplace_back(); }
    void Delete(size_t index) { items_.erase(items_.begin() + (ptrdiff_t)index); }
    void Clear() { items_.clear(); }

    // Called by the readers once a file's directory entries are in the list,
    // before the images are decoded.
    void SetLoaded(LoadedCallback loaded) { loaded_ = std::move(loaded); }
    void Loaded() {
        if (loaded_) loaded_(*this);
    }

  private:
    std::vector<TIconRec> items_;
    LoadedCallback loaded_;
};
