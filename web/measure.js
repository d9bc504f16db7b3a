// Figures of the web build, measured in headless Chromium on a phone-sized page over loopback:
//   node web/measure.js [build/web] [build/web-test]            readable
//   node web/measure.js --figures [build/web] [build/web-test]   `NAME VALUE` lines (tools/bench-table.sh)
// Sizes come from the release page build; timings, heap and frame times from the test build
// (the same code with the state hook), through a freeplay shift. The page's frame rate is set
// beside that of a bare WebGL 2 page that only clears a canvas of the same size, in the same run.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const t = require("./tests/support.js");
const { serve } = require("./serve.js");

const args = process.argv.slice(2);
const figures = args[0] === "--figures";
if (figures) args.shift();
const root = path.resolve(__dirname, "..");
const release = path.resolve(args[0] || path.join(root, "build/web"));
const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(release, f)), { level: 9 }).length;
const kb = (n) => (n / 1024).toFixed(1) + " KB";
const say = (text, name, value) => console.log(figures ? `${name} ${value}` : text);

// Frames the page delivers per second, counted by requestAnimationFrame over `ms`.
const frameRate = (page, ms) => page.evaluate((ms) => new Promise((done) => {
  let n = 0;
  const t0 = performance.now();
  const tick = () => {
    ++n;
    const dt = performance.now() - t0;
    if (dt < ms) requestAnimationFrame(tick);
    else done((n * 1000) / dt);
  };
  requestAnimationFrame(tick);
}), ms);

// A canvas that fills the page, as the game's does, cleared by WebGL 2 every frame.
const barePage = `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{position:fixed;inset:0;width:100vw;height:100vh}</style>
<canvas></canvas><script>
const c = document.querySelector("canvas");
c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
const gl = c.getContext("webgl2");
(function frame() { gl.clearColor(0.23, 0.16, 0.13, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); })();
</script>`;

(async () => {
  // The page's script by its hashed name where web/publish.js gave it one.
  const shell = fs.readdirSync(release).find((f) => /^shell\.[0-9a-f]{12}\.js$/.test(f)) || "shell.js";
  const files = ["index.html", shell, "tavernola.js", "tavernola.wasm", "tavernola.data"];
  if (!figures)
    for (const f of files) console.log(`${f.padEnd(16)} ${kb(fs.statSync(path.join(release, f)).size).padStart(10)} raw ${kb(gz(f)).padStart(10)} gzipped`);
  const code = gz("tavernola.wasm") + gz("tavernola.js");
  say(`code (wasm + js)  ${kb(code)} gzipped`, "web_code_gz_kb", (code / 1024).toFixed(1));
  say(`data bundle       ${kb(gz("tavernola.data"))} gzipped`, "web_data_gz_kb", (gz("tavernola.data") / 1024).toFixed(1));

  // Navigation to the first interactive frame, three times, each in a fresh browser.
  const server = await serve(release, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const runs = [];
  let transferred = 0;
  for (let i = 0; i < 3; ++i) {
    const browser = await t.launch();
    const page = await (await browser.newContext(t.phone)).newPage();
    let bytes = 0;
    page.on("requestfinished", async (r) => { bytes += (await r.sizes()).responseBodySize; });
    await t.openGame(page, url);
    await page.waitForTimeout(500);
    const times = await page.evaluate(() => window.tavernolaTimes);
    runs.push(times.ready + times.firstFrame - times.tapped);
    transferred = Math.max(transferred, bytes);
    if (!figures) {
      console.log(`navigation -> tap to start shown  ${times.ready.toFixed(0)} ms`);
      console.log(`tap -> first frame                ${(times.firstFrame - times.tapped).toFixed(0)} ms`);
    }
    await browser.close();
  }
  server.close();
  say(`first download     ${kb(transferred)} over the wire (gzip)`, "web_download_gz_kb", (transferred / 1024).toFixed(1));
  say(`navigation -> first interactive frame (tap when shown), slowest of 3  ${Math.max(...runs).toFixed(0)} ms`,
      "web_first_frame_ms", Math.max(...runs).toFixed(0));

  // Frame rate, frame time and heap: the test build, in a freeplay shift, beside a bare page.
  const test = await t.startServer();
  const b2 = await t.launch();
  const context = await b2.newContext(t.phone);
  const bare = await context.newPage();
  await bare.setContent(barePage);
  await bare.waitForTimeout(500);
  const bareFps = await frameRate(bare, 5000);
  await bare.close();
  const p2 = await context.newPage();
  await t.openGame(p2, test.url);
  const finger = await t.Finger.on(p2);
  await t.until(p2, "the main menu", (s) => s.screen === "Menu-qv");
  await finger.tap(await t.at(p2, "Button-01"));
  await t.until(p2, "the shift", (s) => s.screen === "Game-qv");
  await p2.waitForTimeout(figures ? 3000 : 15000);
  const fps = await frameRate(p2, 5000);
  say(`page frame rate in the shift ${fps.toFixed(1)} fps, a bare WebGL 2 page ${bareFps.toFixed(1)} fps`, "web_fps", fps.toFixed(1));
  if (figures) console.log(`web_bare_fps ${bareFps.toFixed(1)}`);
  const s = await t.state(p2);
  say(`frame (step + save) in the page   mean ${s.frameMs.mean.toFixed(3)} ms, max ${s.frameMs.max.toFixed(2)} ms over ${s.frameMs.frames} frames`,
      "web_step_mean_ms", s.frameMs.mean.toFixed(3));
  say(`wasm heap (peak: memory only grows)  ${(s.heapBytes / 1048576).toFixed(1)} MB`, "web_heap_mb", (s.heapBytes / 1048576).toFixed(1));
  const js = await p2.evaluate(() => performance.memory && performance.memory.usedJSHeapSize);
  if (js && !figures) console.log(`JS heap in use                     ${(js / 1048576).toFixed(1)} MB`);
  await b2.close();
  test.server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
