#include "BitmapFile.h"

#include "BitmapPixels.h"
#include "ByteReader.h"
#include "ImageLimits.h"
#include "SourceFile.h"

bool BitmapFileIsSound(const uint8_t* data, size_t size) {
    ByteReader reader(data, size);
    if (reader.U8() != 'B' || reader.U8() != 'M') return false;
    reader.Skip(8);
    const uint32_t pixelOffset = reader.U32LE();
    const uint32_t headerSize = reader.U32LE();
    int64_t width = 0, height = 0;
    uint32_t planes = 0, bitCount = 0, compression = BI_RGB, coloursUsed = 0;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        width = reader.U16LE();
        height = reader.U16LE();
        planes = reader.U16LE();
        bitCount = reader.U16LE();
    } else if (headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= sizeof(BITMAPV5HEADER)) {
        width = (int32_t)reader.U32LE();
        height = (int32_t)reader.U32LE();
        planes = reader.U16LE();
        bitCount = reader.U16LE();
        compression = reader.U32LE();
        reader.Skip(12);
        coloursUsed = reader.U32LE();
    } else {
        return false;
    }
    if (!reader.ok() || headerSize > size - 14) return false;
    if (height < 0) height = -height;  // top-down rows
    if (planes != 1 || !PictureSizeAllowed(width, height)) return false;
    const bool palette = bitCount <= 8;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    if (coloursUsed > (palette ? (1u << bitCount) : 256u)) return false;
    // Every colour-table entry and every pixel row must be in the file; the
    // run-length formats need at least their pixel offset inside it.
    const size_t entrySize = headerSize == sizeof(BITMAPCOREHEADER) ? 3 : 4;
    const size_t tableEntries = coloursUsed ? coloursUsed : (palette ? (1u << bitCount) : 0);
    size_t tableEnd = 0;
    if (!CheckedAdd(14 + headerSize, tableEntries * entrySize, &tableEnd) || tableEnd > size) return false;
    if (pixelOffset >= size) return false;
    switch (compression) {
    case BI_RGB:
    case BI_BITFIELDS: {
        if (compression == BI_BITFIELDS && bitCount != 16 && bitCount != 32) return false;
        size_t pixelBytes = 0;
        return CheckedMultiply(DibStride((int32_t)width, (int32_t)bitCount), (size_t)height, &pixelBytes) &&
               pixelBytes <= size - pixelOffset;
    }
    case BI_RLE8: return bitCount == 8;
    case BI_RLE4: return bitCount == 4;
    default: return false;
    }
}

HBITMAP LoadBitmapFile(const wchar_t* path) {
    // The largest bitmap within the picture limits, uncompressed.
    constexpr size_t kMaxBitmapFileBytes = size_t(512) << 20;
    std::vector<uint8_t> bytes;
    if (ReadSourceFile(path, kMaxBitmapFileBytes, bytes) != SourceFileResult::Read || !BitmapFileIsSound(bytes.data(), bytes.size())) return nullptr;
    return static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}
