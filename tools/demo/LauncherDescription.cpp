/*
 * Turns the bytes of a launcher description into looks, tabs and items plus a list of complaints.
 * ReadLauncherDescription loads a file of bounded size and hands it to ParseLauncherDescription,
 * which cuts it into lines, decodes them one at a time and feeds them to a single Parser. The
 * parser picks a handler by keyword, and the handler either stores one record or complains and
 * stores nothing. Order matters: an item goes into the tab stored last.
 */
#include "LauncherDescription.h"

#include <string.h>

#include <algorithm>

namespace {

constexpr size_t kMaxLineBytes = 1024;

// Asks for the length first, then converts into a string of that size. A failed conversion gives
// an empty string, which Line passes over as a blank line.
std::wstring Widen(const uint8_t* bytes, size_t size) {
    if (size == 0) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes), (int)size, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring text((size_t)length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes), (int)size, &text[0], length);
    return text;
}

// Cuts everything up to and including the space character, so tabs and the carriage return of a
// CRLF line ending go too.
std::wstring Trim(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= L' ') first++;
    while (last > first && text[last - 1] <= L' ') last--;
    return text.substr(first, last - first);
}

// Gives at least one field, even for empty text, so handlers may read fields[0] without a check.
// Empty fields keep their place: "a| b |" gives "a", "b" and "".
std::vector<std::wstring> SplitFields(const std::wstring& text) {
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find(L'|', start);
        fields.push_back(Trim(text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start)));
        if (bar == std::wstring::npos) return fields;
        start = bar + 1;
    }
}

class Parser {
  public:
    explicit Parser(LauncherDescription* out) : out_(out) {}

    void Line(size_t number, const std::wstring& line) {
        line_ = number;
        const std::wstring text = Trim(line);
        if (text.empty() || text[0] == L'#') return;
        // npos is the largest size_t, so the minimum is the first blank of either sort, or npos
        // when the keyword stands alone.
        const size_t blank = std::min(text.find(L' '), text.find(L'\t'));
        const std::wstring keyword = text.substr(0, blank);
        const std::vector<std::wstring> fields =
            SplitFields(blank == std::wstring::npos ? std::wstring() : Trim(text.substr(blank)));
        for (const std::wstring& field : fields) {
            if (field.size() > kMaxDescriptionField) return Complain(L"a field is too long");
        }
        if (keyword == L"look") return Look(fields);
        if (keyword == L"tab") return Tab(fields);
        if (keyword == L"shortcut") return Shortcut(fields);
        if (keyword == L"meter") return Meter(fields);
        Complain(L"unknown statement \"" + keyword + L"\"");
    }

    // Handlers return straight after complaining, which keeps it to one complaint a line. Line
    // must have set line_ beforehand.
    void Complain(const std::wstring& why) {
        out_->complaints.push_back(L"line " + std::to_wstring(line_) + L": " + why);
    }

  private:
    void Look(const std::vector<std::wstring>& fields) {
        if (fields.size() < 2 || fields[0].empty()) return Complain(L"look needs a name and a value");
        DescribedLook look;
        look.name = fields[0];
        look.values.assign(fields.begin() + 1, fields.end());
        look.line = line_;
        out_->looks.push_back(look);
    }

    void Tab(const std::vector<std::wstring>& fields) {
        if (fields.size() < 3 || fields.size() > 4) return Complain(L"tab needs CAPTION|GLYPH|#RRGGBB[|hidden]");
        DescribedTab tab;
        tab.caption = fields[0];
        tab.glyph = fields[1];
        if (!ParseColour(fields[2], &tab.colour)) return Complain(L"the tab's colour is not #RRGGBB");
        if (fields.size() == 4) {
            if (fields[3] != L"hidden") return Complain(L"a tab's last field can only be \"hidden\"");
            tab.hidden = true;
        }
        if (out_->tabs.size() >= kMaxDescriptionTabs) return Complain(L"too many tabs");
        out_->tabs.push_back(tab);
    }

