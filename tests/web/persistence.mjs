// Progress survives a second visit: a first visit wins the first timed level, a second visit
// with the same browser profile finds the next level open; a visit with a fresh profile does
// not (so the browser's storage, not the build, is what carried it). Two tabs of one profile
// keep each other's values; a page without the browser's storage still plays and says that
// nothing will be kept, until the player taps that away; and a save that worked reports nothing.
//   node persistence.mjs SITE_FOLDER
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, launch, open, waitForExit, windowed } from "./page.mjs";

const site = process.argv[2];
const here = import.meta.dirname;
const winScript = fs.readFileSync(path.join(here, "../e2e/levels_first_win.script"), "utf8").split("#@restart")[0];
const lookScript = "press op:menuScript.LoadScene 1\nframes 2\nprint settings levels0\nprint settings aud\n";
const SAVE_FAILED = "could not save to the browser's storage";

// Loads the page in `browser`; every console line is kept, to find reports that should not be there.
async function openGame(browser, server, args, script, before) {
  const consoleLines = [];
  const harness = { args: [...args, "--script", "/visit.script"], files: { "/visit.script": script }, errors: [] };
  const { page, problems } = await open(browser, server.url, harness, async (p) => {
    p.on("console", (m) => consoleLines.push(m.text()));
    if (before) await before(p);
  });
  return { page, problems, consoleLines };
}

// The last save is in IndexedDB, and no sync is under way or waiting.
async function settled(page) {
  await page.waitForFunction(() => window.boxhaulSaved > 0 && !window.boxhaulSyncBusy, { timeout: 30000 });
}

// One visit that runs `script` to its end; resolves to its output, its console and the notice.
async function visit(server, profile, script, { before, storage = true } = {}) {
  const browser = await launch({ profile });
  try {
    const { page, problems, consoleLines } = await openGame(browser, server, ["--game", "levels", "--ad-fill", "0"], script, before);
    const code = await waitForExit(page, 120);
    if (storage) await settled(page);
    const out = await page.evaluate(() => window.boxhaulOutput);
    const notice = await page.evaluate(() => {
      const n = document.getElementById("storageNotice");
      return n.classList.contains("hidden") ? "" : n.textContent;
    });
    if (code !== 0 || problems.length) throw new Error(`visit ended with ${code}: ${problems.join("; ")}\n${out.join("\n")}`);
    return { out, consoleLines, notice };
  } finally {
    await browser.close();
  }
}

// Two tabs of one profile: tab B opens first and keeps playing; tab A wins the first level
// and closes; then B saves a change of its own (sound off) from the values it read when it
// opened, which do not hold A's win. Both values must be in the browser's storage after that.
async function twoTabs(server, profile) {
  const browser = await launch({ profile });
  const consoleLines = [];
  try {
    const b = await openGame(browser, server, ["--game", "levels", "--ad-fill", "0", ...windowed], "frames 2\n");
    await b.page.waitForFunction(() => window.boxhaulDataMounted && window.Module && Module.calledRun, { timeout: 60000 });
    const a = await openGame(browser, server, ["--game", "levels", "--ad-fill", "0"], winScript);
    const code = await waitForExit(a.page, 120);
    await settled(a.page);
    if (code !== 0) throw new Error(`tab A ended with ${code}`);
    await a.page.close();
    // Tab B's save, made as the game makes one: a temporary file renamed over the old one.
    const before = await b.page.evaluate(() => window.boxhaulSaved || 0);
    await b.page.evaluate(() => {
      const file = window.boxhaulDataDir + "/settings.json";
      let values = {};
      try { values = JSON.parse(FS.readFile(file, { encoding: "utf8" })).values; } catch (e) { /* none yet */ }
      values.aud = 0;
      FS.writeFile(file + ".tmp-1-0", JSON.stringify({ format: 1, values }, null, 2));
      FS.rename(file + ".tmp-1-0", file);
    });
    await b.page.waitForFunction((n) => window.boxhaulSaved > n && !window.boxhaulSyncBusy, { timeout: 30000 }, before);
    consoleLines.push(...a.consoleLines, ...b.consoleLines);
    if (b.problems.length || a.problems.length) throw new Error([...a.problems, ...b.problems].join("; "));
  } finally {
    await browser.close();
  }
  return consoleLines;
}

