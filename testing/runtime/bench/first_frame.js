#!/usr/bin/env node
'use strict';
// Time to the first frame: from asking headless Chromium for a book's page
// to the first frame the browser draws in which a point where the sample
// movie draws (its title bar, on the stage's background colour before the
// page's picture has come) differs from the page's own background. The browser is started once;
// each run opens the page in a new context, so nothing is cached from the
// run before, and refuses requests outside the page's origin.
//
//   node testing/runtime/bench/first_frame.js [--runs N] [--pack FOLIANT-PACK] ADDRESS|BOOK.exe|BOOK-FOLDER
//
// ADDRESS (http://...) is measured as it is; a book is served by
// `foliant-pack serve` (FOLIANT_PACK, or build/native's), started here once.
// Prints one line per run and then a summary, key=value pairs after a fixed
// first word:
//   first_frame run=1 ms=612.3 before_ms=571.0
//   first_frame_summary runs=5 median_ms=598.1 min_ms=580.2 max_ms=640.9 address=http://127.0.0.1:41234/
// `ms` is when the browser drew that frame, `before_ms` when it drew the one
// before it, which showed the page's background there.
//
// Others require() it: measureFirstFrame(address, options) answers the runs.

const { chromium } = require('playwright-core');
const { CHROMIUM, CHROMIUM_ARGS } = require('../lib/harness');
const { decodePng } = require('../lib/picture');
const { playerBox, pageBackground } = require('../lib/ruffle_probes');
const { boxPixel, POINTS } = require('../lib/sample_page');
const { servePack, PACK } = require('../lib/pack_serve');

const TITLE_BAR = POINTS.find((p) => p.what === 'title bar');

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

/** True when some channel of [r, g, b] `a` differs from `b` by more than `tolerance`. */
function differs(a, b, tolerance = 8) {
  return b.some((v, i) => Math.abs(a[i] - v) > tolerance);
}

/**
 * One run in `browser` (playwright's Chromium): a new context records every
 * frame the compositor draws (Chrome's screencast, each frame stamped with
 * the time it was drawn) while it opens `address`. Once the player element
 * is in place, the frames are read in order at the point `stagePoint` of
 * the stage (default the sample's title bar): the first frame is the first
 * that differs from the page's background after one that showed it.
 * Answers { ms, beforeMs } from the moment the page was asked for: the
 * frame's time and that of the frame before it; and startMs, that moment
 * (Unix ms), for a caller that times from an earlier event.
 */
async function firstFrameOnce(browser, address, { width = 1000, height = 700, ...options } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
  try {
    return await firstFrameIn(context, address, options);
  } finally {
    await context.close().catch(() => {});
  }
}

/**
 * The same run in a browser context of the caller's (a persistent one, say,
 * whose profile keeps what the page cached): a new page of `context`, or
 * the caller's `page` of it, which stays open, opens `address`; the context
 * stays open. `refuseOthers: false` leaves the requests alone: playwright's
 * routing, which refuses those outside the page's origin, turns the
 * browser's HTTP cache off.
 */
async function firstFrameIn(context, address, { stagePoint = TITLE_BAR, timeout = 30000, refuseOthers = true, page: given } = {}) {
  const origin = new URL(address).origin;
  const page = given || await context.newPage();
  let cdp = null;
  try {
    if (refuseOthers) {
      await context.route('**/*', (route) => (route.request().url().startsWith(origin + '/') ? route.continue() : route.abort()));
    }
    cdp = await context.newCDPSession(page);
    const frames = [];
    cdp.on('Page.screencastFrame', ({ data, metadata, sessionId }) => {
      cdp.send('Page.screencastFrameAck', { sessionId }).catch(() => {});
      frames.push({ data, metadata });
    });
    await cdp.send('Page.startScreencast', { format: 'png' });
    const start = Date.now();
    await page.goto(address, { waitUntil: 'commit', timeout });

    let box = null;
    let background = null;
    let read = 0;
    let beforeMs = 0;
    let seenBackground = false;
    while (Date.now() - start < timeout) {
      if (!box) {
        box = await page.evaluate(playerBox).catch(() => null);
        if (box) background = await page.evaluate(pageBackground);
      }
      for (; box && read < frames.length; read++) {
        const { data, metadata } = frames[read];
        const shot = decodePng(Buffer.from(data, 'base64'));
        const scale = shot.width / metadata.deviceWidth;
        const [x, y] = boxPixel(stagePoint, box.width, box.height);
        const ms = metadata.timestamp * 1000 - start;
        const pixel = shot.pixel(Math.floor((box.x + x) * scale), Math.floor((box.y + y + metadata.offsetTop) * scale));
        // Frames of the blank page before the book's page has painted do not count.
        if (!differs(pixel, background)) seenBackground = true;
        else if (seenBackground) return { ms, beforeMs, startMs: start };
        beforeMs = ms;
      }
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error(`no frame at ${address} within ${timeout} ms`);
  } finally {
    if (cdp) await cdp.detach().catch(() => {});
    if (!given) await page.close().catch(() => {});
  }
}

/**
 * Measures `runs` first frames of `address` in one headless Chromium;
 * `onRun(result, index)` hears each as it comes. Answers
 * { runs: [{ ms, beforeMs }], medianMs, minMs, maxMs }.
 */
async function measureFirstFrame(address, { runs = 5, onRun = () => {}, ...options } = {}) {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS, timeout: 30000 });
  try {
    const results = [];
    for (let i = 0; i < runs; i++) {
      const result = await firstFrameOnce(browser, address, options);
      results.push(result);
      onRun(result, i);
    }
    const ms = results.map((r) => r.ms);
    return { runs: results, medianMs: median(ms), minMs: Math.min(...ms), maxMs: Math.max(...ms) };
  } finally {
    await browser.close().catch(() => {});
  }
}

function usage() {
  return 'usage: first_frame.js [--runs N] [--pack FOLIANT-PACK] ADDRESS|BOOK.exe|BOOK-FOLDER';
}

async function main(argv) {
  let runs = 5;
  let pack = PACK;
  let target;
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--runs') runs = Number(argv[++i]);
    else if (argv[i] === '--pack') pack = argv[++i];
    else if (!target && !argv[i].startsWith('--')) target = argv[i];
    else throw new Error(usage());
  }
  if (!target || !Number.isInteger(runs) || runs < 1) throw new Error(usage());

  const served = /^https?:\/\//.test(target) ? null : await servePack(target, pack);
  const address = served ? served.url : target;
  try {
    const f = (v) => v.toFixed(1);
    const result = await measureFirstFrame(address, {
      runs,
      onRun: (r, i) => console.log(`first_frame run=${i + 1} ms=${f(r.ms)} before_ms=${f(r.beforeMs)}`),
    });
    console.log(`first_frame_summary runs=${runs} median_ms=${f(result.medianMs)} min_ms=${f(result.minMs)}`
      + ` max_ms=${f(result.maxMs)} address=${address}`);
  } finally {
    if (served) served.stop();
  }
}

if (require.main === module) {
  main(process.argv.slice(2)).catch((e) => {
    console.error(`first_frame: ${e.message}`);
    process.exit(1);
  });
}

module.exports = { measureFirstFrame, firstFrameOnce, firstFrameIn, median };
