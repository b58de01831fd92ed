/*
 * Loads a PNG from a file, a resource or memory and hands the result to GDI. The file and resource
 * loaders only obtain the bytes; both pass them to LoadFromMemory, where PngDecoder fills the
 * reader's private members directly as a friend. Drawing and bitmap creation then work from those
 * members and give nothing while the reader is empty, so a load must succeed first.
 */
#include "PngReader.h"

#include "DecodedBitmap.h"
#include "PngDecoder.h"
#include "SourceFile.h"

#include <string.h>

namespace {

// Larger files are refused before they are read: the largest picture the
// limits allow, stored without compression, stays well below this.
constexpr size_t kMaxFileSize = size_t(512) << 20;

} // namespace

// Copies the bytes, so a chunk stays valid after the file buffer it was read from is freed.
TChunk::TChunk(const char type[4], const uint8_t* data, size_t size) : data_(data, data + size) {
    memcpy(type_, type, 4);
}

// Latin-1 is the first 256 code points of UTF-16, so each byte widens as it
// is. Without the separating zero the whole chunk is the keyword.
TChunktEXt::TChunktEXt(const char type[4], const uint8_t* data, size_t size) : TChunk(type, data, size) {
    const uint8_t* end = data + size;
    // Only the first zero separates: the eight bytes of "Title", zero, "Hi" give a keyword of five
    // characters and a text of two, and a later zero would stay in the text.
    const uint8_t* separator = static_cast<const uint8_t*>(memchr(data, 0, size));
    keyword_.assign(data, separator ? separator : end);
    if (separator) text_.assign(separator + 1, end);
}

// The progress callback is not reset, so one set before a load stays in force for that load and
// later ones.
void PngReader::Clear() {
    error_ = None;
    info_.clear();
    rows_.clear();
    alpha_.clear();
    chunks_.clear();
}

bool PngReader::LoadFromMemory(const uint8_t* data, size_t size) {
    Clear();
    // A null pointer counts as empty input, whatever size came with it.
    if (!data) size = 0;
    error_ = PngDecoder(*this).Decode(data, size);
    if (error_ != None) {
        // A failed load leaves nothing half read behind.
        const Error error = error_;
        // Clear also sets the error to None, hence the copy taken before it and put back after.
        Clear();
        error_ = error;
        return false;
    }
    return true;
}

bool PngReader::LoadFromFile(const wchar_t* path) {
    Clear();
    std::vector<uint8_t> bytes;
    switch (ReadSourceFile(path, kMaxFileSize, bytes)) {
    case SourceFileResult::Read: return LoadFromMemory(bytes.data(), bytes.size());
    case SourceFileResult::TooLarge: error_ = TooLarge; return false;
    case SourceFileResult::Missing: break;
    }
    error_ = Missing;
    return false;
}

bool PngReader::LoadFromResource(HMODULE module, const wchar_t* name) {
    Clear();
    HRSRC resource = FindResourceW(module, name, RT_RCDATA);
    // Each step passes a null on to the next, so the single test below covers a failure in any of
    // the three.
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        error_ = Missing;
        return false;
    }
    return LoadFromMemory(static_cast<const uint8_t*>(bytes), SizeofResource(module, resource));
}

int32_t PngReader::Width() const {
    return Empty() ? 0 : Info()->bmiHeader.biWidth;
}

int32_t PngReader::Height() const {
    return Empty() ? 0 : Info()->bmiHeader.biHeight;
}

const BITMAPINFO* PngReader::Info() const {
    return info_.empty() ? nullptr : reinterpret_cast<const BITMAPINFO*>(info_.data());
}

const wchar_t* PngReader::ErrorText(Error error) {
    switch (error) {
    case None:
        return L"No error";
    case BadCrc:
        return L"A chunk's CRC does not match its contents";
    case BadHeader:
        return L"The image header is invalid or names an unsupported colour type and bit depth";
    case BadImageData:
        return L"The compressed image data is damaged or incomplete";
    case MissingData:
        return L"The image data or the palette is missing";
    case BadPalette:
        return L"The palette has an invalid length";
    case TransparencyTooLong:
        return L"The transparency chunk is longer than 256 bytes";
    case TooLarge:
        return L"The picture is too large";
    case Missing:
        return L"The file or resource cannot be read";
    case BadSignature:
        return L"The file is not a PNG picture";
    case UnexpectedEnd:
        return L"The file ends before its last chunk";
    case FirstNotHeader:
        return L"The first chunk is not the image header";
    case UnplaceableChunk:
        return L"A chunk is out of place, too long, or one too many";
    }
    return L"Unknown error";
}

// Alpha plays no part here: the picture is drawn opaque.
void PngReader::Draw(HDC dc, const RECT& target) const {
    if (Empty()) return;
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0, 0,
                  Width(), Height(), rows_.data(), Info(), DIB_RGB_COLORS, SRCCOPY);
    // The context belongs to the caller, so its stretch mode is put back; zero means the mode was
    // never changed.
    if (oldMode) SetStretchBltMode(dc, oldMode);
}

HBITMAP PngReader::MakeBitmap() const {
    if (Empty()) return nullptr;
    uint8_t* bits = nullptr;
    HBITMAP bitmap = MakeDibSection(Info(), &bits).Release();
    // The section is made from the same header as the rows, so both share one row layout and a
    // single copy suffices.
    if (bitmap) memcpy(bits, rows_.data(), rows_.size());
    return bitmap;
}

HBITMAP PngReader::MakeAlphaBitmap() const {
    if (Empty() || !HasAlpha()) return nullptr;
    const int32_t width = Width(), height = Height();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A positive height makes the section bottom-up.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    uint8_t* bits = nullptr;
    HBITMAP bitmap = MakeDibSection(&info, &bits).Release();
    if (!bitmap) return nullptr;
    // The plane is top row first, the bitmap bottom row first.
    const size_t stride = ((size_t)width * 24 + 31) / 32 * 4;
    // The stride rounds up to 4 bytes: a width of 5 needs 15 bytes and gets 16. With a height of
    // 3, plane row 0 then lands at byte 32, the last bitmap row.
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* alpha = alpha_.data() + (size_t)y * width;
        uint8_t* row = bits + (size_t)(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; x++, row += 3)
            row[0] = row[1] = row[2] = alpha[x];
    }
    return bitmap;
}
