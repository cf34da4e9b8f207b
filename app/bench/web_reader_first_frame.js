#!/usr/bin/env node
'use strict';
// From starting the book to the first frame: the sample book, made by the native
// foliant-pack from the Windows player, read in headless Chromium two ways,
// taking turns:
//   player  under Wine where the movie control is missing: the book serves
//           itself and opens its page at start-up (the Windows half of
//           web_reader_sample_test.js starts it, and hands over the address
//           with the moment it started the book); timed from that moment to
//           the first frame the movie draws in the browser;
//   serve   `foliant-pack serve` of the same book file; timed from starting
//           the command to the first frame.
// The first frame is first_frame.js's (testing/runtime/bench): Chromium's
// own frame times; the browser starts once, each run opens a new context.
// Wine's clock is the host's, so the Windows half's Unix times and Node's
// Date.now() compare.
//
//   node app/bench/web_reader_first_frame.js [--runs N]
//
// Environment (defaults: this worktree's build trees): FOLIANT_PACK (native
// foliant-pack), FOLIANT_PLAYER (the Windows tree's foliant.exe),
// FOLIANT_WEB_READER_TESTS (foliant_web_reader_win_tests.exe),
// FOLIANT_WINE_RUN (cmake/wine-run.sh), FOLIANT_WINEPREFIX_BARE (from
// build/windows/wineprefixes.sh). Prints key=value pairs after a fixed first
// word: a line per run with the total and where it went, then
//   web_reader_first_frame_summary runs=N player_median_ms=… serve_median_ms=… ratio=…
// Not a test: nothing here fails on the figures.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { createRequire } = require('node:module');
const { execFileSync, spawn } = require('node:child_process');

const ROOT = path.resolve(__dirname, '../..');
const FIRST_FRAME = path.join(ROOT, 'testing/runtime/bench/first_frame.js');
const { chromium } = createRequire(FIRST_FRAME)('playwright-core');
const { firstFrameOnce } = require(FIRST_FRAME);
const { CHROMIUM, CHROMIUM_ARGS } = require(path.join(ROOT, 'testing/runtime/lib/harness'));

const GOAL = 1.1;
const FRAME_TIMEOUT = 60000;

function barePrefix() {
  if (process.env.FOLIANT_WINEPREFIX_BARE) return process.env.FOLIANT_WINEPREFIX_BARE;
  const listed = path.join(ROOT, 'build/windows/wineprefixes.sh');
  const m = fs.existsSync(listed) && /^FOLIANT_WINEPREFIX_BARE='([^']+)'/m.exec(fs.readFileSync(listed, 'utf8'));
  if (!m) throw new Error('FOLIANT_WINEPREFIX_BARE is not set and build/windows/wineprefixes.sh does not name it');
  return m[1];
}

const tool = (name, fallback) => {
  const file = process.env[name] || path.join(ROOT, fallback);
  if (!fs.existsSync(file)) throw new Error(`${file} has not been built (${name})`);
  return file;
};

// Wine sees the Linux file system as drive Z:.
const windowsPath = (p) => 'Z:' + p.replace(/\//g, '\\');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

// The first frame of `url`, as a Unix time with the moment it was asked for.
async function frameAt(browser, url) {
  const r = await firstFrameOnce(browser, url, { timeout: FRAME_TIMEOUT });
  return { requested: r.startMs, frame: r.startMs + r.ms };
}

// The player: the Windows half starts the book under Wine, presses Enter and
// writes the address with its times; the run is over when it has ended.
async function playerRun(browser, setup, dir, run) {
  const urlFile = path.join(dir, `url-${run}.txt`);
  const seenFile = path.join(dir, `seen-${run}.txt`);
  const windows = spawn(setup.wineRun, [setup.prefix, setup.tests, '--gtest_filter=WebReaderSampleBook.*'], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: {
      ...process.env,
      FOLIANT_SAMPLE_BOOK: windowsPath(setup.book),
      FOLIANT_SAMPLE_URL: windowsPath(urlFile),
      FOLIANT_SAMPLE_SEEN: windowsPath(seenFile),
    },
  });
  let output = '';
  windows.stdout.on('data', (d) => { output += d; });
  windows.stderr.on('data', (d) => { output += d; });
  const ended = new Promise((resolve) => windows.on('close', (code) => resolve(code)));
  try {
    const pattern = /^(http:\/\/127\.0\.0\.1:\d+\/)\nstart_ms=(\d+) recorded_ms=(\d+) handed_ms=(\d+)\n/;
    const deadline = Date.now() + 180000;
    let m = null;
    while (!m) {
      if (windows.exitCode !== null) throw new Error(`the Windows half ended early:\n${output}`);
      if (Date.now() > deadline) throw new Error(`no address from the Windows half:\n${output}`);
      m = fs.existsSync(urlFile) && pattern.exec(fs.readFileSync(urlFile, 'utf8'));
      if (!m) await sleep(5);
    }
    const seen = Date.now();
    const [start, recorded, handed] = [m[2], m[3], m[4]].map(Number);
    const { requested, frame } = await frameAt(browser, m[1]);
    fs.writeFileSync(seenFile, 'seen\n');
    const code = await ended;
    if (code !== 0) throw new Error(`the Windows half failed (${code}):\n${output}`);
    return {
      total_ms: frame - start,
      start_to_recorded_ms: recorded - start,
      recorded_to_handed_ms: handed - recorded,
      handed_to_seen_ms: seen - handed,
      seen_to_request_ms: requested - seen,
      request_to_frame_ms: frame - requested,
    };
  } finally {
    if (!fs.existsSync(seenFile)) fs.writeFileSync(seenFile, 'seen\n');
    if (windows.exitCode === null) {
      const late = setTimeout(() => windows.kill(), 30000);
      await ended;
      clearTimeout(late);
    }
  }
}

