// What the tests of the two parameters dialogs share: a Params record of the
// test's own, a user's steps on the number boxes, check boxes, colour lists,
// track bars and the font button from the driving thread, a readable list
// of every field the dialogs touch, a shell colour table of the test's own
// in the registry, and the fill rows' values read from the screen.
#pragma once

#include "Density.h"
#include "SolidPictures.h"
#include "DialogDriver.h"
#include "MainWindowFixture.h"
#include "RegistrySnapshot.h"

#include "FillRow.h"
#include "FontButton.h"
#include "FontDialog.h"
#include "ModalDialog.h"

#include "Handles.h"

#include "Launcher.h"
#include "Records.h"
#include "ShellColors.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace params_test {

using dialog_drive::DialogDriver;

// A Params record as the library makes it: on the heap, freed by FreeParams.
inline Params* MakeParams() {
    auto* p = static_cast<Params*>(calloc(1, sizeof(Params)));
    p->indentLeft = p->indentTop = p->indentRight = p->indentBottom = 4;
    p->tabFontSize = 9.0f;
    p->tabFillActive = {0, 0, 0, 0xCC};
    p->tabFillInactive = {0, 0, 0, 0xB3};
    p->tabFlags = 5;
    p->tabThemeColors = 0;
    p->tabWidth = 33;
    p->tabHeight = 34;
    p->tabIconWidth = 16;
    p->tabIconHeight = 16;
    p->tabCornerRadius = 4;
    p->tabFrameWidth = 1;
    p->tabFontStyle = 1;
    p->itemFontSize = 6.0f;
    p->itemFill = {0, 0, 0, 0xFF};
    p->itemFillPressed = {0xFF, 0xFF, 0xFF, 0xB3};
    p->itemCornerRadius = 3;
    return p;
}

using solid_pictures::PixelBytes;
using solid_pictures::SolidPicture;

inline std::string Fill(const FillColor& f) {
    std::ostringstream out;
    out << int(f.blue) << "," << int(f.green) << "," << int(f.red) << "/" << int(f.transparency);
    return out.str();
}

inline std::string Text(const wchar_t* text) {
    if (!text) return "(none)";
    std::string out = "\"";
    for (const wchar_t* c = text; *c; ++c) out += static_cast<char>(*c < 128 ? *c : '?');
    return out + "\"";
}

// Every field of the launcher's and the tabs' half, one per line.
inline std::string DescribeTabHalf(const Params& p) {
    std::ostringstream out;
    out << std::hex << "indents " << p.indentLeft << " " << p.indentTop << " " << p.indentRight << " "
        << p.indentBottom << "\nfont " << p.tabFontSize << " " << Text(p.tabFontName) << " style "
        << int(p.tabFontStyle) << "\nfills " << Fill(p.tabFillActive) << " " << Fill(p.tabFillInactive)
        << "\ncolours " << p.tabFrameColor << " " << p.tabTextColor << " " << p.tabTextColorActive << "\nflags "
        << int(p.tabFlags) << " theme " << int(p.tabThemeColors) << "\nsizes " << std::dec << int(p.tabWidth) << "x"
        << int(p.tabHeight) << " icons " << int(p.tabIconWidth) << "x" << int(p.tabIconHeight) << " corner "
        << int(p.tabCornerRadius) << " stroke " << int(p.tabFrameWidth) << "\n";
    return out.str();
}

// Every field of the items' half, one per line.
inline std::string DescribeItemHalf(const Params& p) {
    std::ostringstream out;
    out << std::hex << "font " << p.itemFontSize << " " << Text(p.itemFontName) << " style " << int(p.itemFontStyle)
        << "\nfills " << Fill(p.itemFill) << " " << Fill(p.itemFillPressed) << "\ncolours " << p.itemFrameColor << " "
        << p.itemTextColor << " " << p.itemTextColorPressed << "\nflags " << int(p.itemFlags) << " theme "
        << int(p.itemThemeColors) << "\nstroke " << std::dec << int(p.itemFrameWidth) << " corner "
        << int(p.itemCornerRadius) << "\n";
    return out.str();
}

// The user's steps, from the driving thread.
// A fill row's colour list (FillRow::kComboColour) or track bar
// (FillRow::kTrackTransparency): windows of the dialog itself.
inline HWND Part(HWND dialog, int rowId, int partId) { return GetDlgItem(dialog, FillRow::PartId(rowId, partId)); }

// Types into a number box: its text replaced, the focus left where it is.
inline void Type(HWND dialog, int id, const std::wstring& text) { dialog_drive::SetControlText(dialog, id, text); }

