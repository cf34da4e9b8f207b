'use strict';
// foliant-pack web: a book's web edition, a folder of static files, served
// by Debian's nginx and by Python's http.server (names served by their
// exact bytes) under a sub-path, and read in headless Chromium. The page's
// service worker finds the names the movie asks for by the player's rules.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { openUrl, near, waitFor } = require('../lib/harness');
const { PACK, ROOT, SAMPLE_BOOK: SAMPLE } = require('../lib/pack_serve');
const { TITLE, PAPER, wrongPoints } = require('../lib/sample_page');
const { STATIC_HOSTS } = require('../lib/static_host');
const { as2Movie } = require('../lib/as2movie');
const { RECORD_SOCKETS } = require('../lib/saved_book');
const { routeName } = require('../../../webserve/web/sw.js');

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
