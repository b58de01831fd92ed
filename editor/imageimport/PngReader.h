// PNG pictures (every colour type and bit depth of the format, interlaced or
// not), with the chunks kept as read. The decoded picture is a bottom-up
// device-independent bitmap (header, palette, rows) plus, for the colour
// types with alpha, a plane of one alpha byte per pixel.
#pragma once

#include "Handles.h"

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A chunk as stored in the file: its four type bytes and its data.
class TChunk {
  public:
    TChunk(const char type[4], const uint8_t* data, size_t size);
    virtual ~TChunk() = default;
    const char* Type() const { return type_; }  // four bytes, not terminated
    const std::vector<uint8_t>& Data() const { return data_; }

  private:
    char type_[4];
    std::vector<uint8_t> data_;
};

// A "tEXt" chunk: keyword and text, both Latin-1 in the file.
class TChunktEXt : public TChunk {
  public:
    TChunktEXt(const char type[4], const uint8_t* data, size_t size);
    const std::wstring& Keyword() const { return keyword_; }
    const std::wstring& Text() const { return text_; }

  private:
    std::wstring keyword_;
    std::wstring text_;
};

class PngReader {
  public:
    // The numbers the format's error list gives; 0 is success.
    enum Error : int {
        None = 0,
        BadCrc = 1,
        BadHeader = 2,         // IHDR values out of range, or an unsupported type/depth pair
        BadImageData = 3,      // the zlib stream is damaged, short or holds a bad filter
        MissingData = 4,       // no IDAT, or a palette image without PLTE
        BadPalette = 5,        // PLTE of a wrong length, or an index beyond it
        TransparencyTooLong = 6,
        TooLarge = 7,          // dimensions beyond the picture limits
        Missing = 8,           // the file or resource cannot be read
        BadSignature = 9,
        UnexpectedEnd = 10,
        FirstNotHeader = 11,
        UnplaceableChunk = 12,
    };

    bool LoadFromFile(const wchar_t* path);
    bool LoadFromMemory(const uint8_t* data, size_t size);
    bool LoadFromResource(HMODULE module, const wchar_t* name);  // RT_RCDATA

    int32_t Width() const;
    int32_t Height() const;
    bool Empty() const { return rows_.empty(); }
    bool HasAlpha() const { return !alpha_.empty(); }
    Error LastError() const { return error_; }
    static const wchar_t* ErrorText(Error error);

    // Called while reading with the share read so far, 0 to 100.
    void SetProgress(std::function<void(int percent)> progress) { progress_ = std::move(progress); }

    // The decoded picture: a header with its palette (bit count 1, 2 → 4, 4,
    // 8 with a palette, or 24), bottom-up rows padded to 4 bytes, and the
    // alpha plane (top row first, Width() bytes per row) when HasAlpha().
    const BITMAPINFO* Info() const;
    const uint8_t* Rows() const { return rows_.data(); }
    const uint8_t* AlphaPlane() const { return alpha_.data(); }
    const std::vector<std::unique_ptr<TChunk>>& Chunks() const { return chunks_; }

    // Draws the picture stretched into the rectangle.
    void Draw(HDC dc, const RECT& target) const;
    // New bitmaps owned by the caller: the picture as a DIB section, and a
    // 24-bit DIB section whose grey level is the alpha (none without alpha).
    HBITMAP MakeBitmap() const;
    HBITMAP MakeAlphaBitmap() const;

  private:
    friend class PngDecoder;
    void Clear();

    Error error_ = None;
    std::vector<uint8_t> info_;  // BITMAPINFOHEADER and up to 256 RGBQUADs
    std::vector<uint8_t> rows_;
    std::vector<uint8_t> alpha_;
    std::vector<std::unique_ptr<TChunk>> chunks_;
    std::function<void(int)> progress_;
};
