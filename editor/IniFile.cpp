#include "IniFile.h"

#include "FileStream.h"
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
}

bool TUNI_IniFile::Save() const {
    const std::vector<uint8_t> bytes = EncodeIniLines(lines_);
    ReplacingFile file(fileName_.c_str());
    if (!file.ok()) return false;
    file.writer().Write(bytes.data(), bytes.size());
    return file.Commit();
}

void TUNI_IniFile::SetMode(IniMode mode) {
    if (mode_ == IniMode::Write && mode == IniMode::Read) Save();
    if (mode_ == IniMode::Read && mode == IniMode::Write) Load();
    mode_ = mode;
}

bool TUNI_IniFile::FindSection(Range* range) const {
    const std::wstring wanted = TrimBlanks(section_);
    std::wstring name;
    size_t i = 0;
    for (; i < lines_.size(); i++) {
        if (ParseSectionHeader(lines_[i], &name) && SameIniName(name, wanted)) break;
    }
    if (i == lines_.size()) return false;
    range->first = i;
    range->last = lines_.size() - 1;
    for (size_t j = i + 1; j < lines_.size(); j++) {
        if (ParseSectionHeader(lines_[j], nullptr)) {
            range->last = j - 1;
            break;
        }
    }
    return true;
}

// The header's own line is part of the range, as it is for the writer.
bool TUNI_IniFile::FindKey(const Range& range, const std::wstring& key, size_t* index, std::wstring* value) const {
    const std::wstring wanted = TrimBlanks(key);
    std::wstring lineKey;
    for (size_t i = range.first; i <= range.last; i++) {
        if (ParseValueLine(lines_[i], &lineKey, value) && SameIniName(lineKey, wanted)) {
            *index = i;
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
        lines_.push_back(L"[" + section_ + L"]");
        lines_.emplace_back();
        keyLine = lines_.size() - 1;
    } else if (!hasKey) {
        keyLine = range.last + 1;
        lines_.emplace(lines_.begin() + (ptrdiff_t)keyLine);
    }
    lines_[keyLine] = key + L"=" + value;
    return std::wstring();
}

int32_t TUNI_IniFile::ValueInteger(const std::wstring& key, int32_t value) {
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
        if (magnitude > 2147483648LL) magnitude = 2147483648LL;
    }
    if (negative) return (int32_t)-magnitude;
    return magnitude > 2147483647LL ? 2147483647 : (int32_t)magnitude;
}
