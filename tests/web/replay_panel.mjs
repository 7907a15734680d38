// The page's replay panel in headless Chromium: on a game's main menu its button is big enough
// for a finger, inside the safe area and over none of the game's controls; the panel lists the
// stored best run, whose download is the stored file to the byte; a damaged file and one that is
// no replay at all are refused with a message on the page, and nothing stored changes; a good
// file starts the game again in its viewer.
//   node replay_panel.mjs SITE_FOLDER NODE_RUNNER RUN_SCRIPT [SHOTS_PREFIX]
// NODE_RUNNER (the node twin) drives RUN_SCRIPT to a level's finish to make the stored run.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, launch, open, probe, windowed, checks } from "./page.mjs";

const [site, runner, runScript, shots] = process.argv.slice(2);
const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
// A notch on the right and a camera at the top, where the button sits.
const INSETS = { top: 24, left: 0, right: 47, bottom: 21 };
const RUN = "levels-1-1.bhrun";

const { check, fail, shoot, done } = checks(shots);

const work = fs.mkdtempSync(path.join(os.tmpdir(), "boxhaul-replays-"));
const data = path.join(work, "data");
execFileSync(runner, ["--headless", "--game", "levels", "--data-dir", data, "--script", runScript], { stdio: ["ignore", "ignore", "inherit"] });
const good = fs.readFileSync(path.join(data, "runs", RUN));
// The same drive on the level's data as another version of the game had it (its scene file one
// byte longer): a sound file whose run this game refuses to play.
const oldAssets = path.join(work, "assets");
fs.cpSync(path.resolve(import.meta.dirname, "../../assets"), oldAssets, { recursive: true });
fs.appendFileSync(path.join(oldAssets, "scenes/levels_1.json"), "\n");
const oldData = path.join(work, "old-data");
execFileSync(runner, ["--headless", "--game", "levels", "--assets", oldAssets, "--data-dir", oldData, "--script", runScript],
  { stdio: ["ignore", "ignore", "inherit"] });
const otherVersion = fs.readFileSync(path.join(oldData, "runs", RUN));
// A file changed on its way: one byte of its steps flipped, so only its check sum tells.
const damaged = Buffer.from(good);
damaged[Math.floor(damaged.length / 2)] ^= 0x5a;
// Past the reader's bound (1 MB), however it starts: refused without being read whole.
const huge = Buffer.concat([good, Buffer.alloc((1 << 20) + 1 - good.length)]);
const files = { "damaged.bhrun": damaged, "notes.bhrun": Buffer.from("my best runs, to send to Sam\n"), "huge.bhrun": huge,
  "older.bhrun": otherVersion, "good.bhrun": good };
for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(work, name), bytes);

// The game in a window of the page, from `script` on; one stored best run in its data folder.
const harnessFor = (game, script = "frames 2", lang = "en") => ({
  args: ["--game", game, "--lang", lang, "--ad-fill", "0", "--data-dir", "/data", "--script", "/s.script", ...windowed],
  files: { "/s.script": script, [`/data/runs/${RUN}`]: Array.from(good), "/data/settings.json": JSON.stringify({ format: 1, values: { controller: 0 } }) },
  dataDir: "/data", memoryOnly: true, errors: [],
});
// Every game's main menu, and the options it opens over itself.
const MENUS = [
  { name: "levels menu", game: "levels" },
  { name: "levels options", game: "levels", script: "press name:OptionsButton\nframes 5" },
  { name: "missions menu", game: "missions" },
  { name: "missions options", game: "missions", script: "press name:OptionsButton\nframes 5" },
  // The page's own texts are the catalogue's, as the game's are.
  { name: "tour menu in German", game: "tour", lang: "de", texts: ["WIEDERHOLUNGEN", "WIEDERHOLUNG ÖFFNEN", "SCHLIESSEN"] },
];
const buttonShown = (page) => page.waitForFunction(() => !document.getElementById("replays").classList.contains("hidden"),
  { timeout: 120000, polling: 200 });
