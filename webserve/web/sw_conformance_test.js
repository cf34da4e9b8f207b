'use strict';
// The names' conformance table (names/conformance.json) as the web
// edition's worker answers it: each row's book planned by foliant-pack's own
// code (FOLIANT_EDITION_TABLES prints each row's names.json), the name sent
// as a browser sends it (the URL parser's own path below book/), and the
// worker's answer turned back into the table's words.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { routeName } = require('./sw.js');

const rows = JSON.parse(fs.readFileSync(path.join(__dirname, '../../names/conformance.json'), 'utf8')).rows;

function workerAnswer(row, edition) {
  const base = 'http://book.test/book/';
  const url = new URL(row.asked, base);
  if (url.origin !== 'http://book.test' || !url.pathname.startsWith('/book/')) return 'none';
  const file = routeName(edition.table, url.pathname.slice('/book/'.length));
  if (file === null) return 'none';
  if (file.startsWith('movies/')) return `movie ${file.slice(7, file.lastIndexOf('.'))}`;
  return `item ${edition.files[file]}`;
}

test('the worker answers every row of the conformance table as the table says', () => {
  const editions = JSON.parse(execFileSync(process.env.FOLIANT_EDITION_TABLES, { encoding: 'utf8' }));
  assert.equal(editions.length, rows.length);
  rows.forEach((row, i) => {
    assert.equal(workerAnswer(row, editions[i]), row.web, `${row.what}: ${row.asked}`);
  });
});
