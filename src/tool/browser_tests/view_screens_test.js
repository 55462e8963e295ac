// Drives the page of `scenario-tool view` in headless Chromium on phone,
// laptop and desktop windows, whole and zoomed down to 200 m, on the
// built-in package and on a dense 1 000 000 m one, and checks what people
// meet there: every label readable, none overlapping, cut or far from its
// object; ticks down to 50 m; the plan of the stretch shown, exact and
// named; the search of any kilometre or name; details at each object's own
// metre; documents that do not make the package; touch, keys, dark mode and
// print; the address, the linked cursor, the overview, measuring, heights,
// curves and export. Screenshots land in the work directory.
//
//   node view_screens_test.js SCENARIO_TOOL WORK_DIR
//
// Exits 77 (skipped) when Chromium or puppeteer-core is missing.
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync, spawnSync } = require("child_process");

const SKIP = 77;
const [toolArg, workArg] = process.argv.slice(2);
if (!toolArg || !workArg) {
  console.error("usage: node view_screens_test.js SCENARIO_TOOL WORK_DIR");
  process.exit(2);
}
const chromium = process.env.CHROMIUM ||
  ["/usr/bin/chromium", "/usr/bin/chromium-browser"].find(p => fs.existsSync(p));
if (!chromium) { console.log("skipped: no chromium"); process.exit(SKIP); }
let puppeteer;
try { puppeteer = require("puppeteer-core"); } catch (e) {
  console.log("skipped: puppeteer-core is not installed (npm ci in " + __dirname + ")");
  process.exit(SKIP);
}

const tool = path.resolve(toolArg);
const work = path.resolve(workArg);
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const run = (dir, ...args) => execFileSync(tool, args, { cwd: dir, stdio: ["ignore", "pipe", "pipe"] });
const LINE = "Borvasco_Lestrano_linea.txt", TRAIN = "Borvasco_Lestrano_40817-.txt";

// The built-in package, and variants of its documents.
function variant(name, edit) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  run(dir, "documents", "--out", ".");
  if (edit) edit(dir);
  run(dir, "compile", "--line", LINE, "--train", TRAIN, "--out", ".");
  run(dir, "view", ".", "-o", "line.html", "--line", LINE, "--train", TRAIN);
  return dir;
}
const replaceIn = (file, from, to) => {
  const t = fs.readFileSync(file, "latin1");
  if (!t.includes(from)) throw new Error(from + " not in " + file);
  fs.writeFileSync(file, t.replace(from, to), "latin1");
};
const builtin = variant("builtin");
// A station named with an accent (È, Windows-1252 0xC8) and a 35 per mille
// gradient.
const accent = variant("accent", dir => {
  replaceIn(path.join(dir, TRAIN), "PONTE ARSINO", "PONT\u00c8 ARSINO");
  replaceIn(path.join(dir, LINE), "pendenza,  700,   4", "pendenza,  700,  35");
});
const inspect = JSON.parse(run(builtin, "inspect", ".", "--json").toString());
let large = null;
const maker = path.join(__dirname, "../../../bench/make_large_scenario.py");
if (fs.existsSync(maker) && spawnSync("python3", ["--version"]).status === 0) {
  large = path.join(work, "large");
  fs.mkdirSync(large);
  execFileSync("python3", [maker, large], { stdio: "ignore" });
  run(large, "compile", "--line", "large_linea.txt", "--train", "large_treno.txt", "--out", ".");
  run(large, "view", ".", "-o", "line.html", "--line", "large_linea.txt", "--train", "large_treno.txt");
}

let failures = 0;
function check(ok, what, detail) {
  console.log((ok ? "ok   " : "FAIL ") + what + (ok || detail === undefined ? "" : " " + JSON.stringify(detail).slice(0, 600)));
  if (!ok) failures++;
}
// The page is waited for by its signs (frames drawn, a tip shown, its
// address written), never for a time; a sign that never comes ends the wait
// after signMs and the check that follows fails, naming what it saw.
// Generous, so that a loaded machine makes the test slow, never failed.
const signMs = 1000 * Number(process.env.SCENARIO_SIGN_SECONDS || 240);
const until = (page, test, ...args) =>
  page.waitForFunction(test, { timeout: signMs, polling: "raf" }, ...args).catch(() => {});
