'use strict';
// Test movies written from ActionScript 2 with our SWF tool (as2movie.py).
const path = require('node:path');
const { execFileSync } = require('node:child_process');

/**
 * The bytes of a movie of `width` x `height` whose frames run the given
 * ActionScript sources; `video` ({name, width, height}) places a video
 * object at the top left corner.
 */
function as2Movie({ width, height, frames, video }) {
  return execFileSync('python3', ['-B', path.join(__dirname, 'as2movie.py')],
    { input: JSON.stringify({ width, height, frames, video }) });
}

module.exports = { as2Movie };
