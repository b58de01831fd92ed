// TStatus, the editor's settings, and their exchange with the settings file.
// The file holds [Paths], [Editor] and [Options]; reading applies defaults
// and lower bounds and then chooses the interface language, writing stores
// the current values and keeps every line the editor does not know.
#pragma once

#include <stdint.h>

#include <string>

struct AppPaths;

struct TStatus {
    std::wstring Lang;    // language name: LangPath + Lang + ".lng"
    std::wstring Image;   // a folder kept in the file only
    std::wstring ImageSC; // folder of the last picture of an item or a tab
    std::wstring Run;     // folder of the last program of an action
    std::wstring Meter;   // folder of the last meter file
    std::wstring ImageM;  // folder of the last meter picture
    int32_t GridW = 4;    // grid steps of the preview; 1 or less: no snapping
    int32_t GridH = 4;
    int32_t IcoH = 32; // last picture size of the item editor
    int32_t IcoW = 32;
    int32_t BtnH = 34; // shortcut size of a new item
    int32_t BtnW = 33;
    int32_t MeterH = 32; // meter picture size
    int32_t MeterW = 32;
    // The tool panel's corner: element 0 for a landscape or square screen,
    // element 1 for portrait.
    int32_t ToolsX[2] = {1000, 1000};
    int32_t ToolsY[2] = {1000, 1000};
    bool ToolsVisible = true;
};

// What the exchange needs from the system, given by the caller so that tests
// can choose it.
struct SettingsPlace {
    std::wstring settingsFile;
    std::wstring appPath;  // the default of the five folders
    std::wstring langPath; // searched for the user's language
    int scale = 1;         // size scale s
    uint16_t userLangId = 0;
};

// The place of this process: its paths and GetUserDefaultLangID.
SettingsPlace SystemSettingsPlace(const AppPaths& paths);

// The defaults of read mode for size scale `scale` and program folder `appPath`.
TStatus DefaultStatus(int scale, const std::wstring& appPath);

// Read (write = false): `status` takes the defaults, then every key found in
// the file, the lower bounds and the language choice. Write: every field is
// stored, in the file's order of keys, and the file is saved.
void ExchangeSettings(TStatus& status, const SettingsPlace& place, bool write);

// The language for a stored name: the name itself when it is "_Default" or
// when its file exists, else the first file "*.<langId>.lng" of the language
// folder without its last extension, else "Default".
std::wstring ChooseLanguage(const std::wstring& stored, const std::wstring& langPath, uint16_t langId);
