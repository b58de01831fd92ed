// The meter editor's picture strip: one window that paints a button per
// level picture, side by side from the left in list order, each showing its
// picture at the meter's size with the preview of the text, and scrolls
// sideways. The strip owns the pictures. A tap on a picture selects it and
// gives the strip the focus; the left and right arrows select the picture
// beside the selected one.
//
// It tells its parent of a double tap on a picture: WM_COMMAND with the
// strip's ID and MeterStrip::kDoubleTap; the picture is then selected.
#pragma once

#include "MeterPreview.h"

#include "BoundWindow.h"
#include "Dib.h"
#include "Handles.h"

#include <windows.h>

#include <string>
#include <vector>

class MeterStrip {
  public:
    static constexpr const wchar_t* kClassName = L"qopMeterStrip";
    static constexpr WORD kDoubleTap = 0x4001;
    // Asks the strip where picture wParam's button is: lParam points to a
    // RECT that gets it in the strip's client coordinates, scrolled as
    // shown. The answer is TRUE when there is such a picture.
    static constexpr UINT kGetButtonRect = WM_APP + 0x140;
    // The meter file counts its pictures in a byte.
    static constexpr int kMaxPictures = 255;

    MeterStrip() = default;
    MeterStrip(const MeterStrip&) = delete;
    MeterStrip& operator=(const MeterStrip&) = delete;
    ~MeterStrip();

    bool Create(HWND parent, int id);
    HWND hwnd() const { return hwnd_; }

    // The buttons' size in pixels; the strip is laid out again.
    void SetButtonSize(int width, int height);
    // The strip's height for a button height: the buttons and twice the
    // horizontal scroll bar's height.
    static int HeightFor(int buttonHeight);
    // The frame width of the buttons, in pixels.
    void SetFrameWidth(int pixels) { frameWidth_ = pixels; }

    int Count() const { return static_cast<int>(pictures_.size()); }
    const DIB* Picture(int index) const;
    const std::vector<DIB*>& pictures() const { return pictures_; }
    int Selected() const { return selected_; }
    // Selects picture `index` (none for -1), scrolls it into view and, with
    // `focus`, gives its button the focus.
    void Select(int index, bool focus);

    // Takes `picture` into the list after the selected one (first when none
    // is selected) and selects it with the focus; false, and the picture
    // not taken, when the list is full or there is no picture.
    bool InsertAfterSelected(DIB* picture);
    // Replaces picture `index` (the old one is freed); false, and the
    // picture not taken, for no such index or no picture.
    bool Replace(int index, DIB* picture);
    // Takes the selected picture out and frees it; the one after it (or the
    // new last one) becomes selected.
    void RemoveSelected();
    // Frees every picture.
    void Clear();
    // Takes pictures in place of the current ones, none selected.
    void SetPictures(std::vector<DIB*> pictures);

    // New settings: every picture is drawn again, with the text measured
    // anew.
    void SetSettings(const MeterSettings& settings);
    const MeterSettings& settings() const { return settings_; }
    // Draws every picture again now, measuring the text anew.
    void RedrawAll();
    // The text the pictures show now.
    const std::wstring& text() const { return text_; }

  private:
    template <typename> friend LRESULT CALLBACK BoundWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnScroll(int code);
    void OnTap(LPARAM at, bool twice);
    void OnKey(WPARAM key);
    void Paint(HDC dc, const RECT& area);
    void PaintButton(HDC dc, int index, const RECT& place);
    void Layout();
    void ScrollTo(int position);
    void EnsureVisible(int index);
    void RedrawButton(int index);
    void MeasureText();
    RECT ButtonRect(int index) const;
    int ButtonAt(POINT at) const;
    void TakesKeys(bool takes);

    HWND hwnd_ = nullptr;
    int id_ = 0;
    std::vector<DIB*> pictures_;
    int selected_ = -1;
    int buttonWidth_ = 32;
    int buttonHeight_ = 32;
    int frameWidth_ = 1;
    int scroll_ = 0;
    int top_ = 0;  // the buttons' top in the client area
    MeterSettings settings_;
    GdiObject<HFONT> font_;
    std::wstring text_;
    DWORD measuredAt_ = 0;
    bool measured_ = false;
    DibHandle work_;  // the drawing surface of one button
};
