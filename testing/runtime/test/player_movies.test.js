'use strict';
// The player's own movies (tools/swf/movies) in a real runtime. A root movie
// of ours loads flvplayback.swf into level 1, as the player loads it into a
// layer of the control, and sets the component's variables by their paths
// as the player does ("flv.contentPath", "flv.skin", "flv.volume"); it
// answers what the component reports through ExternalInterface.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const os = require('node:os');
const { execFileSync } = require('node:child_process');
const { openMovie, near, waitFor } = require('../lib/harness');
const { as2Movie } = require('../lib/as2movie');

const FLV = process.env.FOLIANT_TEST_FLV;
const MOVIES = process.env.FOLIANT_MOVIES_DIR;
const skip = (!FLV && 'FOLIANT_TEST_FLV unset') || (!MOVIES && 'FOLIANT_MOVIES_DIR unset');

// The root stage is larger than the 550 x 400 video, so that the mouse can
// leave the video and stay on the stage.
const WIDTH = 720;
const HEIGHT = 480;
const VIDEO = { x: 0, y: 0, w: 550, h: 360 }; // the video above the bar
const BAR = { x: 0, y: 360, w: 550, h: 40 };
const PLAY_PAUSE = [24, 380];
const MUTE = [404, 380];
const seekAt = (share) => [48 + Math.round(share * 320), 380]; // the seek track, 320 wide
const volumeAt = (share) => [440 + Math.round(share * 96), 380]; // the volume track, 96 wide
const VIDEO_SECONDS = 8;
const BOOK_BACKGROUND = [0x20, 0x24, 0x2c]; // the demo video book's stage

// Loads `movie` into level 1; setVar(name, value) sets flv.<name> there,
// state() answers "time playing soundVolume volume totalTime" once the
// component runs, globalVolume() the volume of a Sound with no target.
const rootMovie = (movie) => as2Movie({ width: WIDTH, height: HEIGHT, frames: [`
var EI = flash.external.ExternalInterface;
var loader = new MovieClipLoader();
loader.loadClip("${movie}", 1);
EI.addCallback("setVar", null, function(name, value) { _level1.flv[name] = value; return true; });
EI.addCallback("state", null, function() {
  var f = _level1.flv;
  if (f.ns == undefined) { return null; }
  return f.getTime() + " " + f.playing + " " + f.sound.getVolume() + " " + f.volume + " " + f.totalTime;
});
EI.addCallback("globalVolume", null, function() { var s = new Sound(); return s.getVolume(); });
EI.call("ready");
stop();
`] });

const movieFile = (name) => path.join(MOVIES, name);

async function open(t, { movie = 'flvplayback.swf', files = {} } = {}) {
  const all = {
    'root.swf': rootMovie(movie),
    'clips/test.flv': FLV,
    ...Object.fromEntries(['flvplayback.swf', 'clearoverall.swf', 'steel.swf', 'mojave.swf']
      .map((n) => [n, movieFile(n)])),
    ...files,
  };
  const m = await openMovie({ movie: 'root.swf', files: all, width: WIDTH, height: HEIGHT,
    pageFunctions: { ready: null } });
  t.after(() => m.close());
  await m.waitUntilRunning();
  await m.waitForCall('ready');
  return m;
}

const explain = (m) => async (e) => {
  e.message += `\nasked for: ${m.server.requests.join(', ')}\npage console:\n  ${m.console
    .filter((l) => !/GL Driver|no decoded frame|mpa:|log\./.test(l)).join('\n  ')}`;
  throw e;
};

async function state(m) {
  const text = await m.callMovie('state');
  if (!text) return null;
  const [time, playing, soundVolume, volume, totalTime] = text.split(' ');
  return { time: Number(time), playing: playing === 'true', soundVolume: Number(soundVolume),
    volume: Number(volume), totalTime: Number(totalTime) };
}

