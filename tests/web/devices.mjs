// The page's own devices reach the game as a player works them, in headless Chromium: tilt from
// the orientation sensor in each way the screen can be turned, two fingers on the on-screen
// pedal and arrow at once, the camera key, the launcher's keys; and the page's loading bar and
// "turn your phone" hint. The timed level runs in a window of the page (page.mjs's level())
// while this test sends the page's events and reads the truck back through the page's probe.
//   node devices.mjs SITE_FOLDER
import { serve, launch, open, probe, frames, level, windowed } from "./page.mjs";

const site = process.argv[2];

let failed = false;
const check = (what, ok, detail) => {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}${ok ? "" : ": " + detail}`);
  failed ||= !ok;
};
const vehicle = async (page) => (await probe(page, "print name:truck"))[0].components.VehicleController;

// A control's centre in the page's pixels, laid out as the game does (platform/ui/Ui.cpp's
// layoutRect); the page is the reference canvas's size, so reference units are pixels.
async function centreOf(page, path) {
  const names = path.split("/");
  let rect = { x: 0, y: 0, w: 1280, h: 720 };
  for (let i = 1; i <= names.length; i++) {
    const o = (await probe(page, `print path:${names.slice(0, i).join("/")}`))[0];
    if (o.components.Canvas) rect = { x: 0, y: 0, w: 1280, h: 720 };
    const rt = o.components.RectTransform;
    if (!rt) continue;
    const [a0, b0, a1, b1] = rt.anchor, [dx, dy, dw, dh] = rt.rect;
    const x0 = rect.x + a0 * rect.w, y0 = rect.y + b0 * rect.h, x1 = rect.x + a1 * rect.w, y1 = rect.y + b1 * rect.h;
    const w = x1 - x0 + dw, h = y1 - y0 + dh, cx = (x0 + x1) / 2 + dx, cy = (y0 + y1) / 2 + dy;
    rect = { x: cx - w / 2, y: cy - h / 2, w, h };
  }
  return { x: rect.x + rect.w / 2, y: rect.y + rect.h / 2 };
}

// The truck's heading about the vertical, degrees, from its printed rotation (x, y, z, w).
function heading(o) {
  const [x, y, z, w] = o.rotation;
  return (Math.atan2(2 * (w * y + x * z), 1 - 2 * (y * y + x * x)) * 180) / Math.PI;
}

const server = await serve(site);
const browser = await launch();
try {
  // Tilt: controller 1 steers by tilt. Each case turns the screen and leans the device; the
  // truck's steering follows gravity across the screen (full lock at half a g).
  {
    const { page, problems } = await level(browser, server, { controller: 1 });
    const cdp = await page.createCDPSession();
    // A phone: a touch screen, whose sensor has given no reading yet.
    await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    const steerHint = async () => (await probe(page, "print path:controls/tiltHint"))[0].components.Text.text;
    await frames(page, 2);
    const unread = await steerHint();
    check("before the sensor reads, the hint says the arrows steer", unread.includes("ARROWS STEER"), unread);
    const arrows = (await probe(page, "print path:controls/arrows"))[0];
    check("before the sensor reads, the on-screen arrows show", arrows && arrows.active === true, JSON.stringify(arrows && arrows.active));
    const cases = [
      // screen angle, beta, gamma, steering wanted (sign and size)
      { what: "landscape, leaned right", angle: 90, type: "landscapePrimary", beta: 10, gamma: -80, want: 0.34 },
      { what: "landscape, leaned left", angle: 90, type: "landscapePrimary", beta: -10, gamma: -80, want: -0.34 },
      { what: "landscape the other way round, same lean", angle: 270, type: "landscapeSecondary", beta: 10, gamma: 80, want: -0.34 },
      { what: "portrait, held upright and turned right", angle: 0, type: "portraitPrimary", beta: 60, gamma: 20, want: 0.34 },
      { what: "upright again", angle: 90, type: "landscapePrimary", beta: 0, gamma: -80, want: 0 },
    ];
    for (const c of cases) {
      await cdp.send("Emulation.setDeviceMetricsOverride", {
        width: 1280, height: 720, deviceScaleFactor: 1, mobile: false, screenOrientation: { type: c.type, angle: c.angle },
      });
      await page.evaluate((c) => window.dispatchEvent(new DeviceOrientationEvent("deviceorientation", { alpha: 0, beta: c.beta, gamma: c.gamma })), c);
      await frames(page, 30);
      const v = await vehicle(page);
      check(`tilt, ${c.what}: steering ${c.want}`, Math.abs(v.steering - c.want) < 0.05, `steering ${v.steering}`);
    }
    const read = await steerHint();
    check("once the sensor reads, the hint says to tilt", read === "TILT TO STEER", read);
    check("no page errors (tilt)", problems.length === 0, problems.join("; "));
    await page.close();
  }
  // Two fingers at once: the first holds the gas pedal, a second the right arrow; both act,
  // and each lets go on its own. Controller 0 steers by the on-screen arrows.
  {
    const { page, problems } = await level(browser, server, { controller: 0 });
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    const gas = { ...(await centreOf(page, "controls/pedals/gas")), id: 1 };
    const right = { ...(await centreOf(page, "controls/arrows/right")), id: 2 };
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    const near = (a, b) => Math.abs(a - b) < 0.02;

    await touch("touchStart", [gas]);
    await frames(page, 10);
    let v = await vehicle(page);
    check("one finger on the gas pedal: full throttle, no steering", near(v.throttle, 1) && near(v.steering, 0), JSON.stringify(v));
    const before = (await probe(page, "print name:truck"))[0];
    await touch("touchStart", [gas, right]);
    await frames(page, 60);
    v = await vehicle(page);
    check("a second finger on the right arrow steers while the first keeps the throttle", near(v.throttle, 1) && near(v.steering, 1), JSON.stringify(v));
    const turned = (await probe(page, "print name:truck"))[0];
    const moved = Math.hypot(turned.position[0] - before.position[0], turned.position[2] - before.position[2]);
    check("the truck drove and turned", moved > 0.3 && Math.abs(heading(turned) - heading(before)) > 2,
      `moved ${moved.toFixed(2)} m, heading ${heading(before).toFixed(1)} -> ${heading(turned).toFixed(1)}`);
    // The first finger lifts alone. The protocol's touch events lift every finger at once, so
    // this one is the page's own event, as a browser sends it: the lifted touch changed, the
    // other still on the screen.
    await page.evaluate((lift, stay) => {
      const canvas = document.getElementById("canvas");
      const at = (p) => new Touch({ identifier: p.id, target: canvas, clientX: p.x, clientY: p.y });
      canvas.dispatchEvent(new TouchEvent("touchend", { bubbles: true, cancelable: true,
        touches: [at(stay)], targetTouches: [at(stay)], changedTouches: [at(lift)] }));
    }, gas, right);
    await frames(page, 5);
    v = await vehicle(page);
    check("the first finger lifted: no throttle, still steering", near(v.throttle, 0) && near(v.steering, 1), JSON.stringify(v));
    await touch("touchEnd", []);
    await frames(page, 30);
    v = await vehicle(page);
    check("both lifted: neither", near(v.throttle, 0) && near(v.steering, 0), JSON.stringify(v));
    check("no page errors (touch)", problems.length === 0, problems.join("; "));
    await page.close();
  }
  // Keys as on the desktop: C steps the chase camera's view, E leans the imaginary device
  // (tilt steering without a sensor), P pauses.
  {
    const { page, problems } = await level(browser, server, { controller: 1 });
    const mode = async () => (await probe(page, "print name:carCamera"))[0].components.FollowCamera.mode;
    const first = await mode();
    await page.keyboard.press("c");
    await frames(page, 3);
    const next = await mode();
    check("C steps the camera's view", next !== first, `mode ${first} -> ${next}`);
    await page.keyboard.down("e");
    await frames(page, 40);
    const leaned = (await vehicle(page)).steering;
    await page.keyboard.up("e");
    check("E held steers right by tilt", leaned > 0.9, `steering ${leaned}`);
    await page.keyboard.press("p");
    await frames(page, 3);
    const paused = (await probe(page, "print name:pausePanel"))[0].active;
    check("P pauses", paused === true, `pause panel active: ${paused}`);
    check("no page errors (keys)", problems.length === 0, problems.join("; "));
    await page.close();
  }

  // The launcher: F takes the page full screen (F11 is the browser's own), Esc does not end
  // the page's game (a page cannot close itself), Enter starts the chosen game.
  {
    const harness = { args: ["--ad-fill", "0", "--data-dir", "/data", ...windowed], files: {}, dataDir: "/data", memoryOnly: true, errors: [] };
    const { page, problems } = await open(browser, server.url, harness);
    await page.waitForFunction(() => document.getElementById("loading").classList.contains("done"), { timeout: 120000 });
    await page.keyboard.press("Escape");
    await page.keyboard.press("f");
    const full = await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10000 }).then(() => true, () => false);
    check("F in the launcher takes the page full screen", full, "document.fullscreenElement stayed null");
    const ended = await page.evaluate(() => window.boxhaulExit);
    check("Esc in the launcher leaves the page's game running", ended === undefined, `ended with ${ended}`);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => Module.ccall("boxhaul_print", "number", ["string"], [""]) === 0, { timeout: 60000, polling: 200 });
    check("Enter still starts the chosen game", true, "");
    check("no page errors (launcher)", problems.length === 0, problems.join("; "));
    await page.close();
  }

  // The page's overlays: the loading bar fills while the data arrives; a phone held upright
  // sees the "turn your phone" hint over the game, held sideways the game.
  {
    const page = await browser.newPage();
    const widths = [];
    await page.evaluateOnNewDocument(() => {
      window.boxhaulHarness = { args: ["--ad-fill", "0"], memoryOnly: true, errors: [] };
      window.boxhaulBarWidths = [];
      new MutationObserver(() => {
        const bar = document.getElementById("progress");
        if (bar && bar.style.width) window.boxhaulBarWidths.push(parseFloat(bar.style.width));
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ["style"] });
    });
    await page.emulate({ viewport: { width: 390, height: 844, isMobile: true, hasTouch: true }, userAgent: "" });
    await page.goto(server.url, { waitUntil: "load" });
    await page.waitForFunction(() => document.getElementById("loading").classList.contains("done"), { timeout: 120000 });
    widths.push(...(await page.evaluate(() => window.boxhaulBarWidths)));
    check("the loading bar went up to full", widths.length > 0 && Math.max(...widths) === 100 && widths.every((w, i) => i === 0 || w >= widths[i - 1]),
      `widths ${JSON.stringify(widths)}`);
    const shown = () => page.evaluate(() => ({
      turn: getComputedStyle(document.getElementById("turn")).display !== "none",
      loading: getComputedStyle(document.getElementById("loading")).display !== "none",
    }));
    const upright = await shown();
    check("upright phone: the turn-your-phone hint", upright.turn && !upright.loading, JSON.stringify(upright));
    await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true });
    const sideways = await shown();
    check("sideways phone: the game", !sideways.turn && !sideways.loading, JSON.stringify(sideways));
    await page.close();
  }
} catch (e) {
  console.log("FAILED: " + (e.stack || e));
  failed = true;
} finally {
  await browser.close();
  await server.close();
}
process.exit(failed ? 1 : 0);
