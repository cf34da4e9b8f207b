'use strict';
// A book whose movie keeps what it saves: at its opening it reads its
// SharedObject; when its mark is there it sends FSCommand "saved" "found",
// else it stores the mark, flushes and sends "saved" "new". Ruffle keeps a
// SharedObject in the page origin's localStorage, so "found" means that the
// browser kept what an earlier opening at the same origin saved. And what
// the page served by a book shows once the book has ended.

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { as2Movie } = require('./as2movie');
const { waitFor } = require('./wait');

const SAVED_MOVIE = `
var kept = SharedObject.getLocal("foliant-saved");
if (kept.data.mark == "kept by an earlier opening") {
  fscommand("saved", "found");
} else {
  kept.data.mark = "kept by an earlier opening";
  kept.flush();
  fscommand("saved", "new");
}
`;

const CLOSED_TEXT = 'This book has been closed.';

const config = (caption) => `<?xml version="1.0" encoding="UTF-8"?>
<ExeConfig><ExeCaption>${caption}</ExeCaption><WindowOpenMode>1</WindowOpenMode>
<WindowOpenWidth>320</WindowOpenWidth><WindowOpenHeight>240</WindowOpenHeight></ExeConfig>`;

/** Writes the book's folder `dir` (book.swf and ExeConfig.xml, captioned `caption`); answers `dir`. */
function writeSavedBook(dir, caption = 'Keeps a mark') {
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'book.swf'), as2Movie({ width: 320, height: 240, frames: [SAVED_MOVIE] }));
  fs.writeFileSync(path.join(dir, 'ExeConfig.xml'), config(caption));
  return dir;
}

/**
 * Waits for the movie's FSCommand "saved" in the page of `opened` (the API
 * of harness.js or firefox.js, whose `page` evaluates in the page); answers
 * its argument, "new" or "found".
 */
async function savedAnswer(opened, timeout = 30000) {
  const commands = () => opened.page.evaluate(() => window.foliantFSCommands || []);
  const found = await waitFor('the movie\'s FSCommand "saved"',
    async () => (await commands()).find((c) => c.command === 'saved'), { timeout })
    .catch(async (e) => {
      e.message += `\ncommands: ${JSON.stringify(await commands().catch(() => null))}`
        + `\npage console:\n  ${opened.console.join('\n  ')}`;
      throw e;
    });
  return found.args;
}

/** Runs in the page: the text of the notice that the book has ended, or null. */
function closedNotice() {
  const notice = document.getElementById('foliant-closed');
  if (!notice) return null;
  const box = notice.getBoundingClientRect();
  const shown = getComputedStyle(notice).display !== 'none' && box.width > 0 && box.height > 0;
  return shown ? notice.innerText.replace(/\s+/g, ' ').trim() : null;
}

/**
 * Runs in the page before its own scripts: every WebSocket the page opens
 * is written down in window.foliantSockets as { url, events }, `events`
 * naming what became of it ("open", "error", "close") in order.
 */
const RECORD_SOCKETS = `(() => {
  window.foliantSockets = [];
  const Original = window.WebSocket;
  window.WebSocket = function WebSocket(url, protocols) {
    const socket = protocols === undefined ? new Original(url) : new Original(url, protocols);
    const record = { url: String(url), events: [] };
    window.foliantSockets.push(record);
    for (const type of ['open', 'error', 'close']) socket.addEventListener(type, () => record.events.push(type));
    return socket;
  };
  window.WebSocket.prototype = Original.prototype;
  for (const k of ['CONNECTING', 'OPEN', 'CLOSING', 'CLOSED']) window.WebSocket[k] = Original[k];
})();`;

/**
 * A first opening: `open(url)` shows the page, whose movie must save its
 * mark anew, reaching nothing outside the page's origin; the page closes.
 */
async function firstOpeningSavesAnew(open, url) {
  const page = await open(url);
  try {
    assert.equal(await savedAnswer(page), 'new');
    assert.deepEqual(page.refused, []);
  } finally {
    await page.close();
  }
}

module.exports = { writeSavedBook, savedAnswer, firstOpeningSavesAnew, closedNotice, CLOSED_TEXT, RECORD_SOCKETS };
