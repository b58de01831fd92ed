/*
 * Makes new heap copies of strings and paths for callers to own, and tells files from folders.
 * Apart from SetStr, which replaces its target, the functions leave their arguments unchanged.
 */
#include "Strings.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

// Takes a length so that PathFolder can copy just the start of a text.
static wchar_t* CopyOf(const wchar_t* text, size_t length) {
    wchar_t* copy = (wchar_t*)malloc((length + 1) * sizeof(wchar_t));
    memcpy(copy, text, length * sizeof(wchar_t));
    copy[length] = 0;
    return copy;
}

void SetStr(wchar_t** target, const wchar_t* source) {
    // A null source keeps the old text; an empty string is what clears it.
    if (!target || !source) return;
    // The copy is made before the old text is freed, so that a target may be
    // set from a part of itself.
    wchar_t* copy = CopyOf(source, wcslen(source));
    free(*target);
    *target = copy;
}

wchar_t* ConcatStrings(const wchar_t* a, const wchar_t* b) {
    // Null counts as empty, so the result is always a new string, never null.
    size_t lengthA = a ? wcslen(a) : 0;
    size_t lengthB = b ? wcslen(b) : 0;
    wchar_t* result = (wchar_t*)malloc((lengthA + lengthB + 1) * sizeof(wchar_t));
    if (lengthA) memcpy(result, a, lengthA * sizeof(wchar_t));
    if (lengthB) memcpy(result + lengthA, b, lengthB * sizeof(wchar_t));
    result[lengthA + lengthB] = 0;
    return result;
}

// Doesn't look for a dot, so it suits three-letter extensions given without one: "icon.bmp" with
// "gif" becomes "icon.gif".
wchar_t* ReplaceExtension(const wchar_t* path, const wchar_t* extension) {
    if (!path) return nullptr;
    size_t length = wcslen(path);
    wchar_t* result = CopyOf(path, length);
    // The last three characters are overwritten; a shorter path keeps as many
    // as fit.
    size_t count = length < 3 ? length : 3;
    for (size_t i = 0; i < count && extension && extension[i]; i++) {
        result[length - count + i] = extension[i];
    }
    return result;
}

// Keeps the closing separator, so a file name can be appended directly: "\Card\a.bmp" gives
// "\Card\". A bare name or null gives an empty string.
wchar_t* PathFolder(const wchar_t* path) {
    if (!path) return CopyOf(L"", 0);
    size_t end = 0;
    for (size_t i = 0; path[i]; i++) {
        if (path[i] == L'\\' || path[i] == L':' || path[i] == L'/') end = i + 1;
    }
    return CopyOf(path, end);
}

bool FileExists(const wchar_t* path) {
    if (!path) return false;
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const wchar_t* path) {
    if (!path) return false;
    DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so a missing path has to
    // be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
