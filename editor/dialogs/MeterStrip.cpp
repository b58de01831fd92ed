/*
 * Shows a row of level pictures as buttons in one scrolling window, and owns those pictures.
 * Changes to the list or the button size run through Layout, which fits the scroll position and
 * the vertical place to the window, and then invalidate; painting composes each visible button in
 * a shared work picture and copies it to the screen. Taps and keys end in Select, which also
 * scrolls. One measured text serves every button that prints it. The strip needs Create before
 * InsertAfterSelected will take a picture.
 */
#include "MeterStrip.h"

#include <algorithm>

namespace {

// The text is measured again for a paint once it is older than this; a
// change of settings measures it at once.
constexpr DWORD kTextLifetimeMs = 1000;

// The strip's own class: like every bound class, with double taps.
bool RegisterStripClass(HINSTANCE instance, WNDPROC procedure) {
    // Without CS_DBLCLKS the second tap would arrive as another WM_LBUTTONDOWN, never as
    // WM_LBUTTONDBLCLK. A class left registered by an earlier strip counts as success.
    WNDCLASSW windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = MeterStrip::kClassName;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

MeterStrip::~MeterStrip() {
    // Destroying the window runs the WM_DESTROY case, which frees and empties the list; the loop
    // below then serves a strip that holds pictures without a window.
    if (hwnd_) DestroyWindow(hwnd_);
    for (DIB* picture : pictures_) FreeDIB(picture);
    pictures_.clear();
}

bool MeterStrip::Create(HWND parent, int id) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterStripClass(instance, BoundWindowProc<MeterStrip>)) return false;
    id_ = id;
    // The result is not kept: `hwnd_` is bound through BoundWindowProc, which gets `this` as the
    // creation parameter. The window starts with no size and without WS_TABSTOP; WM_SIZE and
    // TakesKeys supply these later.
    CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL, 0, 0, 0, 0, parent,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    if (!hwnd_) return false;
    Layout();
    return true;
}

int MeterStrip::HeightFor(int buttonHeight) {
    // With a button of 32 and a bar of 17 the height is 66; the bar takes 17, and Layout centres
    // the button in the remaining 49, at top 8.
    return buttonHeight + 2 * GetSystemMetrics(SM_CYHSCROLL);
}

void MeterStrip::SetButtonSize(int width, int height) {
    // ButtonAt and Paint divide by the width, so it must never be 0.
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == buttonWidth_ && height == buttonHeight_) return;
    buttonWidth_ = width;
    buttonHeight_ = height;
    work_.Reset();
    Layout();
    MeasureText();
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

const DIB* MeterStrip::Picture(int index) const {
    return index >= 0 && index < Count() ? pictures_[static_cast<size_t>(index)] : nullptr;
}

// The strip is a tab stop only while it shows a picture to select.
void MeterStrip::TakesKeys(bool takes) {
    if (!hwnd_) return;
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    const LONG_PTR wanted = takes ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    if (wanted != style) SetWindowLongPtrW(hwnd_, GWL_STYLE, wanted);
}

void MeterStrip::Select(int index, bool focus) {
    // An index out of range means no selection.
    if (index < -1 || index >= Count()) index = -1;
    const int old = selected_;
    selected_ = index;
    if (old != index) {
        RedrawButton(old);
        RedrawButton(index);
    }
    if (index < 0) return;
    // Runs for an unchanged index as well, so a tap on the selected picture still brings it into
    // view and takes the focus.
    EnsureVisible(index);
    if (focus && hwnd_) SetFocus(hwnd_);
}

bool MeterStrip::InsertAfterSelected(DIB* picture) {
    if (!picture || !hwnd_ || Count() >= kMaxPictures) return false;
    // With picture 2 selected the new one becomes 3; with none selected, -1 + 1 makes it the
    // first.
    const int index = selected_ + 1;
    pictures_.insert(pictures_.begin() + index, picture);
    TakesKeys(true);
    selected_ = -1;
    // The scroll range must follow the new count even when Select finds no need to scroll.
    Layout();
    Select(index, true);
    InvalidateRect(hwnd_, nullptr, TRUE);
    return true;
}

bool MeterStrip::Replace(int index, DIB* picture) {
    if (!picture || index < 0 || index >= Count()) return false;
    FreeDIB(pictures_[static_cast<size_t>(index)]);
    pictures_[static_cast<size_t>(index)] = picture;
    // The first picture is the others' overlay when the settings show it.
    if (index == 0) RedrawAll();
    else RedrawButton(index);
    return true;
}

