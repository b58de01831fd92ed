// Turning a file into one launcher picture of a requested size: the reader
// is chosen by the file's extension.
#pragma once

#include "Dib.h"

#include <windows.h>
#include <stdint.h>

#include <functional>
#include <vector>

enum class PictureLoadResult {
    Loaded,
    Missing,      // the file does not exist
    Unsupported,  // nothing in the file could be read as a picture
    Damaged,      // the reader found the file damaged
    Cancelled,    // the user chose none of several icons
};

// Asks the user to pick one of several candidate pictures (each width x
// height); returns its index or -1. An empty chooser means the icon
// selection dialog.
using IconChooser = std::function<int(const std::vector<DIB*>& candidates, int32_t width, int32_t height)>;

// A new 32-bit picture of exactly width x height with opacity, or none.
DIB* LoadPictureFile(const wchar_t* path, int32_t width, int32_t height);
// The same, with the reason when there is no picture and the chooser to use
// when a program file holds several icons.
DIB* LoadPictureFile(const wchar_t* path, int32_t width, int32_t height, const IconChooser& chooser,
                     PictureLoadResult* result);
const wchar_t* PictureLoadResultText(PictureLoadResult result);

// The RT_RCDATA PNG resource of the running program, at its own size, with
// opacity; none when missing or damaged.
DIB* LoadPngResource(const wchar_t* name);
