// The page as an app: Chromium reads its manifest and finds it installable; "Tap to start" on a
// phone goes full screen; the service worker keeps the game, so a second visit downloads next to
// nothing and a reload with the network off still plays; a newer version served is taken over;
// the server answers conditional requests.
"use strict";
const { test, describe, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const t = require("./support.js");
const { publish } = require("../publish.js");
const { serve } = require("../serve.js");

const iconDir = process.env.TAVERNOLA_ICONS || path.join(t.root, "build/release/icons/hicolor");

// A browser profile of its own in a temporary folder, removed after `body`.
async function withProfile(body) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tavernola-app-"));
  const context = await t.launchProfile(dir);
  try {
    return await body(context);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Waits until the service worker controls `page` and its cache holds the version it names.
async function kept(page) {
  return page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    return { scope: reg.scope, caches: await caches.keys() };
  });
}

// The game's own files the page loaded, each with where it came from.
function recordFiles(page) {
  const got = [];
  page.on("response", (r) => {
    const name = new URL(r.url()).pathname.slice(1);
    if (/^(tavernola|shell)\./.test(name)) got.push({ name, fromWorker: r.fromServiceWorker() });
  });
  return got;
}

describe("the page as an app", () => {
  let served;
  before(async () => { served = await t.startServer(); });
  after(() => served && served.server.close());

  test("Chromium reads the manifest and finds the page installable", async () => {
    await withProfile(async (context) => {
      const page = await context.newPage();
      await page.goto(served.url);
      await page.waitForSelector("#start", { state: "visible", timeout: 60000 });
      await kept(page);
      const cdp = await context.newCDPSession(page);
      const read = await cdp.send("Page.getAppManifest");
      assert.deepEqual(read.errors, []);
      const manifest = JSON.parse(read.data);
      assert.equal(manifest.name, "Tavernola");
      assert.equal(manifest.display, "fullscreen");
      assert.equal(manifest.orientation, "any");
      assert.match(manifest.background_color, /^#[0-9A-F]{6}$/);
      assert.ok(manifest.icons.some((i) => i.sizes === "512x512"), JSON.stringify(manifest.icons));
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
    });
  });

  test("a second visit takes the game from the cache, and with the network off it still plays", async () => {
    await withProfile(async (context) => {
      const first = await context.newPage();
      const errors = t.watchErrors(first);
      await t.openGame(first, served.url);
      // On a phone, the tap on "Tap to start" also took the page full screen.
      assert.ok(await first.evaluate(() => document.fullscreenElement === document.documentElement), "not full screen");
      const { caches } = await kept(first);
      assert.equal(caches.filter((c) => c.startsWith("tavernola-")).length, 1, caches.join());
      await first.close();

      // The second visit: only the page and the worker are asked after, and both are unchanged.
      const sentBefore = served.server.stats.bodyBytes;
      const second = await context.newPage();
      const files = recordFiles(second);
      await t.openGame(second, served.url);
      const sent = served.server.stats.bodyBytes - sentBefore;
      assert.ok(sent < 8 * 1024, `the second visit downloaded ${sent} bytes`);
      for (const kind of [/^tavernola\.[0-9a-f]{12}\.js$/, /^tavernola\.[0-9a-f]{12}\.wasm$/, /^tavernola\.[0-9a-f]{12}\.data$/, /^shell\./])
        assert.ok(files.some((f) => kind.test(f.name) && f.fromWorker), `${kind} not from the cache: ${JSON.stringify(files)}`);

      // Offline: the reload starts from the cache and the game runs.
      await context.setOffline(true);
      await t.openGame(second, served.url);
      const s = await t.until(second, "the first screen", (s) => s.frame > 10 && s);
      assert.ok(s.screen, JSON.stringify(s.screen));
      await context.setOffline(false);
      assert.deepEqual(errors, []);
    });
  });

  test("a newer version served replaces the kept one", async () => {
    // A copy of the build served from a folder of its own, then published again with a change.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tavernola-version-"));
    const pageDir = path.join(dir, "page");
    const site = path.join(dir, "site");
    try {
      fs.cpSync(path.join(t.root, "web/page"), pageDir, { recursive: true });
      fs.mkdirSync(site);
      for (const f of ["tavernola.js", "tavernola.wasm", "tavernola.data"]) fs.copyFileSync(path.join(t.buildDir, f), path.join(site, f));
      const v1 = publish(site, pageDir, iconDir);
      const server = await serve(site, 0);
      const url = `http://127.0.0.1:${server.address().port}/`;
      try {
        await withProfile(async (context) => {
          const page = await context.newPage();
          await t.openGame(page, url);
          assert.deepEqual((await kept(page)).caches, [`tavernola-${v1.version}`]);

          fs.appendFileSync(path.join(pageDir, "shell.js"), "\nwindow.tavernolaEdition = 2;\n");
          const v2 = publish(site, pageDir, iconDir);
          assert.notEqual(v2.version, v1.version);
          await t.openGame(page, url);
          assert.equal(await page.evaluate(() => window.tavernolaEdition), 2, "the new page did not run at once");
          // The worker of the new version takes over and drops the old one's cache.
          const want = `tavernola-${v2.version}`;
          for (let end = Date.now() + 30000; (await page.evaluate(() => caches.keys())).join() !== want;) {
            assert.ok(Date.now() < end, "the new version's worker did not take over");
            await page.waitForTimeout(100);
          }
          await context.setOffline(true);
          await t.openGame(page, url);
          assert.equal(await page.evaluate(() => window.tavernolaEdition), 2, "offline, the old version came back");
          await context.setOffline(false);
        });
      } finally {
        server.close();
      }
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});

// A plain request to the server: status, headers and body length.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      let length = 0;
      res.on("data", (c) => { length += c.length; });
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, length }));
    }).on("error", reject);
  });
}

