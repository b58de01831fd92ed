// Icon and cursor files: a directory of images, or one bare image.
#include "IconReaders.h"

#include "ByteReader.h"
#include "IconEntries.h"
#include "SourceFile.h"
#include "IconReaderLimits.h"

namespace {

constexpr uint16_t kIconType = 1;
constexpr uint16_t kCursorType = 2;
constexpr uint16_t kMaxDirectoryImages = 1023;
constexpr size_t kDirectoryEntryBytes = 16;

bool ReadBareImage(const uint8_t* data, size_t size, IconList& list) {
    TIconRec record;
    if (!DecodeIconImage(data, size, record)) return false;
    list.Add() = std::move(record);
    return true;
}

} // namespace

bool ReadIconFile(const wchar_t* path, IconList& list) {
    std::vector<uint8_t> bytes;
    if (ReadSourceFile(path, kMaxIconSourceFileBytes, bytes) != SourceFileResult::Read) return false;
    return ReadIconStream(bytes.data(), bytes.size(), list);
}

bool ReadIconStream(const uint8_t* data, size_t size, IconList& list) {
    ByteReader in(data, size);
    const uint16_t reserved = in.U16LE();
    const uint16_t type = in.U16LE();
    const uint16_t count = in.U16LE();
    if (!in.ok()) return false;
    // A bare image starts with its 40-byte header size where a directory has
    // its reserved word.
    if (reserved == sizeof(BITMAPINFOHEADER)) return ReadBareImage(data, size, list);
    if (reserved != 0 || (type != kIconType && type != kCursorType) || count == 0 ||
        count > kMaxDirectoryImages)
        return false;
    if (in.remaining() < (size_t)count * kDirectoryEntryBytes) return false;

    // The directory goes into the list first, so that the loaded callback can
    // choose among the images before any is decoded.
    const size_t first = list.Count();
    for (uint16_t i = 0; i < count; i++) {
        TIconRec& record = list.Add();
        ReadEntryHead(in, record);
        record.imageOffset = in.U32LE();
    }
    list.Loaded();

    // Each image is decoded from the bytes its entry names, when they lie
    // wholly inside the data.
    auto inside = [data, size](const TIconRec& record, const uint8_t** bytes, size_t* length) {
        const size_t offset = record.imageOffset;
        if (offset > size || record.bytesInRes > size - offset) return false;
        *bytes = data + offset;
        *length = record.bytesInRes;
        return true;
    };
    return DecodeListedImages(list, first, inside);
}
