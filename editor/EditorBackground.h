// The page under the preview: the Today wallpaper the user chose, else the
// device's default wallpaper files, else white; a picture is tiled unscaled
// from the top-left corner.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct DIB;

// The default wallpaper files in the order they are tried: "stwater",
// "Default_stwater_<width>_<height>" and "Default_stwater" in `windowsFolder`,
// each with the extensions gif, jpg, png and bmp.
std::vector<std::wstring> DefaultWallpaperFiles(const std::wstring& windowsFolder, int screenWidth, int screenHeight);

// The value "Wall" of HKEY_CURRENT_USER\Software\Microsoft\Today, or empty.
std::wstring TodayWallpaperSetting();

// Fills `target` with `tile` repeated to the right and downward from (0, 0).
void DrawTiled(HDC target, int width, int height, HBITMAP tile);

// The view's background callback for the editor.
void PaintEditorBackground(DIB* background);
