// qopInstall: the device installer's stand-in.
//
//   qopInstall.exe [/program FOLDER] [/documents FOLDER] PACKAGE
//   qopInstall.exe /uninstall [/program FOLDER] [/documents FOLDER] PACKAGE
//
// PACKAGE is a package description (PackageDescription.h). The program
// folder is "Program Files\qopLauncher" and the documents folder the user's,
// unless the options name others. Exit code 0 when done, 1 for a bad command
// line or an unreadable description, 2 when files could not be copied or
// deleted.
#include "PackageInstaller.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

int Usage() {
    fwprintf(stderr, L"usage: qopInstall [/uninstall] [/program FOLDER] [/documents FOLDER] PACKAGE\n");
    return 1;
}

std::wstring SpecialFolder(int csidl) {
    wchar_t folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, folder, csidl, TRUE)) return std::wstring();
    return folder;
}

std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return path;
    std::wstring result = full;
    while (result.size() > 3 && (result.back() == L'\\' || result.back() == L'/')) result.pop_back();
    return result;
}

}  // namespace

int wmain() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return Usage();
    std::vector<std::wstring> args(arguments + 1, arguments + count);
    LocalFree(arguments);

    bool uninstall = false;
    InstallPlaces places;
    std::wstring packageFile;
    for (size_t i = 0; i < args.size(); i++) {
        const std::wstring& arg = args[i];
        if (arg == L"/uninstall") {
            uninstall = true;
        } else if ((arg == L"/program" || arg == L"/documents") && i + 1 < args.size()) {
            (arg == L"/program" ? places.program : places.documents) = FullPath(args[++i]);
        } else if (!arg.empty() && arg[0] != L'/' && packageFile.empty()) {
            packageFile = FullPath(arg);
        } else {
            return Usage();
        }
    }
    if (packageFile.empty()) return Usage();
    if (places.program.empty()) places.program = SpecialFolder(CSIDL_PROGRAM_FILES) + L"\\qopLauncher";
    if (places.documents.empty()) places.documents = SpecialFolder(CSIDL_PERSONAL);
    places.packageFolder = packageFile.substr(0, packageFile.find_last_of(L'\\'));

    PackageDescription package;
    if (!ReadPackageFile(packageFile, &package)) {
        fwprintf(stderr, L"qopInstall: cannot read %ls\n", packageFile.c_str());
        return 1;
    }
    for (const std::wstring& complaint : package.complaints)
        fwprintf(stderr, L"qopInstall: %ls skipped: %ls\n", packageFile.c_str(), complaint.c_str());

    std::vector<std::wstring> problems;
    const bool done = uninstall ? RemovePackage(package, places, &problems) : InstallPackage(package, places, &problems);
    for (const std::wstring& problem : problems) fwprintf(stderr, L"qopInstall: %ls\n", problem.c_str());
    return done ? 0 : 2;
}