void MeterStrip::RemoveSelected() {
    const int index = selected_;
    if (index < 0 || index >= Count()) return;
    const bool hadFocus = hwnd_ && GetFocus() == hwnd_;
    FreeDIB(pictures_[static_cast<size_t>(index)]);
    pictures_.erase(pictures_.begin() + index);
    TakesKeys(Count() > 0);
    // The old index may now name another picture or none; clearing it makes Select treat the next
    // one as a change.
    selected_ = -1;
    Layout();
    InvalidateRect(hwnd_, nullptr, TRUE);
    // Removing the last of four (index 3) selects min(3, 2) = 2; removing the only picture gives
    // -1, no selection.
    Select(std::min(index, Count() - 1), hadFocus);
}

void MeterStrip::Clear() { SetPictures({}); }

// Every pointer passed in becomes the strip's, including those past the limit, which are freed at
// once. None may be a picture the strip already holds, because the old ones are freed before the
// new ones are read.
void MeterStrip::SetPictures(std::vector<DIB*> pictures) {
    for (DIB* picture : pictures_) FreeDIB(picture);
    pictures_.clear();
    selected_ = -1;
    for (DIB* picture : pictures) {
        if (!picture) continue;
        if (Count() >= kMaxPictures) {
            FreeDIB(picture);
            continue;
        }
        pictures_.push_back(picture);
    }
    TakesKeys(Count() > 0);
    scroll_ = 0;
    Layout();
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void MeterStrip::SetSettings(const MeterSettings& settings) {
    // Stored first, since both the font and the measuring read `settings_`.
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
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

RECT MeterStrip::ButtonRect(int index) const {
    // Button 3 at width 32, scrolled by 40, starts at 96 - 40 = 56; buttons scrolled off to the
    // left get negative coordinates.
    const int left = index * buttonWidth_ - scroll_;
    return RECT{left, top_, left + buttonWidth_, top_ + buttonHeight_};
}

int MeterStrip::ButtonAt(POINT at) const {
    // The test for negative positions is needed because integer division rounds toward zero: -5 /
    // 32 would name button 0.
    if (at.y < top_ || at.y >= top_ + buttonHeight_ || at.x + scroll_ < 0) return -1;
    const int index = (at.x + scroll_) / buttonWidth_;
    return index < Count() ? index : -1;
}

void MeterStrip::RedrawButton(int index) {
    if (!hwnd_ || index < 0 || index >= Count()) return;
    const RECT place = ButtonRect(index);
    InvalidateRect(hwnd_, &place, FALSE);
}

// Buttons side by side from the left, in the middle of the room above the
// scroll bar; the bar scrolls when they are wider than the strip.
void MeterStrip::Layout() {
    if (!hwnd_) return;
    RECT client = {};
    GetClientRect(hwnd_, &client);
    const int total = Count() * buttonWidth_;
    // Ten buttons of 32 make 320; in a strip 200 wide the largest scroll is 120. The bar agrees:
    // its last position is nMax - nPage + 1 = 319 - 200 + 1.
    const int maxScroll = std::max(0, total - static_cast<int>(client.right));
    scroll_ = std::max(0, std::min(scroll_, maxScroll));
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    // SIF_DISABLENOSCROLL greys the bar instead of hiding it, so the client height does not change
    // when the buttons fit.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = std::max(0, total - 1);
    info.nPage = static_cast<UINT>(std::max(0L, client.right));
    info.nPos = scroll_;
    SetScrollInfo(hwnd_, SB_HORZ, &info, TRUE);
    top_ = std::max(0, (static_cast<int>(client.bottom) - buttonHeight_) / 2);
}

void MeterStrip::ScrollTo(int position) {
    const int old = scroll_;
    scroll_ = position;
    // Layout clamps the position, so callers may pass one beyond either end, and a scroll at the
    // edge repaints nothing.
    Layout();
    if (scroll_ != old) InvalidateRect(hwnd_, nullptr, FALSE);
}

void MeterStrip::EnsureVisible(int index) {
    RECT client = {};
    GetClientRect(hwnd_, &client);
    // These edges count from the start of the row, not the window. A button from 96 to 128 in a
    // strip 100 wide, unscrolled, scrolls to 28.
    const int left = index * buttonWidth_, right = left + buttonWidth_;
    if (left < scroll_) ScrollTo(left);
    else if (right > scroll_ + client.right) ScrollTo(right - static_cast<int>(client.right));
}

void MeterStrip::OnScroll(int code) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // Read from the bar because the message carries only 16 bits of the thumb's position.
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
    // Past the last valid position; ScrollTo brings it back.
    case SB_RIGHT: position = info.nMax; break;
    default: return;
    }
    ScrollTo(position);
}