/** Starts the component with the test video, the skin `skin` and `volume`, as the player does. */
async function startVideo(m, skin, volume = '100') {
  await waitFor('the component to run', () => state(m));
  for (const [name, value] of [['contentPath', 'clips/test.flv'], ['skin', skin], ['volume', volume]]) {
    assert.equal(await m.callMovie('setVar', name, value), true);
  }
}

async function waitForState(m, what, check, timeout = 15000) {
  let last;
  return waitFor(what, async () => {
    last = await state(m);
    return last && check(last) ? last : false;
  }, { timeout, interval: 100 }).catch((e) => {
    e.message += ` (the component's last state: ${JSON.stringify(last)})`;
    throw e;
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Share of the sampled pixels of `area` that differ between two shots. */
function changed(a, b, { x, y, w, h }) {
  let differ = 0;
  let all = 0;
  for (let py = y; py < y + h; py += 4) {
    for (let px = x; px < x + w; px += 4, all++) if (!near(a.pixel(px, py), b.pixel(px, py), 24)) differ++;
  }
  return differ / all;
}

function distinctColours(shot, { x, y, w, h }) {
  const seen = new Set();
  for (let py = y; py < y + h; py += 4) {
    for (let px = x; px < x + w; px += 4) seen.add(shot.pixel(px, py).slice(0, 3).map((v) => v >> 5).join());
  }
  return seen.size;
}

/**
 * Clicks at stage coordinates after the mouse has come to rest there:
 * Ruffle hands a mouse move on only when the next input event arrives, and
 * a press may otherwise find the mouse where the last click left it.
 */
async function clickAt(m, x, y) {
  await m.moveMouse(x, y);
  await m.moveMouse(x, y + 1);
  await sleep(150);
  await m.click(x, y);
}

/**
 * A screenshot once `area` has stood still over two shots in a row and
 * `ready` holds for it: the movie has drawn what it was told, however
 * long that took on a loaded machine.
 */
async function settledShot(m, what, area, ready = () => true, timeout = 15000) {
  let last = await m.screenshot();
  return waitFor(what, async () => {
    const next = await m.screenshot();
    const still = changed(last, next, area) === 0 && ready(next);
    last = next;
    return still ? next : false;
  }, { timeout, interval: 150 }).catch(explain(m));
}

/** Two screenshots `ms` apart. */
async function twoShots(m, ms) {
  const first = await m.screenshot();
  await sleep(ms);
  return [first, await m.screenshot()];
}

test('the video plays in the component, the bar pauses, resumes and seeks it, and it rewinds at the end', { skip }, async (t) => {
  const m = await open(t);
  await m.moveMouse(275, 200);
  await startVideo(m, 'steel.swf');
  const playing = await waitForState(m, 'the video to play', (s) => s.playing && s.time > 0.3).catch(explain(m));
  assert.ok(Math.abs(playing.totalTime - VIDEO_SECONDS) < 0.5, `total time ${playing.totalTime}`);

  // the pattern fills the video's area and moves
  let [a, b] = await twoShots(m, 600);
  assert.ok(distinctColours(a, VIDEO) >= 8, 'the pattern shows in the video area');
  assert.ok(changed(a, b, VIDEO) > 0.02, 'the picture changes while it plays');

  // pause, then play again, with the bar's button
  await clickAt(m, ...PLAY_PAUSE);
  await waitForState(m, 'the video to pause', (s) => !s.playing).catch(explain(m));
  await settledShot(m, 'the paused picture to settle', VIDEO);
  [a, b] = await twoShots(m, 600);
  assert.equal(changed(a, b, VIDEO), 0, 'the picture stands still while paused');
  const paused = await state(m);
  await clickAt(m, ...PLAY_PAUSE);
  await waitForState(m, 'the video to play again', (s) => s.playing && s.time > paused.time + 0.3).catch(explain(m));

  // paused, a click on the seek track moves the time there and shows that frame
  await clickAt(m, ...PLAY_PAUSE);
  await waitForState(m, 'the video to pause', (s) => !s.playing).catch(explain(m));
  // (Ruffle does not draw the frame sought until the video plays on.)
  const sought = 0.75 * playing.totalTime;
  for (const share of [0.25, 0.75]) {
    const want = share * playing.totalTime;
    await clickAt(m, ...seekAt(share));
    await waitForState(m, `a click at ${share} of the seek track to seek to ${want.toFixed(2)} s`,
      (s) => !s.playing && Math.abs(s.time - want) < 0.2).catch(explain(m));
  }
  await clickAt(m, ...PLAY_PAUSE);
  await waitForState(m, 'the video to play on from the time sought',
    (s) => s.playing && s.time > sought && s.time < sought + 1.5).catch(explain(m));

  // at the end the video goes back to the start and stops
  await waitForState(m, 'the rewind at the end', (s) => !s.playing && s.time < 0.2, 20000).catch(explain(m));
  assert.deepEqual(m.refused, []);
});

test('flv.volume reaches the component\'s sound, so do the bar\'s volume track and mute; stopflv and playflv pause and resume', { skip }, async (t) => {
  const m = await open(t);
  await startVideo(m, '', '40');
  const s = await waitForState(m, 'the video to play', (v) => v.playing && v.time > 0.2).catch(explain(m));
  assert.equal(s.volume, 40);
  assert.equal(s.soundVolume, 40);
  assert.equal(await m.callMovie('setVar', 'volume', '100'), true);
  await waitForState(m, 'the volume back at 100', (v) => v.soundVolume === 100).catch(explain(m));

  // the bar's volume track and mute button
  await m.moveMouse(275, 200);
  const before = await m.screenshot();
  assert.equal(await m.callMovie('setVar', 'skin', 'mojave.swf'), true);
  await settledShot(m, 'the mojave bar to show', BAR, (s) => changed(s, before, BAR) > 0.3);
  for (const [what, click, volume, soundVolume] of [
    ['a click at 0.2 of the volume track', volumeAt(0.2), 20, 20],
    ['a click at 0.8 of the volume track', volumeAt(0.8), 80, 80],
    ['mute', MUTE, 80, 0],
    ['mute again', MUTE, 80, 80],
  ]) {
    await clickAt(m, ...click);
    await waitForState(m, `${what} to give volume ${volume}, sound ${soundVolume}`,
      (v) => v.volume === volume && v.soundVolume === soundVolume).catch(explain(m));
  }

  await m.callMovie('stopflv');
  const stopped = await waitForState(m, 'stopflv to pause', (v) => !v.playing).catch(explain(m));
  await sleep(500);
  assert.ok((await state(m)).time - stopped.time < 0.1, 'the time stands while stopped');
  await m.callMovie('playflv');
  await waitForState(m, 'playflv to resume', (v) => v.playing && v.time > stopped.time + 0.3).catch(explain(m));
});

test('each skin draws its own bar, none draws none, and the clear skin hides off the video', { skip }, async (t) => {
  const m = await open(t);
  await m.moveMouse(275, 200);
  await startVideo(m, '');
  await waitForState(m, 'the video to play', (s) => s.playing && s.time > 0.5).catch(explain(m));
  await m.callMovie('stopflv');
  await waitForState(m, 'the video to stop', (s) => !s.playing).catch(explain(m));
  let previous = await settledShot(m, 'the stopped picture to settle', VIDEO);

  // Each skin's bar, once it has replaced the one before (the same bar
  // again for a skin seen before) and stands still.
  const bars = {};
  for (const skin of ['', 'steel.swf', 'clearoverall.swf', 'mojave.swf', '']) {
    await m.callMovie('setVar', 'skin', skin);
    const seen = bars[skin];
    const key = seen ? `${skin} again` : skin;
    bars[key] = await settledShot(m, `the bar of "${skin}"`, BAR,
      (s) => (seen ? changed(s, seen, BAR) === 0 : skin === '' || changed(s, previous, BAR) > 0.3));
    previous = bars[key];
  }
  assert.equal(changed(bars[''], bars[' again'], BAR), 0, 'no skin, no bar');
  const names = ['', 'steel.swf', 'clearoverall.swf', 'mojave.swf'];
  for (const [i, one] of names.entries()) {
    for (const other of names.slice(i + 1)) {
      assert.ok(changed(bars[one], bars[other], BAR) > 0.3, `the bars of "${one}" and "${other}" differ`);
    }
    assert.equal(changed(bars[''], bars[one], VIDEO), 0, `"${one}" leaves the video above the bar alone`);
  }

  // the clear skin shows while the mouse is over the video only
  await m.callMovie('setVar', 'skin', 'clearoverall.swf');
  const hover = (x, y) => m.moveMouse(x, y).then(() => sleep(200)).then(() => m.moveMouse(x + 1, y));
  for (const [x, y, shown] of [[650, 450, false], [275, 200, true], [700, 200, false]]) {
    await hover(x, y);
    const want = shown ? bars['clearoverall.swf'] : bars[''];
    await m.waitForPicture(`the clear bar ${shown ? 'shown' : 'hidden'} with the mouse at ${x},${y}`,
      (s) => changed(s, want, BAR) === 0).catch(explain(m));
  }
});

test('the volume movie, patched at byte 99 and loaded into level 1, sets the global volume', { skip }, async (t) => {
  const bytes = Buffer.from(fs.readFileSync(movieFile('setvolume.swf')));
  assert.equal(bytes[99], 85);
  bytes[99] = 40;
  const m = await open(t, { movie: 'setvolume40.swf', files: { 'setvolume40.swf': bytes } });
  await waitFor('the global volume to read 40', async () => (await m.callMovie('globalVolume')) === 40)
    .catch(explain(m));
});

test('the demo video book\'s movie plays its video from its own folder, a click pauses it', { skip }, async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'foliant-video-book-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  execFileSync('python3', ['-B', path.join(__dirname, '..', '..', '..', 'tools', 'sample', 'make_video_book.py'), folder, FLV]);
  const files = {
    'book.swf': fs.readFileSync(path.join(folder, 'book.swf')),
    'video/lesson.flv': fs.readFileSync(path.join(folder, 'video', 'lesson.flv')),
  };
  const stage = { x: 0, y: 0, w: 640, h: 480 };
  const m = await openMovie({ movie: 'book.swf', files, width: stage.w, height: stage.h, pageFunctions: {} });
  t.after(() => m.close());
  await m.waitUntilRunning();
  await waitFor('the video to fill the stage and move', async () => {
    const [a, b] = await twoShots(m, 500);
    return distinctColours(a, stage) >= 8 && changed(a, b, stage) > 0.02;
  }, { timeout: 20000, interval: 200 }).catch(explain(m));
  const corner = (await m.screenshot()).pixel(630, 470);
  assert.ok(!near(corner, BOOK_BACKGROUND, 24), 'the doubled picture reaches the stage\'s far corner');

  await clickAt(m, 320, 240);
  await waitFor('the picture to stand still after a click', async () => {
    const [a, b] = await twoShots(m, 600);
    return changed(a, b, stage) === 0;
  }, { timeout: 10000, interval: 200 }).catch(explain(m));
  await clickAt(m, 320, 240);
  await waitFor('the picture to move again after a second click', async () => {
    const [a, b] = await twoShots(m, 500);
    return changed(a, b, stage) > 0.02;
  }, { timeout: 10000, interval: 200 }).catch(explain(m));
  assert.deepEqual(m.server.movieRequests().filter((n) => n !== 'book.swf'), ['video/lesson.flv']);
  assert.deepEqual(m.refused, []);
});
