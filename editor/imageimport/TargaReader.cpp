#include "TargaReader.h"

#include "ByteReader.h"
#include "DecodedBitmap.h"
#include "SourceFile.h"
#include "ImageLimits.h"

#include <string.h>

#include <vector>

namespace {

// Larger files are refused before they are read: no real Targa picture within
// the picture limits comes near this.
constexpr size_t kMaxTargaFileBytes = size_t(256) << 20;

// A packet header byte stands for at most this many pixels.
constexpr size_t kPixelsPerPacket = 128;

struct TargaHeader {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t colourMapFirst = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntryBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;

    // Bit 5 marks top-to-bottom rows; bit 4 is taken the same way.
    bool TopDown() const { return (descriptor & 0x30) != 0; }
};

TargaHeader ReadHeader(ByteReader& in) {
    TargaHeader header;
    header.idLength = in.U8();
    header.colourMapType = in.U8();
    header.imageType = in.U8();
    header.colourMapFirst = in.U16LE();
    header.colourMapLength = in.U16LE();
    header.colourMapEntryBits = in.U8();
    in.U16LE(); // x origin
    in.U16LE(); // y origin
    header.width = in.U16LE();
    header.height = in.U16LE();
    header.pixelDepth = in.U8();
    header.descriptor = in.U8();
    return header;
}

// A pixel as blue, green, red, alpha bytes in one little-endian value.
uint32_t Bgra(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha = 0) {
    return blue | (green << 8) | (red << 16) | (alpha << 24);
}

// 5 bits each of blue, green and red from the low bits up, widened as v x 8.
uint32_t From555(uint16_t value) {
    return Bgra((value & 31u) * 8, ((value >> 5) & 31u) * 8, ((value >> 10) & 31u) * 8);
}

// The colour map. Pixel values count from the map's first index, as in the
// file; a value outside the stored entries is black.
class ColourMap {
  public:
    bool Read(ByteReader& in, const TargaHeader& header, TargaReader::Error* error) {
        first_ = header.colourMapFirst;
        const uint8_t bits = header.colourMapEntryBits;
        if (bits != 15 && bits != 16 && bits != 24 && bits != 32) {
            *error = TargaReader::Error::BadColourMap;
            return false;
        }
        const size_t entryBytes = (bits + 7) / 8;
        if ((size_t)header.colourMapLength * entryBytes > in.remaining()) {
            *error = TargaReader::Error::Truncated;
            return false;
        }
        entries_.resize(header.colourMapLength);
        for (uint32_t& entry : entries_) {
            if (entryBytes == 2) {
                entry = From555(in.U16LE());
            } else {
                const uint8_t blue = in.U8(), green = in.U8(), red = in.U8();
                if (entryBytes == 4) in.U8(); // only true-colour pixels carry alpha
                entry = Bgra(blue, green, red);
            }
        }
        return true;
    }
    uint32_t operator[](uint32_t value) const {
        if (value < first_ || value - first_ >= entries_.size()) return 0;
        return entries_[value - first_];
    }

