// Opens the browser build in headless Chromium over the DevTools protocol, with the page served
// from 127.0.0.1 by a small server of our own that stops with the run.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const TYPES = {
  ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
  ".ico": "image/x-icon", ".webmanifest": "application/manifest+json",
};

// Serves `root` on a free loopback port (or `port`); resolves to { url, port, close }.
export function serve(root, port = 0) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    const file = path.resolve(base, "." + (name.endsWith("/") ? name + "index.html" : name));
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
      res.end(body);
    });
  });
  return new Promise((resolve) => {
    server.listen(port, "127.0.0.1", () => {
      const { port } = server.address();
      // Kept-alive connections would hold a closed server's port open.
      const close = () => new Promise((r) => { server.close(r); server.closeAllConnections(); });
      resolve({ url: `http://127.0.0.1:${port}/`, port, close });
    });
  });
}

// Chromium as installed by Debian; software WebGL 2 through SwiftShader, as on a machine
// without a GPU. As root Chromium refuses to start without --no-sandbox.
export async function launch({ profile, width = 1280, height = 720 } = {}) {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--autoplay-policy=no-user-gesture-required", `--window-size=${width},${height}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: process.env.BOXHAUL_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    userDataDir: profile,
    defaultViewport: { width, height },
    protocolTimeout: 600000,
  });
}

// Loads the page with `harness` handed to it before its scripts run (see boxhaul-page.js).
export async function open(browser, url, harness, before) {
  const page = await browser.newPage();
  if (before) await before(page);
  if (harness) await page.evaluateOnNewDocument((h) => { window.boxhaulHarness = h; }, harness);
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  if (process.env.BOXHAUL_WEB_DEBUG) page.on("console", (m) => process.stderr.write("page: " + m.text().slice(0, 200) + "\n"));
  await page.goto(url, { waitUntil: "load" });
  return { page, problems };
}

// Waits until the game has ended; resolves to its exit code (or the abort's text).
export async function waitForExit(page, seconds) {
  await page.waitForFunction(() => window.boxhaulExit !== undefined, { timeout: seconds * 1000, polling: 100 });
  return page.evaluate(() => window.boxhaulExit);
}

// A script that starts the first timed level; then the window runs it (a screenshot far away
// keeps the run going) while a test sends the page's events and reads the game back through
// the page's probe (boxhaul_print, platform/render/web/PageProbe.cpp).
export const startLevel = [
  "press op:menuScript.LoadScene 1", "frames 2", "wait 1.1", "press op:AI.allButtons 1", "frames 1",
  "press name:instGo", "frames 1",
].join("\n");
export const windowed = ["--screenshot", "/never.png", "--frames", "1000000"];

// Runs autopilot print lines in the page; resolves to the printed objects.
export async function probe(page, lines) {
  return page.evaluate((lines) => {
    const before = window.boxhaulOutput.length;
    const code = Module.ccall("boxhaul_print", "number", ["string"], [lines]);
    if (code !== 0) throw new Error(`boxhaul_print gave ${code}: ${window.boxhaulHarness.errors.join("; ")}`);
    return window.boxhaulOutput.slice(before).filter((l) => l.startsWith("@object ")).map((l) => JSON.parse(l.slice(8)));
  }, lines);
}

// Lets the held game run `n` more frames and holds it again: the frames run back to back, so
// page events are sent while it is held and land in the next frame.
export async function frames(page, n) {
  await page.evaluate((n) => new Promise((resolve) => {
    const want = Module._boxhaul_frame() + n;
    Module._boxhaul_hold(0);
    const look = () => {
      if (Module._boxhaul_frame() < want) return setTimeout(look, 0);
      Module._boxhaul_hold(1);
      resolve();
    };
    look();
  }), n);
}

