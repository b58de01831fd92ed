// What the install journey needs to see from inside Wine, where the X side
// sees only top-level windows:
//
//   qop_journey_probe find TOP_TITLE CLASS [TEXT]
//       waits for visible windows of CLASS (with the window text TEXT when
//       given) inside a visible top-level window titled TOP_TITLE ("*": any)
//       and prints each one's screen rectangle "left top right bottom";
//   qop_journey_probe foreground TITLE
//       waits until the foreground window is titled TITLE;
//   qop_journey_probe menu
//       waits for an open pop-up menu and prints its groups of items, the
//       runs between separator lines, one "left top right bottom" a line;
//   qop_journey_probe launcher FILE.pld
//       prints the launcher file's tabs, "tab CAPTION|shown|N" with N items,
//       and under each its items, "item CAPTION" or "meter PATH|found";
//   qop_journey_probe differ A.png B.png LEFT TOP RIGHT BOTTOM
//       prints how many pixels of the rectangle differ between two pictures;
//   qop_journey_probe question TOP_TITLE TEXT BUTTON
//       waits for a visible top-level window titled TOP_TITLE that shows the
//       static text TEXT and prints the rectangle of its button BUTTON;
//   qop_journey_probe registered KEY VALUE TEXT
//       waits until the string VALUE of the registry key KEY ("HKLM\..." or
//       "HKCU\...") holds TEXT;
//   qop_journey_probe close TITLE...
//       asks the visible top-level window of each title to close, in turn,
//       and waits until its process has ended;
//   qop_journey_probe shot FILE.png LEFT TOP RIGHT BOTTOM
//       takes a picture of the screen every 100 ms until two in a row agree
//       on the rectangle (61 pictures at most) and saves the last as FILE.png.
//
// Each of these runs in one process, because every Wine start costs a
// tenth of a second or more of the machine's time. Waiting ends after 30 s
// at most with exit code 1.
#include "LauncherFile.h"
#include "PictureFiles.h"
#include "Records.h"
#include "ScreenCapture.h"

#include <windows.h>
#include <wincodec.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

const DWORD kWaitLimitMs = 30000;

struct Search {
    const wchar_t* topTitle;
    const wchar_t* className;
    const wchar_t* text;
    std::vector<RECT> found;
};

bool Matches(HWND window, const Search& search) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    if (lstrcmpW(name, search.className) != 0 || !IsWindowVisible(window)) return false;
    if (!search.text) return true;
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return lstrcmpW(text, search.text) == 0;
}

BOOL CALLBACK VisitChild(HWND window, LPARAM data) {
    Search& search = *reinterpret_cast<Search*>(data);
    if (Matches(window, search)) {
        RECT rect;
        GetWindowRect(window, &rect);
        search.found.push_back(rect);
    }
    return TRUE;
}

BOOL CALLBACK VisitTop(HWND window, LPARAM data) {
    Search& search = *reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window)) return TRUE;
    wchar_t title[256] = L"";
    GetWindowTextW(window, title, 256);
    if (lstrcmpW(search.topTitle, L"*") != 0 && lstrcmpW(title, search.topTitle) != 0) return TRUE;
    VisitChild(window, data);
    EnumChildWindows(window, VisitChild, data);
    return TRUE;
}

