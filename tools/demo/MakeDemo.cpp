// Writes a launcher from its text description (LauncherDescription.h) with
// the model's own writer: the product's default launcher, made by the build
// for both densities.
// Usage: qopMakeDemo [--scale 1|2] [--description FILE] METER_FOLDER [LAUNCHER.pld]
//   --scale        the size scale the launcher is made for (screen density /
//                  96); by default the one of the screen the tool runs on
//   --description  the description; by default launcher\default.txt beside
//                  the tool
//   METER_FOLDER   the folder that holds the meter sets Led-32 and Led-64 where
//                  the launcher will be used; meters refer to their files there
//   LAUNCHER.pld   where the launcher goes (the plug-in's data path when not
//                  given); its picture files go beside it
#include "GlyphIcon.h"
#include "LauncherDescription.h"
#include "LauncherFile.h"
#include "LauncherLook.h"
#include "PictureFile.h"
#include "Records.h"
#include "Strings.h"

#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

int Usage() {
    fwprintf(stderr, L"usage: qopMakeDemo [--scale 1|2] [--description FILE] METER_FOLDER [LAUNCHER.pld]\n");
    return 2;
}

std::wstring ProgramAction(const std::wstring& program) {
    // Start the program, no parameters, no wait, no delay.
    return L"\x0001" + program + L"\x0001\x0001" L"0\x0001" L"0\x0002";
}

// The icon of a program in the system folder or the Windows folder, as the
// editor would import it; the first icon when the program has several.
DIB* ProgramIcon(const std::wstring& program, int32_t size) {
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

// A shortcut fills its cell; the LED pictures of a meter are as wide as a
// cell and two thirds as high.
Item* MakeItem(const DescribedItem& described, int32_t index, int32_t scale, const std::wstring& meterSet) {
    Item* item = NewItem();
    const int32_t cell = 48 * scale;
    if (described.meter) {
        item->flags = ITEM_FLAG_METER;
        SetStr(&item->caption, (meterSet + described.caption).c_str());
        Place(item, CellLeft(index, cell, scale), CellTop(index, cell, scale), cell, 32 * scale);
        return item;
    }
    SetStr(&item->caption, described.caption.c_str());
    SetStr(&item->action, ProgramAction(described.program).c_str());
    item->icon = ProgramIcon(described.program, 32 * scale);
    if (!item->icon) item->icon = GlyphIcon(32 * scale, described.top, described.bottom, described.glyph.c_str());
    Place(item, CellLeft(index, cell, scale), CellTop(index, cell, scale), cell, cell);
    return item;
}

void AddTab(Params* p, const DescribedTab& described, int32_t scale, const std::wstring& meterSet) {
    Tab* tab = NewTab();
    SetStr(&tab->caption, described.caption.c_str());
    tab->image = GlyphIcon(p->tabIconWidth * 3 / 4, described.colour, RGB(40, 40, 60), described.glyph.c_str());
    if (described.hidden) tab->flags = 0;
    InsertTab(p, p->tabCount, tab);
    for (size_t i = 0; i < described.items.size(); i++)
        AddItem(p, p->tabCount - 1, MakeItem(described.items[i], (int32_t)i, scale, meterSet));
}

std::wstring ToolFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L".";
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int32_t scale = 0;
    std::wstring descriptionFile = ToolFolder() + L"\\launcher\\default.txt";
    std::vector<std::wstring> places;
    for (int i = 1; i < argc; i++) {
        const std::wstring arg = argv[i];
        if (arg == L"--scale" && i + 1 < argc) {
            const std::wstring value = argv[++i];
            if (value != L"1" && value != L"2") return Usage();
            scale = value[0] - L'0';
        } else if (arg == L"--description" && i + 1 < argc) {
            descriptionFile = argv[++i];
        } else if (!arg.empty() && arg[0] != L'-' && places.size() < 2) {
            places.push_back(arg);
        } else {
            return Usage();
        }
    }
    if (places.empty()) return Usage();
    if (scale == 0) scale = SizeScale();

    LauncherDescription description;
    if (!ReadLauncherDescription(descriptionFile, &description)) {
        fwprintf(stderr, L"qopMakeDemo: cannot read %ls\n", descriptionFile.c_str());
        return 1;
    }
    for (const std::wstring& complaint : description.complaints)
        fwprintf(stderr, L"qopMakeDemo: %ls: %ls\n", descriptionFile.c_str(), complaint.c_str());

    std::wstring pld;
    if (places.size() > 1) {
        pld = places[1];
    } else {
        wchar_t* base = LauncherBasePath();
        pld = std::wstring(base) + L".pld";
        free(base);
    }
    const size_t folderEnd = pld.find_last_of(L"\\/");
    if (folderEnd != std::wstring::npos) SHCreateDirectoryExW(nullptr, pld.substr(0, folderEnd).c_str(), nullptr);

    Params* p = NewParams();
    ApplyPixelDefaults(p, scale);
    bool looksGood = true;
    for (const DescribedLook& look : description.looks) {
        std::wstring why;
        if (ApplyLook(p, look, scale, &why)) continue;
        fwprintf(stderr, L"qopMakeDemo: %ls: line %zu: %ls\n", descriptionFile.c_str(), look.line, why.c_str());
        looksGood = false;
    }
    const std::wstring meterSet = places[0] + (scale > 1 ? L"\\Led-64\\" : L"\\Led-32\\");
    for (const DescribedTab& tab : description.tabs) AddTab(p, tab, scale, meterSet);

    const bool written = WriteParams(pld.c_str(), p);
    FreeParams(&p);
    if (!written) {
        fwprintf(stderr, L"qopMakeDemo: could not write %ls\n", pld.c_str());
        return 1;
    }
    // A description with faults still gives a launcher, but not a good exit.
    if (!description.complaints.empty() || !looksGood) return 1;
    wprintf(L"%ls\n", pld.c_str());
    return 0;
}
