// The page around the game: loading progress, the command line from the page's address, the
// player's data kept in the browser's IndexedDB, full screen, and the end of a run.
"use strict";

(function () {
  const DATA_DIR = "/home/web_user/.local/share/boxhaul";
  // A test harness may hand in files and options before the game starts (see tests/web).
  const harness = window.boxhaulHarness || {};

  // ?game=levels&fullscreen becomes --game levels --fullscreen. Only option-shaped names pass;
  // values go to the game as plain argument strings, which it checks like a command line.
  function argumentsFromAddress(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      if (!/^[a-z][a-z-]{0,31}$/.test(key)) {
        console.warn("boxhaul: ignored address option " + JSON.stringify(key));
        continue;
      }
      args.push("--" + key);
      if (value !== "") args.push(value);
    }
    return args;
  }

  const progress = document.getElementById("progress");
  const status = document.getElementById("status");
  const loading = document.getElementById("loading");
  function showStatus(text) {
    // The loader reports "Downloading data... (done/total)" while the packed assets arrive.
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
    if (m) progress.style.width = Math.min(100, (100 * Number(m[1])) / Math.max(1, Number(m[2]))) + "%";
    if (text) status.textContent = text.replace(/\s*\(.*\)$/, "…");
  }

  // Saves land in IndexedDB right after the game writes them (a save ends by renaming its
  // temporary file over the old one), and again whenever the page is hidden or closed.
  let syncing = false, syncAgain = false;
  function persist() {
    if (typeof FS === "undefined" || !window.boxhaulDataMounted) return;
    if (syncing) { syncAgain = true; return; }
    syncing = window.boxhaulSyncBusy = true;
    FS.syncfs(false, (err) => {
      syncing = window.boxhaulSyncBusy = false;
      if (err) console.error("boxhaul: could not save to the browser's storage: " + err);
      window.boxhaulSaved = (window.boxhaulSaved || 0) + 1;
      if (syncAgain) { syncAgain = false; persist(); }
    });
  }
  function underData(path) { return typeof path === "string" && path.startsWith(window.boxhaulDataDir + "/"); }

  // The game's file calls reach these FS functions; each change under the data folder
  // (a save's rename, a written file closed, a file removed) is followed by a sync.
  function watchData() {
    const wrap = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        if (underData(pathOf.apply(null, arguments))) persist();
        return result;
      };
    };
    wrap("rename", (from, to) => to);
    wrap("unlink", (path) => path);
    wrap("close", (stream) => (stream && (stream.flags & 3) !== 0 ? stream.path : null));
  }

  function mountData() {
    const dir = harness.dataDir || DATA_DIR;
    window.boxhaulDataDir = dir;
    FS.mkdirTree(dir);
    for (const path of harness.folders || []) FS.mkdirTree(path);
    for (const [path, text] of Object.entries(harness.files || {})) {
      FS.mkdirTree(path.substring(0, path.lastIndexOf("/")) || "/");
      FS.writeFile(path, text);
    }
    if (harness.memoryOnly) return;  // a harness that carries the data itself
    FS.mount(IDBFS, {}, dir);
    Module.addRunDependency("boxhaul-data");
    FS.syncfs(true, (err) => {
      if (err) console.error("boxhaul: could not read saved progress: " + err);
      window.boxhaulDataMounted = true;
      watchData();
      Module.removeRunDependency("boxhaul-data");
    });
  }
  document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") persist(); });
  window.addEventListener("pagehide", persist);

  const output = [];
  window.boxhaulOutput = output;
  const canvas = document.getElementById("canvas");
  window.Module = {
    canvas: canvas,
    arguments: harness.args || argumentsFromAddress(window.location.search),
    preRun: [mountData],
    print: (line) => { output.push(line); console.log(line); },
    printErr: (line) => { if (harness.errors) harness.errors.push(line); console.warn(line); },
    setStatus: showStatus,
    onRuntimeInitialized: () => { loading.classList.add("done"); canvas.focus(); },
    // Called on every exit of the game's program (onExit is skipped while the runtime is
    // held alive, for instance by a save still being written to the browser's storage).
    quit: (code, toThrow) => {
      ended(code);
      throw toThrow;
    },
    onAbort: (what) => { window.boxhaulExit = "abort: " + what; },
  };

  function ended(code) {
    if (window.boxhaulExit !== undefined) return;
    window.boxhaulExit = code;
    persist();
    document.getElementById("endedText").textContent =
      code === 0 ? "Thanks for playing." : "The game stopped (code " + code + ").";
    if (!harness.args) document.getElementById("ended").classList.remove("hidden");
  }

  // Tilt steering: the device turned like a wheel, read from its orientation sensor where the
  // browser gives one. The game takes gravity's share across the screen, right turn positive.
  // beta and gamma put "up" at (-sin(gamma) cos(beta), sin(beta), cos(beta) cos(gamma)) in the
  // device's own frame; the screen's right-hand direction in that frame turns with the screen
  // (angle 0: +x, 90: -y, 180: -x, 270: +y), so the long side steers in landscape.
  function onOrientation(e) {
    if (typeof e.beta !== "number" || typeof e.gamma !== "number") return;
    const rad = Math.PI / 180;
    const turned = (screen.orientation ? screen.orientation.angle : window.orientation || 0) * rad;
    const upX = -Math.sin(e.gamma * rad) * Math.cos(e.beta * rad), upY = Math.sin(e.beta * rad);
    window.boxhaulTilt = -(Math.cos(turned) * upX - Math.sin(turned) * upY);
  }
  window.addEventListener("deviceorientation", onOrientation);
  // Some browsers hand out the sensor only after the player agrees, on a gesture.
  window.addEventListener("touchend", function askForTilt() {
    window.removeEventListener("touchend", askForTilt);
    const D = window.DeviceOrientationEvent;
    if (D && typeof D.requestPermission === "function") D.requestPermission().catch(() => {});
  });

  document.getElementById("again").addEventListener("click", () => window.location.reload());
  // Full screen needs a user gesture; the button is one. The game's own key (F11) asks SDL,
  // which waits for the next gesture too.
  document.getElementById("fullscreen").addEventListener("click", () => {
    const el = document.documentElement;
    const request = el.requestFullscreen || el.webkitRequestFullscreen;
    if (request) {
      const p = request.call(el, { navigationUI: "hide" });
      if (p && p.catch) p.catch((e) => console.warn("boxhaul: full screen refused: " + e));
    }
    canvas.focus();
  });
})();
