// The page on a phone held sideways (844 x 390 CSS pixels, three device pixels to each, touch),
// in headless Chromium: on each screen every control a finger can reach has a tappable box of
// at least 48 x 48 CSS pixels and sits inside the screen's safe area (emulated insets), and
// every text is at least 12 CSS pixels tall; the address's options, the page's life (held upright, hidden: the game
// pauses and draws nothing; the screen kept on while driving only; sound from the first tap), and the offline copy (a second visit plays with the server gone; a
// new build served replaces the kept one).
//   node phone.mjs SITE_FOLDER [SHOTS_PREFIX]    (SHOTS_PREFIX: also writes pictures to look at)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, launch, open, probe, frames, level, windowed, PHONE, PHONE_INSETS as INSETS, asPhoneWithInsets as withInsets, phoneScreen } from "./page.mjs";

const [site, shots] = process.argv.slice(2);
const UPRIGHT = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };
const asPhone = (page) => page.setViewport(PHONE);

let failed = false;
const check = (what, ok, detail) => {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}${ok ? "" : ": " + detail}`);
  failed ||= !ok;
};
const shoot = async (page, name) => {
  if (shots) await page.screenshot({ path: `${shots}-${name}.png` });
};
const gameRuns = (page) => page.waitForFunction(() => window.Module && Module.calledRun && document.getElementById("loading").classList.contains("done"),
  { timeout: 120000, polling: 200 });

// The screens a phone player meets whose sizes and safe area are checked.
const SCREENS = ["levels-menu", "levels-map", "levels-driving", "levels-paused", "levels-options", "missions-menu",
  "missions-town-list", "missions-town-start", "missions-town-driving", "tour-driving", "missions-garage", "tour-menu"].map(phoneScreen);

const server = await serve(site);
const profiles = fs.mkdtempSync(path.join(os.tmpdir(), "boxhaul-phone-"));
const browser = await launch();
try {
  // Sizes for fingers and eyes, inside the safe area.
  for (const screen of SCREENS) {
    const harness = {
      args: ["--game", screen.game, "--ad-fill", "0", "--data-dir", "/data", "--script", "/s.script", ...windowed],
      files: { "/s.script": screen.script, "/data/settings.json": JSON.stringify({ format: 1, values: { controller: 0 } }) },
      dataDir: "/data", memoryOnly: true, errors: [],
    };
    const { page, problems } = await open(browser, server.url, harness, withInsets);
    await page.waitForFunction(() => window.Module && Module.calledRun && Module._boxhaul_drawn && Module._boxhaul_drawn() > 5, { timeout: 120000, polling: 200 });
    const seen = await page.evaluate(() => JSON.parse(UTF8ToString(Module._boxhaul_boxes())));
    if (process.env.BOXHAUL_PHONE_DUMP) console.log(JSON.stringify(seen));
    const small = seen.controls.filter((c) => c.tap[2] < 47.9 || c.tap[3] < 47.9);
    check(`${screen.name}: every control's tappable box is at least 48 x 48 CSS px`, seen.controls.length > 0 && small.length === 0,
      seen.controls.length ? small.map((c) => `${c.path} ${c.tap.slice(2).map((v) => v.toFixed(0)).join("x")}`).join(", ") : "no controls");
    // Controls slid off the screen (a menu's cards moved away) are not met; the rest must be safe.
    const shown = seen.controls.filter((c) => c.drawn[0] + c.drawn[2] > 0 && c.drawn[0] < PHONE.width && c.drawn[1] + c.drawn[3] > 0 && c.drawn[1] < PHONE.height);
    const unsafe = shown.filter((c) => c.drawn[0] < INSETS.left - 0.5 || c.drawn[1] < INSETS.top - 0.5 ||
      c.drawn[0] + c.drawn[2] > PHONE.width - INSETS.right + 0.5 || c.drawn[1] + c.drawn[3] > PHONE.height - INSETS.bottom + 0.5);
    check(`${screen.name}: every control inside the safe area`, unsafe.length === 0, unsafe.map((c) => `${c.path} ${JSON.stringify(c.drawn)}`).join(", "));
    check(`${screen.name}: every text at least 12 CSS px`, seen.smallestText >= 11.9, `smallest ${seen.smallestText}`);
    check(`${screen.name}: no page errors`, problems.length === 0, problems.join("; "));
    await shoot(page, screen.name);
    await page.close();
  }

  // The address: what a shared link adds is left out with one console line; a bad value of a
  // game option is left out with a message naming it and what the game uses instead.
  const addresses = [
    { query: "?fbclid=IwAR0x&utm_source=chat&utm_medium=share&game=levels", args: ["--game", "levels"], notice: [], console: ["fbclid", "utm_source", "utm_medium"] },
    { query: "?ad-fill=NaN&game=tour", args: ["--game", "tour"], notice: ["ad-fill", "NaN", "the usual ad fill"], console: [] },
    { query: "?ad-fill=1e400", args: [], notice: ["ad-fill", "1e400"], console: [] },
    { query: "?ad-fill=0.5&ad-seed=-3&vsync=sometimes", args: ["--ad-fill", "0.5"], notice: ["ad-seed", "-3", "vsync", "sometimes", "the remembered setting"], console: [] },
    { query: "?game=levels;rm&script=/etc/passwd", args: [], notice: ["game", "levels;rm", "the game menu"], console: ["script"] },
  ];
  for (const a of addresses) {
    const page = await browser.newPage();
    await asPhone(page);
    const lines = [];
    page.on("console", (m) => { if (m.text().includes("not a game option")) lines.push(m.text()); });
    await page.goto(server.url + a.query, { waitUntil: "load" });
    const seen = await page.evaluate(() => ({ args: Module.arguments, notice: document.getElementById("notice").textContent,
      shown: !document.getElementById("notice").classList.contains("hidden"), search: location.search }));
    check(`${a.query}: the game's arguments`, JSON.stringify(seen.args) === JSON.stringify(a.args), JSON.stringify(seen.args));
    check(`${a.query}: the message on the page`, a.notice.length ? seen.shown && a.notice.every((w) => seen.notice.includes(w)) : !seen.shown,
      `shown ${seen.shown}: ${seen.notice}`);
    check(`${a.query}: one console line for what was left out`, a.console.length ? lines.length === 1 && a.console.every((w) => lines[0].includes(w)) : lines.length === 0,
      JSON.stringify(lines));
    if (a === addresses[0]) {
      await gameRuns(page);
      const exit = await page.evaluate(() => window.boxhaulExit);
      check("a link's tracking tags do not stop the game", exit === undefined, `ended with ${exit}`);
    }
    if (a === addresses[1]) {
      await shoot(page, "bad-address");
      // Play again starts from the address without the bad value.
      await Promise.all([page.waitForNavigation(), page.evaluate(() => document.getElementById("again").click())]);
      const again = await page.evaluate(() => ({ search: location.search, args: Module.arguments }));
      check("Play again leaves the bad value out", again.search === "?game=tour" && JSON.stringify(again.args) === '["--game","tour"]', JSON.stringify(again));
    }
    await page.close();
  }

  // The page's life: held upright or hidden, the timed level pauses (its clock holds) and
  // nothing is drawn; back, it draws again behind the pause panel.
  const leaving = [
    { what: "held upright", away: (page) => page.setViewport(UPRIGHT), back: (page) => page.setViewport(PHONE) },
    {
      what: "hidden",
      away: (page) => page.evaluate(() => {
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
        document.dispatchEvent(new Event("visibilitychange"));
      }),
      back: (page) => page.evaluate(() => {
        delete document.visibilityState;
        document.dispatchEvent(new Event("visibilitychange"));
      }),
    },
  ];
  for (const l of leaving) {
    const { page, problems } = await level(browser, server, { controller: 0 }, { before: asPhone });
    const clock = async () => (await probe(page, "print name:timer"))[0].components.Text.text;
    const drawn = () => page.evaluate(() => Module._boxhaul_drawn());
    await frames(page, 90);
    if (l === leaving[0]) {
      // Two device pixels a point at most (the phone has three), and no more than a full-HD
      // screen's worth: what a phone's GPU fills at a playable rate; never under one a point.
      // Within that the game chooses by its frame time (the software rasteriser here is slow).
      const buffer = await page.evaluate(() => ({ w: Module.canvas.width, h: Module.canvas.height, cw: Module.canvas.clientWidth, ch: Module.canvas.clientHeight,
        most: Math.min(devicePixelRatio, 2), chosen: window.boxhaulDensity }));
      check("the drawing buffer is capped at two pixels a point, chosen by the frame time", buffer.cw === PHONE.width && buffer.most === 2 &&
        typeof buffer.chosen === "number" && buffer.w === Math.round(buffer.cw * buffer.chosen) && buffer.w >= buffer.cw && buffer.w <= 2 * buffer.cw &&
        buffer.h >= buffer.ch && buffer.h <= 2 * buffer.ch, JSON.stringify(buffer));
    }
    const before = { clock: await clock(), drawn: await drawn() };
    await l.away(page);
    // The page hears of a new size at its next rendering step; the game at its next frame.
    await page.waitForFunction(() => window.boxhaulAway === true, { timeout: 10000 });
    await frames(page, 2);
    const left = await drawn();
    await frames(page, 240);
    const during = { clock: await clock(), drawn: await drawn() };
    const paused = (await probe(page, "print name:pausePanel"))[0].active;
    check(`${l.what}: the clock holds`, during.clock === before.clock, `${before.clock} -> ${during.clock}`);
    check(`${l.what}: nothing is drawn`, during.drawn === left, `${left} -> ${during.drawn} frames drawn`);
    check(`${l.what}: the level's pause panel is up`, paused === true, `pause panel active: ${paused}`);
    if (l === leaving[0]) await shoot(page, "upright");
    await l.back(page);
    await page.waitForFunction(() => window.boxhaulAway === false, { timeout: 10000 });
    await frames(page, 10);
    const after = await drawn();
    check(`${l.what}, then back: drawn again`, after > during.drawn, `${during.drawn} -> ${after}`);
    check(`${l.what}: no page errors`, problems.length === 0, problems.join("; "));
    await page.close();
  }

  // Driving keeps the screen on, the pause panel and the menus let it go; the sound, held by
  // the browser until the player's first gesture, starts with the first tap (the HUD's pause).
  // A driven browser takes its own navigation for a gesture, so the page's sound plays the
  // phone's rule here: it starts held, and resumes only inside a gesture's event (the end of
  // a touch, a click, a key; not the start of a touch).
  const heldSound = (page) => page.evaluateOnNewDocument(() => {
    const gestures = ["keydown", "mousedown", "pointerdown", "pointerup", "touchend", "click"];
    window.AudioContext = class extends window.AudioContext {
      constructor(...args) {
        super(...args);
        super.suspend();
      }
      resume() {
        const e = window.event;
        if (e && e.isTrusted && gestures.includes(e.type)) return super.resume();
        return new Promise(() => {});  // as a browser does: held until a gesture allows it
      }
    };
  });
  {
    const gated = await launch();
    try {
      const origin = server.url.replace(/\/$/, "");
      const cdp = await gated.target().createCDPSession();
      await cdp.send("Browser.setPermission", { permission: { name: "screen-wake-lock" }, setting: "granted", origin });
      const { page, problems } = await level(gated, server, { controller: 0 }, { before: async (p) => { await asPhone(p); await heldSound(p); } });
      const sound = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
      const locked = (want) => page.waitForFunction((want) => window.boxhaulWakeLocked() === want, { timeout: 10000 }, want).then(() => want, () => !want);
      const tap = async (name) => {
        const seen = await page.evaluate(() => JSON.parse(UTF8ToString(Module._boxhaul_boxes())));
        const c = seen.controls.find((c) => c.path.split("/").pop() === name);
        if (!c) throw new Error(`no control ${name} on the screen: ${seen.controls.map((c) => c.path).join(", ")}`);
        await page.touchscreen.tap(c.drawn[0] + c.drawn[2] / 2, c.drawn[1] + c.drawn[3] / 2);
        await frames(page, 5);
      };
      await frames(page, 60);
      const before = await sound();
      check("driving: the screen is kept on", await locked(true), "no wake lock");
      await tap("pauseBtn");
      check("before the first tap the browser holds the sound", before === "suspended", before);
      check("the first tap starts the sound", await sound() === "running", await sound());
      const paused = (await probe(page, "print name:pausePanel"))[0].active;
      check("the pause button pauses", paused === true, `pause panel active: ${paused}`);
      check("paused: the screen may sleep", await locked(false) === false, "the wake lock is still held");
      await tap("pauseResume");
      check("driving again: the screen is kept on", await locked(true), "no wake lock");
      await tap("pauseBtn");
      await tap("pauseLevels");
      await frames(page, 30);
      const map = (await probe(page, "print name:pausePanel"))[0].active;
      check("the level menu: the screen may sleep", map === false && (await locked(false)) === false, `pause panel active ${map}, wake lock ${await page.evaluate(() => window.boxhaulWakeLocked())}`);
      check("wake lock and sound: no page errors", problems.length === 0, problems.join("; "));
      await page.close();
    } finally {
      await gated.close();
    }
  }
} catch (e) {
  console.log("FAILED: " + (e.stack || e));
  failed = true;
} finally {
  await browser.close();
  await server.close();
}

