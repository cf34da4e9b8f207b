'use strict';
// foliant-pack web: a book's web edition, a folder of static files, served
// by Debian's nginx and by Python's http.server (names served by their
// exact bytes) under a sub-path, and read in headless Chromium; a shelf of
// books in Chromium and Firefox ESR. The page's
// service worker finds the names the movie asks for by the player's rules.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const http = require('node:http');
const { execFileSync, spawnSync } = require('node:child_process');
const { openUrl, near, waitFor } = require('../lib/harness');
const { openFirefoxUrl } = require('../lib/firefox');
const { PACK, ROOT, SAMPLE_BOOK: SAMPLE } = require('../lib/pack_serve');
const { TITLE, PAPER, wrongPoints } = require('../lib/sample_page');
const { STATIC_HOSTS } = require('../lib/static_host');
const { as2Movie } = require('../lib/as2movie');
const { RECORD_SOCKETS } = require('../lib/saved_book');
const { routeName, shelfPlace } = require('../../../webserve/web/sw.js');

const FLV = process.env.FOLIANT_TEST_FLV || path.join(ROOT, 'build/native/testing/runtime/test.flv');
const SUB_PATH = '/shelf/my%20book/';

function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'foliant-web-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

function writeFolder(dir, files) {
  for (const [name, bytes] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), bytes);
  }
  return dir;
}

/** A book executable of `folder`; the player image is a few stand-in bytes. */
function buildBook(dir, folder) {
  const player = path.join(dir, 'player.exe');
  fs.writeFileSync(player, 'MZ-player-image');
  const book = path.join(dir, 'book.exe');
  execFileSync(PACK, ['build', '--player', player, '-o', book, folder]);
  return book;
}

/** The web edition of `book` written under `site` at SUB_PATH. */
function webEdition(site, book) {
  const out = path.join(site, decodeURIComponent(SUB_PATH));
  execFileSync(PACK, ['web', book, out]);
  return out;
}

/** `host` serving `site` until the test ends; answers the edition's address. */
async function serveSite(t, host, site) {
  const served = await STATIC_HOSTS[host](site);
  t.after(served.stop);
  return served.origin + SUB_PATH;
}

const config = (caption, mode, width, height) => `<?xml version="1.0" encoding="UTF-8"?>
<ExeConfig><ExeCaption>${caption}</ExeCaption><WindowOpenMode>${mode}</WindowOpenMode>
<WindowOpenWidth>${width}</WindowOpenWidth><WindowOpenHeight>${height}</WindowOpenHeight></ExeConfig>`;

// The names of a book, looked up as the worker looks them up in the table
// foliant-pack wrote for it (no browser needed): letter case folded by code
// page 1252 beyond ASCII too, the extension rule, the book's own items
// before the player's movies of their names, nothing that is no plain name.
test('the worker finds a name by the table foliant-pack writes as the player finds it', (t) => {
  const dir = tempDir(t);
  const folder = writeFolder(path.join(dir, 'names'), {
    'book.swf': 'FWS\x08 a movie', 'ExeConfig.xml': config('Names', 1, 640, 480),
    'Pics/Pic.png': 'picture', 'Été.png': 'summer', 'readme.doc': 'document',
    'steel.png': 'the book\'s own, before the skin movie', 'sub/steel.swf': 'the book\'s own',
  });
  const table = JSON.parse(fs.readFileSync(path.join(webEdition(dir, buildBook(dir, folder)), 'names.json'), 'utf8'));
  const cases = [
    ['pics/PIC.png', 'book/Pics/Pic.png'],
    ['PICS/pic.png?x', null],             // the page's URL carries no query into the path
    ['Pics/Pic.PNG', null],               // no extension the player serves
    ['%C3%A9T%C3%89.png', 'book/Été.png'],
    ['%C3%89t%C3%A9.png', 'book/Été.png'],
    ['readme.doc', null],
    ['Steel.swf', 'movies/steel.swf'],
    ['STEEL.png', 'book/steel.png'],
    ['steel.png', 'book/steel.png'],
    ['Sub/STEEL.swf', 'book/sub/steel.swf'],
    ['flvplayback.xml', 'movies/flvplayback.swf'],
    ['ExeConfig.xml', 'book/ExeConfig.xml'],
    ['..%2fbook.swf', null], ['pics/..%2fPic.png', null], ['pics%5cPic.png', null], ['C:%5cbook.swf', null],
    ['%00book.swf', null], ['%zz.swf', null], ['%FF.png', null], ['%C3%89T%C3%89.PNG', null],
    ['absent.png', null], ['pics//Pic.png', null], ['./book.swf', null],
  ];
  for (const [asked, file] of cases) assert.equal(routeName(table, asked), file, asked);
});

