'use strict';
// foliant-pack serve: a book, from its executable or its folder, read in the
// browser through Ruffle. The native foliant-pack serves on the book's own
// port and prints the page's address; the browser reaches nothing but that
// address.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');
const { openUrl, near, waitFor } = require('../lib/harness');
const { PACK, ROOT, SAMPLE_BOOK: SAMPLE, serveWhileTest: serve } = require('../lib/pack_serve');
const { TITLE, PAPER, wrongPoints } = require('../lib/sample_page');

const FLV = process.env.FOLIANT_TEST_FLV || path.join(ROOT, 'build/native/testing/runtime/test.flv');

function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'foliant-serve-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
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


/** One raw GET: the target is sent exactly as given, with these headers. */
function get(port, target, headers = {}, host = '127.0.0.1') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host, port, path: target, headers, agent: false }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.end();
  });
}

function as2Movie(width, height, source) {
  return execFileSync('python3', ['-B', path.join(__dirname, '..', 'lib', 'as2movie.py')],
    { input: JSON.stringify({ width, height, frames: [source] }) });
}

function writeFolder(dir, files) {
  for (const [name, bytes] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), bytes);
  }
  return dir;
}

const config = (caption, mode, width, height) => `<?xml version="1.0" encoding="UTF-8"?>
<ExeConfig><ExeCaption>${caption}</ExeCaption><WindowOpenMode>${mode}</WindowOpenMode>
<WindowOpenWidth>${width}</WindowOpenWidth><WindowOpenHeight>${height}</WindowOpenHeight></ExeConfig>`;

// The browser window as large as the book's window, and larger: the
// book's window is then centred in it.
for (const { from, view } of [
  { from: 'executable', view: [800, 580] },
  { from: 'folder', view: [800, 580] },
  { from: 'folder', view: [1000, 700] },
]) {
  test(`the sample book served from its ${from} in a ${view.join(' x ')} page shows its page, titled with its caption`, async (t) => {
    const target = from === 'folder' ? SAMPLE : buildBook(tempDir(t), SAMPLE);
    const { url } = await serve(t, target);
    // ExeConfig.xml: mode 1, 800 x 580; the movie's 760 x 500 stage is shown
    // whole in it and centred, as the control shows it in the window.
    const page = await openUrl(url, { width: view[0], height: view[1] });
    t.after(() => page.close());
    const metadata = await page.waitUntilRunning();
    assert.deepEqual([metadata.width, metadata.height], [760, 500]);
    assert.equal(await page.page.title(), 'Foliant Sample Book');

    const box = await page.page.locator('#player').boundingBox();
    const left = (view[0] - 800) / 2, top = (view[1] - 580) / 2;
    assert.deepEqual([box.x, box.y, box.width, box.height], [left, top, 800, 580]);
    // Screenshots hold the player's box alone.
    await page.waitForPicture(`the sample page served from its ${from}`, (s) => wrongPoints(s, 12).length === 0)
      .catch(async (e) => {
        e.message += '\n' + wrongPoints(await page.screenshot(), 12).join('\n');
        throw e;
      });
    assert.deepEqual(page.refused, []);
  });
}

// A book whose movie loads a picture, an XML file, an FLV and one of the
// player's own movies by relative and bare names, asks for a name the book
// lacks, and sends FSCommand "fullscreen" "true" at once and "false" when
// the page calls leave().
const LOADER = `
var EI = flash.external.ExternalInterface;
var pic = this.createEmptyMovieClip("pic", 1);
pic.loadMovie("pages/page1.png");
var info = new XML();
info.ignoreWhite = true;
info.onLoad = function(ok) { EI.call("report", "xml", ok, info.firstChild.attributes.v); };
info.load("data/info.xml");
var missing = new XML();
missing.onLoad = function(ok) { EI.call("report", "missing", ok); };
missing.load("data/absent.xml");
var nc = new NetConnection();
nc.connect(null);
var ns = new NetStream(nc);
ns.onStatus = function(s) { EI.call("report", "flv", s.code); };
ns.play("video/clip.flv");
var loader = new MovieClipLoader();
var watch = new Object();
watch.onLoadInit = function(clip) { EI.call("report", "resource", clip.flv != undefined); };
loader.addListener(watch);
loader.loadClip("FLVPLAYBACK.swf", 5);
fscommand("fullscreen", "true");
EI.addCallback("leave", null, function() { fscommand("fullscreen", "false"); return true; });
`;

