// The web build in a real browser on a phone-like screen (touch, device pixel ratio 3): played by
// touch from the main menu, the save kept across reloads and visits, and what the player sees.
"use strict";
const { test, describe, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const os = require("os");
const path = require("path");
const t = require("./support.js");

let served;
before(async () => { served = await t.startServer(); });
after(() => served && served.server.close());

// Serves customers in arrival order until `done` says so. The shift's own clock decides: a lost
// shift fails at once with its log; `timeout` (wall time) only guards against a page that hangs,
// so a slow, loaded machine makes the test slower, not false.
async function serveUntil(page, finger, done, timeout) {
  const recipes = t.recipes();
  const handled = new Set();
  const end = Date.now() + timeout;
  for (;;) {
    const s = await t.state(page);
    if (done(s)) return s;
    assert.ok(!logHas(s, "Time is up! You have failed :("), "the shift was lost:\n" + s.log.slice(-40).join("\n"));
    assert.ok(Date.now() < end, "the page stopped answering: the shift did not end within " + timeout / 1000 + " s");
    const next = t.customers(s).find((c) => !handled.has(c.name) && s.objects[c.name]);
    if (!next) {
      await page.waitForTimeout(200);
      continue;
    }
    handled.add(next.name);
    await t.serve(page, finger, next, recipes[next.product]);
  }
}

// From the main menu into a freeplay shift, by touch (where the page is not in one already).
async function freeplay(page, finger) {
  if ((await t.state(page)).screen === "Game-qv") return t.state(page);
  await t.until(page, "the main menu", (s) => s.screen === "Menu-qv");
  await finger.tap(await t.at(page, "Button-01"));
  return t.until(page, "the shift", (s) => s.screen === "Game-qv" && s);
}

const logHas = (s, text) => s.log.some((l) => l.endsWith("\t" + text) || l.includes("\t" + text));

describe("a shift played by touch", () => {
  let browser, context, page, errors;
  before(async () => {
    browser = await t.launch();
    context = await browser.newContext(t.phone);
    page = await context.newPage();
    errors = t.watchErrors(page);
    await t.openGame(page, served.url);
  });
  after(async () => browser && browser.close());

  test("freeplay from the main menu; one customer served in full is paid", async () => {
    const finger = await t.Finger.on(page);
    const shift = await freeplay(page, finger);
    assert.equal(shift.statics["MainGameController.gameMode"], "FREEPLAY");
    const s = await serveUntil(page, finger, (s) => logHas(s, "FinalMoney: "), 300000);
    assert.ok(logHas(s, "Order is correct."), s.log.join("\n"));
    assert.ok(!logHas(s, "Order is not correct."));
    const paid = Number(s.log.find((l) => l.includes("\tFinalMoney: ")).split("FinalMoney: ")[1]);
    assert.ok(paid > 0);
    assert.equal(s.statics["MainGameController.totalMoneyMade"], paid);
    // A screenshot of the shift on the phone, beside the build (web/shift-phone.png is one kept).
    await page.screenshot({ path: path.join(t.buildDir, "shift-phone.png") });
  });

  test("the canvas is drawn sharp, follows a resize and keeps the kitchen in view", async () => {
    await freeplay(page, await t.Finger.on(page));
    const shown = await t.picture(page);
    assert.ok(shown.colours >= 8 && shown.commonest < 0.6, JSON.stringify(shown));
    let s = await t.state(page);
    assert.deepEqual(s.canvas, [844 * 3, 390 * 3]);

    for (const size of [{ width: 740, height: 360 }, { width: 915, height: 412 }]) {
      await page.setViewportSize(size);
      s = await t.until(page, "the canvas to follow", (s) => s.canvas[0] === size.width * 3 && s.canvas[1] === size.height * 3 && s);
      for (const name of ["ServingPlate", "Grill", "TrashBin", "CoffeeMaker", "Dispenser-BunBottom", "Dispenser-Soda"]) {
        const [x, y] = s.objects[name];
        assert.ok(x > 0 && x < size.width && y > 0 && y < size.height, `${name} at ${x},${y} in ${size.width}x${size.height}`);
      }
      const p = await t.picture(page);
      assert.equal(p.width, size.width * 3);
      assert.ok(p.colours >= 8 && p.commonest < 0.6, JSON.stringify(p));
    }

    // Held upright: no advice to turn the phone; the kitchen takes its upright arrangement.
    await page.setViewportSize(t.upright);
    s = await t.until(page, "the canvas to stand", (s) => s.canvas[0] === t.upright.width * 3 && s.canvas[1] === t.upright.height * 3 && s);
    assert.equal(await page.$("#turn"), null);
    for (const name of ["ServingPlate", "Grill", "TrashBin", "CoffeeMaker", "Dispenser-BunBottom", "Dispenser-Soda", "Dispenser-BunTop"]) {
      const [x, y] = s.objects[name];
      assert.ok(x > 0 && x < t.upright.width && y > 0 && y < t.upright.height, `${name} at ${x},${y} upright`);
    }
    await page.setViewportSize(t.phone.viewport);
    assert.deepEqual(errors, []);
  });

  test("a hidden page stops the shift and a shown one goes on from where it was", async () => {
    const cdp = await context.newCDPSession(page);
    const before = await t.state(page);
    await cdp.send("Emulation.setFocusEmulationEnabled", { enabled: false });
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    const stopped = await t.state(page);
    await page.waitForTimeout(1500);
    const later = await t.state(page);
    assert.equal(later.frame, stopped.frame);
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => false });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    const resumed = await t.until(page, "frames again", (s) => s.frame > later.frame + 5 && s);
    assert.ok(resumed.frame > before.frame);
    assert.deepEqual(errors, []);
  });
});