void PrintRect(const RECT& rect) {
    wprintf(L"%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
}

int Find(const wchar_t* topTitle, const wchar_t* className, const wchar_t* text) {
    const DWORD start = GetTickCount();
    for (;;) {
        Search search = {topTitle, className, text, {}};
        EnumWindows(VisitTop, reinterpret_cast<LPARAM>(&search));
        if (!search.found.empty()) {
            for (const RECT& rect : search.found) PrintRect(rect);
            return 0;
        }
        if (GetTickCount() - start > kWaitLimitMs) return 1;
        Sleep(50);
    }
}

int Foreground(const wchar_t* title) {
    const DWORD start = GetTickCount();
    for (;;) {
        wchar_t text[256] = L"";
        HWND window = GetForegroundWindow();
        if (window) GetWindowTextW(GetAncestor(window, GA_ROOT), text, 256);
        if (lstrcmpW(text, title) == 0) return 0;
        if (GetTickCount() - start > kWaitLimitMs) return 1;
        Sleep(50);
    }
}

// The pixels of a screen rectangle as 0x00RRGGBB, row by row from the top.
std::vector<uint32_t> CaptureScreen(const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<uint32_t> pixels;
    if (width <= 0 || height <= 0) return pixels;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: rows in reading order
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        GdiFlush();
        const uint32_t* p = static_cast<const uint32_t*>(bits);
        pixels.assign(p, p + (size_t)width * height);
        for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

uint32_t SystemColour(int index) {
    const COLORREF c = GetSysColor(index);
    return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
}

// A separator is an etched line: a row in the shadow colour across nearly
// the whole menu, which no row of text is.
int Menu() {
    const DWORD start = GetTickCount();
    HWND menu = nullptr;
    while (!(menu = FindWindowW(L"#32768", nullptr)) || !IsWindowVisible(menu)) {
        if (GetTickCount() - start > kWaitLimitMs) return 1;
        Sleep(50);
    }
    Sleep(200);  // the menu paints itself once it is shown
    RECT rect;
    GetWindowRect(menu, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const std::vector<uint32_t> pixels = CaptureScreen(rect);
    if (pixels.empty()) return 1;
    const uint32_t shadow = SystemColour(COLOR_BTNSHADOW);
    const int border = 3;
    auto isSeparator = [&](int y) {
        int count = 0;
        for (int x = border; x < width - border; x++) count += pixels[(size_t)y * width + x] == shadow;
        return count * 10 >= (width - 2 * border) * 9;
    };
    // Groups run from the inner border to the first separator, from there
    // to the next, and on to the lower border.
    int groupTop = border;
    for (int y = border; y < height - border; y++) {
        if (!isSeparator(y)) continue;
        if (y - groupTop > 2) PrintRect({rect.left, rect.top + groupTop, rect.right, rect.top + y});
        while (y < height - border && isSeparator(y)) y++;
        groupTop = y + 1;  // past the etched line's light row
    }
    if (height - border - groupTop > 2) PrintRect({rect.left, rect.top + groupTop, rect.right, rect.bottom - border});
    return 0;
}

int Launcher(const wchar_t* pld) {
    if (GetFileAttributesW(pld) == INVALID_FILE_ATTRIBUTES) {
        fwprintf(stderr, L"no launcher file %ls\n", pld);
        return 1;
    }
    Params* params = ReadLauncherFile(pld);
    for (int32_t t = 0; t < params->tabCount; t++) {
        const Tab* tab = params->tabs[t];
        wprintf(L"tab %ls|%ls|%d\n", tab->caption ? tab->caption : L"", (tab->flags & 1) ? L"shown" : L"hidden",
                tab->itemCount);
        for (int32_t i = 0; i < tab->itemCount; i++) {
            const Item* item = tab->items[i];
            const wchar_t* caption = item->caption ? item->caption : L"";
            if (item->flags & ITEM_FLAG_METER) {
                const bool found = GetFileAttributesW(caption) != INVALID_FILE_ATTRIBUTES;
                wprintf(L"meter %ls|%ls\n", caption, found ? L"found" : L"missing");
            } else {
                wprintf(L"item %ls\n", caption);
            }
        }
    }
    FreeParams(&params);
    return 0;
}

// A PNG file's pixels as 0x00RRGGBB rows from the top, through the Windows
// Imaging Component.
bool ReadPng(const wchar_t* path, UINT* width, UINT* height, std::vector<uint32_t>* pixels) {
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory))))
        return false;
    bool ok = false;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    if (SUCCEEDED(factory->CreateDecoderFromFilename(path, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                     &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(converter->GetSize(width, height)) && *width <= 8192 && *height <= 8192) {
        pixels->resize((size_t)*width * *height);
        ok = SUCCEEDED(converter->CopyPixels(nullptr, *width * 4, (UINT)(pixels->size() * 4),
                                             reinterpret_cast<BYTE*>(pixels->data())));
        for (uint32_t& pixel : *pixels) pixel &= 0xFFFFFF;
    }
    if (converter) converter->Release();
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    factory->Release();
    return ok;
}

int Differ(const wchar_t* first, const wchar_t* second, const RECT& area) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    UINT w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<uint32_t> a, b;
    if (!ReadPng(first, &w1, &h1, &a) || !ReadPng(second, &w2, &h2, &b)) {
        fwprintf(stderr, L"a picture could not be read\n");
        return 1;
    }
    if (area.left < 0 || area.top < 0 || area.right <= area.left || area.bottom <= area.top ||
        (UINT)area.right > w1 || (UINT)area.right > w2 || (UINT)area.bottom > h1 || (UINT)area.bottom > h2) {
        fwprintf(stderr, L"the rectangle is not inside both pictures\n");
        return 1;
    }
    long count = 0;
    for (LONG y = area.top; y < area.bottom; y++)
        for (LONG x = area.left; x < area.right; x++) count += a[(size_t)y * w1 + x] != b[(size_t)y * w2 + x];
    wprintf(L"%ld\n", count);
    return 0;
}

