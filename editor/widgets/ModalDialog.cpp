#include "ModalDialog.h"

#include "TapThroughGuard.h"

#include "Localisation.h"

#include "aygshell.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

const wchar_t kDialogTitle[] = L"qopLauncher";

namespace {

// The frame's scroll bar, apart from the dialogs' own control IDs.
constexpr int kFrameScrollBar = 0x7FF0;
// One step of the scroll bar's arrows and of the wheel, in 96-dpi units.
constexpr int kScrollLine = 20;
// The room kept above and below a control scrolled into sight, in 96-dpi
// units: a dialog's margin.
constexpr int kScrollMargin = 4;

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
    const bool ahead = ahead_;
    ahead_ = false;
    if (ahead && (running_ || hwnd_ || !style_.keep)) return IDCANCEL;
    if (running_ || (hwnd_ && !style_.keep) || !style_.className) return -1;
    owner_ = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    formerForeground_ = GetForegroundWindow();
    ownerDisabled_ = false;
    done_ = false;
    result_ = IDCANCEL;
    focus_ = nullptr;
    followed_ = nullptr;
    if (hwnd_) {
        if (!Reopen(title)) return -1;
    } else {
        if (!MakeWindow(title)) return -1;
        if (ahead) {
            // Made and left hidden; the next Run reopens it.
            ShowOnceUnseen();
            owner_ = nullptr;
            formerForeground_ = nullptr;
            focus_ = nullptr;
            return IDCANCEL;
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
    RunLoop();
    Finish();
    running_ = false;
    return result_;
}

// The kept window, over the screen of this opening's owner, with this
// opening's texts and its content back at the top as the layout of this
// opening places it.
bool ModalDialog::Reopen(const std::wstring& title) {
    MoveContent(-placedAt_);
    scrollY_ = 0;
    SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_));
    SetWindowTextW(hwnd_, title.c_str());
    const RECT screen = ScreenOf(owner_);
    SetWindowPos(hwnd_, nullptr, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (ownSoftKeys_) {
        const SoftKeyTexts keys = SoftKeys();
        SHSetSoftKeyText(softKeys_, SHMB_LEFT_KEY, keys.left.c_str());
        SHSetSoftKeyText(softKeys_, SHMB_RIGHT_KEY, keys.right.c_str());
    }
    ApplyTexts();
    if (!OnReopen()) return false;
    LaidOut();
    return true;
}

// A new window with nothing of an earlier one's.
bool ModalDialog::MakeWindow(const std::wstring& title) {
    initialised_ = false;
    softKeys_ = nullptr;
    scrollBar_ = nullptr;
    ownSoftKeys_ = false;
    texts_.clear();
    contentHeight_ = scrollY_ = placedAt_ = 0;
    scrolls_ = false;
    formLost_ = false;
    if (Create(title)) return true;
    if (hwnd_) {
        finishing_ = true;
        DestroyWindow(hwnd_);
        finishing_ = false;
    }
    return false;
}

void ModalDialog::RunLoop() {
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
        // A tap that closed the dialog keeps the rest of a double tap from
        // the window beneath.
        if (done_) GuardAgainstTapThrough(message);
        FollowFocus();
    }
}

