// Which labels are shown and how much of each: decisions the SVG writer
// takes the same way (the shared table of cases in drawing_cases.json pins
// both). `width` measures a text in the painter's units.

// The longest start of `t` (with an ellipsis when cut) that fits `room`;
// "" when not even one character does.
function fitText(t, room, width) {
  if (width(t) <= room) return t;
  const chars = Array.from(t);
  let lo = 0, hi = chars.length;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (width(chars.slice(0, mid).join("") + "\u2026") <= room) lo = mid; else hi = mid - 1;
  }
  return lo ? chars.slice(0, lo).join("") + "\u2026" : "";
}
// A board's lines fitted into one line of `room`: the lines holding a figure
// stay whole, the others are shortened before them; nothing when the
// figures alone do not fit.
function fitBoard(lines, room, width) {
  const dot = " \u00b7 ", whole = lines.join(dot);
  if (width(whole) <= room) return whole;
  const figures = lines.filter(l => /\d/.test(l)).join(dot);
  const words = lines.filter(l => !/\d/.test(l)).join(" ");
  if (!figures) return fitText(whole, room, width);
  if (width(figures) > room) return "";
  const rest = room - width(dot + figures);
  const w = words && rest > width("ABC\u2026") ? fitText(words, rest, width) : "";
  return w ? w + dot + figures : figures;
}
// Of labels at ascending places `xs`, those shown with `gap` between them:
// each that keeps its distance from the last one shown.
function thinOut(xs, gap) {
  let last = -Infinity;
  return xs.map(v => {
    if (v - last < gap) return false;
    last = v;
    return true;
  });
}
