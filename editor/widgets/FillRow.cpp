/*
 * Runs a child window that joins a label, a colour list, a track bar and a value label into one
 * control. A user's change arrives as WM_COMMAND or WM_HSCROLL, passes through UpdatePreview,
 * which renews the blended colour, its brush and the percent text, and then through Notify to the
 * parent. SetColour and SetTransparency also end in UpdatePreview but do not call Notify
 * themselves. Create must succeed before the row is used, since the values live in the child
 * controls.
 */
#include "FillRow.h"

#include "Handles.h"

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

FillRow::~FillRow() {
    // The window goes first, so that nothing can still paint with the brush when it is deleted.
    if (hwnd_) DestroyWindow(hwnd_);
    if (previewBrush_) DeleteObject(previewBrush_);
}

bool FillRow::Create(HWND parent, int id, const RECT& rect, const DisplayScale& scale) {
    scale_ = scale;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterBoundClass<FillRow>(instance, kClassName)) return false;
    // The result is not kept: `this` travels as the creation parameter, and hwnd_ is expected to
    // be set by the time the call returns, which the next check tests.
    CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left,
                    rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    if (!hwnd_) return false;
    auto child = [&](const wchar_t* className, DWORD style, int childId) {
        return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)), instance, nullptr);
    };
    label_ = child(L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kTextLabel);
    const RECT none = {0, 0, 0, 0};
    colours_.Create(hwnd_, kComboColour, none, true);
    track_ = child(TRACKBAR_CLASSW, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, kTrackTransparency);
    value_ = child(L"STATIC", SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, kTextValue);
    if (!label_ || !colours_.hwnd() || !track_ || !value_) return false;
    // The bar's position is the transparency itself, with no conversion; a page step of 16 is
    // about 6 percent.
    SendMessageW(track_, TBM_SETRANGE, FALSE, MAKELPARAM(0, 255));
    SendMessageW(track_, TBM_SETPAGESIZE, 0, 16);
    Layout();
    UpdatePreview();
    return true;
}

void FillRow::SetLabel(const std::wstring& text) { SetWindowTextW(label_, text.c_str()); }

int FillRow::LabelTextWidth() const {
    wchar_t text[256] = {};
    const int length = GetWindowTextW(label_, text, 256);
    WindowDC dc(label_);
    // Send WM_SETFONT before measuring, or the width is that of the default GUI font.
    SelectedObject font(dc.get(), font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    GetTextExtentPoint32W(dc.get(), text, length, &size);
    return size.cx;
}

void FillRow::SetLabelWidth(int pixels) {
    labelWidth_ = std::max(0, pixels);
    Layout();
}

void FillRow::SetColour(uint32_t value) {
    colours_.SetColour(value);
    UpdatePreview();
}

void FillRow::SetTransparency(int transparency) {
    // TBM_SETPOS sends no WM_HSCROLL, so the preview has to be renewed here.
    SendMessageW(track_, TBM_SETPOS, TRUE, std::clamp(transparency, 0, 255));
    UpdatePreview();
}

int FillRow::Transparency() const { return static_cast<int>(SendMessageW(track_, TBM_GETPOS, 0, 0)); }

void FillRow::SetSysColour(COLORREF colour) {
    // Only the three colour bytes are kept; the top byte of a COLORREF can mark a palette form.
    sysColour_ = colour & 0xFFFFFF;
    UpdatePreview();
}

std::wstring FillRow::ValueText() const {
    wchar_t text[32] = {};
    GetWindowTextW(value_, text, 32);
    return text;
}

void FillRow::UpdatePreview() {
    // The value label is created last, so calls that come during Create end here.
    if (!value_) return;
    const int t = Transparency();
    // WM_HSCROLL compares against this to tell a real move from a repeated report.
    shownTransparency_ = t;
    const COLORREF colour = colours_.IsSys() ? sysColour_ : static_cast<COLORREF>(colours_.Colour());
    preview_ = FillOverWhite(colour, t);
    if (previewBrush_) DeleteObject(previewBrush_);
    // The new brush must be in place before the text is set, as that can repaint the label at
    // once.
    previewBrush_ = CreateSolidBrush(preview_);
    const std::wstring text = std::to_wstring(FillOpacityPercent(t)) + L"%";
    SetWindowTextW(value_, text.c_str());
    // A new colour can leave the percent text the same, so the repaint is asked for explicitly.
    InvalidateRect(value_, nullptr, TRUE);
}

void FillRow::Layout() {
    if (!hwnd_) return;
    RECT client = {};
    GetClientRect(hwnd_, &client);
    const int height = client.bottom;
    const int colourWidth = ScaleX(scale_, kColourListUnits);
    const int valueWidth = ScaleX(scale_, kValueLabelUnits);
    const int gap = ScaleX(scale_, 2);
    int x = 0;
    MoveWindow(label_, x, 0, labelWidth_, height, TRUE);
    x += labelWidth_;
    MoveWindow(colours_.hwnd(), x, 0, colourWidth, height, TRUE);
    x += colourWidth + gap;
    // The value label sits at the right edge and the track bar takes what is between. At 96 dpi,
    // with a label of 80 in a row of 300, the bar starts at 128, the value at 266, and the bar is
    // 136 wide. In a row too narrow the bar shrinks to 0 and the value label stays right of the
    // colour list.
    const int valueLeft = std::max(x, static_cast<int>(client.right) - valueWidth);
    MoveWindow(track_, x, 0, std::max(0, valueLeft - gap - x), height, TRUE);
    MoveWindow(value_, valueLeft, 0, client.right - valueLeft, height, TRUE);
}

// The parent handles the message before this returns and may read the row meanwhile, so call
// UpdatePreview first.
void FillRow::Notify() {
    HWND parent = GetParent(hwnd_);
    if (parent) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), kChanged), reinterpret_cast<LPARAM>(hwnd_));
}

