#!/usr/bin/env python3
"""Draws the narrator's portrait (a moose head in a round frame) from vector shapes and writes it as
an RGBA PNG. Our own drawing; run it again after changing a shape:
    python3 tools/portrait/make_moose_portrait.py assets/images/moose_portrait.png
"""
import math
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 2  # per axis, for smooth edges


def ellipse(cx, cy, rx, ry, angle=0.0):
    c, s = math.cos(angle), math.sin(angle)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u = (dx * c + dy * s) / rx
        v = (-dx * s + dy * c) / ry
        return u * u + v * v <= 1.0
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def mirrored(make, *args):
    """A shape and its mirror image across the portrait's vertical middle."""
    left = make(*args)
    return lambda x, y: left(x, y) or left(SIZE - x, y)


BACKGROUND = (0x3d, 0x6b, 0x5a, 255)
RIM = (0xe8, 0xdc, 0xb8, 255)
ANTLER = (0xd9, 0xc6, 0x98, 255)
FUR = (0x6b, 0x45, 0x2a, 255)
FUR_DARK = (0x4a, 0x2e, 0x1b, 255)
MUZZLE = (0x8a, 0x5e, 0x3c, 255)
NOSE = (0x2b, 0x1b, 0x12, 255)
EYE = (0x14, 0x0e, 0x0a, 255)
GLINT = (0xf4, 0xf0, 0xe6, 255)

# Back to front.
SHAPES = [
    (ellipse(128, 128, 124, 124), RIM),
    (ellipse(128, 128, 116, 116), BACKGROUND),
    # Palmate antlers with three tines each
    (mirrored(ellipse, 62, 66, 46, 22, -0.35), ANTLER),
    (mirrored(polygon, [(22, 66), (14, 36), (32, 58)]), ANTLER),
    (mirrored(polygon, [(40, 56), (38, 24), (54, 50)]), ANTLER),
    (mirrored(polygon, [(62, 48), (68, 20), (76, 46)]), ANTLER),
    (mirrored(polygon, [(84, 78), (100, 92), (108, 84), (96, 70)]), ANTLER),
    # Ears
    (mirrored(ellipse, 82, 104, 22, 10, 0.45), FUR_DARK),
    # Head and long muzzle
    (ellipse(128, 120, 44, 40), FUR),
    (polygon([(96, 124), (160, 124), (156, 196), (100, 196)]), FUR),
    (ellipse(128, 198, 34, 26), MUZZLE),
    # Dewlap under the chin
    (polygon([(118, 218), (138, 218), (130, 244)]), FUR_DARK),
    # Nostrils
    (mirrored(ellipse, 116, 206, 7, 5, 0.3), NOSE),
    # Eyes with a glint
    (mirrored(ellipse, 106, 124, 7, 8), EYE),
    (mirrored(ellipse, 104, 121, 2.2, 2.2), GLINT),
]


def pixel(px, py):
    total = [0, 0, 0, 0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            color = (0, 0, 0, 0)
            for inside, shape_color in SHAPES:
                if inside(x, y):
                    color = shape_color
            for k in range(4):
                total[k] += color[k] * color[3] if k < 3 else color[3]
    alpha = total[3]
    n = SAMPLES * SAMPLES
    if alpha == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(total[k] / alpha)) for k in range(3)) + (int(round(alpha / n)),)


def write_png(path, rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/images/moose_portrait.png"
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row.extend(pixel(x, y))
        rows.append(row)
    write_png(out, rows)


if __name__ == "__main__":
    main()
