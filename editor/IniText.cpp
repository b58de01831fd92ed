/*
 * Turns the bytes of an INI file into lines and back, and holds the rules by which a line is read
 * as a header or a value. Decoding forgets which line end was used and encoding writes CR LF, so a
 * file with lone CR or LF comes back with other line ends. The parsing functions fill their out
 * pointers only on success and accept null for a result that is not wanted.
 */
#include "IniText.h"

#include <windows.h>

std::vector<std::wstring> DecodeIniLines(const uint8_t* bytes, size_t size) {
    std::vector<std::wstring> lines;
    if (!bytes || size > kMaxIniFileBytes) return lines;
    size_t at = size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE ? 2 : 0;
    // The bytes FF FE 41 00 0D 00 0A 00 give a start at 2 and three units, and so the single line
    // "A".
    const size_t units = (size - at) / 2;
    std::wstring line;
    bool open = false; // a line has started and not yet ended
    for (size_t i = 0; i < units; i++, at += 2) {
        const wchar_t unit = (wchar_t)(bytes[at] | bytes[at + 1] << 8);
        if (unit == L'\r' || unit == L'\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            // CR LF is one line end.
            if (unit == L'\r' && i + 1 < units && bytes[at + 2] == L'\n' && bytes[at + 3] == 0) {
                // Stepping both counters here, besides the loop's own step, passes over the LF;
                // the look-ahead stays in bounds because i + 1 is below units.
                i++;
                at += 2;
            }
        } else {
            line.push_back(unit);
            open = true;
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

std::vector<uint8_t> EncodeIniLines(const std::vector<std::wstring>& lines) {
    size_t units = 1;
    for (const std::wstring& line : lines) units += line.size() + 2;
    std::vector<uint8_t> bytes;
    bytes.reserve(units * 2);
    auto put = [&bytes](wchar_t unit) {
        bytes.push_back((uint8_t)(unit & 0xFF));
        bytes.push_back((uint8_t)(unit >> 8));
    };
    put(0xFEFF);
    for (const std::wstring& line : lines) {
        for (wchar_t unit : line) put(unit);
        put(L'\r');
        put(L'\n');
    }
    return bytes;
}

std::wstring TrimBlanks(const std::wstring& text) {
    size_t first = 0;
    size_t end = text.size();
    while (first < end && text[first] <= L' ') first++;
    while (end > first && text[end - 1] <= L' ') end--;
    return text.substr(first, end - first);
}

bool ParseSectionHeader(const std::wstring& line, std::wstring* name) {
    const std::wstring trimmed = TrimBlanks(line);
    if (trimmed.size() < 3 || trimmed.front() != L'[' || trimmed.back() != L']') return false;
    // Brackets around a single blank pass the length test and give an empty name.
    if (name) *name = TrimBlanks(trimmed.substr(1, trimmed.size() - 2));
    return true;
}

bool ParseValueLine(const std::wstring& line, std::wstring* key, std::wstring* value) {
    const size_t equals = line.find(L'=');
    if (equals == std::wstring::npos) return false;
    if (key) *key = TrimBlanks(line.substr(0, equals));
    if (value) {
        *value = TrimBlanks(line.substr(equals + 1));
        // Quotes come off once and after the trimming, so blanks inside them survive; a lone quote
        // mark stays.
        if (value->size() >= 2 && value->front() == L'"' && value->back() == L'"')
            *value = value->substr(1, value->size() - 2);
    }
    return true;
}

bool SameIniName(const std::wstring& a, const std::wstring& b) {
    // Identical texts are equal in every locale; this saves most calls.
    if (a == b) return true;
    if (a.size() > 0x7FFFFFFF || b.size() > 0x7FFFFFFF) return false;
    // CompareStringW returns 0 when it fails, which is not CSTR_EQUAL, so a failed comparison
    // means different names.
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), (int)a.size(), b.data(),
                          (int)b.size()) == CSTR_EQUAL;
}
