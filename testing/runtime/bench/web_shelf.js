#!/usr/bin/env node
'use strict';
// A shelf of books on the web (foliant-pack web BOOK... OUTDIR): copies of
// one book under different names, against that book's own edition.
//   - size on disk: the shelf against one edition plus the other books'
//     items, with and without the compressed copies;
//   - time to write: a tenth of the books and all of them, so that the
//     cost of a book is seen apart from the shelf's own (Ruffle compressed
//     once);
//   - bytes a first visit of one book transfers from nginx with
//     gzip_static on (nginx's own count, $bytes_sent, the worker's requests
//     included), from the shelf and from the book's own edition;
//   - first frame of a book from the shelf and from its own edition, both
//     under nginx, as first_frame.js measures it (each run a new browser
//     context: a first visit), runs of the two taking turns.
//
//   node testing/runtime/bench/web_shelf.js [--books N] [--runs N] [--pack FOLIANT-PACK] BOOK.exe|BOOK-FOLDER
//
// Prints key=value lines after a fixed first word:
//   web_shelf_write books=10 ms=... books=100 ms=... per_book_ms=...
//   web_shelf_size books=100 shelf_bytes=... plain_bytes=... baseline_bytes=... ratio=... plain_ratio=...
//   web_shelf_first_visit from=shelf bytes=... requests=...   (and from=edition)
//   web_shelf run=1 shelf_ms=... edition_ms=...
//   web_shelf_first_frame runs=5 shelf_median_ms=... edition_median_ms=... ratio=...

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { measureFirstFrame } = require('./first_frame');
const { PACK } = require('../lib/pack_serve');
const { startNginx } = require('../lib/static_host');

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

/** Bytes of every file below `dir` whose path passes `keep`. */
function bytesBelow(dir, keep = () => true) {
  let total = 0;
  for (const e of fs.readdirSync(dir, { withFileTypes: true, recursive: true })) {
    const p = path.join(e.parentPath || e.path, e.name);
    if (e.isFile() && keep(p)) total += fs.statSync(p).size;
  }
  return total;
}

/** The shelf of `books` written into `out`; its time in ms. */
function writeShelf(pack, books, out) {
  const start = process.hrtime.bigint();
  execFileSync(pack, ['web', '--shelf', ...books, out], { stdio: ['ignore', 'ignore', 'inherit'] });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

async function main(argv) {
  let runs = 5;
  let count = 100;
  let pack = PACK;
  let book;
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--runs') runs = Number(argv[++i]);
    else if (argv[i] === '--books') count = Number(argv[++i]);
    else if (argv[i] === '--pack') pack = argv[++i];
    else if (!book && !argv[i].startsWith('--')) book = argv[i];
    else throw new Error('usage: web_shelf.js [--books N] [--runs N] [--pack FOLIANT-PACK] BOOK.exe|BOOK-FOLDER');
  }
  if (!book || !Number.isInteger(runs) || runs < 1 || !Number.isInteger(count) || count < 2) {
    throw new Error('a book, a positive --runs and --books of 2 or more are needed');
  }

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'foliant-shelf-bench-'));
  let nginx = null;
  try {
    const site = path.join(dir, 'site');
    const edition = path.join(site, 'books', 'single');
    execFileSync(pack, ['web', book, edition]);
    const isFolder = fs.statSync(book).isDirectory();
    const copies = [];
    for (let i = 1; i <= count; i++) {
      const copy = path.join(dir, 'copies', `Book ${String(i).padStart(3, '0')}${isFolder ? '' : '.exe'}`);
      fs.mkdirSync(path.dirname(copy), { recursive: true });
      fs.cpSync(book, copy, { recursive: true });
      copies.push(copy);
    }

    const few = Math.max(1, Math.round(count / 10));
    const fewMs = writeShelf(pack, copies.slice(0, few), path.join(dir, 'few'));
    const shelf = path.join(site, 'books', 'shelf');
    const allMs = writeShelf(pack, copies, shelf);
    console.log(`web_shelf_write books=${few} ms=${fewMs.toFixed(0)} books=${count} ms=${allMs.toFixed(0)}`
      + ` per_book_ms=${((allMs - fewMs) / (count - few)).toFixed(1)}`);

    const editionBytes = bytesBelow(edition);
    const itemBytes = bytesBelow(path.join(edition, 'book'));
    const baseline = editionBytes + (count - 1) * itemBytes;
    const shelfBytes = bytesBelow(shelf);
    const plainBytes = bytesBelow(shelf, (p) => !/\.(gz|br)$/.test(p));
    console.log(`web_shelf_size books=${count} shelf_bytes=${shelfBytes} plain_bytes=${plainBytes}`
      + ` baseline_bytes=${baseline} ratio=${(shelfBytes / baseline).toFixed(3)}`
      + ` plain_ratio=${(plainBytes / baseline).toFixed(3)}`);

    const log = path.join(dir, 'access.log');
    nginx = await startNginx(site, { accessLog: log });
    const address = {
      shelf: `${nginx.origin}/books/shelf/book-001/`,
      edition: `${nginx.origin}/books/single/`,
    };
    const ms = { shelf: [], edition: [] };
    for (let i = 0; i < runs; i++) {
      for (const which of i % 2 ? ['edition', 'shelf'] : ['shelf', 'edition']) {
        const before = fs.existsSync(log) ? fs.readFileSync(log, 'utf8').length : 0;
        ms[which].push((await measureFirstFrame(address[which], { runs: 1 })).runs[0].ms);
        if (i === 0) {
          const sent = fs.readFileSync(log, 'utf8').slice(before).split('\n').filter(Boolean).map(Number);
          console.log(`web_shelf_first_visit from=${which} bytes=${sent.reduce((a, b) => a + b, 0)}`
            + ` requests=${sent.length}`);
        }
      }
      console.log(`web_shelf run=${i + 1} shelf_ms=${ms.shelf[i].toFixed(1)} edition_ms=${ms.edition[i].toFixed(1)}`);
    }
    const s = median(ms.shelf);
    const e = median(ms.edition);
    console.log(`web_shelf_first_frame runs=${runs} shelf_median_ms=${s.toFixed(1)} edition_median_ms=${e.toFixed(1)}`
      + ` ratio=${(s / e).toFixed(2)}`);
  } finally {
    if (nginx) await nginx.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main(process.argv.slice(2)).catch((e) => {
  console.error(`web_shelf: ${e.message}`);
  process.exit(1);
});
