/*
 * Runs the Today screen's top-level window: creation builds the soft-key bar and then the list,
 * and the items start after the window is shown. Handle passes window messages to the On...
 * methods, while PreTranslate catches keys aimed at child windows before they are dispatched.
 * Size, painting and layout all derive from the current client area through TitleRect, BarRect and
 * ListRect. Rebuilds are requested here and carried out later from the message loop, and closing
 * removes the list but leaves the desktop window standing.
 */
#include "DesktopWindow.h"

#include "aygshell.h"

namespace {

constexpr UINT_PTR kClockTimer = 1;
constexpr UINT kClockInterval = 60 * 1000;  // the date line is looked at once a minute
constexpr int kTitleHeight = 22;             // at 96 dots per inch

bool IsNavigationKey(WPARAM key) {
    return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || key == VK_RETURN;
}

// The device's two soft-key buttons.
bool IsSoftKeyButton(WPARAM key) { return key == VK_F1 || key == VK_F2; }

}  // namespace

bool DesktopWindow::Register(HINSTANCE instance) {
    // The list's class is registered only after the desktop's succeeds; Create needs both, as
    // OnCreate makes the list.
    return RegisterBoundClass<DesktopWindow>(instance, TODAY_DESKTOP_CLASS) && TodayListWindow::Register(instance);
}

// Undoes what ties the window to this object while leaving the window itself alive. The list and
// the bar go first, while the desktop is still bound, and UnbindWindow comes after them. The body
// runs before the members are released, so the bar is gone before the menus it refers to are
// freed.
DesktopWindow::~DesktopWindow() {
    if (hwnd_) {
        if (list_.hwnd()) DestroyWindow(list_.hwnd());
        if (bar_ && IsWindow(bar_)) DestroyWindow(bar_);
        RemovePropW(hwnd_, AYGSHELL_MENU_BAR_PROPERTY);
        RemovePropW(hwnd_, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY);
        RemovePropW(hwnd_, AYGSHELL_FULL_SCREEN_PROPERTY);
        UnbindWindow(hwnd_);
        screen_.desktop = nullptr;
    }
}

bool DesktopWindow::Create() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // The object travels as the creation parameter. WM_CREATE arrives inside this call, so
    // OnCreate has already run, with hwnd_ in use, by the time it returns.
    if (!CreateWindowExW(0, TODAY_DESKTOP_CLASS, TODAY_DESKTOP_TITLE, WS_POPUP | WS_CLIPCHILDREN, 0, 0, width,
                         height, nullptr, nullptr, screen_.instance, this)) {
        return false;
    }
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    // Paints at once, so the date line and wallpaper are on screen before starting the items takes
    // its time.
    UpdateWindow(hwnd_);
    SetFocus(list_.hwnd());
    // Items look for the desktop, its soft-key bar and the Worker window when
    // they start, so they start once all of these are there.
    list_.Rebuild();
    return true;
}

