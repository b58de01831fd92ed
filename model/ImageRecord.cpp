/*
 * Turns pictures into records and back, either whole or in two stages. In the staged case
 * ReadImageRecord makes only a header and notes where the size field lies; LoadDeferredIcon later
 * allocates the rows and has ReadDeferredPixels fetch them from that position. Both ways check the
 * stated size before storing pixel bytes.
 */
#include "ImageRecord.h"

namespace {

const int32_t kMaxRecordSide = 255;

// The size a record must state for its header.
uint32_t ExpectedSize(int32_t bitCount, int32_t width, int32_t height) {
    // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes a row.
    return (uint32_t)(((bitCount * width + 31) / 32) * 4) * (uint32_t)height;
}

} // namespace

DIB* ReadImageRecord(FileReader& reader, uint32_t* offset) {
    const uint8_t bitCount = reader.U8();
    if (!reader.ok() || bitCount == 0) return nullptr;
    const uint8_t width = reader.U8();
    const uint8_t height = reader.U8();
    const uint32_t size = reader.U32();
    if (!reader.ok()) return nullptr;
    // The reader stands just past the four size bytes, so stepping back 4 gives the position
    // ReadDeferredPixels starts from.
    const uint64_t sizePosition = reader.Position() - 4;

    // A record whose size disagrees with its header describes no picture.
    if (width == 0 || height == 0 || size != ExpectedSize(bitCount, width, height)) {
        // Passing over the stated bytes keeps the reader in step, so the next record is still
        // found.
        reader.Skip(size);
        return nullptr;
    }
    if (offset) {
        // Offsets are 32-bit: a record beyond 4 GiB cannot be read on demand.
        if (sizePosition > UINT32_MAX || !reader.Skip(size)) return nullptr;
        *offset = (uint32_t)sizePosition;
        return NewDIBHeader(width, height, bitCount);
    }
    DIB* picture = NewDIB(width, height, bitCount);
    if (!picture->bits) {
        // Not a format the platform can hold.
        FreeDIB(picture);
        reader.Skip(size);
        return nullptr;
    }
    if (!reader.Read(picture->bits, size)) {
        FreeDIB(picture);
        return nullptr;
    }
    return picture;
}

void WriteImageRecord(FileWriter& writer, const DIB* picture) {
    const int32_t bitCount = DIBBitCount(picture);
    if (!picture || !picture->bits || bitCount <= 0 || bitCount > 255 || picture->width < 1 ||
        picture->width > kMaxRecordSide || picture->height < 1 || picture->height > kMaxRecordSide) {
        // ReadImageRecord takes a zero bit count as a complete record, so a missing picture still
        // holds its place in the sequence.
        writer.U8(0);
        return;
    }
    const uint32_t size = (uint32_t)ScanLineSize(picture) * (uint32_t)picture->height;
    writer.U8((uint8_t)bitCount);
    writer.U8((uint8_t)picture->width);
    writer.U8((uint8_t)picture->height);
    writer.U32(size);
    writer.Write(picture->bits, size);
}

bool ReadDeferredPixels(HANDLE file, uint32_t offset, uint8_t* pixels, uint32_t size) {
    // Two plain reads: a buffered reader would allocate its buffer for every
    // icon drawn.
    LARGE_INTEGER position;
    position.QuadPart = offset;
    uint32_t stated = 0;
    DWORD got = 0;
    // A size field never lies at 0, since three header bytes precede it; 0 can therefore mean no
    // stored position.
    if (!file || offset == 0 || !SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) return false;
    if (!ReadFile(file, &stated, sizeof(stated), &got, nullptr) || got != sizeof(stated) || stated != size) return false;
    return ReadFile(file, pixels, size, &got, nullptr) && got == size;
}

void LoadDeferredIcon(HANDLE file, Item* item) {
    if (!item || !item->icon) return;
    DIB* icon = item->icon;
    bool loaded = false;
    if (item->iconOffset != 0 && file) {
        CreateDIBStorage(icon);
        const uint32_t expected = (uint32_t)ScanLineSize(icon) * (uint32_t)icon->height;
        loaded = icon->bits && ReadDeferredPixels(file, item->iconOffset, icon->bits, expected);
    }
    if (!loaded) {
        FreeDIB(icon);
        item->icon = nullptr;
    }
}