function loaderBook(dir) {
  return writeFolder(path.join(dir, 'loader'), {
    'book.swf': as2Movie(640, 480, LOADER),
    'ExeConfig.xml': config('Loads by name', 1, 640, 480),
    'pages/page1.png': fs.readFileSync(path.join(SAMPLE, 'pages/page1.png')),
    'data/info.xml': '<info v="from the book"/>',
    'video/clip.flv': fs.readFileSync(FLV),
  });
}

const REPORTS = `window.reports = [];
window.report = (...args) => { window.reports.push(args); return null; };`;

test('a movie gets the picture, XML, video and player movie it names; fullscreen reaches the page', async (t) => {
  const book = buildBook(tempDir(t), loaderBook(tempDir(t)));
  const { url } = await serve(t, book);
  const page = await openUrl(url, { width: 640, height: 480, initScript: REPORTS });
  t.after(() => page.close());
  await page.waitUntilRunning();
  const reports = () => page.page.evaluate(() => window.reports);
  const reported = (what) => waitFor(`the movie's report of ${what}`,
    async () => (await reports()).find((r) => r[0] === what), { timeout: 15000 })
    .catch(async (e) => { e.message += `\nreports: ${JSON.stringify(await reports())}\n${page.console.join('\n')}`; throw e; });

  assert.deepEqual(await reported('xml'), ['xml', true, 'from the book']);
  assert.deepEqual(await reported('missing'), ['missing', false]);
  assert.deepEqual(await reported('resource'), ['resource', true]);
  await waitFor('the video to play', async () => (await reports()).some((r) => r[0] === 'flv' && r[1] === 'NetStream.Play.Start'));
  assert.ok(!(await reports()).some((r) => r[0] === 'flv' && /NotFound|Failed/.test(r[1])));
  await page.waitForPicture('the loaded picture', (s) => near(s.pixel(300, 30), TITLE) && near(s.pixel(100, 105), PAPER));

  const commands = () => page.page.evaluate(() => window.foliantFSCommands);
  const fullScreen = () => page.page.evaluate(() => !!document.fullscreenElement);
  await waitFor('full screen', fullScreen);
  assert.deepEqual(await commands(), [{ command: 'fullscreen', args: 'true' }]);
  await page.page.keyboard.press('Escape');
  await waitFor('full screen left at Esc', async () => !(await fullScreen()));
  await page.page.evaluate(() => document.documentElement.requestFullscreen());
  await waitFor('full screen again', fullScreen);
  assert.equal(await page.page.evaluate(() => document.getElementById('player').leave()), true);
  await waitFor('full screen left at the movie\'s command', async () => !(await fullScreen()));
  assert.deepEqual((await commands()).map((c) => c.args), ['true', 'false']);
  assert.deepEqual(page.refused, []);
});

