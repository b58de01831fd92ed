// Shows how a file will look as a launcher picture: loads it exactly as the
// editor does, fitted to the size given, and writes the 32-bit result with
// its opacity as a PNG file.
// Usage: qopPicture.exe FILE WIDTH HEIGHT OUT.png
// Prints one line: the picture's size, or why the file gave none (exit 1).
#include "PictureFile.h"
#include "PngWriter.h"

#include <objbase.h>
#include <stdio.h>
#include <wchar.h>

namespace {

// A picture side: a whole number from 1 to 255, nothing else.
bool ParseSide(const wchar_t* text, int32_t* side) {
    wchar_t* end = nullptr;
    const long value = wcstol(text, &end, 10);
    if (end == text || *end || value < 1 || value > 255) return false;
    *side = (int32_t)value;
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int32_t width = 0, height = 0;
    if (argc != 5 || !ParseSide(argv[2], &width) || !ParseSide(argv[3], &height)) {
        fwprintf(stderr, L"usage: qopPicture FILE WIDTH HEIGHT OUT.png (sides from 1 to 255)\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    PictureLoadResult result = PictureLoadResult::Missing;
    DIB* picture = LoadPictureFile(argv[1], width, height, nullptr, &result);
    int exitCode = 1;
    if (!picture) {
        wprintf(L"no picture: %ls\n", PictureLoadResultText(result));
    } else if (!WritePng(argv[4], picture)) {
        wprintf(L"no picture: %ls cannot be written\n", argv[4]);
    } else {
        wprintf(L"%dx%d\n", picture->width, picture->height);
        exitCode = 0;
    }
    FreeDIB(picture);
    CoUninitialize();
    return exitCode;
}