LRESULT DesktopWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ERASEBKGND:
        return 1;  // painted with the rest in WM_PAINT
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_SETTINGCHANGE:
        OnSettingChange(wParam);
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_SETFOCUS:
        // The desktop does not keep the focus itself; the list gets it whenever the desktop is
        // activated.
        if (list_.hwnd()) SetFocus(list_.hwnd());
        return 0;
    case WM_TIMER:
        // OnPaint reads the date afresh, so a repaint is all it takes: after midnight the line is
        // at most about a minute behind.
        if (wParam == kClockTimer) InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_DISPLAYCHANGE:
        OnDisplayChange();
        return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void DesktopWindow::OnCreate() {
    // Published before the bar and the list are made, so that code reached from their creation can
    // already find the desktop.
    screen_.desktop = hwnd_;
    RECT client;
    GetClientRect(hwnd_, &client);
    screen_.wallpaper.SetScreenSize(client.right, client.bottom);
    // Nine points in pixels: at 96 dpi, 9 * 96 / 72 = 12, negative to ask for the character
    // height.
    titleFont_.Reset(CreateFontW(-MulDiv(9, screen_.dpi, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                 L"Tahoma"));
    // The bar comes before the list. ListRect does not depend on bar_: it reserves the height the
    // shell library reports, whether or not the bar was made.
    CreateSoftKeys();
    list_.Create(hwnd_, ListRect());
    SetTimer(hwnd_, kClockTimer, kClockInterval, nullptr);
}

// The bar ties itself and its input-panel button to the desktop, where
// items find them through the shell library.
bool DesktopWindow::CreateSoftKeys() {
    startMenu_.Reset(CreatePopupMenu());
    settingsMenu_.Reset(CreatePopupMenu());
    if (!startMenu_ || !settingsMenu_) return false;
    AppendMenuW(startMenu_.get(), MF_STRING, kCommandRefresh, L"Refresh");
    AppendMenuW(startMenu_.get(), MF_STRING, kCommandClose, L"Close Today");
    // The options item is named after the selected item when the menu opens.
    AppendMenuW(settingsMenu_.get(), MF_STRING, kCommandOptions, L"Options...");
    AppendMenuW(settingsMenu_.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(settingsMenu_.get(), MF_STRING, kCommandRebuild, L"Rebuild items");
    SHMENUBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = hwnd_;
    bar.dwFlags = SHMB_INPUT_PANEL_BUTTON;
    // Each key carries a menu in place of a command, so its own ID is 0; the menu entries' IDs are
    // what OnCommand receives.
    bar.keys[SHMB_LEFT_KEY] = {L"Start", 0, startMenu_.get()};
    bar.keys[SHMB_RIGHT_KEY] = {L"Settings", 0, settingsMenu_.get()};
    if (!SHCreateMenuBar(&bar)) return false;
    bar_ = bar.hwndMB;
    return true;
}

void DesktopWindow::OnInitMenuPopup(HMENU menu) {
    // The Start menu has fixed entries and needs no update.
    if (menu != settingsMenu_.get()) return;
    const std::wstring name = list_.SelectedItemName();
    const std::wstring options = name.empty() ? L"Options..." : L"Options of " + name + L"...";
    // The entry is found by its command and given the same one again, so the next opening finds it
    // too. With an item named Mail selected it reads "Options of Mail...", and it is grayed if
    // that item has no options.
    ModifyMenuW(settingsMenu_.get(), kCommandOptions,
                MF_BYCOMMAND | MF_STRING | (list_.SelectedItemHasOptions() ? MF_ENABLED : MF_GRAYED), kCommandOptions,
                options.c_str());
}

// Reached from WM_CLOSE, from the Close Today command and from Close(). Handle does not pass
// WM_CLOSE on to DefWindowProcW, which would destroy the window.
void DesktopWindow::OnClose() {
    // The items go now, with the Today list; the window itself stays until
    // the process ends. Under Wine without a window manager, hiding or
    // destroying a full-screen window waits two seconds for a window manager
    // to confirm it, and nothing is left to see it in between.
    if (list_.hwnd()) DestroyWindow(list_.hwnd());
    PostQuitMessage(0);
}

// WM_DESTROY reaches a parent before its children are destroyed, which is why the list can still
// be taken down in an orderly way here.
void DesktopWindow::OnDestroy() {
    KillTimer(hwnd_, kClockTimer);
    RemovePropW(hwnd_, AYGSHELL_MENU_BAR_PROPERTY);
    RemovePropW(hwnd_, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY);
    RemovePropW(hwnd_, AYGSHELL_FULL_SCREEN_PROPERTY);
    // The items' libraries go before the process does, with their windows still there.
    if (list_.hwnd()) DestroyWindow(list_.hwnd());
    screen_.desktop = nullptr;
    PostQuitMessage(0);
}

void DesktopWindow::OnSize(int width, int height) {
    // The wallpaper learns the new size first, because the redraw below paints from it.
    screen_.wallpaper.SetScreenSize(width, height);
    const RECT bar = BarRect();
    const RECT list = ListRect();
    // bar_ is a plain handle that is not cleared if the bar is destroyed elsewhere, hence the
    // IsWindow test.
    if (bar_ && IsWindow(bar_)) {
        SetWindowPos(bar_, nullptr, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (list_.hwnd()) {
        SetWindowPos(list_.hwnd(), nullptr, list.left, list.top, list.right - list.left, list.bottom - list.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The children are invalidated too: the desktop clips them out of its own painting, so they
    // would otherwise keep their old pixels.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void DesktopWindow::OnDisplayChange() {
    // Resizing is enough: a changed size brings WM_SIZE, and OnSize lays out the bar and the list.
    SetWindowPos(hwnd_, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT DesktopWindow::TitleRect() const {
    RECT client;
    GetClientRect(hwnd_, &client);
    return RECT{0, 0, client.right, screen_.Scale(kTitleHeight)};
}

RECT DesktopWindow::BarRect() const {
    RECT client;
    GetClientRect(hwnd_, &client);
    return RECT{0, client.bottom - SHMenuBarHeight(), client.right, client.bottom};
}

RECT DesktopWindow::ListRect() const {
    const RECT title = TitleRect();
    const RECT bar = BarRect();
    // Never gives a negative height. In a client area 40 high with a title of 22 and a bar of 26,
    // the bar starts at 14, above the title's end, so the list runs from 22 to 22 and is empty.
    return RECT{0, title.bottom, title.right, bar.top > title.bottom ? bar.top : title.bottom};
}

void DesktopWindow::OnPaint() {
    PaintScope paint(hwnd_);
    // Must cover the whole area to be painted, since WM_ERASEBKGND reports the background as done
    // without drawing it.
    screen_.PaintWallpaper(paint.dc(), paint.area(), hwnd_, POINT{0, 0});
    // The date line, with a shadow so that it reads on any wallpaper.
    wchar_t date[96] = {};
    // If formatting fails the text is empty, and the wallpaper is shown without a date.
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, date, ARRAYSIZE(date))) date[0] = 0;
    RECT title = TitleRect();
    title.left += screen_.Scale(6);
    SelectedObject font(paint.dc(), titleFont_.get());
    SetBkMode(paint.dc(), TRANSPARENT);
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    RECT shadow = title;
    // The black copy lies one pixel right and down and is drawn first, so the white text ends up
    // on top of it.
    OffsetRect(&shadow, 1, 1);
    SetTextColor(paint.dc(), RGB(0, 0, 0));
    DrawTextW(paint.dc(), date, -1, &shadow, format);
    SetTextColor(paint.dc(), RGB(255, 255, 255));
    DrawTextW(paint.dc(), date, -1, &title, format);
}

void DesktopWindow::OnSettingChange(WPARAM what) {
    // This leaves a request; RunDeferredWork carries it out from the message loop, outside the
    // window procedure that is handling this message.
    if (what == TODAY_SETTINGCHANGE_REBUILD) list_.RequestRebuild();
}

void DesktopWindow::OnCommand(UINT id) {
    switch (id) {
    case kCommandOptions:
        list_.OpenSelectedItemOptions(hwnd_);
        break;
    case kCommandRebuild:
        list_.RequestRebuild();
        break;
    case kCommandRefresh:
        list_.Refresh(false);
        break;
    case kCommandClose:
        OnClose();
        break;
    default:
        break;
    }
}

void DesktopWindow::OnKeyDown(UINT key) {
    if (IsSoftKeyButton(key)) {
        // Sent straight to the bar's procedure, not posted, so the key does not come through the
        // message loop and PreTranslate a second time.
        if (bar_ && IsWindow(bar_)) SendMessageW(bar_, WM_KEYDOWN, key, 0);
    } else {
        // Keys from the desktop's own WM_KEYDOWN arrive here unfiltered, so Navigate is also given
        // keys that are not navigation keys.
        list_.Navigate(key);
    }
}

bool DesktopWindow::PreTranslate(const MSG& message) {
    if (message.message != WM_KEYDOWN || !hwnd_) return false;
    const bool navigation = IsNavigationKey(message.wParam);
    if (!navigation && !IsSoftKeyButton(message.wParam)) return false;
    // IsChild accepts descendants at any depth, so windows inside the list count as well. Thread
    // messages, which have no window, and keys for other top-level windows such as dialogs are
    // left alone.
    if (message.hwnd != hwnd_ && (!message.hwnd || !IsChild(hwnd_, message.hwnd))) return false;
    // Dispatching these normally avoids handling them twice. Down pressed in a window inside the
    // list is taken here and moves the list's selection, Down in the list itself is not taken, and
    // F1 is taken in either place and goes to the bar.
    if (navigation && (message.hwnd == list_.hwnd() || message.hwnd == hwnd_)) return false;  // handled there
    OnKeyDown(static_cast<UINT>(message.wParam));
    return true;
}
