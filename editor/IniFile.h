// TUNI_IniFile: reads and writes the editor's UTF-16 INI files, the settings
// file and the language files. The whole file is held as lines; reading looks
// values up in them, writing replaces or inserts lines and keeps every line
// it does not know, and the lines go back to the file when a writer is done.
// Nothing here reports a failure: a file that cannot be read is empty, a file
// that cannot be written keeps what it held.
#pragma once

#include "IniName.h"

#include <stdint.h>

#include <string>
#include <vector>

enum class IniMode : uint8_t { Read = 0, Write = 1 };

class TUNI_IniFile {
  public:
    // Read mode, with the lines of the file (none when it is missing,
    // unreadable or too large).
    explicit TUNI_IniFile(std::wstring fileName);
    // In write mode the lines are saved.
    ~TUNI_IniFile();
    TUNI_IniFile(const TUNI_IniFile&) = delete;
    TUNI_IniFile& operator=(const TUNI_IniFile&) = delete;

    // Write to read saves the lines; read to write loads them again, so that
    // a writer starts from the file's current text.
    void SetMode(IniMode mode);
    IniMode Mode() const { return mode_; }
    const std::wstring& FileName() const { return fileName_; }

    // The section that the following values belong to.
    void SetSection(const std::wstring& section) { section_ = section; }
    const std::wstring& Section() const { return section_; }

    // Read mode: the value of key in the current section, or `value` when the
    // section or the key is absent. Write mode: stores key=value and returns
    // an empty text.
    std::wstring ValueString(const std::wstring& key, const std::wstring& value);
    // ValueString of the decimal text, read back through ParseInt: a key whose
    // value is not a number reads as 0, not as `value`.
    int32_t ValueInteger(const std::wstring& key, int32_t value);
    // Stored as "1" or "0"; true when the number read is not 0.
    bool ValueBoolean(const std::wstring& key, bool value);

    const std::vector<std::wstring>& Lines() const { return lines_; }
    // Writes the lines beside the file and puts them in its place; false when
    // that failed, and then the file is as it was.
    bool Save() const;

  private:
    struct Range {
        size_t first; // the section header's line
        size_t last;  // the section's last line
    };
    // A line as the look-ups see it, made once when the line is loaded or
    // written. A header holding "=" is a value line as well.
    struct ParsedLine {
        bool header = false;
        bool hasValue = false;
        IniName section; // of a header
        IniName key;     // of a value line
        std::wstring value;
    };
    static ParsedLine Parse(const std::wstring& line);
    void Load();
    void SetLine(size_t index, std::wstring line);
    void InsertLine(size_t index, std::wstring line);
    bool FindSection(Range* range) const;
    bool FindKey(const Range& range, const std::wstring& key, size_t* index, std::wstring* value) const;

    IniMode mode_ = IniMode::Read;
    std::wstring fileName_;
    std::wstring section_;
    std::vector<std::wstring> lines_;
    std::vector<ParsedLine> parsed_; // one for each line
    // The last section looked for and where it was, until the lines change:
    // the values of a section are read one after another, and finding the
    // section passes every line before it.
    struct FoundSection {
        bool valid = false;
        std::wstring name;
        bool found = false;
        Range range{};
    };
    mutable FoundSection lastFound_;
};

// An optional "-" or "+", then the decimal digits up to the first other
// character; no digits give 0. Numbers beyond 32 bits stop at the nearest
// 32-bit limit.
int32_t ParseInt(const std::wstring& text);
