// Drawing in floating point for the LED meter pictures: a canvas composed
// shape by shape with anti-aliased edges, rounded boxes and polygons.
#pragma once

#include "Dib.h"

#include <math.h>
#include <vector>

namespace led {

// Coverage is found by testing a 4 x 4 grid of points in each pixel: edges
// come out anti-aliased at a cost that does not matter at these sizes.
const int kSamples = 4;

struct Rgba {
    float r, g, b, a; // 0..1, not premultiplied
};

// A picture in floating point, composed shape by shape ("over").
class Canvas {
  public:
    Canvas(int32_t width, int32_t height)
        : width_(width), height_(height), pixels_((size_t)width * height, Rgba{0, 0, 0, 0}) {}

    // Paints every pixel of the square [x0, x1) x [y0, y1) that `inside`
    // covers, in the colour `paint` gives for the pixel's centre.
    template <class Inside, class Paint>
    void Fill(float x0, float y0, float x1, float y1, Inside inside, Paint paint) {
        const int32_t left = Clamp((int32_t)floorf(x0), width_), right = Clamp((int32_t)ceilf(x1), width_);
        const int32_t top = Clamp((int32_t)floorf(y0), height_), bottom = Clamp((int32_t)ceilf(y1), height_);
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
                Over(pixels_[(size_t)y * width_ + x], c);
            }
        }
    }

    // The canvas as a bottom-up 32-bit picture.
    DIB* ToPicture() const {
        DIB* picture = NewDIB(width_, height_, 32);
        if (!picture || !picture->bits) {
            FreeDIB(picture);
            return nullptr;
        }
        const int32_t rowSize = ScanLineSize(picture);
        for (int32_t y = 0; y < height_; y++) {
            uint8_t* row = ScanLine(picture, y, rowSize);
            for (int32_t x = 0; x < width_; x++) {
                const Rgba& c = pixels_[(size_t)y * width_ + x];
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
    static int32_t Clamp(int32_t v, int32_t limit) { return v < 0 ? 0 : v > limit ? limit : v; }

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

    int32_t width_, height_;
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

inline void FillBox(Canvas& canvas, const Box& box, Rgba color) {
    canvas.Fill(box.left, box.top, box.right, box.bottom, [&](float x, float y) { return box.Contains(x, y); },
                [&](float, float) { return color; });
}

// True when (x, y) lies inside the polygon of `count` points, each point
// multiplied by `scale`.
inline bool InPolygon(const float (*points)[2], int count, float scale, float x, float y) {
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const float xi = points[i][0] * scale, yi = points[i][1] * scale;
        const float xj = points[j][0] * scale, yj = points[j][1] * scale;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

inline float DistanceToOutline(const float (*points)[2], int count, float scale, float x, float y) {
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

} // namespace led
