// Makes the page's copy of the built data folder smaller to download:
//   node web/prepare-data.js SOURCE_DATA_DIR OUTPUT_DIR
// Pictures are re-encoded with a 256-colour palette by pngquant where it is installed and the
// result still looks the same (its quality floor), else copied; 16-bit sounds become 8-bit
// (phone speakers and the synthesised effects lose nothing audible; the player reads both);
// pictures' smaller levels built with the data (NAME.mipN.png) stay out, the renderer averages
// them itself when a level's file is missing, which costs less than downloading them;
// everything else is copied. Files keep their names, so the content's references still hold.
"use strict";
const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");

// A 16-bit PCM WAV as 8-bit (unsigned, as the format stores it); null when it is not 16-bit PCM.
function wavTo8Bit(bytes) {
  if (bytes.length < 12 || bytes.toString("ascii", 0, 4) !== "RIFF" || bytes.toString("ascii", 8, 12) !== "WAVE") return null;
  let fmt = -1, data = -1, dataSize = 0;
  for (let p = 12; p + 8 <= bytes.length;) {
    const id = bytes.toString("ascii", p, p + 4), size = bytes.readUInt32LE(p + 4);
    if (id === "fmt ") fmt = p + 8;
    if (id === "data") {
      data = p + 8;
      dataSize = Math.min(size, bytes.length - data);
    }
    p += 8 + size + (size & 1);
  }
  if (fmt < 0 || data < 0 || bytes.readUInt16LE(fmt) !== 1 || bytes.readUInt16LE(fmt + 14) !== 16) return null;
  const channels = bytes.readUInt16LE(fmt + 2), rate = bytes.readUInt32LE(fmt + 4);
  const n = Math.floor(dataSize / 2);
  const out = Buffer.alloc(44 + n + (n & 1));
  out.write("RIFF", 0, "ascii");
  out.writeUInt32LE(36 + n + (n & 1), 4);
  out.write("WAVEfmt ", 8, "ascii");
  out.writeUInt32LE(16, 16);
  out.writeUInt16LE(1, 20);
  out.writeUInt16LE(channels, 22);
  out.writeUInt32LE(rate, 24);
  out.writeUInt32LE(rate * channels, 28);
  out.writeUInt16LE(channels, 32);
  out.writeUInt16LE(8, 34);
  out.write("data", 36, "ascii");
  out.writeUInt32LE(n, 40);
  for (let i = 0; i < n; ++i) out[44 + i] = Math.max(0, Math.min(255, Math.round(bytes.readInt16LE(data + 2 * i) / 256) + 128));
  return out;
}

function hasPngquant() {
  return spawnSync("pngquant", ["--version"]).status === 0;
}

function prepare(src, dst) {
  const quantise = hasPngquant();
  const walk = (rel) => {
    for (const entry of fs.readdirSync(path.join(src, rel), { withFileTypes: true })) {
      const r = path.join(rel, entry.name);
      const from = path.join(src, r), to = path.join(dst, r);
      if (entry.isDirectory()) {
        fs.mkdirSync(to, { recursive: true });
        walk(r);
        continue;
      }
      if (/\.mip[0-9]+\.png$/.test(entry.name)) continue;
      if (quantise && entry.name.endsWith(".png")) {
        // 99: the quality floor could not be met, so the picture stays as it was.
        const q = spawnSync("pngquant", ["--quality=70-95", "--speed", "3", "--strip", "--force", "--output", to, "--", from]);
        if (q.status === 0) continue;
      }
      if (entry.name.endsWith(".wav")) {
        const small = wavTo8Bit(fs.readFileSync(from));
        if (small) {
          fs.writeFileSync(to, small);
          continue;
        }
      }
      fs.copyFileSync(from, to);
    }
  };
  fs.rmSync(dst, { recursive: true, force: true });
  fs.mkdirSync(dst, { recursive: true });
  walk("");
}

module.exports = { wavTo8Bit };

if (require.main === module) {
  const [src, dst] = process.argv.slice(2);
  if (!src || !dst || !fs.existsSync(src)) {
    console.error("usage: node web/prepare-data.js SOURCE_DATA_DIR OUTPUT_DIR");
    process.exit(2);
  }
  prepare(src, dst);
}
