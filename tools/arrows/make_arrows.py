#!/usr/bin/env python3
"""Draws the tab strip's scroll arrow: a right-pointing chevron, dark on
light, as 8-bit grey bitmaps for low-density (8x13) and high-density
(11x20) screens. Run it to regenerate todayitem/res/arrow_*.bmp."""
import math
import os
import struct
import sys


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def chevron(width, height, thickness):
    """Grey levels, top row first: 0 is ink, 255 paper."""
    margin = thickness / 2 + 0.5
    top, middle, bottom = (margin, margin), (width - margin, height / 2), (margin, height - margin)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            # Coverage from the distance of the pixel centre to the two strokes.
            d = min(distance_to_segment(x + 0.5, y + 0.5, *top, *middle),
                    distance_to_segment(x + 0.5, y + 0.5, *middle, *bottom))
            coverage = max(0.0, min(1.0, thickness / 2 + 0.5 - d))
            row.append(round(255 * (1 - coverage)))
        rows.append(row)
    return rows


def bitmap_file(rows):
    height, width = len(rows), len(rows[0])
    stride = (width + 3) & ~3
    pixels = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(rows))  # bottom-up
    palette = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "todayitem", "res")
    for name, width, height, thickness in (("arrow_low.bmp", 8, 13, 2.0), ("arrow_high.bmp", 11, 20, 3.0)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(bitmap_file(chevron(width, height, thickness)))


if __name__ == "__main__":
    main()
