#include "AppletDiskCache.h"

#include "ByteReader.h"
#include "ByteWriter.h"
#include "Handles.h"

#include <windows.h>

namespace AppletDiskCache {
namespace {

uint64_t U64LE(ByteReader& reader) {
    const uint64_t low = reader.U32LE();
    const uint64_t high = reader.U32LE();
    return low | (high << 32);
}

// n UTF-16 units, none of them a zero (which would end the text for
// whoever shows it), n at most `limit`; false otherwise.
bool ReadText(ByteReader& reader, size_t limit, bool allowEmpty, std::wstring* text) {
    const size_t length = reader.U16LE();
    if (!reader.ok() || length > limit || (length == 0 && !allowEmpty)) return false;
    // Checked before the allocation: a length is only as good as the bytes behind it.
    if (reader.remaining() < length * 2) return false;
    text->clear();
    text->reserve(length);
    for (size_t i = 0; i < length; i++) {
        const wchar_t unit = (wchar_t)reader.U16LE();
        if (unit == 0) return false;
        text->push_back(unit);
    }
    return true;
}

Error ReadApplet(ByteReader& reader, int side, Applet* applet) {
    applet->number = reader.U16LE();
    if (!reader.ok()) return Error::Truncated;
    if (applet->number > kMaxNumber) return Error::OutOfBounds;
    if (!ReadText(reader, kMaxName, true, &applet->name)) return reader.ok() ? Error::OutOfBounds : Error::Truncated;
    applet->side = reader.U8();
    if (!reader.ok()) return Error::Truncated;
    if (applet->side != 0 && applet->side != side) return Error::OutOfBounds;
    const size_t bytes = (size_t)applet->side * applet->side * 4;
    if (reader.remaining() < bytes) return Error::Truncated;
    applet->pixels.assign(reader.here(), reader.here() + bytes);
    reader.Skip(bytes);
    return Error::None;
}

Error ReadCachedFile(ByteReader& reader, int side, size_t* entries, File* file) {
    if (!ReadText(reader, kMaxPath, false, &file->path)) return reader.ok() ? Error::OutOfBounds : Error::Truncated;
    file->stamp.time = U64LE(reader);
    file->stamp.size = U64LE(reader);
    const size_t count = reader.U16LE();
    if (!reader.ok()) return Error::Truncated;
    if (count > kMaxEntries - *entries) return Error::OutOfBounds;
    *entries += count;
    file->applets.resize(count);
    long long lastNumber = -1;
    for (Applet& applet : file->applets) {
        const Error error = ReadApplet(reader, side, &applet);
        if (error != Error::None) return error;
        // A file's applets come in the order of their numbers, each once.
        if ((long long)applet.number <= lastNumber) return Error::OutOfBounds;
        lastNumber = applet.number;
    }
    return Error::None;
}

Error DecodeInto(const uint8_t* bytes, size_t size, Contents* contents) {
    ByteReader reader(bytes, size);
    if (reader.U32LE() != kMagic) return reader.ok() ? Error::Foreign : Error::Truncated;
    contents->key.side = reader.U16LE();
    contents->key.language = reader.U16LE();
    const size_t files = reader.U32LE();
    if (!reader.ok()) return Error::Truncated;
    if (contents->key.side < 1 || contents->key.side > kMaxSide || files > kMaxFiles) return Error::OutOfBounds;
    size_t entries = 0;
    contents->files.resize(files);
    for (File& file : contents->files) {
        const Error error = ReadCachedFile(reader, contents->key.side, &entries, &file);
        if (error != Error::None) return error;
    }
    return reader.remaining() == 0 ? Error::None : Error::Trailing;
}

}  // namespace

const wchar_t* ErrorText(Error error) {
    switch (error) {
    case Error::None: return L"read";
    case Error::Missing: return L"no cache file";
    case Error::TooBig: return L"the cache file is too big";
    case Error::Foreign: return L"not a cache file of ours";
    case Error::Truncated: return L"the cache file ends early";
    case Error::OutOfBounds: return L"a count, length or number out of its bounds";
    case Error::Trailing: return L"bytes after the cache's end";
    }
    return L"unknown";
}

std::vector<uint8_t> Encode(const Contents& contents) {
    std::vector<uint8_t> out;
    PutU32(out, kMagic);
    PutU16(out, (uint16_t)contents.key.side);
    PutU16(out, contents.key.language);
    // What Decode would refuse is left out here, so that what is written
    // always reads back.
    std::vector<const File*> files;
    size_t entries = 0;
    for (const File& file : contents.files) {
        if (files.size() >= kMaxFiles) break;
        if (file.path.empty() || file.path.size() > kMaxPath || file.path.find(L'\0') != std::wstring::npos) continue;
        if (file.applets.size() > kMaxEntries - entries) break;
        entries += file.applets.size();
        files.push_back(&file);
    }
    PutU32(out, (uint32_t)files.size());
    for (const File* file : files) {
        PutText(out, file->path);
        PutU64(out, file->stamp.time);
        PutU64(out, file->stamp.size);
        // Applets the reader would refuse go; the count says what follows.
        std::vector<const Applet*> applets;
        long long lastNumber = -1;
        for (const Applet& applet : file->applets) {
            const bool picture = applet.side == contents.key.side &&
                                 applet.pixels.size() == (size_t)applet.side * applet.side * 4;
            if (applet.number > kMaxNumber || (long long)applet.number <= lastNumber) continue;
            if (applet.side != 0 && !picture) continue;
            lastNumber = applet.number;
            applets.push_back(&applet);
        }
        PutU16(out, (uint16_t)applets.size());
        for (const Applet* applet : applets) {
            PutU16(out, (uint16_t)applet->number);
            std::wstring name = applet->name.substr(0, kMaxName);
            const size_t zero = name.find(L'\0');
            if (zero != std::wstring::npos) name.resize(zero);
            PutText(out, name);
            PutU8(out, (uint8_t)applet->side);
            out.insert(out.end(), applet->pixels.begin(), applet->pixels.end());
        }
    }
    return out;
}

Error Decode(const uint8_t* bytes, size_t size, Contents* contents) {
    Contents read;
    const Error error = DecodeInto(bytes, size, &read);
    *contents = error == Error::None ? std::move(read) : Contents();
    return error;
}

Error Load(const std::wstring& path, Contents* contents) {
    *contents = Contents();
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Error::Missing;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return Error::Missing;
    if ((uint64_t)size.QuadPart > kMaxFileBytes) return Error::TooBig;
    std::vector<uint8_t> bytes((size_t)size.QuadPart);
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), bytes.data() + done, (DWORD)(bytes.size() - done), &got, nullptr) || got == 0) break;
        done += got;
    }
    // A file that shrank while read is read as far as it went.
    bytes.resize(done);
    return Decode(bytes.data(), bytes.size(), contents);
}

bool Save(const std::wstring& path, const Contents& contents) {
    const std::vector<uint8_t> bytes = Encode(contents);
    const std::wstring pending = path + L".new";
    bool written = false;
    {
        FileHandle file(CreateFileW(pending.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
        if (!file) return false;
        size_t done = 0;
        while (done < bytes.size()) {
            DWORD wrote = 0;
            if (!WriteFile(file.get(), bytes.data() + done, (DWORD)(bytes.size() - done), &wrote, nullptr) || wrote == 0)
                break;
            done += wrote;
        }
        written = done == bytes.size() && FlushFileBuffers(file.get());
    }
    if (written && MoveFileExW(pending.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(pending.c_str());
    return false;
}

bool StampOf(const std::wstring& path, Stamp* stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    stamp->time = ((uint64_t)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
    stamp->size = ((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    return true;
}

}  // namespace AppletDiskCache
