// Whether a full-screen dialog of the editor shows all of itself on the
// screen it runs on, seen from the driving thread as a user sees it: every
// control inside the room above the soft-key bar, or brought there by
// dragging the content with the stylus; every label's text whole in its
// cell or window; no input control over another. Each problem comes back as
// one line naming the control by its class, ID and text, so that the caller
// only adds which dialog, language and screen it was.
#pragma once

#include "Density.h"
#include "DialogDriver.h"
#include "ModalDialog.h"

#include "aygshell.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace screen_check {

// The room a check box or radio button's mark and the gap after it take
// before its text, in pixels: drawn on this platform, the mark is 13 pixels
// wide at 96 dpi and 25 at 192, and the text's first ink follows 4 and 7
// blank columns later, of which a glyph's side bearing takes one.
struct MarkRoom {
    int at96;
    int at192;
};
constexpr MarkRoom kCheckMarkRoom = {13 + 3, 25 + 6};

inline std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

inline std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

inline std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

inline bool IsClass(HWND window, const wchar_t* name) { return lstrcmpiW(ClassOf(window).c_str(), name) == 0; }

// The text a window shows. Sent, not read from the window's title: an edit
// box keeps its text apart from it.
inline std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &length) || length > 4096)
        return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_NORMAL, 5000,
                        &copied);
    text.resize(static_cast<size_t>(copied));
    return text;
}

// "Button 612 "Show tabs"", as a developer looks the control up.
inline std::string Describe(HWND window) {
    std::wstring shown = TextOf(window);
    for (wchar_t& c : shown)
        if (c < L' ') c = L' ';  // a text of several lines on one
    std::string text = Utf8(shown.size() > 60 ? shown.substr(0, 57) + L"..." : shown);
    return Utf8(ClassOf(window)) + " " + std::to_string(GetDlgCtrlID(window)) + " \"" + text + "\"";
}

inline RECT RectIn(HWND dialog, HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

inline bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline bool Overlap(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != 0;
}

// The width and height `text` takes in `font` with DrawTextW's `format`
// (DT_SINGLELINE, or DT_WORDBREAK within `width`), as `window` draws it.
inline SIZE Measured(HWND window, HFONT font, const std::wstring& text, UINT format, int width) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    RECT rect = {0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &rect, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

inline SIZE Extent(HWND window, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    size.cy = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

inline HFONT FontOf(HWND window) {
    DWORD_PTR font = 0;
    SendMessageTimeoutW(window, WM_GETFONT, 0, 0, SMTO_NORMAL, 5000, &font);
    return reinterpret_cast<HFONT>(font);
}

// The room of a dialog: its client above the soft-key bar, less the
// frame's scroll bar while the content scrolls.
struct Room {
    RECT client = {};
    RECT content = {};
    HWND softKeys = nullptr;
    RECT softKeysRect = {};
    HWND scrollBar = nullptr;  // shown
};

inline bool IsFrameScrollBar(HWND dialog, HWND child) {
    return GetParent(child) == dialog && IsClass(child, L"ScrollBar");
}

inline Room RoomOf(HWND dialog) {
    Room room;
    GetClientRect(dialog, &room.client);
    room.content = room.client;
    room.softKeys = SHFindMenuBar(dialog);
    if (room.softKeys) {
        room.softKeysRect = RectIn(dialog, room.softKeys);
        room.content.bottom = std::min(room.content.bottom, room.softKeysRect.top);
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || !IsFrameScrollBar(dialog, child)) continue;
        room.scrollBar = child;
        room.content.right = std::min(room.content.right, RectIn(dialog, child).left);
    }
    return room;
}

// Drags the dialog's content with the stylus from its top left corner, in
// the margin no control takes: `by` pixels up (down when negative).
inline void DragContent(HWND dialog, int by) {
    const int from = 1;
    const int to = std::max(-30000, std::min(30000, from - by));
    SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, from));
    SendMessageW(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, static_cast<WORD>(static_cast<short>(to))));
    SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(1, static_cast<WORD>(static_cast<short>(to))));
    dialog_drive::Settle(dialog);
}

inline void DragToTop(HWND dialog) { DragContent(dialog, -30000); }

// One thing the dialog shows: a window of its own or a text it paints.
struct Shown {
    HWND window = nullptr;     // null for a painted text
    size_t painted = 0;        // the painted text's index
    std::string name;
    RECT rect = {};            // in client pixels, the content at its top
};

