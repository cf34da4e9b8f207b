'use strict';
// The sample book read in the browser from its own window, end to end: the
// book made by the native foliant-pack from the Windows player, run under
// Wine where the movie control is missing; the Windows half
// (WebReaderSampleBook in foliant_web_reader_win_tests) starts the book,
// which serves itself and opens its page at once, and hands over the address
// our recording browser got;
// here headless Chromium opens it and waits for the sample page where the
// movie draws it; then the Windows half closes the book and sees serving end.
//
// Environment: FOLIANT_PACK (native foliant-pack), FOLIANT_PLAYER (the
// Windows tree's foliant.exe), FOLIANT_WINE_RUN, FOLIANT_WINEPREFIX_BARE,
// FOLIANT_WEB_READER_TESTS (the Windows test program). Exits 77 (skipped)
// when the native tool has not been built.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawn } = require('node:child_process');

const ROOT = path.resolve(__dirname, '..');
const { openUrl, waitFor } = require(path.join(ROOT, 'testing/runtime/lib/harness'));
const { wrongPoints } = require(path.join(ROOT, 'testing/runtime/lib/sample_page'));

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};
const PACK = env('FOLIANT_PACK');
if (!fs.existsSync(PACK)) {
  console.error(`skipped: ${PACK} has not been built (scripts/configure.sh native)`);
  process.exit(77);
}

// Wine sees the Linux file system as drive Z:.
const windowsPath = (p) => 'Z:' + p.replace(/\//g, '\\');

test('the sample book without the control opens in the browser from its own window and stops with it', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'foliant-web-reader-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const book = path.join(dir, 'sample-book.exe');
  execFileSync(PACK, ['build', '--player', env('FOLIANT_PLAYER'), '-o', book, path.join(ROOT, 'sample/book')]);
  const urlFile = path.join(dir, 'url.txt');
  const seenFile = path.join(dir, 'seen.txt');

  const windows = spawn(env('FOLIANT_WINE_RUN'),
    [env('FOLIANT_WINEPREFIX_BARE'), env('FOLIANT_WEB_READER_TESTS'), '--gtest_filter=WebReaderSampleBook.*'], {
      stdio: ['ignore', 'pipe', 'pipe'],
      env: {
        ...process.env,
        FOLIANT_SAMPLE_BOOK: windowsPath(book),
        FOLIANT_SAMPLE_URL: windowsPath(urlFile),
        FOLIANT_SAMPLE_SEEN: windowsPath(seenFile),
      },
    });
  let output = '';
  windows.stdout.on('data', (d) => { output += d; });
  windows.stderr.on('data', (d) => { output += d; });
  const ended = new Promise((resolve) => windows.on('close', (code) => resolve(code)));
  t.after(() => { if (windows.exitCode === null) windows.kill(); });

  const url = await waitFor('the address the book opened', () => {
    if (windows.exitCode !== null) throw new Error(`the Windows half ended early:\n${output}`);
    return fs.existsSync(urlFile) && /^(http:\/\/127\.0\.0\.1:\d+\/)\n/.exec(fs.readFileSync(urlFile, 'utf8'));
  }, { timeout: 180000, interval: 100 }).then((m) => m[1]);

  const page = await openUrl(url, { width: 800, height: 580 });
  try {
    const metadata = await page.waitUntilRunning();
    assert.deepEqual([metadata.width, metadata.height], [760, 500]);
    assert.equal(await page.page.title(), 'Foliant Sample Book');
    // The book's window is 800 x 580, and so is the page: screenshots hold
    // the player's box alone.
    await page.waitForPicture('the sample page served by the book', (s) => wrongPoints(s, 12).length === 0)
      .catch(async (e) => {
        e.message += '\n' + wrongPoints(await page.screenshot(), 12).join('\n');
        throw e;
      });
    if (process.env.FOLIANT_WEB_READER_SHOT) {
      fs.writeFileSync(process.env.FOLIANT_WEB_READER_SHOT, await page.page.screenshot());
    }
    assert.deepEqual(page.refused, []);
  } finally {
    fs.writeFileSync(seenFile, 'seen\n');
    await page.close();
  }
  assert.equal(await ended, 0, `the Windows half failed:\n${output}`);
  assert.match(output, /\[ {2}PASSED {2}\] 1 test/, output);
});