// A tap on a check box: it turns and reports the click.
inline void Toggle(HWND dialog, int id) {
    dialog_drive::SetChecked(dialog, id, !dialog_drive::Checked(dialog, id));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline void Key(HWND window, UINT key) {
    SendMessageW(window, WM_KEYDOWN, key, 1);
    SendMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// Moves a colour list's choice by the arrow keys: up to the first entry
// ("Sys") or `steps` entries down.
inline void ColourToSys(HWND list) {
    for (int i = 0; i < 20; ++i) Key(list, VK_UP);
}
inline void ColourDown(HWND list, int steps) {
    for (int i = 0; i < steps; ++i) Key(list, VK_DOWN);
}

// Moves a fill row's track bar to `position` as a user finishes a drag with
// an arrow key.
inline void MoveTrack(HWND dialog, int rowId, int position) {
    HWND bar = Part(dialog, rowId, FillRow::kTrackTransparency);
    const bool fromBelow = position > 0;
    SendMessageW(bar, TBM_SETPOS, TRUE, fromBelow ? position - 1 : position + 1);
    Key(bar, fromBelow ? VK_RIGHT : VK_LEFT);
}

// The font dialog opened by the font button `buttonId`; `steps` run on it,
// then `key` ends it.
inline bool WithFontDialog(HWND dialog, int buttonId, const std::function<void(HWND)>& steps, int key) {
    HWND button = GetDlgItem(dialog, buttonId);
    PostMessageW(button, WM_COMMAND, MAKEWPARAM(FontButton::kButtonFont, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(button, FontButton::kButtonFont)));
    HWND fonts = dialog_drive::WaitForDialog(FontDialog::kClassName, FontDialog::kEditSize);
    if (!fonts) return false;
    dialog_drive::Settle(fonts);
    if (steps) steps(fonts);
    dialog_drive::PressKey(fonts, key);
    dialog_drive::WaitGone(fonts);
    dialog_drive::Settle(dialog);
    return true;
}

// Runs `edit` while a user works `steps` on the dialog of `className` and
// presses `key`; message boxes are answered with `answers` in order.
struct RunResult {
    bool shown = false;
    bool ok = false;
    std::vector<std::wstring> questions;
};

inline RunResult RunDialog(const wchar_t* className, int controlId, const std::function<bool()>& edit,
                           std::function<void(HWND)> steps, int key, std::vector<int> answers = {}) {
    RunResult result;
    mainwindow_test::BoxAnswerer answerer(std::move(answers));
    DialogDriver driver(className, std::move(steps), key, controlId);
    result.ok = edit();
    driver.Join();
    result.shown = driver.found();
    result.questions = answerer.texts();
    return result;
}

// The screen's densities as the dialogs read them.
inline int Density(int index) {
    HDC dc = GetDC(nullptr);
    const int density = GetDeviceCaps(dc, index);
    ReleaseDC(nullptr, dc);
    return density;
}

// A shell colour table of the test's own: the key's values put aside (the
// numbered ones would override single entries), "SHColor" written with
// `count` entries of Entry(index) or the colour `entries` gives for an
// index, and the key put back as it was afterwards.
class ShellColourTable {
  public:
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Color";

    explicit ShellColourTable(int count, const std::map<int, uint32_t>& entries = {})
        : saved_(HKEY_LOCAL_MACHINE, kKey) {
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        RemoveValues();
        std::vector<uint32_t> table(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const auto given = entries.find(i);
            table[i] = given != entries.end() ? given->second : Entry(i);
        }
        RegSetValueExW(key_, L"SHColor", 0, REG_BINARY, reinterpret_cast<const BYTE*>(table.data()),
                       static_cast<DWORD>(table.size() * 4));
    }
    ~ShellColourTable() {
        RemoveValues();
        RegCloseKey(key_);
        saved_.Restore();
    }
    static uint32_t Entry(int index) { return (static_cast<uint32_t>(index) * 0x050B11u + 0x102030u) & 0xFFFFFF; }

  private:
    void RemoveValues() {
        wchar_t name[256];
        DWORD length = 256;
        while (RegEnumValueW(key_, 0, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
               RegDeleteValueW(key_, name) == ERROR_SUCCESS)
            length = 256;
    }

    RegistrySnapshot saved_;
    HKEY key_ = nullptr;
};

// A fill row's value as the screen shows it: the cell's background (its
// corner pixel), and which of the texts "0%" to "100%" is drawn on it in
// black or white digits in the dialog's font: the one whose ink, drawn by
// the test on that background, is the cell's ink pixel for pixel, wherever
// in the cell it lies. Text empty when none is.
struct ShownValue {
    COLORREF background = CLR_INVALID;
    std::wstring text;
    COLORREF digits = CLR_INVALID;
};

// The value's cell, in the dialog's client pixels: 34 units wide, 2 after
// the row's track bar and as high as it.
inline RECT ValueCell(HWND dialog, int rowId) {
    const RECT track = dialog_drive::ControlRect(dialog, FillRow::PartId(rowId, FillRow::kTrackTransparency));
    const int left = track.right + AtDensity(2, 4);
    return RECT{left, track.top, left + AtDensity(34, 68), track.bottom};
}

// Pixels of a picture, top row first, and the box round those that differ
// from `background`.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> at;
    COLORREF pixel(int x, int y) const { return at[static_cast<size_t>(y) * width + x]; }
    RECT Ink(COLORREF background) const {
        RECT box = {width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixel(x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
};

// `draw` paints into a memory picture of width x height; its pixels.
inline Pixels Drawn(int width, int height, const std::function<void(HDC)>& draw) {
    Pixels pixels;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return pixels;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    draw(memory);
    GdiFlush();
    pixels.width = width;
    pixels.height = height;
    const auto* words = static_cast<const uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) {
        const uint32_t word = words[i];
        pixels.at.push_back(RGB((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF));
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return pixels;
}

// The ink of `a` inside box `ia` is the ink of `b` inside `ib`.
inline bool SameInk(const Pixels& a, const RECT& ia, const Pixels& b, const RECT& ib) {
    if (ia.right - ia.left != ib.right - ib.left || ia.bottom - ia.top != ib.bottom - ib.top) return false;
    for (int y = 0; y < ia.bottom - ia.top; ++y)
        for (int x = 0; x < ia.right - ia.left; ++x)
            if (a.pixel(ia.left + x, ia.top + y) != b.pixel(ib.left + x, ib.top + y)) return false;
    return true;
}

// Read while the dialog is on top, as the user sees it once the paints
// waiting are done: a value whose cell was not painted again after a change
// shows what it showed before.
inline ShownValue ReadValue(HWND dialog, int rowId) {
    ShownValue shown;
    const RECT cell = ValueCell(dialog, rowId);
    const int width = cell.right - cell.left, height = cell.bottom - cell.top;
    const std::vector<DialogPaintedText> texts = PaintedTextsOf(dialog);
    if (width <= 0 || height <= 0 || texts.empty()) return shown;
    dialog_drive::Settle(dialog);
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const Pixels screen = Drawn(width, height, [&](HDC memory) {
        HDC window = GetDC(dialog);
        BitBlt(memory, 0, 0, width, height, window, cell.left, cell.top, SRCCOPY);
        ReleaseDC(dialog, window);
    });
    if (screen.at.empty()) return shown;
    shown.background = screen.pixel(0, 0);
    const RECT ink = screen.Ink(shown.background);
    if (ink.right <= ink.left) return shown;
    for (int percent = 0; percent <= 100; ++percent) {
        const std::wstring text = std::to_wstring(percent) + L"%";
        for (COLORREF digits : {RGB(0, 0, 0), RGB(255, 255, 255)}) {
            const Pixels drawn = Drawn(width, height, [&](HDC dc) {
                GdiObject<HBRUSH> brush(CreateSolidBrush(shown.background));
                RECT all = {0, 0, width, height};
                FillRect(dc, &all, brush.get());
                HGDIOBJ old = SelectObject(dc, texts.front().font);
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, digits);
                TextOutW(dc, 1, 1, text.c_str(), static_cast<int>(text.size()));
                SelectObject(dc, old);
            });
            if (drawn.at.empty() || !SameInk(screen, ink, drawn, drawn.Ink(shown.background))) continue;
            shown.text = text;
            shown.digits = digits;
            return shown;
        }
    }
    return shown;
}

// A label the dialog paints in the gap between two controls of a row (or
// between the row's margin and its first control): how wide the gap is, how
// wide the label's words are in the dialog's font, and how many of the
// gap's pixels on the screen are not the dialog's background.
struct PaintedGap {
    int gap = 0;
    int text = 0;
    int painted = 0;
};

inline int TextWidthIn(HWND control, const std::wstring& text) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// Read from the screen while the dialog is on top, as the user sees it.
inline int PaintedPixels(HWND dialog, const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return 0;
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    dialog_drive::Settle(dialog);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return 0;
    HDC screen = GetDC(dialog);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int painted = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (GetPixel(memory, x, y) != face) ++painted;
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(dialog, screen);
    DeleteObject(bitmap);
    return painted;
}

// The gap from `left` to `right` across the rows of `row`, with `words`
// measured in `control`'s font (the dialog's).
inline PaintedGap GapOf(HWND dialog, const RECT& row, int left, int right, HWND control, const std::wstring& words) {
    PaintedGap gap;
    gap.gap = right - left;
    gap.text = TextWidthIn(control, words);
    gap.painted = PaintedPixels(dialog, RECT{left, row.top, right, row.bottom});
    return gap;
}

}  // namespace params_test
