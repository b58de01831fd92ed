// The device's message box: a box the width of the screen at its bottom,
// the caption along its top, the icon and the text wrapped to the screen's
// width inside, and the buttons on the soft-key bar along its bottom, where
// the screen's own bar is, or for three buttons in a row above it.
#include "SystemDialogs.h"

#include "DialogParts.h"
#include "Handles.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using sysdialogs::Px;

// In 96-dpi units.
constexpr int kMargin = 8;
constexpr int kIconSide = 32;
constexpr int kButtonHeight = 24;
constexpr int kButtonMinWidth = 56;
constexpr int kButtonGap = 6;

// The box's window: a caption and a thin frame, no system menu (a device's
// box is closed by its buttons only).
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION;

// How the text cell's text is drawn: what its static control does for the
// styles it is made with.
constexpr DWORD kTextStyle = SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL;

struct Button {
    int id;
    const wchar_t* label;
};

// The buttons of a box of type `type`, in the order the box shows them.
std::vector<Button> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, L"Ok"}, {IDCANCEL, L"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, L"Abort"}, {IDRETRY, L"Retry"}, {IDIGNORE, L"Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, L"Yes"}, {IDNO, L"No"}, {IDCANCEL, L"Cancel"}};
    case MB_YESNO: return {{IDYES, L"Yes"}, {IDNO, L"No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, L"Retry"}, {IDCANCEL, L"Cancel"}};
    case MB_CANCELTRYCONTINUE:
        return {{IDCANCEL, L"Cancel"}, {IDTRYAGAIN, L"Try Again"}, {IDCONTINUE, L"Continue"}};
    default: return {{IDOK, L"Ok"}};
    }
}

LPCWSTR IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

class MessageBoxWindow {
  public:
    MessageBoxWindow(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)
        : owner_(owner), text_(text), caption_(caption), type_(type), buttons_(ButtonsOf(type)),
          onSoftKeys_(buttons_.size() <= 2 && sysdialogs::SoftKeysAvailable()) {
        const size_t chosen = (type & MB_DEFMASK) >> 8;
        defaultId_ = buttons_[chosen < buttons_.size() ? chosen : 0].id;
    }

    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<MessageBoxWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
        return self ? self->Handle(dialog, message, wParam, lParam) : FALSE;
    }

  private:
    INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnInit(HWND dialog);
    void OnCommand(HWND dialog, int id);
    bool Has(int id) const {
        return std::any_of(buttons_.begin(), buttons_.end(), [id](const Button& b) { return b.id == id; });
    }
    bool OnSoftKeys() const { return onSoftKeys_; }

    HWND owner_;
    std::wstring text_;
    std::wstring caption_;
    UINT type_;
    std::vector<Button> buttons_;
    bool onSoftKeys_;
    int defaultId_ = IDOK;
    GdiObject<HFONT> font_;
};

INT_PTR MessageBoxWindow::Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        if (!OnInit(dialog)) EndDialog(dialog, 0);
        // The focus was given (to the default button when there are buttons).
        return FALSE;
    case DM_GETDEFID:
        // Enter answers the default button, wherever it is shown.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, MAKELONG(defaultId_, DC_HASDEFID));
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
        // A device's box is white, its text black.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    }
    }
    return FALSE;
}

void MessageBoxWindow::OnCommand(HWND dialog, int id) {
    if (Has(id)) {
        EndDialog(dialog, id);
        return;
    }
    // Escape (and closing the window): a box of Ok alone takes it as Ok; one
    // with Cancel has taken it above; any other keeps waiting for an answer.
    if (id == IDCANCEL && buttons_.size() == 1 && buttons_[0].id == IDOK) EndDialog(dialog, IDOK);
}

