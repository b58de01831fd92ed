// Image records: one picture as its bit count, width and height bytes, the
// 32-bit size S of its pixel rows and the rows themselves, bottom row first.
// An empty record is the single byte 0.
#pragma once

#include "FileStream.h"
#include "Records.h"

// Reads one record at the reader's position. With `offset` (icons read on
// demand) only the header is made and *offset receives the position of the
// record's size field; the pixel bytes are skipped. Returns the picture or
// null; the reader fails when the file ends inside the record.
DIB* ReadImageRecord(FileReader& reader, uint32_t* offset);

// Appends one record; an empty one for no picture, a picture without pixels,
// or one too large for the record's byte-sized width and height.
void WriteImageRecord(FileWriter& writer, const DIB* picture);

// Reads the `size` pixel bytes of the record whose size field lies at
// `offset` of the private icon copy into `pixels`; false when the record
// states another size or the file comes up short.
bool ReadDeferredPixels(HANDLE file, uint32_t offset, uint8_t* pixels, uint32_t size);

// Fills a header-only icon with its pixels from the private icon copy; an
// icon that cannot be read back is freed and cleared.
void LoadDeferredIcon(HANDLE file, Item* item);
