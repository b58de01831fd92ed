#include "LedPictures.h"

#include "LedCanvas.h"
#include "LedMarks.h"

#include <math.h>

using namespace led;

namespace {

// Layout on a grid 48 steps wide and 32 high; a picture of 64 rows doubles
// every measure. From the top: the band of marks, the text, the bar.
const float kGrid = 32.0f;
const float kGridWidth = 48.0f;
const float kBarLeft = 3.0f, kBarRight = 45.0f, kBarTop = 18.0f, kBarBottom = 31.0f;
const float kBarRadius = 2.5f;
const float kRim = 1.0f;
const float kSegmentPitch = 4.0f, kSegmentWidth = 3.0f, kSegmentRadius = 0.6f;

// Red for the lowest segment through amber to green for the highest.
Rgba SegmentHue(int32_t index) {
    const float h = 120.0f * (float)index / (LED_SEGMENTS - 1) / 60.0f; // hue in sixths
    const float s = 0.85f;
    const float f = h - floorf(h);
    const float p = 1 - s, q = 1 - s * f, t = 1 - s * (1 - f);
    switch ((int)h) {
    case 0: return Rgba{1, t, p, 1};
    case 1: return Rgba{q, 1, p, 1};
    default: return Rgba{p, 1, t, 1};
    }
}

Rgba Shade(Rgba c, float k) {
    return Rgba{fminf(c.r * k, 1.0f), fminf(c.g * k, 1.0f), fminf(c.b * k, 1.0f), c.a};
}

// Lit segments are lighter at the top, as if lit from above, with a glossy
// first row; dim ones are the same hue, dark and partly see-through.
void DrawSegment(Canvas& canvas, const Box& box, int32_t index, bool lit, float unit) {
    const Rgba hue = SegmentHue(index);
    if (!lit) {
        Rgba dim = Shade(hue, 0.30f);
        dim.a = 0.80f;
        FillBox(canvas, box, dim);
        return;
    }
    const float height = box.bottom - box.top;
    canvas.Fill(box.left, box.top, box.right, box.bottom, [&](float x, float y) { return box.Contains(x, y); },
                [&](float, float y) {
                    const float t = (y - box.top) / height; // 0 top .. 1 bottom
                    return Shade(hue, 1.25f - 0.45f * t);
                });
    const Box gloss{box.left + 0.5f * unit, box.top + 0.5f * unit, box.right - 0.5f * unit,
                    box.top + 0.5f * unit + height * 0.22f, box.radius * 0.5f};
    FillBox(canvas, gloss, Rgba{1, 1, 1, 0.35f});
}

bool ValidSize(int32_t size) {
    return size >= 32 && size <= 224 && size % 32 == 0;
}

} // namespace

int32_t LedPictureWidth(int32_t size) {
    return (int32_t)(kGridWidth * (float)size / kGrid);
}

int32_t LedBarTop(int32_t size) {
    return (int32_t)(kBarTop * (float)size / kGrid);
}

DIB* DrawLedBar(int32_t size, int32_t lit, int32_t kind) {
    if (!ValidSize(size) || lit < 0 || lit > LED_SEGMENTS) return nullptr;
    const float unit = (float)size / kGrid;
    Canvas canvas(LedPictureWidth(size), size);
    DrawKindMark(canvas, kind, unit);
    const Box housing = Box{kBarLeft, kBarTop, kBarRight, kBarBottom, kBarRadius}.Scaled(unit);
    // A light rim keeps the bar apart from dark wallpapers, the dark body
    // from light ones.
    FillBox(canvas, housing, Rgba{0.70f, 0.72f, 0.76f, 0.60f});
    FillBox(canvas, housing.Inset(kRim * 0.75f * unit), Rgba{0.09f, 0.10f, 0.12f, 0.88f});
    for (int32_t i = 0; i < LED_SEGMENTS; i++) {
        const float left = kBarLeft + kRim + kSegmentPitch * (float)i;
        const Box segment =
            Box{left, kBarTop + 2 * kRim, left + kSegmentWidth, kBarBottom - 2 * kRim, kSegmentRadius}.Scaled(
                unit);
        DrawSegment(canvas, segment, i, i < lit, unit);
    }
    return canvas.ToPicture();
}

DIB* DrawPowerMark(int32_t size) {
    if (!ValidSize(size)) return nullptr;
    Canvas canvas(LedPictureWidth(size), size);
    DrawChargingMark(canvas, (float)size / kGrid);
    return canvas.ToPicture();
}
