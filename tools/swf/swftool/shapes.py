"""Shapes, buttons and sprites built from filled polygons."""
import struct

from . import tags
from .tags import Bits, TWIPS, signed_bits


def rgba(color, alpha=255):
    """color: 0xRRGGBB."""
    return bytes([(color >> 16) & 255, (color >> 8) & 255, color & 255, alpha])


def rectangle(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def define_shape(shape_id, polygons):
    """DefineShape3: polygons is a list of (0xRRGGBB, alpha, [(x, y) pixels...]),
    each a closed outline filled with its own solid colour."""
    styles = []
    for color, alpha, _ in polygons:
        if (color, alpha) not in styles:
            styles.append((color, alpha))
    fill_bits = signed_bits(len(styles)) - 1 or 1
    points = [(x * TWIPS, y * TWIPS) for _, _, pts in polygons for x, y in pts]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    bounds = tags.rect(min(xs), max(xs), min(ys), max(ys))

    body = struct.pack("<H", shape_id) + bounds
    body += bytes([len(styles)]) + b"".join(b"\x00" + rgba(c, a) for c, a in styles)
    body += b"\x00"  # no line styles
    body += bytes([fill_bits << 4])
    b = Bits()
    for color, alpha, pts in polygons:
        twips = [(x * TWIPS, y * TWIPS) for x, y in pts]
        # Style change: move to the first point, fill style 1 from here on.
        n = signed_bits(*twips[0])
        b.put(0, 1)
        b.put(0b00101, 5)  # fill style 1, move to
        b.put(n, 5)
        b.put_signed(twips[0][0], n)
        b.put_signed(twips[0][1], n)
        b.put(styles.index((color, alpha)) + 1, fill_bits)
        for (x0, y0), (x1, y1) in zip(twips, twips[1:] + twips[:1]):
            dx, dy = x1 - x0, y1 - y0
            n = max(signed_bits(dx, dy), 2)
            b.put(0b11, 2)  # edge, straight
            b.put(n - 2, 4)
            b.put(1, 1)  # general line
            b.put_signed(dx, n)
            b.put_signed(dy, n)
    b.put(0, 6)  # end of shape
    return tags.tag(tags.DEFINE_SHAPE3, body + b.bytes())


def define_button(button_id, up, over=None, down=None, hit=None):
    """DefineButton2 from shape ids for its states; the hit area defaults to up."""
    over, down, hit = over or up, down or up, hit or up
    records = b""
    for states, shape in ((0x1, up), (0x2, over), (0x4, down), (0x8, hit)):
        records += bytes([states]) + struct.pack("<HH", shape, 1) + tags.matrix() + tags.NO_COLOR_TRANSFORM
    body = struct.pack("<HBH", button_id, 0, 0) + records + b"\x00"
    return tags.tag(tags.DEFINE_BUTTON2, body)
