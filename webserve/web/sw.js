'use strict';
// The web edition's service worker (foliant-pack web): a static host
// serves files by their exact names, the player finds a book's names as it
// compares them. Every request under a book's book/ is answered here from
// the names.json beside it (on a shelf, each book's folder has its own),
// which foliant-pack wrote for that book with the lists of the
// rules every reader of a book's names shares: the extensions the player
// serves, the book's names folded as its code page folds them with the map
// of every character that can be part of them, and the player's own movies.
// The book's item of a name first, then the player's movie of that name;
// any other name is a 404 and nothing outside the book is ever asked for.

// Percent escapes decoded to UTF-8, a "%" that begins no escape kept as it
// is (browsers send "100%.jpg" so); null for an escaped NUL or bytes that
// are no UTF-8 (no code page text comes of them).
function decodeName(text) {
  const bytes = [];
  for (let i = 0; i < text.length; i++) {
    const escape = text[i] === '%' && /^[0-9A-Fa-f]{2}$/.test(text.slice(i + 1, i + 3));
    if (escape) {
      bytes.push(parseInt(text.slice(i + 1, i + 3), 16));
      i += 2;
    } else {
      bytes.push(...new TextEncoder().encode(text[i]));
    }
  }
  if (bytes.includes(0)) return null;
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(new Uint8Array(bytes));
  } catch (e) {
    return null;
  }
}

function plainRelative(name) {
  if (name === '' || /[\\:]/.test(name)) return false;
  return name.split('/').every((part) => part !== '' && part !== '.' && part !== '..');
}

const own = (object, key) => Object.prototype.hasOwnProperty.call(object, key);

// Each character folded as the book's code page folds it: by the table's
// map, ASCII alike everywhere; null for a character in neither, which no
// name of the book can hold.
function foldName(table, name) {
  let key = '';
  for (const c of name) {
    if (own(table.fold, c)) key += table.fold[c];
    else if (c < '\x80') key += c.toLowerCase();
    else return null;
  }
  return key;
}

// The file (relative to the edition's folder) that answers the name a
// movie asked for below book/ (still percent-escaped), or null.
function routeName(table, escaped) {
  const name = decodeName(escaped);
  if (name === null || !table.extensions.some((e) => name.includes(e))) return null;
  if (plainRelative(name)) {
    const key = foldName(table, name);
    if (key !== null && own(table.names, key)) return table.names[key];
  }
  const dot = name.lastIndexOf('.');
  const stem = (dot < 0 ? name : name.slice(0, dot)).replace(/[A-Z]/g, (c) => c.toLowerCase());
  return own(table.movies, stem) ? table.movies[stem] : null;
}

function fileUrl(base, file) {
  return new URL(file.split('/').map(encodeURIComponent).join('/'), base).href;
}

// Where a path below a shelf's root (foliant-pack web with several books)
// lies: in a book's folder, { folder, rest }; null for the shelf's own
// files (the index, Ruffle, the movies), which are no book's.
function shelfPlace(relative) {
  const slash = relative.indexOf('/');
  if (slash <= 0) return null;
  const folder = relative.slice(0, slash);
  if (folder === 'ruffle' || folder === 'movies') return null;
  return { folder, rest: relative.slice(slash + 1) };
}

if (typeof module === 'object' && module.exports) {
  module.exports = { routeName, foldName, fileUrl, shelfPlace };
} else {
  const scope = self.registration.scope;
  const root = new URL(scope).pathname;
  // A shelf's book pages name the worker "sw.js?shelf", at the shelf's
  // root; a book's own edition names it "sw.js", at the book's.
  const shelf = new URL(self.location.href).searchParams.has('shelf');
  const tables = new Map();  // a book's folder -> its names.json, read

  // Read once per start of the worker, never from the HTTP cache, so that
  // an edition written again is seen at the next start.
  function nameTable(base) {
    let table = tables.get(base);
    if (!table) {
      table = fetch(new URL('names.json', base), { cache: 'no-cache' }).then((r) => {
        if (!r.ok) throw new Error(`names.json: ${r.status}`);
        return r.json();
      });
      tables.set(base, table);
      table.catch(() => { tables.delete(base); });
    }
    return table;
  }

  const notFound = () => new Response('Not found.\n', { status: 404, headers: { 'Content-Type': 'text/plain' } });

  // The file that answers a name below base + "book/", by base's table.
  async function answer(request, base, escaped) {
    const file = routeName(await nameTable(base), escaped);
    if (file === null) return notFound();
    const headers = {};
    const range = request.headers.get('Range');
    if (range) headers.Range = range;
    return fetch(fileUrl(base, file), { headers });
  }

  // On a shelf a book's names are its own page's alone: a movie that asks
  // for "../../other/book/x.png" reaches no other book's items.
  async function fromItsOwnPage(event, folder) {
    if (event.request.mode === 'navigate') return true;
    const client = event.clientId ? await self.clients.get(event.clientId) : null;
    if (!client) return false;
    const place = shelfPlace(new URL(client.url).pathname.slice(root.length));
    return place !== null && place.folder === folder;
  }

  async function answerOnShelf(event, place, url) {
    if (!(await fromItsOwnPage(event, place.folder))) return notFound();
    return answer(event.request, new URL(place.folder + '/', scope).href, place.rest.slice('book/'.length));
  }

  // The page's own files: anything else of the folder outside book/ (the
  // movies' files, say) is no name a movie can reach.
  const OWN = /^(|index\.html|page\.js|ruffle\/[^/]+)$/;
  const SHELF_OWN = /^(|index\.html|shelf\.json|page\.js|ruffle\/[^/]+)$/;
  const BOOK_OWN = /^(|index\.html|icon\.png)$/;

  self.addEventListener('install', (event) => { event.waitUntil(self.skipWaiting()); });
  // The page that registered the worker is its client at once: the book's
  // first load already goes through it.
  self.addEventListener('activate', (event) => { event.waitUntil(self.clients.claim()); });
  self.addEventListener('message', (event) => {
    if (event.data === 'claim') event.waitUntil(self.clients.claim());
  });
  self.addEventListener('fetch', (event) => {
    const url = new URL(event.request.url);
    if (url.origin !== new URL(scope).origin || !url.pathname.startsWith(root)) return;
    const relative = url.pathname.slice(root.length);
    if (shelf) {
      const place = shelfPlace(relative);
      if (place === null) {
        if (!SHELF_OWN.test(relative)) event.respondWith(notFound());
      } else if (place.rest.startsWith('book/')) {
        event.respondWith(answerOnShelf(event, place, url));
      } else if (!BOOK_OWN.test(place.rest)) {
        event.respondWith(notFound());
      }
    } else if (relative.startsWith('book/')) {
      event.respondWith(answer(event.request, scope, relative.slice('book/'.length)));
    } else if (!OWN.test(relative)) {
      event.respondWith(notFound());
    }
  });
}