// `foliant-pack serve`: timed from starting the command; the address is
// taken from its output as it comes.
async function serveRun(browser, setup) {
  const started = Date.now();
  const child = spawn(setup.pack, ['serve', setup.book], { stdio: ['ignore', 'pipe', 'pipe'] });
  const ended = new Promise((resolve) => child.on('close', resolve));
  try {
    let out = '';
    let err = '';
    child.stderr.on('data', (d) => { err += d; });
    const url = await new Promise((resolve, reject) => {
      child.stdout.on('data', (d) => {
        out += d;
        const m = /^(http:\/\/127\.0\.0\.1:\d+\/)\n/.exec(out);
        if (m) resolve(m[1]);
      });
      child.on('error', reject);
      child.on('exit', (code) => reject(new Error(`serve ended with ${code}: ${err}`)));
    });
    const addressed = Date.now();
    const { requested, frame } = await frameAt(browser, url);
    return {
      total_ms: frame - started,
      start_to_address_ms: addressed - started,
      address_to_request_ms: requested - addressed,
      request_to_frame_ms: frame - requested,
    };
  } finally {
    child.kill();
    await ended;
  }
}

const line = (word, fields) =>
  console.log([word, ...Object.entries(fields).map(([k, v]) => `${k}=${typeof v === 'number' && !Number.isInteger(v) ? v.toFixed(1) : v}`)].join(' '));

// The median of every field of the runs, under `prefix`.
function medians(runs, prefix) {
  const out = {};
  for (const k of Object.keys(runs[0])) out[`${prefix}_${k.replace(/_ms$/, '')}_median_ms`] = median(runs.map((r) => r[k]));
  return out;
}

async function main(argv) {
  let runs = 5;
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--runs') runs = Number(argv[++i]);
    else throw new Error('usage: web_reader_first_frame.js [--runs N]');
  }
  if (!Number.isInteger(runs) || runs < 1) throw new Error('--runs wants a positive whole number');

  const setup = {
    pack: tool('FOLIANT_PACK', 'build/native/tools/pack/foliant-pack'),
    tests: tool('FOLIANT_WEB_READER_TESTS', 'build/windows/app/foliant_web_reader_win_tests.exe'),
    wineRun: process.env.FOLIANT_WINE_RUN || path.join(ROOT, 'cmake/wine-run.sh'),
    prefix: barePrefix(),
  };
  const player = tool('FOLIANT_PLAYER', 'build/windows/app/foliant.exe');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'foliant-key-bench-'));
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS, timeout: 30000 });
  try {
    setup.book = path.join(dir, 'sample-book.exe');
    execFileSync(setup.pack, ['build', '--player', player, '-o', setup.book, path.join(ROOT, 'sample/book')]);
    // Not counted: the browser's and the page cache's first time.
    await serveRun(browser, setup);

    const results = { player: [], serve: [] };
    for (let run = 1; run <= runs; run++) {
      const arms = run % 2 ? ['player', 'serve'] : ['serve', 'player'];
      for (const arm of arms) {
        const r = arm === 'player' ? await playerRun(browser, setup, dir, run) : await serveRun(browser, setup);
        results[arm].push(r);
        line('web_reader_first_frame', { run, arm, ...r });
      }
    }
    const playerMs = median(results.player.map((r) => r.total_ms));
    const serveMs = median(results.serve.map((r) => r.total_ms));
    const ratio = playerMs / serveMs;
    line('web_reader_first_frame_summary', {
      runs, player_median_ms: playerMs, serve_median_ms: serveMs, ratio: ratio.toFixed(3),
      goal: GOAL, met: ratio <= GOAL ? 'yes' : 'no',
    });
    line('web_reader_first_frame_breakdown', { ...medians(results.player, 'player'), ...medians(results.serve, 'serve') });
  } finally {
    await browser.close().catch(() => {});
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main(process.argv.slice(2)).catch((e) => {
  console.error(`web_reader_first_frame: ${e.message}`);
  process.exit(1);
});
