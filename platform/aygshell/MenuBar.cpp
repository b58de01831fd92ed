// The soft-key bar of a program or a dialog: a child strip along the bottom
// of its owner with two keys. A key with a pop-up menu opens it above itself
// with the owner as the menu's owner, so the commands reach the owner as they
// would from its own menu; a key without one sends its command.
#include "aygshell.h"

#include <string>

namespace {

const wchar_t kBarClass[] = L"qopMenuBar";

struct MenuBar {
    HWND owner = nullptr;
    std::wstring text[2];
    UINT command[2] = {};
    HMENU menu[2] = {};
    HFONT font = nullptr;
    int pressed = -1;  // the key under the stylus while it is down
};

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

MenuBar* BarOf(HWND bar) {
    wchar_t name[32] = {};
    if (!bar || !IsWindow(bar) || !GetClassNameW(bar, name, 32) || lstrcmpW(name, kBarClass) != 0) return nullptr;
    return reinterpret_cast<MenuBar*>(GetWindowLongPtrW(bar, GWLP_USERDATA));
}

RECT KeyRect(HWND bar, int key) {
    RECT rect;
    GetClientRect(bar, &rect);
    const int middle = (rect.right - rect.left) / 2;
    if (key == SHMB_LEFT_KEY)
        rect.right = middle;
    else
        rect.left = middle;
    return rect;
}

int KeyAt(HWND bar, int x, int y) {
    for (int key = SHMB_LEFT_KEY; key <= SHMB_RIGHT_KEY; ++key) {
        RECT rect = KeyRect(bar, key);
        if (PtInRect(&rect, POINT{x, y})) return key;
    }
    return -1;
}

void Paint(HWND bar, MenuBar& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(bar, &paint);
    RECT client;
    GetClientRect(bar, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_ACTIVECAPTION));
    HGDIOBJ oldFont = SelectObject(dc, state.font ? state.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    for (int key = SHMB_LEFT_KEY; key <= SHMB_RIGHT_KEY; ++key) {
        RECT rect = KeyRect(bar, key);
        if (state.pressed == key) FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        DrawTextW(dc, state.text[key].c_str(), static_cast<int>(state.text[key].size()), &rect,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // A thin line between the keys, as the device draws it.
    const int middle = client.right / 2;
    RECT divider = {middle, client.top + client.bottom / 4, middle + 1, client.bottom - client.bottom / 4};
    FillRect(dc, &divider, GetSysColorBrush(COLOR_INACTIVECAPTION));
    SelectObject(dc, oldFont);
    EndPaint(bar, &paint);
}

void Activate(HWND bar, MenuBar& state, int key) {
    if (state.menu[key]) {
        RECT rect = KeyRect(bar, key);
        POINT corner = {key == SHMB_LEFT_KEY ? rect.left : rect.right, rect.top};
        ClientToScreen(bar, &corner);
        const UINT align = key == SHMB_LEFT_KEY ? TPM_LEFTALIGN : TPM_RIGHTALIGN;
        TrackPopupMenuEx(state.menu[key], align | TPM_BOTTOMALIGN | TPM_LEFTBUTTON, corner.x, corner.y, state.owner,
                         nullptr);
    } else if (state.command[key]) {
        SendMessageW(state.owner, WM_COMMAND, MAKEWPARAM(state.command[key], 0), reinterpret_cast<LPARAM>(bar));
    }
}

LRESULT CALLBACK BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    MenuBar* state = reinterpret_cast<MenuBar*>(GetWindowLongPtrW(bar, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(bar, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_PAINT:
        if (state) {
            Paint(bar, *state);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        if (state) {
            state->pressed = KeyAt(bar, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            if (state->pressed >= 0) SetCapture(bar);
            InvalidateRect(bar, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state && state->pressed >= 0) {
            const int key = state->pressed;
            state->pressed = -1;
            if (GetCapture() == bar) ReleaseCapture();
            InvalidateRect(bar, nullptr, FALSE);
            if (KeyAt(bar, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))) == key)
                Activate(bar, *state, key);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (state && state->pressed >= 0) {
            state->pressed = -1;
            InvalidateRect(bar, nullptr, FALSE);
        }
        return 0;
    case WM_DESTROY:
        if (state && GetPropW(state->owner, AYGSHELL_MENU_BAR_PROPERTY) == bar)
            RemovePropW(state->owner, AYGSHELL_MENU_BAR_PROPERTY);
        return 0;
    case WM_NCDESTROY:
        if (state) {
            if (state->font) DeleteObject(state->font);
            delete state;
            SetWindowLongPtrW(bar, GWLP_USERDATA, 0);
        }
        break;
    }
    return DefWindowProcW(bar, message, wParam, lParam);
}

bool RegisterBarClass() {
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(ThisModule(), kBarClass, &existing)) return true;
    WNDCLASSEXW barClass = {};
    barClass.cbSize = sizeof(barClass);
    barClass.lpfnWndProc = BarProc;
    barClass.hInstance = ThisModule();
    barClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    barClass.lpszClassName = kBarClass;
    return RegisterClassExW(&barClass) != 0;
}

HFONT MakeBarFont(int dpi) {
    LOGFONTW font = {};
    font.lfHeight = -MulDiv(9, dpi, 72);
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

}  // namespace

extern "C" int WINAPI SHMenuBarHeight(void) {
    return MulDiv(SHMB_HEIGHT_96DPI, ScreenDpi(), 96);
}

extern "C" BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info) {
    if (!info || info->cbSize != sizeof(SHMENUBARINFO)) return FALSE;
    info->hwndMB = nullptr;
    if (!info->hwndParent || !IsWindow(info->hwndParent) || !RegisterBarClass()) return FALSE;
    if (HWND earlier = SHFindMenuBar(info->hwndParent)) DestroyWindow(earlier);

    auto* state = new MenuBar;
    state->owner = info->hwndParent;
    for (int key = SHMB_LEFT_KEY; key <= SHMB_RIGHT_KEY; ++key) {
        if (info->keys[key].text) state->text[key] = info->keys[key].text;
        state->command[key] = info->keys[key].command;
        state->menu[key] = info->keys[key].menu;
    }
    state->font = MakeBarFont(ScreenDpi());
    RECT client;
    GetClientRect(info->hwndParent, &client);
    const int height = SHMenuBarHeight();
    HWND bar = CreateWindowExW(0, kBarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, client.bottom - height,
                               client.right, height, info->hwndParent, nullptr, ThisModule(), state);
    if (!bar) {
        if (state->font) DeleteObject(state->font);
        delete state;
        return FALSE;
    }
    // Above every other child of the owner.
    SetWindowPos(bar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetPropW(info->hwndParent, AYGSHELL_MENU_BAR_PROPERTY, bar);
    info->hwndMB = bar;
    return TRUE;
}

extern "C" BOOL WINAPI SHSetSoftKeyText(HWND bar, int key, LPCWSTR text) {
    MenuBar* state = BarOf(bar);
    if (!state || key < SHMB_LEFT_KEY || key > SHMB_RIGHT_KEY) return FALSE;
    state->text[key] = text ? text : L"";
    InvalidateRect(bar, nullptr, FALSE);
    return TRUE;
}

extern "C" int WINAPI SHGetSoftKeyText(HWND bar, int key, LPWSTR buffer, int size) {
    MenuBar* state = BarOf(bar);
    if (!state || key < SHMB_LEFT_KEY || key > SHMB_RIGHT_KEY) return -1;
    if (buffer && size > 0) lstrcpynW(buffer, state->text[key].c_str(), size);
    return static_cast<int>(state->text[key].size());
}
