'use strict';
// Functions run inside a page that holds Ruffle's player as the element
// #player (ours and foliant-pack serve's), through any browser driver's
// evaluate(); they use nothing outside the page.

/** The movie's metadata once Ruffle has loaded it and it runs, else null. */
function runningMovie() {
  const p = document.getElementById('player');
  const r = p && (p.ruffle ? p.ruffle() : p);
  return r && r.readyState === 2 && r.metadata ? r.metadata : null;
}

/** The player element's box in the page's pixels, or null before it exists. */
function playerBox() {
  const p = document.getElementById('player');
  if (!p) return null;
  const r = p.getBoundingClientRect();
  return { x: r.x, y: r.y, width: r.width, height: r.height };
}

/** The colour the page shows where it draws nothing, as [r, g, b]: the
 * body's background, else the root's, else the browser's white. */
function pageBackground() {
  for (const e of [document.body, document.documentElement]) {
    const m = /rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)/.exec(getComputedStyle(e).backgroundColor);
    if (m && m[4] !== '0') return [Number(m[1]), Number(m[2]), Number(m[3])];
  }
  return [255, 255, 255];
}

module.exports = { runningMovie, playerBox, pageBackground };