describe("an upright phone", () => {
  let browser, context, page, errors;
  before(async () => {
    browser = await t.launch();
    context = await browser.newContext({ ...t.phone, viewport: t.upright });
    page = await context.newPage();
    errors = t.watchErrors(page);
    await t.openGame(page, served.url);
  });
  after(async () => browser && browser.close());

  test("a customer served by touch in the upright kitchen is paid", async () => {
    const finger = await t.Finger.on(page);
    const shift = await freeplay(page, finger);
    assert.deepEqual(shift.canvas, [390 * 3, 844 * 3]);
    const s = await serveUntil(page, finger, (s) => logHas(s, "FinalMoney: "), 60000);
    assert.ok(logHas(s, "Order is correct."), s.log.join("\n"));
    assert.ok(!logHas(s, "Order is not correct."));
    assert.ok(s.statics["MainGameController.totalMoneyMade"] > 0);
    await page.screenshot({ path: path.join(t.buildDir, "shift-upright.png") });
    assert.deepEqual(errors, []);
  });

  test("a career level is won by touch, from the menu through the map", async () => {
    await page.reload();
    await t.openGame(page, served.url);
    const finger = await t.Finger.on(page);
    await t.until(page, "the main menu", (s) => s.screen === "Menu-qv");
    await finger.tap(await t.at(page, "Button-02"));
    await t.until(page, "the career map", (s) => s.screen === "LevelSelection-qv");
    await finger.tap(await t.at(page, "Level-1"));
    const shift = await t.until(page, "the career shift", (s) => s.screen === "Game-qv" && s);
    assert.equal(shift.statics["MainGameController.gameMode"], "CAREER");
    const won = await serveUntil(page, finger, (s) => logHas(s, "Wow, You beat the level! :)"), 150000);
    assert.ok(won.prefs.userLevelAdvance >= 1, JSON.stringify(won.prefs));
    assert.deepEqual(errors, []);
  });
});

