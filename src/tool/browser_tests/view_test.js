// Opens the page of `scenario-tool view` and the SVG of `render` in headless
// Chromium at 1600 x 1000 and checks what a person would: the page loads
// with no error and fetches nothing, zooming narrows the kilometres shown,
// dragging and keys move them, hovering shows an object's details and the
// record behind it, the search finds a station and a kilometre, "fit" shows
// the whole line, and nothing of the drawing is cut, scrolled off or
// overlapping. Screenshots land in the work directory.
//
//   node view_test.js SCENARIO_TOOL WORK_DIR
//
// Exits 77 (skipped) when Chromium or puppeteer-core is missing.
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");

const SKIP = 77;
const [toolArg, workArg] = process.argv.slice(2);
if (!toolArg || !workArg) {
  console.error("usage: node view_test.js SCENARIO_TOOL WORK_DIR");
  process.exit(2);
}
const chromium = process.env.CHROMIUM ||
  ["/usr/bin/chromium", "/usr/bin/chromium-browser"].find(p => fs.existsSync(p));
if (!chromium) {
  console.log("skipped: no chromium");
  process.exit(SKIP);
}
let puppeteer;
try {
  puppeteer = require("puppeteer-core");
} catch (e) {
  console.log("skipped: puppeteer-core is not installed (npm ci in " + __dirname + ")");
  process.exit(SKIP);
}

const tool = path.resolve(toolArg);
const work = path.resolve(workArg);
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const run = (...args) => execFileSync(tool, args, { cwd: work, stdio: ["ignore", "pipe", "inherit"] });
run("documents", "--out", ".");
run("compile", "--line", "Borvasco_Lestrano_linea.txt", "--train", "Borvasco_Lestrano_40817-.txt",
    "--out", ".");
run("render", ".", "-o", "line.svg");
run("view", ".", "-o", "line.html", "--line", "Borvasco_Lestrano_linea.txt",
    "--train", "Borvasco_Lestrano_40817-.txt");

let failures = 0;
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures++;
}

// The page is waited for by its signs (the stretch it shows changing, a
// drawing settled, a tip shown), never for a time; a sign that never comes
// ends the wait after signMs and the check that follows fails, naming what
// it saw. Generous, so that a loaded machine makes the test slow, never
// failed.
const signMs = 1000 * Number(process.env.SCENARIO_SIGN_SECONDS || 240);
const until = (page, test, ...args) =>
  page.waitForFunction(test, { timeout: signMs, polling: "raf" }, ...args).catch(() => {});