bool ModalDialog::Create(const std::wstring& title) {
    if (!RegisterFrameClass(style_)) return false;
    layout_ = DialogLayout(ScreenScale());
    font_.Reset(MakeDialogFont(layout_.scale()));
    rows_.SetScale(layout_.scale());
    rows_.SetFont(font_.get());
    const RECT screen = ScreenOf(owner_);
    // No system menu or close box: the soft keys close it, as on the device.
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN | (style_.caption ? WS_CAPTION : 0);
    CreateWindowExW(WS_EX_CONTROLPARENT, style_.className, title.c_str(), style, screen.left, screen.top,
                    screen.right - screen.left, screen.bottom - screen.top, owner_, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (!hwnd_ || !OnInit()) return false;
    if (!softKeys_ && !MakeOwnSoftKeys()) return false;
    initialised_ = true;
    LaidOut();
    return true;
}

SoftKeyTexts ModalDialog::SoftKeys() const { return {LocaleText(0), LocaleText(1)}; }

bool ModalDialog::MakeOwnSoftKeys() {
    const SoftKeyTexts keys = SoftKeys();
    if (!MakeSoftKeys(keys.left, keys.right)) return false;
    ownSoftKeys_ = true;
    // The content was laid out before the bar took its room.
    PlaceSoftKeys();
    OnSize();
    return true;
}

void ModalDialog::SetControlTexts(std::vector<KeyedText> texts) {
    texts_ = std::move(texts);
    ApplyTexts();
}

void ModalDialog::ApplyTexts() const {
    for (const KeyedText& text : texts_) {
        const std::wstring& words = text.table ? text.table(text.key) : LocaleText(text.key);
        SetDlgItemTextW(hwnd_, text.id, (words + text.suffix).c_str());
    }
}

void ModalDialog::GiveFirstFocus() {
    if (focus_) {
        SetFocus(focus_);
        FollowFocus();
        return;
    }
    // As the system's dialogs do: the first control that takes tab stops,
    // an edit box with its whole text selected so that typing replaces it.
    HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    SetFocus(first ? first : hwnd_);
    if (first && (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) SendMessageW(first, EM_SETSEL, 0, -1);
    FollowFocus();
}

// Wine does much of a window's work the first time it shows it and paints
// its controls (seen: about half a reopen more), which would fall on the
// first opening the user sees: a window made ahead is shown once beyond the
// screen's left edge, below the other windows and without the activation,
// painted whole and hidden again.
void ModalDialog::ShowOnceUnseen() {
    if (!hwnd_ || IsWindowVisible(hwnd_)) return;
    RECT place = {};
    GetWindowRect(hwnd_, &place);
    const int beyond = GetSystemMetrics(SM_XVIRTUALSCREEN) - 2 * (place.right - place.left);
    SetWindowPos(hwnd_, HWND_BOTTOM, beyond, place.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SetWindowPos(hwnd_, nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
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
    dragging_ = false;
    if (hwnd_ && style_.keep) {
        ShowWindow(hwnd_, SW_HIDE);
    } else if (hwnd_) {
        finishing_ = true;
        DestroyWindow(hwnd_);
        finishing_ = false;
    }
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
        if (initialised_) Relayout();
        // Nothing of the former size's picture stays: every control and the
        // background are painted again.
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return 0;
    case WM_NCDESTROY:
        if (!finishing_) formLost_ = true;
        break;
    }
    LRESULT result = 0;
    if (OnMessage(message, wParam, lParam, result)) return result;
    if (Dispatch(message, wParam, lParam, result)) return result;
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// The typed handlers and the frame's own handling of scrolling and colours.
bool ModalDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_COMMAND:
        result = 0;
        return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        break;
    case WM_NOTIFY:
        return OnNotify(reinterpret_cast<NMHDR*>(lParam), result);
    case WM_DRAWITEM:
        if (!lParam || !OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return false;
        result = TRUE;
        return true;
    case WM_PAINT:
        Paint();
        return true;
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == scrollBar_ && scrollBar_) {
            OnScrollBar(LOWORD(wParam));
            return true;
        }
        break;
    case WM_MOUSEWHEEL:
        if (contentHeight_ > 0) {
            ScrollBy(-GET_WHEEL_DELTA_WPARAM(wParam) * ScaleY(scale(), kScrollLine) / WHEEL_DELTA);
            return true;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        return OnMouse(message, lParam);
    case WM_CTLCOLORSTATIC: {
        // Labels and check boxes on the dialog's own background.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(style_.background));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(style_.background));
        return true;
    }
    }
    return false;
}

void ModalDialog::Paint() {
    PaintScope paint(hwnd_);
    SetViewportOrgEx(paint.dc(), 0, -scrollY_, nullptr);
    rows_.Paint(paint.dc());
    OnPaint(paint.dc());
}

void ModalDialog::ArrangeRows() {
    rows_.Arrange(ContentArea().right);
    rows_.Place();
    SetContentHeight(rows_.ContentHeight());
    // The painted labels follow their cells and texts.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

std::vector<DialogPaintedText> PaintedTextsOf(HWND dialog) {
    std::vector<DialogPaintedText> texts;
    // The class's procedure, not the window's: a control may have
    // subclassed its dialog (a tree that hears its own notifications).
    if (!dialog || GetClassLongPtrW(dialog, GCLP_WNDPROC) !=
                       reinterpret_cast<ULONG_PTR>(&BoundWindowProc<ModalDialog>))
        return texts;
    const auto* frame = reinterpret_cast<const ModalDialog*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    if (!frame) return texts;
    for (const RowLayout::PaintedText& painted : frame->rows_.PaintedTexts()) {
        RECT cell = painted.cell;
        OffsetRect(&cell, 0, -frame->scrollY_);
        texts.push_back({painted.text, cell, painted.twoLines, frame->rows_.font()});
    }
    return texts;
}

// The stylus on the background drags the content while it scrolls; taps on
// controls go to the controls, which the system gives them.
bool ModalDialog::OnMouse(UINT message, LPARAM lParam) {
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        if (contentHeight_ <= 0 || y >= ContentArea().bottom) return false;
        dragging_ = true;
        dragY_ = y;
        dragFrom_ = scrollY_;
        SetCapture(hwnd_);
        return true;
    case WM_MOUSEMOVE:
        if (!dragging_) return false;
        ScrollTo(dragFrom_ - (y - dragY_));
        return true;
    case WM_LBUTTONUP:
        if (!dragging_) return false;
        dragging_ = false;
        ReleaseCapture();
        return true;
    case WM_CAPTURECHANGED:
        dragging_ = false;
        return false;
    }
    return false;
}

bool ModalDialog::MakeSoftKeys(const std::wstring& left, const std::wstring& right, HMENU leftMenu) {
    SHMENUBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = hwnd_;
    bar.keys[SHMB_LEFT_KEY] = {left.c_str(), leftMenu ? 0u : static_cast<UINT>(IDOK), leftMenu};
    bar.keys[SHMB_RIGHT_KEY] = {right.c_str(), right.empty() ? 0u : static_cast<UINT>(IDCANCEL), nullptr};
    if (!SHCreateMenuBar(&bar)) return false;
    softKeys_ = bar.hwndMB;
    PlaceSoftKeys();
    return true;
}

void ModalDialog::PlaceSoftKeys() {
    RECT client = {};
    GetClientRect(hwnd_, &client);
    const int height = softKeys_ ? SHMenuBarHeight() : 0;
    // Above every control, which may be scrolled under them.
    if (softKeys_) SetWindowPos(softKeys_, HWND_TOP, 0, client.bottom - height, client.right, height, SWP_NOACTIVATE);
    if (scrollBar_) {
        const int width = GetSystemMetrics(SM_CXVSCROLL);
        SetWindowPos(scrollBar_, HWND_TOP, client.right - width, 0, width, std::max<int>(0, client.bottom - height),
                     SWP_NOACTIVATE);
    }
}

RECT ModalDialog::ContentArea() const {
    RECT area = {};
    GetClientRect(hwnd_, &area);
    RECT bar = {};
    if (softKeys_ && GetWindowRect(softKeys_, &bar)) area.bottom -= bar.bottom - bar.top;
    if (area.bottom < area.top) area.bottom = area.top;
    if (scrolls_) area.right = std::max(area.left, area.right - GetSystemMetrics(SM_CXVSCROLL));
    return area;
}

void ModalDialog::SetContentHeight(int pixels) {
    contentHeight_ = std::max(0, pixels);
    // Within a layout the frame fits the scroll bar when the layout is done.
    if (!laying_ && initialised_) FitScrollBar();
}

void ModalDialog::Relayout() {
    if (!initialised_ || laying_) return;
    // The layout places the controls unscrolled.
    laying_ = true;
    OnSize();
    laying_ = false;
    placedAt_ = 0;
    LaidOut();
}

// After a layout that placed the controls unscrolled: the scroll bar for
// the content's height, and the controls moved to the scroll position.
void ModalDialog::LaidOut() {
    const bool hadBar = scrolls_;
    FitScrollBar();
    if (hadBar != scrolls_) {
        // The bar's column changed the content's width: once more at the
        // width left, which the bar keeps.
        MoveContent(-placedAt_);
        laying_ = true;
        OnSize();
        laying_ = false;
        placedAt_ = 0;
        FitScrollBar();
    }
    MoveContent(scrollY_ - placedAt_);
}

void ModalDialog::FitScrollBar() {
    const RECT area = ContentArea();
    const int room = area.bottom - area.top;
    const bool scrolls = contentHeight_ > room && room > 0;
    if (scrolls && !scrollBar_) {
        scrollBar_ = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | SBS_VERT, 0, 0, 0, 0, hwnd_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFrameScrollBar)),
                                     GetModuleHandleW(nullptr), nullptr);
        PlaceSoftKeys();
    }
    // Its column is the content's less from now on, also while the dialog
    // is not yet on the screen.
    scrolls_ = scrolls && scrollBar_;
    if (scrollBar_) ShowWindow(scrollBar_, scrolls_ ? SW_SHOWNA : SW_HIDE);
    scrollY_ = scrolls ? std::min(std::max(0, scrollY_), contentHeight_ - room) : 0;
    if (!scrollBar_ || !scrolls) return;
    ClipContent();
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = contentHeight_ - 1;
    info.nPage = static_cast<UINT>(room);
    info.nPos = scrollY_;
    SetScrollInfo(scrollBar_, SB_CTL, &info, TRUE);
}

