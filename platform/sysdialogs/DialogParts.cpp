/*
 * Supplies what a dialog built by hand needs: the screen's density and rectangle, a font, an
 * in-memory template, child controls and the soft-key calls. ScreenDpi feeds Px, and Px turns
 * 96-dpi units into pixels. The soft-key functions share one pair of pointers, bound on the first
 * call to whichever comes first, and answer FALSE or 0 without them.
 */
#include "DialogParts.h"

#include <cstring>

namespace sysdialogs {

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

RECT ScreenOf(HWND window) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    // With no window, the point (0, 0) picks the primary monitor, whose top left corner is the
    // origin of the virtual screen.
    const HMONITOR where = window ? MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)
                                  : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (GetMonitorInfoW(where, &monitor)) return monitor.rcMonitor;
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

namespace {

struct ShellSoftKeys {
    BOOL(WINAPI* create)(SHMENUBARINFO*) = nullptr;
    int(WINAPI* height)() = nullptr;
};

const ShellSoftKeys& Shell() {
    // The initializer runs once and its result is kept, a failed binding included, so a library
    // that turns up later is not noticed.
    static const ShellSoftKeys shell = [] {
        ShellSoftKeys bound;
        HMODULE library = GetModuleHandleW(AYGSHELL_LIBRARY);
        if (!library) library = LoadLibraryW(AYGSHELL_LIBRARY);
        if (!library) return bound;
        bound.create = reinterpret_cast<BOOL(WINAPI*)(SHMENUBARINFO*)>(
            reinterpret_cast<void*>(GetProcAddress(library, "SHCreateMenuBar")));
        bound.height =
            reinterpret_cast<int(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(library, "SHMenuBarHeight")));
        // Both or neither: SoftKeysAvailable tests create alone, so a half-bound pair would
        // promise a bar whose height is reported as 0.
        if (!bound.create || !bound.height) bound = {};
        return bound;
    }();
    return shell;
}

}  // namespace

bool SoftKeysAvailable() { return Shell().create != nullptr; }

BOOL CreateSoftKeys(SHMENUBARINFO* info) { return Shell().create ? Shell().create(info) : FALSE; }

int SoftKeysHeight() { return Shell().height ? Shell().height() : 0; }

HFONT CreateDialogFont(int dpi) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW face = {};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) face = metrics.lfMessageFont;
    else lstrcpyW(face.lfFaceName, L"Tahoma");
    // A negative height asks for the character height without internal leading. At 192 dpi, Px
    // gives 12 * 192 / 96 = 24, so lfHeight is -24.
    face.lfHeight = -Px(12, dpi);
    face.lfWidth = 0;
    return CreateFontIndirectW(&face);
}

std::vector<DWORD> EmptyDialogTemplate(DWORD style, DWORD exStyle, const std::wstring& caption) {
    // DLGTEMPLATE, then the menu (none), the class (the system's) and the
    // caption, as words; the whole DWORD-aligned.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    // The control count stays zero, so no item entries have to follow the caption.
    DLGTEMPLATE head = {};
    head.style = style;
    head.dwExtendedStyle = exStyle;
    memcpy(words.data(), &head, sizeof(head));
    words.push_back(0);
    words.push_back(0);
    for (wchar_t c : caption) words.push_back(static_cast<WORD>(c));
    words.push_back(0);
    // Rounds up to whole DWORDs. A one-letter caption makes 9 + 2 + 1 + 1 = 13 words, or 26 bytes,
    // which take 7 DWORDs with the last two bytes zero.
    std::vector<DWORD> aligned((words.size() * sizeof(WORD) + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    memcpy(aligned.data(), words.data(), words.size() * sizeof(WORD));
    return aligned;
}

HWND MakeControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, const RECT& place,
                 HFONT font) {
    // For a WS_CHILD window the menu argument carries the control's ID, which comes back in its
    // WM_COMMAND.
    HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    // The control does not take ownership of the font, so the caller must keep it alive as long as
    // the control uses it.
    if (control && font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

}  // namespace sysdialogs