// Two frames, then until the stretch asked for is drawn whole (its labels
// and the plan follow the track by a few frames).
const frames = page => page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))
  .then(() => window.scenarioView && window.scenarioView.settled()));

// What a reader meets in the drawing as it stands: texts smaller than 9
// pixels, texts overlapping, texts cut by their panel or the window, labels
// farther from their object than their leader reaches, range lines through
// texts.
async function readability(page) {
  return page.evaluate(() => {
    const boxes = [];
    for (const svg of document.querySelectorAll("main > section > svg")) {
      const frame = svg.getBoundingClientRect();
      for (const t of svg.querySelectorAll("text")) {
        const r = t.getBoundingClientRect();
        if (r.width === 0 || r.height === 0) continue;
        boxes.push({ text: t.textContent, r, frame, size: parseFloat(t.getAttribute("font-size")) * frame.width / svg.viewBox.baseVal.width });
      }
    }
    const small = boxes.filter(b => b.size < 9).map(b => b.text + " " + b.size.toFixed(1));
    const cut = boxes.filter(b => b.r.left < b.frame.left - 0.5 || b.r.right > b.frame.right + 0.5 ||
      b.r.top < b.frame.top - 0.5 || b.r.bottom > b.frame.bottom + 0.5 || b.r.right > innerWidth + 0.5 || b.r.left < -0.5)
      .map(b => b.text);
    const overlaps = [];
    for (let i = 0; i < boxes.length; ++i)
      for (let k = i + 1; k < boxes.length; ++k) {
        const a = boxes[i].r, b = boxes[k].r;
        if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1.5 &&
            Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1.5)
          overlaps.push(boxes[i].text + " / " + boxes[k].text);
      }
    // A label's block stands within 41 pixels (its leader's reach) of its
    // object, in the drawing's own pixels.
    const track = document.getElementById("track"), k = track.getBoundingClientRect().width / track.viewBox.baseVal.width;
    const far = [];
    for (const g of track.querySelectorAll("#points [data-cell], #points [data-station]")) {
      const lbl = g.querySelector(".lbl"), mark = g.querySelector(".stn-line") || g.querySelector("circle, rect, line");
      if (!lbl || !mark) continue;
      const lr = lbl.getBoundingClientRect(), mr = mark.getBoundingClientRect();
      const d = Math.abs((lr.left + lr.right) / 2 - (mr.left + mr.right) / 2) / k;
      if (d > 41) far.push(lbl.textContent + " " + d.toFixed(0));
    }
    const crossed = [];
    for (const l of track.querySelectorAll(".range")) {
      const r = l.getBoundingClientRect();
      for (const b of boxes)
        if (b.r.left < r.left && b.r.right > r.right && Math.min(b.r.bottom, r.bottom) - Math.max(b.r.top, r.top) > 1)
          crossed.push(b.text);
    }
    const ticks = Array.from(document.querySelectorAll("#axis > text")).map(t => +t.textContent).filter(v => !isNaN(v));
    return { count: boxes.length, small, cut, overlaps, far, crossed, ticks,
      scrollsSideways: document.documentElement.scrollWidth > innerWidth + 0.5 };
  });
}

const viewports = [[390, 844], [1280, 720], [1600, 1000]];

