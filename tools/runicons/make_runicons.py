#!/usr/bin/env python3
"""Draws the action rows' glyph strip, editor/icon/RunIcons.png: four 16x16
glyphs side by side in one 64x16 RGBA picture with straight (not
premultiplied) opacity:

  0  program or target      a red and white chequered square
  1  parameters             a grey gear
  2  wait for the end       an hourglass with a red stop badge
  3  delay after start      a clock with a blue arrow

Each glyph is a stack of shapes painted bottom to top. A pixel's coverage
of a shape is measured on a grid of samples inside the pixel, so that edges
fade out through the opacity instead of stepping. The glyphs are drawn 1:1
at every density, so their straight edges sit on whole pixels.

Only the standard library is used, and the output is the same byte for byte
on every run: python3 tools/runicons/make_runicons.py [output.png]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 16
SAMPLES = 8  # per pixel and axis


# Shapes: functions of a point (x, y) in glyph pixels, (0, 0) the top-left
# corner of the top-left pixel, true where the point is inside.

def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    def inside(x, y):
        result = False
        n = len(points)
        for i in range(n):
            xa, ya = points[i]
            xb, yb = points[(i + 1) % n]
            if (ya > y) != (yb > y):
                cross = xa + (y - ya) * (xb - xa) / (yb - ya)
                if x < cross:
                    result = not result
        return result
    return inside


def segment(xa, ya, xb, yb, width):
    """A stroke of the given width between two points, with round ends."""
    half = width / 2.0
    dx, dy = xb - xa, yb - ya
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
        px, py = xa + t * dx, ya + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half * half
    return inside


def arc(cx, cy, r, width, start, end):
    """A stroke along a circle from angle start to end (degrees, clockwise
    from twelve o'clock, as on a clock face)."""
    half = width / 2.0

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > half:
            return False
        angle = math.degrees(math.atan2(x - cx, cy - y)) % 360.0
        return (angle - start) % 360.0 <= (end - start) % 360.0
    return inside


def octagon(cx, cy, r):
    """A regular octagon with flat sides up, down, left and right; r is the
    distance from the centre to a side."""
    corner = r / math.cos(math.radians(22.5))
    return polygon([(cx + corner * math.cos(math.radians(22.5 + 45 * i)),
                     cy + corner * math.sin(math.radians(22.5 + 45 * i))) for i in range(8)])


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


# The glyphs: lists of (shape, (r, g, b)) from the bottom up.

def checker_glyph():
    border = (128, 16, 16)
    red = (224, 32, 32)
    white = (255, 255, 255)
    layers = [(rounded_rect(1, 1, 15, 15, 1.5), border)]
    # Twelve pixels inside the border as four by four cells of three.
    for row in range(4):
        for col in range(4):
            colour = red if (row + col) % 2 == 0 else white
            x0, y0 = 2 + 3 * col, 2 + 3 * row
            layers.append((rect(x0, y0, x0 + 3, y0 + 3), colour))
    return layers


def gear_shape(outer, body, hole, teeth, tooth_half_angle, cx=8.0, cy=8.0):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if d < hole:
            return False
        if d <= body:
            return True
        if d > outer:
            return False
        angle = math.degrees(math.atan2(y - cy, x - cx)) % (360.0 / teeth)
        offset = min(angle, 360.0 / teeth - angle)
        # Teeth narrow a little towards their tips.
        allowed = tooth_half_angle * (1.0 - 0.25 * (d - body) / (outer - body))
        return offset <= allowed
    return inside


def gear_glyph():
    dark = (64, 64, 72)
    face = (160, 160, 168)
    shine = (200, 200, 208)
    return [
        (gear_shape(7.4, 5.5, 1.9, 8, 14.0), dark),
        (gear_shape(6.4, 4.6, 2.9, 8, 10.0), face),
        # A lighter band on the upper left of the rim, as if lit from there.
        (minus(arc(8.0, 8.0, 3.75, 1.1, 270.0, 360.0), circle(8.0, 8.0, 2.9)), shine),
    ]


def hourglass_glyph():
    frame = (96, 56, 24)
    glass = (208, 228, 244)
    edge = (56, 72, 96)
    sand = (232, 168, 24)
    stop = (208, 24, 24)
    stop_edge = (255, 255, 255)
    # The glass: two bulbs meeting in a narrow neck at the middle, a dark
    # line round a pale inside.
    outline = polygon([(1.8, 2.5), (11.2, 2.5), (11.2, 3.6), (7.3, 7.5), (7.3, 8.5), (11.2, 12.4),
                       (11.2, 13.5), (1.8, 13.5), (1.8, 12.4), (5.7, 8.5), (5.7, 7.5), (1.8, 3.6)])
    inner = polygon([(3.0, 3.5), (10.0, 3.5), (10.0, 3.9), (6.7, 7.6), (6.7, 8.4), (10.0, 12.1),
                     (10.0, 12.5), (3.0, 12.5), (3.0, 12.1), (6.3, 8.4), (6.3, 7.6), (3.0, 3.9)])
    top_sand = minus(inner, rect(0, 0, 16, 5.2), rect(0, 8, 16, 16))
    bottom_sand = minus(inner, rect(0, 0, 16, 10.3))
    stream = rect(6.25, 7.5, 6.75, 10.6)
    centre = (12.0, 11.5)
    return [
        (outline, edge),
        (inner, glass),
        (top_sand, sand),
        (bottom_sand, sand),
        (stream, sand),
        (rect(1, 1, 12, 3), frame),
        (rect(1, 13, 12, 15), frame),
        (octagon(centre[0], centre[1], 4.0), stop_edge),
        (octagon(centre[0], centre[1], 3.1), stop),
        (rect(centre[0] - 2.0, centre[1] - 0.75, centre[0] + 2.0, centre[1] + 0.75), stop_edge),
    ]


def clock_glyph():
    rim = (56, 56, 64)
    face = (255, 255, 255)
    hands = (32, 32, 40)
    blue = (24, 96, 224)
    blue_edge = (255, 255, 255)
    cx, cy = 7.0, 7.0
    arrow_r = 6.9
    ticks = [segment(cx + 4.4 * math.sin(math.radians(a)), cy - 4.4 * math.cos(math.radians(a)),
                     cx + 5.0 * math.sin(math.radians(a)), cy - 5.0 * math.cos(math.radians(a)), 1.0)
             for a in (0, 90, 180, 270)]
    # The arrow: a stroke round the lower right of the clock, clockwise, its
    # head pointing on towards six o'clock.
    shaft = arc(cx, cy, arrow_r, 2.2, 80.0, 160.0)
    tip_angle = math.radians(198.0)
    tip = (cx + arrow_r * math.sin(tip_angle), cy - arrow_r * math.cos(tip_angle))
    base_angle = math.radians(158.0)
    bx, by = cx + arrow_r * math.sin(base_angle), cy - arrow_r * math.cos(base_angle)
    # Across the stroke at the head's base, outward and inward.
    ox, oy = math.sin(base_angle), -math.cos(base_angle)
    head = polygon([(bx + 2.9 * ox, by + 2.9 * oy), tip, (bx - 2.9 * ox, by - 2.9 * oy)])
    head_edge = polygon([(bx + 3.9 * ox, by + 3.9 * oy), (tip[0] - 1.2, tip[1] + 0.4),
                         (bx - 3.9 * ox, by - 3.9 * oy)])
    return [
        (circle(cx, cy, 6.6), rim),
        (circle(cx, cy, 5.4), face),
        (union(*ticks), rim),
        (segment(cx, cy, cx, cy - 3.9, 1.4), hands),
        (segment(cx, cy, cx + 2.9, cy, 1.4), hands),
        (union(arc(cx, cy, arrow_r, 3.4, 77.0, 165.0), head_edge), blue_edge),
        (union(shaft, head), blue),
    ]


def render(layers):
    """Rows top-down of (r, g, b, a) with straight opacity."""
    step = 1.0 / SAMPLES
    offsets = [(i + 0.5) * step for i in range(SAMPLES)]
    count = SAMPLES * SAMPLES
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            # Premultiplied sums over the samples, painted layer by layer.
            r = g = b = a = 0.0
            for sy in offsets:
                for sx in offsets:
                    x, y = px + sx, py + sy
                    sr = sg = sb = sa = 0.0
                    for shape, colour in layers:
                        if shape(x, y):
                            sr, sg, sb, sa = colour[0], colour[1], colour[2], 1.0
                    r += sr * sa
                    g += sg * sa
                    b += sb * sa
                    a += sa
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(round(r / a)), int(round(g / a)), int(round(b / a)),
                            int(round(255.0 * a / count))))
        rows.append(row)
    return rows


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    raw = b''.join(b'\x00' + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9))
            + chunk(b'IEND', b''))


def main():
    glyphs = [render(layers()) for layers in (checker_glyph, gear_glyph, hourglass_glyph, clock_glyph)]
    rows = [sum((glyph[y] for glyph in glyphs), []) for y in range(SIZE)]
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, '..', '..', 'editor', 'icon', 'RunIcons.png')
    output = sys.argv[1] if len(sys.argv) > 1 else default
    with open(output, 'wb') as f:
        f.write(png(SIZE * len(glyphs), SIZE, rows))


if __name__ == '__main__':
    main()
