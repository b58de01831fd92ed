// Heap strings owned by the records, and the path helpers built on them.
// All results are malloc'ed and released with free.
#pragma once

#include "Types.h"

QOP_API void SetStr(wchar_t** target, const wchar_t* source);

// Internal to the library.
wchar_t* ConcatStrings(const wchar_t* a, const wchar_t* b);
wchar_t* ReplaceExtension(const wchar_t* path, const wchar_t* extension);
wchar_t* PathFolder(const wchar_t* path);
bool FileExists(const wchar_t* path);
bool FolderExists(const wchar_t* path);
