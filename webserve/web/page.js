'use strict';
// The book's page: reads ExeConfig.xml as the player reads it (caption and
// open mode), sizes the stage by the mode and plays book.swf with Ruffle,
// whose base is the book's folder, so that a name the movie asks for
// resolves against the movie's own URL as in the player. FSCommand
// "fullscreen" "true"/"false" enters and leaves the browser's full screen.
// Served by a book (or foliant-pack serve) rather than as a web edition, it
// keeps a WebSocket open to the book and says so over the page when the
// book has ended.

// Ruffle's settings, given the address of Ruffle's files and the movie's
// base. The runtime tests require() this file for them, so that what they
// prove is what the page runs.
function foliantRuffleConfig(publicPath, base) {
  return {
    publicPath,
    polyfills: false,
    autoplay: 'on',
    unmuteOverlay: 'hidden',
    splashScreen: false,
    letterbox: 'off',
    contextMenu: 'off',
    showSwfDownload: false,
    warnOnUnsupportedContent: false,
    upgradeToHttps: false,
    allowScriptAccess: true,
    allowNetworking: 'all',
    allowFullscreen: true,
    openUrlMode: 'deny',
    base,
    logLevel: 'warn',
  };
}

if (typeof module === 'object' && module.exports) module.exports = { foliantRuffleConfig };
else (function () {
  const BOOK = new URL('book/', location.href).href;
  // Where the page's script says Ruffle and the worker's scope are: a book
  // on a shelf shares them with the shelf's other books, a folder up.
  const SETTINGS = (document.currentScript && document.currentScript.dataset) || {};
  const RUFFLE = new URL(SETTINGS.ruffle || 'ruffle/', location.href).href;
  const PLAIN_SIZE = { width: 765, height: 541 };  // the player window's own size when no mode applies

  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = foliantRuffleConfig(RUFFLE, BOOK);

  // Every FSCommand the movie sends, for whoever looks at the page.
  window.foliantFSCommands = [];

  // Numbers stored as text: a signed 32-bit integer in decimal, or in
  // hexadecimal after "$", "x" or "0x"; blanks before it and a sign allowed.
  function integerText(text, fallback) {
    const m = /^ *([+-]?)(?:(?:\$|0[xX]|[xX])([0-9a-fA-F]+)|([0-9]+))$/.exec(text);
    if (!m) return fallback;
    const magnitude = m[2] !== undefined ? parseInt(m[2], 16) : parseInt(m[3], 10);
    const value = m[1] === '-' ? -magnitude : magnitude;
    return value >= -2147483648 && value <= 2147483647 ? value : fallback;
  }

  // The text of an element: empty, or its only child when that is text or
  // CDATA (text of blanks alone is not kept); anything else fails the read.
  function elementText(element) {
    const kept = [...element.childNodes].filter(
      (n) => !(n.nodeType === Node.TEXT_NODE && /^[ \t\r\n]*$/.test(n.data)));
    if (kept.length === 0) return '';
    if (kept.length === 1 && (kept[0].nodeType === Node.TEXT_NODE || kept[0].nodeType === Node.CDATA_SECTION_NODE)) {
      return kept[0].data;
    }
    throw new Error('an element of ExeConfig.xml holds more than text');
  }

  // The document's characters: by its byte-order mark, else its XML
  // declaration, else UTF-8.
  function decodeXml(bytes) {
    const b = new Uint8Array(bytes);
    if (b[0] === 0xff && b[1] === 0xfe) return new TextDecoder('utf-16le').decode(b);
    if (b[0] === 0xfe && b[1] === 0xff) return new TextDecoder('utf-16be').decode(b);
    const head = new TextDecoder('latin1').decode(b.subarray(0, 200));
    const declared = /^(?:\xef\xbb\xbf)?<\?xml[^>]*encoding\s*=\s*["']([^"']+)["']/.exec(head);
    try {
      return new TextDecoder(declared ? declared[1] : 'utf-8').decode(b);
    } catch (e) {
      return new TextDecoder('utf-8').decode(b);
    }
  }

  // The four settings, or null when the book has none or they do not read
  // (then nothing of them applies).
  function readConfig(text) {
    const doc = new DOMParser().parseFromString(text, 'application/xml');
    const root = doc.documentElement;
    if (!root || doc.getElementsByTagName('parsererror').length || root.nodeName !== 'ExeConfig') return null;
    const field = (name) => {
      const element = [...root.children].find((c) => c.nodeName === name);
      if (!element) throw new Error(`ExeConfig.xml has no ${name}`);
      return elementText(element);
    };
    try {
      return {
        caption: field('ExeCaption'),
        mode: integerText(field('WindowOpenMode'), 2),
        width: integerText(field('WindowOpenWidth'), 800),
        height: integerText(field('WindowOpenHeight'), 600),
      };
    } catch (e) {
      return null;
    }
  }

  async function loadConfig() {
    try {
      const response = await fetch(BOOK + 'ExeConfig.xml', { cache: 'no-store' });
      return response.ok ? readConfig(decodeXml(await response.arrayBuffer())) : null;
    } catch (e) {
      return null;
    }
  }

  function enterFullScreen() {
    if (!document.fullscreenElement) document.documentElement.requestFullscreen().catch(() => {});
  }

  function leaveFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  }

  function onFSCommand(command, args) {
    window.foliantFSCommands.push({ command, args });
    if (String(command).toLowerCase() !== 'fullscreen') return;
    if (args === 'true') enterFullScreen();
    else if (args === 'false') leaveFullScreen();
  }

  async function start() {
    const config = await loadConfig();
    if (config) document.title = config.caption;
    const player = window.RufflePlayer.newest().createPlayer();
    player.id = 'player';
    const mode = config ? config.mode : 0;
    if (mode === 1) {
      player.style.width = `${config.width}px`;
      player.style.height = `${config.height}px`;
    } else if (mode === 2 || mode === 3) {
      player.classList.add('whole');
    } else {
      player.style.width = `${PLAIN_SIZE.width}px`;
      player.style.height = `${PLAIN_SIZE.height}px`;
    }
    document.body.appendChild(player);
    // Esc leaves full screen, as in the player (the browser's own Esc may
    // not reach the page first).
    window.addEventListener('keydown', (e) => { if (e.key === 'Escape') leaveFullScreen(); }, true);
    if (mode === 3) {
      // Browsers enter full screen only on a gesture of the reader's.
      const first = () => {
        window.removeEventListener('pointerdown', first, true);
        window.removeEventListener('keydown', first, true);
        enterFullScreen();
      };
      window.addEventListener('pointerdown', first, true);
      window.addEventListener('keydown', first, true);
    }
    const ruffle = player.ruffle ? player.ruffle() : player;
    ruffle.addFSCommandHandler(onFSCommand);
    await ruffle.load({ url: BOOK + 'book.swf', base: BOOK });
  }

  // A web edition (foliant-pack web) names its service worker, which finds
  // the book's names by the player's rules on a host that serves exact
  // names only. The book is asked for nothing until the worker controls the
  // page, so that even the first load goes through it. Where no worker can
  // run (plain http:// away from the reader's own machine) the book starts
  // anyway and finds its names in their exact letter case.
  async function underWorker(worker) {
    if (!worker || !('serviceWorker' in navigator)) return;
    try {
      const controlled = new Promise((resolve) => {
        if (navigator.serviceWorker.controller) resolve();
        else navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
      });
      await navigator.serviceWorker.register(new URL(worker, location.href).href, { scope: SETTINGS.scope || './' });
      // A worker that fails to install never becomes ready: the book starts
      // without it after a while rather than never.
      const late = new Promise((resolve, reject) => setTimeout(() => reject(new Error('it did not start')), 15000));
      const ready = await Promise.race([navigator.serviceWorker.ready, late]);
      // A worker already active claims a page that came without it (a
      // reload that bypassed it) only when asked.
      if (!navigator.serviceWorker.controller) ready.active.postMessage('claim');
      await Promise.race([controlled, late]);
    } catch (e) {
      console.warn('foliant: no service worker, names are found in their exact letter case: ' + e);
    }
  }

  // The notice over the page once the book that served it has ended: the
  // movie stays where it is, but nothing more can be asked of the book.
  function showClosed() {
    if (document.getElementById('foliant-closed')) return;
    const notice = document.createElement('div');
    notice.id = 'foliant-closed';
    notice.setAttribute('role', 'alertdialog');
    notice.setAttribute('aria-live', 'assertive');
    notice.style.cssText = 'position: fixed; inset: 0; z-index: 2147483647; display: flex;'
      + ' align-items: center; justify-content: center; background: rgba(0, 0, 0, 0.82);'
      + ' color: #fff; font: 20px/1.5 system-ui, sans-serif; text-align: center; padding: 24px;'
      + ' box-sizing: border-box;';
    const text = document.createElement('div');
    text.style.cssText = 'max-width: 32em;';
    const first = document.createElement('p');
    first.style.cssText = 'margin: 0 0 8px; font-size: 26px; font-weight: bold;';
    first.textContent = 'This book has been closed.';
    const second = document.createElement('p');
    second.style.cssText = 'margin: 0;';
    second.textContent = 'Start it again to go on reading.';
    text.append(first, second);
    notice.appendChild(text);
    const place = () => document.body.appendChild(notice);
    if (document.body) place();
    else document.addEventListener('DOMContentLoaded', place, { once: true });
  }

  // The page served by the book itself (or by foliant-pack serve) keeps a
  // WebSocket open to it, at once and for as long as it is shown: the book
  // counts its open pages by them. When that connection closes and one
  // more try, half a second later, cannot open it again, the book has ended
  // and the page says so. A server that never answers the WebSocket (an
  // older book) leaves the page as it is; so does the page's own unload.
  function keepBookAlive() {
    const address = new URL('foliant/alive', location.href);
    address.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
    let leaving = false;
    let socket = null;
    const connect = (retry) => {
      let opened = false;
      try {
        socket = new WebSocket(address.href);
      } catch (e) {
        return;
      }
      socket.addEventListener('open', () => { opened = true; });
      socket.addEventListener('close', () => {
        socket = null;
        if (leaving) return;
        if (opened) setTimeout(() => { if (!leaving) connect(true); }, 500);
        else if (retry) showClosed();
      });
    };
    window.addEventListener('pagehide', () => { leaving = true; });
    window.addEventListener('beforeunload', () => { leaving = true; });
    // Back from the browser's back-forward cache: the socket was closed
    // when the page was put away.
    window.addEventListener('pageshow', (e) => {
      leaving = false;
      if (e.persisted && !socket) connect(true);
    });
    connect(false);
  }

  const worker = SETTINGS.worker;
  if (!worker) keepBookAlive();
  underWorker(worker).then(() => {
    const script = document.createElement('script');
    script.src = new URL('ruffle.js', RUFFLE).href;
    script.onload = () => {
      const go = () => start().catch((e) => console.error('foliant: ' + e));
      if (document.body) go();
      else document.addEventListener('DOMContentLoaded', go);
    };
    document.head.appendChild(script);
  });
})();
