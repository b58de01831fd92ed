/*
 * Loads a whole file into the caller's vector. The size is checked against the bound before memory
 * is taken, and the vector holds bytes only when the result is Read; on the other results it is
 * left empty.
 */
#include "SourceFile.h"

#include "Handles.h"

#include <windows.h>

#include <algorithm>
#include <new>

SourceFileResult ReadSourceFile(const wchar_t* path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!path) return SourceFileResult::Missing;
    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return SourceFileResult::Missing;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return SourceFileResult::Missing;
    if ((unsigned long long)size.QuadPart > maxBytes) return SourceFileResult::TooLarge;
    try {
        bytes.resize((size_t)size.QuadPart);
    } catch (const std::bad_alloc&) {
        return SourceFileResult::TooLarge;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // ReadFile takes a 32-bit count, so one request is capped at 16 MiB.
        const DWORD chunk = (DWORD)std::min<size_t>(bytes.size() - done, 1u << 24);
        DWORD got = 0;
        // Zero bytes here means the file ended before the size taken earlier.
        if (!ReadFile(file.get(), bytes.data() + done, chunk, &got, nullptr) || got == 0) {
            bytes.clear();
            return SourceFileResult::Missing;
        }
        done += got;
    }
    return SourceFileResult::Read;
}
