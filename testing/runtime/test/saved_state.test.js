'use strict';
// What a movie saves stays for the book's next opening in the browser:
// foliant-pack serve serves a book at the same address every time, so the
// page keeps one origin and the browser keeps what Ruffle saved in its
// localStorage. Each opening is a new browser process on a profile folder
// kept between them, as a reader's browser is. The page served by a book
// keeps a WebSocket open to it and says so when the book has ended; a
// server that answers no WebSocket leaves the page playing.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { openUrl, keptProfile, waitFor, RUFFLE_DIR } = require('../lib/harness');
const { openFirefoxUrl } = require('../lib/firefox');
const { PACK, ROOT, serveWhileTest: serve } = require('../lib/pack_serve');
const { startPythonServer } = require('../lib/static_host');
const { writeSavedBook, savedAnswer, closedNotice, CLOSED_TEXT, RECORD_SOCKETS, firstOpeningSavesAnew } = require('../lib/saved_book');

const VIEW = { width: 320, height: 240 };
const BROWSERS = { chromium: openUrl, firefox: openFirefoxUrl };

function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'foliant-saved-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

/** A book executable of `folder` beside it; the player image is a few stand-in bytes. */
function buildBook(folder) {
  const player = `${folder}-player.exe`;
  fs.writeFileSync(player, 'MZ-player-image');
  const book = `${folder}.exe`;
  execFileSync(PACK, ['build', '--player', player, '-o', book, folder]);
  return book;
}


const notice = (opened) => opened.page.evaluate(closedNotice);

for (const { browser, from } of [
  { browser: 'chromium', from: 'executable' },
  { browser: 'firefox', from: 'folder' },
]) {
  test(`in ${browser}, what the movie saved is there when its book's ${from} is served again`, async (t) => {
    const folder = writeSavedBook(path.join(tempDir(t), 'saved'));
    const target = from === 'folder' ? folder : buildBook(folder);
    const profile = keptProfile(t);
    const open = (url) => BROWSERS[browser](url, { ...VIEW, profile });

    const first = await serve(t, target);
    await firstOpeningSavesAnew(open, first.url);
    await first.stop();

    const second = await serve(t, target);
    assert.equal(second.url, first.url, 'the book is served at the same address again');
    const secondPage = await open(second.url);
    t.after(() => secondPage.close());
    assert.equal(await savedAnswer(secondPage), 'found');
    assert.equal(await notice(secondPage), null);

    // The book ends while its page is open: the page says so over the movie.
    await second.stop();
    const shown = await waitFor('the notice that the book has ended', () => notice(secondPage), { timeout: 10000 });
    assert.ok(shown.startsWith(CLOSED_TEXT), shown);
    assert.match(shown, /Start it again/);
  });
}

test('each book has an address of its own, the same at every serving', async (t) => {
  const dir = tempDir(t);
  const folders = ['one', 'two'].map((name) => writeSavedBook(path.join(dir, name), `Book ${name}`));
  for (const [form, books] of [['folder', folders], ['executable', folders.map(buildBook)]]) {
    const addresses = [];
    for (const book of [...books, ...books]) {
      const served = await serve(t, book);
      addresses.push(served.url);
      await served.stop();
    }
    const [once, again] = [addresses.slice(0, books.length), addresses.slice(books.length)];
    assert.deepEqual(again, once, `from its ${form}: the same book, the same address`);
    assert.notEqual(once[0], once[1], `from its ${form}: two books, two addresses`);
  }
});

test('a reload keeps the book: the page connects again and shows no notice', async (t) => {
  const book = buildBook(writeSavedBook(path.join(tempDir(t), 'saved')));
  const served = await serve(t, book);
  const page = await openUrl(served.url, { ...VIEW, initScript: RECORD_SOCKETS, profile: keptProfile(t) });
  t.after(() => page.close());
  assert.equal(await savedAnswer(page), 'new');
  const sockets = () => page.page.evaluate(() => window.foliantSockets);
  const alive = new URL('foliant/alive', served.url.replace(/^http:/, 'ws:')).href;
  assert.deepEqual(await waitFor('the page\'s open WebSocket', async () => {
    const s = await sockets();
    return s.length && s[0].events.includes('open') && s;
  }), [{ url: alive, events: ['open'] }]);

  await page.page.reload({ waitUntil: 'load' });
  assert.equal(await savedAnswer(page), 'found');
  await waitFor('the reloaded page\'s open WebSocket', async () => (await sockets()).some((s) => s.events.includes('open')));
  // Longer than the page waits before it tries again after a close.
  await new Promise((r) => setTimeout(r, 1500));
  assert.deepEqual(await sockets(), [{ url: alive, events: ['open'] }]);
  assert.equal(await notice(page), null);
});

// An older book answers no WebSocket: the page plays on and says nothing
// of an ending. Here the page and the book's files come from a plain
// static server (no service worker named, as the book's own page).
test('a page whose server answers no WebSocket plays and shows no notice', async (t) => {
  const site = tempDir(t);
  for (const name of ['index.html', 'page.js']) {
    fs.copyFileSync(path.join(ROOT, 'webserve/web', name), path.join(site, name));
  }
  fs.symlinkSync(RUFFLE_DIR, path.join(site, 'ruffle'));
  writeSavedBook(path.join(site, 'book'));
  const host = await startPythonServer(site);
  t.after(host.stop);

  const page = await openUrl(host.origin + '/', { ...VIEW, initScript: RECORD_SOCKETS });
  t.after(() => page.close());
  assert.equal(await savedAnswer(page), 'new');
  const tried = await waitFor('the page\'s WebSocket to fail', async () => {
    const s = await page.page.evaluate(() => window.foliantSockets);
    return s.length && s[0].events.includes('close') && s;
  });
  assert.equal(tried.length, 1);
  assert.ok(!tried[0].events.includes('open'), JSON.stringify(tried));
  await new Promise((r) => setTimeout(r, 1500));
  assert.equal((await page.page.evaluate(() => window.foliantSockets)).length, 1, 'one try only');
  assert.equal(await notice(page), null);
});
