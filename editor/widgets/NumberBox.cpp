/*
 * Reads numbers leniently from text and keeps an edit box and its up-down in step. Create builds
 * both windows, joins them as buddies and hangs EditProc on the edit box, which then filters typed
 * and pasted characters. The edit box's text is the value of record: Value parses it afresh on
 * each call, and the up-down only follows through SetValue or its own arrows. EditProc works
 * through a raw pointer to the NumberBox, so the object must stay at its address for as long as
 * the edit window exists.
 */
#include "NumberBox.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <string>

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
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    // Bounds given in the wrong order are swapped, so the clamping below can rely on minimum_ <=
    // maximum_.
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
    beyond_ = beyond;
    edit_ = layout.Create(parent, L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, id,
                          x, y, width, height);
    if (!edit_) return false;
    SetWindowSubclass(edit_, EditProc, 0, reinterpret_cast<DWORD_PTR>(this));
    upDown_ = CreateWindowExW(0, UPDOWN_CLASSW, L"",
                              WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id + 1)),
                              GetModuleHandleW(nullptr), nullptr);
    if (!upDown_) return false;
    SendMessageW(upDown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit_), 0);
    // The range goes in before the first SetValue, because the up-down limits a position to
    // whatever range it holds at that moment.
    SendMessageW(upDown_, UDM_SETRANGE32, minimum_, maximum_);
    SetValue(minimum_);
    return true;
}

void NumberBox::SetValue(int value) {
    SetWindowTextW(edit_, std::to_wstring(value).c_str());
    SendMessageW(upDown_, UDM_SETPOS32, 0, std::max(minimum_, std::min(maximum_, value)));
}

int NumberBox::Value() const {
    wchar_t text[32] = {};
    GetWindowTextW(edit_, text, 32);
    return ReadDecimal(text);
}

LRESULT CALLBACK NumberBox::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<NumberBox*>(data);
    switch (message) {
    case WM_CHAR:
        // Digits and the control keys (backspace, copy, paste) only; the
        // edit box's own number style is not relied on for this.
        if (wParam >= L' ' && (wParam < L'0' || wParam > L'9')) {
            MessageBeep(MB_OK);
            return 0;
        }
        break;
    case WM_PASTE: {
        // Only the digits of the clipboard's text are taken.
        std::wstring digits;
        if (OpenClipboard(edit)) {
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
                    // The block's size bounds the scan, so text without a terminating zero is not
                    // read past its end. Signs and points are dropped: "-12.5" is pasted as "125".
                    const size_t limit = GlobalSize(data) / sizeof(wchar_t);
                    for (size_t i = 0; i < limit && text[i] && digits.size() < 16; ++i)
                        if (text[i] >= L'0' && text[i] <= L'9') digits += text[i];
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
        }
        // Replaces the selection and can be undone. With no digits found, or a clipboard that
        // would not open, the selection is replaced by nothing.
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(digits.c_str()));
        return 0;
    }
    case WM_KILLFOCUS:
        if (self->beyond_ == BeyondRange::Clamp) {
            const int value = self->Value();
            const int clamped = std::max(self->minimum_, std::min(self->maximum_, value));
            // With a range of 1 to 100, a typed 250 becomes 100. A value already in range is not
            // written back, so "007" stays as typed.
            if (clamped != value) self->SetValue(clamped);
        }
        break;
    case WM_NCDESTROY:
        // This is the window's last message, so the hook comes off here, before the pointer it
        // carries can go stale.
        RemoveWindowSubclass(edit, EditProc, 0);
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}
