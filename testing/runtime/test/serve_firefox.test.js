'use strict';
// The page of foliant-pack serve in Firefox ESR as well as in Chromium:
// readers' default browsers are not all Chromium. The native foliant-pack
// serves the sample book; Debian's Firefox ESR, headless and driven over
// WebDriver BiDi, must show the book's caption as the page's title, its
// window centred in the page, and the sample page where the movie draws it.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openFirefoxUrl } = require('../lib/firefox');
const { servePack, SAMPLE_BOOK } = require('../lib/pack_serve');
const { wrongPoints } = require('../lib/sample_page');
const { waitFor } = require('../lib/wait');

test('the sample book served by foliant-pack plays in Firefox ESR and shows its page', async (t) => {
  const served = await servePack(SAMPLE_BOOK);
  t.after(served.stop);
  const view = [1000, 700];
  const page = await openFirefoxUrl(served.url, { width: view[0], height: view[1] });
  t.after(() => page.close());

  const metadata = await page.waitUntilRunning();
  assert.deepEqual([metadata.width, metadata.height], [760, 500]);
  // ExeConfig.xml: "Foliant Sample Book", mode 1, 800 x 580, centred.
  await waitFor('the book\'s caption as the title', async () => (await page.page.title()) === 'Foliant Sample Book');
  const box = await page.playerBox();
  assert.deepEqual([box.x, box.y, box.width, box.height], [(view[0] - 800) / 2, (view[1] - 580) / 2, 800, 580]);

  await page.waitForPicture('the sample page in Firefox', (s) => wrongPoints(s, 12).length === 0)
    .catch(async (e) => {
      e.message += '\n' + wrongPoints(await page.screenshot(), 12).join('\n');
      throw e;
    });
  assert.deepEqual(page.refused, []);
});
