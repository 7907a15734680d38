// Pictures of the page as a player meets it, for looking at: the launcher, the game it starts
// on Enter, and a phone held upright.
//   node screens.mjs SITE_FOLDER OUT_PREFIX    (writes OUT_PREFIX-launcher.png, -started.png, -portrait.png)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, launch } from "./page.mjs";

const [site, out] = process.argv.slice(2);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "boxhaul-screens-"));
const server = await serve(site);
const browser = await launch({ profile });
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
try {
  const page = await browser.newPage();
  await page.goto(server.url + "?ad-fill=0", { waitUntil: "load" });
  await page.waitForFunction(() => document.getElementById("loading").classList.contains("done"), { timeout: 60000 });
  await pause(1500);
  await page.screenshot({ path: out + "-launcher.png" });
  await page.keyboard.press("Enter");
  await pause(4000);
  await page.screenshot({ path: out + "-started.png" });
  const phone = await browser.newPage();
  await phone.emulate({ viewport: { width: 390, height: 844, isMobile: true, hasTouch: true }, userAgent: "" });
  await phone.goto(server.url, { waitUntil: "load" });
  await pause(1500);
  await phone.screenshot({ path: out + "-portrait.png" });
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
