// Pictures of the screens a phone player meets (844 x 390 CSS px, ratio 3, touch, a notch and a
// home bar), in the languages asked for, to look at while laying the screens out.
//   node phone-shots.mjs SITE_FOLDER OUT_PREFIX [LANG...]     (default: en de ru)
import { serve, launch, open, windowed, asPhoneWithInsets, PHONE_SCREENS } from "./page.mjs";

const [site, out, ...asked] = process.argv.slice(2);
const languages = asked.length ? asked : ["en", "de", "ru"];
const only = process.env.SHOTS ? process.env.SHOTS.split(",") : null;

const server = await serve(site);
const browser = await launch();
try {
  for (const lang of languages) {
    for (const screen of PHONE_SCREENS) {
      if (only && !only.includes(screen.name)) continue;
      const harness = {
        args: ["--game", screen.game, "--lang", lang, "--ad-fill", "0", "--data-dir", "/data", "--script", "/s.script", ...windowed],
        files: { "/s.script": screen.script, "/data/settings.json": JSON.stringify({ format: 1, values: { controller: 0 } }) },
        dataDir: "/data", memoryOnly: true, errors: [],
      };
      const { page, problems } = await open(browser, server.url, harness, asPhoneWithInsets);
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