inline RECT CurrentRect(HWND dialog, const Shown& shown) {
    if (shown.window) return RectIn(dialog, shown.window);
    const std::vector<DialogPaintedText> texts = PaintedTextsOf(dialog);
    return shown.painted < texts.size() ? texts[shown.painted].cell : RECT{};
}

// An input control: what a tap or a key does something in; not a label,
// picture or group box.
inline bool TakesInput(HWND window) {
    if (IsClass(window, L"Static")) return false;
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (IsClass(window, L"Button") && (style & BS_TYPEMASK) == BS_GROUPBOX) return false;
    return true;
}

class DialogCheck {
  public:
    explicit DialogCheck(HWND dialog) : dialog_(dialog) {}

    // Every problem of the dialog as it is shown now; the content is at its
    // top again afterwards.
    std::vector<std::string> Run() {
        DragToTop(dialog_);
        room_ = RoomOf(dialog_);
        OnTheScreen();
        Gather();
        NotEmpty();
        for (HWND window : Descendants()) WindowTextFits(window);
        const std::vector<DialogPaintedText> texts = PaintedTextsOf(dialog_);
        for (const DialogPaintedText& text : texts) PaintedTextFits(text);
        NoInputOverAnother();
        NoLabelUnderAControl(texts);
        for (const Shown& shown : shown_) Reachable(shown);
        DragToTop(dialog_);
        return problems_;
    }

  private:
    void Problem(const std::string& text) { problems_.push_back(text); }

    void OnTheScreen() {
        RECT window = {};
        GetWindowRect(dialog_, &window);
        const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (!Inside(window, screen))
            Problem("the dialog's window " + Describe(window) + " passes the screen " + Describe(screen));
        if (!room_.softKeys) {
            Problem("the dialog has no soft-key bar");
        } else if (!Inside(room_.softKeysRect, room_.client) || room_.softKeysRect.bottom != room_.client.bottom) {
            Problem("the soft-key bar " + Describe(room_.softKeysRect) + " is not along the bottom of the client " +
                    Describe(room_.client));
        }
    }