test('names outside the book, other hosts and a damaged book are refused', async (t) => {
  const dir = tempDir(t);
  const folder = loaderBook(dir);
  fs.writeFileSync(path.join(dir, 'beside.txt'), 'not part of the book');
  const book = buildBook(dir, folder);
  const { port } = await serve(t, book);
  const host = { Host: `127.0.0.1:${port}` };

  const swf = await get(port, '/book/Book.swf', host);
  assert.equal(swf.status, 200);
  assert.equal(swf.headers['content-type'], 'application/x-shockwave-flash');
  assert.equal(swf.headers['cross-origin-resource-policy'], 'same-origin');
  const part = await get(port, '/book/data/info.xml', { ...host, Range: 'bytes=1-4' });
  assert.deepEqual([part.status, part.headers['content-range'], part.body.toString()], [206, 'bytes 1-4/25', 'info']);
  assert.equal((await get(port, '/book/video/clip.flv', host)).body.length, fs.statSync(FLV).size);

  for (const target of ['/book/absent.png', '/book/../beside.txt', '/book/%2e%2e/beside.txt', '/book/..%2fbeside.txt',
    `/book/${encodeURIComponent(path.join(dir, 'beside.txt'))}`, `/book/${path.join(dir, 'beside.txt')}`,
    '/beside.txt', '/book/C:%5cWindows%5cwin.ini.txt']) {
    const res = await get(port, target, host);
    assert.equal(res.status, 404, target);
    assert.ok(!res.body.toString().includes('not part of the book'), target);
  }

  // A page elsewhere that points its own name at 127.0.0.1 sends that name.
  for (const name of [`evil.example:${port}`, `127.0.0.1:${port + 1}`, '127.0.0.1', `localhost.evil.example:${port}`]) {
    assert.equal((await get(port, '/', { Host: name })).status, 403, name);
    assert.equal((await get(port, '/book/book.swf', { Host: name })).status, 403, name);
  }
  assert.equal((await get(port, '/', { Host: `localhost:${port}` })).status, 200);

  // Only the loopback interface listens.
  const outside = Object.values(os.networkInterfaces()).flat().find((a) => a && a.family === 'IPv4' && !a.internal);
  for (const address of outside ? [outside.address, '::1'] : ['::1']) {
    const connected = await new Promise((resolve) => {
      const socket = net.connect({ host: address, port }, () => { socket.destroy(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    assert.equal(connected, false, address);
  }

  // A byte of the payload (it starts the trailer's length before the end;
  // the web reader lies before it).
  const bytes = fs.readFileSync(book);
  bytes[bytes.length - bytes.readInt32LE(bytes.length - 8) + 2] ^= 1;
  const damaged = path.join(dir, 'damaged.exe');
  fs.writeFileSync(damaged, bytes);
  const run = spawnSync(PACK, ['serve', damaged], { encoding: 'utf8', timeout: 10000 });
  assert.equal(run.status, 1, run.stderr);
  assert.match(run.stderr, /Content Valid failed!/);
  assert.equal(run.stdout, '');
});

// What the browser may keep, so that a book's second opening reuses what
// its first fetched: Ruffle's files named by their content, for good; the
// page, its script, Ruffle's entry script and the player's movies, asked
// after each time (304 while unchanged, in either encoding); the book's
// own items never, so that a rebuilt book is never shown stale.
test('what the browser may keep of what serve sends, and for how long', async (t) => {
  const { port } = await serve(t, SAMPLE);
  // Of Ruffle's web build, the reader carries one build of its core (the
  // one for every browser with WebAssembly's extensions).
  const ruffle = path.join(ROOT, 'webserve/web/node_modules/@ruffle-rs/ruffle');
  const named = [];
  for (const n of fs.readdirSync(ruffle).filter((n) => /^(?:core\.ruffle\.[0-9a-f]{16,}\.js|[0-9a-f]{16,}\.wasm)$/.test(n))) {
    if ((await get(port, `/ruffle/${n}`, { Host: `127.0.0.1:${port}` })).status === 200) named.push(n);
  }
  assert.deepEqual(named.map((n) => path.extname(n)).sort(), ['.js', '.wasm'], named.join(' '));
  const cases = [
    ...named.map((n) => [`/ruffle/${n}`, 'public, max-age=31536000, immutable']),
    ...['/', '/page.js', '/ruffle/ruffle.js', '/book/FLVPLAYBACK.swf', '/book/steel.swf'].map((n) => [n, 'no-cache']),
    ...['/book/book.swf', '/book/ExeConfig.xml', '/book/pages/page1.png'].map((n) => [n, 'no-store']),
  ];
  for (const [target, cacheControl] of cases) {
    for (const encoding of ['identity', 'gzip']) {
      const headers = { Host: `127.0.0.1:${port}`, 'Accept-Encoding': encoding };
      const what = `${target} (${encoding})`;
      const first = await get(port, target, headers);
      assert.deepEqual([first.status, first.headers['cache-control']], [200, cacheControl], what);
      const again = await get(port, target, { ...headers, 'If-None-Match': first.headers.etag || '"none"' });
      if (cacheControl === 'no-store') {
        assert.deepEqual([again.status, again.body.length], [200, first.body.length], what);
        continue;
      }
      assert.match(first.headers.etag || '', /^"[^"]+"$/, what);
      assert.deepEqual([again.status, again.body.length, again.headers.etag], [304, 0, first.headers.etag], what);
      const other = await get(port, target, { ...headers, 'If-None-Match': '"another"' });
      assert.deepEqual([other.status, other.body.length], [200, first.body.length], what);
    }
  }
});

// The page reads ExeConfig.xml by the player's rules: the caption becomes
// the title and the open mode sizes the stage; a configuration that does not
// read applies nothing. A folder's items are read when asked for, so one
// server serves every version of the file, one page load each.
test('the page takes its title and stage size from ExeConfig.xml as the player takes them', async (t) => {
  const VIEW = { width: 700, height: 500 };
  const folder = writeFolder(path.join(tempDir(t), 'modes'), {
    'book.swf': as2Movie(400, 300, 'stop();'),
    'ExeConfig.xml': config('first', 1, 400, 300),
  });
  const { url } = await serve(t, folder);
  const page = await openUrl(url, VIEW);
  t.after(() => page.close());
  const whole = [VIEW.width, VIEW.height];
  const plain = [765, 541];
  const cases = [
    { what: 'mode 1', xml: config('Sized', 1, 640, 360), title: 'Sized', size: [640, 360] },
    { what: 'mode 1, hexadecimal and blank-led numbers', xml: config('Hex', 1, '$280', ' 0x168'), title: 'Hex', size: [640, 360] },
    { what: 'mode 1, empty width', xml: config('Empty', 1, '', 300), title: 'Empty', size: [800, 300] },
    { what: 'mode 2', xml: config('Maximised', 2, 640, 360), title: 'Maximised', size: whole },
    { what: 'mode 3', xml: config('Full', 3, 640, 360), title: 'Full', size: whole },
    { what: 'an invalid mode is 2', xml: config('Default', 'two', 640, 360), title: 'Default', size: whole },
    { what: 'another mode', xml: config('Other', 4, 640, 360), title: 'Other', size: plain },
    { what: 'CDATA caption', xml: config('<![CDATA[A & B]]>', 1, 640, 360), title: 'A & B', size: [640, 360] },
    { what: 'an element missing', xml: '<ExeConfig><ExeCaption>No</ExeCaption><WindowOpenMode>1</WindowOpenMode>'
      + '<WindowOpenWidth>640</WindowOpenWidth></ExeConfig>', title: 'Foliant', size: plain },
    { what: 'the root in other letter case', xml: config('No', 1, 640, 360).replace(/ExeConfig>/g, 'execonfig>'),
      title: 'Foliant', size: plain },
    { what: 'an element holding more than text', xml: config('No <b>bold</b>', 1, 640, 360), title: 'Foliant', size: plain },
    { what: 'not well-formed', xml: config('No', 1, 640, 360).slice(0, -3), title: 'Foliant', size: plain },
  ];
  for (const c of cases) {
    fs.writeFileSync(path.join(folder, 'ExeConfig.xml'), c.xml);
    await page.page.reload({ waitUntil: 'load' });
    await page.waitUntilRunning();
    const box = await page.page.locator('#player').boundingBox();
    assert.deepEqual([await page.page.title(), Math.round(box.width), Math.round(box.height)], [c.title, ...c.size], c.what);
    if (c.what === 'mode 3') {
      assert.equal(await page.page.evaluate(() => !!document.fullscreenElement), false, 'full screen before a gesture');
      await page.page.mouse.click(10, 10);
      await waitFor('full screen at the first click', () => page.page.evaluate(() => !!document.fullscreenElement));
    }
  }
});
