"""MOJAVE: a sand-coloured bar under the video, always shown."""
from . import skin

STYLE = {
    "background": (0x3B, 0x2A, 0x16),
    "bar": (0xD9C08F, 0xFF),
    "bands": [(0xEAD7AE, 0xFF, 0, 3), (0xB89A64, 0xFF, 36, 4)],
    "control": (0x5A3E1B, 0xFF),
    "hover": (0x8A5A20, 0xFF),
    "track": (0x8E7345, 0xFF),
    "buffer": (0xC8AD7C, 0xFF),
    "played": (0x7A4A12, 0xFF),
    "mute": (0xA02010, 0xFF),
    "autohide": False,
}


def build():
    return skin.build(STYLE)
