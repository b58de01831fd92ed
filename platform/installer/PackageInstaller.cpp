#include "PackageInstaller.h"

#include "Handles.h"
#include "SetupLibrary.h"

#include <windows.h>

#include <algorithm>

namespace {

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A path without a backslash gives an empty folder, which also ends the walk up through parents in
// RemovePackage.
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Creates each level from the top: "C:\a\b" tries "C:", "C:\a" and "C:\a\b". Results are ignored
// because a folder that already exists fails as well; a folder that is really missing shows up
// when the copy into it fails.
void MakeFolders(const std::wstring& folder) {
    for (size_t i = 1; i <= folder.size(); i++) {
        if (i == folder.size() || folder[i] == L'\\') CreateDirectoryW(folder.substr(0, i).c_str(), nullptr);
    }
}

// The setup library's entries, from a copy of the library. Removal deletes
// the installed library while its entries run, and a loaded library cannot
// be deleted, so the copy is what gets loaded; it goes when this ends.
class SetupLibrary {
  public:
    explicit SetupLibrary(const std::wstring& file) {
        if (!IsFile(file)) return;
        wchar_t folder[MAX_PATH], name[MAX_PATH];
        if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"qsl", 0, name)) return;
        copy_ = name;
        if (!CopyFileW(file.c_str(), copy_.c_str(), FALSE)) return;
        module_ = LoadLibraryW(copy_.c_str());
    }
    ~SetupLibrary() {
        if (module_) FreeLibrary(module_);
        if (!copy_.empty()) DeleteFileW(copy_.c_str());
    }
    SetupLibrary(const SetupLibrary&) = delete;
    SetupLibrary& operator=(const SetupLibrary&) = delete;

    // The entry `name` of the library, null when it has none (or there is
    // no library).
    template <typename Proc> Proc Entry(const char* name) const {
        return module_ ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
    }

  private:
    std::wstring copy_;
    HMODULE module_ = nullptr;
};

std::wstring SetupLibraryPath(const InstallPlaces& places) {
    return places.program + L"\\qopSetup.dll";
}

// The package's own setup library, which the installer calls before it
// copies anything; empty when the package brings none.
std::wstring PackagedSetupLibrary(const std::vector<PackageFile>& files, const InstallPlaces& places) {
    const std::wstring installed = SetupLibraryPath(places);
    for (const PackageFile& file : files)
        if (CompareStringOrdinal(file.target.c_str(), -1, installed.c_str(), -1, TRUE) == CSTR_EQUAL) return file.source;
    return std::wstring();
}

}  // namespace

std::vector<PackageFile> ExpandPackage(const PackageDescription& package, const InstallPlaces& places) {
    std::vector<PackageFile> files;
    for (const PackageEntry& entry : package.entries) {
        const std::wstring base = entry.place == PackagePlace::Program ? places.program : places.documents;
        // An empty target gives the base with a trailing backslash, so a file name can be appended
        // directly to it, as with any other folder target.
        const std::wstring target = base + L"\\" + entry.target;
        const std::wstring source = places.packageFolder + L"\\" + entry.source;
        const bool toFolder = entry.target.empty() || entry.target.back() == L'\\';
        if (!HasWildcards(entry.source)) {
            files.push_back({source, toFolder ? target + NameOf(source) : target, entry.place});
            continue;
        }
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(source.c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) continue;
        size_t matches = 0;
        do {
            // In a do-while loop this jumps to the condition, so a matching folder is left out of
            // the list but still uses up one of the kMaxMatchesPerEntry places.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            files.push_back({FolderOf(source) + L"\\" + found.cFileName, target + found.cFileName, entry.place});
        } while (++matches < kMaxMatchesPerEntry && FindNextFileW(find, &found));
        FindClose(find);
    }
    return files;
}

// As the device's installer does: Install_Init before the files are copied,
// told whether a copy is installed already, then the files, then
// Install_Exit with the counts of what failed.
bool InstallPackage(const PackageDescription& package, const InstallPlaces& places,
                    std::vector<std::wstring>* problems) {
    const std::vector<PackageFile> files = ExpandPackage(package, places);
    bool complete = true;
    for (const PackageFile& file : files) {
        if (!IsFile(file.source)) {
            problems->push_back(L"missing: " + file.source);
            complete = false;
        }
    }
    if (!complete) return false;

    const SetupLibrary setup(PackagedSetupLibrary(files, places));
    const BOOL previouslyInstalled = IsFile(SetupLibraryPath(places));
    if (const auto init = setup.Entry<InstallInitProc>("Install_Init")) {
        if (init(nullptr, TRUE, previouslyInstalled, places.program.c_str()) != codeINSTALL_INIT_CONTINUE) {
            problems->push_back(L"Install_Init refused");
            return false;
        }
    }
    WORD failedFiles = 0;
    for (const PackageFile& file : files) {
        MakeFolders(FolderOf(file.target));
        if (!CopyFileW(file.source.c_str(), file.target.c_str(), FALSE)) {
            problems->push_back(L"cannot copy to " + file.target);
            if (failedFiles < 0xFFFF) ++failedFiles;
        }
    }
    if (const auto exit = setup.Entry<InstallExitProc>("Install_Exit"))
        exit(nullptr, places.program.c_str(), 0, failedFiles, 0, 0, 0);
    return failedFiles == 0;
}

bool RemovePackage(const PackageDescription& package, const InstallPlaces& places,
                   std::vector<std::wstring>* problems) {
    const SetupLibrary setup(SetupLibraryPath(places));
    if (const auto init = setup.Entry<UninstallInitProc>("Uninstall_Init")) init(nullptr, places.program.c_str());

    bool complete = true;
    std::vector<std::pair<std::wstring, std::wstring>> folders;  // (folder, its place)
    for (const PackageFile& file : ExpandPackage(package, places)) {
        folders.emplace_back(FolderOf(file.target),
                             file.place == PackagePlace::Program ? places.program : places.documents);
        if (GetFileAttributesW(file.target.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        if (!DeleteFileW(file.target.c_str())) {
            problems->push_back(L"cannot delete " + file.target);
            complete = false;
        }
    }
    // The folders the files were in and their parents inside the two places,
    // deepest first, and the program folder itself; a folder that still holds
    // something (a user's launcher, a settings file) stays.
    std::vector<std::wstring> candidates;
    for (const auto& [folder, root] : folders) {
        const std::wstring inside = root + L"\\";
        for (std::wstring f = folder; f.size() > inside.size() && f.compare(0, inside.size(), inside) == 0;
             f = FolderOf(f))
            candidates.push_back(f);
    }
    candidates.push_back(places.program);
    std::sort(candidates.begin(), candidates.end(), [](const std::wstring& a, const std::wstring& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const std::wstring& folder : candidates) RemoveDirectoryW(folder.c_str());

    if (const auto exit = setup.Entry<UninstallExitProc>("Uninstall_Exit")) exit(nullptr);
    return complete;
}
