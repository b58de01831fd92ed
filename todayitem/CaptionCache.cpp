/*
 * Draws a caption either by copying kept pixels back into the picture or by calling `draw` and
 * keeping the result. DrawItemCaption works out the area a caption can change, has MakeSlots
 * provide a slot if there is none large enough, and compares the slot's key and background with
 * the present ones. A match copies `after`; a miss takes new pixels before and after drawing. The
 * slots are shared file-wide state without a lock, so calls must not overlap. ForgetCaptions only
 * makes them stale, while FreeCaptions returns the memory.
 */
#include "CaptionCache.h"

#include <algorithm>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Longer captions are drawn every time: the slot keeps the text to compare.
const size_t kMaxText = 64;

// The fields from `generation` to `text` must all match, and so must the pixels in `before`, for
// `after` to be reused. calloc leaves `valid` false in a new slot.
struct Slot {
    bool valid;
    uint32_t generation;
    HFONT font;
    COLORREF shadow;
    COLORREF color;
    int32_t width;  // of the area the caption may change, in pixels
    int32_t height;
    wchar_t text[kMaxText];
    uint8_t* before; // the area as it was before the caption was drawn
    uint8_t* after;  // and with the caption
};

Slot* g_slots = nullptr;
int32_t g_slotCount = 0;
size_t g_slotBytes = 0;
uint32_t g_generation = 1;

// The largest caption area of any item, and the most items of a tab.
void Needs(const Launcher* l, int32_t* items, size_t* bytes) {
    *items = 0;
    *bytes = 0;
    const Params* p = l->params;
    for (int32_t t = 0; t < p->tabCount; t++) {
        const Tab* tab = p->tabs[t];
        *items = std::max<int32_t>(*items, tab->itemCount);
        for (int32_t i = 0; i < tab->itemCount; i++) {
            // The shadow adds one pixel each way and a picture may use 4 bytes a pixel: an item 40
            // wide with a caption height of 20 needs 41 x 21 x 4 = 3444 bytes.
            const Item* item = tab->items[i];
            *bytes = std::max(*bytes, (size_t)(item->width + 1) * (size_t)(item->captionHeight + 1) * 4);
        }
    }
}

bool MakeSlots(const Launcher* l, int32_t index, size_t bytes) {
    int32_t count = 0;
    size_t slotBytes = 0;
    Needs(l, &count, &slotBytes);
    // Refused before the present slots are freed, so an oversized caption does not cost the others
    // their pixels. Without items `count` is 0 and every index stops here.
    if (index >= count || bytes > slotBytes) return false;
    FreeCaptions();
    Slot* slots = (Slot*)calloc((size_t)count, sizeof(Slot));
    uint8_t* pixels = (uint8_t*)malloc((size_t)count * slotBytes * 2);
    if (!slots || !pixels) {
        free(slots);
        free(pixels);
        return false;
    }
    // One block holds all pixels: with slotBytes 3444, slot 1 begins at byte 6888. Slot 0's
    // `before` is the block's own address, which FreeCaptions relies on.
    for (int32_t i = 0; i < count; i++) {
        slots[i].before = pixels + (size_t)i * slotBytes * 2;
        slots[i].after = slots[i].before + slotBytes;
    }
    g_slots = slots;
    g_slotCount = count;
    g_slotBytes = slotBytes;
    return true;
}

int32_t PixelBytes(const DIB* picture) {
    return DIBBitCount(picture) / 8;
}

// Rows are stored bottom up: in a picture 100 high, y 0 is stored row 99.
uint8_t* RowAt(const DIB* picture, int32_t rowSize, int32_t y, int32_t x) {
    return picture->bits + (size_t)(picture->height - 1 - y) * (size_t)rowSize + (size_t)x * PixelBytes(picture);
}

enum class Copy { FromPicture, ToPicture };

