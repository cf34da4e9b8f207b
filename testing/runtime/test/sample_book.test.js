'use strict';
// The sample book's movie in a real Flash runtime: its first frame loads
// pages/page1.png by that relative name into layer 1, so the page's pixels
// show at the stage's top left only when the name resolves against the
// movie's own folder.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { openMovie, near } = require('../lib/harness');

const BOOK = path.resolve(__dirname, '../../../sample/book');
const BACKGROUND = [0x2b, 0x3a, 0x55];
const TITLE = [0xb0, 0x3a, 0x2e];
const PAPER = [0xfb, 0xf5, 0xe6];
const TEXT = [0x80, 0x80, 0x80];

// Points inside plain areas of the picture (600 x 400 at the stage's top
// left) and of the stage around it (760 x 500), away from every edge.
const POINTS = [
  { what: 'title bar', x: 300, y: 30, colour: TITLE },
  { what: 'first text line', x: 100, y: 93, colour: TEXT },
  { what: 'paper between lines', x: 100, y: 105, colour: PAPER },
  { what: 'paper right of a short line', x: 520, y: 141, colour: PAPER },
  { what: 'paper below the text', x: 300, y: 390, colour: PAPER },
  { what: 'stage right of the page', x: 680, y: 200, colour: BACKGROUND },
  { what: 'stage below the page', x: 300, y: 460, colour: BACKGROUND },
];

test('the sample book shows its page where the movie loads it', async (t) => {
  const movie = await openMovie({
    movie: 'book.swf',
    files: {
      'book.swf': path.join(BOOK, 'book.swf'),
      'pages/page1.png': path.join(BOOK, 'pages/page1.png'),
    },
    width: 760,
    height: 500,
  });
  t.after(() => movie.close());

  const metadata = await movie.waitUntilRunning();
  assert.deepEqual([metadata.width, metadata.height, metadata.swfVersion], [760, 500, 8]);

  const wrong = (shot) => POINTS.filter((p) => !near(shot.pixel(p.x, p.y), p.colour));
  const shot = await movie.waitForPicture('the sample page', (s) => wrong(s).length === 0)
    .catch(async (e) => {
      const last = await movie.screenshot();
      const detail = wrong(last).map((p) => `${p.what} at ${p.x},${p.y}: ${last.pixel(p.x, p.y)}`);
      e.message += `\n${detail.join('\n')}\nasked for: ${movie.server.requests.join(', ')}` +
        `\npage console:\n  ${movie.console.join('\n  ')}`;
      throw e;
    });
  assert.equal(shot.width, 760);

  assert.deepEqual(movie.server.movieRequests(), ['book.swf', 'pages/page1.png']);
  assert.deepEqual(movie.refused, []);
});
