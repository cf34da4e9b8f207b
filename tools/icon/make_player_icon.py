#!/usr/bin/env python3
"""Draws the player's icon, a closed book with a bookmark, and writes it as
an .ico file: 32-bit images with alpha, as bitmaps below 256 pixels and
PNG-compressed at 256. Standard library only; the same bytes on every run.

usage: make_player_icon.py OUT.ico [--sizes 16,32,48,256] [--cover RRGGBB]

--cover paints the cover in another colour (the tests tell a book's icon
from the player's by it).
"""
import argparse
import struct
import zlib

# Colours (R, G, B, A).
EDGE = (24, 36, 62, 255)
COVER = (43, 76, 126, 255)
SPINE = (30, 53, 88, 255)
PAGES = (244, 236, 216, 255)
PAGE_LINE = (206, 194, 168, 255)
GOLD = (224, 182, 74, 255)
RIBBON = (192, 57, 43, 255)


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def ribbon(x0, x1, y0, y1, notch):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        # A V cut into its lower end.
        mid = (x0 + x1) / 2
        return y <= y1 - notch * (1 - abs(x - mid) / ((x1 - x0) / 2))
    return inside


# Painted from the bottom up; a point takes the colour of the last shape
# that holds it. Coordinates run from 0 to 1 across the icon.
page_block = rounded_rect(0.22, 0.13, 0.86, 0.92, 0.04)
SHAPES = [
    (ribbon(0.64, 0.72, 0.80, 0.99, 0.06), RIBBON),
    (rounded_rect(0.205, 0.115, 0.875, 0.935, 0.05), EDGE),
    (page_block, PAGES),
    (lambda x, y: page_block(x, y) and (round(x * 40) % 3 == 0) and x > 0.80, PAGE_LINE),
    (lambda x, y: page_block(x, y) and (round(y * 40) % 3 == 0) and y > 0.86, PAGE_LINE),
    (rounded_rect(0.135, 0.055, 0.815, 0.875, 0.06), EDGE),
    (rounded_rect(0.15, 0.07, 0.80, 0.86, 0.05), COVER),
    (rounded_rect(0.15, 0.07, 0.27, 0.86, 0.05), SPINE),
    (lambda x, y: 0.26 <= x <= 0.275 and 0.07 <= y <= 0.86, EDGE),
    (rounded_rect(0.36, 0.20, 0.71, 0.35, 0.025), GOLD),
    (rounded_rect(0.385, 0.225, 0.685, 0.325, 0.015), COVER),
    (rounded_rect(0.42, 0.262, 0.65, 0.288, 0.01), GOLD),
    (rounded_rect(0.40, 0.42, 0.67, 0.445, 0.012), GOLD),
]


def draw(size, cover):
    """Rows of RGBA bytes, top row first, each pixel the mean of its samples."""
    samples = 4 if size <= 64 else 2
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour = None
                    for inside, c in SHAPES:
                        if inside(x, y):
                            colour = cover if c is COVER else c
                    if colour:
                        a = colour[3]
                        acc[0] += colour[0] * a
                        acc[1] += colour[1] * a
                        acc[2] += colour[2] * a
                        acc[3] += a
            n = samples * samples
            alpha = acc[3] // n
            if alpha:
                row += bytes((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], alpha))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\x00' + r for r in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def bitmap(size, rows):
    """BITMAPINFOHEADER, BGRA rows bottom-up, then the AND mask."""
    mask_stride = (size + 31) // 32 * 4
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, size * size * 4 + mask_stride * size,
                         0, 0, 0, 0)
    pixels = bytearray()
    mask = bytearray()
    for r in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(size):
            red, green, blue, alpha = r[4 * x:4 * x + 4]
            pixels += bytes((blue, green, red, alpha))
            if alpha == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def icon_file(sizes, cover=COVER):
    images = []
    for size in sizes:
        rows = draw(size, cover)
        images.append((size, png(size, rows) if size >= 256 else bitmap(size, rows)))
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        side = 0 if size >= 256 else size
        out += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, data in images)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('out')
    parser.add_argument('--sizes', default='16,32,48,256')
    parser.add_argument('--cover', help='the cover colour as RRGGBB')
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(',')]
    if any(s < 1 or s > 256 for s in sizes):
        parser.error('sizes run from 1 to 256')
    cover = COVER
    if args.cover:
        cover = tuple(bytes.fromhex(args.cover)) + (255,)
    data = icon_file(sizes, cover)
    with open(args.out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
