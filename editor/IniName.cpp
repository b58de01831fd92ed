#include "IniName.h"

#include "IniText.h"

#include <windows.h>

#include <utility>

namespace {

const DWORD kCompareFlags = NORM_IGNORECASE;

std::string SortKeyOf(const std::wstring& text) {
    if (text.empty() || text.size() > 0x7FFFFFFF) return std::string();
    const int length = (int)text.size();
    const int size = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | kCompareFlags, text.data(), length, nullptr, 0);
    if (size <= 0) return std::string();
    std::string key((size_t)size, '\0');
    // With LCMAP_SORTKEY the output is bytes, passed through the wide pointer.
    if (LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | kCompareFlags, text.data(), length,
                     reinterpret_cast<LPWSTR>(&key[0]), size) != size)
        return std::string();
    return key;
}

} // namespace

IniName::IniName(std::wstring text) : text_(std::move(text)), sortKey_(SortKeyOf(text_)) {}

bool IniName::SameAs(const IniName& other) const {
    if (text_ == other.text_) return true;
    // Sort keys compare as the locale compares the texts: different keys
    // mean different names; equal keys are confirmed by the locale itself.
    if (!sortKey_.empty() && !other.sortKey_.empty() && sortKey_ != other.sortKey_) return false;
    return SameIniName(text_, other.text_);
}
