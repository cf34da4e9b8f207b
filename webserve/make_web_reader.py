#!/usr/bin/env python3
"""Writes the web reader block: each file gzip-compressed (level 9, no name,
no time, so that the same files always give the same bytes), then the index
and the footer that webserve/WebReader.h describes.

    make_web_reader.py OUTPUT NAME=PATH ...
"""
import gzip
import struct
import sys
import zlib

MARKER = b"FLNTWEB1"


def block(files):
    data, index = bytearray(), bytearray()
    for name, raw in files:
        packed = gzip.compress(raw, compresslevel=9, mtime=0)
        encoded = name.encode("ascii")
        index += struct.pack("<H", len(encoded)) + encoded
        index += struct.pack("<III", len(data), len(packed), len(raw))
        data += packed
    body = bytes(data + index)
    size = len(body) + 24
    if size >= 1 << 31:
        raise SystemExit("make_web_reader.py: the files are too large for one block")
    footer = struct.pack("<IIII", len(data), len(files), size, zlib.crc32(body)) + MARKER
    return body + footer


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    output = sys.argv[1]
    files = []
    for pair in sys.argv[2:]:
        name, path = pair.split("=", 1)
        with open(path, "rb") as f:
            files.append((name, f.read()))
    out = block(files)
    try:
        with open(output, "rb") as f:
            if f.read() == out:
                return 0
    except OSError:
        pass
    with open(output, "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
