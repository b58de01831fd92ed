#include "BitmapFile.h"

#include "BitmapPixels.h"
#include "ByteReader.h"
#include "ImageLimits.h"
#include "SourceFile.h"
#include "DecodedBitmap.h"
#include "Handles.h"

#include <string.h>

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

namespace {

// Rows stored from the top and the old core header are loaded here: the
// platform's loader gives one transparent colour for the first and reads the
// core header's three-byte table entries as four-byte ones. The bytes were
// checked by BitmapFileIsSound. Run-length coding is never top-down, and the
// core header knows none, so only plain rows and bit fields come here.
HBITMAP DibSectionOfRows(const uint8_t* data, size_t size) {
    ByteReader reader(data, size);
    reader.Skip(10);
    const uint32_t pixelOffset = reader.U32LE();
    const uint32_t headerSize = reader.U32LE();
    const bool core = headerSize == sizeof(BITMAPCOREHEADER);

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD table[256];  // or the three masks of bit fields
    } info{};
    int32_t height = 0;
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    if (core) {
        info.header.biWidth = reader.U16LE();
        height = reader.U16LE();
        info.header.biPlanes = reader.U16LE();
        info.header.biBitCount = reader.U16LE();
        info.header.biCompression = BI_RGB;
    } else {
        info.header.biWidth = (int32_t)reader.U32LE();
        height = (int32_t)reader.U32LE();
        info.header.biPlanes = reader.U16LE();
        info.header.biBitCount = reader.U16LE();
        info.header.biCompression = reader.U32LE();
        reader.Skip(12);
        info.header.biClrUsed = reader.U32LE();
    }
    const bool topDown = height < 0;
    info.header.biHeight = topDown ? -height : height;
    const uint32_t bitCount = info.header.biBitCount;
    if (!reader.ok() || (info.header.biCompression != BI_RGB && info.header.biCompression != BI_BITFIELDS))
        return nullptr;

    // The masks of bit fields follow a 40-byte header and are part of a larger one.
    ByteReader table(data, size);
    table.Skip(14 + sizeof(BITMAPINFOHEADER));
    uint32_t* words = reinterpret_cast<uint32_t*>(info.table);
    if (info.header.biCompression == BI_BITFIELDS) {
        for (int i = 0; i < 3; i++) words[i] = table.U32LE();
    } else if (bitCount <= 8) {
        table = ByteReader(data, size);
        table.Skip(14 + headerSize);
        const uint32_t entries = info.header.biClrUsed ? info.header.biClrUsed : 1u << bitCount;
        for (uint32_t i = 0; i < entries && i < 256; i++) {
            info.table[i].rgbBlue = table.U8();
            info.table[i].rgbGreen = table.U8();
            info.table[i].rgbRed = table.U8();
            if (!core) table.U8();
        }
    }
    if (!table.ok()) return nullptr;

    uint8_t* bits = nullptr;
    GdiObject<HBITMAP> bitmap = MakeDibSection(reinterpret_cast<const BITMAPINFO*>(&info), &bits);
    if (!bitmap) return nullptr;
    const size_t stride = DibStride(info.header.biWidth, (int32_t)bitCount);
    const size_t rows = (size_t)info.header.biHeight;
    for (size_t row = 0; row < rows; row++) {
        const size_t target = topDown ? rows - 1 - row : row;  // ours are bottom-up
        memcpy(bits + target * stride, data + pixelOffset + row * stride, stride);
    }
    GdiFlush();
    return bitmap.Release();
}

bool LoadedHereNotByThePlatform(const uint8_t* data, size_t size) {
    ByteReader reader(data, size);
    reader.Skip(14);
    const uint32_t headerSize = reader.U32LE();
    if (headerSize == sizeof(BITMAPCOREHEADER)) return true;
    reader.Skip(4);
    return (int32_t)reader.U32LE() < 0;
}

}  // namespace

HBITMAP LoadBitmapFile(const wchar_t* path) {
    // The largest bitmap within the picture limits, uncompressed.
    constexpr size_t kMaxBitmapFileBytes = size_t(512) << 20;
    std::vector<uint8_t> bytes;
    if (ReadSourceFile(path, kMaxBitmapFileBytes, bytes) != SourceFileResult::Read || !BitmapFileIsSound(bytes.data(), bytes.size())) return nullptr;
    if (LoadedHereNotByThePlatform(bytes.data(), bytes.size())) return DibSectionOfRows(bytes.data(), bytes.size());
    return static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}
