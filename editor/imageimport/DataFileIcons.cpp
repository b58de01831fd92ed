// The icon resources of a file loaded by the system as a data file: the
// fallback for files whose resource tree the program-file reader cannot use.
#include "IconReaders.h"

#include "Handles.h"

#include <windows.h>

namespace {

// Icon numbers are tried from 1 until one is missing, but never past this.
constexpr uint32_t kMaxIconNumber = 4096;

// Whether the size bytes at `bytes` are readable memory. The system takes
// the resource's size from the file, which may claim more than it maps.
bool Readable(const void* bytes, size_t size) {
    const uint8_t* at = (const uint8_t*)bytes;
    const uint8_t* end = at + size;
    while (at < end) {
        MEMORY_BASIC_INFORMATION region = {};
        if (!VirtualQuery(at, &region, sizeof(region)) || region.State != MEM_COMMIT ||
            (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) || region.Protect == 0)
            return false;
        at = (const uint8_t*)region.BaseAddress + region.RegionSize;
    }
    return true;
}

} // namespace

bool ReadDataFileIcons(const wchar_t* path, IconList& list) {
    if (!path) return false;
    LoadedLibrary module(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module) return false;
    bool any = false;
    for (uint32_t number = 1; number <= kMaxIconNumber; number++) {
        HRSRC resource =
            FindResourceW(module.get(), MAKEINTRESOURCEW(number), MAKEINTRESOURCEW(3) /* RT_ICON */);
        if (!resource) break;
        const DWORD size = SizeofResource(module.get(), resource);
        HGLOBAL loaded = size ? LoadResource(module.get(), resource) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (!bytes || !Readable(bytes, size)) continue;
        TIconRec record;
        record.imageOffset = number;
        record.bytesInRes = size;
        if (DecodeIconImage((const uint8_t*)bytes, size, record)) {
            list.Add() = std::move(record);
            any = true;
        }
    }
    return any;
}
