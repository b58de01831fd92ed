#include "LedMarks.h"

namespace led {

namespace {

// Light shapes with a dark edge, like the meter text with its shadow: they
// stay readable on dark and on light wallpapers.
const Rgba kEdge = {0.08f, 0.09f, 0.11f, 0.92f};
const Rgba kLight = {0.90f, 0.92f, 0.95f, 1.0f};
const Rgba kGreen = {0.35f, 0.85f, 0.35f, 1.0f};

// A box drawn as a dark edge one grid step wide around a light inside.
void EdgedBox(Canvas& canvas, const Box& inside, Rgba colour, float unit) {
    FillBox(canvas, Box{inside.left - 1, inside.top - 1, inside.right + 1, inside.bottom + 1, inside.radius + 1}.Scaled(unit),
            kEdge);
    FillBox(canvas, inside.Scaled(unit), colour);
}

void EdgedPolygon(Canvas& canvas, const float (*points)[2], int count, Rgba colour, float unit) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < count; i++) {
        x0 = fminf(x0, points[i][0] * unit);
        y0 = fminf(y0, points[i][1] * unit);
        x1 = fmaxf(x1, points[i][0] * unit);
        y1 = fmaxf(y1, points[i][1] * unit);
    }
    const float edge = 0.9f * unit;
    canvas.Fill(x0 - edge, y0 - edge, x1 + edge, y1 + edge,
                [&](float x, float y) {
                    return InPolygon(points, count, unit, x, y) || DistanceToOutline(points, count, unit, x, y) <= edge;
                },
                [](float, float) { return kEdge; });
    canvas.Fill(x0, y0, x1, y1, [&](float x, float y) { return InPolygon(points, count, unit, x, y); },
                [&](float, float) { return colour; });
}

// A battery on its side with its cap to the right, charged green.
void MainBattery(Canvas& canvas, float unit) {
    EdgedBox(canvas, Box{1.5f, 2.0f, 11.0f, 6.0f, 0.5f}, kLight, unit);
    EdgedBox(canvas, Box{12.0f, 3.0f, 13.0f, 5.0f, 0.0f}, kLight, unit);
    FillBox(canvas, Box{2.5f, 3.0f, 8.5f, 5.0f, 0.0f}.Scaled(unit), kGreen);
}

// A coin cell: a round battery with its plus sign.
void BackupBattery(Canvas& canvas, float unit) {
    const float cx = 4.5f * unit, cy = 3.9f * unit, r = 3.0f * unit;
    canvas.Fill(cx - r - unit, cy - r - unit, cx + r + unit, cy + r + unit,
                [&](float x, float y) { return hypotf(x - cx, y - cy) <= r + unit; }, [](float, float) { return kEdge; });
    canvas.Fill(cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return hypotf(x - cx, y - cy) <= r; },
                [](float, float) { return kLight; });
    FillBox(canvas, Box{3.0f, 3.4f, 6.0f, 4.4f, 0.0f}.Scaled(unit), kEdge);
    FillBox(canvas, Box{4.0f, 2.4f, 5.0f, 5.4f, 0.0f}.Scaled(unit), kEdge);
}

// A memory chip: a dark body with light pins above and below.
void Memory(Canvas& canvas, float unit) {
    for (int i = 0; i < 4; i++) {
        const float left = 2.5f + 2.5f * (float)i;
        EdgedBox(canvas, Box{left, 1.0f, left + 1.0f, 7.0f, 0.0f}, kLight, unit);
    }
    FillBox(canvas, Box{1.0f, 2.5f, 13.0f, 5.5f, 0.5f}.Scaled(unit), kLight);
    FillBox(canvas, Box{2.0f, 3.0f, 12.0f, 5.0f, 0.0f}.Scaled(unit), kEdge);
}

// A storage card: its top right corner cut off, contacts along the top.
void Storage(Canvas& canvas, float unit) {
    const float card[][2] = {{1.5f, 1.0f}, {6.5f, 1.0f}, {8.5f, 3.0f}, {8.5f, 7.0f}, {1.5f, 7.0f}};
    EdgedPolygon(canvas, card, 5, kLight, unit);
    for (int i = 0; i < 3; i++) {
        const float left = 2.5f + 1.75f * (float)i;
        FillBox(canvas, Box{left, 1.5f, left + 1.0f, 3.0f, 0.0f}.Scaled(unit), kEdge);
    }
}

// The lightning, on the 32-pixel grid.
// It keeps within the band, its dark edge included.
const float kBolt[][2] = {
    {19.8f, 0.5f}, {15.6f, 4.0f}, {18.0f, 4.0f}, {16.8f, 6.9f}, {21.2f, 2.9f}, {18.8f, 2.9f}, {21.0f, 0.5f},
};

} // namespace

void DrawKindMark(Canvas& canvas, int32_t kind, float unit) {
    switch (kind) {
    case 0: MainBattery(canvas, unit); break;
    case 1: BackupBattery(canvas, unit); break;
    case 2: Memory(canvas, unit); break;
    case 3: Storage(canvas, unit); break;
    default: break;
    }
}

void DrawChargingMark(Canvas& canvas, float unit) {
    EdgedPolygon(canvas, kBolt, (int)(sizeof(kBolt) / sizeof(kBolt[0])), Rgba{1.0f, 0.85f, 0.15f, 1.0f}, unit);
}

} // namespace led
