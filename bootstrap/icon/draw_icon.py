#!/usr/bin/env python3
"""Draws the bootstraps' icon (a green sprig with a downward arrow on a
round dark-blue badge) at 16, 32 and 48 pixels and writes it as
bootstrap.ico with 32-bit images. Run it again after changing the drawing;
the build takes the .ico as it is committed."""
import math
import struct
import sys


def coverage(size, x, y, inside, samples=4):
    """The share of pixel (x, y) that the shape covers, 4 x 4 samples."""
    hits = 0
    for sy in range(samples):
        for sx in range(samples):
            u = (x + (sx + 0.5) / samples) / size
            v = (y + (sy + 0.5) / samples) / size
            hits += inside(u, v)
    return hits / (samples * samples)


def badge(u, v):
    return (u - 0.5) ** 2 + (v - 0.5) ** 2 <= 0.47 ** 2


def leaf(cx, cy, length, width, angle):
    ca, sa = math.cos(angle), math.sin(angle)

    def inside(u, v):
        du, dv = u - cx, v - cy
        along = du * ca + dv * sa
        across = -du * sa + dv * ca
        if along < 0 or along > length:
            return False
        half = width * math.sin(math.pi * along / length) / 2
        return abs(across) <= half
    return inside


def stem(u, v):
    return abs(u - 0.5) <= 0.035 and 0.18 <= v <= 0.62


def arrow(u, v):
    # A downward head under the stem.
    return v >= 0.58 and v <= 0.82 and abs(u - 0.5) <= (0.82 - v) * 0.9


LEAVES = [leaf(0.5, 0.42, 0.28, 0.13, math.radians(-140)),
          leaf(0.5, 0.30, 0.26, 0.12, math.radians(-40)),
          leaf(0.5, 0.50, 0.22, 0.11, math.radians(-35))]


def pixel(size, x, y):
    """Premultiplied-free BGRA of one pixel."""
    layers = [((0x2A, 0x3A, 0x6E), badge),  # badge, RGB
              ((0x5C, 0xC8, 0x4A), lambda u, v: any(l(u, v) for l in LEAVES)),
              ((0xF2, 0xF2, 0xE8), stem),
              ((0xF2, 0xF2, 0xE8), arrow)]
    r = g = b = 0.0
    a = 0.0
    for (cr, cg, cb), shape in layers:
        c = coverage(size, x, y, shape)
        if c == 0:
            continue
        # "over" compositing
        r = cr * c + r * (1 - c)
        g = cg * c + g * (1 - c)
        b = cb * c + b * (1 - c)
        a = c + a * (1 - c)
    if a > 0:
        # the colours above were blended against black; undo it for straight alpha
        r, g, b = r / a, g / a, b / a
    return bytes((min(255, round(b)), min(255, round(g)), min(255, round(r)), round(a * 255)))


def image(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        rows.append(b"".join(pixel(size, x, y) for x in range(size)))
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)  # the alpha channel decides; the mask is clear
    return header + b"".join(rows) + mask


def main(path):
    sizes = [16, 32, 48]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "bootstrap.ico")
