#!/usr/bin/env node
// Runs the browser build in headless Chromium as if it were the game's program: the same
// command line, the game's output on stdout and stderr, its exit code. The files the command
// line names (the script, the data folder, a screenshot) are carried between this machine and
// the page's file system, so the e2e runner and the picture check drive it unchanged.
//
//   boxhaul-chromium.mjs [game options...]      (BOXHAUL_WEB_SITE: the built page folder)
// BOXHAUL_WEB_VIEW=844x390@3 opens the page as a phone of that size in CSS pixels and pixel ratio
// (touch); the run then ends with a line on stderr naming the drawing buffer and the share of it
// the scene was last drawn at, so a benchmark can tell what it measured. BOXHAUL_WEB_WINDOW=640x600
// opens a desktop browser window of that size instead of 1280x720.
import fs from "node:fs";
import path from "node:path";
import { serve, launch, open, waitForExit } from "./page.mjs";

const args = process.argv.slice(2);
const site = process.env.BOXHAUL_WEB_SITE || path.resolve(import.meta.dirname, "../../build-web/web");
const valueOf = (name) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : undefined;
};

const files = {};
const script = valueOf("--script");
if (script && fs.existsSync(script)) files[path.resolve(script)] = fs.readFileSync(script, "utf8");
const dataDir = valueOf("--data-dir");
// The whole data folder, sub-folders (a level's best runs) and binary files too, as bytes.
const carryIn = (dir) => {
  for (const name of fs.readdirSync(dir)) {
    const full = path.join(dir, name);
    if (fs.statSync(full).isDirectory()) carryIn(full);
    else if (fs.statSync(full).isFile()) files[path.resolve(full)] = Array.from(fs.readFileSync(full));
  }
};
if (dataDir && fs.existsSync(dataDir)) carryIn(dataDir);
// Paths on this machine are used as they are inside the page.
const pageArgs = args.map((a, i) => (i > 0 && ["--script", "--data-dir", "--screenshot"].includes(args[i - 1]) ? path.resolve(a) : a));

const server = await serve(site);
const size = /^(\d+)x(\d+)$/.exec(process.env.BOXHAUL_WEB_WINDOW || "");
const browser = await launch(size ? { width: Number(size[1]), height: Number(size[2]) } : {});
let code = 1;
try {
  const shot = valueOf("--screenshot");
  const harness = { args: pageArgs, files, memoryOnly: true, dataDir: dataDir ? path.resolve(dataDir) : undefined, errors: [],
    folders: shot ? [path.dirname(path.resolve(shot))] : [] };
  const view = /^(\d+)x(\d+)@(\d+(?:\.\d+)?)$/.exec(process.env.BOXHAUL_WEB_VIEW || "");
  const asView = view ? (page) => page.setViewport({ width: Number(view[1]), height: Number(view[2]), deviceScaleFactor: Number(view[3]),
    isMobile: true, hasTouch: true, isLandscape: Number(view[1]) > Number(view[2]) }) : undefined;
  const { page, problems } = await open(browser, server.url, harness, asView);
  const result = await waitForExit(page, Number(process.env.BOXHAUL_WEB_TIMEOUT || 240));
  if (view) {
    const seen = await page.evaluate(() => ({ buffer: window.boxhaulBuffer || [0, 0], share: Module._boxhaul_scene_share() }));
    process.stderr.write(`boxhaul-chromium: view ${view[0]}, drawing buffer ${seen.buffer.join("x")}, scene share ${seen.share.toFixed(3)}\n`);
  }
  const run = await page.evaluate((dir, shot) => {
    const read = (p) => { try { return Array.from(FS.readFile(p)); } catch (e) { return null; } };
    const data = {};
    const walk = (d, rel) => {
      for (const name of FS.readdir(d)) {
        if (name === "." || name === "..") continue;
        const mode = FS.stat(d + "/" + name).mode;
        if (FS.isDir(mode)) walk(d + "/" + name, rel + name + "/");
        else if (FS.isFile(mode)) data[rel + name] = read(d + "/" + name);
      }
    };
    if (dir) walk(dir, "");
    return { out: window.boxhaulOutput, err: window.boxhaulHarness.errors, data, shot: shot ? read(shot) : null };
  }, harness.dataDir, valueOf("--screenshot") ? path.resolve(valueOf("--screenshot")) : null);
  for (const line of run.out) process.stdout.write(line + "\n");
  for (const line of run.err.concat(problems)) process.stderr.write(line + "\n");
  if (dataDir) fs.mkdirSync(dataDir, { recursive: true });
  if (dataDir)
    for (const [name, bytes] of Object.entries(run.data)) {
      if (!bytes) continue;
      fs.mkdirSync(path.dirname(path.join(dataDir, name)), { recursive: true });
      fs.writeFileSync(path.join(dataDir, name), Buffer.from(bytes));
    }
  if (run.shot) fs.writeFileSync(valueOf("--screenshot"), Buffer.from(run.shot));
  code = typeof result === "number" ? result : 1;
  if (typeof result !== "number") process.stderr.write("boxhaul-chromium: " + result + "\n");
} catch (e) {
  process.stderr.write("boxhaul-chromium: " + (e && e.stack ? e.stack : e) + "\n");
} finally {
  await browser.close();
  await server.close();
}
process.exit(code);
