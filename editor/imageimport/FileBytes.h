// Reading a whole file into memory, refusing files larger than any picture
// the readers accept could need.
#pragma once

#include <stdint.h>

#include <vector>

// False when the file cannot be opened or read, or is too large.
bool ReadFileBytes(const wchar_t* path, std::vector<uint8_t>* bytes);
