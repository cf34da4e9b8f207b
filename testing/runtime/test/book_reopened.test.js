'use strict';
// The book itself, started twice under Wine where the movie control is
// missing: each time it opens its page at once, in an app window of the
// browser it finds under App Paths (our recording browser, registered as
// msedge.exe in the Windows tree's bare prefix, writes down what it was
// asked to open); headless Chromium, and then Firefox ESR, opens that
// address on a profile kept between the two openings. What the movie saved at the first opening is
// there at the second, at the same address. With its page closed, the
// book ends by itself; a reload of the page does not end it.
//
// Environment: FOLIANT_PACK (native foliant-pack), FOLIANT_WINDOWS_TREE
// (the Windows build tree: app/foliant.exe, app/foliant_browser_recorder.exe,
// wineprefixes.sh), FOLIANT_WINE_RUN (cmake/wine-run.sh). Exits 77
// (skipped) when the tree, the native tool or Wine is missing.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawn, spawnSync } = require('node:child_process');
const { openUrl, keptProfile, waitFor } = require('../lib/harness');
const { openFirefoxUrl } = require('../lib/firefox');
const { PACK, ROOT } = require('../lib/pack_serve');
const { writeSavedBook, savedAnswer, firstOpeningSavesAnew } = require('../lib/saved_book');

const TREE = process.env.FOLIANT_WINDOWS_TREE || path.join(ROOT, 'build/windows');
const WINE_RUN = process.env.FOLIANT_WINE_RUN || path.join(ROOT, 'cmake/wine-run.sh');
const PLAYER = path.join(TREE, 'app/foliant.exe');
const RECORDER = path.join(TREE, 'app/foliant_browser_recorder.exe');
const PREFIXES = path.join(TREE, 'wineprefixes.sh');

function skip(why) {
  // ctest counts the marker's line as skipped (testing/runtime/CMakeLists.txt).
  console.error(`runtime test skipped: ${why}`);
  process.exit(77);
}
for (const needed of [PACK, PLAYER, RECORDER, PREFIXES]) {
  if (!fs.existsSync(needed)) skip(`${needed} has not been built (scripts/configure.sh native windows)`);
}
if (spawnSync('sh', ['-c', 'command -v wine'], { stdio: 'ignore' }).status !== 0) skip('Wine is not installed');

const BARE = /^FOLIANT_WINEPREFIX_BARE='([^']*)'$/m.exec(fs.readFileSync(PREFIXES, 'utf8'))[1];
const APP_PATH = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\msedge.exe';
// How long the book may take to end once its page has gone: it waits
// about 3 s for a page to come back.
const END_WITHIN_MS = 10000;

// Wine sees the Linux file system as drive Z:.
const windowsPath = (p) => 'Z:' + p.replace(/\//g, '\\');

/** Runs a program in the bare prefix to its end; answers its exit status and output. */
function wine(...args) {
  const run = spawnSync(WINE_RUN, [BARE, ...args], { encoding: 'utf8', timeout: 300000 });
  if (run.status === 77) skip(`Wine cannot run here: ${run.stderr}`);
  return run;
}

/** Whether something listens on 127.0.0.1:`port`. */
function answers(port) {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port }, () => { socket.destroy(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

/**
 * Starts `book` under Wine with FOLIANT_BROWSER_RECORD naming `record`;
 * answers the address it asked the browser to open, the whole line, and
 * `ended`, which settles with the wrapper's exit status.
 */
async function startBook(t, book, record) {
  const child = spawn(WINE_RUN, [BARE, book], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, FOLIANT_BROWSER_RECORD: windowsPath(record) },
  });
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  const ended = new Promise((resolve) => child.once('close', (code) => resolve(code)));
  t.after(async () => {
    // A book that did not end by itself: its prefix's processes are ended.
    if (child.exitCode === null) {
      spawnSync('wineserver', ['-k'], { env: { ...process.env, WINEPREFIX: BARE } });
      await ended;
    }
  });
  const line = await waitFor('the address the book opened', () => {
    if (child.exitCode !== null) throw new Error(`the book ended (${child.exitCode}) before it opened its page:\n${output}`);
    const lines = fs.existsSync(record) ? fs.readFileSync(record, 'utf8').split('\n').filter(Boolean) : [];
    return lines.length && lines[0];
  }, { timeout: 180000, interval: 200 });
  const m = /^--app=(http:\/\/127\.0\.0\.1:(\d+)\/) (--window-size=\d+,\d+|--start-maximized|--start-fullscreen)$/.exec(line);
  assert.ok(m, `the browser was asked for an app window of the page: ${line}`);
  return { url: m[1], port: Number(m[2]), line, ended, output: () => output };
}

/** Waits until the book has stopped serving `port` and its wrapper has ended; tells how long it took. */
async function bookEnds(t, started, what) {
  const gone = Date.now();
  await waitFor(`the book to end ${what}`, async () => !(await answers(started.port)),
    { timeout: END_WITHIN_MS, interval: 200 });
  const waited = Date.now() - gone;
  // The wrapper waits for Wine's own server, which lingers a few seconds.
  const code = await Promise.race([started.ended, new Promise((r) => setTimeout(() => r('running'), 30000))]);
  assert.equal(code, 0, `the book ${what} ended with ${code} after ${waited} ms:\n${started.output()}`);
  t.diagnostic(`the book ${what} stopped serving after ${waited} ms`);
}

// Each browser reads a book of its own (its own address): nothing one
// saved can be found by the other.
const BROWSERS = [
  { name: 'Chromium', openIn: openUrl },
  { name: 'Firefox ESR', openIn: openFirefoxUrl },
];

for (const { name, openIn } of BROWSERS)
test(`in ${name}, the book opens its page by itself, keeps what its movie saved for its next start, and ends with its page`, async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'foliant-reopened-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const book = path.join(dir, `keeps-a-mark-${name.split(' ')[0].toLowerCase()}.exe`);
  execFileSync(PACK, ['build', '--player', PLAYER, '-o', book,
    writeSavedBook(path.join(dir, 'book'), `Keeps a mark under Wine in ${name}`)]);

  const registered = wine('reg', 'add', APP_PATH, '/ve', '/d', windowsPath(RECORDER), '/f');
  assert.equal(registered.status, 0, `reg add: ${registered.stdout}${registered.stderr}`);
  t.after(() => wine('reg', 'delete', APP_PATH, '/f'));
  const profile = keptProfile(t);
  const open = (url) => openIn(url, { width: 320, height: 240, profile });

  // The first start: its page says the movie saved its mark anew.
  const first = await startBook(t, windowsPath(book), path.join(dir, 'first.txt'));
  t.diagnostic(`the book asked for: ${first.line}`);
  await firstOpeningSavesAnew(open, first.url);
  await bookEnds(t, first, 'once its page has closed');

  // The second start: the same address, and the mark is there. A reload
  // keeps the book; closing the page ends it again.
  const second = await startBook(t, windowsPath(book), path.join(dir, 'second.txt'));
  assert.equal(second.line, first.line, 'the same page, in the same window, at the second start');
  const secondPage = await open(second.url);
  try {
    assert.equal(await savedAnswer(secondPage), 'found');
    await secondPage.page.reload({ waitUntil: 'load' });
    assert.equal(await savedAnswer(secondPage), 'found');
    // Longer than the book waits for a page to come back.
    await new Promise((r) => setTimeout(r, 5000));
    assert.equal(await answers(second.port), true, 'the book still serves after a reload');
  } finally {
    await secondPage.close();
  }
  await bookEnds(t, second, 'once its page has closed again');
});
