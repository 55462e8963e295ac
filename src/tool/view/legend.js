// The legend of the marks, drawn with the glyphs of the drawing itself, and
// the layers a person switches on and off: each lane of marks.
const legendLanes = [["st", "stations"], ["sig", "signals"], ["sb", "speed boards"], ["tb", "text boards"],
  ["mk", "restrictions and markers"]];
function drawLegend() {
  const list = $("legend-list");
  if (!list) return;
  // Each glyph drawn in a small box of its own: the drawing's rows put at
  // the box's middle for the time it takes.
  const keep = T;
  T = { band: 5, sigRow: 16, sbRow: 6, tbRow: 5, mk: 10, AL: 0, AR: 20 };
  try {
    let html = "";
    kinds.forEach((k, i) => {
      if (k.lane === "st") return;
      const it = { lane: k.lane, metre: 0, o: { kind: i, values: [["sx", "1"]], label: [] } };
      html += "<li><svg width=\"20\" height=\"20\" viewBox=\"0 0 20 20\" aria-hidden=\"true\">" + glyph(it, 10) +
        "</svg>" + esc(k.name) + " <small>(" + esc(k.record) + ")</small></li>";
    });
    html += "<li><svg width=\"20\" height=\"20\" viewBox=\"0 0 20 20\" aria-hidden=\"true\">" +
      tag("rect", { x: 1, y: 5, width: 18, height: 10, class: "zone" }) + tag("line", { x1: 10, y1: 2, x2: 10, y2: 18, class: "stn-line" }) +
      "</svg>station and its zone <small>(stazione)</small></li>";
    for (const [cls, words] of [["climb", "climb"], ["fall", "fall"], ["curve-r", "curve to the right"], ["curve-l", "curve to the left"],
      ["restr", "speed restriction"], ["mtn", "mountain"]])
      html += "<li><svg width=\"20\" height=\"20\" viewBox=\"0 0 20 20\" aria-hidden=\"true\">" +
        tag("rect", { x: 2, y: 5, width: 16, height: 10, class: cls }) + "</svg>" + words + "</li>";
    list.innerHTML = html;
  } finally { T = keep; }
}
function layerSwitches() {
  const box = $("layers");
  if (!box) return;
  box.innerHTML = legendLanes.map(([lane, words]) =>
    "<label><input type=\"checkbox\" checked data-lane=\"" + lane + "\"> " + words + "</label>").join("");
  box.addEventListener("change", ev => {
    const lane = ev.target.dataset.lane;
    if (lane) trackSvg.classList.toggle("hide-" + lane, !ev.target.checked);
  });
}
drawLegend();
layerSwitches();
