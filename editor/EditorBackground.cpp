/*
 * Fills the editor's background with a tiled wallpaper. PaintEditorBackground tries the file named
 * in the registry, then the default files in order, and paints plain white when none can be
 * loaded. TileFile's result drives this search: false moves on to the next candidate, true ends
 * it.
 */
#include "EditorBackground.h"

#include "Dib.h"
#include "Handles.h"
#include "aygshell.h"

namespace {

// A registry value longer than a path is not a wallpaper file.
constexpr DWORD kMaxSettingChars = MAX_PATH;

HBITMAP LoadImageFile(const std::wstring& path) {
    // The shell's image loader, bound by its ordinal as on the device.
    HMODULE shell = GetModuleHandleW(AYGSHELL_LIBRARY);
    // GetModuleHandleW only finds a library that is already loaded and takes no reference, so
    // there is nothing to release. Without the library no image loads and the background ends up
    // white.
    if (!shell) return nullptr;
    auto load = reinterpret_cast<SHLoadImageFileProc>(
        reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(AYGSHELL_ORDINAL_LOAD_IMAGE_FILE))));
    return load ? load(path.c_str()) : nullptr;
}

bool TileFile(const DIB& background, const std::wstring& path) {
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    HBITMAP tile = LoadImageFile(path);
    if (!tile) return false;
    DrawTiled(background.dc, background.width, background.height, tile);
    DeleteObject(tile);
    return true;
}

}  // namespace

// Only builds names, in order of preference: each stem with all four extensions before the next
// stem, 12 in all. For "C:\Windows" and a 240 by 320 screen the first is "C:\Windows\stwater.gif"
// and the fifth "C:\Windows\Default_stwater_240_320.gif".
std::vector<std::wstring> DefaultWallpaperFiles(const std::wstring& windowsFolder, int screenWidth, int screenHeight) {
    std::wstring folder = windowsFolder;
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    const std::wstring stems[] = {
        folder + L"stwater.",
        folder + L"Default_stwater_" + std::to_wstring(screenWidth) + L"_" + std::to_wstring(screenHeight) + L".",
        folder + L"Default_stwater.",
    };
    std::vector<std::wstring> files;
    for (const std::wstring& stem : stems)
        for (const wchar_t* extension : {L"gif", L"jpg", L"png", L"bmp"}) files.push_back(stem + extension);
    return files;
}

std::wstring TodayWallpaperSetting() {
    wchar_t path[kMaxSettingChars + 1] = {};
    // The size is in bytes and leaves out the array's last element, which is kept for the closing
    // null. A longer value makes the call fail and counts as no setting.
    DWORD size = kMaxSettingChars * sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Today", L"Wall", RRF_RT_REG_SZ,
                     &type, path, &size) != ERROR_SUCCESS) {
        return {};
    }
    path[kMaxSettingChars] = L'\0';
    return path;
}

void DrawTiled(HDC target, int width, int height, HBITMAP tile) {
    BITMAP info = {};
    // A tile without width or height must be refused, since the loops below would then never
    // advance.
    if (!target || !tile || !GetObjectW(tile, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
    MemoryDC source(target);
    SelectedObject selected(source.get(), tile);
    // Tiles start at the top left and the last ones may run over the edge: a width of 240 with a
    // 100-pixel tile draws at 0, 100 and 200, and the target cuts off the rest.
    for (int y = 0; y < height; y += info.bmHeight)
        for (int x = 0; x < width; x += info.bmWidth)
            BitBlt(target, x, y, info.bmWidth, info.bmHeight, source.get(), 0, 0, SRCCOPY);
}

void PaintEditorBackground(DIB* background) {
    if (!background || !background->dc) return;
    if (TileFile(*background, TodayWallpaperSetting())) return;
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // GetWindowsDirectoryW gives 0 on failure and the needed size when the buffer is too small; in
    // both cases the buffer holds no usable path.
    if (length > 0 && length < MAX_PATH) {
        for (const std::wstring& file :
             DefaultWallpaperFiles(windows, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))) {
            if (TileFile(*background, file)) return;
        }
    }
    PatBlt(background->dc, 0, 0, background->width, background->height, WHITENESS);
}
