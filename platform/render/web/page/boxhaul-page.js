// The page around the game: loading with progress, the command line from the page's address,
// the player's data kept in the browser's IndexedDB, full screen, the page's life (hidden,
// turned upright, kept awake, sound), offline play, and the end of a run.
"use strict";

(function () {
  const DATA_DIR = "/home/web_user/.local/share/boxhaul";
  // A test harness may hand in files and options before the game starts (see tests/web).
  const harness = window.boxhaulHarness || {};
  // The build's file names (content-hashed) and sizes, written into index.html by the build.
  const filesElement = document.getElementById("boxhaul-files");
  const files = filesElement ? JSON.parse(filesElement.textContent) : {};
  const fileName = (name) => (files[name] ? files[name].name : name);

  // The page's own texts in the player's language: the catalogues' entries for the page, which
  // the build writes into index.html. The language is chosen as the game chooses it (?lang=,
  // else the browser's languages, an unknown one English); once the game runs, it tells the page
  // its own choice (boxhaulSetLanguage), the options' stored one included.
  const textsElement = document.getElementById("boxhaul-texts");
  const catalogues = textsElement ? JSON.parse(textsElement.textContent) : {};
  const shipped = ["en", ...Object.keys(catalogues)];
  // "de-AT" and "de_DE.UTF-8" mean de, "pt" the one Portuguese there is; "" when none is shipped.
  function matchLanguage(name) {
    const [language, territory = ""] = String(name).split(/[.@]/)[0].toLowerCase().split(/[-_]/);
    if (!language) return "";
    for (const code of shipped) {
      const [l, t] = code.toLowerCase().split("_");
      if (l === language && (!t || !territory || t === territory || l === "pt")) return code;
    }
    return "";
  }
  const asked = new URLSearchParams(window.location.search).get("lang");
  let language = asked !== null ? matchLanguage(asked) || "en"
    : (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""])
      .map(matchLanguage).find((code) => code) || "en";
  // Marks a text for the catalogue where it is written; t() looks it up where it is shown.
  const N = (english) => english;
  // The text in the page's language, its "{name}" places filled from `values`.
  function t(english, values) {
    const shown = (catalogues[language] || {})[english] || english;
    return values ? shown.replace(/\{(\w+)\}/g, (place, name) => (name in values ? String(values[name]) : place)) : shown;
  }
  // The page's fixed texts (data-t: its text, data-t-title: its title and spoken label), kept
  // English in the markup and shown in the page's language.
  function showPageTexts() {
    document.documentElement.lang = language.replace("_", "-");
    for (const el of document.querySelectorAll("[data-t]")) {
      if (el.dataset.english === undefined) el.dataset.english = el.textContent;
      el.textContent = t(el.dataset.english);
    }
    for (const el of document.querySelectorAll("[data-t-title]")) {
      if (el.dataset.englishTitle === undefined) el.dataset.englishTitle = el.title;
      el.title = t(el.dataset.englishTitle);
      el.setAttribute("aria-label", el.title);
    }
  }
  showPageTexts();
  window.boxhaulLanguage = language;
  window.boxhaulSetLanguage = (code) => {
    language = shipped.includes(code) ? code : "en";
    window.boxhaulLanguage = language;
    showPageTexts();
  };

  // The options a shared address may carry, each with what the game uses when the address's
  // value is not one of them. Anything else in the address (a link's tracking tags, a
  // developer's option) is left out, with one line in the console.
  const number = (min, max, integer) => (v) =>
    /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(v) && isFinite(Number(v)) &&
    Number(v) >= min && Number(v) <= max && (!integer || Number.isInteger(Number(v)));
  const ADDRESS_OPTIONS = {
    game: { ok: (v) => ["missions", "levels", "tour", "sandbox"].includes(v), wants: N("missions, levels, tour or sandbox"), instead: N("the game menu") },
    fullscreen: { flag: true },
    vsync: { ok: (v) => v === "on" || v === "off", wants: N("on or off"), instead: N("the remembered setting") },
    verbose: { flag: true },
    // Only ever matched against the game's own languages; an unknown one means English.
    lang: { ok: (v) => /^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})?$/.test(v), wants: N("a language code such as de or pt-BR"), instead: N("the browser's languages") },
    "ad-fill": { ok: number(0, 1), wants: N("a number from 0 to 1"), instead: N("the usual ad fill") },
    "ad-latency": { ok: number(0, 600), wants: N("seconds from 0 to 600"), instead: N("the usual 0.5 s") },
    "ad-seed": { ok: number(0, 4294967295, true), wants: N("a whole number from 0"), instead: N("the usual seed") },
    "ad-show": { ok: number(0, 600), wants: N("seconds from 0 to 600"), instead: N("the usual 0 s") },
  };
  // ?game=levels&fullscreen becomes --game levels --fullscreen. Returns the arguments, the
  // notices for the player, and the address without its bad values.
  function readAddress(search) {
    const args = [], notices = [], unknown = [];
    const kept = new URLSearchParams();
    for (const [key, value] of new URLSearchParams(search)) {
      const option = ADDRESS_OPTIONS[key];
      if (!option) {
        unknown.push(key);
        kept.append(key, value);
      } else if (option.flag ? value !== "" : !option.ok(value)) {
        notices.push(option.flag
          ? t("The address's \"{option}\" takes no value (\"{value}\"): it was left out.", { option: key, value })
          : t("The address's {option}={value} is not {wants}: the game uses {instead}.",
            { option: key, value: JSON.stringify(value), wants: t(option.wants), instead: t(option.instead) }));
      } else {
        args.push("--" + key);
        if (!option.flag) args.push(value);
        kept.append(key, value);
      }
    }
    if (unknown.length) console.info("boxhaul: the address's " + unknown.map((k) => JSON.stringify(k)).join(", ") + " left out (not a game option)");
    const query = kept.toString();
    return { args, notices, clean: window.location.pathname + (query ? "?" + query : "") + window.location.hash };
  }
  const address = harness.args ? { args: harness.args, notices: [], clean: null } : readAddress(window.location.search);
  // A notice goes when tapped; the address's also after a while, the game having started
  // without the bad value anyway.
  const notice = document.getElementById("notice");
  const storageNotice = document.getElementById("storageNotice");
  for (const n of [notice, storageNotice]) n.addEventListener("click", () => n.classList.add("hidden"));
  if (address.notices.length) {
    notice.textContent = address.notices.join(" ");
    notice.classList.remove("hidden");
    setTimeout(() => notice.classList.add("hidden"), 12000);
    // A reload, or Play again, starts from the address without the bad value.
    history.replaceState(null, "", address.clean);
  }
  window.boxhaulNotices = address.notices;

  const progress = document.getElementById("progress");
  const status = document.getElementById("status");
  const loading = document.getElementById("loading");
  function showProgress(share) {
    progress.style.width = Math.round(Math.min(1, share) * 100) + "%";
    status.textContent = share < 1 ? t("Loading {share}%", { share: Math.floor(share * 100) }) : t("Starting…");
  }

  // The player's data is kept in IndexedDB, written after every save of the game and whenever
  // the page is hidden or closed. Several tabs of the page share it: each write happens under a
  // lock the tabs share (Web Locks), re-reads the settings as IndexedDB holds them now and puts
  // this tab's changed values over them, so one tab's write never undoes another's.
  const SETTINGS_LIMIT = 1 << 20;  // the most bytes the game reads from a settings file
  let storeBase = null;  // the values this tab last read from or wrote to the browser's storage
  let syncing = false, syncAgain = false, syncQueued = false, quiet = false;

  function settingsPath() { return window.boxhaulDataDir + "/settings.json"; }
  function parseSettings(text) {
    try {
      const j = JSON.parse(text);
      if (j && j.format === 1 && j.values && typeof j.values === "object" && !Array.isArray(j.values)) return j.values;
    } catch (e) { /* a damaged file is the game's to report */ }
    return null;
  }
  function localSettings() {
    try { return parseSettings(FS.readFile(settingsPath(), { encoding: "utf8" })); } catch (e) { return null; }
  }
  // The game's own layouts: indented, or compact when that would pass the limit.
  function settingsText(values) {
    const text = JSON.stringify({ format: 1, values }, null, 2) + "\n";
    return new TextEncoder().encode(text).length <= SETTINGS_LIMIT ? text : JSON.stringify({ format: 1, values });
  }
  // The settings file as IndexedDB holds it now: IDBFS keeps each file under its path, in a
  // database named after the folder it is mounted on.
  function storedSettings() {
    return new Promise((resolve, reject) => {
      IDBFS.getDB(window.boxhaulDataDir, (err, db) => {
        if (err) return reject(err);
        try {
          const get = db.transaction([IDBFS.DB_STORE_NAME], "readonly").objectStore(IDBFS.DB_STORE_NAME).get(settingsPath());
          get.onsuccess = () => {
            const entry = get.result;
            resolve(entry && entry.contents ? parseSettings(new TextDecoder().decode(entry.contents)) : null);
          };
          get.onerror = () => reject(get.error);
        } catch (e) {
          reject(e);
        }
      });
    });
  }
  function push() {
    return new Promise((resolve, reject) => FS.syncfs(false, (err) => (err ? reject(err) : resolve())));
  }
  async function mergeAndPush() {
    const stored = await storedSettings();
    // Read only now, in the same task as the write below: the game may have saved meanwhile.
    let values = localSettings();
    if (values && stored) {
      const merged = Object.assign({}, stored);
      let differs = false;
      const base = storeBase || {};
      for (const [key, value] of Object.entries(values)) if (base[key] !== value) merged[key] = value;
      for (const key of new Set([...Object.keys(merged), ...Object.keys(values)])) differs ||= merged[key] !== values[key];
      if (differs) {
        quiet = true;
        try { FS.writeFile(settingsPath(), settingsText(merged)); } finally { quiet = false; }
      }
      values = merged;
    }
    await push();
    if (values) storeBase = values;
  }
  function underStoreLock(work) {
    if (navigator.locks && navigator.locks.request) return navigator.locks.request("boxhaul-store", work);
    return work();
  }
  function sync() {
    syncQueued = false;
    syncing = true;
    underStoreLock(mergeAndPush).then(() => null, (err) => err || "failed").then((err) => {
      syncing = false;
      // Only a write that failed is reported; nothing else reaches the console.
      if (err) console.error("boxhaul: could not save to the browser's storage: " + err);
      window.boxhaulSaved = (window.boxhaulSaved || 0) + 1;
      if (syncAgain) {
        syncAgain = false;
        sync();
      } else {
        window.boxhaulSyncBusy = false;
      }
    });
  }
  // `now` for a page about to be hidden or closed; otherwise the sync waits for the end of the
  // game's frame, since a save is several file calls (temporary file, backup, rename) and a sync
  // begun between them would look for a temporary file that is already gone.
  function persist(now) {
    if (typeof FS === "undefined" || !window.boxhaulDataMounted || quiet) return;
    window.boxhaulSyncBusy = true;
    if (syncing) { syncAgain = true; return; }
    if (now === true) { sync(); return; }
    if (syncQueued) return;
    syncQueued = true;
    setTimeout(() => { if (syncQueued && !syncing) sync(); }, 0);
  }
  const persistNow = () => persist(true);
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

  // Without the browser's storage the game still starts, and the player is told plainly that
  // nothing will be kept, until they tap the notice away: it is about their progress.
  function storageLost(plain, detail) {
    window.boxhaulStorageLost = detail;
    console.warn("boxhaul: progress will not be kept: " + detail);
    const text = t("Progress will not be kept: {why}. You can play, but nothing is saved when the page closes.", { why: t(plain) });
    storageNotice.textContent = text;
    storageNotice.classList.remove("hidden");
  }

  function mountData() {
    const dir = harness.dataDir || DATA_DIR;
    window.boxhaulDataDir = dir;
    FS.mkdirTree(dir);
    for (const path of harness.folders || []) FS.mkdirTree(path);
    // A file is text, or its bytes as an array of numbers (binary files a harness carries).
    for (const [path, text] of Object.entries(harness.files || {})) {
      FS.mkdirTree(path.substring(0, path.lastIndexOf("/")) || "/");
      FS.writeFile(path, typeof text === "string" ? text : new Uint8Array(text));
    }
    if (harness.memoryOnly) return;  // a harness that carries the data itself
    let idb = null;
    try { idb = window.indexedDB; } catch (e) { /* a browser that refuses even to say */ }
    if (!idb) {
      storageLost(N("this browser does not let the page keep anything"), "no IndexedDB");
      return;
    }
    FS.mount(IDBFS, {}, dir);
    Module.addRunDependency("boxhaul-data");
    FS.syncfs(true, (err) => {
      if (err) {
        storageLost(N("the browser's storage would not open"), "opening IndexedDB failed: " + err);
      } else {
        window.boxhaulDataMounted = true;
        storeBase = localSettings() || {};
        watchData();
      }
      Module.removeRunDependency("boxhaul-data");
    });
  }

  // The page's life. The game reads boxhaulAway each frame (platform/render/web/PageLife.cpp):
  // a hidden page or a phone held upright pauses it, as leaving the window does on a desktop,
  // and it draws nothing until the player is back. A hidden page gets no frames at all, so the
  // moment is kept until the game has seen it.
  const upright = window.matchMedia("(orientation: portrait) and (max-width: 1024px)");
  let wantAwake = false, wakeLock = null;
  function away() { return document.visibilityState === "hidden" || upright.matches; }
  function noteAway() {
    window.boxhaulAway = away();
    if (window.boxhaulAway) window.boxhaulAwaySeen = false;
    keepAwake();
    if (!window.boxhaulAway) resumeSound();
  }
  window.boxhaulAwaySeen = true;
  document.addEventListener("visibilitychange", () => {
    noteAway();
    if (document.visibilityState === "hidden") persistNow();
  });
  upright.addEventListener("change", noteAway);
  window.addEventListener("pagehide", persistNow);
  noteAway();

  // The screen stays on while the player drives (the game says when), and the browser lets
  // go of the lock by itself when the page is hidden.
  function keepAwake() {
    const want = wantAwake && !away();
    if (want && !wakeLock && navigator.wakeLock) {
      wakeLock = "asking";
      navigator.wakeLock.request("screen").then((lock) => {
        wakeLock = lock;
        lock.addEventListener("release", () => { if (wakeLock === lock) wakeLock = null; });
        if (!(wantAwake && !away())) { lock.release(); wakeLock = null; }
      }, () => { wakeLock = null; });
    } else if (!want && wakeLock && wakeLock !== "asking") {
      wakeLock.release().catch(() => {});
      wakeLock = null;
    }
  }
  window.boxhaulDriving = (on) => {
    on = !!on;
    if (on === wantAwake) return;
    wantAwake = on;
    keepAwake();
  };
  window.boxhaulWakeLocked = () => wakeLock !== null && wakeLock !== "asking";

  // Browsers start sound only after a tap, a click or a key; a touch that has only begun is
  // not enough, so the end of each one tries again while the sound is held.
  function resumeSound() {
    const sdl = window.Module && Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume().catch(() => {});
  }
  for (const type of ["pointerup", "touchend", "click", "keydown"]) window.addEventListener(type, resumeSound, true);

  // The safe area: the part of the screen no notch, rounded corner or home bar covers, which
  // the game keeps its controls inside (read by PageLife.cpp, in CSS pixels).
  const safe = document.getElementById("safe");
  function readSafeArea() {
    const s = getComputedStyle(safe);
    window.boxhaulSafeArea = [s.paddingLeft, s.paddingTop, s.paddingRight, s.paddingBottom].map((v) => parseFloat(v) || 0);
  }
  readSafeArea();
  window.addEventListener("resize", readSafeArea);
  setInterval(readSafeArea, 1000);

  // A replay the player opened in this tab, of another game than the one that ran: the page
  // starts again in the run's game, the file carried over in the tab's session storage, and
  // plays it once the game is up (see the replay panel below). Taken once, so a later reload
  // plays the game as usual.
  const REPLAY_LIMIT = 1 << 20;  // the most bytes the game's replay reader takes
  const PENDING_REPLAY = "boxhaul-replay";
  const OPENED_REPLAY = "/tmp/opened.bhrun";
  let pendingReplay = null;
  try {
    const kept = sessionStorage.getItem(PENDING_REPLAY);
    sessionStorage.removeItem(PENDING_REPLAY);
    const parsed = kept && JSON.parse(kept);
    // Only a game the address could name: the file's level text chose it.
    if (parsed && ADDRESS_OPTIONS.game.ok(parsed.game) && typeof parsed.bytes === "string") pendingReplay = parsed;
  } catch (e) { /* no session storage, or nothing usable in it: nothing is pending */ }
  function pendingReplayArgs(args) {
    const kept = [];
    for (let i = 0; i < args.length; i++) {
      if (args[i] === "--game") i++;
      else kept.push(args[i]);
    }
    return kept.concat(["--game", pendingReplay.game]);
  }
  function placePendingReplay() {
    const text = atob(pendingReplay.bytes);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    FS.writeFile(OPENED_REPLAY, bytes);
  }

  const output = [];
  window.boxhaulOutput = output;
  let lastError = "";
  const canvas = document.getElementById("canvas");
  window.Module = {
    canvas: canvas,
    arguments: pendingReplay ? pendingReplayArgs(address.args) : address.args,
    preRun: pendingReplay ? [mountData, placePendingReplay] : [mountData],
    print: (line) => { output.push(line); console.log(line); },
    printErr: (line) => { if (harness.errors) harness.errors.push(line); lastError = line; console.warn(line); },
    locateFile: (name) => fileName(name),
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
    window.boxhaulDriving(false);
    persist();
    // The game's own last error line stays as the game wrote it.
    document.getElementById("endedText").textContent = code === 0 ? t("Thanks for playing.")
      : lastError ? t("The game stopped (code {code}): {error}", { code, error: lastError.replace(/^boxhaul: /, "") })
        : t("The game stopped (code {code}).", { code });
    if (!harness.args) document.getElementById("ended").classList.remove("hidden");
  }

  // The game's two big files come down together, counted into one bar, then the game starts
  // from them (the data through the loader's preloaded-package hook, the code compiled here).
  async function download(name, onBytes) {
    const response = await fetch(fileName(name));
    if (!response.ok) throw new Error(name + ": " + response.status + " " + response.statusText);
    if (!response.body || !response.body.getReader) {
      const whole = await response.arrayBuffer();
      onBytes(whole.byteLength);
      return whole;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      length += value.length;
      onBytes(value.length);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const c of chunks) { bytes.set(c, at); at += c.length; }
    return bytes.buffer;
  }
  async function start() {
    const big = ["boxhaul.wasm", "boxhaul.data"];
    const total = big.reduce((sum, n) => sum + ((files[n] && files[n].size) || 0), 0);
    let got = 0;
    showProgress(0);
    const [wasm, data] = await Promise.all(big.map((n) => download(n, (bytes) => {
      got += bytes;
      if (total > 0) showProgress(Math.min(got / total, 0.99));
    })));
    showProgress(1);
    Module.getPreloadedPackage = () => data;
    Module.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(wasm, imports).then((r) => receive(r.instance, r.module), failed);
      return {};
    };
    const script = document.createElement("script");
    script.src = fileName("boxhaul.js");
    script.onerror = () => failed(new Error("boxhaul.js did not load"));
    document.body.appendChild(script);
  }
  function failed(e) {
    console.error("boxhaul: " + (e && e.message ? e.message : e));
    status.textContent = navigator.onLine === false ? t("The game could not load: this device is offline.") : t("The game could not load. Reload to try again.");
  }
  start().catch(failed);

  // A second visit plays with the network off: the service worker keeps this build's files.
  if ("serviceWorker" in navigator && !harness.noServiceWorker && window.isSecureContext && files["boxhaul.wasm"]) {
    navigator.serviceWorker.register("service-worker.js").catch((e) => console.warn("boxhaul: no offline copy: " + e));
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

  // Play again starts from the address without any bad value the first run was given.
  document.getElementById("again").addEventListener("click", () => {
    if (address.clean) window.location.replace(address.clean);
    else window.location.reload();
  });
  // On a phone the first tap (a gesture, as the browser asks) takes the page full screen and
  // holds it sideways where the browser allows; the corner button is for a mouse.
  const coarse = window.matchMedia("(pointer: coarse)");
  window.addEventListener("touchend", function fullOnFirstTap() {
    if (!coarse.matches || document.fullscreenElement || harness.args) return;
    window.removeEventListener("touchend", fullOnFirstTap);
    const el = document.documentElement;
    const request = el.requestFullscreen || el.webkitRequestFullscreen;
    const p = request ? request.call(el, { navigationUI: "hide" }) : null;
    if (p && p.then) p.then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape")).catch(() => {});
  });
  // The replay panel, offered on the game's main menu: the best run of each level, kept as a
  // file under runs/ in the data folder, saved where the player chooses to share it; and a file
  // the player has, checked with the game's own reader (platform/render/web/PageReplays.cpp) and
  // played in the game's viewer (a run of another game first starts the page again in that
  // game). A file that cannot be played is reported here; it is only read, and nothing stored
  // changes.
  const UNREADABLE = N("This file could not be read.");
  const replaysButton = document.getElementById("replays");
  const replayPanel = document.getElementById("replayPanel");
  const replayMessage = document.getElementById("replayMessage");
  const replayFile = document.getElementById("replayFile");
  const gameReady = () => window.Module && Module.calledRun && typeof Module._boxhaul_scene === "function";
  function describeReplay(path) {
    return JSON.parse(Module.ccall("boxhaul_replay_describe", "string", ["string"], [path]));
  }
  function watchReplay(path) {
    return JSON.parse(Module.ccall("boxhaul_replay_watch", "string", ["string"], [path]));
  }
  // "0:26.2", as the game's menus write a best time.
  function clockText(seconds) {
    const tenths = Math.round(Math.max(0, seconds) * 10);
    const whole = Math.floor(tenths / 10) % 60;
    return Math.floor(tenths / 600) + ":" + (whole < 10 ? "0" : "") + whole + "." + (tenths % 10);
  }
  function showReplayButton() {
    const onMenu = gameReady() && window.boxhaulExit === undefined && Module._boxhaul_scene() === 0;
    if (onMenu && pendingReplay) {
      const name = pendingReplay.name;
      pendingReplay = null;
      playOpened(name);
      return;
    }
    const show = onMenu && replayPanel.classList.contains("hidden");
    replaysButton.classList.toggle("hidden", !show);
  }
  setInterval(showReplayButton, 500);
  function replayProblem(message, detail) {
    // The viewer's refusal is written as part of a sentence; here it stands as one.
    let sentence = message.charAt(0).toUpperCase() + message.slice(1);
    if (!/[.!?]$/.test(sentence)) sentence += ".";
    document.getElementById("replayProblem").textContent = sentence + " " + t("Nothing stored was changed.");
    document.getElementById("replayDetail").textContent = detail;
    replayMessage.classList.remove("hidden");
  }
  function saveReplay(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }
  function storedReplays() {
    const folder = window.boxhaulDataDir + "/runs";
    let names = [];
    try { names = FS.readdir(folder).filter((n) => n.endsWith(".bhrun")).sort(); } catch (e) { /* no run kept yet */ }
    const runs = [];
    for (const name of names) {
      const run = describeReplay(folder + "/" + name);
      // A damaged best is the game's to report and replace; it is not offered for sharing.
      if (run.ok) runs.push(Object.assign(run, { name, path: folder + "/" + name }));
    }
    return runs;
  }
  function openReplayPanel() {
    const list = document.getElementById("replayList");
    list.textContent = "";
    const runs = storedReplays();
    for (const run of runs) {
      const row = document.createElement("div");
      row.className = "replayRow";
      const label = document.createElement("span");
      label.textContent = run.label;
      const time = document.createElement("span");
      time.className = "replayTime";
      time.textContent = clockText(run.seconds);
      label.appendChild(time);
      const button = document.createElement("button");
      button.type = "button";
      button.className = "replayDownload";
      button.dataset.file = run.name;
      button.textContent = t("DOWNLOAD");
      button.addEventListener("click", () => saveReplay(run.name, FS.readFile(run.path)));
      row.append(label, button);
      list.appendChild(row);
    }
    const none = document.getElementById("replayNone");
    none.textContent = t("No best runs yet: finish a level and its best run is kept here.");
    none.classList.toggle("hidden", runs.length > 0);
    replayMessage.classList.add("hidden");
    replayPanel.classList.remove("hidden");
    replaysButton.classList.add("hidden");
    document.getElementById("replayOpen").focus();
  }
  function closeReplayPanel() {
    replayPanel.classList.add("hidden");
    canvas.focus();
    showReplayButton();
  }
  // The file at OPENED_REPLAY into the viewer, or the panel saying why not; the file goes.
  function playOpened(name) {
    const played = watchReplay(OPENED_REPLAY);
    FS.unlink(OPENED_REPLAY);
    if (played.ok) {
      closeReplayPanel();
      return;
    }
    if (replayPanel.classList.contains("hidden")) openReplayPanel();
    replayProblem(played.message, name + (played.detail ? ": " + played.detail : ""));
  }
  async function openReplayFile(file) {
    // One byte past the reader's bound is enough for it to refuse a file too big.
    const bytes = new Uint8Array(await file.slice(0, REPLAY_LIMIT + 1).arrayBuffer());
    FS.writeFile(OPENED_REPLAY, bytes);
    const run = describeReplay(OPENED_REPLAY);
    if (!run.ok || run.here || !ADDRESS_OPTIONS.game.ok(run.game)) {
      if (run.ok) return playOpened(file.name);
      FS.unlink(OPENED_REPLAY);
      replayProblem(run.message, file.name + (run.detail ? ": " + run.detail : ""));
      return;
    }
    FS.unlink(OPENED_REPLAY);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    try {
      sessionStorage.setItem(PENDING_REPLAY, JSON.stringify({ game: run.game, name: file.name, bytes: btoa(text) }));
    } catch (e) {
      replayProblem(t(UNREADABLE), file.name + ": " + e);
      return;
    }
    // The page is hidden next, which writes the player's data to the browser's storage first.
    if (address.clean) window.location.replace(address.clean);
    else window.location.reload();
  }
  replaysButton.addEventListener("click", openReplayPanel);
  document.getElementById("replayClose").addEventListener("click", closeReplayPanel);
  document.getElementById("replayOpen").addEventListener("click", () => replayFile.click());
  replayFile.addEventListener("change", () => {
    const file = replayFile.files && replayFile.files[0];
    replayFile.value = "";  // the same file chosen again is a new choice
    replayMessage.classList.add("hidden");
    if (file) openReplayFile(file).catch((e) => replayProblem(t(UNREADABLE), file.name + ": " + e));
  });
  replayPanel.addEventListener("keydown", (e) => { if (e.key === "Escape") closeReplayPanel(); });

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
