// Pictures of the screens a phone player meets (844 x 390 CSS px, ratio 3, touch, a notch and a
// home bar), in the languages asked for, to look at while laying the screens out.
//   node phone-shots.mjs SITE_FOLDER OUT_PREFIX [LANG...]     (default: en de ru)
import { serve, launch, open, windowed } from "./page.mjs";

const [site, out, ...asked] = process.argv.slice(2);
const languages = asked.length ? asked : ["en", "de", "ru"];
const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const INSETS = { top: 0, left: 0, right: 47, bottom: 21 };
const townStart = "press op:menuScript.LoadScene 1\nframes 2\npress op:UiFunctions.TownMissionSelection\nwait 0.5\npress path:Canvas/Levels/TownLevels/Mission1\nframes 2\npress op:VehicleSelection.SelectedVehicle\nframes 2";
const toLevel = "press op:menuScript.LoadScene 1\nframes 2\nwait 1.1\npress op:AI.allButtons 1\nframes 1\npress name:instGo\nframes 30";
const SCREENS = [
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
  { name: "tour-menu", game: "tour", script: "frames 2" },
  { name: "tour-levels", game: "tour", script: "press op:menuScript.LoadScene 1\nframes 3" },
  { name: "tour-driving", game: "tour", script: "press op:menuScript.LoadScene 1\nframes 3\npress op:menuScript.LoadScene 3\nframes 3\npress op:panelScript.turnOffPanel\nframes 30" },
];
const only = process.env.SHOTS ? process.env.SHOTS.split(",") : null;

const server = await serve(site);
const browser = await launch();
try {
  for (const lang of languages) {
    for (const screen of SCREENS) {
      if (only && !only.includes(screen.name)) continue;
      const harness = {
        args: ["--game", screen.game, "--lang", lang, "--ad-fill", "0", "--data-dir", "/data", "--script", "/s.script", ...windowed],
        files: { "/s.script": screen.script, "/data/settings.json": JSON.stringify({ format: 1, values: { controller: 0 } }) },
        dataDir: "/data", memoryOnly: true, errors: [],
      };
      const { page, problems } = await open(browser, server.url, harness, async (p) => {
        await p.setViewport(PHONE);
        const cdp = await p.createCDPSession();
        await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: INSETS });
      });
      try {
        await page.waitForFunction(() => window.Module && Module.calledRun && Module._boxhaul_drawn && Module._boxhaul_drawn() > 5, { timeout: 120000, polling: 200 });
        await new Promise((r) => setTimeout(r, 2500));
        await page.screenshot({ path: `${out}-${lang}-${screen.name}.png` });
        console.log(`${lang} ${screen.name}${problems.length ? ": " + problems.join("; ") : ""}`);
      } catch (e) {
        console.log(`${lang} ${screen.name}: FAILED ${e}`);
      }
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
