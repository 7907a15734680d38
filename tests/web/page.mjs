// Opens the browser build in headless Chromium over the DevTools protocol, with the page served
// from 127.0.0.1 by a small server of our own that stops with the run.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const TYPES = {
  ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
};

// Serves `root` on a free loopback port; resolves to { url, close }.
export function serve(root) {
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
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r)) });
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
export async function open(browser, url, harness) {
  const page = await browser.newPage();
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
