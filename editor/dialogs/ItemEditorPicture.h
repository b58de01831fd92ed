// The item editor's picture and where it comes from: a copy of the item's
// icon, a picture or program file, a meter file (its last picture, the
// meter's path kept for the item), or what an added action brings; and the
// preview the dialog paints of it.
#pragma once

#include "Handles.h"

#include <windows.h>

#include <string>

struct DIB;

// The file dialog's filter list for pictures, meters and programs.
std::wstring ItemPictureFilters();
// Whether `path` names a meter file (its extension in any case).
bool IsMeterFile(const std::wstring& path);

// A meter file's size and name, as the fields take them.
struct MeterChoice {
    int width = 0;
    int height = 0;
    std::wstring name;  // the file-name part of the path
};

class ItemPicture {
  public:
    const DIB* get() const { return picture_.get(); }
    bool empty() const { return !picture_; }
    bool meterMode() const { return meterMode_; }
    const std::wstring& meterPath() const { return meterPath_; }

    // A copy of `icon` (none for none), out of meter mode.
    void CopyOf(const DIB* icon);
    // Takes `picture` in place of the current one (none keeps none).
    void Take(DIB* picture);
    // The picture of a picture or program file at the given size; none
    // when it cannot be read. Out of meter mode.
    void LoadFile(const std::wstring& path, int width, int height);
    // The meter's last picture and its path when the meter file reads, in
    // meter mode; false, with nothing changed, when it does not.
    bool LoadMeter(const std::wstring& path, MeterChoice* choice);
    // No picture, out of meter mode.
    void Clear();
    // The picture drawn stretched at the given size into a new 32-bit
    // picture for the item; none without a picture.
    DIB* ForItem(int width, int height) const;

    // The preview: `box` white inside a black frame, the picture over white
    // with its transparency, stretched to width x height and centred.
    void Paint(HDC dc, const RECT& box, int width, int height) const;

  private:
    // The picture over white, with its transparency: made at its first
    // paint and kept while the picture stays.
    const DIB* OnWhite() const;

    DibHandle picture_;
    mutable DibHandle onWhite_;
    bool meterMode_ = false;
    std::wstring meterPath_;
};
