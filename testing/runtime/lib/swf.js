'use strict';
// Just enough of the SWF format to write small test movies here: tags, a
// stage, a video object, and AVM1 action code assembled from a few
// operations.

function u16(v) {
  const b = Buffer.alloc(2);
  b.writeUInt16LE(v);
  return b;
}

function u32(v) {
  const b = Buffer.alloc(4);
  b.writeUInt32LE(v >>> 0);
  return b;
}

function cstring(text) {
  return Buffer.concat([Buffer.from(text, 'latin1'), Buffer.from([0])]);
}

function tag(code, body = Buffer.alloc(0)) {
  if (body.length < 0x3f) return Buffer.concat([u16((code << 6) | body.length), body]);
  return Buffer.concat([u16((code << 6) | 0x3f), u32(body.length), body]);
}

/** The stage rectangle of the header, in twips. */
function rect(width, height) {
  const values = [0, width * 20, 0, height * 20];
  const nbits = Math.max(...values.map((v) => v.toString(2).length)) + 1;
  let bits = nbits.toString(2).padStart(5, '0');
  for (const v of values) bits += v.toString(2).padStart(nbits, '0');
  bits = bits.padEnd(Math.ceil(bits.length / 8) * 8, '0');
  const out = Buffer.alloc(bits.length / 8);
  for (let i = 0; i < out.length; i++) out[i] = parseInt(bits.slice(i * 8, i * 8 + 8), 2);
  return out;
}

/** An uncompressed movie of one frame per entry of `frames` (arrays of tags). */
function movie({ version = 8, width, height, frameRate = 12, background = [255, 255, 255], frames }) {
  const tags = [tag(69, u32(0)), tag(9, Buffer.from(background))];
  for (const frame of frames) tags.push(...frame, tag(1));
  tags.push(tag(0));
  const body = Buffer.concat([rect(width, height), u16(frameRate << 8), u16(frames.length), ...tags]);
  return Buffer.concat([Buffer.from('FWS'), Buffer.from([version]), u32(8 + body.length), body]);
}

/** A video object (Sorenson H.263) of the given size; a stream plays into it. */
function defineVideo(id, width, height) {
  return tag(60, Buffer.concat([u16(id), u16(0), u16(width), u16(height), Buffer.from([0, 2])]));
}

/** Places character `id` at `depth` with an instance name, at the stage's top left. */
function place(id, depth, name) {
  return tag(26, Buffer.concat([Buffer.from([0x22]), u16(depth), u16(id), cstring(name)]));
}

// AVM1 action code. Each helper answers the bytes of one or more actions.
function action(code, body) {
  if (code < 0x80) return Buffer.from([code]);
  return Buffer.concat([Buffer.from([code]), u16(body.length), body]);
}

/** Pushes strings, integers, null (null) and undefined (undefined). */
function push(...values) {
  const parts = values.map((v) => {
    if (v === null) return Buffer.from([2]);
    if (v === undefined) return Buffer.from([3]);
    if (typeof v === 'string') return Buffer.concat([Buffer.from([0]), cstring(v)]);
    if (Number.isInteger(v)) return Buffer.concat([Buffer.from([7]), u32(v)]);
    throw new TypeError(`cannot push ${v}`);
  });
  return action(0x96, Buffer.concat(parts));
}

const op = {
  stop: () => action(0x07),
  pop: () => action(0x17),
  getVariable: () => action(0x1c),
  setVariable: () => action(0x1d),
  callFunction: () => action(0x3d),
  return: () => action(0x3e),
  newObject: () => action(0x40),
  getMember: () => action(0x4e),
  setMember: () => action(0x4f),
  callMethod: () => action(0x52),
};

/** Pushes the value of a dotted path: "flash.external.ExternalInterface". */
function get(pathText) {
  const [first, ...rest] = pathText.split('.');
  const out = [push(first), op.getVariable()];
  for (const member of rest) out.push(push(member), op.getMember());
  return Buffer.concat(out);
}

/**
 * Calls method `name` of the object whose value `object` pushes, with
 * arguments pushed by the buffers of `args`; leaves the result on the stack.
 */
function callMethod(object, name, ...args) {
  return Buffer.concat([...args.slice().reverse(), push(args.length), object, push(name), op.callMethod()]);
}

/** Defines an anonymous function (left on the stack) whose body is `body`. */
function fn(params, body) {
  const head = Buffer.concat([cstring(''), u16(params.length), ...params.map(cstring), u16(body.length)]);
  return Buffer.concat([action(0x9b, head), body]);
}

/** The frame's action code. */
function doAction(...code) {
  return tag(12, Buffer.concat([...code, Buffer.from([0])]));
}

module.exports = { movie, defineVideo, place, doAction, push, op, get, callMethod, fn };
