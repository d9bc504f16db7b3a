// The page around the game: checks for WebGL 2, shows the download, waits for a tap (which also
// lets the browser play sound and, on a phone, go full screen), then starts the game on the
// canvas. The large files have names that change with their bytes (web/publish.js writes them
// into window.tavernolaFiles); the service worker keeps them for the next visit and offline play.
// A lost WebGL context shows a line until the browser gives it back (the game pauses meanwhile).
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  const panels = ["loading", "ready", "problem"];
  const show = (id) => panels.forEach((p) => { $(p).hidden = p !== id; });
  let failed = false;
  const fail = (text) => {
    failed = true;
    $("problem-text").textContent = text;
    document.body.classList.remove("playing");
    show("problem");
  };
  const marks = (window.tavernolaTimes = { start: performance.now() });

  // Audio contexts begin suspended and a touchstart is no gesture to a browser; a touchend, a
  // click or a key is. Every context the game makes is remembered and resumed on those.
  const contexts = [];
  const NativeContext = window.AudioContext || window.webkitAudioContext;
  if (NativeContext) {
    const Tracked = function (...args) {
      const c = new NativeContext(...args);
      contexts.push(c);
      return c;
    };
    Tracked.prototype = NativeContext.prototype;
    window.AudioContext = window.webkitAudioContext = Tracked;
  }
  const resumeAudio = () => contexts.forEach((c) => { if (c.state === "suspended") c.resume().catch(() => {}); });
  ["touchend", "click", "keydown"].forEach((e) => document.addEventListener(e, resumeAudio, true));

  let webgl2 = false;
  try {
    const gl = document.createElement("canvas").getContext("webgl2");
    webgl2 = !!gl;
    const lose = gl && gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
  } catch (e) {
    webgl2 = false;
  }
  if (!webgl2) {
    fail("Tavernola needs WebGL 2, which this browser does not offer or has switched off. " +
         "A current Chrome, Firefox, Safari or Edge plays it; on a phone, update the browser.");
    return;
  }

  const files = window.tavernolaFiles || {};
  const named = (name) => files[name] || name;

  // The line about a lost picture; the game itself pauses and rebuilds what it drew with.
  $("canvas").addEventListener("webglcontextlost", (e) => {
    e.preventDefault();  // without this the browser never gives the context back
    $("lost").hidden = false;
  });
  $("canvas").addEventListener("webglcontextrestored", () => { $("lost").hidden = true; });

  // The service worker, once the game has arrived: its copies then come from the browser's own
  // cache, not a second download.
  const keepForOffline = () => {
    if ("serviceWorker" in navigator && window.isSecureContext)
      navigator.serviceWorker.register("sw.js").catch((e) => console.warn("no offline play: " + e.message));
  };

  window.Module = {
    noInitialRun: true,
    canvas: $("canvas"),
    locateFile: (name, prefix) => (prefix || "") + named(name),
    // "Downloading data... (loaded/total)" while the content bundle arrives.
    setStatus(text) {
      const m = /\(([\d.]+)\/([\d.]+)\)/.exec(text || "");
      if (m && +m[2] > 0) $("fill").style.width = Math.round((100 * m[1]) / m[2]) + "%";
    },
    onRuntimeInitialized() {
      if (failed) return;
      marks.ready = performance.now();
      $("fill").style.width = "100%";
      show("ready");
      keepForOffline();
    },
    onGameReady() {
      requestAnimationFrame(() => { marks.firstFrame = performance.now(); });
    },
    onGameFailed(message) { fail("The game stopped: " + message); },
    onAbort(what) { fail("The game stopped: " + what); },
    print(line) { console.log(line); },
    printErr(line) { console.warn(line); },
  };

  // A phone or tablet plays full screen where the browser allows it (not when already installed
  // as an app, which opens full screen by itself). The tap is the gesture the browser asks for.
  const fullScreen = () => {
    const el = document.documentElement;
    const standalone = window.matchMedia && window.matchMedia("(display-mode: fullscreen), (display-mode: standalone)").matches;
    if (navigator.maxTouchPoints > 0 && !standalone && !document.fullscreenElement && el.requestFullscreen)
      el.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
  };

  $("start").addEventListener("click", () => {
    fullScreen();
    resumeAudio();
    show(null);
    document.body.classList.add("playing");
    $("canvas").focus();
    marks.tapped = performance.now();
    window.Module.callMain([]);
  });

  // The three downloads start together, not one after the other as each script finds the
  // next (the same request modes as the loader's fetch and XHR, so the browser reuses them).
  for (const [name, as] of [["tavernola.wasm", "fetch"], ["tavernola.data", "fetch"]]) {
    const link = document.createElement("link");
    link.rel = "preload";
    link.href = named(name);
    link.as = as;
    link.crossOrigin = "anonymous";
    document.head.appendChild(link);
  }
  const script = document.createElement("script");
  script.src = named("tavernola.js");
  script.async = true;
  script.onerror = () => fail("The game could not be loaded. Check the connection and reload the page.");
  document.body.appendChild(script);
})();
