// Reading a PNG file's chunks into a PngReader: the signature, every chunk's
// length, type and CRC, the chunks that describe the picture, then the
// picture itself from the image data.
//
// Where the reader has to choose: a chunk that runs past the end of the
// bytes is a short file (UnexpectedEnd); a length beyond 2^31 - 1, a second
// IHDR or PLTE, a PLTE after the image data, image data resumed after
// another chunk, and more than 4096 chunks besides IDAT (or 65536 IDATs) are
// chunks the reader cannot place (UnplaceableChunk). Bytes after IEND are
// not read. tRNS is kept but never makes pixels transparent.
#pragma once

#include "PngReader.h"

#include <stddef.h>
#include <stdint.h>

class PngDecoder {
  public:
    explicit PngDecoder(PngReader& reader) : reader_(reader) {}

    // Fills the reader's chunks and picture; the first error found, or None.
    PngReader::Error Decode(const uint8_t* data, size_t size);

  private:
    PngReader& reader_;
};