    // The dialog's own visible controls and painted texts, the soft keys
    // and the frame's scroll bar aside.
    void Gather() {
        for (HWND child = GetWindow(dialog_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child) || child == room_.softKeys || IsFrameScrollBar(dialog_, child)) continue;
            Shown shown;
            shown.window = child;
            shown.name = Describe(child);
            shown.rect = RectIn(dialog_, child);
            shown_.push_back(shown);
        }
        const std::vector<DialogPaintedText> texts = PaintedTextsOf(dialog_);
        for (size_t i = 0; i < texts.size(); ++i) {
            Shown shown;
            shown.painted = i;
            shown.name = "painted text \"" + Utf8(texts[i].text) + "\"";
            shown.rect = texts[i].cell;
            shown_.push_back(shown);
        }
    }

    // A control squeezed to nothing shows nothing of itself.
    void NotEmpty() {
        for (const Shown& shown : shown_)
            if (shown.rect.right <= shown.rect.left || shown.rect.bottom <= shown.rect.top)
                Problem(shown.name + " at " + Describe(shown.rect) + " has no room");
    }

    std::vector<HWND> Descendants() const {
        std::vector<HWND> windows;
        EnumChildWindows(
            dialog_,
            [](HWND window, LPARAM list) WINAPI -> BOOL {
                if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&windows));
        return windows;
    }

    // A number box shows its whole number inside its frame and arrows.
    void NumberFits(HWND window) {
        const std::wstring text = TextOf(window);
        RECT format = {};
        SendMessageTimeoutW(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format), SMTO_NORMAL, 5000, nullptr);
        const SIZE size = Extent(window, FontOf(window), text);
        if (size.cx > format.right - format.left)
            Problem(Describe(window) + ": the number is " + std::to_string(size.cx) + " pixels wide, the box shows " +
                    std::to_string(format.right - format.left));
    }

    // How a label or button window draws its text: the DrawTextW format and
    // the width it has for it; false for a window that draws no text of its
    // own (a picture, a frame, one drawn by its owner).
    struct TextRoom {
        UINT format = 0;
        int width = 0;
        bool shortened = false;  // "..." ends what does not fit
        bool titleOnly = false;  // a group box's title along its top edge
    };
    static bool TextRoomOf(HWND window, TextRoom& room) {
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        RECT client = {};
        GetClientRect(window, &client);
        room.width = client.right;
        if (IsClass(window, L"Static")) {
            switch (style & SS_TYPEMASK) {
            case SS_LEFT:
            case SS_CENTER:
            case SS_RIGHT: room.format = DT_WORDBREAK | DT_EXPANDTABS; break;
            case SS_SIMPLE:
            case SS_LEFTNOWORDWRAP: room.format = DT_SINGLELINE | DT_EXPANDTABS; break;
            default: return false;
            }
            if (style & SS_CENTERIMAGE) room.format = DT_SINGLELINE | DT_EXPANDTABS;
            if (style & SS_NOPREFIX) room.format |= DT_NOPREFIX;
            // A path or a list of any length, shortened with "...": only its
            // line's height must fit.
            room.shortened = (style & SS_ELLIPSISMASK) != 0;
            return true;
        }
        if (!IsClass(window, L"Button")) return false;
        room.format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON: room.width -= 2 * GetSystemMetrics(SM_CXEDGE); return true;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: room.width -= AtDensity(kCheckMarkRoom.at96, kCheckMarkRoom.at192); return true;
        case BS_GROUPBOX:
            room.format = DT_SINGLELINE;
            room.titleOnly = true;
            return true;
        default: return false;
        }
    }

    // A label, button, check box or number box shows its whole text.
    void WindowTextFits(HWND window) {
        if (IsClass(window, L"Edit")) {
            if (GetWindowLongW(window, GWL_STYLE) & ES_NUMBER) NumberFits(window);
            return;
        }
        const std::wstring text = TextOf(window);
        TextRoom room;
        if (text.empty() || !TextRoomOf(window, room)) return;
        RECT client = {};
        GetClientRect(window, &client);
        const SIZE size = Measured(window, FontOf(window), text, room.format, std::max(1, room.width));
        if ((size.cx > room.width && !room.shortened) || (!room.titleOnly && size.cy > client.bottom))
            Problem(Describe(window) + ": its text takes " + std::to_string(size.cx) + " x " +
                    std::to_string(size.cy) + " pixels, the window has " + std::to_string(room.width) + " x " +
                    std::to_string(client.bottom) + " for it");
    }

    void PaintedTextFits(const DialogPaintedText& text) {
        const int width = text.cell.right - text.cell.left;
        const int height = text.cell.bottom - text.cell.top;
        const SIZE size = text.twoLines ? Measured(dialog_, text.font, text.text, DT_WORDBREAK | DT_NOPREFIX, width)
                                        : Extent(dialog_, text.font, text.text);
        if (size.cx > width || size.cy > height)
            Problem("painted text \"" + Utf8(text.text) + "\"" + (text.twoLines ? " on two lines" : "") +
                    ": it takes " + std::to_string(size.cx) + " x " + std::to_string(size.cy) +
                    " pixels, its cell " + Describe(text.cell) + " has " + std::to_string(width) + " x " +
                    std::to_string(height));
    }

    void NoInputOverAnother() {
        for (size_t i = 0; i < shown_.size(); ++i) {
            if (!shown_[i].window || !TakesInput(shown_[i].window)) continue;
            for (size_t j = i + 1; j < shown_.size(); ++j) {
                if (!shown_[j].window || !TakesInput(shown_[j].window)) continue;
                if (Overlap(shown_[i].rect, shown_[j].rect))
                    Problem(shown_[i].name + " at " + Describe(shown_[i].rect) + " overlaps " + shown_[j].name +
                            " at " + Describe(shown_[j].rect));
            }
        }
    }

    // A painted label lies on the dialog's background: a window over it
    // (other than a group box around it) hides it.
    void NoLabelUnderAControl(const std::vector<DialogPaintedText>& texts) {
        for (const DialogPaintedText& text : texts) {
            for (const Shown& shown : shown_) {
                if (!shown.window) continue;
                const LONG style = GetWindowLongW(shown.window, GWL_STYLE);
                if (IsClass(shown.window, L"Button") && (style & BS_TYPEMASK) == BS_GROUPBOX) continue;
                if (Overlap(text.cell, shown.rect))
                    Problem("painted text \"" + Utf8(text.text) + "\" in " + Describe(text.cell) + " lies under " +
                            shown.name + " at " + Describe(shown.rect));
            }
        }
    }

    // Inside the room at the top, or brought into it whole by dragging the
    // content up until its bottom meets the soft-key bar.
    void Reachable(const Shown& shown) {
        const RECT& room = room_.content;
        if (Inside(shown.rect, room)) return;
        const std::string where = shown.name + " at " + Describe(shown.rect);
        if (shown.rect.left < room.left || shown.rect.right > room.right) {
            Problem(where + " passes the sides of the room " + Describe(room));
            return;
        }
        if (shown.rect.top < room.top) {
            Problem(where + " lies above the room " + Describe(room));
            return;
        }
        if (shown.rect.bottom - shown.rect.top > room.bottom - room.top) {
            Problem(where + " is taller than the room " + Describe(room) + " above the soft keys");
            return;
        }
        const int by = shown.rect.bottom - room.bottom;
        DragContent(dialog_, by);
        const RECT now = CurrentRect(dialog_, shown);
        if (!Inside(now, RoomOf(dialog_).content))
            Problem(where + " is not in the room " + Describe(room) + " with the content dragged up by " +
                    std::to_string(by) + ": it is at " + Describe(now));
        DragToTop(dialog_);
    }

    HWND dialog_;
    Room room_;
    std::vector<Shown> shown_;
    std::vector<std::string> problems_;
};

