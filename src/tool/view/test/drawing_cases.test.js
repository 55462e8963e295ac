// The script's side of the table of cases the SVG writer's tests read too.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { load, cases, chars } = require("./load.js");

const v = load(["kmText", "tickStep", "kmTicks", "fitBoard", "thinOut"]);
// Arrays made in another context compare by their items.
const plain = x => JSON.parse(JSON.stringify(x));

test("kilometres are written one way", () => {
  for (const [metre, text] of cases.kilometre_text) assert.equal(v.kmText(metre), text, metre);
});

test("the axis's step for a span on a width", () => {
  for (const c of cases.tick_step) assert.equal(v.tickStep(c.span, c.width, c.gap), c.step, JSON.stringify(c));
});

test("ticks of the line's kilometres across the changes of count", () => {
  for (const c of cases.ticks)
    assert.deepEqual(plain(v.kmTicks(c.pieces, c.from, c.to, c.step)), c.ticks, c.about);
});

test("a board's text fitted to its room keeps its figures", () => {
  for (const c of cases.fit_board) assert.equal(v.fitBoard(c.lines, c.room, chars), c.shown, JSON.stringify(c));
});

test("labels thinned out to keep their distance", () => {
  for (const c of cases.thin_out) assert.deepEqual(plain(v.thinOut(c.at, c.gap)), c.shown, JSON.stringify(c));
});
