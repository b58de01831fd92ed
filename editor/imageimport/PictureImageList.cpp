#include "PictureImageList.h"

#include "Blend.h"

namespace {

void Fill(DIB* dib, COLORREF colour) {
    const int32_t rowSize = ScanLineSize(dib);
    for (int32_t y = 0; y < dib->height; y++) {
        uint8_t* pixel = ScanLine(dib, y, rowSize);
        for (int32_t x = 0; x < dib->width; x++, pixel += 3) {
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    }
}

}  // namespace

COLORREF ListBackground(HWND list) {
    const COLORREF colour = ListView_GetBkColor(list);
    return colour == CLR_NONE ? GetSysColor(COLOR_WINDOW) : colour;
}

size_t AddPictures(HIMAGELIST images, const std::vector<const DIB*>& pictures, int32_t width, int32_t height,
                   COLORREF background) {
    DIB* tile = NewDIB(width, height, 24);
    size_t added = 0;
    if (tile && tile->bits) {
        for (const DIB* picture : pictures) {
            SelectObject(tile->dc, tile->bitmap);
            Fill(tile, background);
            if (picture) DrawMasked(tile, picture, (width - picture->width) / 2, (height - picture->height) / 2);
            // A bitmap may be selected into one device context only; the
            // image list copies it through a context of its own.
            GdiFlush();
            SelectObject(tile->dc, tile->oldBitmap);
            if (ImageList_Add(images, tile->bitmap, nullptr) < 0) break;
            ++added;
        }
        SelectObject(tile->dc, tile->bitmap);
    }
    FreeDIB(tile);
    return added;
}
