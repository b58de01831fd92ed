// The editor's fixed paths: its own folder and name, the language folder, and
// the data folder of the screen's density under the user's documents folder.
// They are computed once at start and fixed for the run.
#pragma once

#include <string>

struct AppPaths {
    std::wstring appPath;  // the program's folder, with its trailing "\"
    std::wstring appName;  // the program's file name without extension
    std::wstring langPath; // appPath + "Lang\"
    std::wstring dataRoot; // documents folder + "\qopLauncher\"
    std::wstring dataPath; // dataRoot + "qopHData\" or "qopLData\"
    int dpi = 96;
    bool highDensity = false; // more than 128 dots per inch
    int scale = 1;            // size scale s: dpi div 96, at least 1

    std::wstring SettingsFile() const { return dataPath + appName + L".ini"; }
    // The launcher file, the shortcut picture file and the tab picture file.
    std::wstring LauncherFile() const { return dataPath + appName + L".pld"; }
    std::wstring ItemPictureFile() const { return dataPath + appName + L".pii"; }
    std::wstring TabPictureFile() const { return dataPath + appName + L".ppi"; }
    std::wstring PluginLibrary() const { return appPath + L"qopLauncherTd.dll"; }
};

// The paths for a program at `programPath` (its full file name), a documents
// folder and a screen density; touches nothing on disk.
AppPaths ComputeAppPaths(const std::wstring& programPath, const std::wstring& documentsFolder, int dpi);

// The paths of this process: its module file name, the personal documents
// folder and the screen's vertical density.
AppPaths SystemAppPaths();

// The vertical density of the screen (LOGPIXELSY), 96 when it cannot be had.
int ScreenLogPixels();

// The personal documents folder, empty when the shell gives none.
std::wstring DocumentsFolder();

// Creates the folder and every missing parent; true when it exists after.
bool CreateFolderWithParents(const std::wstring& folder);

// True when the path names an existing folder, or an existing file that is
// not a folder.
bool IsFolder(const std::wstring& path);
bool IsFile(const std::wstring& path);
