// A Today item for the host's tests: a child window that reports the height
// it is told, answers navigation as it is told, paints nothing but the
// wallpaper it asks its host for, and writes down everything that happens to
// it (see TodayTestItem.h).
#include "TodayInterface.h"
#include "TodayTestItem.h"

#include <string>
#include <vector>

namespace {

// DllMain stores this library's instance here at process attach. The class is looked up,
// registered and unregistered with it and the window is created with it, so the class belongs to
// this library and not to the program that loaded it.
HINSTANCE module = nullptr;
const wchar_t kClassName[] = L"qopTodayTestItem";

// InitializeCustomItem allocates one per window and passes it as the creation parameter; ItemProc
// keeps it in GWLP_USERDATA and deletes it at WM_NCDESTROY. The name picks the registry key that
// the window reads its settings from and writes its records to.
struct ItemState {
    std::wstring name;
};

std::wstring RecordKey(const std::wstring& name) { return std::wstring(TEST_ITEM_RECORDS) + L"\\" + name; }

// The key is created on first use, and a failure drops the value silently, so a test sees it as
// missing. The size is in bytes and, for a string, must include the terminating null.
void WriteValue(const std::wstring& name, const wchar_t* value, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RecordKey(name).c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExW(key, value, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

// The fallback covers a missing key, a missing value and a value that is not a REG_DWORD. Nothing
// is cached, so a change made while the host runs takes effect at the next read.
DWORD ReadNumber(const std::wstring& name, const wchar_t* value, DWORD fallback) {
    DWORD number = 0;
    DWORD size = sizeof(number);
    if (RegGetValueW(HKEY_CURRENT_USER, RecordKey(name).c_str(), value, RRF_RT_REG_DWORD, nullptr, &number, &size) !=
        ERROR_SUCCESS) {
        return fallback;
    }
    return number;
}

void WriteNumber(const std::wstring& name, const wchar_t* value, DWORD number) {
    WriteValue(name, value, REG_DWORD, &number, sizeof(number));
}

// A missing counter reads as 0, so the first call writes 1. Nothing here resets it: a count goes
// on from whatever the key already holds.
void Count(const std::wstring& name, const wchar_t* value) { WriteNumber(name, value, ReadNumber(name, value, 0) + 1); }

// Widening to 64 bits makes 32-bit and 64-bit builds write the same 8 bytes. A null window is
// recorded as 0.
void WriteHandle(const std::wstring& name, const wchar_t* value, HWND window) {
    const unsigned long long handle = reinterpret_cast<UINT_PTR>(window);
    WriteValue(name, value, REG_QWORD, &handle, sizeof(handle));
}

// A 32-bit top-down picture to compose into, as an item does off-screen.
struct Canvas {
    Canvas(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // The negative height puts the top row first in memory. With 4 bytes a pixel the rows have
        // no padding, so pixel (x, y) is bits[y * width + x].
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        // This is set only when the bitmap, its memory and the device context all exist, so it
        // also serves as the success flag that ok() tests.
        if (bitmap && bits && dc) old = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back first.
        if (old) SelectObject(dc, old);
        if (dc) DeleteDC(dc);
        if (bitmap) DeleteObject(bitmap);
    }
    bool ok() const { return old != nullptr; }
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
};

// For x = 13 the left edge is -13, which puts the window's own left edge 13 columns left of the
// canvas. SendMessageW waits for the answer, so the structure can live on the stack and the canvas
// is ready on return.
LRESULT AskWatermark(HWND window, HDC dc, int x, int y, int width, int height) {
    TODAYDRAWWATERMARKINFO info{};
    info.hdc = dc;
    info.rc = RECT{-x, -y, width, height};
    info.hwnd = window;
    return SendMessageW(GetParent(window), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&info));
}

void Paint(HWND window, const ItemState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // An item of height 0 has nothing to compose. BeginPaint, EndPaint and the count still run, so
    // the update region is cleared and the WM_PAINT is recorded.
    if (client.right > 0 && client.bottom > 0) {
        Canvas canvas(client.right, client.bottom);
        if (canvas.ok()) {
            AskWatermark(window, canvas.dc, 0, 0, client.right, client.bottom);
            BitBlt(dc, 0, 0, client.right, client.bottom, canvas.dc, 0, 0, SRCCOPY);
        }
    }
    EndPaint(window, &paint);
    Count(state.name, TEST_ITEM_PAINTS);
}

void SampleWatermark(HWND window, const ItemState& state, WPARAM where, LPARAM size) {
    // The cast through short restores the sign: -3 arrives as 65533 and becomes -3 again. Width
    // and height stay unsigned.
    const int x = static_cast<short>(LOWORD(where));
    const int y = static_cast<short>(HIWORD(where));
    const int width = LOWORD(size);
    const int height = HIWORD(size);
    Canvas canvas(width, height);
    if (!canvas.ok()) return;
    // Anything the host leaves unpainted shows as this.
    for (int i = 0; i < width * height; i++) canvas.bits[i] = 0x00FF00FF;
    const DWORD answer = static_cast<DWORD>(AskWatermark(window, canvas.dc, x, y, width, height));
    // GDI may still hold drawing in its batch; it has to reach the bitmap's memory before the
    // pixels are read directly.
    GdiFlush();
    WriteValue(state.name, TEST_ITEM_WATERMARK, REG_BINARY, canvas.bits, static_cast<DWORD>(width * height * 4));
    WriteNumber(state.name, TEST_ITEM_WATERMARK_ANSWER, answer);
}

// The shell library's full-screen call (ordinal 65) with SHFS_HIDESIPBUTTON
// (8) on the desktop window, the item's top-level window.
void HideInputPanelButton(HWND window) {
    const HWND desktop = GetAncestor(window, GA_ROOT);
    const HMODULE shell = LoadLibraryW(L"aygshell.dll");
    if (!desktop || !shell) return;
    using FullScreen = BOOL(WINAPI*)(HWND, DWORD);
    auto fullScreen = reinterpret_cast<FullScreen>(reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(65))));
    if (fullScreen) fullScreen(desktop, 8);
    FreeLibrary(shell);
}

