// Serves a built web folder on 127.0.0.1 only, compressed where the browser accepts it.
//   node web/serve.js build/web [port]        (port 8080 by default, 0 for any free one)
// Used by the play script and by the browser tests; not a server for the open internet.
// Every answer carries validators (ETag, Last-Modified) and a conditional request for an
// unchanged file gets 304 without a body. Hashed names (tavernola.0123456789ab.wasm, which
// web/publish.js writes) never change their bytes and are served immutable for a year; the
// page and everything else is revalidated on each use (no-cache).
"use strict";
const crypto = require("crypto");
const http = require("http");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};
const hashedName = /\.[0-9a-f]{12}\.[a-z]+$/;

// Does an If-None-Match header name `etag` (weak or strong, any encoding's variant)?
function matches(header, etag) {
  if (!header) return false;
  const bare = (t) => t.trim().replace(/^W\//, "").replace(/-(gz|br)"$/, '"');
  return header.split(",").some((t) => t.trim() === "*" || bare(t) === etag);
}

// Starts serving `root`; resolves to the listening server. `server.stats` counts the requests
// and the body bytes sent (the browser tests read it).
function serve(root, port = 8080) {
  const base = path.resolve(root);
  // Per file, by size and time: its validator and compressed forms, made once.
  const cache = new Map();
  const stats = { requests: 0, bodyBytes: 0, notModified: 0, byName: {} };
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(base, "." + name);
    // Only files inside the folder, by their resolved path.
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (statErr, st) => {
      if (statErr || !st.isFile()) {
        res.writeHead(404, { "content-type": "text/plain" }).end("not found\n");
        return;
      }
      fs.readFile(file, (err, body) => {
        if (err) {
          res.writeHead(404, { "content-type": "text/plain" }).end("not found\n");
          return;
        }
        const key = `${file}:${st.size}:${st.mtimeMs}`;
        let entry = cache.get(key);
        if (!entry) {
          entry = { etag: '"' + crypto.createHash("sha256").update(body).digest("hex").slice(0, 20) + '"', forms: {} };
          cache.set(key, entry);
        }
        const headers = {
          "content-type": types[path.extname(file)] || "application/octet-stream",
          "cache-control": hashedName.test(file) ? "public, max-age=31536000, immutable" : "no-cache",
          "last-modified": new Date(Math.floor(st.mtimeMs / 1000) * 1000).toUTCString(),
          vary: "Accept-Encoding",
        };
        stats.requests += 1;
        const short = path.relative(base, file);
        stats.byName[short] = (stats.byName[short] || 0) + 1;
        const inm = req.headers["if-none-match"];
        const ims = Date.parse(req.headers["if-modified-since"] || "");
        const fresh = inm ? matches(inm, entry.etag) : !Number.isNaN(ims) && Math.floor(st.mtimeMs / 1000) * 1000 <= ims;
        const accepts = req.headers["accept-encoding"] || "";
        const encoding = /\bbr\b/.test(accepts) ? "br" : /\bgzip\b/.test(accepts) ? "gzip" : "";
        headers.etag = encoding ? entry.etag.replace(/"$/, `-${encoding === "br" ? "br" : "gz"}"`) : entry.etag;
        if (fresh && (req.method === "GET" || req.method === "HEAD")) {
          stats.notModified += 1;
          delete headers["content-type"];
          res.writeHead(304, headers).end();
          return;
        }
        if (encoding) {
          if (!entry.forms[encoding])
            entry.forms[encoding] = encoding === "br"
              ? zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } })
              : zlib.gzipSync(body, { level: 9 });
          body = entry.forms[encoding];
          headers["content-encoding"] = encoding;
        }
        headers["content-length"] = body.length;
        res.writeHead(200, headers);
        if (req.method !== "HEAD") stats.bodyBytes += body.length;
        res.end(req.method === "HEAD" ? undefined : body);
      });
    });
  });
  server.stats = stats;
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const root = process.argv[2] || "build/web";
  const port = Number(process.argv[3] || 8080);
  if (!fs.existsSync(path.join(root, "index.html"))) {
    console.error(`serve: ${root}/index.html not found (build the web preset first)`);
    process.exit(2);
  }
  serve(root, port).then(
    (s) => console.log(`Tavernola on http://127.0.0.1:${s.address().port}/ (Ctrl-C stops)`),
    (e) => {
      console.error(`serve: ${e.message}`);
      process.exit(2);
    });
}
