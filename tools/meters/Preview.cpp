#include "Preview.h"

#include "Blend.h"
#include "Fonts.h"
#include "LedPictures.h"
#include "MeterSets.h"

#include <string.h>
#include <vector>

namespace {

const int32_t kGap = 8;
const int32_t kEnlarged = 128; // side of an enlarged picture
const uint8_t kGround = 128;

struct Sample {
    int32_t picture;   // index in MakeLedPictures; -1 for the dark bar
    bool overlay;      // the power mark over it
    const wchar_t* text;
    bool valueText;    // the value font rather than the percent font
};

// What meters show: a battery at 80 %, charging at 100 % and at 15 %, of
// unknown level; free memory; free storage; a missing card.
const Sample kSamples[] = {
    {8, false, L"80%", false},      {10, true, L"100%", false},   {1, true, L"15%", false},
    {1, false, nullptr, false},     {5, false, L"512.0Mb", true}, {3, false, L"23.4Mb", true},
    {7, false, L"1.5Gb", true},     {-1, false, nullptr, true},
};

// Copies `picture` composed over the ground into the canvas, each pixel
// made a `zoom` x `zoom` block.
void Place(DIB* canvas, const DIB* picture, int32_t left, int32_t top, int32_t zoom) {
    DIB* flat = NewDIB(picture->width, picture->height, 24);
    if (!flat->bits) {
        FreeDIB(flat);
        return;
    }
    memset(flat->bits, kGround, (size_t)ScanLineSize(flat) * (size_t)flat->height);
    DrawMasked(flat, picture, 0, 0);
    const int32_t flatRow = ScanLineSize(flat), canvasRow = ScanLineSize(canvas);
    for (int32_t y = 0; y < picture->height * zoom; y++) {
        if (top + y >= canvas->height) break;
        const uint8_t* from = ScanLine(flat, y / zoom, flatRow);
        uint8_t* to = ScanLine(canvas, top + y, canvasRow);
        for (int32_t x = 0; x < picture->width * zoom && left + x < canvas->width; x++) {
            memcpy(to + (size_t)(left + x) * 3, from + (size_t)(x / zoom) * 3, 3);
        }
    }
    FreeDIB(flat);
}

// The meter's font as the device draws it: without smoothing. (Smoothed
// text loses its partly covered pixels when it is composed onto a meter
// picture, which at these sizes eats whole strokes.)
HFONT DeviceFont(float size, uint8_t style, const wchar_t* faceName) {
    HFONT font = MakeFont(size, style, faceName);
    LOGFONTW description;
    if (!font || GetObjectW(font, sizeof(description), &description) != sizeof(description)) return font;
    DeleteObject(font);
    description.lfQuality = NONANTIALIASED_QUALITY;
    return CreateFontIndirectW(&description);
}

// A sample as the meter update composes it: level picture, then text and
// overlay with the meter's own text settings.
DIB* ComposeSample(const LedSetInfo& set, const std::vector<DIB*>& pictures, const Sample& s, const Meter* percentMeter,
                   const Meter* valueMeter) {
    DIB* picture = nullptr;
    if (s.picture < 0) {
        picture = DrawLedBar(set.size, 0);
    } else {
        DupDIB(pictures[(size_t)s.picture], &picture);
    }
    if (!picture) return nullptr;
    const Meter* m = s.valueText ? valueMeter : percentMeter;
    const RECT rect = {m->textMargins[0], m->textMargins[1], m->width - m->textMargins[2],
                       m->height - m->textMargins[3]};
    // The set is meant for a screen of 96 dpi per 32 pixels: the font is
    // scaled so that the sample shows it at that density.
    const float density = 96.0f * (float)set.size / 32.0f;
    HFONT font = s.text ? DeviceFont(m->fontSize * density / (float)GetLogPixels(), m->fontStyle, m->fontName) : nullptr;
    if (s.text || s.overlay) {
        DrawTextImage(picture, s.overlay ? pictures[0] : nullptr, s.text, &rect, font, m->textColor, m->strokeColor,
                      DT_SINGLELINE | DT_CENTER);
    }
    if (font) DeleteObject(font);
    return picture;
}

} // namespace

DIB* MakePreview() {
    const int32_t count = 1 + LED_SEGMENTS;
    const int32_t samples = (int32_t)(sizeof(kSamples) / sizeof(kSamples[0]));
    int32_t width = kGap, actualRow = 0;
    for (const LedSetInfo& set : kLedSets) {
        width += count * (set.size + kGap);
        if (set.size > actualRow) actualRow = set.size;
    }
    const int32_t columns = count > samples ? count : samples;
    const int32_t enlargedWidth = kGap + columns * (kEnlarged + kGap);
    if (enlargedWidth > width) width = enlargedWidth;
    const int32_t height = kGap + actualRow + kGap + 4 * (kEnlarged + kGap);

    DIB* canvas = NewDIB(width, height, 24);
    if (!canvas || !canvas->bits) {
        FreeDIB(canvas);
        return nullptr;
    }
    memset(canvas->bits, kGround, (size_t)ScanLineSize(canvas) * (size_t)canvas->height);

    // First row: every picture at its own size, both sets side by side.
    int32_t x = kGap;
    int32_t row = kGap + actualRow + kGap;
    for (const LedSetInfo& set : kLedSets) {
        std::vector<DIB*> pictures = MakeLedPictures(set.size);
        std::vector<MeterDesign> meters = MakeLedMeters(set);
        const Meter* percentMeter = meters.size() == 4 ? meters[0].meter : nullptr;
        const Meter* valueMeter = meters.size() == 4 ? meters[2].meter : nullptr;
        const int32_t zoom = kEnlarged / set.size;
        for (int32_t i = 0; i < count; i++) {
            if (!pictures[(size_t)i]) continue;
            Place(canvas, pictures[(size_t)i], x, kGap, 1);
            x += set.size + kGap;
            // Then each set enlarged on a row of its own...
            Place(canvas, pictures[(size_t)i], kGap + i * (kEnlarged + kGap), row, zoom);
        }
        // ...and its samples with text below.
        if (percentMeter && valueMeter && pictures[0]) {
            for (int32_t i = 0; i < samples; i++) {
                DIB* sample = ComposeSample(set, pictures, kSamples[i], percentMeter, valueMeter);
                if (sample) Place(canvas, sample, kGap + i * (kEnlarged + kGap), row + 2 * (kEnlarged + kGap), zoom);
                FreeDIB(sample);
            }
        }
        for (DIB* p : pictures) FreeDIB(p);
        row += kEnlarged + kGap;
    }
    return canvas;
}
