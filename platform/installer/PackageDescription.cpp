/*
 * Turns the text of a package description into a list of checked entries and a list of complaints.
 * ReadPackageFile loads the bytes and hands them to ParsePackage, which cuts them into lines,
 * widens and trims each one and passes it to ParseLine. ParseLine splits source from target, finds
 * the place and has both paths checked by IsSafeRelativePath. A bad line costs only itself: it
 * leaves a complaint with its line number and parsing goes on.
 */
#include "PackageDescription.h"

#include "Handles.h"

#include <windows.h>

namespace {

// Every character up to and including the space counts as blank, so tabs and control characters go
// as well; a text of nothing else comes back empty.
std::wstring Trim(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= L' ') first++;
    while (last > first && text[last - 1] <= L' ') last--;
    return text.substr(first, last - first);
}

std::wstring Widen(const char* text, size_t length) {
    if (length == 0) return std::wstring();
    // The first call only measures, the second fills a string of exactly that size. The length is
    // passed explicitly because the line is not null-terminated, so the count holds no terminator
    // either.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text, (int)length, nullptr, 0);
    if (needed <= 0) return std::wstring();
    std::wstring wide((size_t)needed, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, (int)length, &wide[0], needed);
    return wide;
}

// A relative path that stays inside its base: no drive, no root, no "..",
// no empty parts except a final one (a folder target's trailing "\").
bool IsSafeRelativePath(const std::wstring& path, bool allowWildcardsInLast) {
    if (path.empty() || path[0] == L'\\' || path.find(L':') != std::wstring::npos) return false;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find(L'\\', start);
        const std::wstring part = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        const bool last = end == std::wstring::npos;
        if (part.empty()) {
            if (!last) return false;  // "a\\b"
            // For "docs\" the first part is "docs", start moves to 5 and the last part is empty,
            // which is accepted.
            return start > 0;         // only a trailing "\" may leave the last part empty
        }
        if (part == L"." || part == L"..") return false;
        if (HasWildcards(part) && !(last && allowWildcardsInLast)) return false;
        for (wchar_t c : part)
            if (c < L' ' || c == L'"' || c == L'<' || c == L'>' || c == L'|') return false;
        if (last) return true;
        start = end + 1;
    }
}

bool ParseLine(const std::wstring& line, PackageEntry* entry, std::wstring* why) {
    const size_t bar = line.find(L'|');
    // The comma operator stores the reason and then yields false; the other refusals in this
    // function do the same.
    if (bar == std::wstring::npos) return *why = L"no \"|\" between source and target", false;
    std::wstring source = Trim(line.substr(0, bar));
    std::wstring target = Trim(line.substr(bar + 1));
    for (wchar_t& c : source)
        if (c == L'/') c = L'\\';
    for (wchar_t& c : target)
        if (c == L'/') c = L'\\';
    if (!IsSafeRelativePath(source, true) || source.back() == L'\\') return *why = L"bad source", false;

    static const struct {
        const wchar_t* prefix;
        PackagePlace place;
    } places[] = {{L"%PROGRAM%\\", PackagePlace::Program}, {L"%DOCUMENTS%\\", PackagePlace::Documents}};
    bool known = false;
    for (const auto& p : places) {
        const size_t length = wcslen(p.prefix);
        // The comparison is case-sensitive and takes in the backslash, so "%PROGRAM%" alone is an
        // unknown place while "%PROGRAM%\" leaves an empty rest.
        if (target.compare(0, length, p.prefix) == 0) {
            entry->place = p.place;
            target = target.substr(length);
            known = true;
            break;
        }
    }
    if (!known) return *why = L"the target starts with neither %PROGRAM%\\ nor %DOCUMENTS%\\", false;
    // An empty rest is the place's own folder.
    const bool toFolder = target.empty() || target.back() == L'\\';
    if (!target.empty() && !IsSafeRelativePath(target, false)) return *why = L"bad target", false;
    if (HasWildcards(source) && !toFolder) return *why = L"wildcards need a target folder", false;
    entry->source = source;
    entry->target = target;
    return true;
}

}  // namespace

bool HasWildcards(const std::wstring& name) {
    return name.find_first_of(L"*?") != std::wstring::npos;
}

PackageDescription ParsePackage(const uint8_t* bytes, size_t size) {
    PackageDescription description;
    if (!bytes) return description;
    // ReadPackageFile refuses larger files, so this cut matters only to callers that pass bytes
    // directly.
    if (size > kMaxPackageBytes) size = kMaxPackageBytes;
    size_t at = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) at = 3;
    size_t lineNumber = 0;
    while (at < size && description.entries.size() < kMaxPackageEntries) {
        size_t end = at;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r') end++;
        lineNumber++;
        const size_t length = end - at;
        const size_t start = at;
        // One line ending: CR LF, CR or LF.
        at = end;
        if (at < size && bytes[at] == '\r') at++;
        if (at < size && bytes[at] == '\n' && (at == end || bytes[at - 1] == '\r')) at++;

        const std::wstring prefix = L"line " + std::to_wstring(lineNumber) + L": ";
        // The length is in bytes and is tested before the text is widened. The position has
        // already moved past the line ending, so skipping the line cannot stall the loop.
        if (length > kMaxPackageLineLength) {
            description.complaints.push_back(prefix + L"too long");
            continue;
        }
        const std::wstring line = Trim(Widen(reinterpret_cast<const char*>(bytes + start), length));
        if (line.empty() || line[0] == L'#' || line[0] == L';') continue;
        PackageEntry entry;
        std::wstring why;
        if (!ParseLine(line, &entry, &why)) {
            description.complaints.push_back(prefix + why);
            continue;
        }
        entry.line = lineNumber;
        description.entries.push_back(std::move(entry));
    }
    return description;
}

bool ReadPackageFile(const std::wstring& path, PackageDescription* description) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return false;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || size.QuadPart > (LONGLONG)kMaxPackageBytes)
        return false;
    std::vector<uint8_t> bytes((size_t)size.QuadPart);
    DWORD got = 0;
    // An empty file skips the read and leaves got at 0, which gives a description without entries
    // and still counts as success.
    if (!bytes.empty() && !ReadFile(file.get(), bytes.data(), (DWORD)bytes.size(), &got, nullptr)) return false;
    *description = ParsePackage(bytes.data(), got);
    return true;
}