bool MessageBoxWindow::OnInit(HWND dialog) {
    const int dpi = sysdialogs::ScreenDpi();
    font_.Reset(sysdialogs::CreateDialogFont(dpi));
    const RECT screen = sysdialogs::ScreenOf(owner_ ? owner_ : dialog);
    const int screenWidth = screen.right - screen.left;
    const int screenHeight = screen.bottom - screen.top;

    // The frame's share of the screen's width and height.
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    const int clientWidth = screenWidth - frameWidth;

    const int margin = Px(kMargin, dpi);
    const LPCWSTR iconName = IconOf(type_);
    const int iconSide = iconName ? Px(kIconSide, dpi) : 0;
    const int textLeft = margin + (iconName ? iconSide + margin : 0);
    const int textWidth = std::max(1, clientWidth - textLeft - margin);

    // The text's height wrapped to its cell, as its control draws it.
    int textHeight = 0;
    {
        WindowDC dc(dialog);
        SelectedObject selected(dc.get(), font_.get());
        RECT measured = {0, 0, textWidth, 0};
        DrawTextW(dc.get(), text_.c_str(), static_cast<int>(text_.size()), &measured, kTextFormat | DT_CALCRECT);
        textHeight = measured.bottom - measured.top;
    }

    const int barHeight = OnSoftKeys() ? sysdialogs::SoftKeysHeight() : 0;
    const int buttonRow = OnSoftKeys() ? 0 : Px(kButtonHeight, dpi) + margin;
    const int fixed = frameHeight + 2 * margin + buttonRow + barHeight;
    // A text taller than the screen leaves it scrolls in its cell.
    const bool scrolls = fixed + textHeight > screenHeight;
    const int cellHeight = scrolls ? std::max(1, screenHeight - fixed) : textHeight;
    const int clientHeight = 2 * margin + std::max(cellHeight, iconSide) + buttonRow + barHeight;
    const int height = std::min(screenHeight, clientHeight + frameHeight);
    SetWindowPos(dialog, nullptr, screen.left, screen.bottom - height, screenWidth, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    const RECT textCell = {textLeft, margin, textLeft + textWidth, margin + cellHeight};
    HWND textControl =
        scrolls ? sysdialogs::MakeControl(dialog, L"EDIT", text_.c_str(),
                                          ES_MULTILINE | ES_READONLY | WS_VSCROLL, CE_MESSAGE_BOX_TEXT, textCell,
                                          font_.get())
                : sysdialogs::MakeControl(dialog, L"STATIC", text_.c_str(), kTextStyle, CE_MESSAGE_BOX_TEXT,
                                          textCell, font_.get());
    if (!textControl) return false;
    if (iconName) {
        const RECT iconCell = {margin, margin, margin + iconSide, margin + iconSide};
        HWND icon = sysdialogs::MakeControl(dialog, L"STATIC", L"", SS_ICON | SS_REALSIZECONTROL,
                                            CE_MESSAGE_BOX_ICON, iconCell, nullptr);
        HICON picture =
            static_cast<HICON>(LoadImageW(nullptr, iconName, IMAGE_ICON, iconSide, iconSide, LR_SHARED));
        if (icon && picture) SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
    }

    HWND focus = dialog;
    if (OnSoftKeys()) {
        SHMENUBARINFO bar = {};
        bar.cbSize = sizeof(bar);
        bar.hwndParent = dialog;
        for (size_t i = 0; i < buttons_.size(); ++i)
            bar.keys[i] = {buttons_[i].label, static_cast<UINT>(buttons_[i].id), nullptr};
        if (!sysdialogs::CreateSoftKeys(&bar)) return false;
    } else {
        // The buttons side by side in the middle of their row.
        const int gap = Px(kButtonGap, dpi);
        std::vector<int> widths;
        int total = 0;
        {
            WindowDC dc(dialog);
            SelectedObject selected(dc.get(), font_.get());
            for (const Button& button : buttons_) {
                SIZE size = {};
                GetTextExtentPoint32W(dc.get(), button.label, lstrlenW(button.label), &size);
                widths.push_back(std::max<int>(Px(kButtonMinWidth, dpi), size.cx + 2 * margin));
                total += widths.back();
            }
        }
        total += gap * static_cast<int>(buttons_.size() - 1);
        // Narrower when they would not fit side by side.
        const int room = clientWidth - 2 * margin;
        if (total > room) {
            const int each = (room - gap * static_cast<int>(buttons_.size() - 1)) / static_cast<int>(buttons_.size());
            for (int& width : widths) width = std::max(1, each);
            total = room;
        }
        int x = (clientWidth - total) / 2;
        const int top = clientHeight - buttonRow;
        for (size_t i = 0; i < buttons_.size(); ++i) {
            const bool isDefault = buttons_[i].id == defaultId_;
            const RECT place = {x, top, x + widths[i], top + Px(kButtonHeight, dpi)};
            HWND button = sysdialogs::MakeControl(dialog, L"BUTTON", buttons_[i].label,
                                                  WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                                  buttons_[i].id, place, font_.get());
            if (isDefault && button) focus = button;
            x += widths[i] + gap;
        }
    }
    // The caption last: whoever finds the box by it finds it whole.
    SetWindowTextW(dialog, caption_.c_str());
    if (type_ & MB_SETFOREGROUND) SetForegroundWindow(dialog);
    SetFocus(focus);
    return true;
}

}  // namespace

extern "C" int WINAPI CeMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    MessageBoxWindow box(top, text ? text : L"", caption ? caption : L"Error", type);
    DWORD exStyle = 0;
    if (type & MB_TOPMOST) exStyle |= WS_EX_TOPMOST;
    const std::vector<DWORD> dialogTemplate =
        sysdialogs::EmptyDialogTemplate(kBoxStyle, exStyle, L"");
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                                   reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), top,
                                                   &MessageBoxWindow::Proc, reinterpret_cast<LPARAM>(&box));
    return answer > 0 ? static_cast<int>(answer) : 0;
}
