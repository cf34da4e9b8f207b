"""The control bar that the three skin movies share; each skin gives its
style (colours, and whether the bar hides when the mouse leaves the video).

A skin is loaded into the video component's `skinHolder` clip, so its own
timeline's `_parent` is the component (see flvplayback.py for the
interface). The bar lies along the bottom of the component's 550 x 400
video: play and pause, a seek bar (click or drag) with the buffered part
behind the played part, mute, and a volume bar (click or drag).
"""
from swftool import tags
from swftool.as2 import compile_block
from swftool.shapes import define_button, define_shape, rectangle

STAGE_WIDTH, STAGE_HEIGHT = 720, 400
VIDEO_WIDTH, VIDEO_HEIGHT = 550, 400
BAR_HEIGHT = 40
BAR_Y = VIDEO_HEIGHT - BAR_HEIGHT
SEEK_X, SEEK_WIDTH = 48, 320
VOLUME_X, VOLUME_WIDTH = 440, 96
TRACK_Y, TRACK_HEIGHT = BAR_Y + 16, 8

CODE = r"""
var comp = this._parent;
playBtn.onRelease = function() { comp.play(); };
pauseBtn.onRelease = function() { comp.pause(); };
muteBtn.onRelease = function() { comp.setMute(!comp.muted); };

// A press acts at once, since a quick click may be released before the
// next frame; the frames that follow while it is held drag.
function releaseTrack() { this.dragging = false; }
seekTrack.onPress = function() {
  this.dragging = true;
  if (comp.totalTime > 0) { comp.seek(trackPoint(this) * comp.totalTime); }
};
volTrack.onPress = function() {
  this.dragging = true;
  comp.setLevel(Math.round(trackPoint(this) * 100));
};
seekTrack.onRelease = releaseTrack;
seekTrack.onReleaseOutside = releaseTrack;
volTrack.onRelease = releaseTrack;
volTrack.onReleaseOutside = releaseTrack;

// Where the mouse is along a track, 0 to 1.
function trackPoint(track) {
  var f = track._xmouse / track._width;
  if (f < 0) { f = 0; }
  if (f > 1) { f = 1; }
  return f;
}

this.onEnterFrame = function() {
  var c = this._parent;
  this.playBtn._visible = !c.playing;
  this.pauseBtn._visible = c.playing;

  var total = c.totalTime;
  var time = c.getTime();
  if (this.seekTrack.dragging && total > 0) {
    time = trackPoint(this.seekTrack) * total;
    c.seek(time);
  }
  var played = 0;
  if (total > 0) { played = time / total; }
  if (played > 1) { played = 1; }
  this.seekFill._xscale = played * 100;
  this.seekHandle._x = this.seekTrack._x + played * this.seekTrack._width;
  this.bufferFill._xscale = c.getLoaded() * 100;

  if (this.volTrack.dragging) { c.setLevel(Math.round(trackPoint(this.volTrack) * 100)); }
  this.volFill._xscale = Number(c.volume);
  this.muteMark._visible = c.muted;
  AUTOHIDE
};
"""

AUTOHIDE = r"""
  if (c.skinAutoHide) {
    this._visible = this._xmouse >= 0 && this._xmouse < VIDEO_WIDTH
                    && this._ymouse >= 0 && this._ymouse < VIDEO_HEIGHT;
  } else {
    this._visible = true;
  }
"""


class _Ids:
    def __init__(self):
        self.next = 1

    def __call__(self):
        self.next += 1
        return self.next - 1


def build(style):
    """style: a dict of colours (0xRRGGBB, alpha) and `autohide`."""
    ids = _Ids()
    defs, places = b"", b""
    depth = [0]

    def put(tag_bytes, char_id, name=None, x=0, y=0):
        nonlocal defs, places
        defs += tag_bytes
        depth[0] += 1
        places += tags.place(depth[0], char_id, name=name, x=x, y=y)

    def shape(polygons):
        nonlocal defs
        sid = ids()
        defs += define_shape(sid, polygons)
        return sid

    def sprite(polygons, name, x, y):
        inner = shape(polygons)
        cid = ids()
        put(tags.define_sprite(cid, [tags.place(1, inner)]), cid, name, x, y)

    def button(outline, name, x, y):
        color, hover = style["control"], style["hover"]
        up = shape([(color[0], color[1], pts) for pts in outline])
        over = shape([(hover[0], hover[1], pts) for pts in outline])
        hit = shape([(0, 0, rectangle(-2, -2, 28, 28))])
        cid = ids()
        put(define_button(cid, up, over, over, hit), cid, name, x, y)

    # The bar and its decoration.
    bar = [(style["bar"][0], style["bar"][1], rectangle(0, BAR_Y, VIDEO_WIDTH, BAR_HEIGHT))]
    for color, alpha, y, h in style.get("bands", []):
        bar.append((color, alpha, rectangle(0, BAR_Y + y, VIDEO_WIDTH, h)))
    sid = shape(bar)
    depth[0] += 1
    places += tags.place(depth[0], sid)

    # Play (a triangle) and pause (two bars), in the same place.
    button([[(4, 2), (22, 12), (4, 22)]], "playBtn", 12, BAR_Y + 8)
    button([rectangle(5, 3, 5, 18), rectangle(14, 3, 5, 18)], "pauseBtn", 12, BAR_Y + 8)

    # The seek bar: track, buffered part, played part, handle.
    track = lambda key, w: [(style[key][0], style[key][1], rectangle(0, 0, w, TRACK_HEIGHT))]
    sprite(track("track", SEEK_WIDTH), "seekTrack", SEEK_X, TRACK_Y)
    sprite(track("buffer", SEEK_WIDTH), "bufferFill", SEEK_X, TRACK_Y)
    sprite(track("played", SEEK_WIDTH), "seekFill", SEEK_X, TRACK_Y)
    sprite([(style["control"][0], style["control"][1], rectangle(-3, -4, 6, TRACK_HEIGHT + 8))],
           "seekHandle", SEEK_X, TRACK_Y)

    # Mute: a loudspeaker, and a cross over it while muted.
    button([[(3, 8), (9, 8), (16, 2), (16, 22), (9, 16), (3, 16)]], "muteBtn", 392, BAR_Y + 8)
    sprite([(style["mute"][0], style["mute"][1], [(18, 6), (20, 6), (26, 18), (24, 18)]),
            (style["mute"][0], style["mute"][1], [(24, 6), (26, 6), (20, 18), (18, 18)])],
           "muteMark", 392, BAR_Y + 8)

    # The volume bar.
    sprite(track("track", VOLUME_WIDTH), "volTrack", VOLUME_X, TRACK_Y)
    sprite(track("played", VOLUME_WIDTH), "volFill", VOLUME_X, TRACK_Y)

    autohide = AUTOHIDE if style["autohide"] else ""
    autohide = autohide.replace("VIDEO_WIDTH", str(VIDEO_WIDTH)).replace("VIDEO_HEIGHT", str(VIDEO_HEIGHT))
    # No constant pool: the handlers run later, from mouse events, and a
    # runtime may then read string indices against another movie's pool
    # (Ruffle does: the bar's presses reached the handlers but acted on the
    # wrong names). Strings pushed inline mean the same in every runtime.
    code = compile_block(CODE.replace("AUTOHIDE", autohide), pool=False)

    body = (tags.file_attributes() + tags.background(style["background"]) + defs + places
            + tags.do_action(code) + tags.show_frame() + tags.end())
    return tags.movie(8, STAGE_WIDTH, STAGE_HEIGHT, 12, 1, body, compressed=True)
