// The data the program embeds in the page, and what the rest of the script
// reads from it. Every fact comes worked out: the marks with their kinds,
// lanes and labels, the line's kilometres as pieces, the heights, the curves;
// the script lays them out for the window and paints them.
const data = JSON.parse(document.getElementById("data").textContent);
const NS = "http://www.w3.org/2000/svg";
const CELL = data.cell_length;
const M = Math.max(data.cells * CELL, 1000), L = data.route_length;
const $ = id => document.getElementById(id);
const kinds = data.kinds;  // [{ name, lane, glyph }], the program's one table
const stations = data.stations.slice().sort((p, q) => p.metre - q.metre);
const objects = data.objects.slice().sort((p, q) => p.metre - q.metre);
const stationOfEntry = new Map(data.stations.map(s => [String(s.entry), s]));
const KM = data.kilometres;
const kmAt = m => kmText(lineMetreIn(KM, m));

// Stretch bytes at a route metre, from the runs of cells (null: none there).
function runValue(runs, m) {
  const c = Math.floor(m / CELL);
  const i = lowerBound(runs, c + 1, r => r[0]) - 1;
  return i >= 0 && runs[i][1] >= c ? runs[i][2] : null;
}
// Heights above the route's start at each cell boundary, from the program.
const heights = data.heights;
const heightAt = m => {
  const c = Math.max(0, Math.min(data.cells, m / CELL)), i = Math.floor(c);
  return i >= data.cells ? heights[data.cells] : heights[i] + (heights[i + 1] - heights[i]) * (c - i);
};

// The plan's trace: route metre, east and north of each sample.
const P = data.plan;
const planAt = m => {
  const n = P.m.length;
  if (!n) return null;
  const i = lowerBound(P.m, m, v => v);
  if (i >= n) return [P.e[n - 1], P.n[n - 1]];
  if (i === 0 || P.m[i] === m) return [P.e[i], P.n[i]];
  const t = (m - P.m[i - 1]) / (P.m[i] - P.m[i - 1]);
  return [P.e[i - 1] + (P.e[i] - P.e[i - 1]) * t, P.n[i - 1] + (P.n[i] - P.n[i - 1]) * t];
};
// The curves as the route model has them: [from, to, radius, right, class],
// each over exactly its extent; `curvesEstimated` when only a sampled plan
// told where they lie.
const curves = data.curves;
const curvesEstimated = data.curves_estimated;

// Text widths, measured in the drawing's font.
const measurer = document.createElement("canvas").getContext("2d");
const widths = new Map();
function textWidth(t, size) {
  const key = size + "|" + t;
  let w = widths.get(key);
  if (w === undefined) {
    measurer.font = size + "px \"DejaVu Sans\", Helvetica, Arial, sans-serif";
    w = measurer.measureText(t).width;
    if (widths.size > 20000) widths.clear();
    widths.set(key, w);
  }
  return w;
}
const widthIn = size => t => textWidth(t, size);
