// Picture files through the Windows Imaging Component: reading any format it
// decodes (PNG, BMP, JPEG, GIF, ...) and writing PNG. COM must be initialised
// on the calling thread.
#pragma once

#include "HostBitmap.h"

#include <string>

// Reads the first frame of a picture file. Transparent pixels come out
// blended over black. False (and `picture` empty) when the file is missing,
// cannot be decoded or is larger than HostBitmap accepts.
bool ReadPictureFile(const std::wstring& path, HostBitmap* picture);

// Writes the picture as a 24-bit PNG file.
bool WritePngFile(const std::wstring& path, const HostBitmap& picture);
