'use strict';
// Plays one of our movies in Ruffle's web build inside headless Chromium.
//
// A loopback server (127.0.0.1, a port of the system's choice) serves the
// page, Ruffle's own files and the movie's files; the browser is the
// machine's Debian Chromium with a new empty profile, and every request it
// makes elsewhere is refused and remembered. Nothing but the loopback
// server is contacted. What does not depend on the browser (waiting, reading
// screenshots, probes run in the page) is in wait.js, picture.js and
// ruffle_probes.js, which firefox.js uses too.

const fs = require('node:fs');
const fsp = require('node:fs/promises');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { waitFor } = require('./wait');
const { decodePng, near, waitForPicture } = require('./picture');
const { runningMovie } = require('./ruffle_probes');
const { foliantRuffleConfig } = require('../../../webserve/web/page.js');

const RUFFLE_DIR = path.dirname(require.resolve('@ruffle-rs/ruffle/package.json'));
const CHROMIUM = process.env.FOLIANT_CHROMIUM || '/usr/bin/chromium';
const MOVIE_ROOT = '/movie/';

const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  // sound plays without a click on the page, so no overlay waits for one
  '--autoplay-policy=no-user-gesture-required',
];

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.map': 'application/json',
  '.swf': 'application/x-shockwave-flash',
  '.flv': 'video/x-flv',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.gif': 'image/gif',
  '.xml': 'text/xml',
  '.txt': 'text/plain',
};

function contentType(name) {
  return CONTENT_TYPES[path.extname(name).toLowerCase()] || 'application/octet-stream';
}

function pageHtml({ movieUrl, width, height, config, pageFunctions }) {
  // Functions the movie reaches with ExternalInterface.call: each call is
  // written down for the test, and answers the value the test chose.
  const functions = Object.entries(pageFunctions)
    .map(([name, value]) => `window[${JSON.stringify(name)}] = function (...args) {
      window.foliantCalls.push({ name: ${JSON.stringify(name)}, args });
      return ${JSON.stringify(value === undefined ? null : value)};
    };`)
    .join('\n');
  return `<!doctype html>
<html><head><meta charset="utf-8"><title>runtime</title>
<style>html, body { margin: 0; padding: 0; background: #000; overflow: hidden; }
#player { display: block; width: ${width}px; height: ${height}px; }</style>
<script>
window.foliantCalls = [];
window.foliantErrors = [];
window.addEventListener('error', (e) => window.foliantErrors.push(String(e.message)));
${functions}
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = ${JSON.stringify(config)};
</script>
<script src="/ruffle/ruffle.js"></script>
</head><body>
<script>
const player = window.RufflePlayer.newest().createPlayer();
player.id = 'player';
document.body.appendChild(player);
// Without a GPU Ruffle renders on the processor, and the first mouseover
// would open its hint about hardware acceleration over the movie, taking
// the clicks meant for the movie.
const quiet = document.createElement('style');
quiet.textContent = '#hardware-acceleration-modal { display: none !important; }';
player.shadowRoot.appendChild(quiet);
(player.ruffle ? player.ruffle() : player).load(${JSON.stringify({ url: movieUrl })})
  .catch((e) => window.foliantErrors.push('load: ' + String(e)));
</script>
</body></html>`;
}

/**
 * Starts the loopback server. `files` maps names, relative to the movie's
 * folder and with "/" separators, to a path on disk or to bytes (Buffer).
 * `movie` is the name of the movie among them. `config` adds to or replaces
 * Ruffle's options below; Ruffle picks its renderer (here WebGL on the
 * processor), while `preferredRenderer: 'canvas'` takes screenshots about
 * three times faster but draws no filters. `pageFunctions` maps the names of
 * page functions the movie may call to the value each answers.
 */
async function startServer({ movie, files, width, height, config = {}, pageFunctions = {}, folder = 'book' }) {
  if (!(movie in files)) throw new Error(`the movie ${movie} is not among the files`);
  const movieFolder = `${MOVIE_ROOT}${folder}/`;
  const movieUrl = movieFolder + movie;
  const requests = [];
  const ruffleFiles = new Set(fs.readdirSync(RUFFLE_DIR));
  let page = '';

  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const name = decodeURIComponent(url.pathname);
    requests.push(name);
    const send = (status, type, body) => {
      res.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-store' });
      res.end(body);
    };
    try {
      if (name === '/' || name === '/index.html') return send(200, contentType('index.html'), page);
      if (name.startsWith('/ruffle/') && ruffleFiles.has(name.slice(8))) {
        return send(200, contentType(name), await fsp.readFile(path.join(RUFFLE_DIR, name.slice(8))));
      }
      if (name.startsWith(movieFolder)) {
        const item = files[name.slice(movieFolder.length)];
        if (Buffer.isBuffer(item) || item instanceof Uint8Array) return send(200, contentType(name), item);
        if (typeof item === 'string') return send(200, contentType(name), await fsp.readFile(item));
      }
      send(404, 'text/plain', 'not found');
    } catch (e) {
      send(500, 'text/plain', String(e));
    }
  });
  server.requestTimeout = 10000;
  server.headersTimeout = 10000;
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const origin = `http://127.0.0.1:${server.address().port}`;

  // The shipped page's own settings (webserve/web/page.js); relative names
  // resolve against the movie's folder, as the player does.
  const fullConfig = { ...foliantRuffleConfig('/ruffle/', origin + movieFolder), ...config };
  page = pageHtml({ movieUrl, width, height, config: fullConfig, pageFunctions });

  return {
    origin,
    movieFolder,
    requests,
    /** Names asked of the server, relative to the movie's folder. */
    movieRequests: () => requests.filter((r) => r.startsWith(movieFolder)).map((r) => r.slice(movieFolder.length)),
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(() => resolve());
    }),
  };
}