inline std::vector<std::string> CheckDialog(HWND dialog) { return DialogCheck(dialog).Run(); }

// What the dialog's client shows now, its controls included, 0x00RRGGBB per
// pixel, top row first: read from the window's own surface once every
// painting it waits for is done.
inline dialog_drive::WindowPicture ShownPicture(HWND dialog) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    dialog_drive::Settle(dialog);
    return dialog_drive::ScreenPictureOf(dialog);
}

// Where pixels of `colour` lie in `area` of a picture; empty for none.
inline RECT ColourBounds(const dialog_drive::WindowPicture& picture, uint32_t colour, const RECT& area) {
    RECT bounds = {};
    bool any = false;
    for (int y = std::max<int>(0, area.top); y < std::min<int>(picture.height, area.bottom); ++y)
        for (int x = std::max<int>(0, area.left); x < std::min<int>(picture.width, area.right); ++x) {
            if (picture.At(x, y) != colour) continue;
            if (!any) bounds = {x, y, x + 1, y + 1};
            bounds.left = std::min<LONG>(bounds.left, x);
            bounds.top = std::min<LONG>(bounds.top, y);
            bounds.right = std::max<LONG>(bounds.right, x + 1);
            bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
            any = true;
        }
    return bounds;
}

// Pixels of `colour` touch no edge of the room: what shows of them there is
// all there is.
inline bool WholeIn(const RECT& bounds, const RECT& room) {
    return !IsRectEmpty(&bounds) && bounds.left > room.left && bounds.top > room.top && bounds.right < room.right &&
           bounds.bottom < room.bottom;
}

// A picture of one colour `colour` (0x00RRGGBB) that the dialog shows, a
// preview it paints or a window's, can be seen whole in the room above the
// soft keys: at the top, or with the content dragged up until it shows and
// then until its top meets the room's. Problems as CheckDialog's.
inline std::vector<std::string> CheckPictureWhole(HWND dialog, uint32_t colour) {
    char hex[16];
    snprintf(hex, sizeof(hex), "%06X", colour);
    const std::string name = std::string("the picture of colour ") + hex;
    DragToTop(dialog);
    Room room = RoomOf(dialog);
    RECT bounds = ColourBounds(ShownPicture(dialog), colour, room.content);
    // Below the room: dragged up by a room less a pixel at a time, so that
    // when it comes into sight its top is inside.
    for (int step = 0; IsRectEmpty(&bounds) && room.scrollBar && step < 64; ++step) {
        const int before = GetScrollPos(room.scrollBar, SB_CTL);
        DragContent(dialog, room.content.bottom - room.content.top - 1);
        if (GetScrollPos(room.scrollBar, SB_CTL) == before) break;
        room = RoomOf(dialog);
        bounds = ColourBounds(ShownPicture(dialog), colour, room.content);
    }
    std::vector<std::string> problems;
    const RECT& r = room.content;
    if (IsRectEmpty(&bounds)) {
        problems.push_back(name + " is nowhere in the room " + Describe(r));
    } else if (bounds.left <= r.left || bounds.right >= r.right) {
        problems.push_back(name + " at " + Describe(bounds) + " passes the sides of the room " + Describe(r));
    } else if (!WholeIn(bounds, r)) {
        const RECT before = bounds;
        if (bounds.top > r.top) DragContent(dialog, bounds.top - r.top - 1);
        bounds = ColourBounds(ShownPicture(dialog), colour, RoomOf(dialog).content);
        if (!WholeIn(bounds, RoomOf(dialog).content))
            problems.push_back(name + " at " + Describe(before) + " is cut by the room " + Describe(r) +
                               " and still at " + Describe(bounds) + " with its top dragged to the room's");
    }
    DragToTop(dialog);
    return problems;
}

}  // namespace screen_check
