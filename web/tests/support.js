// Shared by the browser tests: Debian's Chromium headless (WebGL 2 through SwiftShader), the
// test build served on 127.0.0.1, a phone-like context, and touch gestures read from the game's
// state hook (positions of named objects on the page, the log, the statics and the save).
"use strict";
const { chromium } = require("playwright-core");
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { serve: serveFolder } = require("../serve.js");

const root = path.resolve(__dirname, "../..");
const buildDir = process.env.TAVERNOLA_WEB_BUILD || path.join(root, "build/web-test");
const contentDir = path.join(root, "content");

// A phone held sideways; `upright` swaps the sides.
const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const upright = { width: 390, height: 844 };

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch (e) {
      // next name
    }
  }
  throw new Error("no chromium on PATH (tools/setup.sh installs it)");
}

const launchArgs = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
                    "--autoplay-policy=user-gesture-required"];

async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), args: launchArgs });
}

// A browser profile kept in `dir`: what a returning player's phone keeps between visits.
async function launchProfile(dir) {
  return chromium.launchPersistentContext(dir, { executablePath: chromiumPath(), args: launchArgs, ...phone });
}

async function startServer() {
  if (!fs.existsSync(path.join(buildDir, "index.html")) || !fs.existsSync(path.join(buildDir, "sw.js")))
    throw new Error(`${buildDir} has no published build (cmake --preset web-test && cmake --build --preset web-test --target web_page)`);
  const server = await serveFolder(buildDir, 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Records console errors and page errors of `page`.
function watchErrors(page) {
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(e.message));
  return errors;
}

async function state(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._tavernola_state())));
}

