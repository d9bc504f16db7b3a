// The page around the game: checks for WebGL 2, shows the download, waits for a tap (which also
// lets the browser play sound), then starts the game on the canvas.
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
  // A phone or tablet: held upright it gets the advice to turn it.
  if (navigator.maxTouchPoints > 0) document.body.classList.add("touch");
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

  window.Module = {
    noInitialRun: true,
    canvas: $("canvas"),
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
    },
    onGameReady() {
      requestAnimationFrame(() => { marks.firstFrame = performance.now(); });
    },
    onGameFailed(message) { fail("The game stopped: " + message); },
    onAbort(what) { fail("The game stopped: " + what); },
    print(line) { console.log(line); },
    printErr(line) { console.warn(line); },
  };

  $("start").addEventListener("click", () => {
    resumeAudio();
    show(null);
    document.body.classList.add("playing");
    $("canvas").focus();
    marks.tapped = performance.now();
    window.Module.callMain([]);
  });

  const script = document.createElement("script");
  script.src = "tavernola.js";
  script.async = true;
  script.onerror = () => fail("The game could not be loaded. Check the connection and reload the page.");
  document.body.appendChild(script);
})();
