// Making and destroying the launcher, loading its files and building the
// graphics objects its parameters describe.
#include "CaptionCache.h"
#include "Composition.h"
#include "HostProcess.h"
#include "KeptFrame.h"
#include "LauncherFile.h"
#include "MeterUpdate.h"
#include "PluginGlobals.h"
#include "ShellColors.h"
#include "Strings.h"
#include "View.h"
#include "Fonts.h"
#include "Dib.h"

#include <initializer_list>
#include <math.h>
#include <stdlib.h>

// The process holds one launcher, reached through Plugin(). NewLauncher allocates it and hands it
// to LoadLauncherFile, which reads the parameters, takes the first meter readings and ends by
// building pens, fonts and corner shapes; DestroyLauncher goes the other way through
// UnloadLauncherFile. Launcher_InitGraphics and Launcher_DeinitGraphics take no argument and work
// on CurrentLauncher(), so the global pointer must be set before a load and cleared only after the
// unload. The window class, soft keys and window are touched only in the Today view.
LRESULT CALLBACK LauncherWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

Launcher* CurrentLauncher() {
    return Plugin().launcher;
}

namespace {

// The scroll arrow's coverage: dark pixels of the picture cover most.
void LoadArrowMask() {
    PluginGlobals& plugin = Plugin();
    // The mask outlives single launchers' set-up: it is built once and kept until DestroyLauncher
    // frees it.
    if (plugin.arrowMask) return;
    const wchar_t* name = GetLogPixels() < 129 ? L"ARROWL" : L"ARROWH";
    HBITMAP bitmap = (HBITMAP)LoadImageW(plugin.module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    uint8_t wrapped = 0;
    DIB* picture = DIBFromBitmap(bitmap, &wrapped);
    if (picture && picture->bits && picture->width > 0 && picture->height > 0) {
        const int32_t width = picture->width, height = picture->height;
        const int32_t bitCount = DIBBitCount(picture);
        const int32_t rowSize = ScanLineSize(picture);
        uint8_t* mask = (uint8_t*)malloc((size_t)width * (size_t)height);
        for (int32_t y = 0; y < height; y++) {
            const uint8_t* row = ScanLine(picture, y, rowSize);
            for (int32_t x = 0; x < width; x++) {
                uint8_t red;
                if (bitCount == 8) {
                    // An 8-bit pixel is an index into the colour table, not a brightness.
                    red = picture->info->bmiColors[row[x]].rgbRed;
                } else if (bitCount == 24 || bitCount == 32) {
                    // Pixels are stored blue, green, red, so red is at offset 2: for x = 3 in a
                    // 32-bit row that is byte 14. Red alone stands for the brightness.
                    red = row[x * (bitCount / 8) + 2];
                } else {
                    // Other bit counts are not decoded; 255 gives coverage 0, so the arrow stays
                    // invisible.
                    red = 255;
                }
                // Black (0) becomes full coverage 255, a red of 200 becomes 55.
                mask[y * width + x] = (uint8_t)(255 - red);
            }
        }
        plugin.arrowMask = mask;
        plugin.arrowMaskWidth = width;
        plugin.arrowMaskHeight = height;
    }
    FreeDIB(picture);
    // When wrapped is set the bitmap stays with the picture, so it is deleted here only otherwise.
    if (bitmap && !wrapped) DeleteObject(bitmap);
}

void RegisterWindowClass() {
    HINSTANCE module = Plugin().module;
    // A class left from an earlier registration would make RegisterClassW fail and keep its old
    // window procedure; with none registered this call merely fails.
    UnregisterClassW(LAUNCHER_WINDOW_CLASS, module);
    WNDCLASSW windowClass = {};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = LauncherWindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = LAUNCHER_WINDOW_CLASS;
    RegisterClassW(&windowClass);
}

// The system font, resized and weighted for tabs or items.
HFONT SystemFont(int32_t percent, LONG weight) {
    HGDIOBJ stock = GetStockObject(SYSTEM_FONT);
    LOGFONTW font;
    if (GetObjectW(stock, sizeof(font), &font) != sizeof(font)) return (HFONT)stock;
    // Multiplying first keeps the integer division from giving 0: a height of 16 at 80 percent is
    // 1280 / 100 = 12. A negative height keeps its sign.
    font.lfHeight = font.lfHeight * percent / 100;
    font.lfWeight = weight;
    return CreateFontIndirectW(&font);
}

// The colour or fill follows shell colour `index` when its theme bit is set.
void ThemeColor(const ColorValue* table, int32_t count, uint8_t bits, uint8_t bit, int32_t index, ColorValue* color) {
    // With the bit clear, the colour read from the launcher file stays.
    if (bits & bit) *color = GetShellColor(table, count, index);
}

void ThemeFillColor(const ColorValue* table, int32_t count, uint8_t bits, uint8_t bit, int32_t index,
                    FillColor* fill) {
    if (bits & bit) ThemeFill(table, count, index, fill);
}

void DeletePensAndFonts(Launcher* launcher) {
    // The stock system font may stand in for a font that could not be made;
    // deleting a stock object does nothing.
    for (HGDIOBJ* object : {(HGDIOBJ*)&launcher->tabPen, (HGDIOBJ*)&launcher->tabFont, (HGDIOBJ*)&launcher->itemPen,
                            (HGDIOBJ*)&launcher->itemFont}) {
        // Clearing each handle lets this run again, or on a launcher whose graphics were never
        // built.
        if (*object) DeleteObject(*object);
        *object = nullptr;
    }
}

// Colours, pens and fonts from the parameters.
void BuildColorsPensAndFonts(Launcher* launcher) {
    // Theme colours are written into the parameters themselves, replacing those from the file.
    // They must be settled before the shadows and pens below, which are derived from them.
    Params* p = launcher->params;
    int32_t count = 0;
    ColorValue* table = nullptr;
    LoadSysColors(&count, &table);

    const uint8_t tabBits = p->tabThemeColors;
    ThemeColor(table, count, tabBits, kThemeFrame, 6, &p->tabFrameColor);
    ThemeFillColor(table, count, tabBits, kThemeFillActive, 34, &p->tabFillActive);
    ThemeFillColor(table, count, tabBits, kThemeFillInactive, 33, &p->tabFillInactive);
    ThemeColor(table, count, tabBits, kThemeText, 4, &p->tabTextColor);
    ThemeColor(table, count, tabBits, kThemeTextActive, 4, &p->tabTextColorActive);
    launcher->tabShadowColor[0] = ContrastColor(p->tabTextColor);
    launcher->tabShadowColor[1] = ContrastColor(p->tabTextColorActive);
    launcher->tabPen = CreatePen(PS_SOLID, p->tabFrameWidth, ResolveColor(p->tabFrameColor));
    launcher->tabFont = (tabBits & kThemeSystemFont) ? SystemFont(80, FW_BOLD) : MakeFont(p->tabFontSize, p->tabFontStyle, p->tabFontName);

    const uint8_t itemBits = p->itemThemeColors;
    ThemeColor(table, count, itemBits, kThemeFrame, 6, &p->itemFrameColor);
    ThemeFillColor(table, count, itemBits, kThemeFillActive, 34, &p->itemFillPressed);
    ThemeFillColor(table, count, itemBits, kThemeFillInactive, 38, &p->itemFill);
    ThemeColor(table, count, itemBits, kThemeText, 4, &p->itemTextColor);
    ThemeColor(table, count, itemBits, kThemeTextActive, 35, &p->itemTextColorPressed);
    launcher->itemShadowColor[0] = ContrastColor(p->itemTextColor);
    launcher->itemShadowColor[1] = ContrastColor(p->itemTextColorPressed);
    launcher->itemPen = CreatePen(PS_SOLID, p->itemFrameWidth, ResolveColor(p->itemFrameColor));
    launcher->itemFont =
        (itemBits & kThemeSystemFont) ? SystemFont(60, FW_NORMAL) : MakeFont(p->itemFontSize, p->itemFontStyle, p->itemFontName);
    free(table);
}

} // namespace

bool PortraitScreen() {
    // The comparison is strict, so a square screen counts as landscape.
    return GetSystemMetrics(SM_CYSCREEN) > GetSystemMetrics(SM_CXSCREEN);
}

ColorValue ContrastColor(ColorValue color) {
    const COLORREF c = ResolveColor(color);
    // The weights add up to 1, so the result runs from 0 to 255. Pure red gives 76.5, rounded up
    // to 77, and gets white; pure green gives 150.45, rounded up to 151, and gets black.
    const double brightness = 0.59 * GetGValue(c) + 0.11 * GetBValue(c) + 0.3 * GetRValue(c);
    return ceil(brightness) < 128 ? 0xFFFFFF : 0;
}

// Pens and fonts are assigned without deleting earlier ones, so Launcher_DeinitGraphics must come
// between two calls.
void Launcher_InitGraphics(void) {
    Launcher* launcher = CurrentLauncher();
    if (!launcher || !launcher->params) return;
    MakeCornerShape(&launcher->tabCorner, launcher->params->tabCornerRadius, launcher->params->tabFrameWidth);
    MakeCornerShape(&launcher->itemCorner, launcher->params->itemCornerRadius, launcher->params->itemFrameWidth);
    BuildColorsPensAndFonts(launcher);
    ForgetCaptions();
    ForgetKeptFrame();
}

void Launcher_DeinitGraphics(void) {
    Launcher* launcher = CurrentLauncher();
    if (!launcher) return;
    FreeCornerShape(&launcher->tabCorner);
    FreeCornerShape(&launcher->itemCorner);
    DeletePensAndFonts(launcher);
}

// Corner shapes depend only on radius and frame width, which a change of system colours or fonts
// leaves alone.
void RebuildGraphics(Launcher* launcher) {
    DeletePensAndFonts(launcher);
    BuildColorsPensAndFonts(launcher);
    ForgetCaptions();
    ForgetKeptFrame();
}

// Pointers are overwritten, not freed, so a launcher already loaded must go through
// UnloadLauncherFile first. The active and first tab are kept across a reload.
void LoadLauncherFile(Launcher* launcher) {
    launcher->viewWidth = -1;
    launcher->viewHeight = -1;
    launcher->pressedItem = -1;
    launcher->basePath = LauncherBasePath();
    launcher->editorBackground = nullptr;
    wchar_t* pld = ConcatStrings(launcher->basePath, L".pld");
    launcher->params = ReadLauncherFile(pld);
    free(pld);
    // Hidden tabs must go before the tab indexes are limited and the meters read, as both use the
    // remaining count.
    if (InToday()) DropHiddenTabs(launcher->params);
    // A reload may bring fewer tabs than were shown before.
    const int16_t lastTab = (int16_t)(launcher->params->tabCount - 1);
    // With three tabs left, an active tab of 4 becomes 2; with none left, both indexes become -1.
    if (launcher->activeTab > lastTab) launcher->activeTab = lastTab;
    if (launcher->firstTab > lastTab) launcher->firstTab = lastTab;
    for (int32_t t = 0; t < launcher->params->tabCount; t++) {
        Tab* tab = launcher->params->tabs[t];
        // In the Today view a meter whose file cannot be read becomes an empty item here.
        for (int32_t i = 0; i < tab->itemCount; i++) UpdateMeterItem(tab->items[i]);
    }
    Launcher_InitGraphics();
}

void UnloadLauncherFile(Launcher* launcher) {
    Launcher_DeinitGraphics();
    FreeComposition();
    FreeDIB(launcher->editorBackground);
    launcher->editorBackground = nullptr;
    FreeParams(&launcher->params);
    launcher->params = nullptr;
    // The name is built from basePath, so this comes before basePath is freed. The editor leaves
    // the file in place.
    if (InToday() && launcher->basePath) {
        wchar_t* copy = ConcatStrings(launcher->basePath, L"._ii");
        DeleteFileW(copy);
        free(copy);
    }
    free(launcher->basePath);
    launcher->basePath = nullptr;
}

void NewLauncher(const wchar_t* path) {
    LoadArrowMask();
    PluginGlobals& plugin = Plugin();
    // A further call keeps the existing launcher and ignores the path, so InitializeCustomItem may
    // call this each time.
    if (plugin.launcher) return;
    // Zeroed memory gives null handles and tab 0 as the start, which the load and clean-up code
    // rely on.
    Launcher* launcher = (Launcher*)calloc(1, sizeof(Launcher));
    plugin.launcher = launcher;
    launcher->portrait = PortraitScreen() ? 1 : 0;
    launcher->dllFolder = PathFolder(path);
    LoadLauncherFile(launcher);
    if (InToday()) {
        RegisterWindowClass();
        launcher->window = nullptr;
    }
}

void DestroyLauncher(void) {
    PluginGlobals& plugin = Plugin();
    // This happens even without a launcher, since NewLauncher loads the mask first.
    free(plugin.arrowMask);
    plugin.arrowMask = nullptr;
    plugin.arrowMaskWidth = plugin.arrowMaskHeight = 0;
    Launcher* launcher = plugin.launcher;
    if (!launcher) return;
    if (InToday()) {
        ApplySoftKeySetting(launcher, false);
        // The window goes while the parameters still exist, because destroying it sends messages
        // to its window procedure. The class can be unregistered only once no window uses it.
        if (launcher->window) DestroyWindow(launcher->window);
        launcher->window = nullptr;
        UnregisterClassW(LAUNCHER_WINDOW_CLASS, plugin.module);
    }
    UnloadLauncherFile(launcher);
    free(launcher->dllFolder);
    free(launcher->tabEdges);
    free(launcher);
    plugin.launcher = nullptr;
}
