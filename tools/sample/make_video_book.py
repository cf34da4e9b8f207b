#!/usr/bin/env python3
"""Writes a small video book's folder: book.swf, ExeConfig.xml and the video.

book.swf plays "video/lesson.flv" from its own folder, the way a book finds
every file (relative to the movie, so the player serves it from the
payload), in a Video object that fills the stage: a NetStream over a local
NetConnection, the picture doubled from 320 x 240. A click pauses and
resumes it; at the end it starts again. Frame 2 stops the timeline.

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

VIDEO_WIDTH, VIDEO_HEIGHT, ZOOM = 320, 240, 2
STAGE_WIDTH, STAGE_HEIGHT = VIDEO_WIDTH * ZOOM, VIDEO_HEIGHT * ZOOM
BACKGROUND = (0x20, 0x24, 0x2C)
VIDEO_ID = 1
VIDEO_NAME = "video/lesson.flv"
CAPTION = "Foliant Video Book"

PLAY_VIDEO = """
var nc = new NetConnection();
nc.connect(null);
var ns = new NetStream(nc);
ns.onStatus = function(info) {
  if (info.code == "NetStream.Play.Stop") {
    ns.seek(0);
  }
};
_root.video.attachVideo(ns);
_root.video.smoothing = true;
ns.play("%s");
var listener = new Object();
listener.onMouseDown = function() { ns.pause(); };
Mouse.addListener(listener);
""" % VIDEO_NAME

CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<ExeConfig>
  <ExeCaption>%s</ExeCaption>
  <WindowOpenMode>1</WindowOpenMode>
  <WindowOpenWidth>680</WindowOpenWidth>
  <WindowOpenHeight>560</WindowOpenHeight>
</ExeConfig>
""" % CAPTION


def swf():
    body = (tags.file_attributes() + tags.background(BACKGROUND)
            + tags.define_video_stream(VIDEO_ID, VIDEO_WIDTH, VIDEO_HEIGHT)
            + tags.place(1, VIDEO_ID, name="video", scale_x=ZOOM, scale_y=ZOOM)
            + tags.do_action(compile_block(PLAY_VIDEO)) + tags.show_frame()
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
