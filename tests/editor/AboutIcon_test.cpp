// The About box of the real editor, qopLauncher.exe started beside the test
// program: the icon it shows is the one the program carries as MAINICON,
// drawn at the box's size for the screen's density.
#include "FileBackup.h"
#include "PrefixFacts.h"
#include "ProgramFolder.h"

#include "MainCommands.h"
#include "dialogs/AboutBox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// The icon's side in the box at the densities of our devices.
int IconSizeAt(int dpi) {
    const struct {
        int dpi;
        int size;
    } sizes[] = {{96, 32}, {192, 64}};
    for (const auto& entry : sizes)
        if (entry.dpi == dpi) return entry.size;
    return -1;
}

// A 32-bit picture, its rows bottom-up in `pixels` as the section holds them.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // The colour at (x, y) counted from the top-left.
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(height - 1 - y) * width + x] & 0xFFFFFF; }
};

// `draw` paints into a memory context of a width x height section.
template <typename Draw>
Picture Paint(int width, int height, Draw draw) {
    Picture picture;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) return picture;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    draw(dc);
    GdiFlush();
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + width * height);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
    return picture;
}

// What the screen shows of `window`.
Picture Capture(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return Paint(rect.right - rect.left, rect.bottom - rect.top, [&](HDC dc) {
        HDC screen = GetDC(nullptr);
        BitBlt(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen, rect.left, rect.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    });
}

// Whether `part` appears in `whole` at some place.
bool Contains(const Picture& whole, const Picture& part) {
    for (int top = 0; top + part.height <= whole.height; ++top)
        for (int left = 0; left + part.width <= whole.width; ++left) {
            bool same = true;
            for (int y = 0; same && y < part.height; ++y)
                for (int x = 0; same && x < part.width; ++x) same = whole.At(left + x, top + y) == part.At(x, y);
            if (same) return true;
        }
    return false;
}

struct Search {
    DWORD process;
    HWND found = nullptr;
};

BOOL CALLBACK FindAboutBox(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (process == search->process && IsWindowVisible(window) && lstrcmpW(name, kAboutBoxClass) == 0 &&
        GetDlgItem(window, kIconBox)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The window the condition gives, waited for (`limitMs` at most).
template <typename Find>
HWND WaitFor(Find find, DWORD limitMs = 10000) {
    for (DWORD waited = 0; waited < limitMs; waited += 20) {
        if (HWND window = find()) return window;
        Sleep(20);
    }
    return nullptr;
}

}  // namespace

TEST(AboutBoxOfTheEditor, ShowsTheIconTheProgramCarries) {
    const std::wstring program = ProgramFolder() + L"qopLauncher.exe";
    const int size = IconSizeAt(PrefixLogPixels());
    ASSERT_GT(size, 0) << "the prefix's density is " << PrefixLogPixels() << " dpi";
    HMODULE resources = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(resources, nullptr);
    HICON icon = static_cast<HICON>(LoadImageW(resources, L"MAINICON", IMAGE_ICON, size, size, 0));
    FreeLibrary(resources);
    ASSERT_NE(icon, nullptr);

    // The editor writes its settings when it ends.
    const EditorDataPlace place;
    const FileBackup settings({place.SettingsFile()});
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION editor = {};
    ASSERT_TRUE(CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &editor));
    CloseHandle(editor.hThread);
    HWND application = WaitFor([&]() -> HWND {
        HWND window = FindWindowW(L"App", L"qopLauncher");
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        return owner == editor.dwProcessId ? window : nullptr;
    });
    HWND about = nullptr;
    if (application) {
        PostMessageW(application, WM_COMMAND, MAKEWPARAM(kCmdAbout, 0), 0);
        about = WaitFor([&]() -> HWND {
            Search search{editor.dwProcessId};
            EnumWindows(FindAboutBox, reinterpret_cast<LPARAM>(&search));
            return search.found;
        });
    }
    bool shown = false;
    Picture box, drawn;
    uint32_t background = 0;
    if (about) {
        // The icon as the box would draw it over its own background, found
        // in what the screen shows once the box has painted.
        HWND iconBox = GetDlgItem(about, kIconBox);
        for (DWORD waited = 0; !shown && waited < 10000; waited += 50) {
            Sleep(50);
            box = Capture(iconBox);
            if (box.width < size || box.height < size) continue;
            background = box.At(0, 0);
            drawn = Paint(size, size, [&](HDC dc) {
                HBRUSH brush = CreateSolidBrush(RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
                const RECT all = {0, 0, size, size};
                FillRect(dc, &all, brush);
                DeleteObject(brush);
                DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
            });
            shown = Contains(box, drawn);
        }
        PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        WaitFor([&]() -> HWND { return IsWindow(about) ? nullptr : about; });
    }
    if (application) PostMessageW(application, WM_CLOSE, 0, 0);
    const bool ended = WaitForSingleObject(editor.hProcess, 20000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(editor.hProcess, 1);
    CloseHandle(editor.hProcess);
    DestroyIcon(icon);

    ASSERT_NE(application, nullptr) << "the editor's window did not come";
    ASSERT_NE(about, nullptr) << "the About box did not come";
    EXPECT_TRUE(shown) << "the box, " << box.width << " x " << box.height << ", does not show the program's icon";
    // The icon is more than its background, so a blank box could not pass.
    int inked = 0;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) inked += drawn.At(x, y) != background;
    EXPECT_GT(inked, size * size / 4);
    EXPECT_TRUE(ended);
}
