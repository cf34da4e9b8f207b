'use strict';
// Screenshots read pixel by pixel, and waiting for a picture, whichever
// browser took them.

const fs = require('node:fs');
const path = require('node:path');
const { PNG } = require('pngjs');
const { waitFor } = require('./wait');

/** Decoded screenshot: `pixel(x, y)` answers [r, g, b, a]. */
function decodePng(bytes) {
  const buffer = Buffer.from(bytes);
  const png = PNG.sync.read(buffer);
  return {
    width: png.width,
    height: png.height,
    png: buffer,
    pixel(x, y) {
      if (x < 0 || y < 0 || x >= png.width || y >= png.height) {
        throw new RangeError(`pixel ${x},${y} outside ${png.width}x${png.height}`);
      }
      const i = (png.width * y + x) * 4;
      return [png.data[i], png.data[i + 1], png.data[i + 2], png.data[i + 3]];
    },
  };
}

/** True when every channel of `actual` is within `tolerance` of `expected` ([r, g, b]). */
function near(actual, expected, tolerance = 8) {
  return expected.every((v, i) => Math.abs(actual[i] - v) <= tolerance);
}

/**
 * Takes screenshots with `screenshot()` until `check(shot)` holds; returns
 * that shot. On failure the last shot is written under
 * FOLIANT_RUNTIME_SHOTS (when set) and the page's `console` lines join the
 * message.
 */
async function waitForPicture({ what, check, screenshot, console: lines = [], timeout = 15000 }) {
  let last;
  try {
    return await waitFor(what, async () => {
      last = await screenshot();
      return check(last) ? last : false;
    }, { timeout, interval: 200 });
  } catch (e) {
    if (last && process.env.FOLIANT_RUNTIME_SHOTS) {
      const file = path.join(process.env.FOLIANT_RUNTIME_SHOTS, `${what.replace(/[^\w.-]+/g, '_')}.png`);
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.writeFileSync(file, last.png);
      e.message += ` (last screenshot: ${file})`;
    }
    e.message += `\npage console:\n  ${lines.join('\n  ')}`;
    throw e;
  }
}

module.exports = { decodePng, near, waitForPicture };
