/*
 * Moves the editor's settings between a TStatus and its ini file, with one list of keys serving
 * both directions. Reading fills in the defaults, lets the file override them, raises too small
 * picture sides and settles the language last. Writing passes the fields through the same list,
 * and the file is saved when the ini object is destroyed.
 */
#include "Settings.h"

#include "AppPaths.h"
#include "IniFile.h"
#include "IniText.h"

#include <windows.h>

#include <algorithm>

namespace {

const int32_t kMinPictureSide = 4;

bool EndsWithNoCase(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && SameIniName(text.substr(text.size() - end.size()), end);
}

// Every field through the file in the order of its sections. The same
// calls read and write: in write mode the results are not used.
void MoveFields(TUNI_IniFile& ini, TStatus& s) {
    // Each field goes in with its key and is assigned only when reading, so a write leaves the
    // status unchanged. A new setting needs just one line here to be both read and stored.
    const bool reading = ini.Mode() == IniMode::Read;
    auto text = [&](const wchar_t* key, std::wstring& field) {
        std::wstring value = ini.ValueString(key, field);
        if (reading) field = value;
    };
    auto number = [&](const wchar_t* key, int32_t& field) {
        const int32_t value = ini.ValueInteger(key, field);
        if (reading) field = value;
    };

    ini.SetSection(L"Paths");
    text(L"Image", s.Image);
    text(L"ImageSC", s.ImageSC);
    text(L"Run", s.Run);
    text(L"Meter", s.Meter);
    text(L"ImageM", s.ImageM);

    ini.SetSection(L"Editor");
    number(L"GridW", s.GridW);
    number(L"GridH", s.GridH);
    number(L"IcoW", s.IcoW);
    number(L"IcoH", s.IcoH);
    number(L"BtnW", s.BtnW);
    number(L"BtnH", s.BtnH);
    // The plain keys belong to element 1, the ones with a trailing underscore to element 0.
    // Swapping them would exchange the corners stored for the two orientations.
    number(L"ToolsX", s.ToolsX[1]);
    number(L"ToolsY", s.ToolsY[1]);
    number(L"ToolsX_", s.ToolsX[0]);
    number(L"ToolsY_", s.ToolsY[0]);
    const bool visible = ini.ValueBoolean(L"ToolsVisible", s.ToolsVisible);
    if (reading) s.ToolsVisible = visible;
    number(L"MeterW", s.MeterW);
    number(L"MeterH", s.MeterH);

    ini.SetSection(L"Options");
    text(L"Lang", s.Lang);
}

} // namespace

SettingsPlace SystemSettingsPlace(const AppPaths& paths) {
    SettingsPlace place;
    place.settingsFile = paths.SettingsFile();
    place.appPath = paths.appPath;
    place.langPath = paths.langPath;
    place.scale = paths.scale;
    place.userLangId = GetUserDefaultLangID();
    return place;
}

TStatus DefaultStatus(int scale, const std::wstring& appPath) {
    TStatus s;
    s.Lang.clear();
    s.Image = s.ImageSC = s.Run = s.Meter = s.ImageM = appPath;
    // At scale 2 the grid step is 8, pictures are 64 by 64 and a button is 66 by 68. The panel's
    // corner below isn't scaled.
    s.GridW = s.GridH = 4 * scale;
    s.IcoW = s.IcoH = s.MeterW = s.MeterH = 32 * scale;
    s.BtnW = 33 * scale;
    s.BtnH = 34 * scale;
    s.ToolsX[0] = s.ToolsX[1] = s.ToolsY[0] = s.ToolsY[1] = 1000;
    s.ToolsVisible = true;
    return s;
}

void ExchangeSettings(TStatus& status, const SettingsPlace& place, bool write) {
    TUNI_IniFile ini(place.settingsFile);
    if (write) {
        // The mode must be set before MoveFields, which asks the file object for it.
        ini.SetMode(IniMode::Write);
        MoveFields(ini, status);
        return; // saved when the file object goes
    }
    // The defaults come first because a key that the file lacks keeps the value already in its
    // field.
    status = DefaultStatus(place.scale, place.appPath);
    MoveFields(ini, status);
    // A stored side of 0 or -7 becomes 4. The grid steps are left out, since 1 or less is a valid
    // choice there.
    for (int32_t* side : {&status.IcoW, &status.IcoH, &status.BtnW, &status.BtnH, &status.MeterW, &status.MeterH})
        *side = std::max(*side, kMinPictureSide);
    status.Lang = ChooseLanguage(status.Lang, place.langPath, place.userLangId);
}

std::wstring ChooseLanguage(const std::wstring& stored, const std::wstring& langPath, uint16_t langId) {
    if (stored == L"_Default" || IsFile(langPath + stored + L".lng")) return stored;
    // The folder search also matches short names and longer extensions;
    // only names that really end in ".<id>.lng" count.
    const std::wstring ending = L"." + std::to_wstring(langId) + L".lng";
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((langPath + L"*" + ending).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return L"Default";
    std::wstring chosen = L"Default";
    do {
        const std::wstring name = entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && EndsWithNoCase(name, ending)) {
            // Drops ".lng" and keeps the number: for the id 1031, "German.1031.lng" gives
            // "German.1031". With several matches, the first one the folder search returns wins.
            chosen = name.substr(0, name.size() - 4);
            break;
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return chosen;
}
