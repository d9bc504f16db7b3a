// First and second visit to "Tap to start" on a throttled slow 4G link (1.6 Mbit/s down,
// 750 kbit/s up, 150 ms round trip, Chromium's own throttling), in headless Chromium on a phone:
//   node web/visits.js [build/web]
// The first visit starts from an empty profile; the second from the same profile once the
// service worker keeps the game. Prints the times and the bytes the server sent each time.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const t = require("./tests/support.js");
const { serve } = require("./serve.js");

const root = path.resolve(__dirname, "..");
const site = path.resolve(process.argv[2] || path.join(root, "build/web"));
const slow4g = { offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8) };

async function visit(context, url) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  if (!process.env.TAVERNOLA_NO_THROTTLE) await cdp.send("Network.emulateNetworkConditions", slow4g);
  const encodings = new Set();
  page.on("response", (r) => { const e = r.headers()["content-encoding"]; if (e) encodings.add(e); });
  await page.goto(url);
  await page.waitForSelector("#start", { state: "visible", timeout: 120000 });
  const times = await page.evaluate(() => window.tavernolaTimes);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
  });
  await page.close();
  return { ms: times.ready, encodings: [...encodings] };
}

(async () => {
  if (!fs.existsSync(path.join(site, "sw.js"))) {
    console.error(`visits: ${site} is not a published page build (cmake --build --preset web --target web_page)`);
    process.exit(2);
  }
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  // The server compresses each file on its first request and keeps the result: asked once here,
  // so the visits time the link and the browser, not the compressor.
  for (const f of fs.readdirSync(site).filter((f) => /\.(html|js|wasm|data)$/.test(f)))
    for (const enc of ["br", "gzip"])
      await new Promise((resolve) => http.get(url + f, { headers: { "accept-encoding": enc } }, (r) => r.resume().on("end", resolve)));
  server.stats.bodyBytes = 0;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tavernola-visits-"));
  const context = await t.launchProfile(dir);
  try {
    let sent = server.stats.bodyBytes;
    const first = await visit(context, url);
    const firstBytes = server.stats.bodyBytes - sent;
    sent = server.stats.bodyBytes;
    const second = await visit(context, url);
    const secondBytes = server.stats.bodyBytes - sent;
    console.log(`slow 4G (1.6 Mbit/s, 150 ms round trip), ${path.relative(root, site) || site}`);
    console.log(`first visit  -> "Tap to start"  ${first.ms.toFixed(0)} ms, ${firstBytes} bytes sent (${first.encodings.join(", ") || "uncompressed"})`);
    console.log(`second visit -> "Tap to start"  ${second.ms.toFixed(0)} ms, ${secondBytes} bytes sent`);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error(`visits: ${e.message}`);
  process.exit(1);
});
