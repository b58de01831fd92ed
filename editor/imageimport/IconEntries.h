// What the icon-file and program-file readers share: the fields a directory
// entry and a group entry have in common, and decoding the listed images.
#pragma once

#include "ByteReader.h"
#include "IconList.h"

#include <functional>

// Width, height, colour count, reserved, planes, bit count and size: the
// first 12 bytes of both kinds of entry (the image's place follows).
void ReadEntryHead(ByteReader& in, TIconRec& record);

// Finds the bytes of a listed image; false when it has none.
using IconImageBytes = std::function<bool(const TIconRec& record, const uint8_t** bytes, size_t* size)>;

// Decodes every record from `first` on from its bytes. A record without
// bytes, or whose bytes do not decode, is dropped, so that every record left
// holds a decoded image. True when any was decoded.
bool DecodeListedImages(IconList& list, size_t first, const IconImageBytes& bytesOf);
