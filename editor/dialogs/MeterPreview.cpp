/*
 * Decides what one level picture of a meter shows and composes it into a picture in memory. The
 * settings first settle which text and layers a picture gets; DrawMeterPreview then paints from
 * the bottom up: window colour, picture, overlay, text, frame. The text is passed in ready made,
 * so a caller can measure once and print the same string on many pictures. Nothing is kept between
 * calls.
 */
#include "MeterPreview.h"

#include "IconFitting.h"

#include "Blend.h"
#include "MeterValues.h"
#include "Types.h"

#include <stdlib.h>

#include <algorithm>

// The pointer leads into `settings.card`, so it holds only while the settings live and the card
// name stays unchanged. An empty name gives null too.
const wchar_t* MeterMeasuredPath(const MeterSettings& settings) {
    if (settings.kind != METER_STORAGE || settings.card.empty() || settings.card == kMeterInternalCard)
        return nullptr;
    return settings.card.c_str();
}

std::wstring MeterPreviewText(const MeterSettings& settings) {
    if (settings.display == kMeterShowNothing || settings.kind < 0 || settings.kind > METER_STORAGE) return {};
    int32_t percent = METER_PERCENT_UNKNOWN;
    int64_t value = -1;
    MeterValue(&percent, &value, settings.kind, settings.remainder ? 1 : 0, MeterMeasuredPath(settings));
    const bool showPercent = settings.display == kMeterShowPercent;
    // One number is formatted from here on: the percentage takes the amount's place, and the flag
    // passed to MeterValue2Str says which of the two it gets.
    if (showPercent) value = percent;
    wchar_t* text = MeterValue2Str(settings.kind, showPercent ? 1 : 0, value);
    if (!text) return {};
    std::wstring result(text);
    free(text);
    return result;
}

bool PreviewShowsText(const MeterSettings& settings, int index) {
    return settings.display != kMeterShowNothing && (settings.kind == METER_MEMORY || index != 0);
}

bool PreviewShowsOverlay(const MeterSettings& settings, int index) {
    return settings.overlay && index != 0 &&
           (settings.kind == METER_MAIN_BATTERY || settings.kind == METER_BACKUP_BATTERY);
}

COLORREF MeterDrawColour(uint32_t value) {
    // With the system bit set, the rest is an index looked up at each call, so a changed colour
    // scheme shows at the next drawing. Otherwise the top byte is dropped, as a plain colour sits
    // in the low 24 bits.
    if (value & COLORVALUE_SYSTEM_BIT) return GetSysColor(static_cast<int>(value & ~COLORVALUE_SYSTEM_BIT));
    return value & 0xFFFFFF;
}

HFONT MakeMeterPreviewFont(const FontChoice& font) {
    // Height 0 leaves the size to the font mapper, and a positive height counts the whole cell:
    // -12 becomes 0, 5000 becomes 1000.
    LOGFONTW shape = {};
    // A damaged file's size must not ask the system for an absurd font.
    shape.lfHeight = std::max(0, std::min(font.pixelHeight, 1000));
    shape.lfWeight = (font.style & kFontBold) ? FW_BOLD : FW_NORMAL;
    shape.lfItalic = (font.style & kFontItalic) ? 1 : 0;
    shape.lfUnderline = (font.style & kFontUnderline) ? 1 : 0;
    shape.lfStrikeOut = (font.style & kFontStrikeOut) ? 1 : 0;
    shape.lfCharSet = DEFAULT_CHARSET;
    // The view prints meter texts without smoothing; so does the preview.
    shape.lfQuality = NONANTIALIASED_QUALITY;
    // Copies at most 31 characters and the closing zero; a longer face name is cut.
    lstrcpynW(shape.lfFaceName, font.face.c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&shape);
}

namespace {

// Composes `source` over `work`, stretched to it when its size differs.
void DrawStretched(DIB* work, const DIB* source) {
    if (!source || !source->bits || source->width <= 0 || source->height <= 0) return;
    if (source->width == work->width && source->height == work->height) {
        DrawMaskedRect(work, source, 0, 0, 0, 0, work->width, work->height);
        return;
    }
    DIB* stretched = StretchPicture(source, work->width, work->height);
    if (!stretched) return;
    DrawMaskedRect(work, stretched, 0, 0, 0, 0, work->width, work->height);
    FreeDIB(stretched);
}

UINT AlignmentFlags(int alignment) {
    if (alignment == kMeterAlignRight) return DT_RIGHT;
    if (alignment == kMeterAlignCenter) return DT_CENTER;
    return DT_LEFT;
}

}  // namespace

void DrawMeterPreview(DIB* work, const DIB* picture, const DIB* overlay, const std::wstring& text, HFONT font,
                      const MeterSettings& settings, bool selected, int frameWidth) {
    if (!work || !work->dc || !work->bits || work->width <= 0 || work->height <= 0) return;
    HDC dc = work->dc;
    const RECT whole = {0, 0, work->width, work->height};
    FillRect(dc, &whole, GetSysColorBrush(COLOR_WINDOW));
    // GDI may batch the fill; flushing completes it before the pictures are composed over the
    // background.
    GdiFlush();
    DrawStretched(work, picture);
    if (overlay) DrawStretched(work, overlay);

    if (!text.empty()) {
        // A 32 by 32 picture with margins 2, 3, 4, 5 gives the rectangle from (2, 3) to (28, 27).
        RECT textRect = {settings.margins[0], settings.margins[1], work->width - settings.margins[2],
                         work->height - settings.margins[3]};
        DrawFocusRect(dc, &textRect);
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        const UINT format = DT_SINGLELINE | DT_NOPREFIX | AlignmentFlags(settings.alignment);
        SetTextColor(dc, MeterDrawColour(settings.font.extraColour));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, format);
        OffsetRect(&textRect, -1, -1);
        SetTextColor(dc, MeterDrawColour(settings.font.colour));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, format);
        // The work picture's DC outlives this call, and a font still selected in a DC cannot be
        // deleted by its owner.
        if (oldFont) SelectObject(dc, oldFont);
    }

    // At least one ring, at most half the shorter side: a 32 by 20 picture asked for 12 gets 10.
    const int width = std::max(1, std::min(frameWidth, std::min(work->width, work->height) / 2));
    HBRUSH frame = GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW);
    RECT ring = whole;
    for (int i = 0; i < width; ++i) {
        FrameRect(dc, &ring, frame);
        InflateRect(&ring, -1, -1);
    }
    GdiFlush();
}
