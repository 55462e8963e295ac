// Totals of a stretch: length, climb, fall, steepest gradient, tightest curve.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { load } = require("./load.js");

const { stretchTotals } = load(["stretchTotals"]);
// Four cells of 50 m: up 10 per mille, up 10, down 20, none.
const heights = [0, 0.5, 1, 0, 0];
const gradients = [[0, 1, 10], [2, 2, -20], [3, 3, null]];
const curves = [[20, 60, 5000, true, 2], [120, 180, 500, false, 5]];

test("what a stretch climbs, falls and holds", () => {
  for (const [from, to, want] of [
    [0, 200, { length: 200, climb: 1, fall: 1, steepest: -20, tightest: 500 }],
    [0, 100, { length: 100, climb: 1, fall: 0, steepest: 10, tightest: 5000 }],
    [25, 75, { length: 50, climb: 0.5, fall: 0, steepest: 10, tightest: 5000 }],
    [125, 150, { length: 25, climb: 0, fall: 0.5, steepest: -20, tightest: 500 }],
    [160, 200, { length: 40, climb: 0, fall: 0, steepest: null, tightest: 500 }],
    [60, 110, { length: 50, climb: 0.4, fall: 0.2, steepest: -20, tightest: null }],
  ]) {
    const got = stretchTotals(heights, 50, gradients, curves, from, to);
    for (const k of ["length", "steepest", "tightest"]) assert.equal(got[k], want[k], from + ".." + to + " " + k);
    for (const k of ["climb", "fall"]) assert.ok(Math.abs(got[k] - want[k]) < 1e-9, from + ".." + to + " " + k + " " + got[k]);
  }
});
