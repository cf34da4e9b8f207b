"""SETVOLUME: sets the sound level of everything the control plays.

Its first frame sets `soundvolume` to a 32-bit integer, makes a global Sound
object and sets that object's volume to `soundvolume`; the second stops.
The player patches the level into the movie's bytes, so the integer's
operand must sit at byte offset 99 of the file: `build()` checks that it
does.
"""
import struct

from swftool import tags
from swftool.asm import assemble

LEVEL = 85
LEVEL_OFFSET = 99

FRAME1 = """
constants "soundvolume", "_global", "volumeSound", "Sound", "setVolume"
push "soundvolume", LEVEL       ; the level, patched by the player
setVariable
push "_global"
getVariable
push "volumeSound", 0, "Sound"
new                             ; new Sound() with no target: every sound
setMember
push "soundvolume"
getVariable
push 1, "_global"
getVariable
push "volumeSound"
getMember
push "setVolume"
callMethod
pop
"""

FRAME2 = """
stop
"""


def build():
    frame1 = assemble(FRAME1.replace("LEVEL", str(LEVEL))).block()
    head = tags.background((0xFF, 0xFF, 0xFF)) + tags.frame_label("level")
    body = (head + tags.do_action(frame1) + tags.show_frame()
            + tags.do_action(assemble(FRAME2).block()) + tags.show_frame() + tags.end())
    data = tags.movie(6, 550, 400, 12, 2, body, compressed=False)
    operand = data.index(b"\x07" + struct.pack("<i", LEVEL)) + 1
    if operand != LEVEL_OFFSET:
        raise AssertionError("the level sits at %d, not %d" % (operand, LEVEL_OFFSET))
    return data
