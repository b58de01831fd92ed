// The file dialog's type filters. A filter string holds entries separated by
// a tab character, each "name|patterns" with the patterns separated by ";"
// ("All supported|*.tga;*.png\tTGA|*.tga;"). Patterns use "*" and "?".
#pragma once

#include <string>
#include <vector>

struct FileFilter {
    std::wstring name;
    std::vector<std::wstring> patterns;  // never empty ones; none means every file
};

// The entries of a filter string, left to right. Empty entries are skipped,
// blanks around names and patterns dropped, empty patterns ("*.tga;")
// ignored; an entry without "|" is its own name and its only pattern.
std::vector<FileFilter> ParseFilters(const std::wstring& filters);

// Whether `name` matches `pattern`, letter case ignored; "*.*" and "*"
// match every name, a name without a dot included.
bool MatchesPattern(const std::wstring& name, const std::wstring& pattern);

// Whether `name` matches any pattern of the filter; a filter without
// patterns matches every name.
bool MatchesFilter(const std::wstring& name, const FileFilter& filter);
