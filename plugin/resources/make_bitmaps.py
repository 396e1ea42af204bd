#!/usr/bin/env python3
"""Draws the module's two bitmaps into OUTDIR:

  header.bmp       497 x 57, 32 bits per pixel: the product's logo and title on a blue band
  information.bmp  442 x 162, 24 bits per pixel: a light background with an information
                   symbol at the upper left, left of x = 80 where the texts begin

Both are uncompressed and bottom-up. Only the standard library is used, and the
output depends on nothing but this script.
"""
import math
import os
import struct
import sys

SUPER = 4  # subsamples per axis for the smooth edges


def bmp_bytes(width, height, bits, pixels):
    """pixels[y][x] = (r, g, b), y = 0 at the top; written bottom-up."""
    bpp = bits // 8
    stride = (width * bpp + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for r, g, b in pixels[y]:
            row += bytes((b, g, r)) if bpp == 3 else bytes((b, g, r, 0))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    image = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(image), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(image), 0, 0, 14 + len(info))
    return header + info + image


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def coverage(inside, x, y):
    """Part of pixel (x, y) for which inside(px, py) holds, from SUPER x SUPER samples."""
    hits = 0
    for j in range(SUPER):
        for i in range(SUPER):
            if inside(x + (i + 0.5) / SUPER, y + (j + 0.5) / SUPER):
                hits += 1
    return hits / (SUPER * SUPER)


def paint(pixels, box, inside, colour):
    """Blends colour into pixels wherever inside holds, within box (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = box
    for y in range(max(0, y0), min(len(pixels), y1)):
        for x in range(max(0, x0), min(len(pixels[0]), x1)):
            c = coverage(inside, x, y)
            if c > 0:
                pixels[y][x] = mix(pixels[y][x], colour, c)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


# A small upright letter set, 5 columns by 9 rows (rows 7 and 8 hold descenders).
GLYPHS = {
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "I": [".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "e": [".....", ".....", ".XXX.", "X...X", "XXXXX", "X....", ".XXX."],
    "l": [".XX..", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "o": [".....", ".....", ".XXX.", "X...X", "X...X", "X...X", ".XXX."],
    "q": [".....", ".....", ".XXXX", "X...X", "X...X", ".XXXX", "....X", "....X", "....X"],
    "u": [".....", ".....", "X...X", "X...X", "X...X", "X..XX", ".XX.X"],
    "i": ["..X..", ".....", ".XX..", "..X..", "..X..", "..X..", ".XXX."],
    "n": [".....", ".....", "X.XX.", "XX..X", "X...X", "X...X", "X...X"],
    "s": [".....", ".....", ".XXXX", "X....", ".XXX.", "....X", "XXXX."],
    "t": [".X...", ".X...", "XXXX.", ".X...", ".X...", ".X..X", "..XX."],
    "a": [".....", ".....", ".XXX.", "....X", ".XXXX", "X...X", ".XXXX"],
}


def text_inside(text, left, top, scale, spacing):
    """Membership test of text drawn with GLYPHS, one glyph cell = scale pixels."""
    def inside(px, py):
        col = int(math.floor((px - left) / scale))
        row = int(math.floor((py - top) / scale))
        if col < 0 or row < 0:
            return False
        advance = 5 + spacing
        index, cx = divmod(col, advance)
        if index >= len(text) or cx >= 5:
            return False
        glyph = GLYPHS[text[index]]
        return row < len(glyph) and glyph[row][cx] == "X"
    return inside


def text_width(text, scale, spacing):
    return (len(text) * (5 + spacing) - spacing) * scale


def header():
    width, height = 497, 57
    top, bottom = (38, 92, 176), (18, 52, 118)
    pixels = [[mix(top, bottom, y / (height - 1)) for _ in range(width)] for y in range(height)]
    # Soft light sweeps towards the right end of the band.
    for y in range(height):
        for x in range(300, width):
            for centre in (420.0, 470.0):
                d = abs((x - centre) - (y - height / 2) * 0.8)
                if d < 26:
                    pixels[y][x] = mix(pixels[y][x], (90, 150, 230), 0.18 * (1 - d / 26))
    # A thin light rule along the bottom edge.
    for x in range(width):
        pixels[height - 2][x] = mix(pixels[height - 2][x], (130, 180, 240), 0.6)

    # Logo: a white ring around a light-blue chevron.
    cx, cy, radius = 34.0, 28.0, 19.0
    paint(pixels, (10, 4, 60, 54),
          lambda px, py: math.hypot(px - cx, py - cy) <= radius, (250, 252, 255))
    paint(pixels, (10, 4, 60, 54),
          lambda px, py: math.hypot(px - cx, py - cy) <= radius - 3.0, (28, 74, 150))
    paint(pixels, (10, 4, 60, 54),
          lambda px, py: min(segment_distance(px, py, cx - 9, cy - 9, cx, cy + 10),
                             segment_distance(px, py, cx + 9, cy - 9, cx, cy + 10)) <= 2.6,
          (150, 205, 255))

    # Title and subtitle.
    name, sub = "Veloquin", "Installation"
    left = 70
    paint(pixels, (left, 8, left + text_width(name, 3, 1) + 2, 8 + 27 + 2),
          text_inside(name, left + 1, 9, 3, 1), (10, 30, 70))
    paint(pixels, (left, 8, left + text_width(name, 3, 1) + 2, 8 + 27 + 2),
          text_inside(name, left, 8, 3, 1), (255, 255, 255))
    paint(pixels, (left, 34, left + text_width(sub, 2, 1), 34 + 18),
          text_inside(sub, left, 34, 2, 1), (190, 215, 250))
    return bmp_bytes(width, height, 32, pixels)


def information():
    width, height = 442, 162
    top, bottom = (252, 253, 255), (234, 240, 248)
    pixels = [[mix(top, bottom, y / (height - 1)) for _ in range(width)] for y in range(height)]
    # Information symbol: a blue disc with a white "i", beside the heading (x 80, y 25).
    cx, cy, radius = 42.0, 44.0, 21.0
    paint(pixels, (18, 20, 68, 70),
          lambda px, py: math.hypot(px - cx, py - cy - 1.5) <= radius, (200, 210, 225))
    paint(pixels, (18, 20, 68, 70),
          lambda px, py: math.hypot(px - cx, py - cy) <= radius, (36, 104, 196))
    paint(pixels, (18, 20, 68, 70),
          lambda px, py: math.hypot(px - cx, py - (cy - 10.5)) <= 3.2, (255, 255, 255))
    paint(pixels, (18, 20, 68, 70),
          lambda px, py: segment_distance(px, py, cx, cy - 3.0, cx, cy + 11.5) <= 2.8,
          (255, 255, 255))
    return bmp_bytes(width, height, 24, pixels)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_bitmaps.py OUTDIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in (("header.bmp", header), ("information.bmp", information)):
        data = make()
        # Written whole under a temporary name, so that a reader never sees half a file.
        temporary = os.path.join(out, name + ".tmp")
        with open(temporary, "wb") as f:
            f.write(data)
        os.replace(temporary, os.path.join(out, name))


if __name__ == "__main__":
    main()
