// The page's copy of the sounds: 16-bit PCM made 8-bit keeps the format's layout and every
// sample's level, so the sound player reads it as it reads the desktop's files.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { wavTo8Bit } = require("../prepare-data.js");

function wav16(channels, rate, samples, extraChunk) {
  const extra = extraChunk ? 8 + extraChunk.length : 0;
  const b = Buffer.alloc(44 + extra + samples.length * 2);
  b.write("RIFF", 0, "ascii");
  b.writeUInt32LE(b.length - 8, 4);
  b.write("WAVEfmt ", 8, "ascii");
  b.writeUInt32LE(16, 16);
  b.writeUInt16LE(1, 20);
  b.writeUInt16LE(channels, 22);
  b.writeUInt32LE(rate, 24);
  b.writeUInt32LE(rate * channels * 2, 28);
  b.writeUInt16LE(channels * 2, 32);
  b.writeUInt16LE(16, 34);
  let p = 36;
  if (extraChunk) {
    b.write("LIST", p, "ascii");
    b.writeUInt32LE(extraChunk.length, p + 4);
    extraChunk.copy(b, p + 8);
    p += 8 + extraChunk.length;
  }
  b.write("data", p, "ascii");
  b.writeUInt32LE(samples.length * 2, p + 4);
  samples.forEach((v, i) => b.writeInt16LE(v, p + 8 + 2 * i));
  return b;
}

test("16-bit sounds become 8-bit with the same rate, channels and levels", () => {
  const cases = [
    { what: "mono", channels: 1, rate: 22050, extra: null },
    { what: "stereo after another chunk", channels: 2, rate: 44100, extra: Buffer.from("INFOab") },
  ];
  const samples = [-32768, -256, 0, 255, 256, 32767];
  for (const c of cases) {
    const out = wavTo8Bit(wav16(c.channels, c.rate, samples, c.extra));
    assert.ok(out, c.what);
    assert.equal(out.toString("ascii", 0, 4), "RIFF", c.what);
    assert.equal(out.readUInt32LE(4), out.length - 8, c.what);
    assert.equal(out.readUInt16LE(22), c.channels, c.what);
    assert.equal(out.readUInt32LE(24), c.rate, c.what);
    assert.equal(out.readUInt32LE(28), c.rate * c.channels, c.what);
    assert.equal(out.readUInt16LE(32), c.channels, c.what);
    assert.equal(out.readUInt16LE(34), 8, c.what);
    assert.equal(out.readUInt32LE(40), samples.length, c.what);
    assert.deepEqual([...out.subarray(44, 44 + samples.length)], [0, 127, 128, 129, 129, 255], c.what);
  }
});

test("anything but 16-bit PCM is left as it is", () => {
  const eight = wav16(1, 22050, [0, 1]);
  eight.writeUInt16LE(8, 34);
  const float = wav16(1, 22050, [0, 1]);
  float.writeUInt16LE(3, 20);
  for (const [what, bytes] of [["8-bit", eight], ["float", float], ["not a wav", Buffer.from("OggS....")], ["empty", Buffer.alloc(0)]])
    assert.equal(wavTo8Bit(bytes), null, what);
});
