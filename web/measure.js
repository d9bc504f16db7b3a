// Figures of the web build, measured in headless Chromium on a phone-sized page over loopback:
//   node web/measure.js [build/web] [build/web-test]
// Sizes come from the release page build; timings, heap and frame times from the test build
// (the same code with the state hook), through 20 seconds of a freeplay shift.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const t = require("./tests/support.js");
const { serve } = require("./serve.js");

const root = path.resolve(__dirname, "..");
const release = path.resolve(process.argv[2] || path.join(root, "build/web"));
const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(release, f)), { level: 9 }).length;
const kb = (n) => (n / 1024).toFixed(1) + " KB";

(async () => {
  // The page's script by its hashed name where web/publish.js gave it one.
  const shell = fs.readdirSync(release).find((f) => /^shell\.[0-9a-f]{12}\.js$/.test(f)) || "shell.js";
  const files = ["index.html", shell, "tavernola.js", "tavernola.wasm", "tavernola.data"];
  for (const f of files) console.log(`${f.padEnd(16)} ${kb(fs.statSync(path.join(release, f)).size).padStart(10)} raw ${kb(gz(f)).padStart(10)} gzipped`);
  console.log(`code (wasm + js)  ${kb(gz("tavernola.wasm") + gz("tavernola.js"))} gzipped`);

  const server = await serve(release, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await t.launch();
  const page = await (await browser.newContext(t.phone)).newPage();
  let transferred = 0;
  page.on("requestfinished", async (r) => { transferred += (await r.sizes()).responseBodySize; });
  await t.openGame(page, url);
  await page.waitForTimeout(500);
  const times = await page.evaluate(() => window.tavernolaTimes);
  console.log(`first download     ${kb(transferred)} over the wire (gzip)`);
  console.log(`navigation -> tap to start shown  ${times.ready.toFixed(0)} ms`);
  console.log(`tap -> first frame                ${(times.firstFrame - times.tapped).toFixed(0)} ms`);
  console.log(`navigation -> first interactive frame (tap when shown)  ${(times.ready + times.firstFrame - times.tapped).toFixed(0)} ms`);
  await browser.close();
  server.close();

  // Frame time and heap: the test build, in a freeplay shift.
  const test = await t.startServer();
  const b2 = await t.launch();
  const p2 = await (await b2.newContext(t.phone)).newPage();
  await t.openGame(p2, test.url);
  const finger = await t.Finger.on(p2);
  await t.until(p2, "the main menu", (s) => s.screen === "Menu-qv");
  await finger.tap(await t.at(p2, "Button-01"));
  await t.until(p2, "the shift", (s) => s.screen === "Game-qv");
  await p2.waitForTimeout(20000);
  const s = await t.state(p2);
  console.log(`frame (step + save) in the page   mean ${s.frameMs.mean.toFixed(3)} ms, max ${s.frameMs.max.toFixed(2)} ms over ${s.frameMs.frames} frames`);
  console.log(`wasm heap (peak: memory only grows)  ${(s.heapBytes / 1048576).toFixed(1)} MB`);
  const js = await p2.evaluate(() => performance.memory && performance.memory.usedJSHeapSize);
  if (js) console.log(`JS heap in use                     ${(js / 1048576).toFixed(1)} MB`);
  await b2.close();
  test.server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
