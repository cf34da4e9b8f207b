'use strict';
// The harness itself, on a small movie written here: the page calls the
// movie's ExternalInterface callbacks and sees what they draw, the movie
// calls the page's functions, clicks land at stage coordinates, and the test
// video made at build time plays through a NetStream from a relative name.
// The movie is written from ActionScript with our SWF tool.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openMovie, near, waitFor } = require('../lib/harness');
const { as2Movie } = require('../lib/as2movie');

const FLV = process.env.FOLIANT_TEST_FLV;
const WIDTH = 640;
const HEIGHT = 240;
const WHITE = [255, 255, 255];

// paint(colour) fills the box 400..600 x 60..180 with the colour and
// answers "painted"; a mouse press calls the page's clicked(x, y); the
// video object plays clips/test.flv; videoTime() answers the stream's time.
const TEST_MOVIE = as2Movie({
  width: WIDTH,
  height: HEIGHT,
  video: { name: 'video', width: 320, height: 240 },
  frames: [`
var EI = flash.external.ExternalInterface;
function paint(colour) {
  _root.clear();
  _root.beginFill(colour);
  _root.moveTo(400, 60);
  _root.lineTo(600, 60);
  _root.lineTo(600, 180);
  _root.lineTo(400, 180);
  _root.lineTo(400, 60);
  _root.endFill();
  return "painted";
}
EI.addCallback("paint", null, paint);

var listener = new Object();
listener.onMouseDown = function() { EI.call("clicked", _root._xmouse, _root._ymouse); };
Mouse.addListener(listener);

var nc = new NetConnection();
nc.connect(null);
var ns = new NetStream(nc);
_root.video.attachVideo(ns);
ns.play("clips/test.flv");
EI.addCallback("videoTime", null, function() { return ns.time; });

EI.call("ready");
stop();
`],
});

async function open(t) {
  const files = { 'test.swf': TEST_MOVIE };
  if (FLV) files['clips/test.flv'] = FLV;
  const m = await openMovie({
    movie: 'test.swf', files, width: WIDTH, height: HEIGHT,
    pageFunctions: { ready: null, clicked: true },
  });
  t.after(() => m.close());
  await m.waitUntilRunning();
  await m.waitForCall('ready');
  return m;
}

const explain = (m) => async (e) => {
  const calls = await m.calls().catch(() => []);
  e.message += `\npage functions called: ${JSON.stringify(calls)}\nasked for: ${m.server.requests.join(', ')}\npage console:\n  ${m.console.join('\n  ')}`;
  throw e;
};

test('page and movie talk through ExternalInterface and the mouse', async (t) => {
  const m = await open(t);
  await m.waitForCallback('paint');
  const box = { x: 500, y: 120 };
  assert.ok(near((await m.screenshot()).pixel(box.x, box.y), WHITE), 'the box is white before any paint');

  for (const [colour, rgb] of [[0xff0000, [255, 0, 0]], [0x0000ff, [0, 0, 255]]]) {
    assert.equal(await m.callMovie('paint', colour), 'painted');
    const shot = await m.waitForPicture(`box painted ${rgb}`, (s) => near(s.pixel(box.x, box.y), rgb))
      .catch(explain(m));
    assert.ok(near(shot.pixel(620, 200), WHITE), 'nothing drawn outside the box');
  }

  for (const [x, y] of [[450, 70], [630, 230]]) {
    await m.click(x, y);
    const call = await m.waitForCall('clicked', ([cx, cy]) => cx === x && cy === y).catch(explain(m));
    assert.deepEqual(call.args, [x, y]);
  }
  assert.deepEqual(m.refused, []);
});

test('the test video plays from a name relative to the movie', { skip: !FLV && 'FOLIANT_TEST_FLV unset' }, async (t) => {
  const m = await open(t);
  await m.waitForCallback('videoTime');
  const playing = await waitForTime(m, 0.1).catch(explain(m));
  const first = await m.screenshot();
  await waitForTime(m, playing + 0.5).catch(explain(m));
  const later = await m.screenshot();
  for (const shot of [first, later]) {
    assert.ok(distinctColours(shot, 0, 0, 320, 240) >= 8, 'the pattern shows in the video object');
    assert.ok(near(shot.pixel(500, 120), WHITE), 'nothing drawn beside the video object');
  }
  // the pattern moves: half a second later the picture differs
  assert.ok(changed(first, later, 0, 0, 320, 240) > 0.02, 'the video moves');
  assert.ok(m.server.movieRequests().includes('clips/test.flv'));
  assert.deepEqual(m.refused, []);
});

/** Waits until the stream's time reaches `seconds`; answers the time read then. */
async function waitForTime(m, seconds) {
  return waitFor(`the stream's time to reach ${seconds} s`, async () => {
    const time = await m.callMovie('videoTime');
    return time >= seconds ? time : false;
  }, { timeout: 15000, interval: 100 });
}

function distinctColours(shot, x0, y0, w, h) {
  const seen = new Set();
  for (let y = y0; y < y0 + h; y += 4) {
    for (let x = x0; x < x0 + w; x += 4) seen.add(shot.pixel(x, y).slice(0, 3).map((v) => v >> 5).join());
  }
  return seen.size;
}

function changed(a, b, x0, y0, w, h) {
  let differ = 0;
  let all = 0;
  for (let y = y0; y < y0 + h; y += 4) {
    for (let x = x0; x < x0 + w; x += 4, all++) if (!near(a.pixel(x, y), b.pixel(x, y), 24)) differ++;
  }
  return differ / all;
}
