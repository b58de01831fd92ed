#include "FontButton.h"

#include "Localisation.h"

FontButton::~FontButton() {
    // The dialog goes while the window it was opened over still exists; as a member it would
    // otherwise be destroyed only after this body.
    dialog_.reset();
    if (hwnd_) DestroyWindow(hwnd_);
}

bool FontButton::Create(HWND parent, int id, const RECT& rect, int titleText, int extraLabelText) {
    titleText_ = titleText;
    extraLabelText_ = extraLabelText;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterBoundClass<FontButton>(instance, kClassName)) return false;
    // The returned handle is not stored: hwnd_ is filled by way of `this`, passed as the creation
    // parameter, and the check below relies on that.
    CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, parent,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    if (!hwnd_) return false;
    button_ = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0,
                              rect.right - rect.left, rect.bottom - rect.top, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonFont)), instance, nullptr);
    if (!button_) return false;
    SetTexts();
    return true;
}

void FontButton::SetTexts() {
    if (button_) SetWindowTextW(button_, LocaleText(18).c_str());
}

bool FontButton::Choose() {
    if (!dialog_) dialog_ = std::make_unique<FontDialog>(true, extraLabelText_);
    dialog_->SetSampleFills(fills_[0], fills_[1]);
    FontChoice chosen = font_;
    if (!dialog_->Show(hwnd_, LocaleText(titleText_), chosen)) return false;
    font_ = chosen;
    HWND parent = GetParent(hwnd_);
    if (parent) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), kChanged), reinterpret_cast<LPARAM>(hwnd_));
    return true;
}

LRESULT FontButton::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kButtonFont && HIWORD(wParam) == BN_CLICKED) Choose();
        return 0;
    case WM_SETFONT:
        SendMessageW(button_, WM_SETFONT, wParam, lParam);
        return 0;
    case WM_GETFONT:
        return SendMessageW(button_, WM_GETFONT, 0, 0);
    case WM_ENABLE:
        // Disabling the container blocks the child's input but leaves it looking enabled, so the
        // state is passed on.
        EnableWindow(button_, wParam != 0);
        return 0;
    case WM_SIZE:
        MoveWindow(button_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}