for (const host of Object.keys(STATIC_HOSTS)) {
  test(`the sample book's edition served by ${host} shows its page, titled with its caption`, async (t) => {
    const site = tempDir(t);
    const url = await serveSite(t, host, site);
    webEdition(site, buildBook(tempDir(t), SAMPLE));
    const page = await openUrl(url, { width: 800, height: 580, initScript: RECORD_SOCKETS });
    t.after(() => page.close());
    const metadata = await page.waitUntilRunning().catch((e) => {
      e.message += `\npage console:\n  ${page.console.join('\n  ')}`;
      throw e;
    });
    assert.deepEqual([metadata.width, metadata.height], [760, 500]);
    assert.equal(await page.page.title(), 'Foliant Sample Book');
    assert.equal(await page.page.evaluate(() => !!navigator.serviceWorker.controller), true);
    await page.waitForPicture(`the sample page served by ${host}`, (s) => wrongPoints(s, 12).length === 0)
      .catch(async (e) => {
        e.message += '\n' + wrongPoints(await page.screenshot(), 12).join('\n');
        throw e;
      });
    // A visit again: the worker, already there, has the page from the start.
    await page.page.reload({ waitUntil: 'load' });
    await page.waitUntilRunning();
    assert.equal(await page.page.evaluate(() => !!navigator.serviceWorker.controller), true);
    await page.waitForPicture(`the sample page again from ${host}`, (s) => wrongPoints(s, 12).length === 0);
    assert.deepEqual(page.refused, []);
    // No book serves an edition: its page keeps no connection to one.
    assert.deepEqual(await page.page.evaluate(() => window.foliantSockets), []);
  });
}

// A book whose movie asks for a picture and an XML file in other letter
// cases than stored, for a name the book lacks first (the movie goes on),
// and, when the test says, for the player's playback movie by a bare name
// in capitals, which then plays an FLV by its relative name.
const LOADER = `
var EI = flash.external.ExternalInterface;
var pic = this.createEmptyMovieClip("pic", 1);
pic.loadMovie("Pages/Page1.png");
var info = new XML();
info.ignoreWhite = true;
info.onLoad = function(ok) { EI.call("report", "xml", ok, info.firstChild.attributes.v); };
var missing = new XML();
missing.onLoad = function(ok) { EI.call("report", "missing", ok); info.load("DATA/Info.xml"); };
missing.load("data/absent.xml");
EI.addCallback("play", null, function() { new MovieClipLoader().loadClip("FLVPLAYBACK.swf", 1); return true; });
EI.addCallback("setVar", null, function(name, value) { _level1.flv[name] = value; return true; });
EI.addCallback("state", null, function() {
  var f = _level1.flv;
  if (f.ns == undefined) { return null; }
  return f.getTime() + " " + f.playing;
});
`;

const REPORTS = `window.reports = [];
window.report = (...args) => { window.reports.push(args); return null; };`;

const VIDEO = { x: 0, y: 0, w: 550, h: 360 };

/** Share of the sampled pixels of `area` that differ between two shots. */
function changed(a, b, { x, y, w, h }) {
  let differ = 0;
  let all = 0;
  for (let py = y; py < y + h; py += 4) {
    for (let px = x; px < x + w; px += 4, all++) if (!near(a.pixel(px, py), b.pixel(px, py), 24)) differ++;
  }
  return differ / all;
}

