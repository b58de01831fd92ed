// BMP files through the platform's bitmap loader, after a check of their
// headers against the bytes the file holds: the loader is handed only files
// whose pixels are all there and whose size is within the picture limits.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// True when the bytes hold a complete bitmap file the loader can take.
bool BitmapFileIsSound(const uint8_t* data, size_t size);

// A DIB section of the file's picture, owned by the caller, or none.
HBITMAP LoadBitmapFile(const wchar_t* path);
