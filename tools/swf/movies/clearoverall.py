"""CLEAROVERALL: a clear bar over the video that hides when the mouse leaves it."""
from . import skin

STYLE = {
    "background": (0x00, 0x00, 0x00),
    "bar": (0x000000, 0x50),
    "bands": [(0xFFFFFF, 0x30, 0, 1)],
    "control": (0xFFFFFF, 0xE0),
    "hover": (0x9FD6FF, 0xFF),
    "track": (0xFFFFFF, 0x40),
    "buffer": (0xFFFFFF, 0x80),
    "played": (0x3AA8FF, 0xE0),
    "mute": (0xFF5040, 0xFF),
    "autohide": True,
}


def build():
    return skin.build(STYLE)