for (const host of Object.keys(STATIC_HOSTS)) {
  test(`a movie of the edition served by ${host} finds names as the player finds them`, async (t) => {
    const dir = tempDir(t);
    const folder = writeFolder(path.join(dir, 'loader'), {
      'book.swf': as2Movie({ width: 720, height: 480, frames: [LOADER] }),
      'ExeConfig.xml': config('Loads by name', 1, 720, 480),
      'pages/page1.png': fs.readFileSync(path.join(SAMPLE, 'pages/page1.png')),
      'data/info.xml': '<info v="from the book"/>',
      'video/clip.flv': fs.readFileSync(FLV),
    });
    const site = tempDir(t);
    const url = await serveSite(t, host, site);
    webEdition(site, buildBook(dir, folder));

    // Without the worker (Node's fetch) the host serves exact names only.
    assert.equal((await fetch(url + 'book/data/info.xml')).status, 200);
    assert.equal((await fetch(url + 'book/DATA/Info.xml')).status, 404);

    const page = await openUrl(url, { width: 720, height: 480, initScript: REPORTS });
    t.after(() => page.close());
    await page.waitUntilRunning();
    assert.equal(await page.page.title(), 'Loads by name');
    const reports = () => page.page.evaluate(() => window.reports);
    const reported = (what) => waitFor(`the movie's report of ${what}`,
      async () => (await reports()).find((r) => r[0] === what), { timeout: 15000 })
      .catch(async (e) => { e.message += `\nreports: ${JSON.stringify(await reports())}\n${page.console.join('\n')}`; throw e; });
    assert.deepEqual(await reported('missing'), ['missing', false]);
    assert.deepEqual(await reported('xml'), ['xml', true, 'from the book']);
    await page.waitForPicture('the picture asked for in other letter case',
      (s) => near(s.pixel(300, 30), TITLE) && near(s.pixel(100, 105), PAPER));
    // Through the worker: a missing name is the worker's 404, nothing
    // outside the book is found.
    const statuses = await page.page.evaluate(async (names) => Promise.all(
      names.map(async (n) => (await fetch('book/' + n)).status)), ['Data/ABSENT.xml', 'DATA/INFO.xml', '../names.json']);
    assert.deepEqual(statuses, [404, 200, 404]);

    assert.equal(await page.callMovie('play'), true);
    await waitFor('the playback movie to run', () => page.callMovie('state'));
    for (const [name, value] of [['skin', ''], ['contentPath', 'video/clip.flv']]) {
      assert.equal(await page.callMovie('setVar', name, value), true);
    }
    await waitFor('the video to play', async () => {
      const [time, playing] = String(await page.callMovie('state')).split(' ');
      return playing === 'true' && Number(time) > 0.3;
    }, { timeout: 20000 });
    const first = await page.screenshot();
    await new Promise((r) => setTimeout(r, 600));
    assert.ok(changed(first, await page.screenshot(), VIDEO) > 0.02, 'the picture changes while it plays');
    assert.deepEqual(page.refused, []);
  });
}

// A shelf: several books under one Ruffle, written by foliant-pack web
// BOOK... OUTDIR (a damaged book among them refused by name) and --add.
const SHELF_PATH = '/library/our%20shelf/';
const SHELF_BOOKS = [
  { folder: 'atlas', caption: 'Atlas des Pagès', colour: [200, 40, 40] },
  { folder: 'second-book', caption: 'The Second Book', colour: [40, 160, 40] },
  { folder: 'third', caption: 'Third & Last', colour: [40, 40, 200] },
];

/** An .ico of one 32-pixel PNG image of one colour. */
function iconFile([r, g, b]) {
  const { PNG } = require('pngjs');
  const png = new PNG({ width: 32, height: 32 });
  for (let i = 0; i < png.data.length; i += 4) png.data.set([r, g, b, 255], i);
  const image = PNG.sync.write(png);
  const head = Buffer.alloc(22);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(1, 4);
  head.writeUInt8(32, 6);
  head.writeUInt8(32, 7);
  head.writeUInt16LE(1, 10);
  head.writeUInt16LE(32, 12);
  head.writeUInt32LE(image.length, 14);
  head.writeUInt32LE(22, 18);
  return Buffer.concat([head, image]);
}

/** The shelf of the three books (folders named for their folders, with icons) under `site`. */
function writeShelf(t, site) {
  const dir = tempDir(t);
  const folders = SHELF_BOOKS.map(({ folder, caption, colour }) => {
    const name = { atlas: 'Atlas', 'second-book': 'Second Book', third: 'third' }[folder];
    const book = path.join(dir, name);
    fs.cpSync(SAMPLE, book, { recursive: true });
    fs.writeFileSync(path.join(book, 'ExeConfig.xml'), config(caption.replace('&', '&amp;'), 1, 800, 580));
    fs.writeFileSync(path.join(book, 'book.ico'), iconFile(colour));
    return book;
  });
  const broken = path.join(dir, 'broken.exe');
  fs.writeFileSync(broken, 'MZ and nothing of a book');
  const out = path.join(site, decodeURIComponent(SHELF_PATH));
  const first = spawnSync(PACK, ['web', folders[0], broken, folders[1], out], { encoding: 'utf8' });
  assert.equal(first.status, 1, first.stderr);
  assert.match(first.stderr, /refusing .*broken\.exe/);
  execFileSync(PACK, ['web', '--add', folders[2], out]);
  return out;
}

/** What the shelf's index lists, as the browser shows it: caption and drawn icon width of each book. */
const listed = () => [...document.querySelectorAll('#books li')].map((li) => ({
  caption: li.querySelector('.caption').textContent,
  href: li.querySelector('a').getAttribute('href'),
  icon: li.querySelector('img') ? li.querySelector('img').naturalWidth : 0,
}));

/** Statuses of names fetched from the page (through its worker when one controls it). */
const statuses = (names) => Promise.all(names.map(async (n) => (await fetch(n)).status));

/**
 * The shelf read in a browser (`page` opened at its index): the index lists
 * every caption with its icon; each book plays, under the worker; a name in
 * another letter case loads; a book reaches no other book's items.
 */
