// How the file dialog writes sizes and times in its detail view, and the
// question it asks before replacing a file.
#pragma once

#include <cstdint>
#include <string>

// "0 KB" for an empty file, otherwise the size in kilobytes rounded up
// ("1 KB" for 1 byte, "2 KB" for 1025), with the thousands grouped by the
// user's locale.
std::wstring FileSizeText(uint64_t bytes);
// The local date and time of a FILETIME value in the user's short formats,
// or (withTime false) the short date alone with its year in two digits.
std::wstring FileTimeText(uint64_t fileTime, bool withTime = true);
// The question before a save replaces the file `name`: the text `question`
// with its first "%1" made the name, or, when it has none, the name on a
// line of its own above the text.
std::wstring ReplaceQuestion(const std::wstring& question, const std::wstring& name);
