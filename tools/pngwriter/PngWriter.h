// Saving a picture as a PNG file through the Windows Imaging Component.
#pragma once

#include "Dib.h"

// Writes a 24- or 32-bit picture; false when it could not be written.
// COM must be initialised on the calling thread.
bool WritePng(const wchar_t* path, const DIB* picture);
