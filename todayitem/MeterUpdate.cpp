#include "MeterUpdate.h"

#include "Blend.h"
#include "Fonts.h"
#include "HostProcess.h"
#include "MeterValues.h"
#include "ShellColors.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

struct PictureChoice {
    int32_t index;   // picture to show, -1 when the meter has none for this reading
    bool overlay;    // compose picture 0 over it (battery on external power)
    bool text;       // the reading is known, so a text may be printed
};

// Level pictures come after the unknown or overlay picture 0 for batteries
// and storage; a memory meter has only level pictures. A meter with too few
// pictures for its kind has none to show: no reading may index past them.
PictureChoice ChoosePicture(int32_t kind, int32_t count, int32_t percent) {
    const bool unknown = percent == METER_PERCENT_UNKNOWN;
    PictureChoice choice = {-1, false, !unknown};
    int32_t levels = 0;    // F: the number of level pictures
    int32_t firstLevel = 0; // picture of level 1
    switch (kind) {
    case METER_MAIN_BATTERY:
    case METER_BACKUP_BATTERY:
        if (unknown) {
            choice.index = count > 1 ? 1 : -1;
            return choice;
        }
        choice.overlay = percent < 0;
        levels = count - 1;
        firstLevel = 1;
        break;
    case METER_MEMORY:
        levels = count;
        firstLevel = 0;
        break;
    case METER_STORAGE:
        if (unknown) {
            choice.index = count > 0 ? 0 : -1;
            return choice;
        }
        levels = count - 1;
        firstLevel = 1;
        break;
    default: return choice;
    }
    if (levels < 1) return choice;
    const int64_t level = percent < 0 ? -(int64_t)percent : (int64_t)percent;
    int64_t j = level * levels / 100;
    if (j < 1) j = 1;
    if (j > levels) j = levels;
    choice.index = (int32_t)j - 1 + firstLevel;
    return choice;
}

// Text and overlay are composed by opacity, so the picture must be 32-bit.
// A picture stored with another bit count is converted, opaque; should that
// fail it is shown as it is, without text.
DIB* As32Bit(DIB* picture) {
    if (DIBBitCount(picture) == 32) return picture;
    DIB* converted = NewDIB(picture->width, picture->height, 32);
    if (!converted || !converted->bits || !picture->dc ||
        !BitBlt(converted->dc, 0, 0, picture->width, picture->height, picture->dc, 0, 0, SRCCOPY)) {
        FreeDIB(converted);
        return picture;
    }
    GdiFlush();
    const int32_t rowSize = ScanLineSize(converted);
    for (int32_t y = 0; y < converted->height; y++) {
        uint8_t* row = converted->bits + (size_t)y * (size_t)rowSize;
        for (int32_t x = 0; x < converted->width; x++) row[(size_t)x * 4 + 3] = 255;
    }
    FreeDIB(picture);
    return converted;
}

UINT TextFormat(uint8_t flags) {
    if (flags & METER_FLAG_TEXT_RIGHT) return DT_SINGLELINE | DT_RIGHT;
    if (flags & METER_FLAG_TEXT_CENTER) return DT_SINGLELINE | DT_CENTER;
    return DT_SINGLELINE | DT_LEFT;
}

RECT TextRect(const Meter* meter) {
    RECT rect;
    rect.left = meter->textMargins[0];
    rect.top = meter->textMargins[1];
    rect.right = (LONG)meter->width - meter->textMargins[2];
    rect.bottom = (LONG)meter->height - meter->textMargins[3];
    return rect;
}

// Composes the text (when there is one) and the overlay (when given) onto
// the picture.
void Compose(DIB* picture, const Meter* meter, const wchar_t* text, const DIB* overlay) {
    const RECT rect = TextRect(meter);
    HFONT font = text ? MakeFont(meter->fontSize, meter->fontStyle, meter->fontName) : nullptr;
    DrawTextImage(picture, overlay, text, &rect, font, ResolveColor(meter->textColor),
                  ResolveColor(meter->strokeColor), TextFormat(meter->flags));
    if (font) DeleteObject(font);
}

} // namespace

int32_t UpdateMeterItem(Item* item) {
    if (!item || !(item->flags & ITEM_FLAG_METER)) return 0;
    if (!item->meter) {
        item->meter = ReadMeter(item->caption);
        if (!item->meter) {
            // In the editor the item stays a meter, so that a meter file
            // saved later shows up.
            if (!InToday()) return 0;
            // Now an empty item: its look has changed, so it is redrawn.
            item->flags &= (uint8_t)~ITEM_FLAG_METER;
            return 1;
        }
    }
    Meter* meter = item->meter;

    const wchar_t* path = nullptr;
    if (meter->kind == METER_STORAGE && meter->path && wcscmp(meter->path, METER_INTERNAL_STORAGE) != 0) {
        path = meter->path;
    }
    // A picture of another width belongs to an earlier design.
    const bool iconDropped = item->icon && item->icon->width != meter->width;
    if (iconDropped) {
        FreeDIB(item->icon);
        item->icon = nullptr;
    }

    int32_t percent = METER_PERCENT_UNKNOWN;
    int64_t value = -1;
    MeterValue(&percent, &value, meter->kind, (meter->flags & METER_FLAG_REMAINDER) ? 1 : 0, path);
    const PictureChoice choice = ChoosePicture(meter->kind, meter->imageCount, percent);

    // The same reading shows the same picture. A meter that has no picture
    // for the reading has nothing to rebuild either.
    const bool sameReading = (uint8_t)percent == meter->lastPercent && (uint64_t)value == meter->lastValue;
    if (sameReading && (item->icon || (choice.index < 0 && !iconDropped))) return 0;
    meter->lastPercent = (uint8_t)percent;
    meter->lastValue = (uint64_t)value;

    const int32_t percentText = (meter->flags & METER_FLAG_TEXT_PERCENT) ? 1 : 0;
    const int64_t printed = percentText ? (int64_t)percent : value;

    FreeDIB(item->icon);
    item->icon = nullptr;
    if (choice.index < 0) return 1;
    DIB* picture = ReadMeterImage(item->caption, meter, choice.index);
    if (!picture) return 1;
    picture = As32Bit(picture);

    DIB* overlay = choice.overlay ? ReadMeterImage(item->caption, meter, 0) : nullptr;
    wchar_t* text = nullptr;
    if (choice.text && (meter->flags & (METER_FLAG_TEXT_VALUE | METER_FLAG_TEXT_PERCENT))) {
        text = MeterValue2Str(meter->kind, percentText, printed);
    }
    if (text || overlay) Compose(picture, meter, text, overlay);
    free(text);
    FreeDIB(overlay);
    item->icon = picture;
    return 1;
}
