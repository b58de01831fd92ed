#include "NumberBox.h"

#include "aygshell.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

static_assert(NumberBox::kArrowsUnits == SHMB_HEIGHT_96DPI, "the arrows are as wide as the soft-key bar is high");

namespace {

// The timer that repeats the held arrow's step; first after a pause, then
// faster, as a held up-down does.
constexpr UINT_PTR kRepeatTimer = 0x4E42;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 80;

int DigitCount(long long value) {
    int digits = 1;
    for (value = std::llabs(value); value >= 10; value /= 10) ++digits;
    return digits;
}

}  // namespace

int ReadDecimal(const wchar_t* text) {
    if (!text) return 0;
    while (*text && *text <= L' ') ++text;
    bool negative = false;
    if (*text == L'-' || *text == L'+') negative = *text++ == L'-';
    long long value = 0;
    // Stopping at INT_MAX + 1 instead of INT_MAX lets the lowest int be read exactly:
    // "-2147483648" reaches 2147483648 here and is then negated. The same digits without the minus
    // are cut to 2147483647 at the return.
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        // Beyond the range of int the value stays at its end.
        value = std::min<long long>(value * 10 + (*text - L'0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) value = -value;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

bool NumberBox::Create(HWND parent, int id, const DialogLayout& layout, int x, int y, int width, int height,
                       int minimum, int maximum, BeyondRange beyond) {
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
    beyond_ = beyond;
    edit_ = layout.Create(parent, L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, id,
                          x, y, width, height);
    if (!edit_) return false;
    SetWindowSubclass(edit_, EditProc, 0, reinterpret_cast<DWORD_PTR>(this));
    // The frame was measured before the arrows were there.
    SetWindowPos(edit_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetValue(minimum_);
    return true;
}

void NumberBox::SetValue(int value) { SetWindowTextW(edit_, std::to_wstring(value).c_str()); }

int NumberBox::Value() const {
    wchar_t text[32] = {};
    GetWindowTextW(edit_, text, 32);
    return ReadDecimal(text);
}

void NumberBox::Step(int delta) {
    const int now = std::clamp(Value(), minimum_, maximum_);
    const long long next = std::clamp<long long>(static_cast<long long>(now) + delta, minimum_, maximum_);
    const std::wstring text = std::to_wstring(next);
    wchar_t shown[32] = {};
    GetWindowTextW(edit_, shown, 32);
    // At a range end the text stays, and so does the dialog's notification.
    if (text != shown) {
        SetWindowTextW(edit_, text.c_str());
        SendMessageW(edit_, EM_SETSEL, text.size(), text.size());
    }
}

int NumberBox::ArrowsWidth() { return SHMenuBarHeight(); }

int NumberBox::FitWidth() const {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(edit_, WM_GETFONT, 0, 0));
    HDC dc = GetDC(edit_);
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    // The widest digit stands for each place: a box fits any number of
    // that many digits. Whole numbers are measured, since a face's digits
    // may be fractions of pixels wide, which add up beyond one digit's
    // width times their count (seen at 192 dpi).
    const long long widest = std::max(std::llabs(minimum_), std::llabs(maximum_));
    int text = 0;
    for (wchar_t c = L'0'; c <= L'9'; ++c) {
        std::wstring number(static_cast<size_t>(DigitCount(widest)), c);
        if (minimum_ < 0) number.insert(number.begin(), L'-');
        SIZE size = {};
        GetTextExtentPoint32W(dc, number.c_str(), static_cast<int>(number.size()), &size);
        text = std::max<int>(text, size.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(edit_, dc);
    const DWORD margins = static_cast<DWORD>(SendMessageW(edit_, EM_GETMARGINS, 0, 0));
    // Wine's edit keeps more room inside its border than its margins tell
    // (seen: two pixels a side). It is read before the text, where it shows
    // also in a box too narrow for any text, and taken at both ends.
    RECT format = {};
    SendMessageW(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const int inset = std::max<int>(0, format.left - LOWORD(margins));
    const int around =
        LOWORD(margins) + HIWORD(margins) + 2 * inset + 2 * GetSystemMetrics(SM_CXBORDER) + ArrowsWidth();
    // The caret after the last digit takes a pixel of its own.
    return text + 1 + around;
}

RECT NumberBox::ArrowsRect() const {
    RECT window = {}, client = {};
    GetWindowRect(edit_, &window);
    GetClientRect(edit_, &client);
    POINT origin = {0, 0};
    ClientToScreen(edit_, &origin);
    RECT arrows;
    arrows.left = origin.x + client.right - window.left;
    arrows.top = origin.y - window.top;
    arrows.right = std::min<LONG>(arrows.left + ArrowsWidth(), window.right - window.left);
    arrows.bottom = arrows.top + client.bottom;
    return arrows;
}

int NumberBox::ArrowAt(POINT screen) const {
    if (!edit_) return 0;
    RECT window = {};
    GetWindowRect(edit_, &window);
    const RECT arrows = ArrowsRect();
    const POINT at = {screen.x - window.left, screen.y - window.top};
    if (!PtInRect(&arrows, at)) return 0;
    return at.y < arrows.top + (arrows.bottom - arrows.top) / 2 ? 1 : -1;
}

void NumberBox::PaintArrows() const {
    const RECT arrows = ArrowsRect();
    if (arrows.right <= arrows.left || arrows.bottom <= arrows.top) return;
    HDC dc = GetWindowDC(edit_);
    if (!dc) return;
    const UINT inactive = IsWindowEnabled(edit_) ? 0 : DFCS_INACTIVE;
    RECT up = arrows, down = arrows;
    up.bottom = down.top = arrows.top + (arrows.bottom - arrows.top) / 2;
    DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP | inactive | (pressed_ > 0 ? DFCS_PUSHED : 0));
    DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN | inactive | (pressed_ < 0 ? DFCS_PUSHED : 0));
    ReleaseDC(edit_, dc);
}

void NumberBox::Press(int arrow) {
    if (GetFocus() != edit_) SetFocus(edit_);
    pressed_ = arrow;
    repeating_ = false;
    Step(arrow);
    SetCapture(edit_);
    SetTimer(edit_, kRepeatTimer, kFirstRepeatMs, nullptr);
    PaintArrows();
}

void NumberBox::Release() {
    if (!pressed_) return;
    pressed_ = 0;
    KillTimer(edit_, kRepeatTimer);
    if (GetCapture() == edit_) ReleaseCapture();
    PaintArrows();
}

void NumberBox::Paste() {
    // Only the digits of the clipboard's text are taken.
    std::wstring digits;
    if (OpenClipboard(edit_)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
                const size_t limit = GlobalSize(data) / sizeof(wchar_t);
                for (size_t i = 0; i < limit && text[i] && digits.size() < 16; ++i)
                    if (text[i] >= L'0' && text[i] <= L'9') digits += text[i];
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(digits.c_str()));
}

bool NumberBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_CHAR:
        // Digits and the control keys (backspace, copy, paste) only; the
        // edit box's own number style is not relied on for this.
        if (wParam >= L' ' && (wParam < L'0' || wParam > L'9')) {
            MessageBeep(MB_OK);
            return true;
        }
        return false;
    case WM_KEYDOWN:
        if (wParam != VK_UP && wParam != VK_DOWN) return false;
        Step(wParam == VK_UP ? 1 : -1);
        return true;
    case WM_PASTE:
        Paste();
        return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
        const int arrow = ArrowAt(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        // A disabled box takes no steps, whoever sends the tap.
        if (!arrow || !IsWindowEnabled(edit_)) return false;
        Press(arrow);
        return true;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (!pressed_) return false;
        Release();
        return message == WM_LBUTTONUP;
    case WM_TIMER: {
        if (wParam != kRepeatTimer) return false;
        POINT cursor = {};
        GetCursorPos(&cursor);
        // A held arrow steps while the stylus stays on it.
        if (ArrowAt(cursor) == pressed_) Step(pressed_);
        if (!repeating_) {
            repeating_ = true;
            SetTimer(edit_, kRepeatTimer, kRepeatMs, nullptr);
        }
        return true;
    }
    case WM_KILLFOCUS:
        if (beyond_ == BeyondRange::Clamp) {
            const int value = Value();
            const int clamped = std::clamp(value, minimum_, maximum_);
            if (clamped != value) SetValue(clamped);
        }
        return false;
    default:
        return false;
    }
}

LRESULT CALLBACK NumberBox::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<NumberBox*>(data);
    LRESULT result = 0;
    switch (message) {
    case WM_NCCALCSIZE: {
        // The arrows take the right end of what would be the client area.
        result = DefSubclassProc(edit, message, wParam, lParam);
        RECT* client = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        client->right = std::max(client->left, client->right - ArrowsWidth());
        return result;
    }
    case WM_NCPAINT:
        result = DefSubclassProc(edit, message, wParam, lParam);
        self->PaintArrows();
        return result;
    case WM_NCHITTEST: {
        const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (self->ArrowAt(at)) return HTBORDER;
        return DefSubclassProc(edit, message, wParam, lParam);
    }
    case WM_ENABLE:
        result = DefSubclassProc(edit, message, wParam, lParam);
        RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return result;
    case WM_NCDESTROY:
        self->Release();
        RemoveWindowSubclass(edit, EditProc, 0);
        if (self->edit_ == edit) self->edit_ = nullptr;
        return DefSubclassProc(edit, message, wParam, lParam);
    default:
        if (self->OnMessage(message, wParam, lParam, result)) return result;
        return DefSubclassProc(edit, message, wParam, lParam);
    }
}
