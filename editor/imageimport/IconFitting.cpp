/*
 * Turns icons and bitmaps into 32-bit pictures of a requested size, with opacity in the fourth
 * byte. An icon handle first becomes a record of a colour bitmap and a 1-bit mask; AlphaFromIcon
 * merges the mask and any stored opacity into one grey bitmap, and FitPicture stretches colour and
 * grey separately before ApplyMask joins them. Other functions derive masks from a key colour or
 * the alpha channel, and choose the best size within an icon group. In the grey masks 0 is
 * transparent and 255 opaque, the reverse of an icon's 1-bit mask.
 */
#include "IconFitting.h"

#include "BitmapPixels.h"
#include "Blend.h"

#include <string.h>

namespace {

// Nearest-pixel stretch of a whole source over a whole target: target pixel
// x samples the source pixel under its centre. Every target pixel is written.
template <typename Write> void StretchInto(const Pixels32& source, int32_t width, int32_t height, Write write) {
    for (int32_t y = 0; y < height; y++) {
        // Doubling both sides keeps the half-pixel centre in whole numbers, and 64 bits keep the
        // product from overflowing. Shrinking 4 rows to 2 takes rows 1 * 4 / 4 = 1 and 3 * 4 / 4 =
        // 3. As 2y + 1 is less than twice the target height, the result stays inside the source.
        const int32_t sy = (int32_t)(((int64_t)y * 2 + 1) * source.height / ((int64_t)height * 2));
        for (int32_t x = 0; x < width; x++) {
            const int32_t sx = (int32_t)(((int64_t)x * 2 + 1) * source.width / ((int64_t)width * 2));
            write(x, y, source.At(sx, sy));
        }
    }
}

// Pixel (x, y), counted from the top, of a bottom-up picture.
uint8_t* PixelOf(const DIB* dib, int32_t x, int32_t y, int32_t bytesPerPixel) {
    return ScanLine(dib, y, ScanLineSize(dib)) + (size_t)x * (size_t)bytesPerPixel;
}

bool HasPixels(const DIB* dib, int32_t bitCount) {
    return dib && dib->bits && dib->info && dib->info->bmiHeader.biBitCount == bitCount;
}

// A 32-bit picture whose fourth bytes are all 0 carries no opacity: formats
// that do not use the byte leave it 0, and taking it at its word would make
// the whole picture invisible.
bool FourthBytesAllZero(const Pixels32& pixels) {
    for (uint32_t pixel : pixels.pixels)
        if (pixel >> 24) return false;
    return true;
}

using GetIconInfoProc = BOOL(WINAPI*)(HICON, PICONINFO);

// Looked up once by name in the platform's core library; its absence is
// remembered too.
GetIconInfoProc IconInfoFunction() {
    // A null result makes FromIconInfo fail, and IconHandleToRecord then draws the icon instead.
    static const GetIconInfoProc function =
        reinterpret_cast<GetIconInfoProc>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetIconInfo")));
    return function;
}

// A 1-bit DIB section (black, white) of the bitmap: white where it is white.
HBITMAP OneBitCopy(HBITMAP bitmap) {
    Pixels32 pixels;
    if (!ReadPixels32(bitmap, &pixels)) return nullptr;
    uint8_t* bits = nullptr;
    HBITMAP mask = NewDibSection(pixels.width, pixels.height, 1, &bits);
    if (!mask) return nullptr;
    const size_t rowBytes = DibStride(pixels.width, 1);
    for (int32_t y = 0; y < pixels.height; y++) {
        uint8_t* row = bits + (size_t)(pixels.height - 1 - y) * rowBytes;
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte
        // 1. Other pixels need no write because the section starts zeroed.
        for (int32_t x = 0; x < pixels.width; x++)
            if ((pixels.At(x, y) & 0xFFFFFF) == 0xFFFFFF) row[x / 8] |= (uint8_t)(0x80 >> (x % 8));
    }
    GdiFlush();
    return mask;
}

// A DIB section copy of a colour bitmap: 32-bit when it is, else 24-bit.
HBITMAP ColourCopy(HBITMAP bitmap) {
    Pixels32 pixels;
    if (!ReadPixels32(bitmap, &pixels)) return nullptr;
    return DibSectionFromPixels(pixels, pixels.bitCount == 32 ? 32 : 24);
}

// Gets the colour and mask bitmaps through GetIconInfo. False sends the caller to FromDrawnIcon; a
// missing mask alone does not count as failure.
bool FromIconInfo(HICON icon, TIconRec& record) {
    GetIconInfoProc getIconInfo = IconInfoFunction();
    if (!getIconInfo) return false;
    ICONINFO info{};
    if (!getIconInfo(icon, &info)) return false;
    // GetIconInfo hands over new bitmaps that the caller must delete; the wrappers do so on each
    // return below.
    GdiObject<HBITMAP> colour(info.hbmColor), mask(info.hbmMask);
    // The bitmaps of a copy made from them are the ones kept.
    HICON copy = CreateIconIndirect(&info);
    if (!copy) return false;
    ICONINFO copyInfo{};
    const BOOL gotCopy = getIconInfo(copy, &copyInfo);
    // The bitmaps in copyInfo are separate from the icon, so they outlive it.
    DestroyIcon(copy);
    if (!gotCopy) return false;
    GdiObject<HBITMAP> copyColour(copyInfo.hbmColor), copyMask(copyInfo.hbmMask);
    // A black and white icon has no colour bitmap, only a mask of double height, and is left to
    // the drawing fallback.
    if (!copyColour) return false;
    record.colour.Reset(ColourCopy(copyColour.get()));
    record.mask.Reset(OneBitCopy(copyMask.get()));
    return (bool)record.colour;
}

// Draws the icon at the system's icon size, once as a picture and once as its mask, and copies
// both. It reports no failure itself; IconHandleToRecord finds out when it measures the colour
// bitmap.
void FromDrawnIcon(HICON icon, TIconRec& record) {
    const int32_t width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
    DIB* colour = NewDIB(width, height, 24);
    DIB* mask = NewDIB(width, height, 24);
    if (HasPixels(colour, 24) && HasPixels(mask, 24)) {
        DrawIconEx(colour->dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
        DrawIconEx(mask->dc, 0, 0, icon, width, height, 0, nullptr, DI_MASK);
        // Drawing may still be batched; it must reach the bitmaps before they are copied.
        GdiFlush();
        record.colour.Reset(ColourCopy(colour->bitmap));
        record.mask.Reset(OneBitCopy(mask->bitmap));
    }
    FreeDIB(colour);
    FreeDIB(mask);
}

}  // namespace

// Stretches the colour and the mask to the same size and joins them; the caller frees the result
// with FreeDIB. A mask that is absent or unreadable gives an opaque picture, whereas an unreadable
// colour bitmap gives none.
DIB* FitPicture(HBITMAP colour, HBITMAP maskSource, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    Pixels32 colourPixels;
    if (!ReadPixels32(colour, &colourPixels)) return nullptr;
    DIB* target = NewDIB(width, height, 32);
    DIB* mask = NewDIB(width, height, 24);
    if (!HasPixels(target, 32) || !HasPixels(mask, 24)) {
        FreeDIB(target);
        FreeDIB(mask);
        return nullptr;
    }
    // StoreBgr leaves the fourth byte alone; ApplyMask fills it in below.
    StretchInto(colourPixels, width, height,
                [&](int32_t x, int32_t y, uint32_t pixel) { StoreBgr(PixelOf(target, x, y, 4), pixel); });
    Pixels32 maskPixels;
    if (maskSource && ReadPixels32(maskSource, &maskPixels)) {
        StretchInto(maskPixels, width, height,
                    [&](int32_t x, int32_t y, uint32_t pixel) { StoreBgr(PixelOf(mask, x, y, 3), pixel); });
    } else {
        // White throughout means opaque throughout.
        memset(mask->bits, 255, (size_t)ScanLineSize(mask) * (size_t)height);
    }
    ApplyMask(target, mask);
    FreeDIB(mask);
    return target;
}

// Copies the mask into the target's fourth bytes and leaves the colours as they are. Pictures of
// the wrong depth or of different sizes are left unchanged.
void ApplyMask(DIB* target, const DIB* mask) {
    if (!HasPixels(target, 32) || !HasPixels(mask, 24)) return;
    if (mask->width != target->width || mask->height != target->height) return;
    const int32_t targetRow = ScanLineSize(target), maskRow = ScanLineSize(mask);
    for (int32_t y = 0; y < target->height; y++) {
        uint8_t* to = ScanLine(target, y, targetRow);
        const uint8_t* from = ScanLine(mask, y, maskRow);
        // A grey mask holds the same value in its three colour bytes, so reading one of them is
        // enough.
        for (int32_t x = 0; x < target->width; x++) to[x * 4 + 3] = from[x * 3 + 2];
    }
}

// Builds the grey opacity bitmap of an icon, owned by the caller. Null means that there is nothing
// to derive opacity from, which FitPicture treats as opaque.
HBITMAP AlphaFromIcon(HBITMAP colour, HBITMAP mask) {
    Pixels32 colourPixels;
    if (!ReadPixels32(colour, &colourPixels)) return nullptr;
    int32_t maskWidth = 0, maskHeight = 0, maskBits = 0;
    Pixels32 maskPixels;
    // Mask and colour are compared by the same index below, so a mask of another size cannot be
    // used.
    const bool maskUsable = BitmapSize(mask, &maskWidth, &maskHeight, &maskBits) && maskBits == 1 &&
                            maskWidth == colourPixels.width && maskHeight == colourPixels.height &&
                            ReadPixels32(mask, &maskPixels);
    const bool hasAlpha = colourPixels.bitCount == 32 && !FourthBytesAllZero(colourPixels);
    // A 32-bit bitmap goes on without a mask: its own fourth bytes are used or, if they are all 0,
    // the result is fully opaque.
    if (!maskUsable && colourPixels.bitCount != 32) return nullptr;

    Pixels32 grey;
    grey.width = colourPixels.width;
    grey.height = colourPixels.height;
    grey.pixels.resize(colourPixels.pixels.size());
    for (size_t i = 0; i < grey.pixels.size(); i++) {
        // A set mask bit reads back white: that pixel is transparent.
        const bool masked = maskUsable && (maskPixels.pixels[i] & 0xFFFFFF) != 0;
        // The mask wins over stored opacity: 0x80FF0000 gives 0x808080 when unmasked and 0 when
        // masked.
        const uint32_t alpha = hasAlpha ? colourPixels.pixels[i] >> 24 : 255;
        const uint32_t value = masked ? 0 : alpha;
        grey.pixels[i] = value | (value << 8) | (value << 16);
    }
    return DibSectionFromPixels(grey, 24);
}

// Returns the fourth bytes as a grey 24-bit bitmap owned by the caller, or null when the bitmap
// holds no usable opacity.
HBITMAP AlphaChannelOf(HBITMAP bitmap) {
    Pixels32 pixels;
    if (!ReadPixels32(bitmap, &pixels) || pixels.bitCount != 32 || FourthBytesAllZero(pixels)) return nullptr;
    for (uint32_t& pixel : pixels.pixels) {
        const uint32_t alpha = pixel >> 24;
        pixel = alpha | alpha << 8 | alpha << 16;
    }
    return DibSectionFromPixels(pixels, 24);
}

// Overwrites the bitmap with its own mask: pixels of exactly the key colour turn black, others
// white. It works on the stored bytes directly, so anything but a 24- or 32-bit DIB section is
// left untouched.
void KeyColourMask(HBITMAP bitmap, COLORREF key) {
    DIBSECTION section{};
    if (!bitmap || GetObjectW(bitmap, sizeof(section), &section) != sizeof(section) || !section.dsBm.bmBits) return;
    const int32_t bitCount = section.dsBm.bmBitsPixel;
    if (bitCount != 24 && bitCount != 32) return;
    const int32_t width = section.dsBm.bmWidth, height = section.dsBm.bmHeight;
    const size_t rowBytes = (size_t)section.dsBm.bmWidthBytes, bytesPerPixel = (size_t)bitCount / 8;
    const uint8_t keyBlue = GetBValue(key), keyGreen = GetGValue(key), keyRed = GetRValue(key);
    // Pending drawing must land before the pixels are read directly.
    GdiFlush();
    uint8_t* bits = static_cast<uint8_t*>(section.dsBm.bmBits);
    for (int32_t y = 0; y < height; y++) {
        uint8_t* p = bits + (size_t)y * rowBytes;
        for (int32_t x = 0; x < width; x++, p += bytesPerPixel) {
            const uint8_t value = p[0] == keyBlue && p[1] == keyGreen && p[2] == keyRed ? 0 : 255;
            // The fourth byte of a 32-bit pixel keeps its value.
            p[0] = p[1] = p[2] = value;
        }
    }
}

// Makes a mask from a copy, leaving the source as it was, with the bottom-left pixel as the
// transparent colour.
HBITMAP KeyColourMaskOf(HBITMAP colour) {
    Pixels32 pixels;
    if (!ReadPixels32(colour, &pixels)) return nullptr;
    const uint32_t bottomLeft = pixels.At(0, pixels.height - 1);
    HBITMAP mask = DibSectionFromPixels(pixels, 24);
    // The pixel holds red in bits 16 to 23 while a COLORREF holds it in the lowest byte, so the
    // channels are taken apart and reassembled.
    KeyColourMask(mask, RGB((bottomLeft >> 16) & 0xFF, (bottomLeft >> 8) & 0xFF, bottomLeft & 0xFF));
    return mask;
}

// Prefers the exact width, then the narrowest wider icon, then the widest of all; the first one
// wins a tie. From 16, 32 and 48, a request for 24 picks 32 and one for 64 picks 48. `last` is
// inclusive and is cut to the list's end.
size_t BestIconInGroup(const IconList& list, size_t first, size_t last, int32_t width) {
    if (first >= list.Count() || last < first) return first;
    if (last >= list.Count()) last = list.Count() - 1;
    for (size_t i = first; i <= last; i++)
        if (list[i].width == width) return i;
    size_t best = SIZE_MAX;
    for (size_t i = first; i <= last; i++)
        if (list[i].width > width && (best == SIZE_MAX || list[i].width < list[best].width)) best = i;
    if (best != SIZE_MAX) return best;
    best = first;
    for (size_t i = first; i <= last; i++)
        if (list[i].width > list[best].width) best = i;
    return best;
}

void KeepOneIconPerGroup(IconList& list, int32_t width) {
    std::vector<size_t> chosen;
    // A group is a run of neighbouring records with equal names; the same name further on starts
    // another group.
    for (size_t first = 0; first < list.Count();) {
        size_t last = first;
        while (last + 1 < list.Count() && list[last + 1].name == list[first].name) last++;
        chosen.push_back(BestIconInGroup(list, first, last, width));
        first = last + 1;
    }
    // Removed from the back, so that the chosen indices stay valid.
    for (size_t i = list.Count(); i-- > 0;) {
        bool keep = false;
        for (size_t c : chosen) keep = keep || c == i;
        if (!keep) list.Delete(i);
    }
}

// Fills the record from the handle by either route, then takes its size and depth from the colour
// bitmap actually obtained.
bool IconHandleToRecord(HICON icon, TIconRec& record) {
    if (!icon) return false;
    if (!FromIconInfo(icon, record)) FromDrawnIcon(icon, record);
    int32_t width = 0, height = 0, bitCount = 0;
    if (!BitmapSize(record.colour.get(), &width, &height, &bitCount)) return false;
    // The cast keeps the low byte, so 256 becomes 0, which is also how icon directories write that
    // size.
    record.width = (uint8_t)width;
    record.height = (uint8_t)height;
    record.colourCount = (uint8_t)bitCount;
    record.bitCount = (uint16_t)bitCount;
    return true;
}

// A null mask source is passed on as it is and gives an opaque picture.
DIB* IconRecordToPicture(const TIconRec& record, int32_t width, int32_t height) {
    GdiObject<HBITMAP> maskSource(AlphaFromIcon(record.colour.get(), record.mask.get()));
    return FitPicture(record.colour.get(), maskSource.get(), width, height);
}

DIB* IconToPicture(HICON icon, int32_t width, int32_t height) {
    TIconRec record;
    if (!IconHandleToRecord(icon, record)) return nullptr;
    return IconRecordToPicture(record, width, height);
}

// Resizes a 24- or 32-bit picture into a new 32-bit one that the caller frees. Opacity is
// stretched along with the colours, so no mask is involved.
DIB* StretchPicture(const DIB* picture, int32_t width, int32_t height) {
    if (!picture || !picture->bits || width <= 0 || height <= 0) return nullptr;
    // Read from the storage itself: the picture's bitmap is selected into
    // its own context, and its fourth bytes must come along unchanged.
    const int32_t bitCount = picture->info ? picture->info->bmiHeader.biBitCount : 0;
    if ((bitCount != 24 && bitCount != 32) || picture->width <= 0 || picture->height <= 0) return nullptr;
    Pixels32 source;
    source.width = picture->width;
    source.height = picture->height;
    source.pixels.resize((size_t)source.width * (size_t)source.height);
    const int32_t rowSize = ScanLineSize(picture), bytesPerPixel = bitCount / 8;
    for (int32_t y = 0; y < source.height; y++) {
        const uint8_t* row = ScanLine(picture, y, rowSize);
        for (int32_t x = 0; x < source.width; x++) {
            const uint8_t* p = row + (size_t)x * (size_t)bytesPerPixel;
            // Packs blue lowest and opacity highest, as Pixels32 expects; 24-bit pixels get 255
            // and so become opaque.
            source.pixels[(size_t)y * (size_t)source.width + (size_t)x] =
                p[0] | (p[1] << 8) | (p[2] << 16) | ((bytesPerPixel == 4 ? p[3] : 255u) << 24);
        }
    }
    DIB* target = NewDIB(width, height, 32);
    if (!HasPixels(target, 32)) {
        FreeDIB(target);
        return nullptr;
    }
    StretchInto(source, width, height, [&](int32_t x, int32_t y, uint32_t pixel) {
        // Copies all four bytes, where FitPicture stores only three and adds opacity later.
        memcpy(PixelOf(target, x, y, 4), &pixel, 4);
    });
    return target;
}
