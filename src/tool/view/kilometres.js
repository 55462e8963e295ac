/* global lowerBound */
// The line's kilometres, read from the pieces the program works out from the
// kilometric ranges: [first route metre, line metre there, +1 or -1 line
// metres a route metre], each in force up to where the next begins (the
// first also before it). The script interpolates in them and never applies
// the ranges itself.

// The piece in force at route metre m.
const pieceAt = (pieces, m) => pieces[Math.max(0, lowerBound(pieces, m + 1e-9, p => p[0]) - 1)];
const lineMetreIn = (pieces, m) => {
  const p = pieceAt(pieces, m);
  return p ? p[1] + p[2] * (m - p[0]) : m;
};
// "86+550" from a line metre; "-0+200" below zero.
const kmText = v => {
  const n = Math.round(Math.abs(v));
  return (v < 0 ? "-" : "") + Math.floor(n / 1000) + "+" + String(n % 1000).padStart(3, "0");
};
// The ticks of the line's kilometres between route metres `from` and `to`,
// every `step` metres of the line: [route metre, line metre], in route order.
// Each piece is ticked in its own count up to where the next begins; a tick
// closer than 0.4 steps to the one before it (where a count jumps) is left out.
function kmTicks(pieces, from, to, step) {
  const out = [];
  pieces.forEach(([p0, l0, dir], i) => {
    const next = i + 1 < pieces.length ? pieces[i + 1][0] : Infinity;
    const p = i === 0 ? from : Math.max(from, p0), q = Math.min(to, next), last = next >= to;
    if (q < p) return;
    const la = l0 + dir * (p - p0), lb = l0 + dir * (q - p0);
    for (let l = Math.ceil(Math.min(la, lb) / step) * step; l <= Math.max(la, lb) + 1e-6; l += step) {
      const m = p0 + (l - l0) / dir;
      if (m < q || last) out.push([m, l]);
    }
  });
  out.sort((u, v) => u[0] - v[0]);
  const kept = [];
  for (const t of out) if (!kept.length || t[0] - kept[kept.length - 1][0] >= step * 0.4) kept.push(t);
  return kept;
}
// Every route metre (of 0 .. end) where the line reads line metre `lm`,
// inside each piece up to and with the first metre of the next.
function routeMetresOfKm(pieces, lm, end) {
  const out = [];
  pieces.forEach(([p0, l0, dir], i) => {
    const q = i + 1 < pieces.length ? pieces[i + 1][0] : end, m = p0 + (lm - l0) / dir;
    if (m >= (i === 0 ? 0 : p0) && m <= q && !out.includes(m)) out.push(m);
  });
  return out.sort((p, q) => p - q);
}
// The axis's step: the smallest of 50, 100, 200, 500, 1000 ... metres whose
// ticks stand at least `gap` pixels apart on `width` pixels showing `span` metres.
function tickStep(span, width, gap) {
  for (let p = 10; ; p *= 10)
    for (const f of [1, 2, 5]) if (f * p >= 50 && (f * p * width / span >= gap || f * p >= 1e12)) return f * p;
}
// A step of 1, 2 or 5 times a power of ten, at least `least`.
const niceStep = least => {
  let p = Math.pow(10, Math.floor(Math.log10(Math.max(least, 1e-9))));
  for (;;) {
    for (const f of [1, 2, 5]) if (f * p >= least) return f * p;
    p *= 10;
  }
};
// "86+550", "-500+000", "−0+200", "86.5", "km 44+450": a line metre, or null.
function parseKm(text) {
  const t = text.trim().replace(/^km\s*/i, "").replace(/[\u2212\u2013]/g, "-").replace(/\s+/g, "");
  const k = t.match(/^(-?)(\d+)(?:([+.,])(\d+))?$/);
  if (!k) return null;
  const sign = k[1] ? -1 : 1;
  if (k[3] === "+") return sign * (+k[2] * 1000 + +k[4]);
  return sign * Math.round(parseFloat(k[2] + (k[4] !== undefined ? "." + k[4] : "")) * 1000);
}
