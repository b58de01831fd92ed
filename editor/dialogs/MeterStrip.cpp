#include "MeterStrip.h"

#include <algorithm>

namespace {

// The text is measured again for a single button's paint once it is older
// than this; a change of settings measures it at once.
constexpr DWORD kTextLifetimeMs = 1000;

}  // namespace

MeterStrip::~MeterStrip() {
    if (hwnd_) DestroyWindow(hwnd_);
    for (DIB* picture : pictures_) FreeDIB(picture);
    pictures_.clear();
}

bool MeterStrip::Create(HWND parent, int id) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterBoundClass<MeterStrip>(instance, kClassName)) return false;
    id_ = id;
    CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_CLIPCHILDREN, 0, 0,
                    0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    if (!hwnd_) return false;
    Layout();
    return true;
}

int MeterStrip::HeightFor(int buttonHeight) {
    return buttonHeight + 2 * GetSystemMetrics(SM_CYHSCROLL);
}

void MeterStrip::SetButtonSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == buttonWidth_ && height == buttonHeight_) return;
    buttonWidth_ = width;
    buttonHeight_ = height;
    work_.Reset();
    Layout();
    RedrawAll();
}

const DIB* MeterStrip::Picture(int index) const {
    return index >= 0 && index < Count() ? pictures_[static_cast<size_t>(index)] : nullptr;
}

HWND MeterStrip::MakeButton(int index) {
    // BS_NOTIFY: the focus reports which picture is selected.
    return CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW | BS_NOTIFY, 0, 0,
                           buttonWidth_, buttonHeight_, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButton + index)),
                           GetModuleHandleW(nullptr), nullptr);
}

void MeterStrip::Renumber() {
    for (size_t i = 0; i < buttons_.size(); ++i)
        SetWindowLongPtrW(buttons_[i], GWLP_ID, kFirstButton + static_cast<LONG_PTR>(i));
}

void MeterStrip::Select(int index, bool focus) {
    if (index < -1 || index >= Count()) index = -1;
    const int old = selected_;
    selected_ = index;
    if (old != index) {
        RedrawButton(old);
        RedrawButton(index);
    }
    if (index < 0) return;
    EnsureVisible(index);
    if (focus) SetFocus(buttons_[static_cast<size_t>(index)]);
}

bool MeterStrip::InsertAfterSelected(DIB* picture) {
    if (!picture || !hwnd_ || Count() >= kMaxPictures) return false;
    const int index = selected_ + 1;
    HWND button = MakeButton(index);
    if (!button) return false;
    pictures_.insert(pictures_.begin() + index, picture);
    buttons_.insert(buttons_.begin() + index, button);
    Renumber();
    selected_ = -1;
    Layout();
    Select(index, true);
    InvalidateRect(hwnd_, nullptr, TRUE);
    return true;
}

bool MeterStrip::Replace(int index, DIB* picture) {
    if (!picture || index < 0 || index >= Count()) return false;
    FreeDIB(pictures_[static_cast<size_t>(index)]);
    pictures_[static_cast<size_t>(index)] = picture;
    RedrawButton(index);
    return true;
}

void MeterStrip::RemoveSelected() {
    const int index = selected_;
    if (index < 0 || index >= Count()) return;
    const bool hadFocus = GetFocus() == buttons_[static_cast<size_t>(index)];
    FreeDIB(pictures_[static_cast<size_t>(index)]);
    pictures_.erase(pictures_.begin() + index);
    DestroyWindow(buttons_[static_cast<size_t>(index)]);
    buttons_.erase(buttons_.begin() + index);
    Renumber();
    selected_ = -1;
    Layout();
    InvalidateRect(hwnd_, nullptr, TRUE);
    Select(std::min(index, Count() - 1), hadFocus);
}

void MeterStrip::Clear() { SetPictures({}); }