const box = (page, selector) => page.$eval(selector, (e) => { const r = e.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
const overlaps = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];

const server = await serve(site);
const browser = await launch();
try {
  // Every game's main menu, on a phone with a notch: the button's box, and the game's controls.
  for (const { name, game, script, lang, texts } of MENUS) {
    const { page, problems } = await open(browser, server.url, harnessFor(game, script, lang), async (p) => {
      await p.setViewport(PHONE);
      await (await p.createCDPSession()).send("Emulation.setSafeAreaInsetsOverride", { insets: INSETS });
    });
    await buttonShown(page);
    await page.waitForFunction(() => Module._boxhaul_drawn() > 5, { timeout: 60000, polling: 100 });
    const b = await box(page, "#replays");
    check(`${name}: the button is at least 48 x 48 CSS px`, b[2] >= 48 && b[3] >= 48, JSON.stringify(b));
    check(`${name}: the button is inside the safe area`, b[0] >= INSETS.left && b[1] >= INSETS.top &&
      b[0] + b[2] <= PHONE.width - INSETS.right && b[1] + b[3] <= PHONE.height - INSETS.bottom, JSON.stringify(b));
    const controls = await page.evaluate(() => JSON.parse(UTF8ToString(Module._boxhaul_boxes())).controls);
    const under = controls.filter((c) => overlaps(b, c.tap));
    check(`${name}: the button covers none of the game's controls`, controls.length > 0 && under.length === 0,
      under.map((c) => c.path).join(", ") || "no controls");
    await page.click("#replays");
    const sizes = await page.$$eval("#replayPanel button", (all) => all.map((e) => [e.id || e.className, e.getBoundingClientRect().width, e.getBoundingClientRect().height]));
    check(`${name}: the panel's buttons are at least 48 CSS px tall`, sizes.length >= 3 && sizes.every((s) => s[2] >= 48), JSON.stringify(sizes));
    if (texts) {
      const shown = await page.$$eval("#replays, #replayOpen, #replayClose", (all) => all.map((e) => e.textContent));
      check(`${name}: the button and the panel read in the player's language`, JSON.stringify(shown) === JSON.stringify(texts), JSON.stringify(shown));
    }
    check(`${name}: no page errors`, problems.length === 0, problems.join("; "));
    await shoot(page, name.replace(" ", "-"));
    await page.close();
  }

  // A desktop window: the panel's list, the download, the files it refuses, the one it plays.
  const { page, problems } = await open(browser, server.url, harnessFor("levels"));
  await buttonShown(page);
  await shoot(page, "menu");
  // The menu's buttons are the game's: the panel takes the keys and the clicks while it shows.
  await page.click("#replays");
  const rows = await page.$$eval(".replayRow", (all) => all.map((r) => ({
    level: r.firstChild.firstChild.textContent, time: r.querySelector(".replayTime").textContent, file: r.querySelector("button").dataset.file })));
  check("the panel lists the stored best run with its time", rows.length === 1 && rows[0].file === RUN && rows[0].level === "Timed level 1.1" &&
    /^0:2\d\.\d$/.test(rows[0].time), JSON.stringify(rows));
  await shoot(page, "panel");

  const downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads);
  await (await page.createCDPSession()).send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.click(`.replayDownload[data-file="${RUN}"]`);
  const saved = path.join(downloads, RUN);
  for (let i = 0; i < 100 && !fs.existsSync(saved); i++) await new Promise((r) => setTimeout(r, 100));
  check("the download is the stored run, named with the game's extension, to the byte",
    fs.existsSync(saved) && Buffer.compare(fs.readFileSync(saved), good) === 0, fs.readdirSync(downloads).join(", ") || "nothing saved");

  const choose = async (name) => {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#replayOpen")]);
    await chooser.accept([path.join(work, name)]);
    await page.waitForFunction((name) => !document.getElementById("replayMessage").classList.contains("hidden") &&
      document.getElementById("replayDetail").textContent.startsWith(name), { timeout: 10000 }, name);
    return page.evaluate(() => ({
      problem: document.getElementById("replayProblem").textContent,
      detail: document.getElementById("replayDetail").textContent,
      stored: Array.from(FS.readFile("/data/runs/levels-1-1.bhrun")),
      runs: FS.readdir("/data/runs").filter((n) => n !== "." && n !== ".."),
      pending: sessionStorage.getItem("boxhaul-replay"),
    }));
  };
  const refusals = [
    { file: "damaged.bhrun", problem: "damaged", detail: "check sum" },
    { file: "notes.bhrun", problem: "not a Boxhaul replay", detail: "not a replay file" },
    { file: "huge.bhrun", problem: "not a Boxhaul replay", detail: "larger than 1 MB" },
    { file: "older.bhrun", problem: "This replay was made with another version of the level.", detail: "levels/1/1, made by Boxhaul " },
  ];
  for (const r of refusals) {
    const seen = await choose(r.file);
    check(`${r.file}: the page says what is wrong`, seen.problem.includes(r.problem) && seen.problem.includes("Nothing stored was changed"), seen.problem);
    check(`${r.file}: the message names the file and the reader's finding`, seen.detail.startsWith(r.file) && seen.detail.includes(r.detail), seen.detail);
    check(`${r.file}: the stored run is untouched and no other is stored`,
      Buffer.compare(Buffer.from(seen.stored), good) === 0 && JSON.stringify(seen.runs) === JSON.stringify([RUN]), JSON.stringify(seen.runs));
    check(`${r.file}: the game is not started again for it`, seen.pending === null, "a replay is pending");
    await shoot(page, r.file.replace(".bhrun", ""));
  }
  // A good file of the game that runs: its viewer plays it at once.
  const before = await page.evaluate(() => JSON.stringify(Module.arguments));
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#replayOpen")]);
  await chooser.accept([path.join(work, "good.bhrun")]);
  await page.waitForFunction(() => document.getElementById("replayPanel").classList.contains("hidden"), { timeout: 10000 });
  const viewer = async (p) => ((await probe(p, 'print "name:Replay Viewer"'))[0] || { components: {} }).components.ReplayViewer;
  const watched = await viewer(page);
  check("a run of the game that runs plays in its viewer at once", watched && watched.level === "levels/1/1" &&
    ["starting", "playing"].includes(watched.state) && (await page.evaluate(() => JSON.stringify(Module.arguments))) === before,
    JSON.stringify(watched));
  check("nothing stored for it", JSON.stringify(await page.evaluate(() => FS.readdir("/data/runs"))) === JSON.stringify([".", "..", RUN]), "");
  await page.waitForFunction(() => Module._boxhaul_drawn() > 200, { timeout: 60000, polling: 200 });
  await shoot(page, "viewer");
  check("no page errors", problems.length === 0, problems.join("; "));
  await page.close();

  // A run of another game: the page starts again in the run's game, which plays it.
  const other = await open(browser, server.url, harnessFor("missions"));
  await buttonShown(other.page);
  await other.page.click("#replays");
  const [picker] = await Promise.all([other.page.waitForFileChooser(), other.page.click("#replayOpen")]);
  await Promise.all([other.page.waitForNavigation({ timeout: 30000 }), picker.accept([path.join(work, "good.bhrun")])]);
  await other.page.waitForFunction(() => window.Module && Module.calledRun && Module._boxhaul_scene && Module._boxhaul_scene() > 0,
    { timeout: 120000, polling: 200 });
  const started = await other.page.evaluate(() => ({ args: Module.arguments, pending: sessionStorage.getItem("boxhaul-replay") }));
  const elsewhere = await viewer(other.page);
  check("a run of another game: the page starts again in that game, in its viewer",
    started.args.join(" ").endsWith("--game levels") && started.args.filter((a) => a === "--game").length === 1 && started.pending === null &&
    elsewhere && elsewhere.level === "levels/1/1", JSON.stringify({ started, elsewhere }));
  check("a run of another game: no page errors", other.problems.length === 0, other.problems.join("; "));
  await other.page.close();
} catch (e) {
  fail(e);
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
done();
