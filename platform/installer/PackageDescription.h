// The package description the installer stand-in reads: which files make up
// the product and where each one goes.
//
// A text file (ASCII or UTF-8), one entry a line:
//
//     source|target
//
//   source  a file, relative to the description's own folder; its last part
//           may hold the wildcards "*" and "?" to take every matching file.
//   target  "%PROGRAM%\" or "%DOCUMENTS%\" followed by a relative path: the
//           program folder, or the user's documents folder. A target that
//           ends with "\" is a folder and the file keeps its name; a source
//           with wildcards needs such a folder.
//
// Blank lines and lines starting with "#" or ";" are comments. A line that
// breaks these rules (no "|", an unknown place, "..", ":" or wildcards in a
// target, ...) is skipped and reported; the rest of the package stays good.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

enum class PackagePlace { Program, Documents };

struct PackageEntry {
    std::wstring source;  // relative to the description's folder, "\" separated
    PackagePlace place = PackagePlace::Program;
    std::wstring target;  // relative to the place; empty or ending with "\" for a folder
    size_t line = 0;      // 1-based, for messages
};

struct PackageDescription {
    std::vector<PackageEntry> entries;
    std::vector<std::wstring> complaints;  // one per skipped line
};

// Limits that keep a damaged description from costing without bound.
constexpr size_t kMaxPackageBytes = 1 << 20;
constexpr size_t kMaxPackageLineLength = 1024;
constexpr size_t kMaxPackageEntries = 4096;

// Parses the text of a description (at most kMaxPackageBytes are looked at).
PackageDescription ParsePackage(const uint8_t* bytes, size_t size);

// Reads and parses a description file; false when the file cannot be read or
// is larger than kMaxPackageBytes.
bool ReadPackageFile(const std::wstring& path, PackageDescription* description);

// Whether a name holds "*" or "?".
bool HasWildcards(const std::wstring& name);
