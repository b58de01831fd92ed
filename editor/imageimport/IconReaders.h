// The icon images of icon files and of program files (programs, libraries,
// Control Panel files), each read into an IconList with decoded colour and
// mask bitmaps. The readers append to the list; an image that cannot be
// decoded (its bytes outside the file, an unknown format) is dropped, so
// every record they leave holds a decoded mask and, unless its directory
// entry says one colour, a decoded colour image.
#pragma once

#include "IconList.h"

#include <stddef.h>
#include <stdint.h>

// An icon (or cursor) file, or one bare icon image. Calls the list's loaded
// callback after the directory is read; false when nothing could be read.
bool ReadIconFile(const wchar_t* path, IconList& list);
bool ReadIconStream(const uint8_t* data, size_t size, IconList& list);

// Decodes one icon image (a BITMAPINFOHEADER, its colour table, the colour
// rows and the mask rows) into the record's colour and mask bitmaps, and
// sets its width, height and bits per pixel from the decoded colour bitmap.
bool DecodeIconImage(const uint8_t* data, size_t size, TIconRec& record);

// Walks the resource directory of a PE file (32 or 64-bit): one record per
// entry of every icon group, named after its group, decoded from the icon
// resources. False when the file has no icon group.
bool ReadProgramIcons(const wchar_t* path, IconList& list);
bool ReadProgramIconsFromMemory(const uint8_t* data, size_t size, IconList& list);

// Loads the file as a data file and adds the icon resources 1, 2, 3, … until
// one is missing. False when none was found.
bool ReadDataFileIcons(const wchar_t* path, IconList& list);