describe("the server", () => {
  test("sends validators, answers conditional requests with 304 and keeps hashed names immutable", async () => {
    const served = await t.startServer();
    try {
      const hashed = fs.readdirSync(t.buildDir).find((f) => /^tavernola\.[0-9a-f]{12}\.wasm$/.test(f));
      assert.ok(hashed, "the build has no hashed wasm (web/publish.js)");
      const cases = [
        { name: "", cache: "no-cache" },
        { name: hashed, cache: "public, max-age=31536000, immutable" },
        { name: "sw.js", cache: "no-cache" },
      ];
      for (const c of cases) {
        for (const encoding of ["", "gzip", "br"]) {
          const plain = await get(served.url + c.name, encoding ? { "accept-encoding": encoding } : {});
          assert.equal(plain.status, 200, c.name);
          assert.equal(plain.headers["cache-control"], c.cache, c.name);
          assert.equal(plain.headers["content-encoding"], encoding || undefined, c.name);
          const { etag } = plain.headers;
          assert.match(etag, /^"[0-9a-f]{20}(-gz|-br)?"$/);
          const lastModified = plain.headers["last-modified"];
          for (const validators of [{ "if-none-match": etag }, { "if-none-match": `W/${etag}, "other"` }, { "if-modified-since": lastModified }]) {
            const again = await get(served.url + c.name, { ...validators, "accept-encoding": encoding });
            assert.equal(again.status, 304, `${c.name} ${JSON.stringify(validators)}`);
            assert.equal(again.length, 0);
            assert.equal(again.headers.etag, etag);
          }
          // A validator of another file's bytes, or an older time, gets the whole file.
          assert.equal((await get(served.url + c.name, { "if-none-match": '"0123456789abcdef0123"' })).status, 200);
          assert.equal((await get(served.url + c.name, { "if-modified-since": new Date(0).toUTCString() })).status, 200);
        }
      }
      assert.equal((await get(served.url + "manifest.webmanifest")).headers["content-type"], "application/manifest+json");
    } finally {
      served.server.close();
    }
  });
});