LRESULT CALLBACK ItemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<ItemState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        state = static_cast<ItemState*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    }
    if (!state) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE: {
        auto* item = reinterpret_cast<TODAYLISTITEM*>(wParam);
        if (!item) return FALSE;
        if (ReadNumber(state->name, TEST_ITEM_HIDE_INPUT_PANEL, 0) == 1) HideInputPanelButton(window);
        Count(state->name, TEST_ITEM_QUERIES);
        const DWORD height = ReadNumber(state->name, TEST_ITEM_HEIGHT, 40);
        if (item->cyp == height) return FALSE;
        item->cyp = height;
        return TRUE;
    }
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
        Count(state->name, TEST_ITEM_RECEIVED);
        return TRUE;
    case WM_TODAYCUSTOM_LOSTSELECTION:
        Count(state->name, TEST_ITEM_LOST);
        return TRUE;
    case WM_TODAYCUSTOM_USERNAVIGATION:
        WriteNumber(state->name, TEST_ITEM_LAST_KEY, static_cast<DWORD>(wParam));
        Count(state->name, TEST_ITEM_NAVIGATIONS);
        return ReadNumber(state->name, TEST_ITEM_NAVIGATION_ANSWER, 1);
    case WM_LBUTTONDOWN:
        // A tap takes the Today selection, as items do.
        PostMessageW(GetParent(window), TODAYM_TOOKSELECTION, reinterpret_cast<WPARAM>(window), 0);
        return 0;
    case WM_TEST_ITEM_SAMPLE_WATERMARK:
        SampleWatermark(window, *state, wParam, lParam);
        return 1;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(window, *state);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete state;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) module = instance;
    // The class points into this library; it must not outlive it.
    if (reason == DLL_PROCESS_DETACH) UnregisterClassW(kClassName, module);
    return TRUE;
}

extern "C" HWND WINAPI InitializeCustomItem(TODAYLISTITEM* item, HWND parent) {
    if (!item) return nullptr;
    const std::wstring name = item->szName;
    Count(name, TEST_ITEM_ENTRY_CALLS);
    WriteHandle(name, TEST_ITEM_PARENT, parent);
    WriteValue(name, TEST_ITEM_DLL_PATH, REG_SZ, item->szDLLPath,
               static_cast<DWORD>((wcslen(item->szDLLPath) + 1) * sizeof(wchar_t)));
    // A disabled item has already recorded its call, parent and DLL path, but gets no window and
    // leaves the Window value unwritten.
    if (!item->fEnabled) return nullptr;

    WNDCLASSW windowClass{};
    // The class is registered once; further items find it already there.
    if (!GetClassInfoW(module, kClassName, &windowClass)) {
        windowClass.lpfnWndProc = ItemProc;
        windowClass.hInstance = module;
        windowClass.lpszClassName = kClassName;
        if (!RegisterClassW(&windowClass)) return nullptr;
    }
    RECT client;
    GetClientRect(parent, &client);
    auto* state = new ItemState{name};
    // The window starts as wide as its parent and 0 high. Its height is reported later, through
    // cyp.
    HWND window = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, 0, parent, nullptr,
                                  module, state);
    if (!window) delete state;
    WriteHandle(name, TEST_ITEM_WINDOW, window);
    return window;
}

// The dialog ends itself during WM_INITDIALOG, so a test is not held up waiting for someone to
// close it. It does so even without a record, when nothing is written.
extern "C" BOOL WINAPI CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* item = reinterpret_cast<TODAYLISTITEM*>(lParam);
    if (item) {
        const std::wstring name = item->szName;
        Count(name, TEST_ITEM_OPTIONS_CALLS);
        WriteNumber(name, TEST_ITEM_OPTIONS_RECORD, item->hwndCustom && IsWindow(item->hwndCustom) ? 1 : 0);
    }
    EndDialog(dialog, 0);
    return TRUE;
}
