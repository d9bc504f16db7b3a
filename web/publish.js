// Lays out a built web folder as the page is served: run after each build of the page.
//   node web/publish.js BUILD_DIR PAGE_DIR ICON_DIR
// BUILD_DIR holds what the compiler made (tavernola.js, .wasm, .data); PAGE_DIR is web/page;
// ICON_DIR the native build's icons (build/release/icons/hicolor, rendered from the game's art).
// It writes into BUILD_DIR:
//   tavernola.HASH.js, .wasm, .data   the large files under names that change with their bytes,
//                                     so a server may keep them immutable (web/serve.js does)
//   shell.HASH.js                     the page's script, likewise
//   index.html                        the page, naming those files; revalidated on every visit
//   manifest.webmanifest, icons/      the web app manifest and its icons
//   sw.js                             the service worker: keeps this version for offline play and
//                                     takes over a newer one when the server has it
// Older hashed files are removed. Same inputs give the same bytes out.
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

const hash = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 12);

function publish(buildDir, pageDir, iconDir) {
  const files = {};
  const precache = [];
  // The large files, under their hashed names.
  for (const ext of ["js", "wasm", "data"]) {
    const plain = `tavernola.${ext}`;
    const bytes = fs.readFileSync(path.join(buildDir, plain));
    const named = `tavernola.${hash(bytes)}.${ext}`;
    for (const old of fs.readdirSync(buildDir))
      if (old !== named && new RegExp(`^tavernola\\.[0-9a-f]{12}\\.${ext}$`).test(old)) fs.unlinkSync(path.join(buildDir, old));
    fs.writeFileSync(path.join(buildDir, named), bytes);
    files[plain] = named;
    precache.push(named);
  }

  // The icons from the game's own art, and the manifest naming them.
  fs.mkdirSync(path.join(buildDir, "icons"), { recursive: true });
  const icons = [];
  for (const size of [48, 128, 256, 512]) {
    const from = path.join(iconDir, `${size}x${size}`, "apps", "org.tavernola.Tavernola.png");
    fs.copyFileSync(from, path.join(buildDir, "icons", `${size}.png`));
    icons.push({ src: `icons/${size}.png`, sizes: `${size}x${size}`, type: "image/png", purpose: "any" });
    precache.push(`icons/${size}.png`);
  }
  fs.copyFileSync(path.join(iconDir, "scalable", "apps", "org.tavernola.Tavernola.svg"), path.join(buildDir, "icons", "icon.svg"));
  icons.push({ src: "icons/icon.svg", sizes: "any", type: "image/svg+xml", purpose: "any" });
  precache.push("icons/icon.svg");
  const manifest = {
    id: "./",
    name: "Tavernola",
    short_name: "Tavernola",
    description: "Cook burgers, serve customers, keep them happy",
    start_url: "./",
    scope: "./",
    display: "fullscreen",
    display_override: ["fullscreen", "standalone"],
    orientation: "any",
    // The palette's cream behind the page and its counter brown for the browser's bars.
    background_color: "#FFF4E0",
    theme_color: "#B5651D",
    categories: ["games", "entertainment"],
    icons,
  };
  fs.writeFileSync(path.join(buildDir, "manifest.webmanifest"), JSON.stringify(manifest, null, 2) + "\n");
  precache.push("manifest.webmanifest");

  // The page: its script under a hashed name too, and the file names it loads written in.
  const shell = fs.readFileSync(path.join(pageDir, "shell.js"));
  const shellName = `shell.${hash(shell)}.js`;
  for (const old of fs.readdirSync(buildDir))
    if (old !== shellName && /^shell(\.[0-9a-f]{12})?\.js$/.test(old)) fs.unlinkSync(path.join(buildDir, old));
  fs.writeFileSync(path.join(buildDir, shellName), shell);
  precache.push(shellName);
  let page = fs.readFileSync(path.join(pageDir, "index.html"), "utf8");
  const marker = /window\.tavernolaFiles = \{[^}]*\};/;
  if (!marker.test(page) || !page.includes('<script src="shell.js">'))
    throw new Error(`${pageDir}/index.html has no window.tavernolaFiles line or shell.js script`);
  page = page.replace(marker, `window.tavernolaFiles = ${JSON.stringify(files)};`).replace('<script src="shell.js">', `<script src="${shellName}">`);
  fs.writeFileSync(path.join(buildDir, "index.html"), page);
  precache.unshift("./");

  // The service worker: its version is every precached file's bytes, so a new build changes it.
  const version = hash(precache.map((f) => (f === "./" ? page : fs.readFileSync(path.join(buildDir, f)))).reduce(
    (h, bytes) => h.update(bytes), crypto.createHash("sha256")).digest());
  const worker = fs.readFileSync(path.join(pageDir, "sw.js"), "utf8")
    .replace('const VERSION = "dev";', `const VERSION = ${JSON.stringify(version)};`)
    .replace("const FILES = [];", `const FILES = ${JSON.stringify(precache)};`);
  fs.writeFileSync(path.join(buildDir, "sw.js"), worker);
  return { version, files };
}

module.exports = { publish };

if (require.main === module) {
  const [buildDir, pageDir, iconDir] = process.argv.slice(2);
  if (!buildDir || !pageDir || !iconDir) {
    console.error("usage: node web/publish.js BUILD_DIR PAGE_DIR ICON_DIR");
    process.exit(2);
  }
  try {
    const { version } = publish(buildDir, pageDir, iconDir);
    console.log(`publish: ${buildDir} is version ${version}`);
  } catch (e) {
    console.error(`publish: ${e.message}`);
    process.exit(2);
  }
}
