// Progress survives a second visit: a first visit wins the first timed level, a second visit
// with the same browser profile finds the next level open; a visit with a fresh profile does
// not (so the browser's storage, not the build, is what carried it).
//   node persistence.mjs SITE_FOLDER
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, launch, open, waitForExit } from "./page.mjs";

const site = process.argv[2];
const here = import.meta.dirname;
const winScript = fs.readFileSync(path.join(here, "../e2e/levels_first_win.script"), "utf8").split("#@restart")[0];
const lookScript = "press op:menuScript.LoadScene 1\nframes 2\nprint settings levels0\n";

async function visit(server, profile, script) {
  const browser = await launch({ profile });
  try {
    const harness = { args: ["--game", "levels", "--ad-fill", "0", "--script", "/visit.script"], files: { "/visit.script": script }, errors: [] };
    const { page, problems } = await open(browser, server.url, harness);
    const code = await waitForExit(page, 120);
    // The last save is in IndexedDB before the visit ends.
    await page.waitForFunction(() => window.boxhaulSaved > 0 && !window.boxhaulSyncBusy, { timeout: 30000 });
    const out = await page.evaluate(() => window.boxhaulOutput);
    if (code !== 0 || problems.length) throw new Error(`visit ended with ${code}: ${problems.join("; ")}\n${out.join("\n")}`);
    return out;
  } finally {
    await browser.close();
  }
}

const profiles = fs.mkdtempSync(path.join(os.tmpdir(), "boxhaul-profile-"));
const server = await serve(site);
let failed = false;
const check = (what, out, line) => {
  const ok = out.includes(line);
  console.log(`${ok ? "ok" : "FAILED"}: ${what}: ${line}${ok ? "" : "\n" + out.join("\n")}`);
  failed ||= !ok;
};
try {
  const first = await visit(server, path.join(profiles, "player"), winScript);
  check("first visit wins level 1", first, "@settings levels0 1");
  const second = await visit(server, path.join(profiles, "player"), lookScript);
  check("second visit, same profile", second, "@settings levels0 1");
  const stranger = await visit(server, path.join(profiles, "stranger"), lookScript);
  check("a fresh profile", stranger, "@settings levels0 0");
} catch (e) {
  console.log("FAILED: " + (e.stack || e));
  failed = true;
} finally {
  await server.close();
  fs.rmSync(profiles, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