/**
 * Opens `url` in a new headless browser with an empty profile, or with the
 * profile folder `profile` (keptProfile()), which outlives the browser.
 * Requests anywhere but `origin` are refused and remembered; `initScript`
 * runs in the page before its own scripts. Answers the page's API around
 * the player element `#player` (stage coordinates are element coordinates).
 * `onClose` runs when the API's `close()` is called, which every caller
 * must do; it ends the browser.
 */
async function openPage({ url, origin, width, height, initScript, profile: kept, onClose = async () => {} }) {
  const profile = kept || await fsp.mkdtemp(path.join(os.tmpdir(), 'foliant-chromium-'));
  const console_ = [];
  const refused = [];
  let context;
  const close = async () => {
    if (context) await context.close().catch(() => {});
    await onClose();
    if (!kept) await fsp.rm(profile, { recursive: true, force: true });
  };
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM,
      headless: true,
      args: CHROMIUM_ARGS,
      viewport: { width, height },
      deviceScaleFactor: 1,
      timeout: 30000,
    });
    await context.route('**/*', (route) => {
      const asked = route.request().url();
      if (asked.startsWith(origin + '/')) return route.continue();
      refused.push(asked);
      return route.abort();
    });
    const page = context.pages()[0] || (await context.newPage());
    page.setDefaultTimeout(15000);
    page.on('console', (m) => console_.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => console_.push(`pageerror: ${e.message}`));
    if (initScript) await page.addInitScript(initScript);
    await page.goto(url, { waitUntil: 'load' });
    const player = page.locator('#player');

    const api = {
      page,
      /** Console lines of the page, Ruffle's log among them. */
      console: console_,
      /** URLs the browser asked for outside the page's origin (refused). */
      refused,
      close,
      /** Waits until Ruffle has loaded the movie and it runs; answers its metadata. */
      async waitUntilRunning(timeout = 20000) {
        return waitFor('the movie to run', () => page.evaluate(runningMovie), { timeout });
      },
      /** Screenshot of the player element, decoded. */
      async screenshot() {
        return decodePng(await player.screenshot({ animations: 'allow' }));
      },
      /** Waits until `check(shot)` holds for a screenshot; returns that shot. */
      async waitForPicture(what, check, timeout = 15000) {
        return waitForPicture({ what, check, timeout, screenshot: api.screenshot, console: console_ });
      },
      async stagePoint(x, y) {
        const box = await player.boundingBox();
        return { x: box.x + x, y: box.y + y };
      },
      /** Clicks at stage coordinates (pixels). */
      async click(x, y) {
        const p = await api.stagePoint(x, y);
        await page.mouse.click(p.x, p.y);
      },
      /** Moves the mouse to stage coordinates (pixels). */
      async moveMouse(x, y) {
        const p = await api.stagePoint(x, y);
        await page.mouse.move(p.x, p.y);
      },
      /** Calls a callback the movie registered with ExternalInterface.addCallback. */
      async callMovie(name, ...args) {
        return page.evaluate(([n, a]) => {
          const p = document.getElementById('player');
          if (typeof p[n] !== 'function') throw new Error(`the movie has no callback ${n}`);
          return p[n](...a);
        }, [name, args]);
      },
      /** Waits until the movie has registered the callback `name`. */
      async waitForCallback(name, timeout = 15000) {
        await waitFor(`callback ${name}`, () => page.evaluate(
          (n) => typeof document.getElementById('player')[n] === 'function', name), { timeout });
      },
      /** The movie's ExternalInterface.call calls so far: [{ name, args }] (our own page records them). */
      async calls(name) {
        const all = await page.evaluate(() => window.foliantCalls);
        return name === undefined ? all : all.filter((c) => c.name === name);
      },
      /** Waits for a call of page function `name` whose args satisfy `match`. */
      async waitForCall(name, match = () => true, timeout = 15000) {
        return waitFor(`a call of ${name}`, async () => (await api.calls(name)).find((c) => match(c.args)),
          { timeout });
      },
    };
    return api;
  } catch (e) {
    if (console_.length) e.message += `\npage console:\n  ${console_.join('\n  ')}`;
    await close();
    throw e;
  }
}

/**
 * Starts the server and the browser and opens the page with the movie.
 * `options`: those of startServer, plus `width` and `height` of the stage in
 * pixels (the player element gets exactly that size, so stage coordinates
 * are element coordinates). Call `close()` in every case.
 */
async function openMovie(options) {
  const server = await startServer(options);
  const api = await openPage({
    url: server.origin + '/',
    origin: server.origin,
    width: options.width + 16,
    height: options.height + 16,
    onClose: () => server.close(),
  });
  api.server = server;
  return api;
}

/**
 * Opens a page that a server of someone else's serves (foliant-pack serve,
 * say) in the same browser as openMovie: requests anywhere but `url`'s own
 * origin are refused and remembered. `width` and `height` size the window;
 * `initScript` runs in the page before its own scripts; `profile` is a
 * profile folder kept from one browser to the next (keptProfile()). The
 * player is the page's element `#player`. Call `close()` in every case.
 */
async function openUrl(url, { width, height, initScript, profile } = {}) {
  return openPage({ url, origin: new URL(url).origin, width, height, initScript, profile });
}

/**
 * A new empty profile folder that browsers opened with it share one after
 * the other (what a page keeps, its localStorage among it, stays for the
 * next); removed when the test `t` ends.
 */
function keptProfile(t, name = 'foliant-profile-') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), name));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

module.exports = { openMovie, openUrl, keptProfile, startServer, waitFor, decodePng, near, CHROMIUM, CHROMIUM_ARGS, RUFFLE_DIR };