  private:
    std::vector<uint32_t> entries_;
    uint32_t first_ = 0;
};

enum class PixelKind { Index8, True16, True24, True32, Grey8, Blank };

// What the image type and depth make of the pixels; false for combinations
// the reader does not know.
bool PixelKindOf(uint8_t imageType, uint8_t depth, PixelKind* kind) {
    switch (imageType) {
    case 0:
        *kind = PixelKind::Blank;
        return true;
    case 1:
    case 9:
        if (depth == 8) {
            *kind = PixelKind::Index8;
            return true;
        }
        // Wider indices are accepted but not drawn.
        if (depth == 16 || depth == 24 || depth == 32) {
            *kind = PixelKind::Blank;
            return true;
        }
        return false;
    case 2:
    case 10:
        if (depth == 16)
            *kind = PixelKind::True16;
        else if (depth == 24)
            *kind = PixelKind::True24;
        else if (depth == 32)
            *kind = PixelKind::True32;
        else
            return false;
        return true;
    case 3:
    case 11:
        *kind = PixelKind::Grey8;
        return depth == 8;
    default:
        return false;
    }
}

uint32_t DecodePixel(const uint8_t* p, PixelKind kind, const ColourMap& map) {
    switch (kind) {
    case PixelKind::Index8:
        return map[p[0]];
    case PixelKind::True16:
        return From555((uint16_t)(p[0] | (p[1] << 8)));
    case PixelKind::True24:
        return Bgra(p[0], p[1], p[2]);
    case PixelKind::True32:
        return Bgra(p[0], p[1], p[2], p[3]);
    case PixelKind::Grey8:
        return Bgra(p[0], p[0], p[0]);
    case PixelKind::Blank:
        break;
    }
    return 0;
}

// Places pixels in file order into the bottom-up bitmaps: file row r is the
// picture's bottom row first unless the file says its rows run top-down.
class PixelSink {
  public:
    PixelSink(uint8_t* colour, uint8_t* alpha, int32_t width, int32_t height, bool topDown)
        : colour_(colour), alpha_(alpha), width_((size_t)width), height_((size_t)height), topDown_(topDown) {}

    size_t Left() const { return width_ * height_ - written_; }

    void Put(uint32_t bgra, size_t count) {
        for (size_t i = 0; i < count; i++) {
            const size_t row = written_ / width_, x = written_ % width_;
            // A bottom-up DIB stores the bottom row first, like a bottom-up file.
            const size_t storedRow = topDown_ ? height_ - 1 - row : row;
            const size_t at = (storedRow * width_ + x) * 4;
            memcpy(colour_ + at, &bgra, 4);
            if (alpha_) {
                const uint8_t a = (uint8_t)(bgra >> 24);
                alpha_[at] = alpha_[at + 1] = alpha_[at + 2] = a;
                alpha_[at + 3] = 255;
            }
            written_++;
        }
    }

  private:
    uint8_t* colour_;
    uint8_t* alpha_;
    size_t width_, height_;
    bool topDown_;
    size_t written_ = 0;
};

bool ReadPlain(ByteReader& in, PixelKind kind, size_t pixelBytes, const ColourMap& map, PixelSink& sink) {
    while (sink.Left() > 0) {
        const uint8_t* pixel = in.here();
        if (!in.Skip(pixelBytes)) return false;
        sink.Put(DecodePixel(pixel, kind, map), 1);
    }
    return true;
}

// Packets run on across row ends, but never past the last pixel.
bool ReadRunLength(ByteReader& in, PixelKind kind, size_t pixelBytes, const ColourMap& map, PixelSink& sink) {
    while (sink.Left() > 0) {
        const uint8_t packet = in.U8();
        if (!in.ok()) return false;
        const size_t count = (packet & 0x7Fu) + 1;
        if (count > sink.Left()) return false;
        if (packet & 0x80) {
            const uint8_t* pixel = in.here();
            if (!in.Skip(pixelBytes)) return false;
            sink.Put(DecodePixel(pixel, kind, map), count);
        } else {
            for (size_t i = 0; i < count; i++) {
                const uint8_t* pixel = in.here();
                if (!in.Skip(pixelBytes)) return false;
                sink.Put(DecodePixel(pixel, kind, map), 1);
            }
        }
    }
    return true;
}

// Whether the bytes left can hold the pixels at all, checked before anything
// is allocated: plain pixels need their full rows, packed ones at least one
// packet (header and one pixel) per 128 pixels.
bool PixelsCanFit(size_t pixels, size_t pixelBytes, bool runLength, size_t available) {
    size_t needed = 0;
    if (!runLength) return CheckedMultiply(pixels, pixelBytes, &needed) && needed <= available;
    const size_t packets = (pixels + kPixelsPerPacket - 1) / kPixelsPerPacket;
    return CheckedMultiply(packets, 1 + pixelBytes, &needed) && needed <= available;
}

} // namespace

