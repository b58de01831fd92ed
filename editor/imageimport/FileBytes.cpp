/*
 * Reads a file into a vector in one pass, taking the size once at the start. The vector ends up
 * holding the complete file or, on failure, nothing.
 */
#include "FileBytes.h"

#include "Handles.h"

#include <windows.h>

// The largest picture the limits allow, stored without compression, stays
// well below this.
static const LONGLONG kMaxFileBytes = LONGLONG(512) << 20;

bool ReadFileBytes(const wchar_t* path, std::vector<uint8_t>* bytes) {
    bytes->clear();
    if (!path) return false;
    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || size.QuadPart > kMaxFileBytes)
        return false;
    bytes->resize((size_t)size.QuadPart);
    size_t done = 0;
    while (done < bytes->size()) {
        const size_t left = bytes->size() - done;
        DWORD got = 0;
        // ReadFile gets at most 16 MiB at a time. A read of 0 bytes means the file became shorter
        // after it was measured; without that test the loop would not end.
        if (!ReadFile(file.get(), bytes->data() + done, left > (1u << 24) ? (1u << 24) : (DWORD)left, &got, nullptr) ||
            got == 0) {
            bytes->clear();
            return false;
        }
        done += got;
    }
    return true;
}
