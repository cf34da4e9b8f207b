'use strict';
// The sample book's movie in a real Flash runtime: its first frame loads
// pages/page1.png by that relative name into layer 1, so the page's pixels
// show at the stage's top left only when the name resolves against the
// movie's own folder.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { openMovie } = require('../lib/harness');
const { wrongPoints } = require('../lib/sample_page');

const BOOK = path.resolve(__dirname, '../../../sample/book');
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

  const shot = await movie.waitForPicture('the sample page', (s) => wrongPoints(s).length === 0)
    .catch(async (e) => {
      e.message += `\n${wrongPoints(await movie.screenshot()).join('\n')}\nasked for: ${movie.server.requests.join(', ')}` +
        `\npage console:\n  ${movie.console.join('\n  ')}`;
      throw e;
    });
  assert.equal(shot.width, 760);

  assert.deepEqual(movie.server.movieRequests(), ['book.swf', 'pages/page1.png']);
  assert.deepEqual(movie.refused, []);
});