const noIndexedDB = (page) => page.evaluateOnNewDocument(() => {
  Object.defineProperty(window, "indexedDB", { get: () => undefined, configurable: true });
});
const indexedDBRefuses = (page) => page.evaluateOnNewDocument(() => {
  IDBFactory.prototype.open = function () { throw new DOMException("The page may not use storage", "SecurityError"); };
});

// Without storage, and with a bad value in the address: the address's notice goes after a
// while, the storage's stays (it is about the player's progress) until tapped. The page's long
// timers are kept back and run when the test lets "a while" pass.
async function noticesOverTime(server, profile) {
  const browser = await launch({ profile });
  try {
    const page = await browser.newPage();
    await noIndexedDB(page);
    await page.evaluateOnNewDocument(() => {
      const asIs = window.setTimeout;
      window.longTimers = [];
      window.setTimeout = (f, ms, ...rest) => (ms >= 5000 ? window.longTimers.push(() => f(...rest)) : asIs(f, ms, ...rest));
    });
    await page.goto(server.url + "?ad-fill=NaN&game=levels", { waitUntil: "load" });
    const shown = () => page.evaluate(() => ["notice", "storageNotice"].map((id) => !document.getElementById(id).classList.contains("hidden")));
    await page.waitForFunction(() => window.boxhaulStorageLost !== undefined && window.Module && Module.calledRun, { timeout: 60000 });
    const early = await shown();
    await page.evaluate(() => window.longTimers.splice(0).forEach((run) => run()));
    const later = await shown();
    await page.click("#storageNotice");
    const tapped = await shown();
    return { early, later, tapped };
  } finally {
    await browser.close();
  }
}

const profiles = fs.mkdtempSync(path.join(os.tmpdir(), "boxhaul-profile-"));
const server = await serve(site);
let failed = false;
const check = (what, ok, detail) => {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}${ok ? "" : "\n" + detail}`);
  failed ||= !ok;
};
const printed = (what, out, line) => check(`${what}: ${line}`, out.includes(line), out.join("\n"));
const noSaveFailure = (what, lines) => check(`${what}: no save reported failed`, !lines.some((l) => l.includes(SAVE_FAILED)), lines.join("\n"));
try {
  const first = await visit(server, path.join(profiles, "player"), winScript);
  printed("first visit wins level 1", first.out, "@settings levels0 1");
  noSaveFailure("first visit", first.consoleLines);
  const second = await visit(server, path.join(profiles, "player"), lookScript);
  printed("second visit, same profile", second.out, "@settings levels0 1");
  const stranger = await visit(server, path.join(profiles, "stranger"), lookScript);
  printed("a fresh profile", stranger.out, "@settings levels0 0");

  const tabs = await twoTabs(server, path.join(profiles, "two-tabs"));
  noSaveFailure("two tabs", tabs);
  const after = await visit(server, path.join(profiles, "two-tabs"), lookScript);
  printed("two tabs: the first tab's win is kept", after.out, "@settings levels0 1");
  printed("two tabs: the second tab's change is kept", after.out, "@settings aud 0");

  for (const [what, before] of [["no IndexedDB", noIndexedDB], ["IndexedDB refuses to open", indexedDBRefuses]]) {
    const lost = await visit(server, path.join(profiles, "no-store"), lookScript, { before, storage: false });
    printed(`${what}: the game plays`, lost.out, "@settings levels0 0");
    check(`${what}: the page says progress will not be kept`, lost.notice.startsWith("Progress will not be kept"), lost.notice);
  }
  const notices = await noticesOverTime(server, path.join(profiles, "no-store-bad-address"));
  check("a bad address value and no storage: both notices are shown", notices.early[0] && notices.early[1], JSON.stringify(notices));
  check("later: the address's notice is gone, the storage's stays", !notices.later[0] && notices.later[1], JSON.stringify(notices));
  check("the storage's notice goes when tapped", !notices.tapped[1], JSON.stringify(notices));
} catch (e) {
  console.log("FAILED: " + (e.stack || e));
  failed = true;
} finally {
  await server.close();
  fs.rmSync(profiles, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
