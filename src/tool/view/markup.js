// Markup and lists: pure helpers the rest of the script shares (no page, no
// data). The page's files share one scope, in the order the build joins them.

// One decimal, written from whole numbers (three times quicker than
// writing the fraction: a redraw writes tens of thousands).
const f1 = v => {
  const n = Math.round(v * 10), i = (n / 10) | 0, d = n - i * 10;
  return d === 0 ? "" + i : (n < 0 && i === 0 ? "-0." : i + ".") + (d < 0 ? -d : d);
};
const esc = t => String(t).replace(/[&<>"]/g, c => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;" })[c]);
// Markup for the drawing, built as text and set at once.
const tag = (name, attrs, body) => {
  let s = "<" + name;
  for (const k in attrs) s += " " + k + "=\"" + (typeof attrs[k] === "number" ? f1(attrs[k]) : esc(attrs[k])) + "\"";
  return body === undefined ? s + "/>" : s + ">" + body + "</" + name + ">";
};
// The first index of a list sorted by `key` whose key is at least m.
function lowerBound(list, m, key) {
  let lo = 0, hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (key(list[mid]) < m) lo = mid + 1; else hi = mid;
  }
  return lo;
}
// Texts compared without case or accents: "ponte" finds "PONTÈ".
const fold = s => s.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
