#include "DataFolders.h"

#include "AppPaths.h"

#include <windows.h>

namespace {

const wchar_t* const kLauncherFiles[] = {L"qopLauncher.pii", L"qopLauncher.pld", L"qopLauncher.ppi"};

// A data folder holds a handful of files; more than this is not ours to walk.
const int kMaxFilesInFolder = 10000;

std::wstring WithoutSeparator(std::wstring folder) {
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

bool HoldsCompleteLauncher(const std::wstring& folder) {
    for (const wchar_t* name : kLauncherFiles)
        if (!IsFile(folder + name)) return false;
    return true;
}

void DeleteLauncherFiles(const std::wstring& folder) {
    for (const wchar_t* name : kLauncherFiles) DeleteFileW((folder + name).c_str());
}

// Calls `each` with the name of every file (not folder) of `folder`.
template <typename Each> void ForEachFile(const std::wstring& folder, Each each) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    int count = 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) each(std::wstring(found.cFileName));
    } while (++count < kMaxFilesInFolder && FindNextFileW(find, &found));
    FindClose(find);
}

// Moves every file of `from` into `to`, replacing files of the same name,
// and removes `from` when that emptied it. The folder `to` and whatever else
// it holds (the settings file) stay.
void MoveFilesInto(const std::wstring& from, const std::wstring& to) {
    ForEachFile(from, [&](const std::wstring& name) {
        MoveFileExW((from + name).c_str(), (to + name).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    });
    RemoveDirectoryW(WithoutSeparator(from).c_str());
}

// A meter set holds its meter files and a folder of pictures; deeper than
// this is not a set of ours.
const int kMaxSetDepth = 4;

// Deletes the files of `folder` (with its trailing separator) and of its
// sub-folders down to `depth` levels, then removes the folders that this
// emptied. A folder that is a link (a junction or symbolic link) is removed
// as a link: what it points to is not entered.
void RemoveTree(const std::wstring& folder, int depth) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"*.*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        int count = 0;
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + name;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                DeleteFileW(path.c_str());
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                RemoveDirectoryW(path.c_str());
            } else if (depth > 0) {
                RemoveTree(path + L"\\", depth - 1);
            }
        } while (++count < kMaxFilesInFolder && FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(WithoutSeparator(folder).c_str());
}

}  // namespace

void RemoveMeterSet(const std::wstring& appPath, const std::wstring& set) {
    RemoveTree(appPath + L"Meters\\" + set + L"\\", kMaxSetDepth);
}

void ArrangeDataFolders(const DataFolderPlaces& places) {
    const std::wstring low = places.dataRoot + L"qopLData\\";
    const std::wstring high = places.dataRoot + L"qopHData\\";
    const std::wstring freshLow = places.dataRoot + L"~qopLData\\";
    const std::wstring freshHigh = places.dataRoot + L"~qopHData\\";
    const std::wstring& live = places.highDensity ? high : low;
    const std::wstring& fresh = places.highDensity ? freshHigh : freshLow;
    const std::wstring& other = places.highDensity ? freshLow : freshHigh;

    if (IsFolder(WithoutSeparator(live))) {
        if (HoldsCompleteLauncher(live)) {
            // The user's launcher from an earlier installation stays.
            DeleteLauncherFiles(fresh);
            RemoveDirectoryW(WithoutSeparator(fresh).c_str());
        } else {
            // An incomplete launcher is replaced. The live folder may hold
            // the settings file, so it cannot be removed and renamed over:
            // the fresh files move in one by one instead.
            DeleteLauncherFiles(live);
            MoveFilesInto(fresh, live);
        }
    } else {
        MoveFileW(WithoutSeparator(fresh).c_str(), WithoutSeparator(live).c_str());
    }

    DeleteLauncherFiles(other);
    RemoveDirectoryW(WithoutSeparator(other).c_str());

    // A high-density screen keeps the 64-pixel meters, a low-density one the
    // 32-pixel ones.
    RemoveMeterSet(places.appPath, places.highDensity ? L"Led-32" : L"Led-64");
}
