#include "PngPixels.h"

#include "ByteReader.h"
#include "ImageLimits.h"
#include "PngFilters.h"
#include "PngSamples.h"

#include <zlib.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Deflate cannot encode more than 258 bytes in 2 bits, so a stream never
// inflates to more than about 1032 times its size: image data that could not
// fill the picture is refused before the picture is allocated.
constexpr size_t kMaxInflateRatio = 1032;
// Plain images are inflated into a window of rows about this large, which
// stays in the cache while its rows are unfiltered and converted.
constexpr size_t kWindowBytes = size_t(1) << 16;

size_t ChannelsOf(uint8_t colourType) {
    switch (colourType) {
    case 0:
        return 1;
    case 2:
        return 3;
    case 3:
        return 1;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

// One of the seven interlace passes, or the whole picture.
struct Pass {
    uint32_t x0, y0, dx, dy;
    size_t width, height;
    size_t rowBytes; // without the filter byte
    size_t offset;   // where its filtered rows start in the inflated data
};

const uint32_t kAdam7[7][4] = {
    {0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2},
};

size_t CountFrom(uint32_t start, uint32_t step, uint32_t total) {
    return total > start ? (total - start + step - 1) / step : 0;
}

class ImageDecoder {
  public:
    ImageDecoder(const PngImageSource& source, PngImage& image) : source_(source), image_(image) {}

    PngReader::Error Run() {
        if (!Plan()) return error_;
        if (!Allocate()) return error_;
        if (!Inflate()) return error_;
        if (source_.header.interlaced && !AssemblePasses()) return error_;
        return PngReader::None;
    }

  private:
    bool Fail(PngReader::Error error) {
        error_ = error;
        return false;
    }

    // Pixel layout, passes and the inflated size, all with checked sizes.
    bool Plan() {
        const PngHeader& h = source_.header;
        if (!PictureSizeAllowed(h.width, h.height)) return Fail(PngReader::TooLarge);
        const size_t channels = ChannelsOf(h.colourType);
        if (!PngFormatSupported(h.colourType, h.bitDepth)) return Fail(PngReader::BadHeader);
        bitsPerPixel_ = channels * h.bitDepth;
        pixelBytes_ = bitsPerPixel_ >= 8 ? bitsPerPixel_ / 8 : 1;
        if (!RowBytes(h.width, &rowBytes_)) return Fail(PngReader::TooLarge);

        const uint32_t passCount = h.interlaced ? 7 : 1;
        size_t total = 0;
        for (uint32_t p = 0; p < passCount; p++) {
            Pass pass;
            if (h.interlaced) {
                pass = {kAdam7[p][0], kAdam7[p][1], kAdam7[p][2], kAdam7[p][3], 0, 0, 0, 0};
                pass.width = CountFrom(pass.x0, pass.dx, h.width);
                pass.height = CountFrom(pass.y0, pass.dy, h.height);
            } else {
                pass = {0, 0, 1, 1, h.width, h.height, 0, 0};
            }
            // An empty pass has no rows and not even filter bytes.
            if (pass.width == 0 || pass.height == 0) continue;
            size_t bytes = 0;
            if (!RowBytes(pass.width, &pass.rowBytes) ||
                !CheckedMultiply(pass.rowBytes + 1, pass.height, &bytes))
                return Fail(PngReader::TooLarge);
            pass.offset = total;
            if (!CheckedAdd(total, bytes, &total)) return Fail(PngReader::TooLarge);
            passes_[passCount_++] = pass;
        }
        inflatedSize_ = total;

        size_t compressed = 0;
        for (const PngDataSpan& span : source_.data)
            if (!CheckedAdd(compressed, span.size, &compressed)) return Fail(PngReader::BadImageData);
        if (compressed == 0) return Fail(PngReader::MissingData);
        size_t ceiling = 0;
        if (CheckedMultiply(compressed + 1, kMaxInflateRatio, &ceiling) && inflatedSize_ > ceiling)
            return Fail(PngReader::BadImageData);
        return true;
    }

    bool RowBytes(size_t width, size_t* bytes) const {
        size_t bits = 0;
        if (!CheckedMultiply(width, bitsPerPixel_, &bits) || !CheckedAdd(bits, 7, &bits)) return false;
        *bytes = bits / 8;
        return true;
    }

    bool Allocate() {
        const PngHeader& h = source_.header;
        const uint8_t dibBits = DibBitCount(h.colourType, h.bitDepth);
        size_t stride = 0, rowsSize = 0;
        if (!CheckedMultiply(h.width, dibBits, &stride) || !CheckedAdd(stride, 31, &stride))
            return Fail(PngReader::TooLarge);
        stride = stride / 32 * 4;
        if (!CheckedMultiply(stride, h.height, &rowsSize)) return Fail(PngReader::TooLarge);
        stride_ = stride;

        MakeBitmapInfo(h, dibBits, rowsSize);
        image_.rows.assign(rowsSize, 0);
        if (h.colourType == 4 || h.colourType == 6) image_.alpha.assign((size_t)h.width * h.height, 0);

        zeroRow_.assign(rowBytes_, 0);
        if (h.interlaced) {
            inflated_.reset(new uint8_t[inflatedSize_]);
            whole_.assign(rowBytes_ * h.height, 0);
        } else {
            const size_t stride = rowBytes_ + 1;
            const size_t rows = std::max<size_t>(2, std::min<size_t>(kWindowBytes / stride, h.height));
            window_.resize(rows * stride);
            priorCopy_.resize(rowBytes_);
            prior_ = zeroRow_.data();
        }
        convert_ = RowConverterFor(h.colourType, h.bitDepth, source_.gamma != nullptr);
        return true;
    }

    void MakeBitmapInfo(const PngHeader& h, uint8_t dibBits, size_t rowsSize) {
        const size_t colours = dibBits <= 8 ? size_t(1) << dibBits : 0;
        image_.info.assign(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD), 0);
        BITMAPINFOHEADER header = {};
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = (LONG)h.width;
        header.biHeight = (LONG)h.height; // positive: bottom-up rows
        header.biPlanes = 1;
        header.biBitCount = dibBits;
        header.biCompression = BI_RGB;
        header.biSizeImage = (DWORD)rowsSize;
        header.biClrUsed = (DWORD)colours;
        memcpy(image_.info.data(), &header, sizeof header);
        if (colours)
            FillColourTable(h, reinterpret_cast<RGBQUAD*>(image_.info.data() + sizeof(BITMAPINFOHEADER)),
                            colours);
    }

    // Entries the file does not give stay black, so that an index beyond a
    // short palette shows black.
    void FillColourTable(const PngHeader& h, RGBQUAD* table, size_t colours) const {
        const uint8_t* gamma = source_.gamma;
        auto corrected = [gamma](uint8_t v) { return gamma ? gamma[v] : v; };
        if (h.colourType == 3) {
            const size_t entries = source_.paletteEntries < colours ? source_.paletteEntries : colours;
            for (size_t i = 0; i < entries; i++) {
                const uint8_t* rgb = source_.palette + 3 * i;
                table[i] = {corrected(rgb[2]), corrected(rgb[1]), corrected(rgb[0]), 0};
            }
        } else {
            const size_t levels = size_t(1) << h.bitDepth;
            for (size_t i = 0; i < levels; i++) {
                const uint8_t grey = corrected((uint8_t)(i * 255 / (levels - 1)));
                table[i] = {grey, grey, grey, 0};
            }
        }
    }

    // One zlib stream over all the data spans. Plain images pass through a
    // window of a few rows and are unfiltered and converted as their rows
    // arrive, so that no buffer of the whole inflated image is needed: fresh
    // memory is slow to touch. Interlaced images are inflated whole, as
    // their passes are put together only at the end.
    bool Inflate() {
        z_stream stream = {};
        if (inflateInit(&stream) != Z_OK) return Fail(PngReader::TooLarge);
        const bool ok = InflateSpans(stream);
        inflateEnd(&stream);
        return ok;
    }

    bool InflateSpans(z_stream& stream) {
        size_t produced = 0;
        bool ended = false;
        for (const PngDataSpan& span : source_.data) {
            stream.next_in = const_cast<Bytef*>(span.data);
            stream.avail_in = (uInt)span.size; // a chunk holds less than 2^31 bytes
            while (stream.avail_in > 0 && !ended) {
                size_t room = 0;
                uint8_t* target = OutputSpace(&room);
                if (room > inflatedSize_ - produced) room = inflatedSize_ - produced;
                stream.next_out = target;
                stream.avail_out = (uInt)room;
                const int status = inflate(&stream, Z_NO_FLUSH);
                const size_t written = room - stream.avail_out;
                produced += written;
                if (status == Z_STREAM_END) {
                    ended = true;
                } else if (status != Z_OK) {
                    // Includes a stream with more data than the picture holds:
                    // there is no room left and the stream still has output.
                    return Fail(PngReader::BadImageData);
                }
                if (!TakeOutput(written)) return false;
                Report(span.fileOffset + (size_t)(stream.next_in - span.data));
            }
            if (ended) break;
        }
        // A stream that stops short, or ends before the picture is complete.
        if (!ended || produced != inflatedSize_) return Fail(PngReader::BadImageData);
        return true;
    }

    uint8_t* OutputSpace(size_t* room) {
        if (source_.header.interlaced) {
            *room = inflatedSize_ - filled_;
            return inflated_.get() + filled_;
        }
        *room = window_.size() - filled_;
        return window_.data() + filled_;
    }

    bool TakeOutput(size_t written) {
        filled_ += written;
        if (source_.header.interlaced) return true;
        // Unfilters and converts the rows of a plain image that are complete.
        const size_t stride = rowBytes_ + 1;
        const size_t complete = filled_ / stride;
        for (; windowRowsTaken_ < complete; windowRowsTaken_++, rowsTaken_++) {
            uint8_t* filtered = window_.data() + windowRowsTaken_ * stride;
            if (!UnfilterRow(filtered[0], filtered + 1, prior_, rowBytes_, pixelBytes_))
                return Fail(PngReader::BadImageData);
            ConvertRow(filtered + 1, rowsTaken_);
            prior_ = filtered + 1;
        }
        // A full window starts again from its beginning, the last row kept
        // aside as the row above the next.
        if (filled_ == window_.size()) {
            memcpy(priorCopy_.data(), prior_, rowBytes_);
            prior_ = priorCopy_.data();
            filled_ = 0;
            windowRowsTaken_ = 0;
        }
        return true;
    }

    // Interlaced images: every pass is unfiltered on its own, its pixels put
    // in place in a whole plain picture, which is then converted.
    bool AssemblePasses() {
        for (size_t p = 0; p < passCount_; p++) {
            const Pass& pass = passes_[p];
            const uint8_t* prior = zeroRow_.data();
            for (size_t r = 0; r < pass.height; r++) {
                uint8_t* filtered = inflated_.get() + pass.offset + r * (pass.rowBytes + 1);
                if (!UnfilterRow(filtered[0], filtered + 1, prior, pass.rowBytes, pixelBytes_))
                    return Fail(PngReader::BadImageData);
                PlacePassRow(pass, filtered + 1, pass.y0 + r * pass.dy);
                prior = filtered + 1;
            }
        }
        for (size_t y = 0; y < source_.header.height; y++)
            ConvertRow(whole_.data() + y * rowBytes_, y);
        return true;
    }

    void PlacePassRow(const Pass& pass, const uint8_t* samples, size_t y) {
        uint8_t* target = whole_.data() + y * rowBytes_;
        if (bitsPerPixel_ >= 8) {
            for (size_t i = 0, x = pass.x0; i < pass.width; i++, x += pass.dx)
                memcpy(target + x * pixelBytes_, samples + i * pixelBytes_, pixelBytes_);
            return;
        }
        // Pixels of 1, 2 or 4 bits, the leftmost in the high bits of a byte.
        const size_t bits = bitsPerPixel_;
        const unsigned mask = (1u << bits) - 1;
        for (size_t i = 0, x = pass.x0; i < pass.width; i++, x += pass.dx) {
            const size_t from = i * bits, to = x * bits;
            const unsigned value = (samples[from / 8] >> (8 - bits - from % 8)) & mask;
            target[to / 8] = (uint8_t)(target[to / 8] | (value << (8 - bits - to % 8)));
        }
    }

    void ConvertRow(const uint8_t* samples, size_t y) {
        const size_t height = source_.header.height;
        uint8_t* target = image_.rows.data() + (height - 1 - y) * stride_;
        uint8_t* alpha = image_.alpha.empty() ? nullptr : image_.alpha.data() + y * source_.header.width;
        convert_(samples, target, alpha, source_.header.width, rowBytes_, source_.gamma);
    }

    void Report(size_t fileOffset) {
        if (!source_.progress || !*source_.progress || source_.fileSize == 0) return;
        int percent = (int)((double)fileOffset * 100.0 / (double)source_.fileSize);
        if (percent > 99) percent = 99; // 100 only once the picture is complete
        if (percent <= reported_) return;
        reported_ = percent;
        (*source_.progress)(percent);
    }

    const PngImageSource& source_;
    PngImage& image_;
    PngReader::Error error_ = PngReader::None;
    size_t bitsPerPixel_ = 0;
    size_t pixelBytes_ = 0;
    size_t rowBytes_ = 0;
    size_t stride_ = 0;
    Pass passes_[7] = {};
    size_t passCount_ = 0;
    size_t inflatedSize_ = 0;
    size_t filled_ = 0;          // bytes in the window, or in the whole buffer
    size_t rowsTaken_ = 0;       // rows of the picture converted
    size_t windowRowsTaken_ = 0; // rows of the window converted
    std::vector<uint8_t> window_;
    std::vector<uint8_t> priorCopy_;
    const uint8_t* prior_ = nullptr;      // the unfiltered row above the next one
    std::unique_ptr<uint8_t[]> inflated_; // not cleared: inflate writes every byte
    std::vector<uint8_t> zeroRow_;
    std::vector<uint8_t> whole_;
    RowConverter convert_ = nullptr;
    int reported_ = -1;
};

} // namespace

bool PngFormatSupported(uint8_t colourType, uint8_t bitDepth) {
    switch (colourType) {
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

bool MakeGammaTable(uint32_t gamma, uint8_t table[256]) {
    if (gamma == 0) return false;
    const double exponent = 1.0 / ((double)gamma / 100000.0 * 2.2);
    for (int i = 0; i < 256; i++) {
        // pow gives 0 for a zero base and 1 for a zero exponent, as wanted;
        // nearbyint rounds halves to even in the default rounding mode.
        const double value = nearbyint(255.0 * pow(i / 255.0, exponent));
        table[i] = (uint8_t)(value < 0 ? 0 : value > 255 ? 255 : value);
    }
    return true;
}

PngReader::Error DecodePngImage(const PngImageSource& source, PngImage& image) {
    PngReader::Error error;
    try {
        error = ImageDecoder(source, image).Run();
    } catch (const std::bad_alloc&) {
        error = PngReader::TooLarge;
    }
    if (error == PngReader::None && source.progress && *source.progress) (*source.progress)(100);
    return error;
}
