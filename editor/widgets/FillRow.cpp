#include "FillRow.h"

#include "Handles.h"
#include "TrackBar.h"

#include <commctrl.h>

#include <algorithm>

int FillOpacityPercent(int transparency) {
    const int t = std::clamp(transparency, 0, 255);
    // The ends cover more than one position: 1 still shows 100% and 254 already shows 0%.
    return 100 - RoundHalfEven(t / 255.0 * 100.0);
}

COLORREF FillOverWhite(COLORREF colour, int transparency) {
    const int t = std::clamp(transparency, 0, 255);
    // With t = 128 a channel of 100 becomes 128 + 127 * 100 / 255 = 177.8, so 178; a channel of
    // 255 stays 255 at every t.
    auto over = [t](int channel) { return std::min(255, RoundHalfEven(t + (255 - t) * channel / 255.0)); };
    return RGB(over(GetRValue(colour)), over(GetGValue(colour)), over(GetBValue(colour)));
}

bool FillRow::Create(HWND parent, int id, const DialogLayout& layout) {
    parent_ = parent;
    id_ = id;
    const RECT none = {0, 0, 0, 0};
    if (!colours_.Create(parent, PartId(id, kComboColour), none, true)) return false;
    track_ = TrackBar::Create(parent, PartId(id, kTrackTransparency), layout, 0, 0, 0, 0, 0, 255);
    if (!track_) return false;
    // A page of the keys is a sixteenth of the range.
    SendMessageW(track_, TBM_SETPAGESIZE, 0, 16);
    UpdatePreview();
    return true;
}

std::vector<LayoutCell> FillRow::Cells(int labelId, int labelColumn) {
    return {LayoutCell::Label(label_, labelId).InColumn(labelColumn),
            LayoutCell::Control(colours_.hwnd(), kColourListUnits),
            LayoutCell::Picture(kGapUnits, nullptr),
            LayoutCell::Filling(track_, 0),
            LayoutCell::Picture(kGapUnits, nullptr),
            LayoutCell::Picture(kValueUnits, [this](HDC dc, const RECT& cell) { PaintValue(dc, cell); }, id_)};
}

bool FillRow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The bar reports every step and the end of a drag; only a new position
    // is a change.
    const bool moved = message == WM_HSCROLL && track_ && reinterpret_cast<HWND>(lParam) == track_ &&
                       Transparency() != shownTransparency_;
    const bool picked = message == WM_COMMAND && LOWORD(wParam) == PartId(id_, kComboColour) &&
                        HIWORD(wParam) == ColourList::kChanged;
    if (!moved && !picked) return false;
    UpdatePreview();
    Notify();
    return true;
}

void FillRow::SetColour(uint32_t value) {
    colours_.SetColour(value);
    UpdatePreview();
}

void FillRow::SetTransparency(int transparency) {
    TrackBar::SetPosition(track_, std::clamp(transparency, 0, 255));
    UpdatePreview();
}

int FillRow::Transparency() const { return TrackBar::Position(track_); }

void FillRow::SetSysColour(COLORREF colour) {
    // Only the three colour bytes are kept; the top byte of a COLORREF can mark a palette form.
    sysColour_ = colour & 0xFFFFFF;
    UpdatePreview();
}

std::wstring FillRow::ValueText() const { return std::to_wstring(FillOpacityPercent(shownTransparency_)) + L"%"; }

void FillRow::UpdatePreview() {
    if (!track_) return;
    shownTransparency_ = Transparency();
    const COLORREF colour = colours_.IsSys() ? sysColour_ : static_cast<COLORREF>(colours_.Colour());
    preview_ = FillOverWhite(colour, shownTransparency_);
}

void FillRow::PaintValue(HDC dc, const RECT& cell) const {
    GdiObject<HBRUSH> brush(CreateSolidBrush(preview_));
    FillRect(dc, &cell, brush.get());
    // Black or white digits, whichever reads on the preview.
    const int light = GetRValue(preview_) * 3 + GetGValue(preview_) * 6 + GetBValue(preview_);
    const COLORREF former = SetTextColor(dc, light >= 1280 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    const int mode = SetBkMode(dc, TRANSPARENT);
    RECT text = cell;
    const std::wstring value = ValueText();
    DrawTextW(dc, value.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, mode);
    SetTextColor(dc, former);
}

void FillRow::Notify() {
    if (parent_)
        SendMessageW(parent_, WM_COMMAND, MAKEWPARAM(id_, kChanged), reinterpret_cast<LPARAM>(colours_.hwnd()));
}
