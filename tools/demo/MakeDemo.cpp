// Writes the demo launcher with the model's own writer: tabs of shortcuts to
// the platform's own programs, a tab of meters, and a tab the Today screen
// does not show.
// Usage: qopMakeDemo.exe METER_FOLDER [LAUNCHER.pld]
//   METER_FOLDER holds the meter sets Led-32 and Led-64; the launcher goes to
//   the plug-in's data path unless another .pld is given.
#include "GlyphIcon.h"
#include "LauncherFile.h"
#include "PictureFile.h"
#include "Records.h"
#include "Strings.h"

#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

namespace {

struct Shortcut {
    const wchar_t* caption;
    const wchar_t* label; // drawn on the tile
    const wchar_t* program;
    COLORREF top, bottom;
};

std::wstring ProgramAction(const wchar_t* program) {
    // Start the program, no parameters, no wait, no delay.
    return std::wstring(L"\x0001") + program + L"\x0001\x0001" L"0\x0001" L"0\x0002";
}

// The icon of a program in the system folder or the Windows folder, as the
// editor would import it; the first icon when the program has several.
DIB* ProgramIcon(const wchar_t* program, int32_t size) {
    auto first = [](const std::vector<DIB*>&, int32_t, int32_t) { return 0; };
    for (auto folderOf : {GetSystemDirectoryW, GetWindowsDirectoryW}) {
        wchar_t folder[MAX_PATH];
        const UINT length = folderOf(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) continue;
        const std::wstring path = std::wstring(folder) + L"\\" + program;
        if (DIB* icon = LoadPictureFile(path.c_str(), size, size, first, nullptr)) return icon;
    }
    return nullptr;
}

// Cells in rows of four, the same place on portrait and landscape screens.
// Positions count from the page's content edge, where its frame is drawn,
// so the first column starts clear of the frame (s pixels wide) with a gap.
const int32_t kColumns = 4;

int32_t CellLeft(int32_t index, int32_t cell, int32_t scale) {
    return 4 * scale + (index % kColumns) * (cell + 8 * scale);
}

int32_t CellTop(int32_t index, int32_t cell, int32_t scale) {
    return 4 * scale + (index / kColumns) * (cell + 20 * scale);
}

void Place(Item* item, int32_t left, int32_t top, int32_t width, int32_t height) {
    item->x[0] = item->x[1] = item->fileX[0] = item->fileX[1] = (int16_t)left;
    item->y[0] = item->y[1] = (int16_t)top;
    item->width = (uint8_t)width;
    item->height = (uint8_t)height;
}

Tab* ShortcutTab(Params* p, const wchar_t* caption, const Shortcut* shortcuts, int32_t count, int32_t scale,
                 COLORREF tabColour) {
    Tab* tab = NewTab();
    SetStr(&tab->caption, caption);
    tab->image = GlyphIcon(p->tabIconWidth * 3 / 4, tabColour, RGB(40, 40, 60), std::wstring(caption, 1).c_str());
    InsertTab(p, p->tabCount, tab);
    const int32_t cell = 48 * scale;
    for (int32_t i = 0; i < count; i++) {
        const Shortcut& s = shortcuts[i];
        Item* item = NewItem();
        SetStr(&item->caption, s.caption);
        SetStr(&item->action, ProgramAction(s.program).c_str());
        item->icon = ProgramIcon(s.program, 32 * scale);
        if (!item->icon) item->icon = GlyphIcon(32 * scale, s.top, s.bottom, s.label);
        Place(item, CellLeft(i, cell, scale), CellTop(i, cell, scale), cell, cell);
        AddItem(p, p->tabCount - 1, item);
    }
    return tab;
}

// A meter in the cell at `index`: the LED pictures are as wide as a cell
// and two thirds as high.
Item* MeterItem(const std::wstring& meterFile, int32_t index, int32_t scale) {
    Item* item = NewItem();
    item->flags = 1;
    SetStr(&item->caption, meterFile.c_str());
    const int32_t cell = 48 * scale;
    Place(item, CellLeft(index, cell, scale), CellTop(index, cell, scale), cell, 32 * scale);
    return item;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: qopMakeDemo METER_FOLDER [LAUNCHER.pld]\n");
        return 2;
    }
    const std::wstring meters = argv[1];
    wchar_t* base = LauncherBasePath();
    const std::wstring pld = argc > 2 ? std::wstring(argv[2]) : std::wstring(base) + L".pld";
    free(base);
    const size_t folderEnd = pld.find_last_of(L"\\/");
    if (folderEnd != std::wstring::npos) SHCreateDirectoryExW(nullptr, pld.substr(0, folderEnd).c_str(), nullptr);

