// Reading a PNG file's chunks into a PngReader: the signature, every chunk's
// length, type and CRC, the chunks that describe the picture, then the
// picture itself from the image data.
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
