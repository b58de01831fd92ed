#include "ModalDialog.h"

#include "aygshell.h"

#include <cmath>
#include <vector>

namespace {

// An empty template: the controls are made in code at the display's scale,
// because the device's dialogs are laid out in pixels, not dialog units.
std::vector<WORD> EmptyDialogTemplate(const std::wstring& title) {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    DLGTEMPLATE* dialog = reinterpret_cast<DLGTEMPLATE*>(words.data());
    // A caption with the title, no close box: the soft keys close it.
    dialog->style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    words.push_back(0);  // no menu
    words.push_back(0);  // the standard dialog class
    for (wchar_t c : title) words.push_back(static_cast<WORD>(c));
    words.push_back(0);
    return words;
}

// The system's message font, 8 points at the screen's density.
HFONT MakeDialogFont(const DisplayScale& scale) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW font = {};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) font = metrics.lfMessageFont;
    else lstrcpyW(font.lfFaceName, L"Tahoma");
    font.lfHeight = -RoundHalfEven(11 * scale.y);
    font.lfWidth = 0;
    return CreateFontIndirectW(&font);
}

}  // namespace

ModalDialog::~ModalDialog() {
    if (font_) DeleteObject(font_);
}

INT_PTR ModalDialog::Run(HWND owner, const std::wstring& title) {
    layout_ = DialogLayout(ScreenScale());
    if (!font_) font_ = MakeDialogFont(layout_.scale());
    const std::vector<WORD> dialogTemplate = EmptyDialogTemplate(title);
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()),
                                   owner, Procedure, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<ModalDialog*>(lParam)->dialog_ = dialog;
    }
    auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self) return FALSE;
    try {
        return self->Handle(message, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

INT_PTR ModalDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // The dialog takes the place of the full-screen editor under it, so
        // that its soft keys stand where the editor's stood; without an
        // owner it covers the work area.
        HWND owner = GetWindow(dialog_, GW_OWNER);
        RECT area = {};
        if (!owner || !GetWindowRect(owner, &area) || IsRectEmpty(&area)) {
            MONITORINFO monitor = {};
            monitor.cbSize = sizeof(monitor);
            if (GetMonitorInfoW(MonitorFromWindow(dialog_, MONITOR_DEFAULTTOPRIMARY), &monitor)) area = monitor.rcWork;
        }
        if (!IsRectEmpty(&area))
            SetWindowPos(dialog_, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        if (!OnInit()) EndDialog(dialog_, -1);
        return TRUE;
    }
    case WM_COMMAND:
        // The soft keys send their commands with the bar as the sender.
        if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0) {
            if (OnOk()) EndDialog(dialog_, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == 0) {
            EndDialog(dialog_, IDCANCEL);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        EndDialog(dialog_, IDCANCEL);
        return TRUE;
    }
    return OnMessage(message, wParam, lParam);
}

bool ModalDialog::MakeSoftKeys(const std::wstring& left, const std::wstring& right) {
    SHMENUBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = dialog_;
    bar.keys[SHMB_LEFT_KEY] = {left.c_str(), IDOK, nullptr};
    bar.keys[SHMB_RIGHT_KEY] = {right.c_str(), right.empty() ? 0u : static_cast<UINT>(IDCANCEL), nullptr};
    return SHCreateMenuBar(&bar) != FALSE;
}

HWND ModalDialog::Control(const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y, int width,
                          int height, DWORD exStyle) {
    HWND control = layout_.Create(dialog_, className, text, style | WS_VISIBLE, id, x, y, width, height, exStyle);
    UseFont(control);
    return control;
}

void ModalDialog::UseFont(HWND control) const {
    if (control && font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

int ModalDialog::TextUnits(const std::wstring& text) const {
    HDC dc = GetDC(dialog_);
    HGDIOBJ old = SelectObject(dc, font_);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(dialog_, dc);
    return static_cast<int>(std::ceil(size.cx / layout_.scale().x));
}
