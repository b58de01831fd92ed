// A section name or key of an INI file, ready for comparisons that ignore
// letter case in the user's locale. The locale's sort key is made once, so
// that a look-up compares bytes instead of asking the locale for each line.
#pragma once

#include <string>

class IniName {
  public:
    IniName() = default;
    explicit IniName(std::wstring text);

    const std::wstring& text() const { return text_; }
    // Equal when CompareStringW of the user's locale, ignoring case, finds
    // the two texts equal.
    bool SameAs(const IniName& other) const;

  private:
    std::wstring text_;
    std::string sortKey_; // empty when the locale gave none
};