    const int32_t scale = SizeScale();
    Params* p = NewParams();
    p->tabFlags = 0x07;      // strip, captions, framed
    p->itemFlags = 0x02;     // captions under the icons
    p->tabThemeColors = 0x00;
    p->itemThemeColors = 0x00;
    p->tabFillActive = {90, 60, 30, 0x60};
    p->tabFillInactive = {40, 30, 20, 0xA0};
    p->tabFrameColor = RGB(230, 200, 150);
    p->tabTextColor = RGB(220, 220, 220);
    p->tabTextColorActive = RGB(255, 255, 255);
    p->itemFill = {0, 0, 0, 0xFF};
    p->itemFillPressed = {255, 255, 255, 0x90};
    p->itemTextColor = RGB(255, 255, 255);
    p->itemTextColorPressed = RGB(0, 0, 0);
    p->itemFontSize = 7.0f;
    SetStr(&p->itemFontName, L"Tahoma");
    SetStr(&p->tabFontName, L"Tahoma");

    const Shortcut programs[] = {
        {L"Notepad", L"N", L"notepad.exe", RGB(90, 170, 250), RGB(20, 80, 180)},
        {L"Files", L"F", L"winefile.exe", RGB(250, 200, 80), RGB(200, 120, 20)},
        {L"Registry", L"R", L"regedit.exe", RGB(120, 220, 140), RGB(30, 130, 60)},
        {L"Mines", L"M", L"winemine.exe", RGB(240, 110, 110), RGB(160, 30, 40)},
    };
    const Shortcut system[] = {
        {L"Control Panel", L"C", L"control.exe", RGB(180, 140, 240), RGB(90, 50, 170)},
        {L"Console", L"W", L"wineconsole.exe", RGB(120, 120, 120), RGB(30, 30, 30)},
    };
    const Shortcut extra[] = {
        {L"Notepad", L"N", L"notepad.exe", RGB(90, 170, 250), RGB(20, 80, 180)},
    };
    const std::wstring set = meters + (scale > 1 ? L"\\Led-64\\" : L"\\Led-32\\");
    const wchar_t* meterFiles[] = {L"Battery.mlm", L"Memory.mlm", L"Storage.mlm", L"BackupBattery.mlm"};

    // The first tab: programs, and below them the device's meters.
    ShortcutTab(p, L"Programs", programs, 4, scale, RGB(90, 170, 250));
    for (int32_t i = 0; i < 3; i++) AddItem(p, 0, MeterItem(set + meterFiles[i], 4 + i, scale));
    ShortcutTab(p, L"System", system, 2, scale, RGB(180, 140, 240));

    Tab* meterTab = NewTab();
    SetStr(&meterTab->caption, L"Meters");
    meterTab->image = GlyphIcon(p->tabIconWidth * 3 / 4, RGB(120, 220, 140), RGB(40, 40, 60), L"%");
    InsertTab(p, p->tabCount, meterTab);
    for (int32_t i = 0; i < 4; i++) AddItem(p, p->tabCount - 1, MeterItem(set + meterFiles[i], i, scale));

    Tab* hidden = ShortcutTab(p, L"Hidden", extra, 1, scale, RGB(160, 160, 160));
    hidden->flags = 0; // kept in the editor only

    WriteParams(pld.c_str(), p);
    FreeParams(&p);
    if (GetFileAttributesW(pld.c_str()) == INVALID_FILE_ATTRIBUTES) {
        fwprintf(stderr, L"qopMakeDemo: could not write %ls\n", pld.c_str());
        return 1;
    }
    wprintf(L"%ls\n", pld.c_str());
    return 0;
}
