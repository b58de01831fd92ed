#include "Preview.h"

#include "Blend.h"
#include "Fonts.h"
#include "LedPictures.h"
#include "MeterSets.h"

#include <algorithm>
#include <string.h>
#include <vector>

namespace {

const int32_t kGap = 8;
const int32_t kEnlarged = 128; // height of an enlarged picture
const uint8_t kGround = 128;

struct Sample {
    int32_t meter;     // index in MakeLedMeters: battery, backup battery, memory, storage
    int32_t picture;   // index among that meter's pictures
    bool overlay;      // the meter's power mark over it
    const wchar_t* text;
};

// What meters show: a battery at 80 %, charging at 100 % and at 15 %, of
// unknown level; a full backup battery; free memory; free storage; a
// missing card.
const Sample kSamples[] = {
    {0, 8, false, L"80%"},      {0, 10, true, L"100%"},   {0, 1, true, L"15%"},     {0, 1, false, nullptr},
    {1, 10, false, L"100%"},    {2, 4, false, L"512.0Mb"}, {3, 8, false, L"85.0Gb"}, {3, 0, false, nullptr},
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
DIB* ComposeSample(const LedSetInfo& set, const std::vector<MeterDesign>& meters, const Sample& s) {
    const MeterDesign& design = meters[(size_t)s.meter];
    DIB* picture = nullptr;
    DupDIB(design.pictures[(size_t)s.picture], &picture);
    if (!picture) return nullptr;
    const Meter* m = design.meter;
    const RECT rect = {m->textMargins[0], m->textMargins[1], m->width - m->textMargins[2],
                       m->height - m->textMargins[3]};
    // The set is meant for a screen of 96 dpi per 32 pixels: the font is
    // scaled so that the sample shows it at that density.
    const float density = 96.0f * (float)set.size / 32.0f;
    HFONT font = s.text ? DeviceFont(m->fontSize * density / (float)GetLogPixels(), m->fontStyle, m->fontName) : nullptr;
    const DIB* overlay = s.overlay ? design.pictures[0] : nullptr;
    if (s.text || overlay) {
        DrawTextImage(picture, overlay, s.text, &rect, font, m->textColor, m->strokeColor, DT_SINGLELINE | DT_CENTER);
    }
    if (font) DeleteObject(font);
    return picture;
}

} // namespace

DIB* MakePreview() {
    const int32_t samples = (int32_t)(sizeof(kSamples) / sizeof(kSamples[0]));
    const int32_t count = 1 + LED_SEGMENTS; // pictures of a meter at most
    // Enlarged pictures are as much wider than high as the pictures.
    const int32_t enlargedWidth = LedPictureWidth(kEnlarged);
    int32_t width = kGap + samples * (enlargedWidth + kGap), height = kGap;
    for (const LedSetInfo& set : kLedSets) {
        width = std::max(width, kGap + count * (LedPictureWidth(set.size) + kGap));
        height += 4 * (set.size + kGap) + kEnlarged + kGap;
    }

    DIB* canvas = NewDIB(width, height, 24);
    if (!canvas || !canvas->bits) {
        FreeDIB(canvas);
        return nullptr;
    }
    memset(canvas->bits, kGround, (size_t)ScanLineSize(canvas) * (size_t)canvas->height);

    // For each set: every picture of each meter at its own size, a meter to
    // a row; then the samples enlarged.
    int32_t top = kGap;
    for (const LedSetInfo& set : kLedSets) {
        const std::vector<MeterDesign> meters = MakeLedMeters(set);
        if (meters.size() != 4) continue;
        for (const MeterDesign& d : meters) {
            for (size_t i = 0; i < d.pictures.size(); i++) {
                Place(canvas, d.pictures[i], kGap + (int32_t)i * (LedPictureWidth(set.size) + kGap), top, 1);
            }
            top += set.size + kGap;
        }
        const int32_t zoom = kEnlarged / set.size;
        for (int32_t i = 0; i < samples; i++) {
            DIB* sample = ComposeSample(set, meters, kSamples[i]);
            if (sample) Place(canvas, sample, kGap + i * (enlargedWidth + kGap), top, zoom);
            FreeDIB(sample);
        }
        top += kEnlarged + kGap;
    }
    return canvas;
}
