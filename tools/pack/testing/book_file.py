"""Writes a book file for the tool's test and bench scripts: a few bytes
standing in for the player, then a payload without digest in the format
payload/PayloadFormat.h describes (items, size table, count, flag, length,
check value).

    write_book(path, directory_text, [item1, item2, ...], hole=0, player_hole=0)

hole: that many zero bytes more at the end of the last item, left as a hole
in the file, so that a book with a huge item is written in a moment;
player_hole: as many after the player's bytes, for a huge player part.
"""
import os
import struct
import time


def write_book(path, directory, items, player=b"MZ-player-image", hole=0, player_hole=0):
    sizes = [len(directory)] + [len(item) for item in items]
    sizes[-1] += hole
    with open(path, "wb") as out:
        out.write(player)
        out.seek(player_hole, os.SEEK_CUR)
        out.write(directory)
        for item in items:
            out.write(item)
        out.seek(hole, os.SEEK_CUR)
        length = sum(sizes) + 4 * len(sizes) + 13
        out.write(struct.pack("<%di" % len(sizes), *sizes))
        out.write(struct.pack("<iBiI", len(sizes), 0, length, length ^ 0x12345678))
    # Written an hour back, as a book copied onto the machine long before it
    # is served: a book written moments ago is read again at every request.
    back = time.time() - 3600
    os.utime(path, (back, back))
