// Reading a whole file into memory for the readers that parse it there, with
// a bound so that a huge file is refused instead of exhausting memory.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

enum class SourceFileResult {
    Read,
    Missing,  // cannot be opened or read
    TooLarge, // longer than the caller's bound, or more than memory holds
};

SourceFileResult ReadSourceFile(const wchar_t* path, size_t maxBytes, std::vector<uint8_t>& bytes);
