#!/usr/bin/env python3
"""Writes a small video book's folder: book.swf, ExeConfig.xml and the video.

book.swf loads the player's playback movie by its bare name
("flvplayback.swf") into level 1 with a getURL action of frame 1, waits
until its component "flv" is there and then sets the component's
contentPath to "video/lesson.flv", its skin to "steel.swf" and its volume
to 80, in the order the player itself sets them. The video is found the way
a book finds every file: relative to the playback movie, which the player
serves from the same virtual folder as the book's own files. Frame 2 stops.

The output depends on nothing but this script and the video given.

usage: make_video_book.py OUTPUT_DIR VIDEO.flv
"""
import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "swf"))

from swftool import tags  # noqa: E402
from swftool.as2 import compile_block  # noqa: E402
from swftool.asm import assemble  # noqa: E402

STAGE_WIDTH, STAGE_HEIGHT = 550, 400
BACKGROUND = (0x20, 0x24, 0x2C)
VIDEO_NAME = "video/lesson.flv"
CAPTION = "Foliant Video Book"

START_VIDEO = """
var started = false;
_root.onEnterFrame = function() {
  if (!started && _level1.flv != undefined) {
    started = true;
    _level1.flv.contentPath = "%s";
    _level1.flv.skin = "steel.swf";
    _level1.flv.volume = 80;
  }
};
""" % VIDEO_NAME

CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<ExeConfig>
  <ExeCaption>%s</ExeCaption>
  <WindowOpenMode>1</WindowOpenMode>
  <WindowOpenWidth>590</WindowOpenWidth>
  <WindowOpenHeight>480</WindowOpenHeight>
</ExeConfig>
""" % CAPTION


def swf():
    load = assemble('getURL "flvplayback.swf", "_level1"').block()
    body = (tags.file_attributes() + tags.background(BACKGROUND)
            + tags.do_action(load) + tags.do_action(compile_block(START_VIDEO)) + tags.show_frame()
            + tags.do_action(assemble("stop").block()) + tags.show_frame()
            + tags.end())
    return tags.movie(8, STAGE_WIDTH, STAGE_HEIGHT, 12, 2, body, compressed=False)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    out, video = Path(sys.argv[1]), Path(sys.argv[2])
    (out / VIDEO_NAME).parent.mkdir(parents=True, exist_ok=True)
    (out / "book.swf").write_bytes(swf())
    (out / "ExeConfig.xml").write_text(CONFIG, encoding="utf-8")
    shutil.copyfile(video, out / VIDEO_NAME)


if __name__ == "__main__":
    main()
