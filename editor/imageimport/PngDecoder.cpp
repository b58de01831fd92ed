#include "PngDecoder.h"

#include "ByteReader.h"
#include "ImageLimits.h"
#include "PngPixels.h"

#include <zlib.h>

#include <string.h>

#include <memory>
#include <new>

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A chunk longer than this cannot be valid; it also keeps every length in
// zlib's 32-bit counters.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;
// The chunks kept besides the image data, and the image data chunks: beyond
// these counts a file is refused rather than allowed to fill memory with
// chunk records.
constexpr size_t kMaxDescriptiveChunks = 4096;
constexpr size_t kMaxDataChunks = 65536;
constexpr size_t kMaxTransparencyBytes = 256;

bool TypeIs(const char type[4], const char* name) {
    return memcmp(type, name, 4) == 0;
}

uint32_t BigEndian32(const uint8_t* bytes) {
    return (uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16 | (uint32_t)bytes[2] << 8 | bytes[3];
}

// The walk through the chunks, with what the picture needs from them.
class ChunkWalk {
  public:
    ChunkWalk(std::vector<std::unique_ptr<TChunk>>& chunks, const uint8_t* data, size_t size)
        : chunks_(chunks), bytes_(data, size) {
        source_.fileSize = size;
    }

    PngReader::Error Run() {
        if (!ReadSignature()) return error_;
        bool ended = false;
        while (!ended) {
            if (!ReadChunk(&ended)) return error_;
        }
        if (source_.data.empty()) return PngReader::MissingData;
        if (source_.header.colourType == 3 && !source_.palette) return PngReader::MissingData;
        return PngReader::None;
    }

    PngImageSource& source() { return source_; }

  private:
    bool Fail(PngReader::Error error) {
        error_ = error;
        return false;
    }

    bool ReadSignature() {
        const size_t compared = bytes_.size() < sizeof kSignature ? bytes_.size() : sizeof kSignature;
        if (compared > 0 && memcmp(bytes_.data(), kSignature, compared) != 0)
            return Fail(PngReader::BadSignature);
        // A file cut inside a correct signature is a short file.
        if (compared < sizeof kSignature) return Fail(PngReader::UnexpectedEnd);
        bytes_.Skip(sizeof kSignature);
        return true;
    }

    bool ReadChunk(bool* ended) {
        if (bytes_.remaining() < 8) return Fail(PngReader::UnexpectedEnd);
        const uint8_t* start = bytes_.here();
        const uint32_t length = BigEndian32(start);
        char type[4];
        memcpy(type, start + 4, 4);
        if (length > kMaxChunkLength) return Fail(PngReader::UnplaceableChunk);
        // Length, type, data and CRC must all be there.
        if (bytes_.remaining() - 8 < (size_t)length + 4) return Fail(PngReader::UnexpectedEnd);
        const uint8_t* data = start + 8;
        const uint32_t stored = BigEndian32(data + length);
        const uint32_t computed = (uint32_t)crc32(crc32(0, start + 4, 4), data, length);
        if (stored != computed) return Fail(PngReader::BadCrc);
        const size_t dataOffset = bytes_.position() + 8;
        bytes_.Skip((size_t)length + 12);

        const bool header = TypeIs(type, "IHDR");
        if (!sawHeader_ && !header) return Fail(PngReader::FirstNotHeader);
        const bool imageData = TypeIs(type, "IDAT");
        if (!imageData && dataState_ == kInData) dataState_ = kAfterData;
        if (!Count(imageData)) return false;

        if (header) return ReadHeader(type, data, length);
        if (imageData) return ReadImageData(type, data, length, dataOffset);
        if (TypeIs(type, "PLTE")) return ReadPalette(type, data, length);
        if (TypeIs(type, "tRNS") && length > kMaxTransparencyBytes)
            return Fail(PngReader::TransparencyTooLong);
        if (TypeIs(type, "gAMA")) ReadGamma(data, length);
        if (TypeIs(type, "tEXt")) {
            chunks_.push_back(std::make_unique<TChunktEXt>(type, data, length));
            return true;
        }
        // IEND, tRNS (whose values do not change the picture), tIME and every
        // chunk we do not know: kept as they are.
        Keep(type, data, length);
        if (TypeIs(type, "IEND")) *ended = true;
        return true;
    }

    bool Count(bool imageData) {
        size_t& count = imageData ? dataChunks_ : descriptiveChunks_;
        const size_t limit = imageData ? kMaxDataChunks : kMaxDescriptiveChunks;
        if (++count > limit) return Fail(PngReader::UnplaceableChunk);
        return true;
    }

    TChunk& Keep(const char type[4], const uint8_t* data, uint32_t length) {
        chunks_.push_back(std::make_unique<TChunk>(type, data, length));
        return *chunks_.back();
    }

    bool ReadHeader(const char type[4], const uint8_t* data, uint32_t length) {
        if (sawHeader_) return Fail(PngReader::UnplaceableChunk);
        sawHeader_ = true;
        if (length != 13) return Fail(PngReader::BadHeader);
        PngHeader& h = source_.header;
        h.width = BigEndian32(data);
        h.height = BigEndian32(data + 4);
        h.bitDepth = data[8];
        h.colourType = data[9];
        const uint8_t compression = data[10], filtering = data[11], interlace = data[12];
        if (h.width == 0 || h.height == 0 || h.width > kMaxChunkLength || h.height > kMaxChunkLength)
            return Fail(PngReader::BadHeader);
        if (compression != 0 || filtering != 0 || interlace > 1) return Fail(PngReader::BadHeader);
        if (!PngFormatSupported(h.colourType, h.bitDepth)) return Fail(PngReader::BadHeader);
        if (!PictureSizeAllowed(h.width, h.height)) return Fail(PngReader::TooLarge);
        h.interlaced = interlace == 1;
        Keep(type, data, length);
        return true;
    }

    bool ReadImageData(const char type[4], const uint8_t* data, uint32_t length, size_t offset) {
        // The image data is one run of consecutive chunks.
        if (dataState_ == kAfterData) return Fail(PngReader::UnplaceableChunk);
        dataState_ = kInData;
        Keep(type, data, length);
        if (length > 0) source_.data.push_back({data, length, offset});
        return true;
    }

    // The palette comes once, before the image data. Palettes longer than a
    // palette image's depth allows are accepted and their extra entries unused.
    bool ReadPalette(const char type[4], const uint8_t* data, uint32_t length) {
        if (source_.palette || dataState_ != kBeforeData) return Fail(PngReader::UnplaceableChunk);
        if (length == 0 || length % 3 != 0 || length > 3 * 256) return Fail(PngReader::BadPalette);
        const TChunk& kept = Keep(type, data, length);
        source_.palette = kept.Data().data();
        source_.paletteEntries = length / 3;
        return true;
    }

    // The first well-formed gAMA before the image data counts, as the format
    // places it there; a value of 0 names no gamma and changes nothing.
    void ReadGamma(const uint8_t* data, uint32_t length) {
        if (length != 4 || sawGamma_ || dataState_ != kBeforeData) return;
        sawGamma_ = true;
        if (MakeGammaTable(BigEndian32(data), gamma_)) source_.gamma = gamma_;
    }

    enum DataState { kBeforeData, kInData, kAfterData };

    std::vector<std::unique_ptr<TChunk>>& chunks_;
    ByteReader bytes_;
    PngImageSource source_;
    PngReader::Error error_ = PngReader::None;
    bool sawHeader_ = false;
    bool sawGamma_ = false;
    DataState dataState_ = kBeforeData;
    size_t descriptiveChunks_ = 0;
    size_t dataChunks_ = 0;
    uint8_t gamma_[256] = {};
};

} // namespace

PngReader::Error PngDecoder::Decode(const uint8_t* data, size_t size) {
    try {
        ChunkWalk walk(reader_.chunks_, data, size);
        const PngReader::Error structure = walk.Run();
        if (structure != PngReader::None) return structure;

        PngImageSource& source = walk.source();
        source.progress = &reader_.progress_;
        // The picture is decoded into the reader's own storage, so that a
        // reader used again reuses its memory.
        PngImage image;
        image.info = std::move(reader_.info_);
        image.rows = std::move(reader_.rows_);
        image.alpha = std::move(reader_.alpha_);
        const PngReader::Error pixels = DecodePngImage(source, image);
        reader_.info_ = std::move(image.info);
        reader_.rows_ = std::move(image.rows);
        reader_.alpha_ = std::move(image.alpha);
        return pixels;
    } catch (const std::bad_alloc&) {
        return PngReader::TooLarge;
    }
}
