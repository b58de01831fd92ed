/*
 * Copies a package's files into place or takes them away again, with calls into the package's
 * setup library around that work. Both directions get their file list from ExpandPackage, which
 * joins entries to the real folders and resolves wildcards. Installing checks all sources first,
 * copies, and only then loads the library that the copying put in place. Removing loads the
 * library first, because its closing entry has to run after the installed file has been deleted.
 */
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
    // Each early return leaves module_ null, and Call then answers 0 without calling anything.
    explicit SetupLibrary(const std::wstring& installed) {
        if (!IsFile(installed)) return;
        wchar_t folder[MAX_PATH], name[MAX_PATH];
        if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"qsl", 0, name)) return;
        // GetTempFileNameW has already created the file, so its name is kept before the copy is
        // tried; the destructor then deletes it even if the copy or the load fails.
        copy_ = name;
        if (!CopyFileW(installed.c_str(), copy_.c_str(), FALSE)) return;
        module_ = LoadLibraryW(copy_.c_str());
    }
    ~SetupLibrary() {
        // The module must be released first, since its file cannot be deleted while it is loaded.
        if (module_) FreeLibrary(module_);
        if (!copy_.empty()) DeleteFileW(copy_.c_str());
    }
    SetupLibrary(const SetupLibrary&) = delete;
    SetupLibrary& operator=(const SetupLibrary&) = delete;

    // Calls the entry when the library has it; its code, or 0 without it.
    int Call(const char* entry, const std::wstring& programFolder) const {
        if (!module_) return 0;
        const auto hook = reinterpret_cast<SetupHookProc>(reinterpret_cast<void*>(GetProcAddress(module_, entry)));
        return hook ? hook(nullptr, programFolder.c_str()) : 0;
    }

  private:
    std::wstring copy_;
    HMODULE module_ = nullptr;
};

std::wstring SetupLibraryPath(const InstallPlaces& places) {
    return places.program + L"\\qopSetup.dll";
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

bool InstallPackage(const PackageDescription& package, const InstallPlaces& places,
                    std::vector<std::wstring>* problems) {
    const std::vector<PackageFile> files = ExpandPackage(package, places);
    bool complete = true;
    // All sources are tested before anything is written, and the loop runs to its end so that
    // every missing file is reported at once.
    for (const PackageFile& file : files) {
        if (!IsFile(file.source)) {
            problems->push_back(L"missing: " + file.source);
            complete = false;
        }
    }
    if (!complete) return false;

    for (const PackageFile& file : files) {
        MakeFolders(FolderOf(file.target));
        // FALSE lets the copy replace an existing file, so installing over an earlier installation
        // works. A failed copy does not stop the rest, but the setup library is then not called.
        if (!CopyFileW(file.source.c_str(), file.target.c_str(), FALSE)) {
            problems->push_back(L"cannot copy to " + file.target);
            complete = false;
        }
    }
    if (!complete) return false;

    SetupLibrary setup(SetupLibraryPath(places));
    if (setup.Call("Install_Init", places.program) != codeINSTALL_INIT_CONTINUE) {
        problems->push_back(L"Install_Init refused");
        return false;
    }
    setup.Call("Install_Exit", places.program);
    return true;
}

bool RemovePackage(const PackageDescription& package, const InstallPlaces& places,
                   std::vector<std::wstring>* problems) {
    SetupLibrary setup(SetupLibraryPath(places));
    setup.Call("Uninstall_Init", places.program);

    bool complete = true;
    std::vector<std::pair<std::wstring, std::wstring>> folders;  // (folder, its place)
    for (const PackageFile& file : ExpandPackage(package, places)) {
        // Noted before the test for existence, so that the folder of a file already gone is still
        // considered for removal.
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
        // Climbs from the file's folder while still below its place: with root "C:\P" and folder
        // "C:\P\a\b" it adds "C:\P\a\b" and "C:\P\a" and stops at "C:\P". The documents folder is
        // thus never added by its own entries.
        for (std::wstring f = folder; f.size() > inside.size() && f.compare(0, inside.size(), inside) == 0;
             f = FolderOf(f))
            candidates.push_back(f);
    }
    candidates.push_back(places.program);
    // A folder's path is longer than its parent's, so sorting by length puts children first and
    // empties a parent before its turn. Equal lengths are ordered by text, which brings duplicates
    // together as std::unique needs.
    std::sort(candidates.begin(), candidates.end(), [](const std::wstring& a, const std::wstring& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const std::wstring& folder : candidates) RemoveDirectoryW(folder.c_str());

    // The loaded copy is still in memory here, although the installed library may be gone by now.
    setup.Call("Uninstall_Exit", places.program);
    return complete;
}