describe("a lost WebGL context", () => {
  test("pauses a running shift with a line on the page; restored, the shift is drawn again where it was", async () => {
    const browser = await t.launch();
    try {
      const page = await (await browser.newContext(t.phone)).newPage();
      const errors = t.watchErrors(page);
      await t.openGame(page, served.url);
      const finger = await t.Finger.on(page);
      await freeplay(page, finger);
      const before = await t.until(page, "a customer", (s) => t.customers(s).some((c) => s.objects[c.name]) && s);
      assert.equal(await page.isVisible("#lost"), false);

      await page.evaluate(() => {
        window.tavernolaLose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
        window.tavernolaLose.loseContext();
      });
      await page.waitForSelector("#lost", { state: "visible" });
      const lost = await t.until(page, "the pause", (s) => logHas(s, "Game in Paused...") && s);
      assert.ok(logHas(lost, "The picture was lost (WebGL context); waiting for it"), lost.log.join("\n"));
      // Paused: the shift's objects stay where they were while frames go by.
      await page.waitForTimeout(1000);
      const still = await t.state(page);
      assert.equal(still.screen, "Game-qv");
      for (const c of t.customers(before)) assert.deepEqual(still.objects[c.name], lost.objects[c.name], c.name);

      await page.evaluate(() => window.tavernolaLose.restoreContext());
      await page.waitForSelector("#lost", { state: "hidden" });
      const back = await t.until(page, "the restore", (s) => logHas(s, "The picture is back (WebGL context restored)") && s);
      assert.equal(back.screen, "Game-qv");
      // Drawn again: textures, the glyph atlas and shaders rebuilt (a picture of many colours).
      await page.waitForTimeout(300);
      const shown = await t.picture(page);
      assert.ok(shown.colours >= 8 && shown.commonest < 0.6, JSON.stringify(shown));
      // The player resumes and the shift goes on from the same customers.
      await finger.tap(await t.at(page, "Btn-Resume"));
      const going = await t.until(page, "the shift going on", (s) => logHas(s, "Unpause") && s);
      for (const c of t.customers(before)) if (lost.objects[c.name]) assert.ok(going.objects[c.name], `${c.name} is gone`);
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });
});

describe("the save", () => {
  test("coins won in a career shift survive a reload and a new visit in the same profile", async () => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tavernola-profile-"));
    // Closed in `finally` too: a browser left open by a failed step keeps the test runner waiting.
    let context;
    try {
      context = await t.launchProfile(profile);
      let page = context.pages()[0] || (await context.newPage());
      const errors = t.watchErrors(page);
      await t.openGame(page, served.url);
      const finger = await t.Finger.on(page);
      await t.until(page, "the main menu", (s) => s.screen === "Menu-qv");
      assert.equal((await t.state(page)).prefs.PlayerMoney, undefined);
      await finger.tap(await t.at(page, "Button-02"));
      await t.until(page, "the career map", (s) => s.screen === "LevelSelection-qv");
      await finger.tap(await t.at(page, "Level-1"));
      const shift = await t.until(page, "the career shift", (s) => s.screen === "Game-qv" && s);
      assert.equal(shift.statics["MainGameController.gameMode"], "CAREER");
      const prize = shift.prefs.careerPrize;
      assert.ok(prize > 0);
      const won = await serveUntil(page, finger, (s) => logHas(s, "Wow, You beat the level! :)"), 600000);
      assert.equal(won.prefs.PlayerMoney, prize);
      assert.deepEqual(errors, []);

      // Straight away: the tab reloaded, then the browser closed and opened again.
      await page.reload();
      await t.openGame(page, served.url);
      let s = await t.until(page, "the main menu", (s) => s.screen === "Menu-qv" && s);
      assert.equal(s.prefs.PlayerMoney, prize);
      await context.close();

      context = await t.launchProfile(profile);
      page = context.pages()[0] || (await context.newPage());
      await t.openGame(page, served.url);
      s = await t.until(page, "the main menu", (s) => s.screen === "Menu-qv" && s);
      assert.equal(s.prefs.PlayerMoney, prize);
      assert.equal(s.prefs.userLevelAdvance, 1);
    } finally {
      if (context) await context.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  test("a damaged newest save falls back to the one before, which stays as it was", async () => {
    const crc32 = (text) => {
      let c = 0xffffffff;
      for (const byte of Buffer.from(text, "latin1")) {
        c ^= byte;
        for (let k = 0; k < 8; ++k) c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
      }
      return ((c ^ 0xffffffff) >>> 0).toString(16).padStart(8, "0");
    };
    const body = "i\tPlayerMoney\t250\n";
    const good = `TAVPREFS 1 ${crc32(body)} ${body.length}\n${body}`;
    const damaged = "TAVPREFS 1 00000000 12\ni\tPlayerMo";
    const browser = await t.launch();
    try {
      const context = await browser.newContext(t.phone);
      const page = await context.newPage();
      await page.goto(served.url);
      await page.evaluate(([g, d]) => {
        localStorage.setItem("tavernola.prefs", d);
        localStorage.setItem("tavernola.prefs.prev", g);
      }, [good, damaged]);
      await t.openGame(page, served.url);
      let s = await t.until(page, "the main menu", (s) => s.screen === "Menu-qv" && s);
      assert.equal(s.prefs.PlayerMoney, 250);
      assert.ok(s.log.some((l) => l.includes("Preferences: ")), s.log.join("\n"));
      const kept = await page.evaluate(() => [0, 1, 2].map((i) => localStorage.getItem(["tavernola.prefs", "tavernola.prefs.prev", "tavernola.prefs.damaged-1"][i])));
      assert.equal(kept[1], good);
      assert.equal(kept[2], damaged);
      assert.ok(kept[0].startsWith("TAVPREFS 1 ") && kept[0] !== damaged, kept[0]);

      // The next visit reads the healthy newest file without a word.
      await page.reload();
      await t.openGame(page, served.url);
      s = await t.until(page, "the main menu", (s) => s.screen === "Menu-qv" && s);
      assert.equal(s.prefs.PlayerMoney, 250);
      assert.ok(!s.log.some((l) => l.includes("Preferences: ")), s.log.join("\n"));
    } finally {
      await browser.close();
    }
  });
});

describe("the page", () => {
  test("without WebGL 2 it says so plainly and loads nothing", async () => {
    const browser = await t.launch();
    try {
      const page = await (await browser.newContext(t.phone)).newPage();
      await page.addInitScript(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === "webgl2" ? null : get.call(this, kind, ...rest);
        };
      });
      const requests = [];
      page.on("request", (r) => requests.push(r.url()));
      await page.goto(served.url);
      await page.waitForSelector("#problem", { state: "visible" });
      assert.match(await page.textContent("#problem-text"), /needs WebGL 2/);
      assert.ok(!requests.some((u) => u.endsWith(".wasm") || u.endsWith(".data")));
    } finally {
      await browser.close();
    }
  });
});
