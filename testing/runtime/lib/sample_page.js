'use strict';
// What the sample book (sample/book) shows once its movie has drawn: the
// colours at points of its stage, and where those points land in a
// screenshot of a player box of any size. The movie's first frame loads
// pages/page1.png (600 x 400) at the stage's top left; the stage is 760 x 500.

const { near } = require('./picture');

const STAGE = { width: 760, height: 500 };
const BACKGROUND = [0x2b, 0x3a, 0x55];
const TITLE = [0xb0, 0x3a, 0x2e];
const PAPER = [0xfb, 0xf5, 0xe6];
const TEXT = [0x80, 0x80, 0x80];

// Points inside plain areas of the picture and of the stage around it, away
// from every edge.
const POINTS = [
  { what: 'title bar', x: 300, y: 30, colour: TITLE },
  { what: 'first text line', x: 100, y: 93, colour: TEXT },
  { what: 'paper between lines', x: 100, y: 105, colour: PAPER },
  { what: 'paper right of a short line', x: 520, y: 141, colour: PAPER },
  { what: 'paper below the text', x: 300, y: 390, colour: PAPER },
  { what: 'stage right of the page', x: 680, y: 200, colour: BACKGROUND },
  { what: 'stage below the page', x: 300, y: 460, colour: BACKGROUND },
];

/**
 * The pixel of a `width` x `height` player box where the stage point `p`
 * shows: the stage is shown whole, scaled alike both ways and centred.
 */
function boxPixel(p, width = STAGE.width, height = STAGE.height) {
  const scale = Math.min(width / STAGE.width, height / STAGE.height);
  return [Math.round(p.x * scale + (width - STAGE.width * scale) / 2),
    Math.round(p.y * scale + (height - STAGE.height * scale) / 2)];
}

/** The points `shot` (of the whole player box) does not show in their colour, described. */
function wrongPoints(shot, tolerance = 8) {
  return POINTS.flatMap((p) => {
    const at = boxPixel(p, shot.width, shot.height);
    const actual = shot.pixel(...at);
    return near(actual, p.colour, tolerance) ? [] : [`${p.what} at ${at}: ${actual.slice(0, 3)}`];
  });
}

module.exports = { STAGE, BACKGROUND, TITLE, PAPER, TEXT, POINTS, boxPixel, wrongPoints };
