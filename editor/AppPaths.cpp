#include "AppPaths.h"

#include "Handles.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

} // namespace

AppPaths ComputeAppPaths(const std::wstring& programPath, const std::wstring& documentsFolder, int dpi) {
    AppPaths paths;
    size_t nameStart = programPath.size();
    while (nameStart > 0 && !IsSeparator(programPath[nameStart - 1])) nameStart--;
    paths.appPath = programPath.substr(0, nameStart);
    const std::wstring fileName = programPath.substr(nameStart);
    const size_t dot = fileName.rfind(L'.');
    paths.appName = dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
    paths.langPath = paths.appPath + L"Lang\\";

    paths.dpi = dpi;
    paths.highDensity = dpi > 128;
    paths.scale = std::max(1, dpi / 96);

    // The shell gives the folder without a trailing separator; one given with
    // it must not make a double one.
    std::wstring documents = documentsFolder;
    if (!documents.empty() && IsSeparator(documents.back())) documents.pop_back();
    paths.dataRoot = documents + L"\\qopLauncher\\";
    paths.dataPath = paths.dataRoot + (paths.highDensity ? L"qopHData\\" : L"qopLData\\");
    return paths;
}

int ScreenLogPixels() {
    ScreenDC screen;
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : 96;
}

std::wstring DocumentsFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PERSONAL, FALSE)) return std::wstring();
    return folder;
}

AppPaths SystemAppPaths() {
    // Long paths are allowed; the loop grows the buffer until the name fits.
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &program[0], (DWORD)program.size());
        if (length < program.size()) {
            program.resize(length);
            break;
        }
        if (program.size() >= 32768) {
            program.clear();
            break;
        }
        program.resize(program.size() * 2);
    }
    return ComputeAppPaths(program, DocumentsFolder(), ScreenLogPixels());
}

bool CreateFolderWithParents(const std::wstring& folder) {
    std::wstring path = folder;
    while (!path.empty() && IsSeparator(path.back())) path.pop_back();
    if (path.empty()) return false;
    if (IsFolder(path)) return true;
    // Each prefix that ends before a separator is a parent; a drive ("C:") or
    // the start of a network name gives an empty or failing step, which the
    // final check forgives.
    for (size_t i = 1; i < path.size(); i++) {
        if (IsSeparator(path[i]) && !IsSeparator(path[i - 1])) {
            const std::wstring parent = path.substr(0, i);
            if (!IsFolder(parent)) CreateDirectoryW(parent.c_str(), nullptr);
        }
    }
    CreateDirectoryW(path.c_str(), nullptr);
    return IsFolder(path);
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