// Kept rows are packed without scan line padding, so `kept` advances by rowBytes. Nothing is
// clipped: the area must lie inside the picture.
void CopyArea(const DIB* picture, int32_t left, int32_t top, int32_t width, int32_t height, uint8_t* kept, Copy way) {
    const int32_t rowSize = ScanLineSize(picture);
    const size_t rowBytes = (size_t)width * PixelBytes(picture);
    for (int32_t y = 0; y < height; y++, kept += rowBytes) {
        uint8_t* row = RowAt(picture, rowSize, top + y, left);
        if (way == Copy::FromPicture) {
            memcpy(kept, row, rowBytes);
        } else {
            memcpy(row, kept, rowBytes);
        }
    }
}

bool SameArea(const DIB* picture, int32_t left, int32_t top, int32_t width, int32_t height, const uint8_t* kept) {
    const int32_t rowSize = ScanLineSize(picture);
    const size_t rowBytes = (size_t)width * PixelBytes(picture);
    for (int32_t y = 0; y < height; y++, kept += rowBytes) {
        if (memcmp(RowAt(picture, rowSize, top + y, left), kept, rowBytes) != 0) return false;
    }
    return true;
}

} // namespace

void DrawItemCaption(Launcher* l, DIB* picture, int32_t index, const wchar_t* text, const RECT& rect,
                     COLORREF shadow, COLORREF color, void (*draw)(HDC, const wchar_t*, RECT, COLORREF, COLORREF)) {
    HDC dc = picture->dc;
    // The shadow is drawn in the rectangle, the text one pixel up and left,
    // each cut to its rectangle: together they change no pixel outside this.
    const int32_t left = rect.left - 1, top = rect.top - 1;
    const int32_t width = rect.right - left, height = rect.bottom - top;
    const size_t length = wcslen(text);
    const size_t bytes = (size_t)std::max(width, 0) * (size_t)std::max(height, 0) * PixelBytes(picture);
    const bool keepable = index >= 0 && length < kMaxText && width > 0 && height > 0 && left >= 0 && top >= 0 &&
                          rect.right <= picture->width && rect.bottom <= picture->height && picture->bits &&
                          (DIBBitCount(picture) == 24 || DIBBitCount(picture) == 32);
    // MakeSlots runs only for a caption that can be kept. If it fails, the caption is still drawn,
    // just not remembered.
    if (!keepable || ((index >= g_slotCount || bytes > g_slotBytes) && !MakeSlots(l, index, bytes))) {
        draw(dc, text, rect, shadow, color);
        return;
    }
    Slot& slot = g_slots[index];
    HFONT font = (HFONT)GetCurrentObject(dc, OBJ_FONT);
    // Pixels written through GDI must have landed before they are read.
    GdiFlush();
    // Slots go by index alone, so this one may hold a caption from another tab; the key and the
    // background tell them apart. The pixel comparison, the longest, comes last.
    if (slot.valid && slot.generation == g_generation && slot.font == font && slot.shadow == shadow &&
        slot.color == color && slot.width == width && slot.height == height && wcscmp(slot.text, text) == 0 &&
        SameArea(picture, left, top, width, height, slot.before)) {
        CopyArea(picture, left, top, width, height, slot.after, Copy::ToPicture);
        return;
    }
    CopyArea(picture, left, top, width, height, slot.before, Copy::FromPicture);
    draw(dc, text, rect, shadow, color);
    GdiFlush();
    CopyArea(picture, left, top, width, height, slot.after, Copy::FromPicture);
    slot.valid = true;
    slot.generation = g_generation;
    slot.font = font;
    slot.shadow = shadow;
    slot.color = color;
    slot.width = width;
    slot.height = height;
    memcpy(slot.text, text, (length + 1) * sizeof(wchar_t));
}

// Slots with an older number no longer match, and their memory stays for reuse. This matters for
// fonts, as a new font can get the handle value of a deleted one.
void ForgetCaptions() {
    g_generation++;
}

void FreeCaptions() {
    if (g_slots) free(g_slots[0].before);
    free(g_slots);
    g_slots = nullptr;
    g_slotCount = 0;
    g_slotBytes = 0;
}
