// The page's pure files, joined in one scope as the program joins them, and
// the names asked for taken out of it. They need no page and no data.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const here = path.join(__dirname, "..");
function load(names) {
  const source = ["markup.js", "kilometres.js", "fitting.js"]
    .map(f => fs.readFileSync(path.join(here, f), "utf8")).join("\n");
  return vm.runInNewContext(source + "\n({ " + names.join(", ") + " })", {});
}
const cases = JSON.parse(fs.readFileSync(path.join(here, "drawing_cases.json"), "utf8"));
// A width of one a character, as the table of cases counts.
const chars = t => Array.from(t).length;

module.exports = { load, cases, chars };
