#!/usr/bin/env python3
"""Draws the editor's icon, qopLauncher.ico: a tab strip over a 2x2 grid of
shortcut tiles, at 16, 32 and 48 pixels, 32-bit with opacity.

Run it again after changing the drawing: python3 make_icon.py
"""
import os
import struct

TAB = (40, 90, 200)
TAB_IDLE = (150, 170, 210)
TILES = [(235, 120, 40), (60, 170, 80), (200, 60, 70), (240, 190, 40)]
BODY = (245, 245, 245)
EDGE = (70, 70, 80)


def draw(size):
    """Rows top-down of (b, g, r, a) tuples."""
    unit = size / 16.0
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def fill(x0, y0, x1, y1, colour):
        for y in range(int(y0 * unit), int(y1 * unit)):
            for x in range(int(x0 * unit), int(x1 * unit)):
                r, g, b = colour
                pixels[y][x] = (b, g, r, 255)

    fill(0, 3, 16, 16, EDGE)          # the body's frame
    fill(1, 4, 15, 15, BODY)
    fill(1, 0, 7, 4, EDGE)            # the active tab and an idle one
    fill(2, 1, 6, 4, TAB)
    fill(8, 1, 14, 4, TAB_IDLE)
    spots = [(3, 5), (9, 5), (3, 10), (9, 10)]
    for (x, y), colour in zip(spots, TILES):
        fill(x, y, x + 4, y + 4, colour)
    return pixels


def image(size):
    """One icon image: header, bottom-up 32-bit pixels, the AND mask."""
    pixels = draw(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes(p) for row in reversed(pixels) for p in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b''
    for row in reversed(pixels):
        bits = bytearray(mask_row)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def main():
    sizes = [16, 32, 48]
    images = [image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, 'qopLauncher.ico'), 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
