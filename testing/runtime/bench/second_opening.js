#!/usr/bin/env node
'use strict';
// A book's second opening against its first: the time to the first frame
// (as first_frame.js measures it) when headless Chromium opens a book's
// page with a new empty profile, and again in a new browser process on the
// same profile, the book served anew by `foliant-pack serve` each time, as
// a reader starts a book again. What the browser kept from the first
// opening (Ruffle's files, its compiled WebAssembly, the player's movies)
// counts only when the server lets it keep them. The goal: the second
// opening's median at most 0.4 times the first's.
//
//   node testing/runtime/bench/second_opening.js [--runs N] [--linger MS] [--pack FOLIANT-PACK] [BOOK.exe|BOOK-FOLDER]
//
// The book defaults to the sample book (sample/book). Each run takes a new
// profile. The first opening stays MS (default 5000) after its first frame
// before its browser ends, as a reader reads on: the browser writes what it
// keeps (the compiled WebAssembly among it) a while after it has it. Prints one line per run and then a summary, key=value pairs
// after a fixed first word:
//   second_opening run=1 first_ms=912.3 second_ms=301.0
//   second_opening_summary runs=5 first_median_ms=905.1 second_median_ms=298.7 ratio=0.33 goal_ratio=0.4 met=yes
//     second_after_bytes_median_ms=250.2 floor_ratio=0.28 address=http://127.0.0.1:23456/
// The yardstick beside it: the second opening's time from the moment
// Ruffle's WebAssembly was all in the page to the first frame (Ruffle
// starting, its renderer made, the movie drawn), which no cache shortens;
// floor_ratio, that time over the first opening's, is the least ratio this
// machine can reach. The goal is reported, never enforced: the smoke run
// only needs frames.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { CHROMIUM, CHROMIUM_ARGS } = require('../lib/harness');
const { servePack, PACK, SAMPLE_BOOK } = require('../lib/pack_serve');
const { firstFrameIn, median } = require('./first_frame');

const GOAL_RATIO = 0.4;

// Without playwright's routing (it turns the HTTP cache off) the browser
// is kept on the machine by its resolver: no name outside resolves.
const ARGS = [...CHROMIUM_ARGS, '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];

/**
 * One opening: `target` served, a new browser on `profile`, the first
 * frame; the page stays `lingerMs` longer (a reader reads on, and the
 * browser writes what it keeps meanwhile), then all is ended.
 */
async function opening(target, pack, profile, lingerMs = 0) {
  const served = await servePack(target, pack);
  try {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM,
      headless: true,
      args: ARGS,
      viewport: { width: 1000, height: 700 },
      deviceScaleFactor: 1,
      timeout: 30000,
    });
    try {
      const page = context.pages()[0] || await context.newPage();
      const { ms, startMs } = await firstFrameIn(context, served.url, { refuseOthers: false, page });
      // The yardstick: from the moment Ruffle's WebAssembly was all in the
      // page (from the network or the cache) to the first frame. No cache
      // can shorten it: it is Ruffle starting and the movie drawing.
      const wasmAt = await page.evaluate(() => {
        const wasm = performance.getEntriesByType('resource').find((e) => e.name.endsWith('.wasm'));
        return wasm ? performance.timeOrigin + wasm.responseEnd : null;
      });
      await new Promise((r) => setTimeout(r, lingerMs));
      return { ms, afterBytesMs: wasmAt === null ? NaN : ms - (wasmAt - startMs), address: served.url };
    } finally {
      await context.close().catch(() => {});
    }
  } finally {
    await served.stop();
  }
}

function usage() {
  return 'usage: second_opening.js [--runs N] [--linger MS] [--pack FOLIANT-PACK] [BOOK.exe|BOOK-FOLDER]';
}

async function main(argv) {
  let runs = 5;
  let lingerMs = 5000;
  let pack = PACK;
  let target;
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--runs') runs = Number(argv[++i]);
    else if (argv[i] === '--pack') pack = argv[++i];
    else if (argv[i] === '--linger') lingerMs = Number(argv[++i]);
    else if (!target && !argv[i].startsWith('--')) target = argv[i];
    else throw new Error(usage());
  }
  if (!Number.isInteger(runs) || runs < 1 || !(lingerMs >= 0)) throw new Error(usage());
  target = target || SAMPLE_BOOK;

  const f = (v) => v.toFixed(1);
  const first = [];
  const second = [];
  const floor = [];
  let address;
  for (let i = 0; i < runs; i++) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'foliant-second-opening-'));
    try {
      const a = await opening(target, pack, profile, lingerMs);
      const b = await opening(target, pack, profile);
      first.push(a.ms);
      second.push(b.ms);
      floor.push(b.afterBytesMs);
      address = b.address;
      console.log(`second_opening run=${i + 1} first_ms=${f(a.ms)} second_ms=${f(b.ms)}`
        + ` first_after_bytes_ms=${f(a.afterBytesMs)} second_after_bytes_ms=${f(b.afterBytesMs)}`);
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
  const ratio = median(second) / median(first);
  console.log(`second_opening_summary runs=${runs} first_median_ms=${f(median(first))}`
    + ` second_median_ms=${f(median(second))} ratio=${ratio.toFixed(2)} goal_ratio=${GOAL_RATIO}`
    + ` met=${ratio <= GOAL_RATIO ? 'yes' : 'no'} second_after_bytes_median_ms=${f(median(floor))}`
    + ` floor_ratio=${(median(floor) / median(first)).toFixed(2)} address=${address}`);
}

if (require.main === module) {
  main(process.argv.slice(2)).catch((e) => {
    console.error(`second_opening: ${e.message}`);
    process.exit(1);
  });
}