// Every visible text of the document whose box overlaps another's by more
// than a pixel either way, and every one that leaves the window.
async function layoutProblems(page) {
  return page.evaluate(() => {
    const boxes = [];
    for (const t of document.querySelectorAll("svg text")) {
      if (t.closest("[display=none]")) continue;
      const r = t.getBoundingClientRect();
      if (r.width === 0 || r.height === 0) continue;
      boxes.push({ text: t.textContent, r });
    }
    const out = [], cut = [];
    for (const b of boxes)
      if (b.r.left < -0.5 || b.r.top < -0.5 || b.r.right > innerWidth + 0.5 ||
          b.r.bottom > innerHeight + 0.5)
        cut.push(b.text);
    // Glyphs of a text's box are smaller than the box: a pixel of slack.
    for (let i = 0; i < boxes.length; ++i)
      for (let k = i + 1; k < boxes.length; ++k) {
        const a = boxes[i].r, b = boxes[k].r;
        if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1.5 &&
            Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1.5)
          out.push(boxes[i].text + " / " + boxes[k].text);
      }
    return { overlaps: out, cut, count: boxes.length,
      scrolls: document.documentElement.scrollWidth > innerWidth ||
        document.documentElement.scrollHeight > innerHeight };
  });
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--allow-file-access-from-files"],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1600, height: 1000 });
    const errors = [], fetched = [];
    page.on("console", m => { if (m.type() === "error") errors.push(m.text()); });
    page.on("pageerror", e => errors.push(String(e)));
    await page.setRequestInterception(true);
    page.on("request", r => {
      if (!r.url().startsWith("file:")) fetched.push(r.url());
      r.url().startsWith("file:") ? r.continue() : r.abort();
    });

    // The page.
    await page.goto("file://" + path.join(work, "line.html"), { waitUntil: "load" });
    await until(page, () => window.scenarioView);
    await page.evaluate(() => window.scenarioView.settled());
    check(errors.length === 0, "the page loads with no console error " + JSON.stringify(errors));
    check(fetched.length === 0, "the page fetches nothing " + JSON.stringify(fetched));
    const shown = () => page.evaluate(() => window.scenarioView.shown());
    // Until the stretch asked for is drawn whole: its labels and the plan
    // follow the track by a few frames.
    const drawn = () => page.evaluate(() => window.scenarioView.settled());
    // An action that moves the stretch shown, and then its drawing, whole.
    const moved = async (action) => {
      const [from, to] = await shown();
      await action();
      await until(page, (f, t) => {
        const [a, b] = window.scenarioView.shown();
        return a !== f || b !== t;
      }, from, to);
      await drawn();
    };
    // The tip, once it shows an object of the kind hovered.
    const tipOf = async (kind) => {
      await until(page, k => {
        const tip = document.getElementById("tip");
        return !tip.hidden && tip.textContent.startsWith(k);
      }, kind);
      return page.$eval("#tip", e => ({ hidden: e.hidden, text: e.textContent }));
    };
    const [a0, b0] = await shown();
    check(a0 === 0 && b0 > 90000, "the whole line is shown at first: " + [a0, b0]);

    await page.screenshot({ path: path.join(work, "view.png") });
    const whole = await page.evaluate(() => {
      const r = document.getElementById("track").getBoundingClientRect();
      const end = Array.from(document.querySelectorAll("#points text"))
        .find(t => t.textContent === "end of route").getBoundingClientRect();
      return { r: [r.left, r.top, r.right, r.bottom], end: [end.left, end.right],
        scrolls: document.documentElement.scrollWidth > innerWidth ||
          document.documentElement.scrollHeight > innerHeight };
    });
    check(!whole.scrolls && whole.r[0] >= 0 && whole.r[2] <= 1600 && whole.r[3] <= 1000,
          "at 1600 x 1000 the whole line fits with no scrollbar " + JSON.stringify(whole));
    check(whole.end[0] > whole.r[0] && whole.end[1] <= whole.r[2] + 60,
          "the end of the route is in sight " + JSON.stringify(whole.end));
    const pageLayout = await layoutProblems(page);
    check(pageLayout.overlaps.length === 0,
          "no two labels of the page overlap " + JSON.stringify(pageLayout.overlaps.slice(0, 8)));

    // Zoom with the wheel over the track.
    const track = await page.$("#track");
    const tb = await track.boundingBox();
    await page.mouse.move(tb.x + tb.width * 0.3, tb.y + tb.height * 0.45);
    await moved(() => page.mouse.wheel({ deltaY: -400 }));
    const [a1, b1] = await shown();
    check(b1 - a1 < (b0 - a0) * 0.9, "the wheel narrows the kilometres shown: " + [a1, b1]);
    const text1 = await page.$eval("#shown", e => e.textContent);
    check(/km \d+\+\d{3} to \d+\+\d{3}/.test(text1), "the range shown reads in kilometres: " + text1);
    const zoomed = await layoutProblems(page);
    check(zoomed.overlaps.length === 0,
          "zoomed, no two labels overlap " + JSON.stringify(zoomed.overlaps.slice(0, 8)));

    // Drag pans; keys zoom.
    await moved(async () => {
      await page.mouse.move(tb.x + tb.width * 0.5, tb.y + tb.height * 0.45);
      await page.mouse.down();
      await page.mouse.move(tb.x + tb.width * 0.3, tb.y + tb.height * 0.45, { steps: 5 });
      await page.mouse.up();
    });
    const [a2, b2] = await shown();
    check(a2 > a1 && Math.abs((b2 - a2) - (b1 - a1)) < 1, "dragging left moves along the route: " + [a2, b2]);
    await moved(() => page.keyboard.press("+"));
    const [a3, b3] = await shown();
    check(b3 - a3 < (b2 - a2) * 0.6, "the + key zooms in: " + [a3, b3]);

    // Hover on a signal: its details and its record.
    const signal = await page.evaluate(() => {
      const data = JSON.parse(document.getElementById("data").textContent);
      const [a, b] = window.scenarioView.shown();
      const s = data.objects.find(o => data.kinds[o.kind].name === "signal" && o.metre > a && o.metre < b);
      return s ? s.cell : null;
    });
    check(signal !== null, "a signal lies in the stretch shown");
    if (signal !== null) {
      const glyph = await page.$(`#points [data-cell="${signal}"] circle`);
      const gb = await glyph.boundingBox();
      await page.mouse.move(gb.x + gb.width / 2, gb.y + gb.height / 2);
      const tip = await tipOf("signal");
      check(!tip.hidden && /^signal/.test(tip.text) && /km\d+\+\d{3}/.test(tip.text) &&
            /sx\d/.test(tip.text), "hovering a signal shows its details: " + tip.text);
      check(/Borvasco_Lestrano_40817-\.txt:\d+:1 \(segnale\)/.test(tip.text),
            "and the document and line of its record");
    }

    // An object on a cell where another record laid a mark names its own
    // record, and the mark's below it: a speed board under a signal's mark,
    // a mountain marker under a signal's or a station's.
    const marked = [
      ["speed board", /Borvasco_Lestrano_linea\.txt:\d+:1 \(indicatori_vmax\)/],
      ["mountain marker", /Borvasco_Lestrano_linea\.txt:\d+:1 \(montagna\)/],
    ];
    for (const [kind, own] of marked) {
      const cell = await page.evaluate(kind => {
        const data = JSON.parse(document.getElementById("data").textContent);
        const o = data.objects.find(o => data.kinds[o.kind].name === kind && o.mark && o.mark_origin);
        if (!o) return null;
        window.scenarioView.show(o.metre - 400, o.metre + 400);
        return o.cell;
      }, kind);
      check(cell !== null, "a " + kind + " carries another record's mark");
      if (cell === null) continue;
      await drawn();
      const glyph = await page.$(`#points [data-cell="${cell}"] *`);
      const gb = glyph && await glyph.boundingBox();
      check(gb !== null, "the marked " + kind + " is drawn");
      if (!gb) continue;
      await page.mouse.move(gb.x + gb.width / 2, gb.y + gb.height / 2);
      const tip = (await tipOf(kind)).text;
      const record = tip.replace(/mark's record.*/, "");
      check(tip.startsWith(kind) && own.test(record) &&
            /mark's record.*Borvasco_Lestrano_40817-\.txt:\d+:1 \((segnale|stazione)\)/.test(tip),
            "hovering the " + kind + " names its own record and the mark's: " + tip);
    }

    // Search: a station, then a kilometre.
    await page.click("#query", { clickCount: 3 });
    await page.type("#query", "san dalmio");
    await moved(() => page.keyboard.press("Enter"));
    const station = await page.evaluate(() => {
      const data = JSON.parse(document.getElementById("data").textContent);
      return data.stations.find(s => s.name === "SAN DALMIO").metre;
    });
    const [a4, b4] = await shown();
    const status4 = await page.$eval("#status", e => e.textContent);
    check(a4 <= station && station <= b4 && /SAN DALMIO/.test(status4),
          "the search finds a station: " + [a4, b4, station, status4]);
    await page.click("#query", { clickCount: 3 });
    await page.type("#query", "44+450");
    await moved(() => page.keyboard.press("Enter"));
    const [a5, b5] = await shown();
    // The board "KM 44+450" stands at route metre 44050.
    check(a5 <= 44050 && 44050 <= b5 && b5 - a5 <= 5000, "the search finds a kilometre: " + [a5, b5]);

    await moved(() => page.click("#fit"));
    const [a6, b6] = await shown();
    check(a6 === a0 && b6 === b0, "fit shows the whole line again");
    await page.screenshot({ path: path.join(work, "view-fit.png") });

    // The SVG alone.
    const svgPage = await browser.newPage();
    await svgPage.setViewport({ width: 1600, height: 1000 });
    const svgErrors = [];
    svgPage.on("pageerror", e => svgErrors.push(String(e)));
    await svgPage.goto("file://" + path.join(work, "line.svg"), { waitUntil: "load" });
    const root = await svgPage.evaluate(() => ({
      tag: document.documentElement.tagName,
      parseErrors: document.getElementsByTagName("parsererror").length,
    }));
    check(root.tag === "svg" && root.parseErrors === 0 && svgErrors.length === 0,
          "the SVG is well-formed " + JSON.stringify(root));
    await svgPage.screenshot({ path: path.join(work, "render.png") });
    const svgLayout = await layoutProblems(svgPage);
    check(!svgLayout.scrolls, "at 1600 x 1000 the SVG needs no scrollbar");
    check(svgLayout.cut.length === 0, "no text of the SVG leaves the window " +
          JSON.stringify(svgLayout.cut.slice(0, 8)));
    check(svgLayout.overlaps.length === 0, "no two labels of the SVG overlap (" + svgLayout.count +
          " texts) " + JSON.stringify(svgLayout.overlaps.slice(0, 8)));

    // One drawing: on stretches around the stations, the marks the SVG
    // draws and those the page draws are the same, each with its kind, its
    // metre and its label's words.
    {
      const marksOf = (p, a, b) => p.evaluate((a, b) => Array.from(document.querySelectorAll("#points [data-kind]"))
        .map(g => [g.dataset.kind, +g.dataset.metre, g.dataset.label])
        .filter(([, m]) => m >= a && m <= b).map(x => x.join(" @ ")).sort(), a, b);
      const stationMetres = await page.evaluate(() => {
        const s = JSON.parse(document.getElementById("data").textContent).stations.map(s => s.metre);
        return [s[0], s[s.length >> 1], s[s.length - 1]];
      });
      await page.bringToFront();  // a page behind another draws no frames
      for (const m of stationMetres) {
        await page.evaluate(m => window.scenarioView.show(m - 600, m + 600), m);
        await drawn();
        const [a, b] = await shown();
        const onPage = await marksOf(page, a, b), inSvg = await marksOf(svgPage, a, b);
        const missing = inSvg.filter(x => !onPage.includes(x)), extra = onPage.filter(x => !inSvg.includes(x));
        check(onPage.length > 0 && missing.length === 0 && extra.length === 0,
              "the page and the SVG draw the same " + onPage.length + " marks from route metre " + Math.round(a) +
              " to " + Math.round(b) + JSON.stringify({ missing, extra }));
      }
    }

    // At its narrowest the view shows 100 m and stays put under + and the
    // wheel; the wheel zooms in proportion to how far it turns; a station's
    // zone is drawn while the station itself is out of view.
    {
      await page.bringToFront();
      await page.evaluate(() => window.scenarioView.show(40000, 40300));
      await drawn();
      for (let i = 0; i < 3; ++i) { await page.keyboard.press("+"); await drawn(); }
      const narrow = await shown();
      await page.keyboard.press("+");
      const box = await (await page.$("#track")).boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height * 0.3);
      await page.mouse.wheel({ deltaY: -100 });
      await drawn();
      check(narrow[1] - narrow[0] === 100 && JSON.stringify(await shown()) === JSON.stringify(narrow),
            "at its narrowest (100 m) the view stays put under + and the wheel " + JSON.stringify([narrow, await shown()]));
      await page.evaluate(() => window.scenarioView.show(30000, 40000));
      await drawn();
      for (let i = 0; i < 10; ++i) await page.mouse.wheel({ deltaY: -4 });
      await drawn();
      const [p0, p1] = await shown();
      check(p1 - p0 > 8000 && p1 - p0 < 10000,
            "ten small trackpad steps zoom in a little, not ninefold: " + Math.round(p1 - p0) + " m of 10000");
      const zone = await page.evaluate(() => {
        const data = JSON.parse(document.getElementById("data").textContent);
        const st = data.stations.find(s => s.zone[1] - s.zone[0] > 600);
        return st && [st.entry, st.zone[0], st.zone[1], st.metre];
      });
      if (zone) {
        const [entry, z0, z1, metre] = zone;
        const from = metre - z0 > z1 - metre ? z0 + 50 : metre + 200, to = from + 200;
        await page.evaluate((f, t) => window.scenarioView.show(f, t), from, to);
        await drawn();
        const zoneDrawn = await page.evaluate(e => !!document.querySelector('#points rect.zone[data-zone-of="' + e + '"]'), entry);
        check(zoneDrawn, "station " + entry + "'s zone is drawn on " + from + " .. " + to + " m, away from the station at " + metre);
      }
    }

    // The SVG of the synthetic 1 000 000 m package: its hundreds of labels
    // keep apart too.
    const large = path.join(__dirname, "../../../bench/make_large_scenario.py");
    let python = null;
    try { execFileSync("python3", ["--version"]); python = "python3"; } catch (e) { }
    if (python && fs.existsSync(large)) {
      const big = path.join(work, "large");
      fs.mkdirSync(big);
      execFileSync(python, [large, big], { stdio: "ignore" });
      execFileSync(tool, ["compile", "--line", "large_linea.txt", "--train", "large_treno.txt",
        "--out", "."], { cwd: big, stdio: "ignore" });
      execFileSync(tool, ["render", ".", "-o", "large.svg"], { cwd: big });
      await svgPage.goto("file://" + path.join(big, "large.svg"), { waitUntil: "load" });
      await svgPage.screenshot({ path: path.join(work, "render-large.png") });
      const bigLayout = await layoutProblems(svgPage);
      check(!bigLayout.scrolls && bigLayout.cut.length === 0 && bigLayout.overlaps.length === 0,
            "the 1 000 000 m drawing fits and no two of its " + bigLayout.count +
            " texts overlap " + JSON.stringify(bigLayout.overlaps.slice(0, 8)));
    }
  } finally {
    await browser.close();
  }
  console.log(failures ? failures + " check(s) failed" : "all checks passed");
  process.exit(failures ? 1 : 0);
})().catch(e => {
  console.error(e);
  process.exit(1);
});
