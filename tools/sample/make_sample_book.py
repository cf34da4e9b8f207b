#!/usr/bin/env python3
"""Writes the generated files of the sample book: book.swf and its page.

book.swf is a minimal valid SWF 8 movie of two frames: a stage, its
background colour, in frame 1 one getURL action that loads the page picture
into layer 1, and in frame 2 a stop, so that a player loads the page once and
then holds still. A player that animates multi-frame movies shows it moving.
The page is a PNG drawn here, so that nothing in the sample comes from
elsewhere. Both are deterministic; a test checks that the committed files are
what this script writes.

usage: make_sample_book.py OUTPUT_DIR
"""
import struct
import sys
import zlib
from pathlib import Path

STAGE_WIDTH, STAGE_HEIGHT = 760, 500
BACKGROUND = (0x2B, 0x3A, 0x55)
PAGE_NAME = "pages/page1.png"


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        self.bits += [(value >> (count - 1 - i)) & 1 for i in range(count)]

    def bytes(self):
        padded = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, padded[i:i + 8])), 2) for i in range(0, len(padded), 8))


def rect(xmin, xmax, ymin, ymax):
    nbits = max(v.bit_length() for v in (xmin, xmax, ymin, ymax)) + 1
    b = Bits()
    b.put(nbits, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.put(v & ((1 << nbits) - 1), nbits)
    return b.bytes()


def tag(code, body):
    if len(body) < 0x3F:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 0x3F, len(body)) + body


def get_url(url, target):
    payload = url.encode("ascii") + b"\0" + target.encode("ascii") + b"\0"
    return bytes([0x83]) + struct.pack("<H", len(payload)) + payload


def swf():
    actions = get_url(PAGE_NAME, "_level1") + b"\0"
    tags = (
        tag(69, struct.pack("<I", 0))                    # FileAttributes
        + tag(9, bytes(BACKGROUND))                      # SetBackgroundColor
        + tag(12, actions)                               # DoAction
        + tag(1, b"")                                    # ShowFrame
        + tag(12, b"\x07\0")                             # DoAction: Stop
        + tag(1, b"")                                    # ShowFrame
        + tag(0, b"")                                    # End
    )
    header = rect(0, STAGE_WIDTH * 20, 0, STAGE_HEIGHT * 20) + struct.pack("<HH", 24 << 8, 2)
    body = header + tags
    return b"FWS" + bytes([8]) + struct.pack("<I", 8 + len(body)) + body


def png(width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def page_pixel(x, y):
    """A cream page with a title bar and grey text lines."""
    margin = 40
    if y < 60:
        return (0xB0, 0x3A, 0x2E)
    if margin <= x < 600 - margin and 90 <= y < 380 and (y - 90) % 24 < 8:
        line_end = 600 - margin - ((y - 90) // 24 % 3) * 60
        if x < line_end:
            return (0x80, 0x80, 0x80)
    return (0xFB, 0xF5, 0xE6)


def main():
    out = Path(sys.argv[1])
    (out / "pages").mkdir(parents=True, exist_ok=True)
    (out / "book.swf").write_bytes(swf())
    (out / PAGE_NAME).write_bytes(png(600, 400, page_pixel))


if __name__ == "__main__":
    main()