async function readShelf(page, url) {
  const expected = SHELF_BOOKS.map((b) => ({ caption: b.caption, href: `${b.folder}/`, icon: 32 }));
  assert.deepEqual(await waitFor('the icons to load', async () => {
    const now = await page.page.evaluate(listed);
    return now.every((b) => b.icon > 0) && now;
  }), expected);
  for (const { folder, caption } of SHELF_BOOKS) {
    await page.page.goto(url + folder + '/', { waitUntil: 'load' });
    await page.waitUntilRunning().catch((e) => { e.message += `\n${page.console.join('\n')}`; throw e; });
    assert.equal(await page.page.title(), caption);
    assert.equal(await page.page.evaluate(() => !!navigator.serviceWorker.controller), true);
    await page.waitForPicture(`the sample page of ${folder}`, (s) => wrongPoints(s, 12).length === 0);
  }
  // From the last book's page: its own names in any letter case, no other
  // book's by any path.
  assert.deepEqual(await page.page.evaluate(statuses, [
    'book/EXECONFIG.xml', 'book/PAGES/Page1.png', 'book/Book.swf',
    '../atlas/book/book.swf', 'book/..%2f..%2fatlas%2fbook%2fbook.swf', '../atlas/names.json', '../shelf.json',
  ]), [200, 200, 200, 404, 404, 404, 200]);
  assert.match(await page.page.evaluate(async () => (await fetch('book/execonfig.xml')).text()), /Third &amp; Last/);
  // Typing a few letters filters the list, letter case and accents aside.
  await page.page.goto(url, { waitUntil: 'load' });
  for (const [typed, shown] of [
    ['seco', ['The Second Book']],
    ['PAGES', ['Atlas des Pagès']],
    ['pagès atl', ['Atlas des Pagès']],
    ['t', SHELF_BOOKS.map((b) => b.caption)],
    ['nothing', []],
  ]) {
    await page.page.evaluate(() => { document.getElementById('find').value = ''; });
    await page.page.type('#find', typed);
    assert.deepEqual(await page.page.evaluate(() => [...document.querySelectorAll('#books li')]
      .filter((li) => !li.hidden).map((li) => li.querySelector('.caption').textContent)), shown, typed);
  }
}

// Which book of a shelf a path below its root belongs to, as the worker
// decides whose names answer it and whose page may ask.
test('the worker tells a shelf\'s books from its own files by the path', () => {
  const cases = [
    ['atlas/book/Pic.png', { folder: 'atlas', rest: 'book/Pic.png' }],
    ['atlas/', { folder: 'atlas', rest: '' }],
    ['atlas/index.html', { folder: 'atlas', rest: 'index.html' }],
    ['index.html', null], ['', null], ['shelf.json', null], ['atlas', null],
    ['ruffle/ruffle.js', null], ['movies/flvplayback.swf', null], ['/atlas/book/x.png', null],
  ];
  for (const [relative, place] of cases) assert.deepEqual(shelfPlace(relative), place, relative);
});

for (const host of Object.keys(STATIC_HOSTS)) {
  test(`a shelf of books served by ${host} lists them and plays each, in Chromium`, async (t) => {
    const site = tempDir(t);
    const served = await STATIC_HOSTS[host](site);
    t.after(served.stop);
    const url = served.origin + SHELF_PATH;
    const shelf = writeShelf(t, site);
    // Without the worker the host serves every book's files by their exact names.
    assert.equal((await fetch(url + 'atlas/book/book.swf')).status, 200);
    const wasm = fs.readdirSync(path.join(shelf, 'ruffle')).find((n) => n.endsWith('.wasm'));
    if (host === 'nginx') {
      const answer = await new Promise((resolve, reject) => {
        http.get(url + 'ruffle/' + wasm, { headers: { 'Accept-Encoding': 'gzip' } }, (res) => {
          res.resume();
          resolve(res.headers);
        }).on('error', reject);
      });
      assert.equal(answer['content-encoding'], 'gzip');
      assert.equal(answer['content-type'], 'application/wasm');
      assert.equal(Number(answer['content-length']), fs.statSync(path.join(shelf, 'ruffle', wasm + '.gz')).size);
    }
    const page = await openUrl(url, { width: 800, height: 580 });
    t.after(() => page.close());
    await readShelf(page, url);
    assert.deepEqual(page.refused, []);
  });
}

test('a shelf of books served by nginx lists them and plays each, in Firefox ESR', async (t) => {
  const site = tempDir(t);
  const served = await STATIC_HOSTS.nginx(site);
  t.after(served.stop);
  const url = served.origin + SHELF_PATH;
  writeShelf(t, site);
  const page = await openFirefoxUrl(url, { width: 800, height: 580 });
  t.after(() => page.close());
  await readShelf(page, url);
  assert.deepEqual(page.refused, []);
});
