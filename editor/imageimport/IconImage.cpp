// Decoding one icon image: its BITMAPINFOHEADER, colour table or masks, the
// colour rows and the 1-bit mask rows, into two DIB sections.
#include "IconReaders.h"

#include "ByteReader.h"
#include "DecodedBitmap.h"
#include "ImageLimits.h"

#include <string.h>

#include <vector>

namespace {

// Icon images are small; the largest the icon directory can describe is 256.
constexpr int32_t kMaxIconSide = 256;
// A 40-byte header followed by three 32-bit masks.
constexpr uint32_t kHeaderWithMasks = sizeof(BITMAPINFOHEADER) + 3 * sizeof(uint32_t);

struct IconImageHeader {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0; // of the colour image: half the stored height
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
};

bool KnownBitCount(uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool ReadImageHeader(ByteReader& in, IconImageHeader& header) {
    header.size = in.U32LE();
    header.width = (int32_t)in.U32LE();
    const int32_t storedHeight = (int32_t)in.U32LE();
    in.U16LE(); // planes
    header.bitCount = in.U16LE();
    header.compression = in.U32LE();
    in.Skip(12); // image size and resolution
    header.coloursUsed = in.U32LE();
    in.U32LE(); // colours important
    if (!in.ok() || header.size < sizeof(BITMAPINFOHEADER)) return false;
    // The stored height counts the colour rows and the mask rows; icons are
    // always bottom-up.
    header.height = storedHeight / 2;
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxIconSide ||
        header.height > kMaxIconSide || !PictureSizeAllowed(header.width, header.height))
        return false;
    if (!KnownBitCount(header.bitCount)) return false;
    if (header.compression == BI_RGB) return true;
    return header.compression == BI_BITFIELDS && (header.bitCount == 16 || header.bitCount == 32);
}

// A BITMAPINFO with room for 256 colours or three masks.
struct ImageInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// The colour image's description: the header with the halved height, then
// its colour table (for 8 bits and fewer) or its three masks (16 and 32
// bits with stored masks; 16 bits without them are 5-6-5).
bool ReadColourInfo(ByteReader& in, const IconImageHeader& header, ImageInfo& info) {
    memset(&info, 0, sizeof(info));
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = header.width;
    info.header.biHeight = header.height;
    info.header.biPlanes = 1;
    info.header.biBitCount = header.bitCount;
    info.header.biCompression = header.compression;
    uint32_t masks[3] = {};
    if (header.compression == BI_BITFIELDS) {
        // The masks follow a 40-byte header, and sit inside a longer one.
        in.Seek(sizeof(BITMAPINFOHEADER));
        masks[0] = in.U32LE();
        masks[1] = in.U32LE();
        masks[2] = in.U32LE();
        in.Seek(header.size > kHeaderWithMasks ? header.size : kHeaderWithMasks);
    } else {
        in.Seek(header.size);
        if (header.bitCount == 16) {
            info.header.biCompression = BI_BITFIELDS;
            masks[0] = 0xF800;
            masks[1] = 0x07E0;
            masks[2] = 0x001F;
        }
    }
    if (info.header.biCompression == BI_BITFIELDS) {
        memcpy(info.colours, masks, sizeof(masks));
    } else if (header.bitCount <= 8) {
        // The table holds biClrUsed entries when that is set and smaller than
        // the depth allows, as in any bitmap; the rows follow it. Missing
        // entries stay black.
        const uint32_t full = 1u << header.bitCount;
        const uint32_t stored =
            header.coloursUsed != 0 && header.coloursUsed < full ? header.coloursUsed : full;
        in.Read(info.colours, stored * sizeof(RGBQUAD));
        info.header.biClrUsed = full;
    }
    return in.ok();
}

// Copies as many rows as the bytes left hold into the section; the rest
// stays zero.
void CopyRows(ByteReader& in, uint8_t* bits, size_t stride, int32_t height) {
    size_t total = 0;
    CheckedMultiply(stride, (size_t)height, &total); // small: the sides are bounded
    const size_t available = total < in.remaining() ? total : in.remaining();
    in.Read(bits, available);
}

GdiObject<HBITMAP> MakeMaskBitmap(ByteReader& in, int32_t width, int32_t height) {
    uint8_t* bits = nullptr;
    GdiObject<HBITMAP> mask(NewDibSection(width, height, 1, &bits));
    if (mask) CopyRows(in, bits, DibStride(width, 1), height);
    return mask;
}

} // namespace

bool DecodeIconImage(const uint8_t* data, size_t size, TIconRec& record) {
    ByteReader in(data, size);
    IconImageHeader header;
    if (!ReadImageHeader(in, header)) return false;
    ImageInfo info;
    if (!ReadColourInfo(in, header, info)) return false;

    // A directory entry of one colour is a monochrome image: only its mask
    // is kept.
    const bool maskOnly = record.colourCount == 1;
    GdiObject<HBITMAP> colour;
    const size_t stride = DibStride(header.width, header.bitCount);
    if (maskOnly) {
        const size_t colourBytes = stride * (size_t)header.height; // small: the sides are bounded
        in.Skip(colourBytes < in.remaining() ? colourBytes : in.remaining());
    } else {
        uint8_t* bits = nullptr;
        colour = MakeDibSection(reinterpret_cast<const BITMAPINFO*>(&info), &bits);
        if (!colour) return false;
        CopyRows(in, bits, stride, header.height);
    }
    GdiObject<HBITMAP> mask = MakeMaskBitmap(in, header.width, header.height);
    if (!mask) return false;

    // The record describes the decoded bitmap (the mask when there is no
    // colour image); a side of 256 is 0, as in the directory.
    DIBSECTION decoded = {};
    if (!GetObjectW(colour ? colour.get() : mask.get(), sizeof(decoded), &decoded)) return false;
    record.width = (uint8_t)decoded.dsBm.bmWidth;
    record.height = (uint8_t)decoded.dsBm.bmHeight;
    if (colour) {
        record.bitCount = decoded.dsBm.bmBitsPixel;
        record.colourCount = (uint8_t)decoded.dsBm.bmBitsPixel;
    }
    record.colour = std::move(colour);
    record.mask = std::move(mask);
    return true;
}