void MeterStrip::SetPictures(std::vector<DIB*> pictures) {
    for (HWND button : buttons_) DestroyWindow(button);
    buttons_.clear();
    for (DIB* picture : pictures_) FreeDIB(picture);
    pictures_.clear();
    selected_ = -1;
    for (DIB* picture : pictures) {
        if (!picture) continue;
        if (Count() >= kMaxPictures) {
            FreeDIB(picture);
            continue;
        }
        HWND button = MakeButton(Count());
        if (!button) {
            FreeDIB(picture);
            continue;
        }
        pictures_.push_back(picture);
        buttons_.push_back(button);
    }
    scroll_ = 0;
    Layout();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void MeterStrip::SetSettings(const MeterSettings& settings) {
    settings_ = settings;
    font_.Reset(MakeMeterPreviewFont(settings_.font));
    RedrawAll();
}

void MeterStrip::MeasureText() {
    text_ = MeterPreviewText(settings_);
    measuredAt_ = GetTickCount();
    measured_ = true;
}

void MeterStrip::RedrawAll() {
    MeasureText();
    for (HWND button : buttons_) InvalidateRect(button, nullptr, FALSE);
}

void MeterStrip::RedrawButton(int index) {
    if (index >= 0 && index < Count()) InvalidateRect(buttons_[static_cast<size_t>(index)], nullptr, FALSE);
}

// Buttons side by side from the left, in the middle of the room above the
// scroll bar; the bar scrolls when they are wider than the strip.
void MeterStrip::Layout() {
    if (!hwnd_) return;
    RECT client = {};
    GetClientRect(hwnd_, &client);
    const int total = Count() * buttonWidth_;
    const int maxScroll = std::max(0, total - static_cast<int>(client.right));
    scroll_ = std::max(0, std::min(scroll_, maxScroll));
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = std::max(0, total - 1);
    info.nPage = static_cast<UINT>(std::max(0L, client.right));
    info.nPos = scroll_;
    SetScrollInfo(hwnd_, SB_HORZ, &info, TRUE);
    const int top = std::max(0, (static_cast<int>(client.bottom) - buttonHeight_) / 2);
    HDWP moves = BeginDeferWindowPos(static_cast<int>(buttons_.size()));
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const int x = static_cast<int>(i) * buttonWidth_ - scroll_;
        if (moves)
            moves = DeferWindowPos(moves, buttons_[i], nullptr, x, top, buttonWidth_, buttonHeight_,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        else
            SetWindowPos(buttons_[i], nullptr, x, top, buttonWidth_, buttonHeight_, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves) EndDeferWindowPos(moves);
}

void MeterStrip::ScrollTo(int position) {
    const int old = scroll_;
    scroll_ = position;
    Layout();
    if (scroll_ != old) InvalidateRect(hwnd_, nullptr, TRUE);
}

void MeterStrip::EnsureVisible(int index) {
    RECT client = {};
    GetClientRect(hwnd_, &client);
    const int left = index * buttonWidth_, right = left + buttonWidth_;
    if (left < scroll_) ScrollTo(left);
    else if (right > scroll_ + client.right) ScrollTo(right - static_cast<int>(client.right));
}

void MeterStrip::OnScroll(int code) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd_, SB_HORZ, &info);
    int position = scroll_;
    const int page = static_cast<int>(info.nPage);
    switch (code) {
    case SB_LINELEFT: position -= buttonWidth_; break;
    case SB_LINERIGHT: position += buttonWidth_; break;
    case SB_PAGELEFT: position -= page; break;
    case SB_PAGERIGHT: position += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_LEFT: position = 0; break;
    case SB_RIGHT: position = info.nMax; break;
    default: return;
    }
    ScrollTo(position);
}

void MeterStrip::OnCommand(int id, int code) {
    const int index = id - kFirstButton;
    if (index < 0 || index >= Count()) return;
    if (code == BN_SETFOCUS) {
        Select(index, false);
    } else if (code == BN_DOUBLECLICKED) {
        Select(index, false);
        HWND parent = GetParent(hwnd_);
        if (parent) PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id_, kDoubleTap), reinterpret_cast<LPARAM>(hwnd_));
    }
}

void MeterStrip::OnDrawItem(const DRAWITEMSTRUCT& draw) {
    const int index = static_cast<int>(draw.CtlID) - kFirstButton;
    if (index < 0 || index >= Count()) return;
    const int width = draw.rcItem.right - draw.rcItem.left, height = draw.rcItem.bottom - draw.rcItem.top;
    if (width <= 0 || height <= 0) return;
    if (!work_ || work_.get()->width != width || work_.get()->height != height) work_.Reset(NewDIB(width, height, 24));
    DIB* work = work_.get();
    if (!work || !work->bits) return;
    if (!measured_ || GetTickCount() - measuredAt_ > kTextLifetimeMs) MeasureText();
    const std::wstring none;
    const DIB* overlay = PreviewShowsOverlay(settings_, index) ? pictures_[0] : nullptr;
    DrawMeterPreview(work, pictures_[static_cast<size_t>(index)], overlay,
                     PreviewShowsText(settings_, index) ? text_ : none, font_.get(), settings_, index == selected_,
                     frameWidth_);
    BitBlt(draw.hDC, draw.rcItem.left, draw.rcItem.top, width, height, work->dc, 0, 0, SRCCOPY);
}

LRESULT MeterStrip::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_DRAWITEM:
        if (lParam) OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_HSCROLL:
        OnScroll(LOWORD(wParam));
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_ERASEBKGND: {
        RECT client = {};
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_APPWORKSPACE));
        return 1;
    }
    case WM_DESTROY:
        // The pictures go with the window: the editor holds them only while
        // it is open.
        buttons_.clear();
        for (DIB* picture : pictures_) FreeDIB(picture);
        pictures_.clear();
        selected_ = -1;
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}
