"""STEEL: a brushed-steel bar under the video, always shown."""
from . import skin

STYLE = {
    "background": (0x2E, 0x32, 0x38),
    "bar": (0x6E7681, 0xFF),
    "bands": [(0xB9C0C9, 0xFF, 0, 2), (0x8A929C, 0xFF, 2, 12), (0x4A5058, 0xFF, 38, 2)],
    "control": (0xEEF1F4, 0xFF),
    "hover": (0xFFFFFF, 0xFF),
    "track": (0x353A41, 0xFF),
    "buffer": (0x8C949E, 0xFF),
    "played": (0xD7DDE4, 0xFF),
    "mute": (0xD03020, 0xFF),
    "autohide": False,
}


def build():
    return skin.build(STYLE)
