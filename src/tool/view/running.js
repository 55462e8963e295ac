// The running time on the page: in the speed lane, each stretch's limit
// (dashed), the fastest run of the modelled train over it and a tick where
// it begins to brake; and the fastest running time between two measured
// points. The data's "running" holds, for each stretch between two timed
// stations, its limits [start, end, km/h], its braking points [metre, from,
// to km/h] and its run [metre, km/h, seconds from the departure].
const running = data.running || [];

// The lane's paths for the stretch shown, `sScale` pixels a km/h.
function drawRunning(sScale) {
  const out = [];
  const clipX = v => Math.max(T.AL - 2, Math.min(T.AR + 2, v));
  const y = v => T.sB - Math.min(v, speedTop) * sScale;
  for (const r of running) {
    const first = r.run[0][0], last = r.run[r.run.length - 1][0];
    if (last < a || first > b) continue;
    let limit = "";
    for (const [s, e, v] of r.limits) {
      if (e < a || s > b) continue;
      limit += (limit ? "L" : "M") + f1(clipX(x(s))) + " " + f1(y(v)) + "L" + f1(clipX(x(e))) + " " + f1(y(v));
    }
    out.push(tag("path", { d: limit, class: "run-limit" }));
    // A point a pixel at most: the samples the stretch shown needs.
    const every = Math.max(1, Math.floor((b - a) / (T.AR - T.AL) / Math.max(1, r.run[1][0] - first)));
    const line = stripLine();
    for (let i = 0; i < r.run.length; i += every) {
      const p = r.run[Math.min(i, r.run.length - 1)];
      if (p[0] >= a - (b - a) / 50 && p[0] <= b + (b - a) / 50) line.to(clipX(x(p[0])), y(p[1]));
    }
    const end = r.run[r.run.length - 1];
    if (end[0] <= b) line.to(clipX(x(end[0])), y(end[1]));
    out.push(stripPaths(line.d, "run-fast"));
    for (const [m, from, to] of r.braking)
      if (m >= a && m <= b)
        out.push(tag("path", { d: "M" + f1(x(m)) + " " + f1(y(from) - 5) + "v10", class: "run-brake" },
          tag("title", {}, "braking at " + m + " m from " + Math.round(from) + " to " + Math.round(to) + " km/h")));
  }
  return out.join("");
}

// The seconds of a stretch's fastest run from its departure to metre m.
function runSeconds(r, m) {
  const p = r.run;
  if (m <= p[0][0]) return 0;
  if (m >= p[p.length - 1][0]) return p[p.length - 1][2];
  const i = Math.max(1, lowerBound(p, m, q => q[0]));
  const [m0, , t0] = p[i - 1], [m1, , t1] = p[i];
  return t0 + (t1 - t0) * (m - m0) / Math.max(m1 - m0, 1);
}

// The fastest running time between two metres, over the stretches they
// span (stops not counted), as words for the readout; "" off the timetable.
function runningBetween(from, to) {
  const lo = Math.min(from, to), hi = Math.max(from, to);
  let seconds = 0, any = false;
  for (const r of running) {
    const first = r.run[0][0], last = r.run[r.run.length - 1][0];
    if (hi <= first || lo >= last) continue;
    any = true;
    seconds += runSeconds(r, hi) - runSeconds(r, lo);
  }
  if (!any) return "";
  const s = Math.round(seconds);
  return ", fastest run " + (s >= 60 ? Math.floor(s / 60) + " min " + (s % 60) + " s" : f1(seconds) + " s");
}