(async () => {
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--allow-file-access-from-files"],
  });
  const open = async (dir, w, h, hash) => {
    const page = await browser.newPage();
    await page.setViewport({ width: w, height: h, hasTouch: false });
    page.errors = [];
    page.fetched = [];
    page.on("console", m => { if (m.type() === "error") page.errors.push(m.text()); });
    page.on("pageerror", e => page.errors.push(String(e)));
    await page.setRequestInterception(true);
    page.on("request", r => {
      const local = r.url().startsWith("file:") || r.url().startsWith("blob:");
      if (!local) page.fetched.push(r.url());
      local ? r.continue() : r.abort();
    });
    await page.goto("file://" + path.join(dir, "line.html") + (hash || ""), { waitUntil: "load" });
    await frames(page);
    return page;
  };
  const show = async (page, from, to) => {
    await page.evaluate((f, t) => window.scenarioView.show(f, t), from, to);
    await frames(page);
  };
  const shown = page => page.evaluate(() => window.scenarioView.shown());
  try {
    // Readable on every screen at every zoom (faults 1 to 4 and 7).
    const L = inspect.header.route_length_m;
    const stretches = [["whole", 0, 1e9], ["quarter", 20000, 45000], ["5 km", 39000, 44000],
      ["1 km", 41000, 42000], ["200 m", 41400, 41600], ["route end at the left", L - 100, L + 1900]];
    const routes = [["built-in", builtin, stretches]];
    if (large) routes.push(["dense 1 000 000 m", large, [["whole", 0, 1e9], ["80 km", 0, 80000],
      ["4 km", 500000, 504000], ["200 m", 700000, 700200]]]);
    for (const [route, dir, list] of routes)
      for (const [w, h] of viewports) {
        const page = await open(dir, w, h);
        check(page.errors.length === 0 && page.fetched.length === 0,
              route + " at " + w + "x" + h + ": loads with no error and fetches nothing", [page.errors, page.fetched]);
        const header = await page.evaluate(() => {
          const find = document.querySelector("#search button").getBoundingClientRect();
          return { right: Math.max(...Array.from(document.querySelectorAll("header > *")).map(e => e.getBoundingClientRect().right)),
            find: [find.left, find.right, find.top, find.bottom],
            track: document.getElementById("track").getBoundingClientRect().width };
        });
        check(header.right <= w && header.find[1] <= w && header.find[3] <= h,
              route + " at " + w + "x" + h + ": the toolbar wraps within the window and find is in reach", header);
        check(header.track >= Math.min(w, 1000) * 0.6, route + " at " + w + "x" + h + ": the track has the room of the window", header);
        for (const [name, from, to] of list) {
          await show(page, from, to);
          const r = await readability(page);
          const at = route + " at " + w + "x" + h + ", " + name + ": ";
          await page.screenshot({ path: path.join(work, (route.split(" ")[0] + "-" + w + "x" + h + "-" + name).replace(/\W+/g, "_") + ".png") });
          check(r.small.length === 0, at + "no text smaller than 9 px (" + r.count + " texts)", r.small.slice(0, 6));
          check(r.overlaps.length === 0, at + "no two texts overlap", r.overlaps.slice(0, 6));
          check(r.cut.length === 0 && !r.scrollsSideways, at + "no text cut by its panel or the window", r.cut.slice(0, 6));
          check(r.far.length === 0, at + "every label within its leader's reach", r.far.slice(0, 6));
          check(r.crossed.length === 0, at + "no range line runs through a text", r.crossed.slice(0, 6));
          const steps = r.ticks.slice(1).map((t, i) => Math.round(Math.abs(t - r.ticks[i]) * 1000));
          check(r.ticks.length >= 3, at + "the axis has ticks", r.ticks);
          if (name === "200 m") check(Math.min(...steps) <= 50, at + "ticks every 50 m", r.ticks);
          if (name !== "whole") {
            const plan = await page.evaluate(() => {
              const texts = Array.from(document.querySelectorAll("#plan text")).map(t => t.textContent);
              return { scale: !!document.getElementById("scale-bar"), km: texts.filter(t => / km$/.test(t) && !/^\d+ km$/.test(t) || /^\d+(\.\d+)? km$/.test(t)).length, texts };
            });
            check(plan.scale && plan.km > 0, at + "the zoomed plan has its scale and kilometres", plan.texts.slice(0, 12));
          }
        }
        // The plan of the stretch shown is drawn exactly: every signal dot
        // stands on the line drawn, magnified as it is.
        await show(page, list[list.length - 1][1], list[list.length - 1][2]);
        const off = await page.evaluate(() => {
          const path = document.querySelector("#plan path.trace");
          const pts = (path.getAttribute("d").match(/-?[\d.]+ -?[\d.]+/g) || []).map(p => p.split(" ").map(Number));
          const far = [];
          for (const c of document.querySelectorAll("#plan circle.sig1, #plan circle.sig2, #plan circle.sigo, #plan circle.stn-dot")) {
            const x = +c.getAttribute("cx"), y = +c.getAttribute("cy");
            let best = Infinity;
            for (let i = 1; i < pts.length; ++i) {
              const [x0, y0] = pts[i - 1], [x1, y1] = pts[i], dx = x1 - x0, dy = y1 - y0;
              const t = Math.max(0, Math.min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy || 1)));
              best = Math.min(best, Math.hypot(x0 + t * dx - x, y0 + t * dy - y));
            }
            if (best > 1.5) far.push(best.toFixed(1));
          }
          return far;
        });
        check(off.length === 0, route + " at " + w + "x" + h + ": zoomed, the plan's dots sit on its line", off.slice(0, 6));
        await page.close();
      }

    // Search (fault 5): negative kilometres, the kilometre where a range
    // begins, names without accents, each match in turn; the keys work after.
    {
      const page = await open(accent, 1280, 720);
      const search = async q => {
        await page.click("#query", { clickCount: 3 });
        await page.type("#query", q);
        await page.keyboard.press("Enter");
        await frames(page);
        const [a, b] = await shown(page);
        return { a, b, status: await page.$eval("#status", e => e.textContent) };
      };
      const cases = [
        ["-0+500", 89000, /km -0\+500/], ["\u22120+500", 89000, /km -0\+500/], ["48+300", 41450, /km 48\+300/],
        ["47+050", 41450, /km 47\+050/], ["km 86+550", 3200, /86\+550/], ["86.55", 3200, /86\+550/],
        ["ponte", 41450, /PONT\u00c8 ARSINO/], ["SAN", 10350, /SAN DALMIO.*1 of 2/], ["SAN", null, /SAN FIRMO.*2 of 2/],
        ["SAN", 10350, /SAN DALMIO.*1 of 2/],
      ];
      for (const [q, metre, says] of cases) {
        const r = await search(q);
        check((metre === null || r.a <= metre && metre <= r.b) && says.test(r.status),
              "search " + JSON.stringify(q) + " shows " + (metre === null ? "" : "route metre " + metre + ", ") + says, r);
      }
      const before = await shown(page);
      await page.keyboard.press("+");
      await frames(page);
      const after = await shown(page);
      const typed = await page.$eval("#query", e => e.value);
      check(after[1] - after[0] < (before[1] - before[0]) * 0.6 && typed === "SAN",
            "after a search, + zooms rather than typing into the box", { before, after, typed });
      await show(page, 80000, 85000);
      check(await page.$eval("#status", e => e.textContent) === "", "moved away, the status forgets the result");
      const gradient = await page.evaluate(() => Array.from(document.querySelectorAll("#track > text")).map(t => t.textContent));
      check(gradient.includes("0") && gradient.includes("35") || gradient.includes("0") && gradient.includes("20"),
            "with a 35 per mille gradient the scale reads 0", gradient);
      await page.close();
    }

    // Details at each object's own metre (fault 6): the line speed and
    // gradient of the hover are those the package holds at the object's
    // metre, and stretches read in line kilometres.
    {
      const page = await open(builtin, 1600, 1000);
      const st = inspect.stretches;
      const at = (list, m) => list.find(r => r.from_m <= m && m < r.to_m);
      const objects = await page.evaluate(() => {
        const data = JSON.parse(document.getElementById("data").textContent);
        return data.objects.map(o => [o.cell, o.metre, data.kinds[o.kind].name]).filter(o => o[2] !== "mark only");
      });
      const wrong = [];
      let hovered = 0;
      for (const [cell, metre, kind] of objects) {
        await show(page, metre - 300, metre + 300);
        const box = await page.evaluate(c => {
          const g = document.querySelector('#points [data-cell="' + c + '"]');
          const m = g && g.querySelector("circle, rect, polygon, line");
          if (!m) return null;
          const r = m.getBoundingClientRect();
          return [r.left + r.width / 2, r.top + r.height / 2];
        }, cell);
        if (!box) { wrong.push(kind + " " + metre + " not drawn"); continue; }
        await page.mouse.move(box[0], box[1]);
        const tip = await page.$eval("#tip", e => e.hidden ? "" : e.textContent);
        ++hovered;
        const speed = at(st.speed_limit, metre), grad = at(st.gradient, metre);
        const m = tip.match(/line speed(\d+) km\/h/), g = tip.match(/gradient(-?\d+) per mille/);
        if (!tip.includes("route metre" + metre) || !m || +m[1] !== speed.kmh || grad && (!g || +g[1] !== grad.per_mille))
          wrong.push([kind, metre, tip.slice(0, 200), speed && speed.kmh, grad && grad.per_mille]);
      }
      check(hovered === objects.length && hovered > 100 && wrong.length === 0, "hovering each of " + hovered + " objects gives the speed and gradient at its metre", wrong.slice(0, 4));
      await show(page, 2000, 6000);
      const g = await page.evaluate(() => {
        const t = window.scenarioView.layout(), svg = document.getElementById("track"), r = svg.getBoundingClientRect(), k = r.width / t.W;
        return [r.left + (t.AL + t.AR) / 2 * k, r.top + (t.gT + t.gB) / 2 * k];
      });
      await page.mouse.move(g[0], g[1]);
      const tip = await page.$eval("#tip", e => e.textContent);
      check(/gradient-?\d+ per mille, km \d+\+\d{3} to \d+\+\d{3}/.test(tip), "a gradient's hover reads in line kilometres", tip);
      await page.close();
    }

    // Documents that do not make the package (fault 8).
    {
      const dir = path.join(work, "changed");
      fs.mkdirSync(dir);
      run(dir, "documents", "--out", ".");
      run(dir, "compile", "--line", LINE, "--train", TRAIN, "--out", ".");
      replaceIn(path.join(dir, TRAIN), "velocita,    3700,    90", "velocita,    3700,   100");
      const r = spawnSync(tool, ["view", ".", "-o", "line.html", "--line", LINE, "--train", TRAIN], { cwd: dir });
      check(r.status === 0 && /line speed .*90 km\/h in the package, 100 km\/h from the documents/.test(r.stderr),
            "view warns on stderr of the changed speed", r.stderr.toString());
      const page = await open(dir, 1280, 720);
      const warning = await page.evaluate(() => {
        const w = document.getElementById("warning");
        return w ? { text: w.textContent, shown: w.getBoundingClientRect().height > 0 } : null;
      });
      check(warning && warning.shown && /100 km\/h from the documents/.test(warning.text),
            "the page says the documents differ and how", warning);
      await page.screenshot({ path: path.join(work, "documents-differ.png") });
      await page.close();
    }

    // On the dense line a wheel is answered in the next frame by the track,
    // every glyph in one path a class; the labels' groups and the plan follow
    // in later frames, each a few dozen groups, and a new stretch drops what
    // was still to come. An export taken meanwhile holds the whole drawing.
    if (large) {
      const page = await open(large, 1600, 1000);
      const staged = await page.evaluate(() => new Promise(done => {
        const v = window.scenarioView, groups = () => document.querySelectorAll("#labelled > g").length;
        v.show(100000, 900000);
        requestAnimationFrame(() => {
          const first = { from: document.getElementById("track").dataset.shownFrom, groups: groups(),
            joined: document.querySelectorAll("#points > path").length };
          v.show(0, 600000);
          const svg = new DOMParser().parseFromString(v.exportSvg(), "image/svg+xml");
          const exported = svg.querySelectorAll("#labelled > g").length;
          const planKm = Array.from(document.querySelectorAll("#plan text")).filter(t => / km$/.test(t.textContent)).length;
          v.show(200000, 700000);
          requestAnimationFrame(() => {
            const next = groups();
            v.settled().then(() => done({ first, exported, drawn: groups(), planKm, next, shown: v.shown(),
              labels: document.querySelectorAll("#labelled .lbl").length }));
          });
        });
      }));
      check(staged.first.from === "100000" && staged.first.groups === 0 && staged.first.joined >= 5,
            "dense: the next frame draws the track's glyphs, its labels to follow", staged.first);
      check(staged.exported > 50 && staged.planKm > 0, "dense: an export before the labels are drawn holds them and the plan", staged);
      check(staged.next === 0 && staged.drawn > 50 && staged.labels >= staged.drawn && staged.shown[0] === 200000,
            "dense: a new stretch drops the labels still to come and draws its own", staged);
      // Dragged, the drawing moves as it stands, labels and all, and is laid
      // out anew when the pointer lets go (or 100 ms on: where this machine
      // took longer to its next frame, the move is not looked at).
      const dragged = await page.evaluate(() => new Promise(done => {
        const t = document.getElementById("track"), r = t.getBoundingClientRect(), v = window.scenarioView;
        const at = (type, px) => t.dispatchEvent(new PointerEvent(type, { pointerId: 1, pointerType: "mouse", isPrimary: true,
          button: 0, buttons: type === "pointerup" ? 0 : 1, clientX: r.left + px, clientY: r.top + r.height * 0.4, bubbles: true }));
        const before = v.shown(), pressed = performance.now();
        at("pointerdown", r.width * 0.5);
        at("pointermove", r.width * 0.5 - 150);
        requestAnimationFrame(() => {
          const mid = { late: performance.now() - pressed >= 90, pan: document.getElementById("pan").getAttribute("transform"),
            groups: document.querySelectorAll("#labelled > g").length, shown: v.shown() };
          at("pointerup", r.width * 0.5 - 150);
          v.settled().then(() => done({ before, mid, after: v.shown(), pan: document.getElementById("pan").getAttribute("transform"),
            groups: document.querySelectorAll("#labelled > g").length }));
        });
      }));
      const step = +((dragged.mid.pan || "").match(/translate\((-?[\d.]+)/) || [])[1];
      check(dragged.mid.late || (step < -140 && step > -160 && dragged.mid.groups > 50 && dragged.mid.shown[0] > dragged.before[0]),
            "dense: a drag moves the drawing as it stands, its labels with it", dragged);
      check(dragged.pan === null && dragged.groups > 50 && dragged.after[0] > dragged.before[0] &&
            Math.abs((dragged.after[1] - dragged.after[0]) - (dragged.before[1] - dragged.before[0])) < 1,
            "dense: let go, the stretch dragged to is laid out anew", dragged);
      // Held, the drawing is laid out anew; moved again before that layout's
      // labels come, they come where their glyphs are (placed for the stretch
      // laid out, not the one shown). Where this machine was too slow for the
      // move to come within 100 ms of the layout, there is nothing to look at.
      const held = await page.evaluate(() => new Promise(done => {
        const t = document.getElementById("track"), r = t.getBoundingClientRect(), v = window.scenarioView;
        const at = (type, px) => t.dispatchEvent(new PointerEvent(type, { pointerId: 1, pointerType: "mouse", isPrimary: true,
          button: 0, buttons: type === "pointerup" ? 0 : 1, clientX: r.left + px, clientY: r.top + r.height * 0.4, bubbles: true }));
        const data = JSON.parse(document.getElementById("data").textContent);
        const metreOf = new Map(data.objects.map(o => [String(o.cell), o.metre]));
        let px = r.width * 0.5, again = 0;
        const start = performance.now();
        at("pointerdown", px);
        at("pointermove", px -= 100);
        const tick = () => {
          const pan = document.getElementById("pan"), groups = Array.from(document.querySelectorAll("#labelled > g.obj"));
          if (performance.now() - start > 5000) { at("pointerup", px); done({ timedOut: true }); return; }
          if (!again && pan && !pan.getAttribute("transform") && groups.length === 0) {
            again = performance.now();
            at("pointermove", px -= 60);
          } else if (again && groups.length) {
            const moved = pan.getAttribute("transform"), T = v.layout(), [a, b] = v.shown(), k = r.width / T.W;
            const off = groups.map(g => {
              const gx = g.firstElementChild.getBoundingClientRect(), m = metreOf.get(g.dataset.cell);
              return gx.left + gx.width / 2 - (r.left + (T.AL + (T.AR - T.AL) * (m - a) / (b - a)) * k);
            });
            at("pointerup", px);
            done({ moved, groups: groups.length, worst: Math.max(...off.map(Math.abs)) });
            return;
          }
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }));
      check(!held.timedOut && (!held.moved || held.worst < 2),
            "dense: labels that come while the drawing is moved come with their glyphs", held);
      await page.evaluate(() => window.scenarioView.settled());
      await page.close();
    }

    // Every screen: touch, keys, dark mode, print.
    {
      const page = await open(builtin, 390, 844);
      await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
      await frames(page);
      await show(page, 30000, 50000);
      const t = await page.evaluate(() => {
        const r = document.getElementById("track").getBoundingClientRect();
        return [r.left + r.width * 0.5, r.top + r.height * 0.6, r.width];
      });
      const cdp = await page.target().createCDPSession();
      const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
      const [a0, b0] = await shown(page);
      await touch("touchStart", [[t[0], t[1]]]);
      for (let k = 1; k <= 5; ++k) await touch("touchMove", [[t[0] - k * 20, t[1]]]);
      await touch("touchEnd", []);
      await frames(page);
      const [a1, b1] = await shown(page);
      check(a1 > a0 + 1000 && Math.abs((b1 - a1) - (b0 - a0)) < 1, "a touch drag moves along the route", [a0, b0, a1, b1]);
      await touch("touchStart", [[t[0] - 30, t[1]], [t[0] + 30, t[1]]]);
      for (let k = 1; k <= 5; ++k) await touch("touchMove", [[t[0] - 30 - k * 15, t[1]], [t[0] + 30 + k * 15, t[1]]]);
      await touch("touchEnd", []);
      await frames(page);
      const [a2, b2] = await shown(page);
      check(b2 - a2 < (b1 - a1) * 0.5, "a pinch zooms in", [a1, b1, a2, b2]);
      await page.screenshot({ path: path.join(work, "phone-touch.png"), fullPage: true });
      await page.close();

      const desk = await open(builtin, 1280, 720);
      await show(desk, 0, 10000);
      let tabs = 0;
      while (tabs < 30 && !(await desk.evaluate(() => document.activeElement.id === "track"))) { await desk.keyboard.press("Tab"); ++tabs; }
      check(tabs < 30, "Tab reaches the track");
      const steps = [];
      for (const key of ["ArrowRight", "ArrowRight", "ArrowUp", "ArrowUp", "ArrowRight", "Enter"]) {
        await desk.keyboard.press(key);
        await frames(desk);
        steps.push(await desk.evaluate(() => document.getElementById("track").getAttribute("aria-label")));
      }
      await until(desk, () => !document.getElementById("tip").hidden);
      const tip = await desk.$eval("#tip", e => e.hidden ? "" : e.textContent);
      check(new Set(steps).size >= 4 && /^(signal|speed board|text board|station)/.test(tip),
            "the arrows go from object to object and lane to lane, Enter shows details", [steps, tip.slice(0, 80)]);
      await desk.screenshot({ path: path.join(work, "keys.png") });
      await desk.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
      await frames(desk);
      const dark = await desk.evaluate(() => getComputedStyle(document.body).backgroundColor);
      const lum = dark.match(/\d+/g).slice(0, 3).reduce((s, v) => s + +v, 0) / 765;
      check(lum < 0.2, "dark mode follows the system", dark);
      await desk.screenshot({ path: path.join(work, "dark.png") });
      await desk.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
      await desk.emulateMediaType("print");
      await desk.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
      await frames(desk);
      const print = await desk.evaluate(() => ({
        buttons: getComputedStyle(document.getElementById("fit")).display,
        track: document.getElementById("track").getBoundingClientRect().height,
        plan: document.getElementById("plan").getBoundingClientRect().height }));
      check(print.buttons === "none" && print.track > 500 && print.plan > 300, "the print layout drops the controls and keeps the drawing", print);
      fs.writeFileSync(path.join(work, "print.pdf"), await desk.pdf({ format: "A4", landscape: true }));
      await desk.close();
    }

    // The map viewer's ways: the address, the cursor, the overview,
    // measuring, heights, curves, export.
    {
      const page = await open(builtin, 1600, 1000);
      await show(page, 30000, 35000);
      // The address follows the stretch shown a moment after it settles.
      await until(page, () => /from=30000&to=35000/.test(location.hash));
      const hash = await page.evaluate(() => location.hash);
      await page.reload({ waitUntil: "load" });
      await frames(page);
      const back = await shown(page);
      check(/from=30000&to=35000/.test(hash) && back[0] === 30000 && back[1] === 35000, "reloaded, the page shows the same stretch", [hash, back]);
      const shared = await open(builtin, 1280, 720, "#from=41000&to=42000");
      check(JSON.stringify(await shown(shared)) === "[41000,42000]", "an address with a stretch opens on it");
      await shared.close();
      const t = await page.evaluate(() => {
        const l = window.scenarioView.layout(), r = document.getElementById("track").getBoundingClientRect(), k = r.width / l.W;
        return { x: r.left + (l.AL + (l.AR - l.AL) * 0.25) * k, x2: r.left + (l.AL + (l.AR - l.AL) * 0.75) * k, y: r.top + (l.hT + 5) * k };
      });
      await page.mouse.move(t.x, t.y);
      await frames(page);
      const linked = await page.evaluate(() => ({
        track: document.querySelectorAll("#overlay .cursor").length,
        plan: document.querySelectorAll("#plan-overlay circle").length,
        readout: document.getElementById("readout").textContent,
        window: +document.getElementById("overview-window").getAttribute("x") / document.getElementById("overview").viewBox.baseVal.width }));
      check(linked.track === 1 && linked.plan >= 1 && /km \d+\+\d{3}/.test(linked.readout), "the cursor is linked between track, plan and axis", linked);
      check(Math.abs(linked.window - 30000 / 96550) < 0.02, "the overview shows where the stretch lies", linked.window);
      await page.keyboard.press("m");
      await page.mouse.click(t.x, t.y);
      await page.mouse.click(t.x2, t.y);
      await frames(page);
      const measured = await page.$eval("#readout", e => e.textContent);
      const metres = +((measured.match(/measured ([\d\u2009]+) m/) || [])[1] || "0").replace(/\u2009/g, "");
      check(Math.abs(metres - 2500) < 30, "measuring gives the distance between two points", measured);
      const drawn = await page.evaluate(() => ({
        height: (Array.from(document.querySelectorAll("#track path.height"), p => p.getAttribute("d")).join("").match(/L/g) || []).length,
        curves: document.querySelectorAll("#track .curve-r, #track .curve-l").length,
        planCurves: document.querySelector("#plan path.trace-curve").getAttribute("d").length }));
      check(drawn.height > 50 && drawn.curves > 3 && drawn.planCurves > 0, "heights and curves are drawn on the profile and the plan", drawn);
      const svg = await page.evaluate(() => {
        const text = window.scenarioView.exportSvg();
        const doc = new DOMParser().parseFromString(text, "image/svg+xml");
        return { errors: doc.getElementsByTagName("parsererror").length, texts: doc.getElementsByTagName("text").length, size: text.length };
      });
      check(svg.errors === 0 && svg.texts > 50, "the stretch shown exports as SVG", svg);
      const png = await page.evaluate(() => new Promise(r => window.scenarioView.exportPng(b => r({ type: b.type, size: b.size }))));
      check(png.type === "image/png" && png.size > 10000, "and as PNG", png);
      await page.screenshot({ path: path.join(work, "measure.png") });
      await page.close();
    }
  } finally {
    await browser.close();
  }
  console.log(failures ? failures + " check(s) failed" : "all checks passed");
  process.exit(failures ? 1 : 0);
})().catch(e => { console.error(e); process.exit(1); });
