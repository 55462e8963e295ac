/* global lowerBound */
// What a stretch of route metres from .. to holds, summed from the facts the
// program sends: its length, the metres it climbs and falls (from the
// heights at each cell boundary, `cell` metres apart), its steepest gradient
// (runs of cells [first, last, per mille or null]) and its tightest curve
// (curves [from, to, radius, right, class]).
function stretchTotals(heights, cell, gradients, curves, from, to) {
  const at = m => {
    const c = Math.max(0, Math.min(heights.length - 1, m / cell)), i = Math.floor(c);
    return i >= heights.length - 1 ? heights[heights.length - 1] : heights[i] + (heights[i + 1] - heights[i]) * (c - i);
  };
  let climb = 0, fall = 0, prev = at(from);
  for (let c = Math.floor(from / cell) + 1; c * cell < to; ++c) {
    const h = heights[Math.min(c, heights.length - 1)];
    if (h > prev) climb += h - prev; else fall += prev - h;
    prev = h;
  }
  const last = at(to);
  if (last > prev) climb += last - prev; else fall += prev - last;
  let steepest = null;
  for (let i = Math.max(0, lowerBound(gradients, Math.floor(from / cell), r => r[1])); i < gradients.length && gradients[i][0] * cell < to; ++i) {
    const g = gradients[i][2];
    if (g !== null && (steepest === null || Math.abs(g) > Math.abs(steepest))) steepest = g;
  }
  let tightest = null;
  for (const c of curves) if (c[1] > from && c[0] < to && (tightest === null || c[2] < tightest)) tightest = c[2];
  return { length: to - from, climb, fall, steepest, tightest };
}
// The totals in words, kilometres written as everywhere else.
const totalsText = t => (t.length >= 1000 ? (t.length / 1000).toFixed(2) + " km" : Math.round(t.length) + " m") +
  " \u00b7 climb " + t.climb.toFixed(1) + " m \u00b7 fall " + t.fall.toFixed(1) + " m" +
  (t.steepest !== null ? " \u00b7 steepest " + t.steepest + " \u2030" : "") +
  (t.tightest !== null ? " \u00b7 tightest curve R " + t.tightest : "");
