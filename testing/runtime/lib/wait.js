'use strict';
// Waiting for a condition in a browser, whichever browser it is.

/**
 * Waits until `probe()` returns a truthy value and returns it; fails after
 * `timeout` ms with `what` and the last error or value in the message.
 */
async function waitFor(what, probe, { timeout = 15000, interval = 100 } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
      last = value;
    } catch (e) {
      last = e;
    }
    if (Date.now() >= deadline) {
      const detail = last instanceof Error ? last.message : JSON.stringify(last);
      throw new Error(`timed out after ${timeout} ms waiting for ${what} (last: ${detail})`);
    }
    await new Promise((r) => setTimeout(r, interval));
  }
}

module.exports = { waitFor };
