// The page's own texts in the player's language, chosen as the game chooses: ?lang= first (an
// unknown code is English), else the browser's languages; once the game runs, its own choice,
// the options' stored one included, which the page then follows for its later messages.
//   node page_language.mjs SITE_FOLDER
import { serve, launch, open, waitForExit } from "./page.mjs";

const [site] = process.argv.slice(2);
let failed = false;
const check = (what, ok, detail) => {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}${ok ? "" : ": " + detail}`);
  failed ||= !ok;
};
// The browser's own language list, as a player sets it.
const browserLanguages = (list) => (page) => page.evaluateOnNewDocument((list) => {
  Object.defineProperty(navigator, "languages", { get: () => list });
  Object.defineProperty(navigator, "language", { get: () => list[0] });
}, list);
const pageTexts = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang,
  title: document.getElementById("fullscreen").title,
  label: document.getElementById("fullscreen").getAttribute("aria-label"),
  turn: document.querySelector("#turn > div:nth-child(2)").textContent,
  again: document.getElementById("again").textContent,
  notice: document.getElementById("notice").textContent,
}));

const server = await serve(site);
const browser = await launch();
try {
  const cases = [
    { what: "?lang=de over a Russian browser", query: "?lang=de&vsync=sometimes", browser: ["ru-RU", "en"],
      lang: "de", title: "Vollbild", turn: "Dreh dein Handy", again: "Noch mal spielen",
      notice: "vsync=\"sometimes\" in der Adresse ist nicht on oder off: das Spiel nimmt die gemerkte Einstellung." },
    { what: "the browser's first shipped language", query: "", browser: ["ja", "pt-PT", "en"],
      lang: "pt-BR", title: "Tela cheia", turn: "Gire o celular", again: "Jogar de novo", notice: "" },
    { what: "an unknown ?lang= is English, as in the game", query: "?lang=xx", browser: ["ru-RU"],
      lang: "en", title: "Full screen", turn: "Turn your phone", again: "Play again", notice: "" },
  ];
  for (const c of cases) {
    const { page, problems } = await open(browser, server.url + c.query, null, browserLanguages(c.browser));
    const seen = await pageTexts(page);
    for (const key of ["lang", "title", "turn", "again", "notice"])
      check(`${c.what}: ${key}`, seen[key] === c[key], JSON.stringify(seen[key]));
    check(`${c.what}: the spoken label is the title`, seen.label === seen.title, seen.label);
    check(`${c.what}: no page errors`, problems.length === 0, problems.join("; "));
    await page.close();
  }

  // The stored choice (German, the options' second language) beats the browser's Russian once
  // the game runs; the end of the run is then told in German.
  const harness = {
    args: ["--game", "missions", "--ad-fill", "0", "--data-dir", "/data", "--script", "/s.script"],
    files: { "/s.script": "frames 2", "/data/settings.json": JSON.stringify({ format: 1, values: { language: 1 } }) },
    dataDir: "/data", memoryOnly: true, errors: [],
  };
  const { page, problems } = await open(browser, server.url, harness, browserLanguages(["ru-RU"]));
  const before = await pageTexts(page);
  check("before the game runs the page follows the browser", before.title === "Полный экран", before.title);
  const code = await waitForExit(page, 120);
  const after = await pageTexts(page);
  const ended = await page.evaluate(() => document.getElementById("endedText").textContent);
  check("the game ran its script", code === 0, String(code));
  check("then the page follows the game's stored choice", after.lang === "de" && after.title === "Vollbild", JSON.stringify(after));
  check("the end is told in the game's language", ended === "Danke fürs Spielen.", ended);
  check("stored choice: no page errors", problems.length === 0, problems.join("; "));
  await page.close();
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
