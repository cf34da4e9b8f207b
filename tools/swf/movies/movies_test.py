"""The movies as the control sees them: headers, tags, the names the player
and the skins rely on, and the level byte of the volume movie."""
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

TOOL = Path(__file__).resolve().parent.parent / "make_movies.py"


# The player's movies, as the build lists them.
NAMES = ["flvplayback", "clearoverall", "steel", "mojave", "setvolume"]


def make_movies(folder):
    subprocess.run([sys.executable, "-B", str(TOOL), str(folder), *NAMES], check=True)
    return {p.name: p.read_bytes() for p in Path(folder).iterdir()}


def tag_list(data, pos):
    """(code, body, offset of body) up to and with End; raises on a tag that
    runs past the data."""
    out = []
    while True:
        head, = struct.unpack_from("<H", data, pos)
        code, length = head >> 6, head & 0x3F
        pos += 2
        if length == 0x3F:
            length, = struct.unpack_from("<I", data, pos)
            pos += 4
        if pos + length > len(data):
            raise ValueError("tag %d runs past the end" % code)
        out.append((code, data[pos:pos + length], pos))
        pos += length
        if code == 0:
            return out, pos


def read_movie(data):
    signature, version, length = data[:3], data[3], struct.unpack_from("<I", data, 4)[0]
    body = zlib.decompress(data[8:]) if signature == b"CWS" else data[8:]
    full = data[:8] + body
    nbits = full[8] >> 3
    rect_bytes = (5 + 4 * nbits + 7) // 8
    bits = int.from_bytes(full[8:8 + rect_bytes], "big")
    total = rect_bytes * 8
    values = []
    for i in range(4):
        shift = total - 5 - (i + 1) * nbits
        values.append((bits >> shift) & ((1 << nbits) - 1))
    rate, frames = struct.unpack_from("<HH", full, 8 + rect_bytes)
    tags, end = tag_list(full, 8 + rect_bytes + 4)
    return {"signature": signature.decode(), "version": version, "declared": length,
            "size": len(full), "end": end, "width": (values[1] - values[0]) // 20,
            "height": (values[3] - values[2]) // 20, "rate": rate / 256, "frames": frames,
            "tags": tags}


def actions(block, base=0):
    """(code, payload, offset of payload) of each action up to the closing 0."""
    out, pos = [], 0
    while block[pos] != 0:
        code = block[pos]
        if code >= 0x80:
            length, = struct.unpack_from("<H", block, pos + 1)
            out.append((code, block[pos + 3:pos + 3 + length], base + pos + 3))
            pos += 3 + length
        else:
            out.append((code, b"", base + pos + 1))
            pos += 1
    return out


def pool(block):
    code, payload, _ = actions(block)[0]
    assert code == 0x88
    return payload[2:].split(b"\0")[:-1]


def matrix_length(data, pos):
    """Bytes of the MATRIX record at pos."""
    bits = int.from_bytes(data[pos:pos + 40], "big")
    total, used = min(40, len(data) - pos) * 8, 0

    def take(count):
        nonlocal used
        used += count
        return (bits >> (total - used)) & ((1 << count) - 1)

    for _ in range(2):  # scale, rotation
        if take(1):
            n = take(5)
            take(2 * n)
    n = take(5)
    take(2 * n)
    return (used + 7) // 8


class MoviesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.files = make_movies(cls.folder.name)
        cls.movies = {name: read_movie(data) for name, data in cls.files.items()}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_tool_writes_the_same_bytes_every_time(self):
        with tempfile.TemporaryDirectory() as again:
            self.assertEqual(make_movies(again), self.files)

    def test_headers(self):
        table = {
            "flvplayback.swf": ("CWS", 8, 550, 400, 12, 2),
            "clearoverall.swf": ("CWS", 8, 720, 400, 12, 1),
            "steel.swf": ("CWS", 8, 720, 400, 12, 1),
            "mojave.swf": ("CWS", 8, 720, 400, 12, 1),
            "setvolume.swf": ("FWS", 6, 550, 400, 12, 2),
        }
        self.assertEqual(set(self.movies), set(table))
        for name, expected in table.items():
            with self.subTest(movie=name):
                m = self.movies[name]
                self.assertEqual((m["signature"], m["version"], m["width"], m["height"],
                                  m["rate"], m["frames"]), expected)

    def test_tags_fill_the_declared_length_and_show_every_frame(self):
        for name, m in self.movies.items():
            with self.subTest(movie=name):
                self.assertEqual(m["declared"], m["size"])
                self.assertEqual(m["end"], m["size"])
                self.assertEqual(sum(1 for code, _, _ in m["tags"] if code == 1), m["frames"])
                for code, body, _ in m["tags"]:
                    if code == 39:  # a sprite's own tags end where it does
                        inner, end = tag_list(body, 4)
                        self.assertEqual(end, len(body))
                        self.assertEqual(sum(1 for c, _, _ in inner if c == 1),
                                         struct.unpack_from("<H", body, 2)[0])

    def test_volume_level_is_the_integer_at_offsets_99_to_102(self):
        data = self.files["setvolume.swf"]
        self.assertEqual(struct.unpack_from("<i", data, 99)[0], 85)
        self.assertEqual(data[99], 85)
        frame1 = [body for code, body, _ in self.movies["setvolume.swf"]["tags"] if code == 12][0]
        base = [pos for code, _, pos in self.movies["setvolume.swf"]["tags"] if code == 12][0]
        code = actions(frame1, base)
        strings = pool(frame1)
        # push "soundvolume", (int) 85; setVariable, the int's operand at 99.
        push = code[1]
        self.assertEqual(push[0], 0x96)
        self.assertEqual(strings[push[1][1]], b"soundvolume")
        self.assertEqual(push[1][2], 7)
        self.assertEqual(push[2] + 3, 99)
        self.assertEqual(code[2][0], 0x1D)
        self.assertIn(b"Sound", strings)
        self.assertIn(b"setVolume", strings)

    def test_playback_movie_holds_the_component_named_flv_with_its_video(self):
        tags = self.movies["flvplayback.swf"]["tags"]
        top = self.names(tags)
        self.assertIn("flv", top)
        component = top["flv"]
        sprite = [body for code, body, _ in tags
                  if code == 39 and struct.unpack_from("<H", body)[0] == component][0]
        video = [body for code, body, _ in tags if code == 60][0]
        inner = self.names(tag_list(sprite, 4)[0])
        self.assertEqual(inner, {"video": struct.unpack_from("<H", video)[0]})
        init = [body for code, body, _ in tags if code == 59][0]
        self.assertEqual(struct.unpack_from("<H", init)[0], component)
        for needed in (b"contentPath", b"skin", b"volume", b"addProperty", b"ClearOverAll.swf",
                       b"NetStream", b"attachVideo", b"attachAudio", b"loadMovie", b"registerClass"):
            self.assertIn(needed, pool(init[2:]))
        frame1 = [body for code, body, _ in tags if code == 12][0]
        for needed in (b"stopflv", b"playflv", b"ExternalInterface", b"addCallback"):
            self.assertIn(needed, pool(frame1))

    def test_skins_hold_every_control_and_look_different(self):
        controls = {"playBtn", "pauseBtn", "seekTrack", "bufferFill", "seekFill", "seekHandle",
                    "muteBtn", "muteMark", "volTrack", "volFill"}
        bars = set()
        for name in ("clearoverall.swf", "steel.swf", "mojave.swf"):
            with self.subTest(skin=name):
                tags = self.movies[name]["tags"]
                self.assertEqual(set(self.names(tags)), controls)
                code = [body for c, body, _ in tags if c == 12][0]
                self.assertNotEqual(actions(code)[0][0], 0x88, "the bar's handlers use no constant pool")
                for needed in (b"onRelease", b"onPress", b"seek", b"setLevel", b"setMute", b"getLoaded"):
                    self.assertIn(needed + b"\0", code)
                # The bar is the first shape; its first fill colour tells the style.
                shape = [body for c, body, _ in tags if c == 32][0]
                bars.add(self.first_fill(shape))
        self.assertEqual(len(bars), 3)

    def test_action_code_ends_with_its_block_and_branches_land_on_instructions(self):
        for name, m in self.movies.items():
            blocks = [body for code, body, _ in m["tags"] if code == 12]
            blocks += [body[2:] for code, body, _ in m["tags"] if code == 59]
            for block in blocks:
                with self.subTest(movie=name):
                    code = actions(block)
                    starts = {offset - (3 if c >= 0x80 else 1) for c, _, offset in code}
                    last = code[-1]
                    self.assertEqual(last[2] + len(last[1]) + 1, len(block))
                    for c, payload, offset in code:
                        if c in (0x99, 0x9D):
                            target = offset + 2 + struct.unpack("<h", payload)[0]
                            self.assertTrue(target in starts or target == len(block) - 1, target)
                        if c == 0x9B:  # a function's body is whole instructions
                            size, = struct.unpack_from("<H", payload, len(payload) - 2)
                            self.assertIn(offset + len(payload) + size, starts | {len(block) - 1})

    @staticmethod
    def names(tags):
        names = {}
        for code, body, _ in tags:
            if code == 26 and body[0] & 0x20 and body[0] & 0x02:
                character, = struct.unpack_from("<H", body, 3)
                start = 5 + matrix_length(body, 5)
                names[body[start:body.index(b"\0", start)].decode()] = character
        return names

    @staticmethod
    def first_fill(shape):
        nbits = shape[2] >> 3
        pos = 2 + (5 + 4 * nbits + 7) // 8
        assert shape[pos] >= 1 and shape[pos + 1] == 0  # solid fill
        return shape[pos + 2:pos + 6]


if __name__ == "__main__":
    unittest.main()