// The level driven from the script's end on, in a window of the page, held; settings seeded.
// `before(page)` runs before the page loads (to emulate a device).
export async function level(browser, server, settings, { script = startLevel, before } = {}) {
  const harness = {
    args: ["--game", "levels", "--ad-fill", "0", "--data-dir", "/data", "--script", "/start.script", ...windowed],
    files: { "/start.script": script, "/data/settings.json": JSON.stringify({ format: 1, values: settings }) },
    dataDir: "/data", memoryOnly: true, errors: [],
  };
  const { page, problems } = await open(browser, server.url, harness, before);
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.ccall("boxhaul_print", "number", ["string"], [""]) === 0,
    { timeout: 120000, polling: 200 });
  await page.evaluate(() => Module._boxhaul_hold(1));
  return { page, problems };
}

// One test run's checks: each prints "ok: WHAT" or "FAILED: WHAT: DETAIL"; a thrown error is a
// failure too (fail); done() ends the run with exit 1 when anything failed. `shots` (a prefix)
// also writes pictures to look at, shoot(page, name) -> PREFIX-name.png.
export function checks(shots) {
  let failed = false;
  return {
    check: (what, ok, detail) => {
      console.log(`${ok ? "ok" : "FAILED"}: ${what}${ok ? "" : ": " + detail}`);
      failed ||= !ok;
    },
    fail: (e) => {
      console.log("FAILED: " + (e.stack || e));
      failed = true;
    },
    shoot: async (page, name) => {
      if (shots) await page.screenshot({ path: `${shots}-${name}.png` });
    },
    done: () => process.exit(failed ? 1 : 0),
  };
}

// A phone held sideways, with a notch on the right and a home bar below, and the screens its
// player meets, each reached by a script: the phone pass checks them, phone-shots.mjs takes
// their pictures.
export const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
export const PHONE_INSETS = { top: 0, left: 0, right: 47, bottom: 21 };
export async function asPhoneWithInsets(page) {
  await page.setViewport(PHONE);
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: PHONE_INSETS });
}
const toLevel = "press op:menuScript.LoadScene 1\nframes 2\nwait 1.1\npress op:AI.allButtons 1\nframes 1\npress name:instGo\nframes 30";
const townStart = "press op:menuScript.LoadScene 1\nframes 2\npress op:UiFunctions.TownMissionSelection\nwait 0.5\npress path:Canvas/Levels/TownLevels/Mission1\nframes 2\npress op:VehicleSelection.SelectedVehicle\nframes 2";
export const PHONE_SCREENS = [
  { name: "missions-menu", game: "missions", script: "frames 2" },
  { name: "missions-options", game: "missions", script: "press name:OptionsButton\nframes 5" },
  { name: "missions-controls", game: "missions", script: "press name:OptionsButton\nframes 5\npress name:ControlsButton\nframes 5" },
  { name: "missions-town-list", game: "missions", script: "press op:menuScript.LoadScene 1\nframes 2\npress op:UiFunctions.TownMissionSelection\nwait 0.5" },
  { name: "missions-forest-list", game: "missions", script: "press op:menuScript.LoadScene 1\nframes 2\npress op:UiFunctions.ForestMissionSelection\nwait 0.5" },
  { name: "missions-town-start", game: "missions", script: townStart },
  { name: "missions-town-driving", game: "missions", script: townStart + "\nwait 3\npress name:Start\nwait 2" },
  { name: "missions-garage", game: "missions", script: "load 2\nframes 30" },
  { name: "levels-menu", game: "levels", script: "frames 2" },
  { name: "levels-map", game: "levels", script: "press op:menuScript.LoadScene 1\nframes 2\nwait 1.1" },
  { name: "levels-driving", game: "levels", script: toLevel },
  { name: "levels-paused", game: "levels", script: toLevel + "\nkey pause down\nkey pause up\nframes 3" },
  { name: "levels-options", game: "levels", script: "press name:OptionsButton\nframes 5" },
  { name: "tour-menu", game: "tour", script: "frames 2" },
  { name: "tour-levels", game: "tour", script: "press op:menuScript.LoadScene 1\nframes 3" },
  { name: "tour-driving", game: "tour", script: "press op:menuScript.LoadScene 1\nframes 3\npress op:menuScript.LoadScene 3\nframes 3\npress op:panelScript.turnOffPanel\nframes 30" },
];
export const phoneScreen = (name) => PHONE_SCREENS.find((s) => s.name === name);
