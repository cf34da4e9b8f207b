"""FLVPLAYBACK: the playback movie of video files.

On its stage the instance "flv" of our video component: a clip holding the
Video object "video", a NetStream over a local NetConnection that plays into
it and into the clip's sound, and a child clip "skinHolder" into which the
skin movie is loaded. The player sets three variables on it from outside:
"flv.contentPath", "flv.skin" and "flv.volume". Each is a property with a
setter that acts at once; since a variable set by path from outside may also
land as a plain value, the clip compares the three values with what it last
applied on every frame as well, so either way the change takes effect.

The interface of the component for its skins (the skin's own timeline is
`skinHolder`, so the component is its `_parent`):
  play(), pause(), seek(seconds), setLevel(0..100), setMute(flag);
  playing, muted, volume, totalTime, skinAutoHide; getTime() in seconds,
  getLoaded() the part of the file loaded, 0..1.
"""
from swftool import tags
from swftool.as2 import compile_block

WIDTH, HEIGHT = 550, 400
VIDEO_ID, COMPONENT_ID = 1, 2
CLASS_NAME = "FoliantVideo"

COMPONENT = r"""
_global.FoliantVideo = function() {};
_global.FoliantVideo.prototype = new MovieClip();
var P = _global.FoliantVideo.prototype;

P.init = function() {
  // A value set before the clip started is kept.
  if (this._contentPath == undefined) { this._contentPath = ""; }
  if (this._skin == undefined) { this._skin = "ClearOverAll.swf"; }
  if (this._volume == undefined) { this._volume = 100; }
  this.autoPlay = true;
  this.autoRewind = true;
  this.autoSize = false;
  this.bufferTime = 0.1;
  this.isLive = false;
  this.maintainAspectRatio = false;
  this.skinAutoHide = true;
  this.totalTime = 0;
  this.playing = false;
  this.muted = false;
  this.loadedPath = "";
  this.loadedSkin = undefined;
  this.appliedVolume = undefined;
  this.nc = new NetConnection();
  this.nc.connect(null);
  this.ns = new NetStream(this.nc);
  this.ns.setBufferTime(this.bufferTime);
  this.ns.owner = this;
  this.ns.onStatus = function(info) { this.owner.streamStatus(info.code); };
  this.ns.onMetaData = function(data) {
    if (data.duration > 0) { this.owner.totalTime = data.duration; }
  };
  this.video.attachVideo(this.ns);
  this.attachAudio(this.ns);
  this.sound = new Sound(this);
  this.poll();
  this.onEnterFrame = function() { this.poll(); };
};

// Applies whatever of contentPath, skin and volume differs from what was
// last applied.
P.poll = function() {
  if (this.ns == undefined) { return; }
  if (this.contentPath != this.loadedPath) { this.load(this.contentPath); }
  if (this.skin != this.loadedSkin) { this.loadSkin(this.skin); }
  if (this.volume != this.appliedVolume) { this.applyVolume(this.volume); }
};

P.load = function(path) {
  this.loadedPath = path;
  this._contentPath = path;
  this.totalTime = 0;
  if (path == undefined || path == "") {
    this.ns.close();
    this.playing = false;
    return;
  }
  this.ns.play(path);
  this.playing = true;
  if (!this.autoPlay) {
    this.ns.pause(true);
    this.playing = false;
  }
};

P.loadSkin = function(name) {
  this.loadedSkin = name;
  this._skin = name;
  var holder = this.createEmptyMovieClip("skinHolder", 10);
  if (name != undefined && name != "") { holder.loadMovie(name); }
};

P.applyVolume = function(value) {
  this.appliedVolume = value;
  var level = Number(value);
  if (isNaN(level)) { level = 100; }
  if (level < 0) { level = 0; }
  if (level > 100) { level = 100; }
  this._volume = level;
  this.updateSound();
};

P.updateSound = function() {
  if (this.muted) { this.sound.setVolume(0); } else { this.sound.setVolume(this._volume); }
};

P.streamStatus = function(code) {
  if (code == "NetStream.Play.Stop") {
    if (this.autoRewind) { this.ns.seek(0); }
    this.ns.pause(true);
    this.playing = false;
  }
};

P.play = function() {
  if (this.loadedPath != "" && !this.playing) {
    this.ns.pause(false);
    this.playing = true;
  }
};
P.pause = function() {
  this.ns.pause(true);
  this.playing = false;
};
P.seek = function(seconds) { this.ns.seek(seconds); };
P.getTime = function() { return this.ns.time; };
P.getLoaded = function() {
  if (this.ns.bytesTotal > 0) { return this.ns.bytesLoaded / this.ns.bytesTotal; }
  return 0;
};
P.setLevel = function(level) { this.volume = level; };
P.setMute = function(flag) {
  this.muted = flag;
  this.updateSound();
};

P.getContentPath = function() { return this._contentPath; };
P.setContentPath = function(value) { this._contentPath = value; this.poll(); };
P.getSkin = function() { return this._skin; };
P.setSkin = function(value) { this._skin = value; this.poll(); };
P.getVolume = function() { return this._volume; };
P.setVolume = function(value) { this._volume = value; this.poll(); };
P.addProperty("contentPath", P.getContentPath, P.setContentPath);
P.addProperty("skin", P.getSkin, P.setSkin);
P.addProperty("volume", P.getVolume, P.setVolume);

Object.registerClass("FoliantVideo", _global.FoliantVideo);
"""

FRAME1 = r"""
flv.init();
flash.external.ExternalInterface.addCallback("stopflv", null, function() { flv.pause(); });
flash.external.ExternalInterface.addCallback("playflv", null, function() { flv.play(); });
"""

FRAME2 = "stop();"


def build():
    body = (
        tags.file_attributes()
        + tags.background((0, 0, 0))
        + tags.define_video_stream(VIDEO_ID, WIDTH, HEIGHT)
        + tags.define_sprite(COMPONENT_ID, [tags.place(1, VIDEO_ID, name="video")])
        + tags.export_assets((COMPONENT_ID, CLASS_NAME))
        + tags.do_init_action(COMPONENT_ID, compile_block(COMPONENT))
        + tags.place(1, COMPONENT_ID, name="flv")
        + tags.do_action(compile_block(FRAME1))
        + tags.show_frame()
        + tags.do_action(compile_block(FRAME2))
        + tags.show_frame()
        + tags.end()
    )
    return tags.movie(8, WIDTH, HEIGHT, 12, 2, body, compressed=True)
