'use strict';
// Opens a page in Debian's Firefox ESR, headless, driven over WebDriver BiDi
// by puppeteer-core (which never downloads a browser). The profile is new
// and empty; the browser reaches nothing but the page's own origin: its
// requests anywhere else are refused and remembered, and its prefs send
// whatever the browser asks for by itself to a proxy that is not there.

const fsp = require('node:fs/promises');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { waitFor } = require('./wait');
const { decodePng, waitForPicture } = require('./picture');
const { runningMovie, playerBox } = require('./ruffle_probes');

const FIREFOX = process.env.FOLIANT_FIREFOX || '/usr/bin/firefox-esr';

// 127.0.0.1 is never proxied (network.proxy.allow_hijacking_localhost is
// off), so only the page's own server is reached; port 9 of loopback
// refuses every other connection at once.
const PREFS = {
  'network.proxy.type': 1,
  'network.proxy.http': '127.0.0.1',
  'network.proxy.http_port': 9,
  'network.proxy.ssl': '127.0.0.1',
  'network.proxy.ssl_port': 9,
  'network.proxy.socks': '127.0.0.1',
  'network.proxy.socks_port': 9,
  'network.proxy.socks_remote_dns': true,
  'network.proxy.no_proxies_on': '',
  'network.dns.disablePrefetch': true,
  'network.prefetch-next': false,
  'network.connectivity-service.enabled': false,
  'network.captive-portal-service.enabled': false,
  'toolkit.telemetry.enabled': false,
  'browser.region.network.url': '',
  'extensions.systemAddon.update.enabled': false,
  // sound plays without a click on the page, so no overlay waits for one
  'media.autoplay.default': 0,
};

/** Ends `browser` within a few seconds: Firefox does not always leave when asked. */
async function closeBrowser(browser) {
  const child = browser.process();
  const asked = browser.close().catch(() => {});
  let timer;
  const left = await Promise.race([asked.then(() => true), new Promise((r) => { timer = setTimeout(() => r(false), 5000); })]);
  clearTimeout(timer);
  if (!left && child && child.exitCode === null) {
    child.kill('SIGKILL');
    await new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r)));
  }
}

/**
 * Opens `url` in a `width` x `height` viewport of a new headless Firefox,
 * with a new empty profile or with the profile folder `profile`
 * (harness.js's keptProfile()), which outlives the browser. Answers the
 * page's API around the player element `#player`; every caller must call
 * its `close()`, which ends the browser.
 */
async function openFirefoxUrl(url, { width, height, profile: kept }) {
  const origin = new URL(url).origin;
  const profile = kept || await fsp.mkdtemp(path.join(os.tmpdir(), 'foliant-firefox-'));
  const console_ = [];
  const refused = [];
  let browser;
  const close = async () => {
    if (browser) await closeBrowser(browser);
    if (!kept) await fsp.rm(profile, { recursive: true, force: true });
  };
  try {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: true,
      userDataDir: profile,
      extraPrefsFirefox: PREFS,
      defaultViewport: null,
      timeout: 60000,
    });
    const page = (await browser.pages())[0] || (await browser.newPage());
    page.setDefaultTimeout(15000);
    await page.setViewport({ width, height });
    page.on('console', (m) => console_.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => console_.push(`pageerror: ${e.message}`));
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const asked = request.url();
      if (asked.startsWith(origin + '/')) return request.continue();
      refused.push(asked);
      return request.abort();
    });
    await page.goto(url, { waitUntil: 'load' });

    const api = {
      page,
      browser,
      /** Console lines of the page, Ruffle's log among them. */
      console: console_,
      /** URLs the browser asked for outside the page's origin (refused). */
      refused,
      close,
      /** Waits until Ruffle has loaded the movie and it runs; answers its metadata. */
      async waitUntilRunning(timeout = 20000) {
        return waitFor('the movie to run', () => page.evaluate(runningMovie), { timeout });
      },
      /** The player element's box in the page. */
      async playerBox() {
        return waitFor('the player element', () => page.evaluate(playerBox));
      },
      /** Screenshot of the player element, decoded. */
      async screenshot() {
        return decodePng(await page.screenshot({ clip: await api.playerBox() }));
      },
      /** Waits until `check(shot)` holds for a screenshot; returns that shot. */
      async waitForPicture(what, check, timeout = 15000) {
        return waitForPicture({ what, check, timeout, screenshot: api.screenshot, console: console_ });
      },
    };
    return api;
  } catch (e) {
    if (console_.length) e.message += `\npage console:\n  ${console_.join('\n  ')}`;
    await close();
    throw e;
  }
}

module.exports = { openFirefoxUrl, FIREFOX };
