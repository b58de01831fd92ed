#include "LedPictures.h"

#include <math.h>
#include <vector>

namespace {

// Layout on a 32-pixel grid; a 64-pixel picture doubles every measure.
const float kGrid = 32.0f;
const float kTextBottom = 17.0f;
const float kBarLeft = 0.0f, kBarRight = 31.0f, kBarTop = 18.0f, kBarBottom = 31.0f;
const float kBarRadius = 2.5f;
const float kRim = 1.0f;
const float kSegmentPitch = 3.0f, kSegmentWidth = 2.0f, kSegmentRadius = 0.6f;

// Coverage is found by testing a 4 x 4 grid of points in each pixel: edges
// come out anti-aliased at a cost that does not matter at these sizes.
const int kSamples = 4;

struct Rgba {
    float r, g, b, a; // 0..1, not premultiplied
};

// A picture in floating point, composed shape by shape ("over").
class Canvas {
  public:
    explicit Canvas(int32_t size) : size_(size), pixels_((size_t)size * size, Rgba{0, 0, 0, 0}) {}

    int32_t size() const { return size_; }

    // Paints every pixel of the square [x0, x1) x [y0, y1) that `inside`
    // covers, in the colour `paint` gives for the pixel's centre.
    template <class Inside, class Paint>
    void Fill(float x0, float y0, float x1, float y1, Inside inside, Paint paint) {
        const int32_t left = Clamp((int32_t)floorf(x0)), right = Clamp((int32_t)ceilf(x1));
        const int32_t top = Clamp((int32_t)floorf(y0)), bottom = Clamp((int32_t)ceilf(y1));
        for (int32_t y = top; y < bottom; y++) {
            for (int32_t x = left; x < right; x++) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; sy++) {
                    for (int sx = 0; sx < kSamples; sx++) {
                        hits += inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples) ? 1 : 0;
                    }
                }
                if (hits == 0) continue;
                Rgba c = paint(x + 0.5f, y + 0.5f);
                c.a *= (float)hits / (kSamples * kSamples);
                Over(pixels_[(size_t)y * size_ + x], c);
            }
        }
    }

    // The canvas as a bottom-up 32-bit picture.
    DIB* ToPicture() const {
        DIB* picture = NewDIB(size_, size_, 32);
        if (!picture || !picture->bits) {
            FreeDIB(picture);
            return nullptr;
        }
        const int32_t rowSize = ScanLineSize(picture);
        for (int32_t y = 0; y < size_; y++) {
            uint8_t* row = ScanLine(picture, y, rowSize);
            for (int32_t x = 0; x < size_; x++) {
                const Rgba& c = pixels_[(size_t)y * size_ + x];
                uint8_t* p = row + (size_t)x * 4;
                p[0] = Byte(c.b);
                p[1] = Byte(c.g);
                p[2] = Byte(c.r);
                p[3] = Byte(c.a);
            }
        }
        return picture;
    }

  private:
    int32_t Clamp(int32_t v) const { return v < 0 ? 0 : v > size_ ? size_ : v; }

    static uint8_t Byte(float v) {
        const float scaled = v * 255.0f + 0.5f;
        return (uint8_t)(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
    }

    static void Over(Rgba& d, const Rgba& s) {
        const float a = s.a + d.a * (1 - s.a);
        if (a <= 0) return;
        d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
        d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
        d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
        d.a = a;
    }

    int32_t size_;
    std::vector<Rgba> pixels_;
};

struct Box {
    float left, top, right, bottom, radius;

    bool Contains(float x, float y) const {
        if (x < left || x >= right || y < top || y >= bottom) return false;
        const float dx = fmaxf(fmaxf(left + radius - x, x - (right - radius)), 0.0f);
        const float dy = fmaxf(fmaxf(top + radius - y, y - (bottom - radius)), 0.0f);
        return dx * dx + dy * dy <= radius * radius;
    }
    Box Scaled(float s) const { return Box{left * s, top * s, right * s, bottom * s, radius * s}; }
    Box Inset(float d) const { return Box{left + d, top + d, right - d, bottom - d, fmaxf(radius - d, 0.0f)}; }
};

void FillBox(Canvas& canvas, const Box& box, Rgba color) {
    canvas.Fill(box.left, box.top, box.right, box.bottom, [&](float x, float y) { return box.Contains(x, y); },
                [&](float, float) { return color; });
}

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

// The lightning mark, on the 32-pixel grid.
const float kBolt[][2] = {
    {17.5f, 10.5f}, {9.0f, 23.0f}, {14.5f, 23.0f}, {12.5f, 31.5f}, {22.5f, 18.5f}, {17.0f, 18.5f}, {21.0f, 10.5f},
};
const int kBoltPoints = sizeof(kBolt) / sizeof(kBolt[0]);

bool InPolygon(const float (*points)[2], int count, float scale, float x, float y) {
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const float xi = points[i][0] * scale, yi = points[i][1] * scale;
        const float xj = points[j][0] * scale, yj = points[j][1] * scale;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

float DistanceToOutline(const float (*points)[2], int count, float scale, float x, float y) {
    float best = 1e9f;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const float ax = points[j][0] * scale, ay = points[j][1] * scale;
        const float bx = points[i][0] * scale, by = points[i][1] * scale;
        const float dx = bx - ax, dy = by - ay;
        float t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
        t = fminf(fmaxf(t, 0.0f), 1.0f);
        const float ex = ax + t * dx - x, ey = ay + t * dy - y;
        best = fminf(best, sqrtf(ex * ex + ey * ey));
    }
    return best;
}

bool ValidSize(int32_t size) {
    return size >= 32 && size <= 224 && size % 32 == 0;
}

} // namespace

int32_t LedTextAreaBottom(int32_t size) {
    return (int32_t)(kTextBottom * (float)size / kGrid);
}

DIB* DrawLedBar(int32_t size, int32_t lit) {
    if (!ValidSize(size) || lit < 0 || lit > LED_SEGMENTS) return nullptr;
    const float unit = (float)size / kGrid;
    Canvas canvas(size);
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
    const float unit = (float)size / kGrid;
    Canvas canvas(size);
    const float outline = 1.1f * unit;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& p : kBolt) {
        x0 = fminf(x0, p[0] * unit);
        y0 = fminf(y0, p[1] * unit);
        x1 = fmaxf(x1, p[0] * unit);
        y1 = fmaxf(y1, p[1] * unit);
    }
    // A dark edge keeps the mark readable over lit segments.
    canvas.Fill(x0 - outline, y0 - outline, x1 + outline, y1 + outline,
                [&](float x, float y) {
                    return InPolygon(kBolt, kBoltPoints, unit, x, y) ||
                           DistanceToOutline(kBolt, kBoltPoints, unit, x, y) <= outline;
                },
                [](float, float) { return Rgba{0.10f, 0.08f, 0.02f, 0.92f}; });
    canvas.Fill(x0, y0, x1, y1, [&](float x, float y) { return InPolygon(kBolt, kBoltPoints, unit, x, y); },
                [&](float, float y) {
                    const float t = (y - y0) / (y1 - y0);
                    return Rgba{1.0f, 0.93f - 0.30f * t, 0.35f - 0.30f * t, 1.0f};
                });
    return canvas.ToPicture();
}
