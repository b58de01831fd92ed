#include "ModalDialog.h"

#include "aygshell.h"

#include <cmath>

namespace {

// The dialogs' text height in 96-dpi pixels (9 points).
constexpr int kFontUnits = 12;

// The system's message face at the dialogs' height for the screen's density.
HFONT MakeDialogFont(const DisplayScale& scale) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW face = {};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) face = metrics.lfMessageFont;
    else lstrcpyW(face.lfFaceName, L"Tahoma");
    face.lfHeight = -ScaleY(scale, kFontUnits);
    face.lfWidth = 0;
    return CreateFontIndirectW(&face);
}

bool RegisterFrameClass(const FrameStyle& style) {
    WNDCLASSW frameClass = {};
    frameClass.lpfnWndProc = BoundWindowProc<ModalDialog>;
    frameClass.hInstance = GetModuleHandleW(nullptr);
    frameClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(style.background + 1));
    frameClass.lpszClassName = style.className;
    return RegisterClassW(&frameClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The whole screen the owner is on.
RECT ScreenOf(HWND owner) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor)) return monitor.rcMonitor;
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

ModalDialog::~ModalDialog() {
    if (hwnd_) DestroyWindow(hwnd_);
}

INT_PTR ModalDialog::Run(HWND owner, const std::wstring& title) {
    if (running_ || (hwnd_ && !style_.keep) || !style_.className) return -1;
    owner_ = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    formerForeground_ = GetForegroundWindow();
    ownerDisabled_ = false;
    done_ = false;
    result_ = IDCANCEL;
    focus_ = nullptr;
    if (hwnd_) {
        // The kept window, over the screen of this opening's owner.
        SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_));
        SetWindowTextW(hwnd_, title.c_str());
        const RECT screen = ScreenOf(owner_);
        SetWindowPos(hwnd_, nullptr, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (!OnReopen()) return -1;
    } else {
        initialised_ = false;
        softKeys_ = nullptr;
        if (!Create(title)) {
            if (hwnd_) DestroyWindow(hwnd_);
            return -1;
        }
    }
    running_ = true;

    if (owner_ && IsWindowEnabled(owner_)) {
        EnableWindow(owner_, FALSE);
        ownerDisabled_ = true;
    }
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    GiveFirstFocus();

    MSG message;
    while (!done_ && hwnd_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The program is ending: the quit is left for the outer loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0) break;
        if (!IsDialogMessageW(hwnd_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    Finish();
    running_ = false;
    return result_;
}

bool ModalDialog::Create(const std::wstring& title) {
    if (!RegisterFrameClass(style_)) return false;
    layout_ = DialogLayout(ScreenScale());
    font_.Reset(MakeDialogFont(layout_.scale()));
    const RECT screen = ScreenOf(owner_);
    // No system menu or close box: the soft keys close it, as on the device.
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN | (style_.caption ? WS_CAPTION : 0);
    CreateWindowExW(WS_EX_CONTROLPARENT, style_.className, title.c_str(), style, screen.left, screen.top,
                    screen.right - screen.left, screen.bottom - screen.top, owner_, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (!hwnd_ || !OnInit()) return false;
    initialised_ = true;
    return true;
}

void ModalDialog::GiveFirstFocus() {
    if (focus_) {
        SetFocus(focus_);
        return;
    }
    // As the system's dialogs do: the first control that takes tab stops,
    // an edit box with its whole text selected so that typing replaces it.
    HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    SetFocus(first ? first : hwnd_);
    if (first && (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) SendMessageW(first, EM_SETSEL, 0, -1);
}

void ModalDialog::End(INT_PTR result) {
    if (done_) return;
    done_ = true;
    result_ = result;
    // The owner first: the dialog's window leaving the screen then hands
    // the activation to it, not to another program.
    GiveBackOwner();
    if (hwnd_) {
        ShowWindow(hwnd_, SW_HIDE);
        // Wakes the loop when this runs outside a message of the dialog's own.
        PostMessageW(hwnd_, WM_NULL, 0, 0);
    }
}

void ModalDialog::GiveBackOwner() {
    if (ownerDisabled_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
    ownerDisabled_ = false;
}

void ModalDialog::Finish() {
    GiveBackOwner();
    if (hwnd_ && style_.keep)
        ShowWindow(hwnd_, SW_HIDE);
    else if (hwnd_)
        DestroyWindow(hwnd_);
    HWND front = owner_ ? owner_ : formerForeground_;
    if (front && IsWindow(front)) SetForegroundWindow(front);
    owner_ = nullptr;
    formerForeground_ = nullptr;
    if (!hwnd_) softKeys_ = nullptr;
    focus_ = nullptr;
}

LRESULT ModalDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // The soft keys, the Enter and Escape keys and menu items send their
        // commands with a notification code of 0.
        if (HIWORD(wParam) == 0 && LOWORD(wParam) == IDOK) {
            if (OnOk()) End(IDOK);
            return 0;
        }
        if (HIWORD(wParam) == 0 && LOWORD(wParam) == IDCANCEL) {
            End(IDCANCEL);
            return 0;
        }
        break;
    case WM_CLOSE:
        End(IDCANCEL);
        return 0;
    case WM_SIZE:
        PlaceSoftKeys();
        // The first size comes while the window is made, before the controls.
        if (initialised_) OnSize();
        return 0;
    }
    LRESULT result = 0;
    if (OnMessage(message, wParam, lParam, result)) return result;
    if (message == WM_CTLCOLORSTATIC) {
        // Labels and check boxes on the dialog's own background.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(style_.background));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(style_.background));
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool ModalDialog::MakeSoftKeys(const std::wstring& left, const std::wstring& right, HMENU leftMenu) {
    SHMENUBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = hwnd_;
    bar.keys[SHMB_LEFT_KEY] = {left.c_str(), leftMenu ? 0u : static_cast<UINT>(IDOK), leftMenu};
    bar.keys[SHMB_RIGHT_KEY] = {right.c_str(), right.empty() ? 0u : static_cast<UINT>(IDCANCEL), nullptr};
    if (!SHCreateMenuBar(&bar)) return false;
    softKeys_ = bar.hwndMB;
    return true;
}

void ModalDialog::PlaceSoftKeys() {
    if (!softKeys_) return;
    RECT client = {};
    GetClientRect(hwnd_, &client);
    const int height = SHMenuBarHeight();
    SetWindowPos(softKeys_, nullptr, 0, client.bottom - height, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT ModalDialog::ContentArea() const {
    RECT area = {};
    GetClientRect(hwnd_, &area);
    RECT bar = {};
    if (softKeys_ && GetWindowRect(softKeys_, &bar)) area.bottom -= bar.bottom - bar.top;
    if (area.bottom < area.top) area.bottom = area.top;
    return area;
}

HWND ModalDialog::Control(const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y, int width,
                          int height, DWORD exStyle) {
    HWND control = layout_.Create(hwnd_, className, text, style | WS_VISIBLE, id, x, y, width, height, exStyle);
    UseFont(control);
    return control;
}

void ModalDialog::UseFont(HWND control) const {
    if (control && font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

int ModalDialog::TextWidth(const std::wstring& text) const {
    WindowDC dc(hwnd_);
    SelectedObject selected(dc.get(), font_.get());
    SIZE size = {};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int ModalDialog::TextUnits(const std::wstring& text) const {
    return static_cast<int>(std::ceil(TextWidth(text) / layout_.scale().x));
}
