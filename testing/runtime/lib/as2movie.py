#!/usr/bin/env python3
"""Writes a test movie from ActionScript 2 with our SWF tool (tools/swf).

Reads JSON from standard input: {"width", "height", "frames": [source, ...]}
(one action block per frame; SWF 8, 12 frames per second, a white
background) and writes the movie's bytes to standard output.
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "swf"))

from swftool import tags  # noqa: E402
from swftool.as2 import compile_block  # noqa: E402


def main():
    request = json.load(sys.stdin)
    body = tags.file_attributes() + tags.background((0xFF, 0xFF, 0xFF))
    for source in request["frames"]:
        body += tags.do_action(compile_block(source)) + tags.show_frame()
    body += tags.end()
    data = tags.movie(8, request["width"], request["height"], 12, len(request["frames"]), body, compressed=False)
    sys.stdout.buffer.write(data)


if __name__ == "__main__":
    main()