async function until(page, what, test, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    const v = test(s);
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (screen ${s.screen}, frame ${s.frame})`);
    await page.waitForTimeout(50);
  }
}

// Loads the page and taps "Tap to start"; resolves once the first screen runs.
async function openGame(page, url) {
  await page.goto(url);
  await page.waitForSelector("#start", { state: "visible", timeout: 30000 });
  const box = await page.locator("#start").boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => window.tavernolaTimes && window.tavernolaTimes.firstFrame, null, { timeout: 30000 });
}

// Where a named active object is on the page, optionally moved by (dx, dy) world units.
async function at(page, name, dx = 0, dy = 0) {
  const s = await until(page, `object ${name}`, (s) => s.objects[name] && s);
  const [x, y] = s.objects[name];
  return { x: x + dx * s.unit, y: y - dy * s.unit };
}

// Where a named object is now, or null when there is none (a customer who has left).
async function where(page, name) {
  const s = await state(page);
  if (!s.objects[name]) return null;
  const [x, y] = s.objects[name];
  return { x, y };
}

// Touch gestures as a finger makes them, through DevTools (trusted events, one per frame or so).
class Finger {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }
  static async on(page) {
    return new Finger(page, await page.context().newCDPSession(page));
  }
  async send(type, p) {
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
  }
  async drag(from, to, steps = 8) {
    await this.send("touchStart", from);
    await this.page.waitForTimeout(40);
    for (let i = 1; i <= steps; ++i) {
      await this.send("touchMove", { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
      await this.page.waitForTimeout(30);
    }
    await this.page.waitForTimeout(40);
    await this.send("touchEnd");
    await this.page.waitForTimeout(60);
  }
  async tap(p) {
    await this.send("touchStart", p);
    await this.page.waitForTimeout(60);
    await this.send("touchEnd");
    await this.page.waitForTimeout(60);
  }
}

// Ingredient ids of each product, by name, from the game's content.
function recipes() {
  const out = {};
  for (const f of fs.readdirSync(path.join(contentDir, "templates"))) {
    if (!f.startsWith("product-")) continue;
    const t = JSON.parse(fs.readFileSync(path.join(contentDir, "templates", f), "utf8")).object;
    for (const c of t.components)
      if (c.type === "ProductManager") out[t.name] = c.fields.ingredientsIDs.slice(0, c.fields.totalIngredients);
  }
  return out;
}

const dispensers = ["BunBottom", "Patty", "Cheese", "Lettuce", "Tomato", "Bacon", "BunTop"];
const raw = new Set([2, 6]);  // cooked on the grill before they go on the plate

// Customers as their arrival lines in the log describe them.
function customers(s) {
  const out = [];
  for (const line of s.log) {
    const text = line.slice(line.indexOf("\t") + 1);
    let m = /^(Customer_\S+) would like a (.+) and can wait for /.exec(text);
    if (m) out.push({ name: m[1], product: m[2], side: "" });
    m = /^(Customer_\S+) also likes a (.+)$/.exec(text);
    if (m) for (const c of out) if (c.name === m[1]) c.side = m[2];
  }
  return out;
}

// Whether `test` comes true within a second and a half: a busy page may take a few frames to
// take a gesture in, and a gesture made again too early would add a second item.
async function settles(page, test) {
  for (const end = Date.now() + 1500; Date.now() < end;) {
    if (await test()) return true;
    await page.waitForTimeout(50);
  }
  return test();
}

// Serves `customer` in full by touch: the stack built on the plate (raw items grilled first), the
// plate carried to the customer once seated, and its drink. Once the shift is over (won or lost)
// it stops: the end panel is up, and a finger going on would tap its buttons.
async function serve(page, finger, customer, recipe) {
  const lastUse = {};
  const plate = await at(page, "ServingPlate");
  const onPlate = async () => (await state(page)).statics["MainGameController.deliveryQueueItemsContent"];
  const over = async () => (await state(page)).statics["MainGameController.gameIsFinished"] === true;
  // A drag made only while the shift is still on; false once it is over. Its two places are
  // looked up as it is asked for; once the shift is over they are not waited for, and a lookup
  // that fails later (the test has moved on and reloaded the page) is let go instead of
  // rejecting with nobody to hear it.
  const drag = async (from, to) => {
    for (const place of [from, to]) Promise.resolve(place).catch(() => {});
    if (await over()) return false;
    await finger.drag(await from, await to);
    return true;
  };
  let coffeeReady = 0;
  if (customer.side === "Coffee") {
    if (!(await drag(at(page, "Dispenser-Coffee"), at(page, "CoffeeMaker")))) return false;
    coffeeReady = Date.now() + 5600;
  }
  // A stack left by a customer who went away serves the next one when it is the same order.
  const left = await onPlate();
  const ready = left.length === recipe.length && left.every((id, i) => id === recipe[i]);
  if (!ready && left.length > 0) {
    if (!(await drag(plate, at(page, "TrashBin")))) return false;
    await settles(page, async () => (await onPlate()).length === 0);
  }
  for (const id of ready ? [] : recipe) {
    const name = "Dispenser-" + dispensers[id - 1];
    // A gesture the page was too busy to see is made again, as a player would.
    for (let attempt = 0, before = (await onPlate()).length; attempt < 3; ++attempt) {
      // A dispenser gives one item a second.
      if (lastUse[name]) await page.waitForTimeout(Math.max(0, lastUse[name] + 1200 - Date.now()));
      lastUse[name] = Date.now();
      if (raw.has(id)) {
        if (!(await drag(at(page, name), at(page, "Grill")))) return false;
        await page.waitForTimeout(3500);
        if (!(await drag(at(page, "Grill", 0, 0.75), plate))) return false;
      } else if (!(await drag(at(page, name), plate))) {
        return false;
      }
      if (await settles(page, async () => (await onPlate()).length > before)) break;
    }
  }
  // Seated: standing still at the counter. A customer who ran out of patience is gone.
  let before = await where(page, customer.name);
  for (;;) {
    if (!before) return false;
    await page.waitForTimeout(300);
    const now = await where(page, customer.name);
    if (now && Math.abs(now.x - before.x) < 0.5 && Math.abs(now.y - before.y) < 0.5) break;
    before = now;
  }
  for (let attempt = 0; attempt < 3; ++attempt) {
    const to = await where(page, customer.name);
    if (!to) return false;
    if (!(await drag(plate, to))) return false;
    if (await settles(page, async () => (await onPlate()).length === 0)) break;
  }
  const to = await where(page, customer.name);
  if (to && customer.side === "Soda" && !(await drag(at(page, "Dispenser-Soda"), to))) return false;
  if (to && customer.side === "Coffee") {
    await page.waitForTimeout(Math.max(0, coffeeReady - Date.now()));
    if (!(await drag(at(page, "CoffeeMaker", 0.15, -0.45), (async () => (await where(page, customer.name)) || to)()))) return false;
  }
  return true;
}

// What the player sees: a screenshot of the page decoded by the browser itself, sampled on a grid.
// Gives the number of distinct colours and the share of the most common one.
async function picture(page) {
  const png = (await page.screenshot()).toString("base64");
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const data = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    let n = 0;
    for (let y = 0; y < c.height; y += 7)
      for (let x = 0; x < c.width; x += 7) {
        const i = (y * c.width + x) * 4;
        const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        counts.set(key, (counts.get(key) || 0) + 1);
        ++n;
      }
    return { width: img.width, height: img.height, colours: counts.size, commonest: Math.max(...counts.values()) / n };
  }, png);
}

module.exports = {
  root, buildDir, phone, upright, launch, launchProfile, startServer, watchErrors, state, until, openGame, at,
  Finger, recipes, customers, serve, picture,
};