// A tap selects the picture under it and gives the strip the focus; the
// second tap of a double tap also tells the parent.
void MeterStrip::OnTap(LPARAM at, bool twice) {
    // The casts through short keep the sign of the coordinates.
    const int index = ButtonAt(POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))});
    if (index < 0) return;
    Select(index, true);
    if (!twice) return;
    HWND parent = GetParent(hwnd_);
    // Posted, not sent, so the parent acts on it after this handler has returned.
    if (parent) PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id_, kDoubleTap), reinterpret_cast<LPARAM>(hwnd_));
}

void MeterStrip::OnKey(WPARAM key) {
    if (Count() == 0) return;
    switch (key) {
    // With nothing selected, left and right both pick the first picture: max(0, -2) and -1 + 1 are
    // 0.
    case VK_LEFT: Select(std::max(0, selected_ - 1), true); break;
    case VK_RIGHT: Select(std::min(Count() - 1, selected_ + 1), true); break;
    case VK_HOME: Select(0, true); break;
    case VK_END: Select(Count() - 1, true); break;
    default: break;
    }
}

// One button: its preview composed off the screen and copied in place.
void MeterStrip::PaintButton(HDC dc, int index, const RECT& place) {
    const int width = place.right - place.left, height = place.bottom - place.top;
    // The surface is reused from button to button and made anew only when the size differs.
    if (!work_ || work_.get()->width != width || work_.get()->height != height) work_.Reset(NewDIB(width, height, 24));
    DIB* work = work_.get();
    if (!work || !work->bits) return;
    const std::wstring none;
    const DIB* overlay = PreviewShowsOverlay(settings_, index) ? pictures_[0] : nullptr;
    DrawMeterPreview(work, pictures_[static_cast<size_t>(index)], overlay,
                     PreviewShowsText(settings_, index) ? text_ : none, font_.get(), settings_, index == selected_,
                     frameWidth_);
    BitBlt(dc, place.left, place.top, width, height, work->dc, 0, 0, SRCCOPY);
}

// The background round the buttons and every button that meets `area`.
void MeterStrip::Paint(HDC dc, const RECT& area) {
    RECT client = {};
    GetClientRect(hwnd_, &client);
    // The clipping set below must not outlast the call: for WM_PRINTCLIENT the DC is the sender's.
    const int saved = SaveDC(dc);
    // An area starting at 50, scrolled by 40 with buttons of 32, begins at button 90 / 32 = 2.
    const int first = std::max(0, (static_cast<int>(area.left) + scroll_) / buttonWidth_);
    // Measured before the loop, so one paint shows the same value on all buttons. The unsigned
    // difference stays right when the tick count wraps.
    if (!measured_ || GetTickCount() - measuredAt_ > kTextLifetimeMs) MeasureText();
    for (int i = first; i < Count(); ++i) {
        const RECT place = ButtonRect(i);
        if (place.left >= area.right) break;
        RECT meet = {};
        if (!IntersectRect(&meet, &place, &area)) continue;
        PaintButton(dc, i, place);
        // Taking each painted button out of the clip lets the final fill colour only the space
        // around them, without flicker.
        ExcludeClipRect(dc, place.left, place.top, place.right, place.bottom);
    }
    FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    RestoreDC(dc, saved);
}

LRESULT MeterStrip::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd_, &paint);
        if (dc) Paint(dc, paint.rcPaint);
        EndPaint(hwnd_, &paint);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client = {};
        GetClientRect(hwnd_, &client);
        Paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_ERASEBKGND: return 1;  // the paint fills round the buttons
    case WM_LBUTTONDOWN: OnTap(lParam, false); return 0;
    case WM_LBUTTONDBLCLK: OnTap(lParam, true); return 0;
    case WM_KEYDOWN: OnKey(wParam); return 0;
    // Without this the dialog manager would use the arrow keys to move the focus between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case kGetButtonRect:
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= Count() || !lParam) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = ButtonRect(static_cast<int>(wParam));
        return TRUE;
    case WM_HSCROLL: OnScroll(LOWORD(wParam)); return 0;
    case WM_SIZE:
        // The buttons stay in the middle of the new height.
        Layout();
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_DESTROY:
        // The pictures go with the window: the editor holds them only while
        // it is open.
        for (DIB* picture : pictures_) FreeDIB(picture);
        // Emptied so that the destructor does not free the same pictures again.
        pictures_.clear();
        selected_ = -1;
        return 0;
    default: return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}