    void Shortcut(const std::vector<std::wstring>& fields) {
        if (fields.size() != 5) return Complain(L"shortcut needs CAPTION|GLYPH|PROGRAM|#RRGGBB|#RRGGBB");
        DescribedItem item;
        item.caption = fields[0];
        item.glyph = fields[1];
        item.program = fields[2];
        if (item.program.empty()) return Complain(L"the shortcut names no program");
        if (!ParseColour(fields[3], &item.top) || !ParseColour(fields[4], &item.bottom))
            return Complain(L"a shortcut's colour is not #RRGGBB");
        Add(item);
    }

    void Meter(const std::vector<std::wstring>& fields) {
        if (fields.size() != 1 || fields[0].empty()) return Complain(L"meter needs one file name");
        // A separator or drive colon would let the name reach outside the meter set's folder.
        if (fields[0].find_first_of(L"\\/:") != std::wstring::npos)
            return Complain(L"a meter is a file name of the meter set, without a folder");
        DescribedItem item;
        item.meter = true;
        item.caption = fields[0];
        Add(item);
    }

    void Add(const DescribedItem& item) {
        if (out_->tabs.empty()) return Complain(L"a shortcut or meter before the first tab");
        std::vector<DescribedItem>& items = out_->tabs.back().items;
        if (items.size() >= kMaxDescriptionItems) return Complain(L"too many items in the tab");
        items.push_back(item);
    }

    LauncherDescription* out_;
    size_t line_ = 0;
};

}  // namespace

// Reads the digits as one number, then reorders its bytes: #FF8000 is read as 0xFF8000 and becomes
// RGB(255, 128, 0), whose stored value is 0x0080FF. On failure *colour is left as it was.
bool ParseColour(const std::wstring& text, COLORREF* colour) {
    if (text.size() != 7 || text[0] != L'#') return false;
    uint32_t value = 0;
    for (size_t i = 1; i < 7; i++) {
        const wchar_t c = text[i];
        const int digit = (c >= L'0' && c <= L'9')   ? c - L'0'
                          : (c >= L'a' && c <= L'f') ? c - L'a' + 10
                          : (c >= L'A' && c <= L'F') ? c - L'A' + 10
                                                     : -1;
        if (digit < 0) return false;
        value = value * 16 + (uint32_t)digit;
    }
    *colour = RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return true;
}

LauncherDescription ParseLauncherDescription(const uint8_t* bytes, size_t size) {
    LauncherDescription description;
    size = std::min(size, kMaxDescriptionBytes);
    size_t start = 0;
    // A UTF-8 byte order mark is skipped; left in, it would become part of the first line's
    // keyword and spoil it.
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    Parser parser(&description);
    size_t number = 0;
    while (start < size) {
        const uint8_t* end = static_cast<const uint8_t*>(memchr(bytes + start, '\n', size - start));
        const size_t stop = end ? (size_t)(end - bytes) : size;
        number++;
        if (stop - start > kMaxLineBytes) {
            // The empty line only hands the parser the line number, so that the complaint names
            // the right line; the bytes are neither decoded nor parsed.
            parser.Line(number, std::wstring());
            parser.Complain(L"the line is too long");
        } else {
            parser.Line(number, Widen(bytes + start, stop - start));
        }
        start = stop + 1;
    }
    return description;
}

bool ReadLauncherDescription(const std::wstring& path, LauncherDescription* description) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    std::vector<uint8_t> bytes;
    // The size is checked before the buffer is made, so a huge file costs no memory.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= (LONGLONG)kMaxDescriptionBytes;
    if (ok) {
        bytes.resize((size_t)size.QuadPart);
        DWORD read = 0;
        // An empty file succeeds without a read and gives an empty description; a short read
        // counts as failure.
        ok = bytes.empty() || (ReadFile(file, bytes.data(), (DWORD)bytes.size(), &read, nullptr) && read == bytes.size());
    }
    CloseHandle(file);
    if (!ok) return false;
    *description = ParseLauncherDescription(bytes.data(), bytes.size());
    return true;
}
