/*
 * Keeps an INI file as two parallel lists, the raw lines that are written back and their parsed
 * forms that look-ups search. A look-up finds the section's range of lines, then the key inside
 * it; a write goes the same way and then replaces or inserts lines in both lists. Changes reach
 * the disk through Save, which a writer calls when it turns to reading or is destroyed. The mode
 * has to be set before values are passed, because ValueString reads or stores by it.
 */
#include "IniFile.h"

#include "Handles.h"
#include "IniText.h"

#include <windows.h>

#include <utility>

namespace {

// The file's bytes, or none when it is missing, unreadable or too large.
std::vector<uint8_t> ReadSmallFile(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    // An empty file is turned away with the unreadable ones, and the size limit also keeps the
    // cast to DWORD below from losing bits.
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        (uint64_t)size.QuadPart > kMaxIniFileBytes) {
        return bytes;
    }
    bytes.resize((size_t)size.QuadPart);
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data(), (DWORD)bytes.size(), &got, nullptr)) got = 0;
    bytes.resize(got);
    return bytes;
}

// Writes the bytes beside the file and then moves them over it, so that a
// write that fails halfway leaves the previous file whole. The pending file
// is removed when anything fails.
bool WriteReplacing(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    const std::wstring pending = path + L".new";
    bool written = false;
    {
        // The inner scope destroys the handle before the move; the file is opened without sharing,
        // so a handle still open would block its renaming.
        FileHandle file(CreateFileW(pending.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
        if (!file) return false;
        DWORD done = 0;
        // A write counts only when the full length was taken and flushed, because the move then
        // replaces the previous file.
        written = WriteFile(file.get(), bytes.data(), (DWORD)bytes.size(), &done, nullptr) && done == bytes.size() &&
                  FlushFileBuffers(file.get());
    }
    if (written && MoveFileExW(pending.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(pending.c_str());
    return false;
}

} // namespace

TUNI_IniFile::TUNI_IniFile(std::wstring fileName) : fileName_(std::move(fileName)) {
    Load();
}

TUNI_IniFile::~TUNI_IniFile() {
    if (mode_ == IniMode::Write) Save();
}

void TUNI_IniFile::Load() {
    const std::vector<uint8_t> bytes = ReadSmallFile(fileName_);
    lines_ = DecodeIniLines(bytes.data(), bytes.size());
    lastFound_.valid = false;
    parsed_.clear();
    parsed_.reserve(lines_.size());
    for (const std::wstring& line : lines_) parsed_.push_back(Parse(line));
}

TUNI_IniFile::ParsedLine TUNI_IniFile::Parse(const std::wstring& line) {
    ParsedLine parsed;
    std::wstring name;
    parsed.header = ParseSectionHeader(line, &name);
    if (parsed.header) parsed.section = IniName(name);
    // Tested for headers too: "[a=b]" is a header named "a=b" and also a value line with the key
    // "[a" and the value "b]".
    parsed.hasValue = ParseValueLine(line, &name, &parsed.value);
    if (parsed.hasValue) parsed.key = IniName(name);
    return parsed;
}

void TUNI_IniFile::SetLine(size_t index, std::wstring line) {
    lastFound_.valid = false;
    parsed_[index] = Parse(line);
    lines_[index] = std::move(line);
}

void TUNI_IniFile::InsertLine(size_t index, std::wstring line) {
    lastFound_.valid = false;
    parsed_.insert(parsed_.begin() + (ptrdiff_t)index, Parse(line));
    lines_.insert(lines_.begin() + (ptrdiff_t)index, std::move(line));
}

bool TUNI_IniFile::Save() const {
    return WriteReplacing(fileName_, EncodeIniLines(lines_));
}

void TUNI_IniFile::SetMode(IniMode mode) {
    if (mode_ == IniMode::Write && mode == IniMode::Read) Save();
    if (mode_ == IniMode::Read && mode == IniMode::Write) Load();
    mode_ = mode;
}

bool TUNI_IniFile::FindSection(Range* range) const {
    // The remembered answer serves misses as well as hits. It is tied to the exact section text,
    // and each change of a line clears it, since insertions shift the ranges.
    if (!lastFound_.valid || lastFound_.name != section_) {
        lastFound_.valid = true;
        lastFound_.name = section_;
        lastFound_.found = false;
        const IniName wanted(TrimBlanks(section_));
        size_t i = 0;
        while (i < parsed_.size() && !(parsed_[i].header && parsed_[i].section.SameAs(wanted))) i++;
        if (i < parsed_.size()) {
            size_t next = i + 1;
            while (next < parsed_.size() && !parsed_[next].header) next++;
            lastFound_.found = true;
            lastFound_.range = Range{i, next - 1};
        }
    }
    if (lastFound_.found) *range = lastFound_.range;
    return lastFound_.found;
}

// The header's own line is part of the range, as it is for the writer.
bool TUNI_IniFile::FindKey(const Range& range, const std::wstring& key, size_t* index, std::wstring* value) const {
    const IniName wanted(TrimBlanks(key));
    // The first match wins, so a repeated key is read and overwritten at its first place.
    for (size_t i = range.first; i <= range.last; i++) {
        if (parsed_[i].hasValue && parsed_[i].key.SameAs(wanted)) {
            *index = i;
            *value = parsed_[i].value;
            return true;
        }
    }
    return false;
}

std::wstring TUNI_IniFile::ValueString(const std::wstring& key, const std::wstring& value) {
    Range range{};
    size_t keyLine = 0;
    std::wstring found;
    const bool hasSection = FindSection(&range);
    const bool hasKey = hasSection && FindKey(range, key, &keyLine, &found);
    if (mode_ == IniMode::Read) return hasKey && keyLine > 0 ? found : value;

    if (!hasSection) {
        InsertLine(lines_.size(), L"[" + section_ + L"]");
        InsertLine(lines_.size(), std::wstring());
        keyLine = lines_.size() - 1;
    } else if (!hasKey) {
        keyLine = range.last + 1;
        InsertLine(keyLine, std::wstring());
    }
    SetLine(keyLine, key + L"=" + value);
    return std::wstring();
}

int32_t TUNI_IniFile::ValueInteger(const std::wstring& key, int32_t value) {
    // In write mode ValueString returns an empty text, so the result is then 0 and not the number
    // stored.
    return ParseInt(ValueString(key, std::to_wstring(value)));
}

bool TUNI_IniFile::ValueBoolean(const std::wstring& key, bool value) {
    return ValueInteger(key, value ? 1 : 0) != 0;
}

int32_t ParseInt(const std::wstring& text) {
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    // Magnitude up to 2^31, enough for either limit; further digits saturate.
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; at++) {
        magnitude = magnitude * 10 + (text[at] - L'0');
        // Capping at 2147483648 in each round keeps the next multiplication far inside 64 bits and
        // still lets the lower limit through; without a minus sign the last line brings it down to
        // 2147483647.
        if (magnitude > 2147483648LL) magnitude = 2147483648LL;
    }
    if (negative) return (int32_t)-magnitude;
    return magnitude > 2147483647LL ? 2147483647 : (int32_t)magnitude;
}
