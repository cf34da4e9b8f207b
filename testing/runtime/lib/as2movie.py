#!/usr/bin/env python3
"""Writes a test movie from ActionScript 2 with our SWF tool (tools/swf).

Reads JSON from standard input: {"width", "height", "frames": [source, ...],
"video": {"name", "width", "height"} (optional)} (one action block per frame;
SWF 8, 12 frames per second, a white background; the video object, if any,
placed at the stage's top left corner before the first frame's actions) and
writes the movie's bytes to standard output.
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "swf"))

from swftool import tags  # noqa: E402
from swftool.as2 import compile_block  # noqa: E402

VIDEO_ID = 1


def main():
    request = json.load(sys.stdin)
    body = tags.file_attributes() + tags.background((0xFF, 0xFF, 0xFF))
    video = request.get("video")
    if video:
        body += tags.define_video_stream(VIDEO_ID, video["width"], video["height"])
        body += tags.place(1, VIDEO_ID, name=video["name"])
    for source in request["frames"]:
        body += tags.do_action(compile_block(source)) + tags.show_frame()
    body += tags.end()
    data = tags.movie(8, request["width"], request["height"], 12, len(request["frames"]), body, compressed=False)
    sys.stdout.buffer.write(data)


if __name__ == "__main__":
    main()
