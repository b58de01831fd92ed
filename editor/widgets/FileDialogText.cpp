/*
 * Turns raw numbers and a question text into display strings, leaving separators, date order and
 * clock style to the user's locale. The functions share no state. A size that cannot be grouped
 * comes out as plain digits, a time that cannot be converted as an empty string.
 */
#include "FileDialogText.h"

#include <windows.h>

std::wstring FileSizeText(uint64_t bytes) {
    // Testing the remainder, not adding 1023 first, keeps sizes near the top of the range from
    // overflowing.
    const uint64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0);
    const std::wstring digits = std::to_wstring(kilobytes);
    NUMBERFMTW format = {};
    // Four characters with the terminator is the most Windows allows for either separator.
    wchar_t decimal[4] = L".", thousand[4] = L",";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 4);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, 4);
    format.LeadingZero = 1;  // or a size of 0 would come out empty
    format.Grouping = 3;
    format.lpDecimalSep = decimal;
    format.lpThousandSep = thousand;
    wchar_t grouped[64] = {};
    if (!GetNumberFormatW(LOCALE_USER_DEFAULT, 0, digits.c_str(), &format, grouped, 64)) return digits + L" KB";
    return std::wstring(grouped) + L" KB";
}

std::wstring FileTimeText(uint64_t fileTime, bool withTime) {
    FILETIME utc = {static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    FILETIME local;
    SYSTEMTIME time;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time)) return std::wstring();
    wchar_t date[64] = {}, clock[64] = {};
    if (!withTime) {
        // The short date with the year in two digits, for a narrow column.
        wchar_t pattern[80] = {};
        if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, pattern, 80)) {
            std::wstring shorter = pattern;
            const size_t year = shorter.find(L"yyyy");
            // Dropping two of the four letters makes "dd.MM.yyyy" into "dd.MM.yy"; a pattern
            // without "yyyy" is used unchanged.
            if (year != std::wstring::npos) shorter.erase(year, 2);
            if (GetDateFormatW(LOCALE_USER_DEFAULT, 0, &time, shorter.c_str(), date, 64)) return date;
        }
        // Reached when the pattern could not be read or used.
        GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 64);
        return date;
    }
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 64);
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, clock, 64);
    return std::wstring(date) + L" " + clock;
}

std::wstring ReplaceQuestion(const std::wstring& question, const std::wstring& name) {
    static const std::wstring kMarker = L"%1";
    const size_t at = question.find(kMarker);
    // A translation that left the marker out still names the file.
    if (at == std::wstring::npos) return name + L"\n\n" + question;
    std::wstring text = question;
    // The search is over before the name goes in, so a "%1" within the name stays as it is.
    text.replace(at, kMarker.size(), name);
    return text;
}
