/*
 * Turns a tab-separated filter string into filters and tests file names against their wildcards.
 * ParseFilters cuts the text with Split, first at tabs and then at semicolons, and cleans the
 * pieces with Trimmed. MatchesFilter later tries a filter's patterns in order through
 * MatchesPattern and stops at the first that fits.
 */
#include "FilterList.h"

#include <windows.h>

namespace {

std::wstring Trimmed(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= L' ') ++first;
    while (last > first && text[last - 1] <= L' ') --last;
    return text.substr(first, last - first);
}

// A separator at either end or beside another gives an empty part, and empty text gives one empty
// part: "a;;b" becomes "a", "" and "b". Callers have to drop those themselves.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) return parts;
        start = end + 1;
    }
}

// CharUpperW takes a single character instead of a string when the pointer's high bits are zero,
// which widening through UINT_PTR ensures.
wchar_t Folded(wchar_t c) {
    return static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(c)))));
}

}  // namespace

std::vector<FileFilter> ParseFilters(const std::wstring& filters) {
    std::vector<FileFilter> result;
    for (const std::wstring& entry : Split(filters, L'\t')) {
        if (Trimmed(entry).empty()) continue;
        FileFilter filter;
        // Only the first bar divides. "All|" yields a filter without patterns, which MatchesFilter
        // lets match everything.
        const size_t bar = entry.find(L'|');
        const std::wstring patterns = bar == std::wstring::npos ? entry : entry.substr(bar + 1);
        filter.name = Trimmed(bar == std::wstring::npos ? entry : entry.substr(0, bar));
        for (const std::wstring& pattern : Split(patterns, L';')) {
            std::wstring trimmed = Trimmed(pattern);
            if (!trimmed.empty()) filter.patterns.push_back(std::move(trimmed));
        }
        result.push_back(std::move(filter));
    }
    return result;
}

bool MatchesPattern(const std::wstring& name, const std::wstring& pattern) {
    if (pattern == L"*.*") return true;
    // Greedy matching with one remembered star: linear in practice and
    // never worse than name length times pattern length.
    size_t n = 0, p = 0, starP = std::wstring::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || Folded(pattern[p]) == Folded(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::wstring::npos) {
            // The last star swallows one more character and matching resumes behind it. With "*ab"
            // against "aab" the first try fails at n = 1; the star takes one "a" and "ab" then
            // fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

bool MatchesFilter(const std::wstring& name, const FileFilter& filter) {
    if (filter.patterns.empty()) return true;
    for (const std::wstring& pattern : filter.patterns)
        if (MatchesPattern(name, pattern)) return true;
    return false;
}
