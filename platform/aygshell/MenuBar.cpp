// The soft-key bar of a program or a dialog: a child strip along the bottom
// of its owner with two keys and, when asked for, the owner's input-panel
// button between them. A key with a pop-up menu opens it above itself with
// the owner as the menu's owner, so the commands reach the owner as they
// would from its own menu; a key without one sends its command. A key with
// neither a label, a command nor a menu is no key: its half of the bar stays
// plain, takes no taps and has no divider beside it, so a bar of one key (a
// box with only "Ok") shows that key on the left and nothing else.
#include "aygshell.h"

#include "Handles.h"
#include "InputPanelButton.h"
#include "SoftKeyLook.h"

#include <windowsx.h>

#include <memory>
#include <string>

namespace {

const wchar_t kBarClass[] = L"qopMenuBar";
// Lies outside the key indices 0 and 1, so a test of pressed against a real key fails while
// nothing is held.
const int kNoKey = -1;

// One per bar window, reached through GWLP_USERDATA from WM_NCCREATE to WM_NCDESTROY. The arrays
// are indexed by SHMB_LEFT_KEY and SHMB_RIGHT_KEY.
struct MenuBar {
    HWND owner = nullptr;
    std::wstring text[2];
    UINT command[2] = {};
    HMENU menu[2] = {};
    GdiObject<HFONT> font;
    bool holdsInputPanel = false;
    InputPanelButton inputPanel;
    int pressed = kNoKey;  // the key under the stylus while it is down
    bool lit = false;      // ... and whether the stylus is still over it
};

// Finds the module that contains this function from its own address, so the window classes are
// registered for that module and not for the host program. The reference count stays unchanged, so
// there is nothing to release.
HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

int ScreenDpi() {
    ScreenDC screen;
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    return dpi > 0 ? dpi : 96;
}

// Checks the class name before the cast, because GWLP_USERDATA of a window of another class does
// not hold a MenuBar. The exported calls depend on this to turn a foreign or dead handle into
// null.
MenuBar* BarOf(HWND bar) {
    wchar_t name[32] = {};
    if (!bar || !IsWindow(bar) || !GetClassNameW(bar, name, 32) || lstrcmpW(name, kBarClass) != 0) return nullptr;
    return reinterpret_cast<MenuBar*>(GetWindowLongPtrW(bar, GWLP_USERDATA));
}

// The middle of the bar, one and a half of its heights wide.
RECT InputPanelRect(HWND bar) {
    RECT client;
    GetClientRect(bar, &client);
    // A bar 240 wide and 26 high gives width 39 and left 100, so the middle runs from 100 to 139.
    const int width = client.bottom * 3 / 2;
    const int left = (client.right - width) / 2;
    return RECT{left, 0, left + width, client.bottom};
}

// The keys share the bar, less the input panel's middle when it has one.
RECT KeyRect(HWND bar, const MenuBar& state, int key) {
    RECT rect;
    GetClientRect(bar, &rect);
    // Without the button the middle shrinks to a line of no width at half the bar, where the keys
    // meet: 0 to 120 and 120 to 240 on a bar 240 wide.
    const RECT middle = state.holdsInputPanel ? InputPanelRect(bar) : RECT{rect.right / 2, 0, rect.right / 2, 0};
    if (key == SHMB_LEFT_KEY)
        rect.right = middle.left;
    else
        rect.left = middle.right;
    return rect;
}

bool HasKey(const MenuBar& state, int key) {
    return !state.text[key].empty() || state.command[key] != 0 || state.menu[key] != nullptr;
}

int KeyAt(HWND bar, const MenuBar& state, int x, int y) {
    for (int key = SHMB_LEFT_KEY; key <= SHMB_RIGHT_KEY; ++key) {
        if (!HasKey(state, key)) continue;
        const RECT rect = KeyRect(bar, state, key);
        if (PtInRect(&rect, POINT{x, y})) return key;
    }
    return kNoKey;
}

void Paint(HWND bar, const MenuBar& state, HDC dc) {
    RECT client;
    GetClientRect(bar, &client);
    SelectedObject font(dc, state.font ? state.font.get() : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kSoftKeyTextColour);
    for (int key = SHMB_LEFT_KEY; key <= SHMB_RIGHT_KEY; ++key) {
        RECT rect = KeyRect(bar, state, key);
        PaintSoftKeyBackground(dc, rect, client.bottom, state.pressed == key && state.lit);
        DrawTextW(dc, state.text[key].c_str(), static_cast<int>(state.text[key].size()), &rect,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (state.holdsInputPanel) {
        // A hidden button leaves its place empty; the keys keep their size.
        if (!IsWindowVisible(state.inputPanel.hwnd())) {
            PaintSoftKeyBackground(dc, InputPanelRect(bar), client.bottom, false);
        }
    } else if (HasKey(state, SHMB_LEFT_KEY) && HasKey(state, SHMB_RIGHT_KEY)) {
        // A thin line between the keys.
        const int middle = client.right / 2;
        const RECT divider = {middle, client.bottom / 4, middle + 1, client.bottom - client.bottom / 4};
        GdiObject<HBRUSH> line(CreateSolidBrush(RGB(120, 120, 120)));
        FillRect(dc, &divider, line.get());
    }
}

// A menu takes precedence over a command; a key with neither does nothing.
void Activate(HWND bar, const MenuBar& state, int key) {
    if (state.menu[key]) {
        const RECT rect = KeyRect(bar, state, key);
        // The key's outer top corner. With TPM_BOTTOMALIGN the menu grows upwards from it, and the
        // right key's menu is aligned by its right edge so that it extends inwards over the bar's
        // width.
        POINT corner = {key == SHMB_LEFT_KEY ? rect.left : rect.right, rect.top};
        ClientToScreen(bar, &corner);
        const UINT align = key == SHMB_LEFT_KEY ? TPM_LEFTALIGN : TPM_RIGHTALIGN;
        // A pop-up menu closes when the user taps elsewhere only when its
        // owner is in the foreground, and the message posted after it ends
        // the menu's own loop cleanly.
        SetForegroundWindow(GetAncestor(state.owner, GA_ROOT));
        TrackPopupMenuEx(state.menu[key], align | TPM_BOTTOMALIGN | TPM_LEFTBUTTON, corner.x, corner.y, state.owner,
                         nullptr);
        PostMessageW(state.owner, WM_NULL, 0, 0);
    } else if (state.command[key]) {
        // Sent, not posted, so the owner has handled the command when this returns.
        SendMessageW(state.owner, WM_COMMAND, MAKEWPARAM(state.command[key], 0), reinterpret_cast<LPARAM>(bar));
    }
}

// Runs inside CreateWindowExW, so SHCreateMenuBar can ask for the button's handle as soon as that
// call returns. If the button cannot be made, the bar still works and its middle stays empty.
void OnCreate(HWND bar, MenuBar& state) {
    if (!state.holdsInputPanel) return;
    const HINSTANCE module = ThisModule();
    if (InputPanelButton::Register(module)) state.inputPanel.Create(module, bar, InputPanelRect(bar));
}

// Keeps the button centred, as its rectangle derives from the bar's current size.
void OnSize(HWND bar, MenuBar& state) {
    if (HWND button = state.inputPanel.hwnd()) {
        const RECT rect = InputPanelRect(bar);
        SetWindowPos(button, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(bar, nullptr, FALSE);
}

void OnLButtonDown(HWND bar, MenuBar& state, int x, int y) {
    state.pressed = KeyAt(bar, state, x, y);
    state.lit = state.pressed != kNoKey;
    if (state.pressed == kNoKey) return;
    // Capture brings the moves and the release here even when the stylus leaves the bar, so a
    // press always gets its end.
    SetCapture(bar);
    InvalidateRect(bar, nullptr, FALSE);
}

void OnMouseMove(HWND bar, MenuBar& state, int x, int y) {
    if (state.pressed == kNoKey) return;
    const bool over = KeyAt(bar, state, x, y) == state.pressed;
    // Repaints only when the stylus crosses the edge of the held key. Sliding back onto it lights
    // it again.
    if (over == state.lit) return;
    state.lit = over;
    InvalidateRect(bar, nullptr, FALSE);
}

void OnLButtonUp(HWND bar, MenuBar& state, int x, int y) {
    const int key = state.pressed;
    if (key == kNoKey) return;
    const bool tapped = KeyAt(bar, state, x, y) == key;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler then
    // finds no press to cancel. The key and the hit test were taken beforehand for the same
    // reason.
    state.pressed = kNoKey;
    state.lit = false;
    if (GetCapture() == bar) ReleaseCapture();
    // The key is drawn released before its menu opens.
    InvalidateRect(bar, nullptr, FALSE);
    UpdateWindow(bar);
    if (tapped) Activate(bar, state, key);
}

// Removes a property only while it still names this bar or its button, so an entry set for another
// one stays. WM_DESTROY reaches the bar before its child windows are destroyed.
void OnDestroy(HWND bar, const MenuBar& state) {
    if (GetPropW(state.owner, AYGSHELL_MENU_BAR_PROPERTY) == bar) RemovePropW(state.owner, AYGSHELL_MENU_BAR_PROPERTY);
    if (state.inputPanel.hwnd() &&
        GetPropW(state.owner, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY) == state.inputPanel.hwnd()) {
        RemovePropW(state.owner, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY);
    }
}

LRESULT CALLBACK BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // From here the window owns the state and frees it when it goes.
        auto* owned = static_cast<std::unique_ptr<MenuBar>*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Empties the creator's pointer, leaving WM_NCDESTROY as the one place that deletes the
        // state, also when creation fails after this point. The message then goes on to
        // DefWindowProcW, whose result lets creation continue.
        SetWindowLongPtrW(bar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned->release()));
    }
    MenuBar* state = reinterpret_cast<MenuBar*>(GetWindowLongPtrW(bar, GWLP_USERDATA));
    // Covers messages that arrive before WM_NCCREATE or after the state is gone.
    if (!state) return DefWindowProcW(bar, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        OnCreate(bar, *state);
        return 0;
    case WM_SIZE:
        OnSize(bar, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PaintScope paint(bar);
        Paint(bar, *state, paint.dc());
        return 0;
    }
    // Draws into the caller's device context, without the BeginPaint cycle of WM_PAINT.
    case WM_PRINTCLIENT:
        Paint(bar, *state, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(bar, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        // The signed macros matter here: under capture the stylus can be left of or above the bar,
        // which gives negative coordinates.
        OnMouseMove(bar, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(bar, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window cancels the press without activating the key.
        if (state->pressed != kNoKey && reinterpret_cast<HWND>(lParam) != bar) {
            state->pressed = kNoKey;
            state->lit = false;
            InvalidateRect(bar, nullptr, FALSE);
        }
        return 0;
    case WM_KEYDOWN:
        // The device's two soft-key buttons.
        if (wParam == VK_F1) Activate(bar, *state, SHMB_LEFT_KEY);
        if (wParam == VK_F2) Activate(bar, *state, SHMB_RIGHT_KEY);
        return 0;
    case WM_DESTROY:
        OnDestroy(bar, *state);
        return 0;
    case WM_NCDESTROY:
        // Cleared before the delete so that BarOf and later messages find null, not a freed
        // pointer.
        SetWindowLongPtrW(bar, GWLP_USERDATA, 0);
        delete state;
        return 0;
    }
    return DefWindowProcW(bar, message, wParam, lParam);
}

bool RegisterBarClass() {
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    // The class outlasts the single bar, and registering it twice would fail, so an existing one
    // counts as success.
    if (GetClassInfoExW(ThisModule(), kBarClass, &existing)) return true;
    WNDCLASSEXW barClass = {};
    barClass.cbSize = sizeof(barClass);
    barClass.lpfnWndProc = BarProc;
    barClass.hInstance = ThisModule();
    barClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    barClass.lpszClassName = kBarClass;
    return RegisterClassExW(&barClass) != 0;
}

}  // namespace

extern "C" int WINAPI SHMenuBarHeight(void) {
    // At 144 dots per inch this gives 26 * 144 / 96 = 39 pixels.
    return MulDiv(SHMB_HEIGHT_96DPI, ScreenDpi(), 96);
}

extern "C" BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info) {
    if (!info || info->cbSize != sizeof(SHMENUBARINFO)) return FALSE;
    // Written only after the size check has shown that the field exists; later failures leave it
    // null.
    info->hwndMB = nullptr;
    if (!info->hwndParent || !IsWindow(info->hwndParent) || !RegisterBarClass()) return FALSE;
    // The earlier bar's WM_DESTROY removes its properties before the new ones are set. If creation
    // fails further down, the owner is left with no bar.
    if (HWND earlier = SHFindMenuBar(info->hwndParent)) DestroyWindow(earlier);

    auto state = std::make_unique<MenuBar>();
    state->owner = info->hwndParent;
    for (int key = SHMB_LEFT_KEY; key <= SHMB_RIGHT_KEY; ++key) {
        if (info->keys[key].text) state->text[key] = info->keys[key].text;
        state->command[key] = info->keys[key].command;
        state->menu[key] = info->keys[key].menu;
    }
    state->holdsInputPanel = (info->dwFlags & SHMB_INPUT_PANEL_BUTTON) != 0;
    state->font.Reset(CreateSoftKeyFont(ScreenDpi()));
    RECT client;
    GetClientRect(info->hwndParent, &client);
    const int height = SHMenuBarHeight();
    // Passes the address of the unique_ptr, not the state itself: if creation fails before
    // WM_NCCREATE takes it over, the pointer here still frees it. WS_CLIPCHILDREN keeps the bar's
    // painting off the button.
    HWND bar = CreateWindowExW(0, kBarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                               client.bottom - height, client.right, height, info->hwndParent, nullptr, ThisModule(),
                               &state);
    if (!bar) return FALSE;
    // Above every other child of the owner.
    SetWindowPos(bar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetPropW(info->hwndParent, AYGSHELL_MENU_BAR_PROPERTY, bar);
    // The local pointer is empty by now, so the state is fetched through the window.
    if (HWND button = BarOf(bar)->inputPanel.hwnd()) {
        SetPropW(info->hwndParent, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY, button);
    }
    info->hwndMB = bar;
    return TRUE;
}

extern "C" BOOL WINAPI SHSetSoftKeyText(HWND bar, int key, LPCWSTR text) {
    MenuBar* state = BarOf(bar);
    if (!state || key < SHMB_LEFT_KEY || key > SHMB_RIGHT_KEY) return FALSE;
    // A null text clears the label.
    state->text[key] = text ? text : L"";
    InvalidateRect(bar, nullptr, FALSE);
    return TRUE;
}

extern "C" int WINAPI SHGetSoftKeyText(HWND bar, int key, LPWSTR buffer, int size) {
    MenuBar* state = BarOf(bar);
    if (!state || key < SHMB_LEFT_KEY || key > SHMB_RIGHT_KEY) return -1;
    // A short buffer gets a cut, terminated copy while the full length is still returned: "Cancel"
    // with size 4 copies "Can" and returns 6. A null buffer just asks for the length.
    if (buffer && size > 0) lstrcpynW(buffer, state->text[key].c_str(), size);
    return static_cast<int>(state->text[key].size());
}
