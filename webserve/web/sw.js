'use strict';
// The web edition's service worker (foliant-pack web): a static host
// serves files by their exact names, the player finds a book's names as it
// compares them. Every request under book/ is answered here by the player's
// rules from names.json, which foliant-pack wrote for this book: the
// extension rule first, then the player's own movies by bare name, then the
// book's items, letter case folded as the book's code page folds it; any
// other name is a 404 and nothing outside the book is ever asked for.

// Extensions the player serves, found anywhere in the name; only ADF's in
// both cases.
const ACCEPTED = ['.swf', '.flv', '.xml', '.jpg', '.gif', '.zip', '.bin', '.png', '.mp3', '.ogg', '.txt', '.adf', '.ADF'];

// Percent escapes decoded to UTF-8; null for a broken escape, an escaped
// NUL or bytes that are no UTF-8 (no code page text comes of them).
function decodeName(text) {
  try {
    const name = decodeURIComponent(text);
    return name.includes('\0') ? null : name;
  } catch (e) {
    return null;
  }
}

function plainRelative(name) {
  if (name === '' || /[\\:]/.test(name)) return false;
  return name.split('/').every((part) => part !== '' && part !== '.' && part !== '..');
}

// Each character lowered as the book's code page lowers it: by the table's
// own map for the characters of the book's names, ASCII alike everywhere,
// else by the browser's lower case (its first character, as the code page
// lowers one character to one).
function foldName(table, name) {
  let key = '';
  for (const c of name) {
    const mapped = table.fold[c];
    if (mapped !== undefined) key += mapped;
    else if (c < '\x80') key += c.toLowerCase();
    else key += String.fromCodePoint(c.toLowerCase().codePointAt(0));
  }
  return key;
}

// The file (relative to the edition's folder) that answers the name a
// movie asked for below book/ (still percent-escaped), or null.
function routeName(table, escaped) {
  const name = decodeName(escaped);
  if (name === null || !ACCEPTED.some((e) => name.includes(e))) return null;
  if (!name.includes('/')) {
    const dot = name.lastIndexOf('.');
    const stem = (dot < 0 ? name : name.slice(0, dot)).replace(/[A-Z]/g, (c) => c.toLowerCase());
    if (Object.prototype.hasOwnProperty.call(table.movies, stem)) return table.movies[stem];
  }
  if (!plainRelative(name)) return null;
  const key = foldName(table, name);
  return Object.prototype.hasOwnProperty.call(table.names, key) ? table.names[key] : null;
}

function fileUrl(base, file) {
  return new URL(file.split('/').map(encodeURIComponent).join('/'), base).href;
}

if (typeof module === 'object' && module.exports) {
  module.exports = { routeName, foldName, fileUrl };
} else {
  const scope = self.registration.scope;
  const book = new URL('book/', scope);
  let table = null;

  // Read once per start of the worker, never from the HTTP cache, so that
  // an edition written again is seen at the next start.
  function nameTable() {
    if (!table) {
      table = fetch(new URL('names.json', scope), { cache: 'no-cache' }).then((r) => {
        if (!r.ok) throw new Error(`names.json: ${r.status}`);
        return r.json();
      });
      table.catch(() => { table = null; });
    }
    return table;
  }

  const notFound = () => new Response('Not found.\n', { status: 404, headers: { 'Content-Type': 'text/plain' } });

  async function answer(request, escaped) {
    const file = routeName(await nameTable(), escaped);
    if (file === null) return notFound();
    const headers = {};
    const range = request.headers.get('Range');
    if (range) headers.Range = range;
    return fetch(fileUrl(scope, file), { headers });
  }

  // The page's own files: anything else of the folder outside book/ (the
  // movies' files, say) is no name a movie can reach.
  const OWN = /^(|index\.html|page\.js|ruffle\/[^/]+)$/;

  self.addEventListener('install', (event) => { event.waitUntil(self.skipWaiting()); });
  // The page that registered the worker is its client at once: the book's
  // first load already goes through it.
  self.addEventListener('activate', (event) => { event.waitUntil(self.clients.claim()); });
  self.addEventListener('message', (event) => {
    if (event.data === 'claim') event.waitUntil(self.clients.claim());
  });
  self.addEventListener('fetch', (event) => {
    const url = new URL(event.request.url);
    const root = new URL(scope).pathname;
    if (url.origin !== book.origin || !url.pathname.startsWith(root)) return;
    if (url.pathname.startsWith(book.pathname)) {
      event.respondWith(answer(event.request, url.pathname.slice(book.pathname.length)));
    } else if (!OWN.test(url.pathname.slice(root.length))) {
      event.respondWith(notFound());
    }
  });
}
