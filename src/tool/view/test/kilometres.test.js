// Reading kilometres: from the pieces the program sends, and from what a
// person types into the search.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { load } = require("./load.js");

const v = load(["lineMetreIn", "routeMetresOfKm", "parseKm", "fitText"]);
const plain = x => JSON.parse(JSON.stringify(x));
// Route metres up to 2000, then a count down from 3000 to the end at 5000.
const pieces = [[0, 0, 1, 0], [2000, 3000, -1, 1]];

test("the line's metre of a route metre, piece by piece", () => {
  for (const [m, lm] of [[0, 0], [1999, 1999], [2000, 3000], [2500, 2500], [5000, 0], [-10, -10]])
    assert.equal(v.lineMetreIn(pieces, m), lm, m);
});

test("every route metre where the line reads a kilometre", () => {
  for (const [lm, metres] of [[1000, [1000, 4000]], [3000, [2000]], [2000, [2000, 3000]], [9000, []]])
    assert.deepEqual(plain(v.routeMetresOfKm(pieces, lm, 5000)), metres, lm);
});

test("kilometres as people type them", () => {
  for (const [text, lm] of [["86+550", 86550], ["km 44+450", 44450], ["-500+000", -500000],
    ["\u22120+200", -200], ["86.5", 86500], ["86,25", 86250], ["12", 12000], ["PONTE", null], ["1+2+3", null]])
    assert.equal(v.parseKm(text), lm, text);
});

test("a text cut to its room ends in an ellipsis", () => {
  const chars = t => Array.from(t).length;
  for (const [text, room, shown] of [["BORVASCO", 8, "BORVASCO"], ["BORVASCO", 5, "BORV\u2026"], ["BORVASCO", 1, ""], ["PONTÈ", 3, "PO\u2026"]])
    assert.equal(v.fitText(text, room, chars), shown, text + " " + room);
});