void ModalDialog::ScrollTo(int offset) {
    const RECT area = ContentArea();
    const int most = std::max(0, contentHeight_ - static_cast<int>(area.bottom - area.top));
    const int target = std::min(std::max(0, offset), most);
    if (target == scrollY_) return;
    scrollY_ = target;
    if (scrollBar_) SetScrollPos(scrollBar_, SB_CTL, scrollY_, TRUE);
    MoveContent(scrollY_ - placedAt_);
}

// Content that scrolls lies partly under the soft keys: every control is
// drawn only where no window above it lies (the soft keys and the scroll bar
// are at the top), so that none paints over them.
void ModalDialog::ClipContent() const {
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        if (!(style & WS_CLIPSIBLINGS)) SetWindowLongPtrW(child, GWL_STYLE, style | WS_CLIPSIBLINGS);
    }
}

// Moves every control but the soft keys and the scroll bar up by `dy` and
// paints the dialog again.
void ModalDialog::MoveContent(int dy) {
    if (!hwnd_ || dy == 0) return;
    std::vector<HWND> children;
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (child != softKeys_ && child != scrollBar_) children.push_back(child);
    HDWP moves = BeginDeferWindowPos(static_cast<int>(children.size()));
    for (HWND child : children) {
        RECT place = {};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&place), 2);
        const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
        if (moves) moves = DeferWindowPos(moves, child, nullptr, place.left, place.top - dy, 0, 0, flags);
        else SetWindowPos(child, nullptr, place.left, place.top - dy, 0, 0, flags);
    }
    if (moves) EndDeferWindowPos(moves);
    placedAt_ += dy;
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ModalDialog::OnScrollBar(int request) {
    const RECT area = ContentArea();
    const int page = std::max<int>(1, area.bottom - area.top);
    const int line = ScaleY(scale(), kScrollLine);
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(scrollBar_, SB_CTL, &info);
    switch (request) {
    case SB_LINEUP: ScrollBy(-line); break;
    case SB_LINEDOWN: ScrollBy(line); break;
    case SB_PAGEUP: ScrollBy(-page); break;
    case SB_PAGEDOWN: ScrollBy(page); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(contentHeight_); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(info.nTrackPos); break;
    }
}

// The control that took the focus comes into sight, whichever way it came
// (the tab key, a tap, the dialog's own code).
void ModalDialog::FollowFocus() {
    if (!hwnd_ || contentHeight_ <= 0) return;
    HWND focus = GetFocus();
    if (focus == followed_) return;
    followed_ = focus;
    if (focus && focus != hwnd_ && IsChild(hwnd_, focus)) ScrollIntoView(focus);
}

void ModalDialog::ScrollIntoView(HWND control) {
    // The dialog's own child that holds the control (an edit box of a
    // combo box, say).
    while (control && GetParent(control) != hwnd_) control = GetParent(control);
    if (!control || control == softKeys_ || control == scrollBar_) return;
    RECT place = {};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&place), 2);
    RECT area = ContentArea();
    // With a margin's room around it, so that a control at the top or the
    // bottom of the content brings the content's end along; its top stays in
    // sight when it is taller than the room.
    const int margin = ScaleY(scale(), kScrollMargin);
    if (area.bottom - area.top > 2 * margin) InflateRect(&area, 0, -margin);
    if (place.bottom > area.bottom) ScrollBy(std::min<int>(place.bottom - area.bottom, place.top - area.top));
    else if (place.top < area.top) ScrollBy(place.top - area.top);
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