bool TargaReader::LoadFromFile(const wchar_t* path) {
    Clear();
    std::vector<uint8_t> bytes;
    switch (ReadSourceFile(path, kMaxTargaFileBytes, bytes)) {
    case SourceFileResult::Read:
        return LoadFromMemory(bytes.data(), bytes.size());
    case SourceFileResult::TooLarge:
        error_ = Error::TooLarge;
        return false;
    case SourceFileResult::Missing:
        break;
    }
    error_ = Error::Missing;
    return false;
}

bool TargaReader::LoadFromMemory(const uint8_t* data, size_t size) {
    Clear();
    ByteReader in(data, size);
    const TargaHeader header = ReadHeader(in);
    in.Skip(header.idLength);
    if (!in.ok()) {
        error_ = Error::Truncated;
        return false;
    }
    ColourMap map;
    if (header.colourMapType == 1 && !map.Read(in, header, &error_)) return false;
    if (header.width == 0 || header.height == 0) return true; // an empty picture

    PixelKind kind;
    if (!PixelKindOf(header.imageType, header.pixelDepth, &kind)) {
        error_ = Error::UnsupportedType;
        return false;
    }
    if (!PictureSizeAllowed(header.width, header.height)) {
        error_ = Error::TooLarge;
        return false;
    }
    const size_t pixels = (size_t)header.width * header.height;
    const size_t pixelBytes = header.pixelDepth / 8;
    const bool runLength = header.imageType >= 9;
    if (kind != PixelKind::Blank && !PixelsCanFit(pixels, pixelBytes, runLength, in.remaining())) {
        error_ = Error::Truncated;
        return false;
    }

    uint8_t* colourBits = nullptr;
    uint8_t* alphaBits = nullptr;
    GdiObject<HBITMAP> colour(NewDibSection(header.width, header.height, 32, &colourBits));
    GdiObject<HBITMAP> alpha;
    const bool withAlpha = kind == PixelKind::True32;
    if (withAlpha) alpha.Reset(NewDibSection(header.width, header.height, 32, &alphaBits));
    if (!colour || (withAlpha && !alpha)) {
        error_ = Error::TooLarge;
        return false;
    }
    if (kind != PixelKind::Blank) {
        PixelSink sink(colourBits, alphaBits, header.width, header.height, header.TopDown());
        const bool read = runLength ? ReadRunLength(in, kind, pixelBytes, map, sink)
                                    : ReadPlain(in, kind, pixelBytes, map, sink);
        if (!read) {
            error_ = Error::Truncated;
            return false;
        }
    }
    width_ = header.width;
    height_ = header.height;
    hasAlpha_ = withAlpha;
    colour_ = std::move(colour);
    alpha_ = std::move(alpha);
    return true;
}

const wchar_t* TargaReader::ErrorText(Error error) {
    switch (error) {
    case Error::None:
        return L"no error";
    case Error::Missing:
        return L"the file cannot be opened or read";
    case Error::Truncated:
        return L"the pixel data end early or do not fit the picture";
    case Error::BadColourMap:
        return L"the colour map has an unknown entry size";
    case Error::UnsupportedType:
        return L"the image type or pixel depth is not supported";
    case Error::TooLarge:
        return L"the picture or the file is too large";
    }
    return L"unknown error";
}

void TargaReader::Draw(HDC dc, const RECT& target) const {
    if (Empty() || !dc) return;
    MemoryDC source(dc);
    if (!source) return;
    SelectedObject selected(source.get(), colour_.get());
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
               source.get(), 0, 0, width_, height_, SRCCOPY);
    if (oldMode) SetStretchBltMode(dc, oldMode);
}

void TargaReader::Clear() {
    colour_.Reset();
    alpha_.Reset();
    width_ = height_ = 0;
    hasAlpha_ = false;
    error_ = Error::None;
}
