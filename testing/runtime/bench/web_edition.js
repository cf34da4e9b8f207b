#!/usr/bin/env node
'use strict';
// A book's web edition (foliant-pack web) against foliant-pack serve of the
// same book, in the same run: the first frame in headless Chromium (as
// first_frame.js measures it, each run a new browser context, so every run
// is a first visit that registers the service worker) from the edition
// served by Debian's nginx under a sub-path, and from serve; runs of the
// two alternate. Then the edition's size against what it has to hold: the
// book's items and Ruffle (the player's movies, the page, its worker and
// the name table are the rest).
//
//   node testing/runtime/bench/web_edition.js [--runs N] [--pack FOLIANT-PACK] BOOK.exe|BOOK-FOLDER
//
// Prints key=value lines after a fixed first word:
//   web_edition run=1 nginx_ms=612.3 serve_ms=598.0
//   web_edition_first_frame runs=5 nginx_median_ms=... serve_median_ms=... ratio=1.02
//   web_edition_size total_bytes=... items_bytes=... ruffle_bytes=... movies_bytes=... rest_bytes=... rest_files=...

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { measureFirstFrame } = require('./first_frame');
const { servePack, PACK } = require('../lib/pack_serve');
const { startNginx } = require('../lib/static_host');

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

/** Bytes of every file below `dir`, by its first folder ("" for files at the top). */
function sizes(dir) {
  const by = {};
  const files = {};
  const walk = (d, top) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p, top === null ? e.name : top);
      else {
        const key = top === null ? '' : top;
        by[key] = (by[key] || 0) + fs.statSync(p).size;
        if (top === null) files[e.name] = fs.statSync(p).size;
      }
    }
  };
  walk(dir, null);
  return { by, files };
}

async function main(argv) {
  let runs = 5;
  let pack = PACK;
  let book;
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--runs') runs = Number(argv[++i]);
    else if (argv[i] === '--pack') pack = argv[++i];
    else if (!book && !argv[i].startsWith('--')) book = argv[i];
    else throw new Error('usage: web_edition.js [--runs N] [--pack FOLIANT-PACK] BOOK.exe|BOOK-FOLDER');
  }
  if (!book || !Number.isInteger(runs) || runs < 1) throw new Error('a book and a positive --runs are needed');

  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'foliant-web-bench-'));
  let nginx = null;
  let served = null;
  try {
    const edition = path.join(site, 'books', 'book');
    execFileSync(pack, ['web', book, edition]);
    nginx = await startNginx(site);
    served = await servePack(book, pack);
    const address = { nginx: `${nginx.origin}/books/book/`, serve: served.url };
    const ms = { nginx: [], serve: [] };
    for (let i = 0; i < runs; i++) {
      for (const which of i % 2 ? ['serve', 'nginx'] : ['nginx', 'serve']) {
        ms[which].push((await measureFirstFrame(address[which], { runs: 1 })).runs[0].ms);
      }
      console.log(`web_edition run=${i + 1} nginx_ms=${ms.nginx[i].toFixed(1)} serve_ms=${ms.serve[i].toFixed(1)}`);
    }
    const n = median(ms.nginx);
    const s = median(ms.serve);
    console.log(`web_edition_first_frame runs=${runs} nginx_median_ms=${n.toFixed(1)} serve_median_ms=${s.toFixed(1)}`
      + ` ratio=${(n / s).toFixed(2)}`);

    const { by, files } = sizes(edition);
    const total = Object.values(by).reduce((a, b) => a + b, 0);
    console.log(`web_edition_size total_bytes=${total} items_bytes=${by.book || 0} ruffle_bytes=${by.ruffle || 0}`
      + ` movies_bytes=${by.movies || 0} rest_bytes=${by[''] || 0} rest_files=${Object.keys(files).sort().join(',')}`);
  } finally {
    if (served) served.stop();
    if (nginx) await nginx.stop();
    fs.rmSync(site, { recursive: true, force: true });
  }
}

main(process.argv.slice(2)).catch((e) => {
  console.error(`web_edition: ${e.message}`);
  process.exit(1);
});
