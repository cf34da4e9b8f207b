'use strict';
// foliant-pack serve run for a test or a benchmark: the native tool serves a
// book on the book's own port (the same at every serving, unless taken) and
// prints the page's address.

const path = require('node:path');
const { spawn } = require('node:child_process');
const { waitFor } = require('./wait');

const ROOT = path.resolve(__dirname, '../../..');
const PACK = process.env.FOLIANT_PACK || path.join(ROOT, 'build/native/tools/pack/foliant-pack');
const SAMPLE_BOOK = path.join(ROOT, 'sample/book');

/**
 * Starts `pack serve [args...] target` (a book executable or folder);
 * answers the printed address, its port and `stop()`, which every caller
 * must call: it ends the server and answers once the process has ended
 * (its port is free again).
 */
async function servePack(target, pack = PACK, args = []) {
  const child = spawn(pack, ['serve', ...args, target], { stdio: ['ignore', 'pipe', 'pipe'] });
  const ended = new Promise((resolve) => child.once('close', resolve));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill();
    await ended;
  };
  let out = '';
  let err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  let failed = null;
  child.on('error', (e) => { failed = e; });
  try {
    const url = await waitFor('the served address', () => {
      if (failed) throw failed;
      if (child.exitCode !== null) throw new Error(`serve ended with ${child.exitCode}: ${err}`);
      return /^(http:\/\/127\.0\.0\.1:(\d+)\/)\n/.exec(out);
    }, { timeout: 10000, interval: 50 });
    return { url: url[1], port: Number(url[2]), stop };
  } catch (e) {
    await stop();
    throw e;
  }
}

/** `foliant-pack serve target` until the test `t` ends (or stop() before). */
async function serveWhileTest(t, target) {
  const served = await servePack(target);
  t.after(served.stop);
  return served;
}

module.exports = { servePack, serveWhileTest, PACK, ROOT, SAMPLE_BOOK };