// The rectangles of the visible children of `top` of a class (and text).
std::vector<RECT> ChildRects(HWND top, const wchar_t* className, const wchar_t* text) {
    Search search = {L"*", className, text, {}};
    EnumChildWindows(top, VisitChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct TitleSearch {
    const wchar_t* title;
    std::vector<HWND> found;
};

BOOL CALLBACK VisitTitled(HWND window, LPARAM data) {
    TitleSearch& search = *reinterpret_cast<TitleSearch*>(data);
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    if (IsWindowVisible(window) && lstrcmpW(text, search.title) == 0) search.found.push_back(window);
    return TRUE;
}

// The visible top-level windows titled `title`.
std::vector<HWND> TopWindows(const wchar_t* title) {
    TitleSearch search = {title, {}};
    EnumWindows(VisitTitled, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The button must belong to the window that asks the question, not to
// another one of the same title.
int Question(const wchar_t* topTitle, const wchar_t* text, const wchar_t* button) {
    const DWORD start = GetTickCount();
    for (;;) {
        for (HWND top : TopWindows(topTitle)) {
            if (ChildRects(top, L"Static", text).empty()) continue;
            const std::vector<RECT> buttons = ChildRects(top, L"Button", button);
            if (buttons.empty()) continue;
            PrintRect(buttons.front());
            return 0;
        }
        if (GetTickCount() - start > kWaitLimitMs) return 1;
        Sleep(50);
    }
}

// "HKLM\\path" or "HKCU\\path": the root key and the path below it; no
// root for anything else.
HKEY SplitKey(const wchar_t* key, const wchar_t** path) {
    HKEY root = nullptr;
    if (wcsncmp(key, L"HKLM\\", 5) == 0) root = HKEY_LOCAL_MACHINE;
    if (wcsncmp(key, L"HKCU\\", 5) == 0) root = HKEY_CURRENT_USER;
    if (root) *path = key + 5;
    return root;
}

int Registered(const wchar_t* key, const wchar_t* value, const wchar_t* expected) {
    const wchar_t* path = nullptr;
    const HKEY root = SplitKey(key, &path);
    if (!root) {
        fwprintf(stderr, L"the key must start with HKLM\\ or HKCU\\\n");
        return 2;
    }
    const DWORD start = GetTickCount();
    for (;;) {
        wchar_t data[1024] = L"";
        DWORD size = sizeof(data);
        if (RegGetValueW(root, path, value, RRF_RT_REG_SZ, nullptr, data, &size) ==
                ERROR_SUCCESS &&
            wcsstr(data, expected))
            return 0;
        if (GetTickCount() - start > kWaitLimitMs) return 1;
        Sleep(50);
    }
}

// WM_CLOSE, as a person's tap on the close box sends it; the process must
// then end by itself.
int Close(wchar_t** titles, int count) {
    for (int i = 0; i < count; i++) {
        const DWORD start = GetTickCount();
        std::vector<HWND> windows;
        while ((windows = TopWindows(titles[i])).empty()) {
            if (GetTickCount() - start > kWaitLimitMs) {
                fwprintf(stderr, L"no window \"%ls\" to close\n", titles[i]);
                return 1;
            }
            Sleep(50);
        }
        DWORD processId = 0;
        GetWindowThreadProcessId(windows.front(), &processId);
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
        if (!process) {
            fwprintf(stderr, L"the process of \"%ls\" could not be opened\n", titles[i]);
            return 1;
        }
        PostMessageW(windows.front(), WM_CLOSE, 0, 0);
        const DWORD waited = WaitForSingleObject(process, kWaitLimitMs);
        CloseHandle(process);
        if (waited != WAIT_OBJECT_0) {
            fwprintf(stderr, L"the process of \"%ls\" did not end\n", titles[i]);
            return 1;
        }
    }
    return 0;
}

bool SameInArea(const HostBitmap& a, const HostBitmap& b, const RECT& area) {
    for (LONG y = area.top; y < area.bottom; y++) {
        const uint32_t* rowA = a.Row(y);
        const uint32_t* rowB = b.Row(y);
        for (LONG x = area.left; x < area.right; x++)
            if ((rowA[x] ^ rowB[x]) & 0xFFFFFF) return false;
    }
    return true;
}

// A picture of a screen that may still be drawing: animations, a window
// coming forward, a late repaint. The screen is taken to have settled once
// two pictures 100 ms apart agree on the area that matters.
int Shot(const wchar_t* path, const RECT& area) {
    const int kMaxPictures = 61;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HostBitmap previous, current;
    if (!CaptureWindow(GetDesktopWindow(), &previous)) {
        fwprintf(stderr, L"the screen could not be read\n");
        return 1;
    }
    if (area.left < 0 || area.top < 0 || area.right <= area.left || area.bottom <= area.top ||
        area.right > previous.width() || area.bottom > previous.height()) {
        fwprintf(stderr, L"the rectangle is not inside the screen\n");
        return 1;
    }
    for (int taken = 1; taken < kMaxPictures; taken++) {
        Sleep(100);
        if (!CaptureWindow(GetDesktopWindow(), &current) || current.width() != previous.width() ||
            current.height() != previous.height()) {
            fwprintf(stderr, L"the screen could not be read\n");
            return 1;
        }
        if (SameInArea(previous, current, area)) {
            if (WritePngFile(path, current)) return 0;
            fwprintf(stderr, L"%ls could not be written\n", path);
            return 1;
        }
        std::swap(previous, current);
    }
    fwprintf(stderr, L"the screen kept changing\n");
    return 1;
}

RECT RectFrom(wchar_t** numbers) {
    return {_wtol(numbers[0]), _wtol(numbers[1]), _wtol(numbers[2]), _wtol(numbers[3])};
}

int Usage() {
    fwprintf(stderr, L"usage: qop_journey_probe find TOP_TITLE CLASS [TEXT] | foreground TITLE | menu | launcher FILE.pld |"
                     L" differ A.png B.png LEFT TOP RIGHT BOTTOM | question TOP_TITLE TEXT BUTTON |"
                     L" registered KEY VALUE TEXT | close TITLE... | shot FILE.png LEFT TOP RIGHT BOTTOM\n");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"find" && (argc == 4 || argc == 5)) return Find(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (command == L"foreground" && argc == 3) return Foreground(argv[2]);
    if (command == L"menu" && argc == 2) return Menu();
    if (command == L"launcher" && argc == 3) return Launcher(argv[2]);
    if (command == L"differ" && argc == 8) return Differ(argv[2], argv[3], RectFrom(argv + 4));
    if (command == L"question" && argc == 5) return Question(argv[2], argv[3], argv[4]);
    if (command == L"registered" && argc == 5) return Registered(argv[2], argv[3], argv[4]);
    if (command == L"close" && argc >= 3) return Close(argv + 2, argc - 2);
    if (command == L"shot" && argc == 7) return Shot(argv[2], RectFrom(argv + 3));
    return Usage();
}