LRESULT FillRow::OnColourStatic(HDC dc, HWND control) {
    if (control == value_ && previewBrush_) {
        SetBkColor(dc, preview_);
        // Black or white digits, whichever reads on the preview.
        const int light = GetRValue(preview_) * 3 + GetGValue(preview_) * 6 + GetBValue(preview_);
        SetTextColor(dc, light >= 1280 ? RGB(0, 0, 0) : RGB(255, 255, 255));
        // The row keeps ownership of the brush; UpdatePreview replaces it.
        return reinterpret_cast<LRESULT>(previewBrush_);
    }
    // The label and the track bar take the dialog's own background.
    HWND parent = GetParent(hwnd_);
    if (parent) return SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    return DefWindowProcW(hwnd_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
}

LRESULT FillRow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CTLCOLORSTATIC: {
        const LRESULT brush = OnColourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        if (brush) return brush;
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
    case WM_ERASEBKGND: {
        RECT client = {};
        GetClientRect(hwnd_, &client);
        HDC dc = reinterpret_cast<HDC>(wParam);
        HWND parent = GetParent(hwnd_);
        // The parent is asked as if the row were a static control, so the gaps between the parts
        // match the dialog; without a brush from it the button face colour serves.
        auto brush = reinterpret_cast<HBRUSH>(
            parent ? SendMessageW(parent, WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(hwnd_)) : 0);
        FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_HSCROLL:
        // The bar reports every step and the end of a drag; only a new
        // position is a change.
        if (reinterpret_cast<HWND>(lParam) == track_ && Transparency() != shownTransparency_) {
            UpdatePreview();
            Notify();
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kComboColour && HIWORD(wParam) == ColourList::kChanged) {
            UpdatePreview();
            Notify();
        }
        return 0;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        // The track bar is left out, having no text to draw.
        for (HWND part : {label_, colours_.hwnd(), value_}) SendMessageW(part, WM_SETFONT, wParam, lParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_SIZE:
        Layout();
        return 0;
    case WM_ENABLE:
        // Disabling the row alone would block input but leave its parts looking enabled.
        for (HWND part : {label_, colours_.hwnd(), track_, value_}) EnableWindow(part, wParam != 0);
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}