// Offline: a first visit leaves the game in the service worker's copy; with the server gone a
// second visit plays. A new build served later replaces the copy at the next visit.
try {
  const profile = path.join(profiles, "player");
  const visit = async (port, root, want) => {
    const server = await serve(root, port);
    const browser = await launch({ profile });
    try {
      const { page, problems } = await open(browser, server.url, null, asPhone);
      if (want) await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 60000 });
      await gameRuns(page);
      const build = await page.evaluate(() => document.querySelector("meta[name=boxhaul-build]")?.content);
      return { page, problems, build, close: async () => { await browser.close(); await server.close(); } };
    } catch (e) {
      await browser.close();
      await server.close();
      throw e;
    }
  };
  const first = await visit(0, site, true);
  const port = Number(new URL(first.page.url()).port);
  await first.close();
  // The same address with nothing serving it.
  const browser = await launch({ profile });
  try {
    const page = await browser.newPage();
    await asPhone(page);
    await page.goto(`http://127.0.0.1:${port}/?game=levels`, { waitUntil: "load" });
    await gameRuns(page);
    const ok = await page.waitForFunction(() => Module.ccall("boxhaul_print", "number", ["string"], [""]) === 0, { timeout: 60000, polling: 200 }).then(() => true, () => false);
    check("a second visit with the server gone starts the game", ok, "no game ran");
    await shoot(page, "offline");
  } finally {
    await browser.close();
  }
  // A new build: the same files but for a mark in the page and the worker's build.
  const next = fs.mkdtempSync(path.join(os.tmpdir(), "boxhaul-next-"));
  for (const name of fs.readdirSync(site)) if (!/\.(gz|br)$/.test(name)) fs.copyFileSync(path.join(site, name), path.join(next, name));
  fs.writeFileSync(path.join(next, "index.html"), fs.readFileSync(path.join(next, "index.html"), "utf8").replace("<head>", '<head><meta name="boxhaul-build" content="next">'));
  const worker = fs.readFileSync(path.join(next, "service-worker.js"), "utf8");
  fs.writeFileSync(path.join(next, "service-worker.js"), worker.replace(/const BUILD = "([0-9a-f]+)"/, 'const BUILD = "$1next"'));
  const third = await visit(port, next, true);
  check("a new build served: its page is shown", third.build === "next", third.build);
  await third.page.waitForFunction(() => caches.keys().then((k) => k.length === 1 && k[0].endsWith("next")), { timeout: 60000, polling: 200 })
    .then(() => check("a new build served: its copy replaces the old one", true, ""),
      async () => check("a new build served: its copy replaces the old one", false, JSON.stringify(await third.page.evaluate(() => caches.keys()))));
  await third.close();
  fs.rmSync(next, { recursive: true, force: true });
} catch (e) {
  console.log("FAILED: " + (e.stack || e));
  failed = true;
} finally {
  fs.rmSync(profiles, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
