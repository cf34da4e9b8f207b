"""SWF records and tags, byte for byte.

Everything here is deterministic: the same arguments give the same bytes.
Coordinates are in pixels unless a name says twips (20 to a pixel).
"""
import struct
import zlib

TWIPS = 20


class Bits:
    """A big-endian bit writer, padded with zero bits to a whole byte."""

    def __init__(self):
        self.bits = []

    def put(self, value, count):
        self.bits += [(value >> (count - 1 - i)) & 1 for i in range(count)]

    def put_signed(self, value, count):
        self.put(value & ((1 << count) - 1), count)

    def bytes(self):
        padded = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, padded[i:i + 8])), 2) for i in range(0, len(padded), 8))


def signed_bits(*values):
    """Bits needed to hold every value as a signed number."""
    return max([v.bit_length() + 1 if v >= 0 else (~v).bit_length() + 1 for v in values] + [1])


def rect(xmin, xmax, ymin, ymax):
    """A RECT in twips."""
    nbits = signed_bits(xmin, xmax, ymin, ymax)
    b = Bits()
    b.put(nbits, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.put_signed(v, nbits)
    return b.bytes()


def matrix(x=0, y=0, scale_x=None, scale_y=None):
    """A MATRIX translating by (x, y) pixels, with an optional scale."""
    b = Bits()
    if scale_x is not None:
        sx, sy = round(scale_x * 65536), round((scale_y if scale_y is not None else scale_x) * 65536)
        n = signed_bits(sx, sy)
        b.put(1, 1)
        b.put(n, 5)
        b.put_signed(sx, n)
        b.put_signed(sy, n)
    else:
        b.put(0, 1)
    b.put(0, 1)  # no rotation
    tx, ty = x * TWIPS, y * TWIPS
    n = signed_bits(tx, ty) if (tx or ty) else 0
    b.put(n, 5)
    if n:
        b.put_signed(tx, n)
        b.put_signed(ty, n)
    return b.bytes()


NO_COLOR_TRANSFORM = b"\x00"  # CXFORMWITHALPHA without terms


def string(text):
    return text.encode("utf-8") + b"\0"


def tag(code, body=b""):
    if len(body) < 0x3F:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 0x3F, len(body)) + body


# Tag codes.
END, SHOW_FRAME, DO_ACTION, SET_BACKGROUND_COLOR = 0, 1, 12, 9
PLACE_OBJECT2, DEFINE_SHAPE3, DEFINE_BUTTON2, DEFINE_SPRITE = 26, 32, 34, 39
FRAME_LABEL, EXPORT_ASSETS, DO_INIT_ACTION, DEFINE_VIDEO_STREAM = 43, 56, 59, 60
FILE_ATTRIBUTES = 69


def file_attributes(network=False):
    return tag(FILE_ATTRIBUTES, struct.pack("<I", 1 if network else 0))


def background(rgb):
    return tag(SET_BACKGROUND_COLOR, bytes(rgb))


def show_frame():
    return tag(SHOW_FRAME)


def end():
    return tag(END)


def do_action(actions):
    return tag(DO_ACTION, actions)


def do_init_action(sprite_id, actions):
    return tag(DO_INIT_ACTION, struct.pack("<H", sprite_id) + actions)


def frame_label(name):
    return tag(FRAME_LABEL, string(name))


def export_assets(*pairs):
    """pairs: (character id, export name)."""
    return tag(EXPORT_ASSETS, struct.pack("<H", len(pairs))
               + b"".join(struct.pack("<H", cid) + string(name) for cid, name in pairs))


def place(depth, character=None, name=None, x=0, y=0, scale_x=None, scale_y=None):
    """PlaceObject2: a new character at a depth, with an optional instance name."""
    flags = 0x04  # has matrix
    body = b""
    if character is not None:
        flags |= 0x02
        body += struct.pack("<H", character)
    body += matrix(x, y, scale_x, scale_y)
    if name is not None:
        flags |= 0x20
        body += string(name)
    return tag(PLACE_OBJECT2, bytes([flags]) + struct.pack("<H", depth) + body)


def define_sprite(sprite_id, frames):
    """frames: a list of control-tag byte strings, one per frame."""
    body = b"".join(f + show_frame() for f in frames) + end()
    return tag(DEFINE_SPRITE, struct.pack("<HH", sprite_id, len(frames)) + body)


def define_video_stream(video_id, width, height, frames=0, smoothing=True, codec=2):
    """A video object for NetStream playback (codec 2: Sorenson H.263)."""
    return tag(DEFINE_VIDEO_STREAM, struct.pack("<HHHHBB", video_id, frames, width, height,
                                               1 if smoothing else 0, codec))


def movie(version, width, height, frame_rate, frame_count, tags, compressed):
    """A whole movie: FWS, or CWS with everything after the first 8 bytes in zlib."""
    body = rect(0, width * TWIPS, 0, height * TWIPS) + struct.pack(
        "<HH", round(frame_rate * 256), frame_count) + tags
    length = 8 + len(body)
    if compressed:
        return b"CWS" + bytes([version]) + struct.pack("<I", length) + zlib.compress(body, 9)
    return b"FWS" + bytes([version]) + struct.pack("<I", length) + body
