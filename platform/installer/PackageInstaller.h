// Installs and removes a package as the device installer does: copies its
// files into the program folder and the documents folder and calls the
// setup library's entries from the program folder.
#pragma once

#include "PackageDescription.h"

#include <string>
#include <vector>

struct InstallPlaces {
    std::wstring packageFolder;  // where the sources are
    std::wstring program;        // %PROGRAM%, without a trailing "\"
    std::wstring documents;      // %DOCUMENTS%, without a trailing "\"
};

struct PackageFile {
    std::wstring source;  // full path
    std::wstring target;  // full path
    PackagePlace place = PackagePlace::Program;
};

// At most this many files are taken from one wildcard entry.
constexpr size_t kMaxMatchesPerEntry = 4096;

// Every file of the package with its full source and target path. A
// wildcard entry gives the files that match it now (none is fine); a plain
// entry gives its one file whether or not the source exists.
std::vector<PackageFile> ExpandPackage(const PackageDescription& package, const InstallPlaces& places);

// Calls Install_Init of the package's program\qopSetup.dll when it brings
// one, copies every file (making the folders it needs), then calls its
// Install_Exit with the count of files that failed. False, with the reasons
// in `problems`, when a source is missing (then nothing is copied or
// called), Install_Init refused, or a copy failed.
bool InstallPackage(const PackageDescription& package, const InstallPlaces& places,
                    std::vector<std::wstring>* problems);

// Calls Uninstall_Init of the installed setup library, deletes every file of
// the package and the folders that are left empty, then calls
// Uninstall_Exit. Files that are already gone are no failure; false when a
// file could not be deleted.
bool RemovePackage(const PackageDescription& package, const InstallPlaces& places,
                   std::vector<std::wstring>* problems);
